/*
 * Tests the path from an opened recording to the ECG work file, along with previews, error reports
 * and the format table. Most conversions read from MemoryReader, which serves ramps in short
 * pieces, so that a sample's value tells its position and a lost or repeated piece shows.
 * ConvertChannelTest gives each test its own directory and work file path, and the refusal tests
 * check both the error and what is left on disk. The expected numbers follow from the ramp lengths
 * and the request's first sample.
 */
#include "prep/import/acquisition_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "prep/import/binary_reader.h"
#include "prep/import/byte_reader.h"
#include "prep/import/formats.h"
#include "prep/import/import_run.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using importer::ConversionRequest;
using importer::ConvertChannel;
using importer::DiagnosticKind;
using importer::ImportError;

namespace {

// A reader over values held in memory, two channels, delivering at most `chunk` values per Read.
class MemoryReader : public importer::AcquisitionReader {
public:
    MemoryReader(std::vector<std::vector<double>> data, std::size_t chunk) : data_(std::move(data)), chunk_(chunk) {
        // Loops over the member, since the parameter has already been moved from.
        for (const auto& d : data_) {
            importer::ChannelInfo ch;
            ch.rate = 500;
            ch.sampleCount = static_cast<std::int64_t>(d.size());
            channels_.push_back(ch);
        }
    }
    const std::vector<importer::ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<importer::ChannelStream> OpenChannel(int channel) const override {
        // Has to come before the index cast below, which would turn -1 into a huge subscript.
        importer::CheckChannel(*this, channel);
        struct Stream : importer::ChannelStream {
            // Points into the reader's own data, so the reader must outlive the stream. Each
            // stream has its own position, so several can be open on one reader.
            const std::vector<double>* d;
            std::size_t chunk, pos = 0;
            std::size_t Read(std::span<double> out) override {
                // The smallest of the room, the chunk and the rest. At the end the rest is 0, so
                // Read returns 0; a short count before that does not mean the end.
                const std::size_t n = std::min({out.size(), chunk, d->size() - pos});
                std::copy_n(d->begin() + static_cast<std::ptrdiff_t>(pos), n, out.begin());
                pos += n;
                return n;
            }
        };
        auto s = std::make_unique<Stream>();
        s->d = &data_[static_cast<std::size_t>(channel)];
        s->chunk = chunk_;
        return s;
    }

private:
    std::vector<std::vector<double>> data_;
    std::size_t chunk_;
    std::vector<importer::ChannelInfo> channels_;
};

// Value i is start + i, so a converted word can be traced back to its sample.
std::vector<double> Ramp(int n, double start) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = start + i;
    return v;
}

// Gives the kind of the ImportError that f throws. Other exceptions pass through and fail the
// calling test.
DiagnosticKind KindOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ImportError& e) {
        return e.Kind();
    }
    ADD_FAILURE() << "no ImportError";
    // Only a value to return: the failure is already recorded, so a test that expects kIo cannot
    // pass by way of it.
    return DiagnosticKind::kIo;
}

class ConvertChannelTest : public ::testing::Test {
protected:
    // Must be declared before work_, which is initialised from its path.
    test_support::TempDir tmp_{"convert_channel"};
    const fs::path work_ = tmp_.path() / "Temp1.tmp";
    // Short reads of 777 values cross the loop's blocks at odd places.
    MemoryReader reader_{{Ramp(70000, -35000), Ramp(5000, 0)}, 777};
};

