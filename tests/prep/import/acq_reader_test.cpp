/*
 * Checks the path of an ACQ recording from its bytes through the reader to the converted work
 * files. Synthetic recordings are described by an AcqFile, written to a temporary directory and
 * opened with OpenAcq; the tests then read channels and markers, or expect an ImportError of a
 * given kind. A second group does the same with real recordings and skips itself where their
 * directory is missing. In both groups some readers go on to RunImportConversion, whose work files
 * are read back and compared with the source.
 */
#include "prep/import/acq_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "prep/import/recognition.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/prep/import/acq_wdq_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using import_fixtures::AcqChannelSpec;
using import_fixtures::AcqFile;
using importer::DiagnosticKind;

namespace {

// A small block ends in the middle of the interleaving pattern.
std::vector<double> AcqSamples(const importer::AcquisitionReader& r, int channel) {
    return import_fixtures::ReadChannel(r, channel, 7);
}

class AcqReaderTest : public ::testing::Test {
protected:
    // The name is the same on each call, so a second Write in a test replaces the first file.
    // Whatever is needed from the earlier recording should be read before that.
    fs::path Write(const AcqFile& f) { return import_fixtures::Write(tmp_.path() / "rec.acq", f.Bytes()); }
    test_support::TempDir tmp_{"acq"};
};

// Channels at the base rate divided by 1, 2 and 4, of unequal lengths and both sample sizes: every stream gets
// exactly its own samples at its own rate, scaled to work-file units.
TEST_F(AcqReaderTest, MultiRateChannelsReadAtTheirOwnRates) {
    AcqFile f;
    f.intervalMs = 1.0;
    f.channels = {AcqChannelSpec{}, AcqChannelSpec{}, AcqChannelSpec{}};
    // Counted in base-rate ticks the channels last 4001, 2000 x 2 = 4000 and 999 x 4 = 3996. They
    // run out one after another, so the interleaving changes towards the end of the data and a
    // reader that repeats one fixed pattern would go wrong there.
    f.channels[0].samples = 4001;
    f.channels[1].samples = 2000;
    f.channels[1].divider = 2;
    f.channels[1].amplitudeOffset = 0.25;
    f.channels[2].samples = 999;
    f.channels[2].divider = 4;
    f.channels[2].size = 8;
    f.channels[2].type = 1;
    f.channels[2].voltScale = 2.0;  // half range 4
    f.channels[2].voltOffset = 0;
    // The channels' stored values lie in separate bands, 0 to 2999, 10000 to 12999 and 20000 to
    // 20998. A sample taken from the wrong channel is thus off by thousands and cannot pass by
    // chance.
    f.stored = [](std::size_t c, std::int64_t i) { return static_cast<double>(c * 10000 + i % 3000); };
    const auto r = importer::OpenAcq(Write(f));
    ASSERT_EQ(r->Channels().size(), 3u);
    const double rates[] = {1000, 500, 250};
    for (int c = 0; c < 3; ++c) {
        const AcqChannelSpec& spec = f.channels[static_cast<std::size_t>(c)];
        const auto& info = r->Channels()[static_cast<std::size_t>(c)];
        EXPECT_DOUBLE_EQ(info.rate, rates[c]) << c;
        EXPECT_EQ(info.sampleCount, spec.samples) << c;
        const auto v = AcqSamples(*r, c);
        ASSERT_EQ(v.size(), static_cast<std::size_t>(spec.samples)) << c;
        // The physical value that becomes 2048 work-file units. For the third channel it is 2 x
        // 2.0 + 0 = 4, so a physical 1 reads as 512.
        const double half = 2 * spec.voltScale + spec.voltOffset;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double stored = f.stored(static_cast<std::size_t>(c), static_cast<std::int64_t>(i));
            // Type 2 samples are converted with the channel's amplitude scale and offset; the type
            // 1 channel already stores physical values.
            const double physical = spec.type == 2 ? stored * spec.amplitudeScale + spec.amplitudeOffset : stored;
            ASSERT_NEAR(v[i], physical * 2048 / half, 1e-9) << c << " " << i;
            // The scale must undo the conversion to work units: for the third channel it is 4 /
            // 2048 per unit.
            ASSERT_NEAR(v[i] * info.scale, physical, 1e-12) << c << " " << i;
        }
    }
}

