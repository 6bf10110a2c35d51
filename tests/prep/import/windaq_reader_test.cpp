/*
 * Opens WinDAQ recordings with OpenWdq() and checks what the reader reports and what the
 * conversion writes. Most inputs start as a WdqFile, which the tests alter in a few fields, turn
 * into bytes and write to a temporary directory; the last two tests use recordings that may be
 * absent. Header, channels, markers and warnings are available as soon as the file is open.
 * RunImportConversion() then takes one channel to the ECG work file and the given markers to a
 * file of their own, while damaged input has to be refused on opening.
 */
#include "prep/import/windaq_reader.h"

#include <gtest/gtest.h>

#include "prep/shell/ecg_work_file.h"
#include "tests/prep/import/acq_wdq_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using import_fixtures::WdqChannelSpec;
using import_fixtures::WdqFile;
using importer::DiagnosticKind;

namespace {

class WdqReaderTest : public ::testing::Test {
protected:
    fs::path Write(const WdqFile& f) { return import_fixtures::Write(tmp_.path() / "rec.wdq", f.Bytes()); }
    importer::ImportTargets Targets() const { return {tmp_.path() / "Temp1.tmp", tmp_.path() / "Temp.ema"}; }
    test_support::TempDir tmp_{"wdq"};
};

// Four channels and 80000 data bytes: 10000 samples per channel, converted to 10004 words of stored / 16 x gain
// plus ZeroAdj x 40.96, whatever the channel's range and gain codes.
TEST_F(WdqReaderTest, FramesScalingAndConversion) {
    WdqFile f;
    f.channels.assign(4, WdqChannelSpec{});
    // Codes 6 and 13 are still accepted; RefusedFiles shows that 7 and 14 are not.
    f.channels[2].rangeCode = 6;
    f.channels[2].gainCode = 13;
    f.frames = 10000;
    const auto r = importer::OpenWdq(Write(f));
    ASSERT_EQ(r->Channels().size(), 4u);
    EXPECT_EQ(r->Header().samplesPerChannel, 10000);
    EXPECT_EQ(r->Header().SamplingRate(), 500);
    // The codes show up in the channel's scale only. The expected words below are computed without
    // it.
    EXPECT_DOUBLE_EQ(r->Channels()[2].scale, 1000000 * 16.0 / (100000 * 32768000.0));

    // ZeroLevelFromAdj(10) gives 409.6, and the final true turns the sign of the signal but not of
    // the zero level. A stored 1600 becomes -100 x 2 + 409.6 = 209.6 before MapSample() makes a
    // word of it.
    importer::ConversionRequest req{.channel = 2, .rate = 500, .mapping = {2.0, importer::ZeroLevelFromAdj(10), true}};
    const auto result = importer::RunImportConversion(*r, req, Targets(), r->Markers());
    EXPECT_EQ(result.samplesWritten, 10000);
    const auto words = prep::ReadAllWords(Targets().ecgWorkFile);
    ASSERT_EQ(words.size(), 10004u);
    // The step of 997 spreads eleven checks over the channel, from sample 0 to sample 9970.
    for (std::int64_t i = 0; i < 10000; i += 997)
        EXPECT_EQ(words[static_cast<std::size_t>(i)], importer::MapSample(-f.stored(2, i) / 16.0 * 2.0 + 409.6, {}))
            << i;
    EXPECT_EQ(words[10000], 500);
    EXPECT_EQ(words[10003], 111);
}

// Trailer values: v != 0 above -(samples per channel) are markers at |v| intervals, numbered in order and named by
// the comments after the annotations; the annotations name the channels; the units tag keeps five characters.
TEST_F(WdqReaderTest, MarkersAnnotationsUnitsAndStartTime) {
    WdqFile f;
    f.channels = {WdqChannelSpec{}, WdqChannelSpec{std::string("ABCDEFG", 6), 1, 2}};
    f.frames = 4000;
    // With 4000 samples per channel, -500, 250 and -1 are markers; 0, -4000 and -5000 are not. An
    // interval lasts 2 ms, so they stand at 1000, 500 and 2 ms, in the order of the file and not
    // of time.
    f.trailer = {-500, 0, -4000, -5000, 250, -1};
    // The explicit lengths are needed because a string built from a plain literal would stop at
    // the first zero byte.
    f.annotations = std::string("ECG lead II\0Resp", 16);  // the last text without its zero byte
    f.comments = std::string("first\0second\0third\0", 19);
    // The 9000 whole days drop out and 3661 seconds remain, shown as 1:1:1 without leading zeros.
    f.opened = 86400 * 9000 + 3661;
    const auto r = importer::OpenWdq(Write(f));
    const auto& h = r->Header();
    EXPECT_EQ(h.channels[0].units, "mV");
    EXPECT_EQ(h.channels[1].units, "ABCDE");
    EXPECT_EQ(h.channels[0].annotation, "ECG lead II");
    EXPECT_EQ(h.channels[1].annotation, "Resp");
    EXPECT_EQ(r->Channels()[0].label, "ECG lead II");
    EXPECT_EQ(h.StartTimeText(), "1:1:1");
    const auto m = r->Markers();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_DOUBLE_EQ(m[0].timeMs, 1000);
    EXPECT_EQ(m[0].label, "first");
    EXPECT_DOUBLE_EQ(m[1].timeMs, 500);
    EXPECT_EQ(m[1].label, "second");
    EXPECT_DOUBLE_EQ(m[2].timeMs, 2);
    EXPECT_EQ(m[2].label, "third");
    EXPECT_TRUE(r->Warnings().empty());

    importer::ConversionRequest req{.channel = 0, .rate = 500, .mapping = {}};
    importer::RunImportConversion(*r, req, Targets(), m);
    // A line holds the time in ms, a tab and the label, and ends in CR LF. The order stays that of
    // the markers, unsorted.
    EXPECT_EQ(test_support::ReadText(Targets().markerWorkFile), "1000\tfirst\r\n500\tsecond\r\n2\tthird\r\n");
}

// Annotation and comment areas are read at their real length; markers beyond 255 are dropped with a note.
TEST_F(WdqReaderTest, LongAreasAndTooManyMarkers) {
    WdqFile f;
    f.trailer.assign(300, -10);
    f.annotations = std::string(900, 'a') + '\0';
    for (int i = 1; i <= 300; ++i) f.comments += "marker " + std::to_string(i) + '\0';
    const auto r = importer::OpenWdq(Write(f));
    EXPECT_EQ(r->Header().channels[0].annotation.size(), 900u);
    // The header keeps the full count of 300, although Markers() hands out no more than 255.
    EXPECT_EQ(r->Header().markersFound, 300);
    const auto m = r->Markers();
    ASSERT_EQ(m.size(), 255u);
    EXPECT_EQ(m[254].label, "marker 255");
    ASSERT_EQ(r->Warnings().size(), 1u);
    EXPECT_NE(r->Warnings()[0].find("300 event markers"), std::string::npos);
}

// A case spoils one aspect of an otherwise valid file and names the kind of error and a piece of
// its message, so a refusal for another reason fails the test.
TEST_F(WdqReaderTest, RefusedFiles) {
    struct Case {
        std::string name;
        std::function<void(WdqFile&)> change;
        DiagnosticKind kind;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"no channels", [](WdqFile& f) { f.channelBits = 32; }, DiagnosticKind::kBadValue, "0 channels"},
        {"range code", [](WdqFile& f) { f.channels[0].rangeCode = 7; }, DiagnosticKind::kBadValue, "range code 7"},
        {"gain code", [](WdqFile& f) { f.channels[0].gainCode = 14; }, DiagnosticKind::kBadValue, "gain code 14"},
        {"header too small", [](WdqFile& f) { f.headerSize = 100; }, DiagnosticKind::kBadValue, "size as 100"},
        {"data beyond the file", [](WdqFile& f) { f.dataBytesField = 20000; }, DiagnosticKind::kTruncated,
         "data ends at byte"},
        {"partial frame",
         [](WdqFile& f) {
             // Two channels make a frame of 4 bytes, and 19998 is no multiple of 4. With a single
             // channel the same size would be whole frames.
             f.channels.assign(2, {});
             f.dataBytesField = 19998;
         },
         DiagnosticKind::kBadValue, "not a whole number of frames"},
        {"interval", [](WdqFile& f) { f.interval = -1e-41; }, DiagnosticKind::kBadRate, "sample interval"},
        {"entry size", [](WdqFile& f) { f.entrySize = 2; }, DiagnosticKind::kBadValue, "2 bytes"},
    };
    for (const Case& c : cases) {
        // A fresh file for each case keeps the changes from adding up.
        WdqFile f;
        c.change(f);
        try {
            importer::OpenWdq(Write(f));
            ADD_FAILURE() << c.name << " opened";
        } catch (const importer::ImportError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.name << ": " << e.what();
        }
    }
    // Areas announced beyond the end of the file, and a header cut short.
    WdqFile withText;
    withText.trailer = {-5, -6};
    withText.annotations = std::string("abc\0", 4);
    const std::string bytes = withText.Bytes();
    // The cuts end the file inside the 4-byte annotations, then inside the 8 bytes of trailer
    // before them, then 100 bytes before the trailer.
    for (const std::size_t cut : {std::size_t{2}, std::size_t{6}, std::size_t{4 + 8 + 100}})
        EXPECT_THROW(
            importer::OpenWdq(import_fixtures::Write(tmp_.path() / "cut.wdq", bytes.substr(0, bytes.size() - cut))),
            importer::ImportError)
            << cut;
    std::string bigHeader = bytes;
    // Bytes 6 and 7 hold the header size, so FF FF announces 65535 bytes. The message must set
    // that against the 11168 bytes the file has.
    bigHeader[6] = bigHeader[7] = '\xff';
    try {
        importer::OpenWdq(import_fixtures::Write(tmp_.path() / "big.wdq", bigHeader));
        ADD_FAILURE() << "a header beyond the file opened";
    } catch (const importer::ImportError& e) {
        EXPECT_NE(std::string(e.what()).find("header ends at byte 11168, needs 65535"), std::string::npos) << e.what();
    }
    try {
        importer::OpenWdq(import_fixtures::Write(tmp_.path() / "cut.wdq", bytes.substr(0, 30)));
        ADD_FAILURE() << "30 bytes opened";
    } catch (const importer::ImportError& e) {
        // The position is named once.
        EXPECT_STREQ(e.what(), "The WinDAQ header ends at byte 30, needs 40.");
    }
}

