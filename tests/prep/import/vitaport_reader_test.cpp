/*
 * Checks how Vitaport and Embla recordings become a work file of 16-bit words. A test builds the
 * source bytes, writes them to a temporary directory, opens them with OpenVitaport() or
 * OpenEmbla(), converts them with ConvertConverterSource() and reads back all words, the four
 * trailer words included. The expected words are worked out by hand from the scaling rule that the
 * first test pins down on single values. Further tests cover the preview, the refusals, which must
 * leave an existing work file as it was, and opening through the format table.
 */
#include "prep/import/vitaport_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "prep/import/formats.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using importer::ConverterSource;
using importer::DiagnosticKind;
using importer::ImportError;

// The four words that end a work file: the rate twice, then 11 and 111. The rate has to fit a
// signed 16-bit word, so nothing above 32767 can be stored.
std::vector<std::int16_t> Trailer(int rate) {
    return {static_cast<std::int16_t>(rate), static_cast<std::int16_t>(rate), 11, 111};
}

// `header` bytes, then the words high byte first (Vitaport), then an optional lone byte.
std::string VitaportBytes(const std::vector<int>& words, std::size_t header = 0, bool loneByte = false) {
    import_fixtures::Bytes b;
    b.Fill(header, '\x55');
    // A 12-bit value of 10 arrives here as 2058, or 080A in hex, and is written as 08 0A.
    for (int w : words) b.U8(w >> 8).U8(w);
    if (loneByte) b.U8(0x7F);
    return b.str();
}

// Source words of "12 bit" values (w - 2048), padded with `fill` to `count` words.
std::vector<int> Values12(std::vector<int> values, std::size_t count, int fill) {
    // Padding comes before the shift, so `fill` is a signed value like the others and not a raw
    // word. A list longer than `count` would be cut.
    values.resize(count, fill);
    for (int& v : values) v += 2048;
    return values;
}

// Members are initialised in the order of their declaration, so dir_ has to stay above work_,
// whose path is built from it.
class ConverterTest : public ::testing::Test {
protected:
    // Tests that need several sources at the same time pass different names, since the default
    // name stands for one path.
    fs::path Source(const std::string& bytes, const char* name = "rec.vpd") {
        return import_fixtures::Write(dir_.path() / name, bytes);
    }
    std::vector<std::int16_t> Convert(const importer::AcquisitionReader& r, ConverterSource src, double gain,
                                      int factor = 1) {
        importer::ConvertConverterSource(r, {src, gain, factor}, work_);
        return prep::ReadAllWords(work_);
    }
    test_support::TempDir dir_{"vitaport"};
    const fs::path work_ = dir_.path() / "Temp1.tmp";
};