TEST_F(AcqReaderTest, HeaderTextsVersionAndDividerBeforeRevision38) {
    AcqFile f;
    f.version = 35;
    f.channels[0].comment = "EKG (lead II) - 100C";
    // The byte 0xB5 lies outside ASCII and is expected to be dropped from the units.
    f.channels[0].units = "mV\xb5";
    const auto r = importer::OpenAcq(Write(f));
    const auto& ch = r->Header().channels.at(0);
    EXPECT_EQ(ch.comment, "EKG lead II - 100C");  // parentheses dropped, letters kept
    EXPECT_EQ(ch.units, "mV");
    EXPECT_EQ(ch.divider, 1);
    EXPECT_DOUBLE_EQ(r->Channels()[0].rate, 500);
    EXPECT_EQ(importer::AcqVersionText(35), "3.03");
    // The leading blank is part of the expected text. A revision without a known name gives an
    // empty text, not an error.
    EXPECT_EQ(importer::AcqVersionText(34), " 3.0 Release 1");
    EXPECT_EQ(importer::AcqVersionText(42), "");
}

// Marker times use the base rate rounded to whole Hz, as the work file's trailer does; a text longer than 256
// bytes keeps 256 and the next marker is read from the right place.
TEST_F(AcqReaderTest, MarkersIntoTheMarkerWorkFile) {
    AcqFile f;
    f.intervalMs = 3.0;  // 333.33 Hz: 333 in the trailer
    f.markers = {{1500, "Apnea start"}, {333, std::string(300, 'x')}, {0, "end"}};
    const auto r = importer::OpenAcq(Write(f));
    const auto m = r->Markers();
    ASSERT_EQ(m.size(), 3u);
    // 1500 / 333 s is 4504.5 ms, rounded to 4505. With the unrounded rate it would be 4500, so
    // this line tells the two apart.
    EXPECT_DOUBLE_EQ(m[0].timeMs, std::round(1500.0 / 333 * 1000));
    // Position 333 at 333 Hz is exactly one second; 3 ms per sample would make it 999.
    EXPECT_DOUBLE_EQ(m[1].timeMs, 1000);
    EXPECT_EQ(m[1].label.size(), 256u);
    EXPECT_EQ(m[2].label, "end");

    f.intervalMs = 2.0;
    const importer::ImportTargets targets{tmp_.path() / "Temp1.tmp", tmp_.path() / "Temp.ema"};
    // A new reader is needed, as the first one was opened on the 3 ms recording.
    const auto r500 = importer::OpenAcq(Write(f));
    importer::ConversionRequest req{.channel = 0, .rate = 500, .mapping = {}};
    importer::RunImportConversion(*r500, req, targets, r500->Markers());
    const std::string ema = test_support::ReadText(targets.markerWorkFile);
    // At 500 Hz position 1500 is 3000 ms. The work file holds one marker per line, its time and
    // text parted by a tab and the line ended by CR LF.
    EXPECT_EQ(ema.substr(0, ema.find("\r\n")), "3000\tApnea start");
    EXPECT_EQ(prep::InspectEcgWorkFile(targets.ecgWorkFile).SampleCount(), 5000);
}

