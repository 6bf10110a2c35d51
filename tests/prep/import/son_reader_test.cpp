/*
 * Builds SON recordings from a SonFile description, writes them to a temporary folder and opens
 * them with OpenSon to check headers, rates, samples and refusals. The fixture's Write supplies
 * the path, and its Convert takes an opened reader on to a work file and returns the samples in
 * it. Expected values are worked out in work-file steps, 4096 of which span a channel's range. The
 * damage table changes either the description before it is built or the bytes afterwards. The last
 * test runs over public recordings and recomputes samples from the raw bytes, skipping itself when
 * their folder is absent.
 */
#include "prep/import/son_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "prep/import/formats.h"
#include "prep/import/import_run.h"
#include "prep/import/recognition.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/prep/import/son_cva_dyna_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using import_fixtures::SonChannelSpec;
using import_fixtures::SonFile;
using importer::DiagnosticKind;

namespace {

std::vector<double> SonSamples(const importer::AcquisitionReader& r, int channel, std::size_t block = 700) {
    return import_fixtures::ReadChannel(r, channel, block);
}

class SonReaderTest : public ::testing::Test {
protected:
    // Calls without a name all use rec.smr, so a second Write in one test goes to the path an
    // earlier reader was opened on. Pass a name when both files are needed.
    fs::path Write(const std::string& bytes, const std::string& name = "rec.smr") {
        return import_fixtures::Write(dir_.path() / name, bytes);
    }
    // Converts a channel as the SON dialog does: its channel offset joins the zero line.
    std::vector<std::int16_t> Convert(const importer::SonReader& r, int channel, int zeroAdj = 0, double gain = 1) {
        importer::ConversionRequest req;
        req.channel = channel;
        // The rate is made whole first because the trailer stores it in 16-bit words: 256.4 Hz
        // becomes 256.
        req.rate = importer::RoundRate(r.Channels().at(static_cast<std::size_t>(channel)).rate);
        req.mapping = {gain, importer::ZeroLevelFromAdj(zeroAdj) + r.ChannelZero(channel), false};
        const fs::path work = dir_.path() / "Temp1.tmp";
        importer::ConvertChannel(r, req, work);
        auto words = prep::ReadAllWords(work);
        EXPECT_GE(words.size(), 4u);
        // A work file ends in four words, the rate twice and then 11 and 111. They are checked
        // here for every conversion, so the tests need not repeat it.
        EXPECT_EQ(std::vector<std::int16_t>(words.end() - 4, words.end()),
                  (std::vector<std::int16_t>{static_cast<std::int16_t>(req.rate), static_cast<std::int16_t>(req.rate),
                                             11, 111}));
        // With the trailer cut off, callers compare samples only.
        words.resize(words.size() - 4);
        return words;
    }
    test_support::TempDir dir_;
};

TEST_F(SonReaderTest, HeaderChannelsAndRates) {
    SonFile f;
    SonChannelSpec events;
    events.kindWord = 2;
    events.title = "Marks";
    SonChannelSpec ideal;
    ideal.title = "Resp";
    ideal.divisor = 0;
    ideal.idealRate = 256.4f;
    f.channels = {events, SonChannelSpec{}, ideal};
    const auto r = importer::OpenSon(Write(f.Build()));
    const auto& h = r->Header();
    EXPECT_EQ(h.identification, "(C) CED 87");
    EXPECT_EQ(h.comment, "demo recording");
    EXPECT_EQ(h.RecordingDateText(), "2-10-2004");
    EXPECT_EQ(h.RecordingTimeText(), "8:15:30");
    ASSERT_EQ(h.channels.size(), 3u);
    EXPECT_EQ(importer::SonKindName(h.channels[0].kind), "EventFall");
    // Only the waveform channels are offered: divisor 10 x 100 us x 1 tick is 1000 Hz; divisor 0 the ideal rate.
    ASSERT_EQ(r->Channels().size(), 2u);
    // ChannelHeader takes the index among the offered channels, not the file's own number: the
    // event channel comes first in the file, so offered channel 0 is number 2.
    EXPECT_EQ(r->ChannelHeader(0).number, 2);
    EXPECT_EQ(r->Channels()[0].label, "ECG");
    EXPECT_EQ(r->Channels()[0].unit, "mV");
    EXPECT_DOUBLE_EQ(r->Channels()[0].rate, 1000.0);
    // The ideal rate is given as a float, and 256.4f is not exactly 256.4, hence the tolerance.
    EXPECT_NEAR(r->Channels()[1].rate, 256.4, 1e-4);
    EXPECT_EQ(importer::RoundRate(r->Channels()[1].rate), 256);

    // The divisor product is taken in double precision: 2 x 50000 x 50000 does not wrap around 32 bits.
    SonFile slow;
    slow.usPerTime = slow.timePerAdc = 50000;
    slow.channels[0].divisor = 2;
    // 5e9 us per sample is 0.0002 Hz. Wrapped to 32 bits the product would be 705032704 and the
    // rate about 0.0014 Hz, far outside the tolerance.
    EXPECT_NEAR(importer::OpenSon(Write(slow.Build()))->Channels()[0].rate, 1e6 / 5e9, 1e-12);
}

TEST_F(SonReaderTest, SamplesFollowTheBlockChainAndScaleToTheRange) {
    SonFile f;
    // The ramps continue one another, so each stored value equals its sample index and a skipped,
    // repeated or swapped block shows up as a wrong value.
    f.channels[0].blocks = {SonFile::Ramp(1500), SonFile::Ramp(1500, 1500), SonFile::Ramp(1500, 3000)};
    SonChannelSpec other;
    other.blocks = {{16384, -16384}};
    f.channels.push_back(other);
    const auto r = importer::OpenSon(Write(f.Build()));
    EXPECT_EQ(r->Channels()[0].sampleCount, 4500);
    // The preview takes the first 4000 across three blocks; a stream read in small pieces gets all 4500.
    const auto preview = importer::ReadPreview(*r);
    ASSERT_EQ(preview[0].size(), 4000u);
    // 333 does not divide 1500, so some reads straddle a block boundary: the fifth covers samples
    // 1332 to 1664.
    const auto all = SonSamples(*r, 0, 333);
    ASSERT_EQ(all.size(), 4500u);
    const double step = 10.0 / 65535 * 4096 / 10;  // scale 1, offset 0: range 10 units over 4096 steps
    // The indexes are the two ends of the recording and both sides of the first block boundary.
    for (const std::size_t i : {std::size_t{0}, std::size_t{1499}, std::size_t{1500}, std::size_t{4499}})
        EXPECT_NEAR(all[i], static_cast<double>(i) * step, 1e-9);
    // 16384 at scale 1 is about 2.50004 units, written as 1024.
    EXPECT_NEAR(16384 * step * r->Channels()[1].scale + r->Channels()[1].offset, 2.50004, 1e-5);
    // 16384 x 4096 / 65535 is 1024.016, which rounds to 1024, and the negative value mirrors it.
    EXPECT_EQ(Convert(*r, 1), (std::vector<std::int16_t>{1024, -1024}));
    EXPECT_EQ(Convert(*r, 0).size(), 4500u);
}

TEST_F(SonReaderTest, ChannelOffsetAndZeroLineShareTheRange) {
    // Offset 1, scale 1: range 6 + 4 = 10 units; the offset is 409.6 steps, a zero line of 10 % one unit more.
    SonFile f;
    f.channels[0].offset = 1;
    f.channels[0].blocks = {{0, 6553}};
    const auto r = importer::OpenSon(Write(f.Build()));
    EXPECT_NEAR(r->ChannelZero(0), 409.6, 1e-9);
    // Sample 0 gives the bare offset, 409.6, rounded to 410. 6553 is 0.99992 units or 409.57
    // steps, and with the offset 819.17, so 819.
    EXPECT_EQ(Convert(*r, 0), (std::vector<std::int16_t>{410, 819}));
    // Ten per cent of 4096 adds another 409.6 steps: 819.2 becomes 819 and 1228.8 becomes 1229.
    EXPECT_EQ(Convert(*r, 0, 10), (std::vector<std::int16_t>{819, 1229}));
    // Rescale multiplies the samples, not the channel's offset.
    EXPECT_EQ(Convert(*r, 0, 0, 2), (std::vector<std::int16_t>{410, 1229}));
}

TEST_F(SonReaderTest, DamagedFilesAreRefused) {
    using Layout = std::function<void(SonFile&)>;
    using Damage = std::function<void(const SonFile&, std::string&)>;
    // A case sets up its damage through layout, which edits the description before Build, or
    // through bytes, which edits the built file. The unused one stays an empty function, which
    // must be tested before it is called.
    struct Case {
        const char* what;
        Layout layout;
        Damage bytes;
        DiagnosticKind kind;
    };
    // Makes a damage that overwrites the 32-bit link 4 bytes into block `from`. The positions are
    // looked up when the damage runs, after Build, and `to` is captured by value because the
    // returned function outlives this call.
    const auto next = [](std::size_t from, std::function<std::int32_t(const SonFile&)> to) -> Damage {
        return [=](const SonFile& f, std::string& s) { import_fixtures::PutI32(s, f.blockAt.at(from) + 4, to(f)); };
    };
    const auto first = [](const SonFile& f) { return static_cast<std::int32_t>(f.blockAt[0]); };
    // The kind counts as a whole word: 0x0101 has 1 in its low byte and still gives no waveform
    // channel. The last row cuts off one 16-bit sample, so the last block begins inside the file
    // but its items run past the end.
    const std::vector<Case> cases = {
        {"no channels", [](SonFile& f) { f.channelCountField = 0; }, {}, DiagnosticKind::kBadValue},
        {"33 channels", [](SonFile& f) { f.channelCountField = 33; }, {}, DiagnosticKind::kBadValue},
        {"channel header size", [](SonFile& f) { f.channelHeaderSizeField = 100; }, {}, DiagnosticKind::kBadValue},
        {"channel header area", [](SonFile& f) { f.channelHeaderSizeField = 1024; }, {}, DiagnosticKind::kBadValue},
        {"no waveform channel", [](SonFile& f) { f.channels[0].kindWord = 6; }, {}, DiagnosticKind::kNoSamples},
        {"kind with a pad byte", [](SonFile& f) { f.channels[0].kindWord = 0x0101; }, {}, DiagnosticKind::kNoSamples},
        {"channel headers cut", {}, [](const SonFile&, std::string& s) { s.resize(600); }, DiagnosticKind::kTruncated},
        {"file header cut", {}, [](const SonFile&, std::string& s) { s.resize(300); }, DiagnosticKind::kTruncated},
        {"chain loops", {}, next(1, first), DiagnosticKind::kBadValue},
        {"block to itself", {}, next(0, first), DiagnosticKind::kBadValue},
        {"block outside", {}, next(0, [](const SonFile&) { return 1 << 30; }), DiagnosticKind::kTruncated},
        {"items pass the end",
         {},
         [](const SonFile&, std::string& s) { s.resize(s.size() - 2); },
         DiagnosticKind::kTruncated},
    };
    for (const Case& c : cases) {
        SonFile f;
        // Two blocks are needed, since the looping case redirects the link of the second one.
        f.channels[0].blocks = {SonFile::Ramp(10), SonFile::Ramp(10)};
        if (c.layout) c.layout(f);
        std::string bytes = f.Build();
        if (c.bytes) c.bytes(f, bytes);
        try {
            importer::OpenSon(Write(bytes));
            // ADD_FAILURE lets the loop go on, so one run reports every case that opens by
            // mistake.
            ADD_FAILURE() << c.what << ": opened";
        } catch (const importer::ImportError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.what << ": " << e.what();
        }
    }
    // One header's size and the exact area of all of them describe 140-byte headers too.
    for (int field : {140, 280}) {
        SonFile f;
        // With two channels the two accepted readings differ: 140 for one header, 2 x 140 = 280
        // for all.
        f.channels.push_back(SonChannelSpec{});
        f.channelHeaderSizeField = field;
        EXPECT_EQ(importer::OpenSon(Write(f.Build()))->Channels().size(), 2u) << field;
    }
}

TEST_F(SonReaderTest, ChannelWithoutRangeIsRefusedWhenOpened) {
    SonFile f;
    // Scale 0 with offset 0 leaves a range of 0 units, by which samples cannot be scaled. The file
    // itself still opens; the refusal comes from OpenChannel.
    f.channels[0].scale = 0;
    const auto r = importer::OpenSon(Write(f.Build()));
    try {
        r->OpenChannel(0);
        ADD_FAILURE() << "opened";
    } catch (const importer::ImportError& e) {
        EXPECT_EQ(e.Kind(), DiagnosticKind::kBadValue);
    }
}

TEST_F(SonReaderTest, FormatTableOpensSonFiles) {
    const importer::FormatInfo* f = importer::FindFormat(14);
    // The assertion stops the test before f is dereferenced below.
    ASSERT_TRUE(f && f->open);
    SonFile son;
    const fs::path p = Write(son.Build());
    EXPECT_TRUE(importer::RecognizeSon(p).Accepted());
    EXPECT_EQ(f->open(p, {})->Channels().size(), 1u);
}

// The public demo files: those with a waveform channel list it and convert it; the others say they have none.
TEST_F(SonReaderTest, PublicDemoFiles) {
    const fs::path dir = fs::path(QUMO_SHARED_DATA) / "son";
    if (!fs::exists(dir)) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    int converted = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::path p = entry.path();
        SCOPED_TRACE(p.filename().string());
        // Recognition must accept every file in the folder, including those that OpenSon then
        // refuses for having no waveform channel.
        ASSERT_TRUE(importer::RecognizeSon(p).Accepted());
        std::unique_ptr<importer::SonReader> r;
        try {
            r = importer::OpenSon(p);
        } catch (const importer::ImportError& e) {
            EXPECT_EQ(e.Kind(), DiagnosticKind::kNoSamples) << e.what();
            EXPECT_NE(std::string(e.what()).find("no waveform channel"), std::string::npos);
            continue;
        }
        // Independently: the first block of the first waveform channel, read straight from the file.
        const importer::SonChannel& c = r->ChannelHeader(0);
        const std::string bytes = test_support::ReadText(p);
        // Joins two little-endian bytes. Without the casts to uint8_t a low byte of 0x80 or more
        // would be sign-extended where char is signed, and would spoil the high byte.
        const auto i16 = [&](std::int64_t at) {
            return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(at)]) |
                                             static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(at + 1)]) << 8);
        };
        const std::int64_t first = c.firstBlock;
        // The range is the sum of the distances of both input limits from zero, with limits at
        // five scales either side of the offset: offset 1 and scale 1 give 6 + 4 = 10.
        const double range = std::fabs(c.offset + 5.0 * c.scale) + std::fabs(c.offset - 5.0 * c.scale);
        const auto samples = Convert(*r, 0);
        ASSERT_EQ(static_cast<std::int64_t>(samples.size()), r->Channels()[0].sampleCount);
        EXPECT_GT(samples.size(), 4000u);
        for (int i = 0; i < 50; ++i) {
            // Samples start 20 bytes into the block. The raw value becomes units first, then steps
            // of the 4096-step range.
            const double v = (i16(first + 20 + 2 * i) * c.scale * 10 / 65535 + c.offset) * 4096 / range;
            // Both sides are whole numbers, so this tolerance amounts to equality.
            EXPECT_NEAR(samples[static_cast<std::size_t>(i)], std::nearbyint(v), 0.5001) << i;
        }
        EXPECT_EQ(importer::RoundRate(r->Channels()[0].rate),
                  c.divisor ? 1000000 / (c.divisor * r->Header().usPerTime * r->Header().timePerAdc)
                            : importer::RoundRate(c.idealRate));
        ++converted;
    }
    // The count is tied to the contents of the folder: adding a recording with a waveform channel
    // changes it.
    EXPECT_EQ(converted, 2);
}

}  // namespace
