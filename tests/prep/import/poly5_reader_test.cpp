/*
 * Checks that a Poly5 recording comes back from the reader as it was described. Each test fills a
 * Poly5Spec, has it turned into the bytes of a file, writes them to a temporary directory and
 * opens the result with OpenPoly5. The spec also supplies the expected samples. The last test
 * alters a good file and checks which kind of diagnostic each change gives.
 */
#include "prep/import/poly5_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "prep/import/recognition.h"
#include "tests/prep/import/logger_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using importer::DiagnosticKind;
using logger_fixtures::Poly5Spec;

namespace {

// A small block that does not divide the blocks of the file.
std::vector<double> Poly5Samples(const importer::AcquisitionReader& r, int channel, std::int64_t skip = 0) {
    return import_fixtures::ReadChannel(r, channel, 7, skip);
}

// Two signals, 23 sample periods in blocks of 10 (the last block partly filled).
Poly5Spec TwoSignals() {
    Poly5Spec s;
    s.periodsPerBlock = 10;
    s.samples.resize(2);
    // 23 periods in blocks of 10 give 3 blocks, the third holding 3 periods. The first signal runs
    // from -1100 to 1100 and the second from 0 to -22, so swapped channels or a shift by one
    // period would show.
    for (int i = 0; i < 23; ++i) {
        s.samples[0].push_back(static_cast<std::int16_t>(i * 100 - 1100));
        s.samples[1].push_back(static_cast<std::int16_t>(-i));
    }
    return s;
}

class Poly5ReaderTest : public ::testing::Test {
protected:
    fs::path Write(const std::string& bytes) { return import_fixtures::Write(tmp_.path() / "rec.S00", bytes); }
    test_support::TempDir tmp_{"poly5"};
};

TEST_F(Poly5ReaderTest, HeaderSignalsAndInterleavedBlocks) {
    const Poly5Spec spec = TwoSignals();
    const fs::path file = Write(logger_fixtures::Poly5Bytes(spec));
    ASSERT_TRUE(importer::RecognizePoly5(file).Accepted());
    const auto r = importer::OpenPoly5(file);
    const importer::Poly5Header& h = r->Header();
    EXPECT_EQ(h.version, 203);
    EXPECT_EQ(h.measurementName, "Night 3");
    EXPECT_EQ(h.blocks, 3);
    EXPECT_EQ(h.start.year, 2024);
    EXPECT_EQ(h.start.hour, 22);
    EXPECT_EQ(h.start.second, 30);
    EXPECT_TRUE(h.start.Valid());
    ASSERT_EQ(r->Channels().size(), 2u);
    const importer::ChannelInfo& ecg = r->Channels()[0];
    EXPECT_EQ(ecg.label, "ECG");
    EXPECT_EQ(ecg.unit, "uV");
    EXPECT_DOUBLE_EQ(ecg.rate, 250);
    EXPECT_EQ(ecg.sampleCount, 23);
    // unit low + (value - ADC low) x (unit span / ADC span): -1000 + (v + 2000) / 2
    EXPECT_DOUBLE_EQ(400 * ecg.scale + ecg.offset, 200.0);
    // With 400 giving 200 and the ADC low end -2000 giving -1000, the two points fix the line:
    // scale 0.5, offset 0.
    EXPECT_DOUBLE_EQ(-2000 * ecg.scale + ecg.offset, -1000.0);

    for (int c = 0; c < 2; ++c) {
        const auto& want = spec.samples[static_cast<std::size_t>(c)];
        // The expected values are the raw ADC numbers; scale and offset stay in the ChannelInfo
        // and are not applied here.
        const std::vector<double> expected(want.begin(), want.end());
        EXPECT_EQ(Poly5Samples(*r, c), expected) << c;  // the zeros filling the last block are not samples
        // The skips start inside the first block (5), on a block boundary (10), at the last period
        // of the second block (19), at the end (23) and past it (40). The last two must give no
        // samples, hence the min that keeps the iterator in range.
        for (std::int64_t skip : {5, 10, 19, 23, 40})
            EXPECT_EQ(Poly5Samples(*r, c, skip),
                      std::vector<double>(expected.begin() + std::min<std::int64_t>(skip, 23), expected.end()))
                << c << " skip " << skip;
    }
}

// 32-bit float channels: each described by a "(Lo)" and a "(Hi)" signal, the value in the two words.
TEST_F(Poly5ReaderTest, FloatChannelsFromLoHiSignalPairs) {
    Poly5Spec spec;
    spec.names = {"ECG", "Resp"};
    spec.periodsPerBlock = 4;
    // Five periods in blocks of 4 leave one in the second block. The values are exact in 32-bit
    // floating point, so they can be compared for equality.
    spec.floats = {{0.5f, -1.25f, 1e6f, -3.0f, 7.75f}, {1, 2, 3, 4, 5}};
    const auto r = importer::OpenPoly5(Write(logger_fixtures::Poly5Bytes(spec)));
    EXPECT_TRUE(r->Header().floatSamples);
    EXPECT_EQ(r->Header().signalCount, 4);
    ASSERT_EQ(r->Channels().size(), 2u);
    EXPECT_EQ(r->Channels()[0].label, "ECG");
    EXPECT_EQ(r->Channels()[1].label, "Resp");
    EXPECT_EQ(r->Channels()[0].unit, "uV");
    EXPECT_EQ(r->Channels()[0].sampleCount, 5);
    EXPECT_DOUBLE_EQ(r->Channels()[0].scale, 1.0);  // the values are physical already
    EXPECT_EQ(Poly5Samples(*r, 0), (std::vector<double>{0.5, -1.25, 1e6, -3.0, 7.75}));
    // Skipping 3 starts at the last period of the first block, so the two values come from
    // different blocks.
    EXPECT_EQ(Poly5Samples(*r, 1, 3), (std::vector<double>{4, 5}));
}

TEST_F(Poly5ReaderTest, ConvertsTheChosenSignalByteExact) {
    Poly5Spec spec = TwoSignals();
    const auto r = importer::OpenPoly5(Write(logger_fixtures::Poly5Bytes(spec)));
    const fs::path work = tmp_.path() / "Temp1.tmp";
    importer::ConversionRequest req;
    req.channel = 1;
    req.rate = importer::RoundRate(r->Channels()[1].rate);
    req.mapping = {1.5, 0, true};  // -(-i) x 1.5: 1.5 -> 2, 4.5 -> 4 (half to even)
    const auto result = importer::ConvertChannel(*r, req, work);
    EXPECT_EQ(result.samplesWritten, 23);
    import_fixtures::Bytes expected;
    // std::nearbyint follows the default rounding mode, ties to even; std::round would turn 4.5
    // into 5 and miss the expected bytes.
    for (int i = 0; i < 23; ++i) expected.I16(static_cast<int>(std::nearbyint(i * 1.5)));
    expected.I16(250).I16(250).I16(11).I16(111);
    EXPECT_EQ(test_support::ReadText(work), expected.str());
}

TEST_F(Poly5ReaderTest, RefusedFiles) {
    const auto with = [](auto change) {
        Poly5Spec s = TwoSignals();
        change(s);
        return logger_fixtures::Poly5Bytes(s);
    };
    const std::string good = with([](Poly5Spec&) {});
    // Overwrites bytes in place, so the length stays that of the good file and cannot be the cause
    // of the refusal.
    const auto patched = [&](std::size_t at, std::string bytes) {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // The good file declares 23 periods in 3 blocks of 10. 0x1f is 31 periods, one more than fit;
    // 0x14 is 20, which fill two blocks and leave the third empty. Strings with zero bytes pass
    // their length, since a plain literal would end at the first zero.
    const std::vector<logger_fixtures::RefusalCase> cases = {
        {"header cut", good.substr(0, 200), DiagnosticKind::kTruncated},
        {"descriptions cut", good.substr(0, 217 + 136 + 20), DiagnosticKind::kTruncated},
        {"last block cut", good.substr(0, good.size() - 1), DiagnosticKind::kTruncated},
        {"bytes after the blocks", good + std::string(4, '\0'), DiagnosticKind::kUnsupportedVariant},
        {"float signals that do not pair", with([](Poly5Spec& s) {
             s.names = {"(Lo) ECG", "(Lo) Resp"};
         }),
         DiagnosticKind::kUnsupportedVariant},
        {"delta compressed", with([](Poly5Spec& s) { s.delta = 1; }), DiagnosticKind::kUnsupportedVariant},
        {"other version", with([](Poly5Spec& s) { s.version = 300; }), DiagnosticKind::kUnsupportedVariant},
        {"other identification", patched(0, "POLY FILE       "), DiagnosticKind::kUnsupportedVariant},
        {"block size", patched(149, std::string("\x50\x00", 2)), DiagnosticKind::kUnsupportedVariant},
        {"rate 0", with([](Poly5Spec& s) { s.rate = 0; }), DiagnosticKind::kBadRate},
        {"no signals", patched(119, std::string("\0\0", 2)), DiagnosticKind::kBadValue},
        {"more periods than blocks hold", patched(121, std::string("\x1f\0\0\0", 4)), DiagnosticKind::kBadValue},
        {"a whole empty block", patched(121, std::string("\x14\0\0\0", 4)), DiagnosticKind::kBadValue},
    };
    logger_fixtures::ExpectRefusals(
        cases, [&](const std::string& bytes) { return Write(bytes); },
        [](const fs::path& file) { importer::OpenPoly5(file); });
}

}  // namespace