TEST_F(AcqReaderTest, RefusedFiles) {
    // The text is only a fragment to be found in the message, so the wording around it may change
    // without breaking the test.
    struct Case {
        std::string name;
        std::function<void(AcqFile&)> change;
        DiagnosticKind kind;
        std::string text;
    };
    // Each change spoils one aspect of a recording that is otherwise valid. The big-endian case
    // uses revision 35, which is 0x23, with its four bytes in reverse order: 0x23000000.
    const std::vector<Case> cases = {
        {"compressed",
         [](AcqFile& f) {
             f.version = 41;
             f.compressed = true;
         },
         DiagnosticKind::kUnsupportedVariant, importer::kAcqUnsupportedText},
        {"revision 4.x", [](AcqFile& f) { f.version = 84; }, DiagnosticKind::kUnsupportedVariant,
         importer::kAcqUnsupportedText},
        {"big-endian", [](AcqFile& f) { f.version = 0x23000000; }, DiagnosticKind::kUnsupportedVariant,
         importer::kAcqUnsupportedText},
        {"no channels", [](AcqFile& f) { f.channelCountField = 0; }, DiagnosticKind::kBadValue, "0 channels"},
        {"129 channels", [](AcqFile& f) { f.channelCountField = 129; }, DiagnosticKind::kBadValue, "129 channels"},
        {"channels beyond the file", [](AcqFile& f) { f.channelCountField = 60; }, DiagnosticKind::kTruncated,
         "header ends at byte"},
        {"short channel header", [](AcqFile& f) { f.channelHeaderLength = 100; }, DiagnosticKind::kBadValue,
         "at least 108"},
        {"sample size 4", [](AcqFile& f) { f.channels[0].size = 4; }, DiagnosticKind::kBadValue, "only 2 and 8"},
        {"negative divider", [](AcqFile& f) { f.channels[0].divider = -2; }, DiagnosticKind::kBadValue, "divider"},
        {"zero interval", [](AcqFile& f) { f.intervalMs = 0; }, DiagnosticKind::kBadRate, "sample interval"},
        {"negative samples", [](AcqFile& f) { f.channels[0].samples = -5; }, DiagnosticKind::kBadValue, "-5 samples"},
        {"marker count", [](AcqFile& f) { f.markerCountField = 1000000; }, DiagnosticKind::kBadValue,
         "1000000 markers"},
        {"short foreign block", [](AcqFile& f) { f.foreignLength = 2; }, DiagnosticKind::kBadValue, "foreign-data"},
    };
    // Every case starts from a fresh AcqFile, so no change carries over into the next. ADD_FAILURE
    // records an unexpected success without leaving the loop, and the remaining cases still run.
    for (const Case& c : cases) {
        AcqFile f;
        c.change(f);
        try {
            importer::OpenAcq(Write(f));
            ADD_FAILURE() << c.name << " opened";
        } catch (const importer::ImportError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.name << ": " << e.what();
        }
    }

    // Truncated: the data, and the graph header itself.
    const std::string bytes = AcqFile{}.Bytes();
    // Twelve bytes stop inside the graph header; dropping the last 40 bytes leaves the headers in
    // place and cuts what follows. The size is spelled as std::size_t so that both list elements
    // have one type.
    for (const std::size_t keep : {std::size_t{12}, bytes.size() - 40}) {
        try {
            importer::OpenAcq(import_fixtures::Write(tmp_.path() / "cut.acq", bytes.substr(0, keep)));
            ADD_FAILURE() << keep << " bytes opened";
        } catch (const importer::ImportError& e) {
            EXPECT_EQ(e.Kind(), DiagnosticKind::kTruncated) << keep;
            // The message has to state the real end of the file, which is the number of bytes
            // kept.
            EXPECT_NE(std::string(e.what()).find("ends at byte " + std::to_string(keep)), std::string::npos)
                << e.what();
            EXPECT_EQ(std::string(e.what()).find("(byte"), std::string::npos) << e.what();  // named once
        }
    }
}

// A channel whose display range is not above 0 cannot be scaled; the others of the file still can.
TEST_F(AcqReaderTest, ChannelWithoutDisplayRange) {
    AcqFile f;
    f.channels.push_back(AcqChannelSpec{});
    f.channels[1].voltScale = -1;
    const auto r = importer::OpenAcq(Write(f));
    // Opening the file succeeds in spite of the second channel. The refusal comes only from
    // OpenChannel, so one unusable channel does not cost the user the others.
    EXPECT_NO_THROW(r->OpenChannel(0));
    try {
        r->OpenChannel(1);
        ADD_FAILURE() << "opened";
    } catch (const importer::ImportError& e) {
        EXPECT_EQ(e.Kind(), DiagnosticKind::kBadValue);
    }
}

