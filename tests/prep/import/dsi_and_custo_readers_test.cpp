/*
 * Checks three readers side by side: DSI raw, DSI-Ponemah ASCII and custo med. For each, a file
 * from the fixtures is opened, its channels are compared value by value, and a channel is
 * converted and compared with the bytes of the expected work file. Damaged or foreign files then
 * have to be refused with the right kind of error and, for text, the right line. The helpers at
 * the top are shared: ReadAll reads a channel, Convert and WorkFile give the actual and the
 * expected bytes, and Refusal turns a refusal into its kind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "prep/import/custo_med_reader.h"
#include "prep/import/dsi_ascii_reader.h"
#include "prep/import/dsi_raw_reader.h"
#include "prep/import/recognition.h"
#include "tests/prep/import/dsi_custo_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using dsi_custo_fixtures::DsiEntry;
using dsi_custo_fixtures::DsiRawFile;
using import_fixtures::Bytes;
using import_fixtures::Write;
using importer::DiagnosticKind;
using importer::ImportError;

namespace {

// Small blocks: values must continue across reads.
std::vector<double> ReadAll(const importer::AcquisitionReader& r, int channel) {
    return import_fixtures::ReadChannel(r, channel, 2);
}

// The work file of a conversion of `channel`: its bytes.
std::string Convert(const importer::AcquisitionReader& r, int channel, int rate, importer::SampleMapping m,
                    const fs::path& work) {
    // The offset is left at its default, so the whole channel is converted. Calls with the same
    // work path replace the file before, and the result has to be read before the next call.
    importer::ConversionRequest req;
    req.channel = channel;
    req.rate = rate;
    req.mapping = m;
    importer::ConvertChannel(r, req, work);
    return test_support::ReadText(work);
}

// Builds the expected file independently of the converter: the samples as 16-bit values, then the
// rate twice, 11 and 111.
std::string WorkFile(const std::vector<int>& samples, int rate) {
    Bytes b;
    for (int v : samples) b.I16(v);
    b.I16(rate).I16(rate).I16(11).I16(111);
    return b.str();
}

// Runs `open` and returns the kind it refused with (fails the test when it opened).
DiagnosticKind Refusal(const std::function<void()>& open) {
    // Another type of exception is not caught here and fails the test by itself.
    try {
        open();
    } catch (const ImportError& e) {
        return e.Kind();
    }
    ADD_FAILURE() << "opened";
    // No case expects kIo, so the caller's comparison fails as well when the file was opened.
    return DiagnosticKind::kIo;
}

class DsiCustoReaders : public ::testing::Test {
protected:
    fs::path File(const std::string& name, const std::string& bytes) { return Write(tmp_.path() / name, bytes); }
    fs::path Work() const { return tmp_.path() / "Temp1.tmp"; }
    test_support::TempDir tmp_{"dsi_custo_readers"};
};

// The second entry is inactive and has no values in the frames, so a frame holds two values for
// three entries. The values include both ends of the 16-bit range.
DsiRawFile ThreeEntryTable(std::uint32_t signature) {
    DsiRawFile f;
    f.signature = signature;
    f.rate = 250;
    f.table = {{1, 1, "ECG"}, {0, 7, "off"}, {1, 1, "BP  \x01"}};
    f.frames = {{100, -1}, {-3, 2}, {2047, -32768}, {0, 32767}, {5, 1}};
    return f;
}

TEST_F(DsiCustoReaders, DsiRawReadsTheActiveChannelsOfBothTableVariants) {
    // The two signatures mark two layouts of the channel table; the same content has to come out
    // of both.
    for (const std::uint32_t sig : {0xAA5555A5u, 0xAA5555AAu}) {
        const fs::path p = File("rec.raw", ThreeEntryTable(sig).Bytes());
        const auto r = importer::OpenDsiRaw(p);
        const auto& h = r->Header();
        // Table positions counted from 1: the inactive second entry is left out and the third
        // keeps its number. The reader's own channels are indexed without a gap, so channel 1
        // below is the third entry.
        EXPECT_EQ(h.activeChannels, (std::vector<int>{1, 3}));
        EXPECT_EQ(h.activeChannels, importer::RecognizeDsiRaw(p).channels);  // the recognition sees the same
        ASSERT_EQ(r->Channels().size(), 2u);
        EXPECT_EQ(r->Channels()[0].label, "ECG");
        EXPECT_EQ(r->Channels()[1].label, "BP");  // padding and control characters dropped
        EXPECT_EQ(r->Channels()[1].rate, 250.0);
        EXPECT_EQ(r->Channels()[1].sampleCount, 5);
        EXPECT_EQ(r->StartDateText(), "09.03.2024");
        EXPECT_EQ(r->StartTimeText(), "22:30:05");
        EXPECT_EQ(ReadAll(*r, 0), (std::vector<double>{100, -3, 2047, 0, 5}));
        EXPECT_EQ(ReadAll(*r, 1), (std::vector<double>{-1, 2, -32768, 32767, 1}));
        // Inverted, gain 2: 1 -> -2 ... -32768 -> 65536 limited to 32767.
        EXPECT_EQ(Convert(*r, 1, 250, {2.0, 0.0, true}, Work()), WorkFile({2, -4, 32767, -32768, -2}, 250));
        const auto s = r->OpenChannel(0);
        s->Skip(3);
        // More room than the two samples left after the skip: the read returns the number it got,
        // and the first of them is the fourth frame's 0.
        std::vector<double> rest(8);
        EXPECT_EQ(s->Read(rest), 2u);
        EXPECT_EQ(rest[0], 0.0);
    }
}

TEST_F(DsiCustoReaders, DsiRawRefusesWhatDoesNotFitItsLayout) {
    const DsiRawFile good = ThreeEntryTable(0xAA5555A5u);
    const struct {
        const char* what;
        // A case either changes the fields before the bytes are built or cuts the finished bytes;
        // the one not used is an empty function and is skipped in the loop.
        std::function<void(DsiRawFile&)> change;
        std::function<void(std::string&)> cut;
        DiagnosticKind kind;
    } cases[] = {
        {"no channel table", [](DsiRawFile& f) { f.signature = 0x51AAAA55u; }, {}, DiagnosticKind::kUnsupportedVariant},
        {"other signature", [](DsiRawFile& f) { f.signature = 0x12345678u; }, {}, DiagnosticKind::kNotThisFormat},
        {"rate 0", [](DsiRawFile& f) { f.rate = 0; }, {}, DiagnosticKind::kUnsupportedVariant},
        {"month 13", [](DsiRawFile& f) { f.start[1] = 13; }, {}, DiagnosticKind::kUnsupportedVariant},
        {"30 February",
         [](DsiRawFile& f) { f.start[1] = 2, f.start[2] = 30; },
         {},
         DiagnosticKind::kUnsupportedVariant},
        {"empty table",
         [](DsiRawFile& f) { f.table.clear(), f.frames.clear(); },
         {},
         DiagnosticKind::kUnsupportedVariant},
        {"130 entries",
         [](DsiRawFile& f) {
             // Adds 127 inactive entries to the three, so the frames still fit the two active
             // channels and the number of entries is what gets refused.
             f.table.resize(130, DsiEntry{0, 1, ""});
         },
         {},
         DiagnosticKind::kUnsupportedVariant},
        {"other rate code", [](DsiRawFile& f) { f.table[2].rateCode = 2; }, {}, DiagnosticKind::kUnsupportedVariant},
        {"no active channel",
         [](DsiRawFile& f) { f.table[0].active = f.table[2].active = 0; },
         {},
         DiagnosticKind::kUnsupportedVariant},
        {"half a frame more", {}, [](std::string& b) { b += "xy"; }, DiagnosticKind::kTruncated},
        {"an odd byte more", {}, [](std::string& b) { b += "x"; }, DiagnosticKind::kTruncated},
        {"cut within a frame", {}, [](std::string& b) { b.pop_back(); }, DiagnosticKind::kTruncated},
        {"no samples", [](DsiRawFile& f) { f.frames.clear(); }, {}, DiagnosticKind::kNoSamples},
        {"ends in the table", {}, [](std::string& b) { b.resize(193 + 2 + 20); }, DiagnosticKind::kTruncated},
        {"ends before the table", {}, [](std::string& b) { b.resize(100); }, DiagnosticKind::kTruncated},
        {"three bytes", {}, [](std::string& b) { b.resize(3); }, DiagnosticKind::kNotThisFormat},
    };
    for (const auto& c : cases) {
        // Each case starts from the good file, so changes do not add up.
        DsiRawFile f = good;
        if (c.change) c.change(f);
        std::string bytes = f.Bytes();
        if (c.cut) c.cut(bytes);
        const fs::path p = File("bad.raw", bytes);
        EXPECT_EQ(Refusal([&] { importer::OpenDsiRaw(p); }), c.kind) << c.what;
    }
    // A file cut within its last frame is said to be cut short, not to be another variant.
    try {
        DsiRawFile f = good;
        // The frame lacks its second value: two of its four bytes, the numbers the message has to
        // give.
        f.frames.push_back({1});  // one value of a two-channel frame
        importer::OpenDsiRaw(File("bad.raw", f.Bytes()));
        ADD_FAILURE() << "a cut frame accepted";
    } catch (const ImportError& e) {
        // A search from position 0 finds the text only at the very start, so this checks the
        // beginning of the message and lets more text follow.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "The file is cut short: its last frame of 2 channels lacks 2 of its 4 bytes.", 0),
                  0u)
            << e.what();
    }
}

TEST_F(DsiCustoReaders, DsiAsciiReadsEveryColumnAsAChannel) {
    const std::string text =
        dsi_custo_fixtures::DsiAscii("500 Hz", {{"1.5", "-2", "100"}, {"2.5", "1e1", "-0.5"}, {"-3", "+4", "3.5"}}) +
        "  \r\n\r\n";  // blank lines at the end are no samples
    const auto r = importer::OpenDsiAscii(File("rec.ascii", text));
    EXPECT_EQ(r->Header().headerLines, 4);
    // The unit after the number does not disturb the rate: "500 Hz" is read as 500.
    EXPECT_EQ(r->Header().rate, 500.0);
    ASSERT_EQ(r->Channels().size(), 3u);
    EXPECT_EQ(r->Channels()[2].sampleCount, 3);
    EXPECT_DOUBLE_EQ(r->DurationSeconds(), 3.0 / 500);
    // Exponents and a leading plus sign are accepted: "1e1" is 10 and "+4" is 4.
    EXPECT_EQ(ReadAll(*r, 1), (std::vector<double>{-2, 10, 4}));
    // Gain 1, zero line 10 % = 409.6: 100 -> 509.6 -> 510; -0.5 -> 409.1 -> 409; 3.5 -> 413.1 -> 413.
    EXPECT_EQ(Convert(*r, 2, 500, {1.0, importer::ZeroLevelFromAdj(10), false}, Work()),
              WorkFile({510, 409, 413}, 500));
    // Blanks as separators, LF line ends, a real rate.
    const auto blanks =
        importer::OpenDsiAscii(File("b.ascii", "Conversion: x\nSampling Rate:  1000.0\n  7   8\n-1 2\n"));
    EXPECT_EQ(blanks->Header().rate, 1000.0);
    // Blanks before the first value open no column of their own, and a run of them counts as one
    // separator: "  7   8" is two values.
    EXPECT_EQ(ReadAll(*blanks, 0), (std::vector<double>{7, -1}));
}

TEST_F(DsiCustoReaders, DsiAsciiRefusesWhatDoesNotFitItsLayout) {
    using dsi_custo_fixtures::DsiAscii;
    const struct {
        const char* what;
        std::string text;
        DiagnosticKind kind;
        std::int64_t line;  // -1: not asserted
    } cases[] = {
        {"no rate", "Conversion: x\n1\t2\n", DiagnosticKind::kUnsupportedVariant, -1},
        {"rate not a number", DsiAscii("fast", {{"1"}}), DiagnosticKind::kUnsupportedVariant, 3},
        {"rate 0", DsiAscii("0", {{"1"}}), DiagnosticKind::kUnsupportedVariant, 3},
        {"a short line", DsiAscii("500", {{"1", "2"}, {"3", "4"}, {"5"}}), DiagnosticKind::kUnsupportedVariant, 7},
        {"a blank line inside", DsiAscii("500", {{"1"}, {}, {"2"}}), DiagnosticKind::kUnsupportedVariant, 6},
        {"65 columns", DsiAscii("500", {std::vector<std::string>(65, "1")}), DiagnosticKind::kUnsupportedVariant, 5},
        {"no Conversion:", "Sampling Rate: 500\n1\n", DiagnosticKind::kNotThisFormat, -1},
        {"no data", "Conversion: x\nSampling Rate: 500\n\n", DiagnosticKind::kNoSamples, -1},
        {"empty", "", DiagnosticKind::kNotThisFormat, -1},
    };
    for (const auto& c : cases) {
        const fs::path p = File("bad.ascii", c.text);
        try {
            importer::OpenDsiAscii(p);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.what << ": " << e.what();
            if (c.line >= 0) {
                EXPECT_EQ(e.Diag().line, c.line) << c.what;
            }
        }
    }
    // The short line's count in words, one value singular.
    try {
        importer::OpenDsiAscii(File("short.ascii", DsiAscii("500", {{"1", "2"}, {"3", "4"}, {"5"}})));
        ADD_FAILURE() << "opened";
    } catch (const ImportError& e) {
        // The kind is the general one for another variant; the second line of the detail gives the
        // counts that differ.
        EXPECT_EQ(e.Diag().detail,
                  std::string(importer::kUnsupportedVariantText) + "\nThe line holds 1 value, the first data line 2.");
    }
    // A decimal comma is not a number of this format: the conversion stops at its line.
    const auto r = importer::OpenDsiAscii(File("comma.ascii", DsiAscii("500", {{"1"}, {"1,5"}})));
    try {
        ReadAll(*r, 0);
        ADD_FAILURE() << "read";
    } catch (const ImportError& e) {
        EXPECT_EQ(e.Kind(), DiagnosticKind::kBadValue);
        EXPECT_EQ(e.Diag().line, 6);
    }
}

TEST_F(DsiCustoReaders, CustoMedReadsNineLeadsOf32BitValues) {
    // Each row is one frame with a value for each of the nine leads; lead 2 is chosen for its
    // halves at gain 0.5, lead 9 for values beyond 16 bits.
    const fs::path p = File("rec.bin", dsi_custo_fixtures::CustoMed({{1, 5, 0, 0, 0, 0, 0, 0, -9},
                                                                     {2, 7, 0, 0, 0, 0, 0, 0, 70000},
                                                                     {3, -5, 0, 0, 0, 0, 0, 0, -70000}}));
    const auto r = importer::OpenCustoMed(p);
    ASSERT_EQ(r->Channels().size(), 9u);
    // Labels count from 1, so the last channel, index 8, is "9".
    EXPECT_EQ(r->Channels()[8].label, "9");
    EXPECT_EQ(r->Channels()[8].rate, 1000.0);
    EXPECT_EQ(r->Channels()[8].sampleCount, 3);
    // Reading gives the full 32-bit values; limiting to 16 bits happens in the conversion.
    EXPECT_EQ(ReadAll(*r, 8), (std::vector<double>{-9, 70000, -70000}));
    EXPECT_EQ(ReadAll(*r, 0), (std::vector<double>{1, 2, 3}));
    // Gain 0.5 rounds halves to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
    EXPECT_EQ(Convert(*r, 1, 1000, {0.5, 0.0, false}, Work()), WorkFile({2, 4, -2}, 1000));
    // 70000 and -70000 do not fit 16 bits: limited.
    EXPECT_EQ(Convert(*r, 8, 1000, {}, Work()), WorkFile({-9, 32767, -32768}, 1000));
}

TEST_F(DsiCustoReaders, CustoMedRefusesPartialFramesAndEmptyFiles) {
    // Nine values of four bytes make a frame of 36 bytes. The cases below are one value too many
    // and one byte too few; both are refused as another variant, not as a cut file.
    const std::string frame = dsi_custo_fixtures::CustoMed({{1, 2, 3, 4, 5, 6, 7, 8, 9}});
    EXPECT_EQ(Refusal([&] { importer::OpenCustoMed(File("a.bin", frame + "abcd")); }),
              DiagnosticKind::kUnsupportedVariant);
    EXPECT_EQ(Refusal([&] { importer::OpenCustoMed(File("b.bin", frame.substr(0, 35))); }),
              DiagnosticKind::kUnsupportedVariant);
    // An empty file holds no partial frame, so it is refused for having no samples.
    EXPECT_EQ(Refusal([&] { importer::OpenCustoMed(File("c.bin", "")); }), DiagnosticKind::kNoSamples);
}

}  // namespace