TEST_F(ConvertChannelTest, ChosenChannelFromItsStartSampleMappedWithTrailer) {
    ConversionRequest req;
    req.channel = 0;
    // Differs from the reader's 500 on purpose: the trailer must carry the rate of the request.
    req.rate = 250;
    req.firstSample = 100;
    req.mapping = {0.5, 10, true};
    std::vector<int> progress;
    const auto r = ConvertChannel(reader_, req, work_, [&](int p) {
        progress.push_back(p);
        return true;
    });
    const auto words = prep::ReadAllWords(work_);
    // 70000 samples less the 100 skipped, then four trailer words.
    ASSERT_EQ(words.size(), 69900u + 4);
    EXPECT_EQ(r.samplesWritten, 69900);
    // The mapped values run from 17460 down to about -17490, which fits int16, so none has to be
    // limited.
    EXPECT_EQ(r.samplesLimited, 0);
    // The step is no multiple of the 777 values per read, so the 16 samples checked fall at
    // different places within the pieces.
    for (std::size_t i = 0; i < 69900; i += 4567) {
        const double s = -35000.0 + 100 + static_cast<double>(i);
        EXPECT_EQ(words[i], importer::MapSample(s, req.mapping)) << i;
    }
    EXPECT_EQ(words[0], 17460);  // -(-34900) x 0.5 + 10
    EXPECT_EQ(std::vector<std::int16_t>(words.end() - 4, words.end()), (std::vector<std::int16_t>{250, 250, 11, 111}));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(ConvertChannelTest, RefusalsAndCancelLeaveThePreviousWorkFile) {
    // A small file of known content, against which each refusal below is compared.
    prep::WriteEcgWorkFile(work_, std::vector<std::int16_t>(10, 7), 500);
    const auto before = prep::ReadAllWords(work_);
    const auto request = [](int channel, int rate, std::int64_t first, std::int64_t min) {
        ConversionRequest r;
        r.channel = channel;
        r.rate = rate;
        r.firstSample = first;
        r.minSamples = min;
        return r;
    };
    const struct {
        ConversionRequest req;
        DiagnosticKind kind;
    } cases[] = {
        {request(2, 500, 0, 0), DiagnosticKind::kBadChannel},
        {request(-1, 500, 0, 0), DiagnosticKind::kBadChannel},
        {request(0, 0, 0, 0), DiagnosticKind::kBadRate},
        {request(0, 32768, 0, 0), DiagnosticKind::kBadRate},
        {request(0, 500, 70001, 0), DiagnosticKind::kBadValue},
        {request(1, 500, 1001, importer::kMinUsableSamples), DiagnosticKind::kNoSamples},  // 3999 left
    };
    // The cases share one work file, so a refusal that touched it would also fail the comparisons
    // after it.
    for (const auto& c : cases) {
        EXPECT_EQ(KindOf([&] { ConvertChannel(reader_, c.req, work_); }), c.kind) << importer::KindName(c.kind);
        EXPECT_EQ(prep::ReadAllWords(work_), before);
    }
    // One sample more than the last refused case leaves 4000, which is just enough. This run
    // replaces the work file, so the cancel below needs a new reference.
    EXPECT_EQ(ConvertChannel(reader_, request(1, 500, 1000, importer::kMinUsableSamples), work_).samplesWritten, 4000);
    const auto exact = prep::ReadAllWords(work_);
    // The callback returns false once progress reaches 40, which stops the run midway. A cancel
    // comes back in the result and not as an exception.
    const auto r = ConvertChannel(reader_, request(0, 500, 0, 0), work_, [](int p) { return p < 40; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(prep::ReadAllWords(work_), exact);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp_.path()), fs::directory_iterator()), 1);  // no temporary left
}