// ---- the public recordings: the EKG/ECG channel against an independent decoder's figures

struct Reference {
    const char* file;
    int channel;  // 0-based
    // Counted at the channel's own rate, not at the base rate of the file.
    std::int64_t samples;
    double rate;
    // Physical values, so the reader's samples are multiplied by the channel's scale before they
    // are compared.
    double first[5];
    double mean;
};

// From acq/REFERENCE_bioread.txt (an independent open-source reader), values rounded to 5 decimals there.
const Reference kReferences[] = {
    {"nojournal-3.8.1.acq", 0, 61893, 1000, {0.34937, 0.33832, 0.32458, 0.29999, 0.27625}, 0.0341356},
    {"nojournal-3.9.1.acq", 0, 61893, 1000, {0.34937, 0.33832, 0.32458, 0.29999, 0.27625}, 0.0341356},
    {"physio-3.8.1.acq", 1, 61893, 1000, {0.34937, 0.33832, 0.32458, 0.29999, 0.27625}, 0.0341356},
    {"physio-3.9.1.acq", 1, 61893, 1000, {0.34937, 0.33832, 0.32458, 0.29999, 0.27625}, 0.033856},
    {"r42_test.acq", 0, 7901, 1000, {0.22736, 0.22598, 0.22598, 0.2272, 0.2272}, 0.237731},
    // Channels at a half, a quarter and an eighth of the base rate.
    {"old_c3_rates2_w3.acq", 0, 1000, 500, {-0.00116, 0.00116, -0.00378, 0.00122, 0.00604}, -0.000413208},
    {"old_c3_rates2_w3.acq", 1, 500, 250, {0.00275, -0.00635, 0.00854, -0.005, 0.00439}, 0.000130859},
    {"old_c3_rates2_w3.acq", 2, 250, 125, {0.00299, -0.00079, 0.00201, -0.00452, -0.00677}, -2.34375e-05},
    // 64-bit float samples.
    {"iso_8859_1.acq", 1, 2455, 125, {4.42505, 4.42505, 4.15039, 3.84521, 3.87573}, 2.67343},
};

fs::path AcqData() { return fs::path(QUMO_SHARED_DATA) / "acq"; }

TEST(AcqRealFiles, ChannelsMatchTheReference) {
    // Reported as skipped, not failed, so the tests also run where the recordings are not
    // installed.
    if (!fs::is_directory(AcqData())) GTEST_SKIP() << "public recordings not present at " << AcqData();
    test_support::TempDir tmp{"acqreal"};
    for (const Reference& ref : kReferences) {
        const auto r = importer::OpenAcq(AcqData() / ref.file);
        const auto& info = r->Channels().at(static_cast<std::size_t>(ref.channel));
        EXPECT_EQ(info.sampleCount, ref.samples) << ref.file;
        EXPECT_DOUBLE_EQ(info.rate, ref.rate) << ref.file;
        const auto v = AcqSamples(*r, ref.channel);
        ASSERT_EQ(static_cast<std::int64_t>(v.size()), ref.samples) << ref.file;
        // The reference is rounded to 5 decimals and may be off by 5e-6; the tolerance of 6e-6
        // lies just above that.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(v[static_cast<std::size_t>(i)] * info.scale, ref.first[i], 6e-6) << ref.file << " " << i;
        const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()) * info.scale;
        // The relative part allows for the few digits of the printed mean, the fixed 1e-6 keeps
        // means close to 0 from asking for an impossible match. For 2.67343 the two add up to
        // about 2.8e-5.
        EXPECT_NEAR(mean, ref.mean, 1e-6 + std::abs(ref.mean) * 1e-5) << ref.file << " " << ref.channel;
        // Shorter channels are checked as far as the reader only, since the conversion does not
        // take them.
        if (ref.samples < importer::kMinUsableSamples) continue;

        // The conversion: work-file samples are the values rounded, their mean the reference mean in work units.
        const importer::ImportTargets targets{tmp.path() / "Temp1.tmp", tmp.path() / "Temp.ema"};
        // The request carries a whole number of Hz, hence the rounding of the channel's rate.
        importer::ConversionRequest req{.channel = ref.channel, .rate = importer::RoundRate(info.rate), .mapping = {}};
        const auto result = importer::RunImportConversion(*r, req, targets, r->Markers());
        EXPECT_EQ(result.samplesWritten, ref.samples) << ref.file;
        const auto words = prep::ReadAllWords(targets.ecgWorkFile);
        ASSERT_EQ(static_cast<std::int64_t>(words.size()), ref.samples + prep::kTrailerWords) << ref.file;
        EXPECT_EQ(words[words.size() - 4], 1000) << ref.file;
        // Words are whole numbers, so each may differ from the exact value by 0.5. The second term
        // is the reference's own rounding turned into work units.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(words[static_cast<std::size_t>(i)], ref.first[i] / info.scale, 0.5 + 6e-6 / info.scale)
                << ref.file;
        // The trailer follows the samples in the same file and must stay out of the mean.
        const double workMean =
            std::accumulate(words.begin(), words.end() - prep::kTrailerWords, 0.0) / static_cast<double>(ref.samples);
        // Rounding moves no sample by more than half a unit, so the mean cannot move further than
        // that either.
        EXPECT_NEAR(workMean * info.scale, ref.mean, 0.5 * info.scale) << ref.file;
    }
}