// The build has to define QUMO_SHARED_DATA. The directory itself may be missing, in which case the
// tests are skipped and do not fail.
fs::path WdqData() { return fs::path(QUMO_SHARED_DATA) / "windaq"; }

TEST(WdqRealFiles, AutoRecordingConverts) {
    if (!fs::is_directory(WdqData())) GTEST_SKIP() << "public recordings not present at " << WdqData();
    const auto r = importer::OpenWdq(WdqData() / "AUTO.WDQ");
    const auto& h = r->Header();
    ASSERT_EQ(r->Channels().size(), 6u);
    // Six channels of 2 bytes make frames of 12 bytes, and 48804 data bytes hold 4067 of them.
    EXPECT_EQ(h.samplesPerChannel, 48804 / 12);
    EXPECT_EQ(h.SamplingRate(), 9);  // 0.1067 s between samples of a channel
    EXPECT_EQ(h.channels[0].annotation, "DUTY CYCLE");
    EXPECT_EQ(h.channels[1].units, "VOLT");
    const auto m = r->Markers();
    ASSERT_EQ(m.size(), 6u);  // the trailer's time stamps (far below -samples) are not markers
    EXPECT_EQ(m[0].label, "begin test");
    // Marker times come from the exact interval, not from the rounded rate: 198 intervals of
    // 0.1067 s are about 21.1 s, while 9 Hz would give 22 s.
    EXPECT_NEAR(m[0].timeMs, 198 * h.interval * 1000, 1e-9);
    EXPECT_EQ(m[5].label, "ride in park");

    test_support::TempDir tmp{"wdqreal"};
    const importer::ImportTargets targets{tmp.path() / "Temp1.tmp", tmp.path() / "Temp.ema"};
    importer::ConversionRequest req{.channel = 1, .rate = h.SamplingRate(), .mapping = {}};
    importer::RunImportConversion(*r, req, targets, m);
    const auto info = prep::InspectEcgWorkFile(targets.ecgWorkFile);
    EXPECT_EQ(info.SampleCount(), h.samplesPerChannel);
    EXPECT_EQ(info.trailer_rate, 9);
    // Independently: the first frame's second sample, at byte 1156 + 2.
    const std::string bytes = test_support::ReadText(WdqData() / "AUTO.WDQ");
    // Low byte first. Without the casts to an unsigned byte, a char of 80 hex or more could be
    // sign-extended and spoil the high byte.
    const auto stored = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[1158]) |
                                                  (static_cast<std::uint8_t>(bytes[1159]) << 8));
    EXPECT_EQ(prep::ReadAllWords(targets.ecgWorkFile)[0], importer::MapSample(stored / 16.0, {}));
}

TEST(WdqRealFiles, DamagedHeadersAreRefused) {
    if (!fs::is_directory(WdqData())) GTEST_SKIP() << "public recordings not present at " << WdqData();
    for (const char* name : {"SAMPLE.WDQ", "sample_byte28.wdq", "sample_byte44.wdq"}) {
        try {
            importer::OpenWdq(WdqData() / name);
            ADD_FAILURE() << name << " opened";
        } catch (const importer::ImportError& e) {
            // A failure to read the file must not pass for a refusal of its header.
            EXPECT_NE(e.Kind(), DiagnosticKind::kIo) << name;
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }
}

}  // namespace