// A channel too short to convert is refused with how many samples it holds, not as if it had none.
TEST_F(ConvertChannelTest, ShortChannelRefusalSaysHowManySamplesItHolds) {
    // The second channel is empty, for the one case that must speak of no samples at all.
    const MemoryReader withEmpty{{Ramp(5000, 0), {}}, 777};
    const struct {
        int channel;
        std::int64_t first;
        const char* message;
    } cases[] = {
        {0, 0, "The channel holds 5000 samples; a conversion needs at least 6000."},
        {0, 1500, "The channel holds 3500 samples after the offset; a conversion needs at least 6000."},
        {0, 4999, "The channel holds 1 sample after the offset; a conversion needs at least 6000."},
        {1, 0, "No usable samples found."},
    };
    for (const auto& c : cases) {
        ConversionRequest req;
        req.channel = c.channel;
        req.rate = 500;
        req.firstSample = c.first;
        // More than the 5000 samples of the first channel, so that it falls short even without an
        // offset.
        req.minSamples = 6000;
        try {
            ConvertChannel(withEmpty, req, work_);
            ADD_FAILURE() << "converted " << c.message;
        } catch (const ImportError& e) {
            EXPECT_EQ(e.Kind(), DiagnosticKind::kNoSamples);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // None of the refusals may create the work file, not even an empty one.
    EXPECT_FALSE(fs::exists(work_));
}

// An offset at or past the end of the channel is refused as such, before the free-space test (which would read
// the negative count as a huge file) and without the words of an empty channel.
TEST_F(ConvertChannelTest, OffsetBeyondTheSamplesIsSaidSo) {
    const MemoryReader reader{{Ramp(5000, 0)}, 777};
    const importer::ImportTargets targets{work_, tmp_.path() / "Temp.ema"};
    // 5000 is the edge: the last sample has index 4999, so this offset already leaves nothing.
    for (const std::int64_t first : {5000LL, 5001LL, 1000000LL}) {
        ConversionRequest req;
        req.rate = 500;
        req.firstSample = first;
        try {
            // Goes through RunImportConversion and not ConvertChannel, because the order of its
            // checks is what is tested.
            importer::RunImportConversion(reader, req, targets, {}, {});
            ADD_FAILURE() << "converted from " << first;
        } catch (const ImportError& e) {
            EXPECT_EQ(e.Kind(), DiagnosticKind::kBadValue) << e.what();
            EXPECT_EQ(std::string(e.what()),
                      "The offset of " + std::to_string(first) + " samples lies beyond the file's 5000 samples.");
        }
    }
    EXPECT_FALSE(fs::exists(work_));
}

// A rate that rounds outside what the work file carries is named as the file states it, not as its rounding.
TEST(WorkFileRateOf, RefusesWithTheStatedRate) {
    // A half rounds up, and the limit applies to the rounded rate: 32767.4 is above 32767 but
    // still taken.
    EXPECT_EQ(importer::WorkFileRateOf(499.5), 500);
    EXPECT_EQ(importer::WorkFileRateOf(32767.4), 32767);
    // 0.4 is refused because it rounds to 0. 1e300 fits no integer type, and converting it would
    // be undefined in C++, so it has to be caught while still a double.
    for (const auto& [rate, text] : std::vector<std::pair<double, std::string>>{
             {1e300, "1e+300"}, {1e30, "1e+30"}, {0.4, "0.4"}, {-250, "-250"}, {40000, "40000"}}) {
        try {
            importer::WorkFileRateOf(rate);
            ADD_FAILURE() << text << " taken";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.Kind(), DiagnosticKind::kBadRate);
            EXPECT_EQ(std::string(e.what()),
                      "Invalid sampling rate " + text + " Hz: the ECG work file takes 1 to 32767 Hz.");
        }
    }
}

// The example at the top of acquisition_reader.h, as written there: 5000 samples at 250 Hz, 1000 skipped.
TEST_F(ConvertChannelTest, HeaderExampleConvertsFromTheRequestsFirstSample) {
    std::string bytes;
    // Sample i holds the value i, low byte first: 1000 is 0x03E8 and becomes E8 03.
    for (int i = 0; i < 5000; ++i) bytes += {static_cast<char>(i & 0xFF), static_cast<char>((i >> 8) & 0xFF)};
    const fs::path path = tmp_.path() / "night.bfd";
    test_support::WriteText(path, bytes);
    // The locals from here on carry the names the example uses, so that its lines compile
    // unchanged.
    const double rate = 250;
    const std::int64_t offset = 1000;
    const importer::SampleMapping mapping;
    const importer::ProgressFn progressFn;
    const fs::path& workFile = work_;
    using namespace importer;

    auto reader = OpenSingleChannelBinary(path, rate);
    const ChannelInfo& ch = reader->Channels().at(0);
    ConversionRequest req{.channel = 0, .rate = RoundRate(ch.rate), .mapping = mapping, .firstSample = offset};
    ConversionResult r = ConvertChannel(*reader, req, workFile, progressFn);

    // 5000 samples less the 1000 skipped.
    EXPECT_EQ(r.samplesWritten, 4000);
    const auto words = prep::ReadAllWords(work_);
    ASSERT_EQ(words.size(), 4000u + 4);
    // The word for sample 1000 shows that the offset was applied, and applied once.
    EXPECT_EQ(words[0], importer::MapSample(1000, mapping));
    EXPECT_EQ(words[4000], 250);  // the rate trailer
}

TEST(ReadPreview, FirstValuesOfEveryChannelShorterChannelsGiveWhatTheyHold) {
    // With 2 values per read, the five wanted take three reads, so a preview that stopped at the
    // first short read would fail.
    const MemoryReader reader({Ramp(10, 1), Ramp(3, -1)}, 2);
    const auto p = importer::ReadPreview(reader, 5);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], (std::vector<double>{1, 2, 3, 4, 5}));
    // Three values where five were asked for: the shorter channel is not filled up.
    EXPECT_EQ(p[1], (std::vector<double>{-1, 0, 1}));
}