TEST(AcqRealFiles, MarkersOfARecording) {
    if (!fs::is_directory(AcqData())) GTEST_SKIP() << "public recordings not present at " << AcqData();
    const auto r = importer::OpenAcq(AcqData() / "physio-3.9.1.acq");
    const auto m = r->Markers();
    ASSERT_EQ(m.size(), 10u);
    EXPECT_EQ(m[0].label, "Segment 1");
    EXPECT_EQ(m[1].label, "Breathe In");
    // Marker positions count at the file's base rate. The ECG channel of this recording runs at
    // 1000 Hz, and using that rate would wrongly give 8618 ms.
    EXPECT_DOUBLE_EQ(m[1].timeMs, 4309);  // sample 8618 at 2000 Hz
}

// Compressed files, revisions from 4.0 on (the broken one among them) and the Macintosh layout are refused by
// the reader; the recognition test already turns away every one but the compressed file.
TEST(AcqRealFiles, UnsupportedVariants) {
    if (!fs::is_directory(AcqData())) GTEST_SKIP() << "public recordings not present at " << AcqData();
    struct Case {
        const char* file;
        bool recognised;
    };
    for (const Case& c :
         {Case{"nojournal-3.8.1-c.acq", true}, Case{"physio-4.1.0.acq", false}, Case{"old_broken.acq", false},
          Case{"old_c1_marker.acq", false}, Case{"old_c3_rates1.acq", false}, Case{"r35_test.acq", false}}) {
        // Recognition and reader are checked separately: the compressed file is accepted by the
        // first and must still be refused by the second.
        EXPECT_EQ(importer::RecognizeAcqKnowledge(AcqData() / c.file).Accepted(), c.recognised) << c.file;
        try {
            importer::OpenAcq(AcqData() / c.file);
            ADD_FAILURE() << c.file << " opened";
        } catch (const importer::ImportError& e) {
            EXPECT_EQ(e.Kind(), DiagnosticKind::kUnsupportedVariant) << c.file;
            // The whole message is compared here, so nothing may be added to the text, such as a
            // path or a byte position.
            EXPECT_STREQ(e.what(), importer::kAcqUnsupportedText) << c.file;
        }
    }
    // Too short to convert: one channel of 2001 samples.
    const auto r = importer::OpenAcq(AcqData() / "old_c1_w3.acq");
    test_support::TempDir tmp{"acqshort"};
    importer::ConversionRequest req{.channel = 0, .rate = 1000, .mapping = {}};
    // The file itself opens without an error; it is the conversion that refuses it for its length.
    EXPECT_THROW(importer::RunImportConversion(*r, req, {tmp.path() / "Temp1.tmp", tmp.path() / "Temp.ema"}),
                 importer::ImportError);
}

}  // namespace