// The order of steps matters: multiply by the gain, round, divide by the factor, then limit. 17 x
// 1.5 = 25.5 becomes 26 and then 1; dividing before rounding would give 2. The limits apply after
// the division, as -32768 div 16 still gives -2048. A value past a limit lands one short of it,
// 40000 on 32766, while 32767 itself stays.
TEST(ConverterValue, RoundingFactorAndLimits) {
    struct Case {
        double value, gain;
        int factor;
        int out;
    } cases[] = {
        {0, 1, 1, 0},                                  // 12 bit: bytes 08 00
        {2047, 1, 1, 2047},                            // 12 bit: bytes 0F FF
        {32767, 1, 16, 2047},                          // 16 bit: word FFFF
        {-32768, 1, 16, -2048},                        // 16 bit: word 0000
        {17, 1.5, 16, 1},                              // round(25.5) = 26, div 16
        {-17, 1.5, 16, -1},                            // round(-25.5) = -26, div 16 drops the remainder toward zero
        {3, 0.5, 1, 2},                                // halves go to the even neighbour
        {5, 0.5, 1, 2},         {20000, 2, 1, 32766},  // above 32767
        {-20000, 2, 1, -32766},                        // below -32767
        {32767, 1, 1, 32767},                          // the limits themselves stay
        {-32767, 1, 1, -32767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(importer::ConverterValue(c.value, c.gain, c.factor), c.out)
            << c.value << " x " << c.gain << " div " << c.factor;
}

// Byte-exact work files of the three Vitaport rates: 256 Hz gets midpoints, 1024 Hz drops every second word.
TEST_F(ConverterTest, VitaportWorkFilesAt512Hz) {
    struct Case {
        const char* what;
        int rate;
        std::vector<int> values;  // 12-bit values of the source
        std::vector<int> expected;
    };
    std::vector<Case> cases;
    {
        Case c{"256 Hz with midpoints", 256, {10, 20, 30, -3, 0, -3, 0}, {}};
        c.values.resize(2100, 0);
        // A midpoint is the first value plus half the difference, with the fraction of that half
        // dropped. 30 and -3 give 30 - 16 = 14. The direction counts: 0 then -3 gives -1, but -3
        // then 0 gives -2.
        c.expected = {10, 15, 20, 25, 30, 14, -3, -2, 0, -1, -3, -2, 0};
        // 2100 samples have 2099 gaps between them, which makes 4199 words; nothing is added after
        // the last sample.
        c.expected.resize(2 * 2100 - 1, 0);
        cases.push_back(c);
    }
    // Both lengths give 4001 words, since the last even sample is dropped. The values run far
    // beyond 12 bits and must come through unchanged: 8001 is stored as 10049 and only 2048 is
    // taken off again.
    for (int n : {8001, 8002}) {  // 1, 2, 3, 4, 5 give 1, 3, 5; and 1, 2, 3, 4 give 1, 3
        Case c{"1024 Hz", 1024, {}, {}};
        for (int v = 1; v <= n; ++v) c.values.push_back(v);
        for (int v = 1; v <= n; v += 2) c.expected.push_back(v);
        cases.push_back(c);
    }
    {
        Case c{"512 Hz as it is", 512, {-2048, 2047, 5}, {}};
        c.values.resize(4000, 7);
        c.expected = c.values;
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        // The odd header length puts the words at odd byte positions, and the lone byte at the end
        // must not become a sample.
        const fs::path src = Source(VitaportBytes(Values12(c.values, c.values.size(), 0), 3, true));
        const auto reader = importer::OpenVitaport(src, 3, 0, c.rate);
        std::vector<std::int16_t> expected(c.expected.begin(), c.expected.end());
        // Whatever the source rate, the trailer names 512, the rate after conversion.
        for (std::int16_t t : Trailer(512)) expected.push_back(t);
        EXPECT_EQ(Convert(*reader, ConverterSource::kVitaport, 1.0), expected) << c.what;
    }
}

TEST_F(ConverterTest, VitaportSixteenBitWithGain) {
    // 16-bit words are centred on 8000 hex, so the word 0000 means -32768. With the gain that is
    // -49152, and divided by 16 it is -3072, beyond what 12 bits hold.
    std::vector<int> words = {0x8000, 0xFFFF, 0x0000, 0x8000 + 17, 0x8000 - 17};
    words.resize(4000, 0x8000);
    const auto reader = importer::OpenVitaport(Source(VitaportBytes(words)), 0, 1, 512);
    const auto out = Convert(*reader, ConverterSource::kVitaport, 1.5, importer::VitaportFactor(1));
    ASSERT_EQ(out.size(), 4004u);
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 5),
              (std::vector<std::int16_t>{0, 3071, -3072, 1, -1}));  // 32767 x 1.5 = 49150.5 -> 49150 div 16
}

TEST_F(ConverterTest, EmblaKeepsItsRateSkipsWordsAndLimits) {
    import_fixtures::Bytes b;
    b.I16(111).I16(222).I16(333);  // three words of header
    for (int v : {20000, -20000, 3, 5, 16383}) b.I16(v);
    for (int i = 0; i < 3995; ++i) b.I16(-1);
    // The offset counts words here, so 3 skips exactly the three header values.
    const auto reader = importer::OpenEmbla(Source(b.str(), "rec.ebm"), 3, 250);
    const auto out = Convert(*reader, ConverterSource::kEmbla, 2.0);
    ASSERT_EQ(out.size(), 4004u);
    // 20000 x 2 = 40000 is limited to 32766, whereas 16383 x 2 reaches 32766 without being
    // limited.
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 6),
              (std::vector<std::int16_t>{32766, -32766, 6, 10, 32766, -2}));
    EXPECT_EQ(std::vector<std::int16_t>(out.end() - 4, out.end()), Trailer(250));
}

TEST_F(ConverterTest, PreviewPointsInMilliseconds) {
    std::vector<int> words = Values12({5, -5}, 5000, 1);
    const auto reader = importer::OpenVitaport(Source(VitaportBytes(words)), 0, 0, 256);
    const auto p = importer::ReadConverterPreview(*reader, 2.0, 1, 5000);
    ASSERT_EQ(p.value.size(), 5000u);
    // Time starts at one sample period, 3.90625 ms, not at zero. The preview keeps the source's
    // 256 Hz and adds no midpoints, so point 5000 lies at 19531.25 ms.
    EXPECT_DOUBLE_EQ(p.timeMs.front(), 1000.0 / 256);
    EXPECT_DOUBLE_EQ(p.timeMs.back(), 5000 * 1000.0 / 256);
    EXPECT_EQ(p.value[0], 10);
    EXPECT_EQ(p.value[1], -10);
    EXPECT_EQ(p.value[2], 2);
}