TEST(Diagnostic, KindAndPositionReachTheMessageAndTheTests) {
    const importer::Diagnostic d{DiagnosticKind::kBadValue, -1, 12, "\"x\" is not a number."};
    EXPECT_EQ(d.Message(), "\"x\" is not a number. (line 12)");
    test_support::TempDir tmp{"diagnostic"};
    const fs::path p = tmp.path() / "short.bin";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened for reading.
    std::ofstream(p, std::ios::binary) << "abc";
    importer::BinaryFile f(p);
    std::vector<std::uint8_t> four(4);
    try {
        f.ReadExact(four);
        FAIL();
    } catch (const ImportError& e) {
        EXPECT_EQ(e.Kind(), DiagnosticKind::kTruncated);
        // The file holds bytes 0 to 2, so the fourth byte wanted is missing at position 3.
        EXPECT_EQ(e.Diag().byte, 3);
    }
    EXPECT_EQ(KindOf([&] { importer::BinaryFile(tmp.path() / "missing"); }), DiagnosticKind::kIo);
    const std::uint8_t bytes[] = {1};
    importer::ByteCursor cur(bytes);
    // One byte is there and U16LE needs two.
    EXPECT_EQ(KindOf([&] { cur.U16LE(); }), DiagnosticKind::kTruncated);
}

TEST(FormatTable, CodesFilterEntriesAndMenuAgree) {
    const auto formats = importer::Formats();
    ASSERT_EQ(formats.size(), static_cast<std::size_t>(importer::kFormatCount));
    const auto order = importer::FormatsInFilterOrder();
    for (int i = 0; i < importer::kFormatCount; ++i) {
        // Codes are 1-based and follow the table order, so code 1 sits at index 0.
        EXPECT_EQ(formats[static_cast<std::size_t>(i)].code, i + 1);
        // Checked in both directions, so a format listed twice or left out of the filter order
        // breaks the match.
        EXPECT_EQ(importer::FilterIndexOf(order[static_cast<std::size_t>(i)]->code), i + 1);  // every entry once
        EXPECT_EQ(importer::CodeOfFilterIndex(i + 1), order[static_cast<std::size_t>(i)]->code);
    }
    // Codes start at 1 and 24 is not in use; both give null, so callers must test the result
    // before using it.
    EXPECT_EQ(importer::FindFormat(0), nullptr);
    EXPECT_EQ(importer::FindFormat(24), nullptr);
    EXPECT_EQ(importer::CodeOfFilterIndex(24), std::nullopt);
    // The two arguments become the patterns of the BFD and TXT entries, as the lower-case *.bfd
    // and *.txt below show, while the labels stay in capitals.
    const std::string filter = importer::OpenFilterText("bfd", "txt");
    EXPECT_TRUE(filter.starts_with(
        "AcqKnowledge\u2122 format (*.ACQ)|*.ACQ|Binary format - multichannel files (*.CHx)|*.CH*|Binary"));
    EXPECT_NE(filter.find("|Binary format - single channel files (*.BFD)|*.bfd|"), std::string::npos);
    EXPECT_NE(filter.find("|Text format (*.TXT)|*.txt|VAGUS"), std::string::npos);
    // Nothing follows the last pattern, not even a closing bar.
    EXPECT_TRUE(filter.ends_with("|Vitaport\u2122 format (*.VPD)|*.VPD"));
    for (int code : {4, 11, 14, 15, 16, 18, 19}) EXPECT_TRUE(importer::FindFormat(code)->startTimeKnown) << code;
    EXPECT_FALSE(importer::FindFormat(10)->startTimeKnown);
}

}  // namespace