TEST_F(ConverterTest, RefusalsLeaveThePreviousWorkFile) {
    // Whole contents are compared later, trailer included, so even a rewritten rate would show.
    prep::WriteEcgWorkFile(work_, std::vector<std::int16_t>(4000, 9), 300);
    const auto before = prep::ReadAllWords(work_);
    const fs::path shortSrc = Source(VitaportBytes(Values12({}, 3000, 0)));
    const fs::path longSrc = Source(VitaportBytes(Values12({}, 12000, 0)), "long.vpd");
    struct Case {
        const char* what;
        std::unique_ptr<importer::AcquisitionReader> reader;
        ConverterSource src;
        DiagnosticKind kind;
        importer::RunFilter runFilter{};
    };
    // A case owns its reader through a unique_ptr and cannot be copied, which rules out an
    // initializer list for the vector.
    std::vector<Case> cases;
    cases.push_back({"too few samples", importer::OpenVitaport(shortSrc, 0, 0, 512), ConverterSource::kVitaport,
                     DiagnosticKind::kNoSamples});
    // The minimum of 4000 applies to the converted samples: 7990 words are enough as read, but
    // only 3995 remain.
    cases.push_back({"1024 Hz halves below 4000",
                     importer::OpenVitaport(Source(VitaportBytes(Values12({}, 7990, 0)), "half.vpd"), 0, 0, 1024),
                     ConverterSource::kVitaport, DiagnosticKind::kNoSamples});
    cases.push_back({"rate not offered", importer::OpenVitaport(longSrc, 0, 0, 500), ConverterSource::kVitaport,
                     DiagnosticKind::kBadRate});
    cases.push_back({"Embla rate the trailer cannot hold", importer::OpenEmbla(longSrc, 0, 40000),
                     ConverterSource::kEmbla, DiagnosticKind::kBadRate});
    cases.push_back({"offset beyond the end", importer::OpenEmbla(longSrc, 1'000'000'000'000LL, 500),
                     ConverterSource::kEmbla, DiagnosticKind::kNoSamples});
    // At 200 Hz a signal carries frequencies up to 100 Hz, below the 150 Hz asked of the filter.
    cases.push_back({"rate the run's band-pass cannot carry",
                     importer::OpenEmbla(longSrc, 0, 200),
                     ConverterSource::kEmbla,
                     DiagnosticKind::kBadRate,
                     {true, 0.5, 150.0}});
    for (const Case& c : cases) {
        try {
            importer::ConvertConverterSource(*c.reader, {c.src, 1.0, 1, c.runFilter}, work_);
            ADD_FAILURE() << c.what << ": converted";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.what << ": " << e.what();
        }
        EXPECT_EQ(prep::ReadAllWords(work_), before) << c.what;
    }
    // The preview needs 10000 samples after the offset.
    const auto reader = importer::OpenEmbla(longSrc, 2001, 500);
    try {
        importer::ReadConverterPreview(*reader, 1.0, 1, 10000);
        ADD_FAILURE() << "short preview read";
    } catch (const ImportError& e) {
        EXPECT_EQ(e.Kind(), DiagnosticKind::kTruncated);
    }
    // Cancelled halfway.
    const auto whole = importer::OpenVitaport(longSrc, 0, 0, 512);
    // The callback returns false once progress reaches 50. Cancelling is reported in the result,
    // not as an ImportError.
    const auto r = importer::ConvertConverterSource(*whole, {ConverterSource::kVitaport, 1.0, 1}, work_,
                                                    [](int p) { return p < 50; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(prep::ReadAllWords(work_), before);
}

TEST_F(ConverterTest, FormatTableOpensBothWithTheUsersLayout) {
    std::vector<int> words = Values12({7}, 4000, 0);
    const fs::path src = Source(VitaportBytes(words, 10));
    importer::ReaderOptions o;
    o.offset = 10;
    o.rate = 1024;
    const auto vp = importer::FindFormat(3)->open(src, o);
    EXPECT_EQ(vp->Channels().at(0).sampleCount, 4000);
    EXPECT_EQ(vp->Channels().at(0).rate, 1024);
    // The same 10-byte header is 5 words, so both readers find 4000 samples although their offsets
    // differ in unit.
    o.offset = 5;  // words for Embla
    const auto eb = importer::FindFormat(6)->open(src, o);
    EXPECT_EQ(eb->Channels().at(0).sampleCount, 4000);
}

}  // namespace
