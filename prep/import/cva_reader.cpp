/*
 * Reads the fixed VAGUS header in one block, checks its counts, and presents the samples behind it
 * as channels and the tests as markers. The constructor does all the header work: tests are sized
 * first, since their durations need the channel count and the event counting needs the finished
 * test list. Sample data is not touched until OpenChannel creates a stream, which opens the file
 * anew and takes its channel count from the checked header. Stream and reader round an incomplete
 * last frame up in the same way, so the announced and delivered counts agree.
 */
#include "prep/import/cva_reader.h"

#include <algorithm>
#include <array>

#include "common/numbers.h"
#include "common/strings.h"
#include "prep/import/byte_reader.h"

namespace importer {

namespace {

constexpr std::int64_t kNamesAt = 320;
constexpr std::int64_t kNameStride = 39;
constexpr std::int64_t kNameBytes = 8;
constexpr std::int64_t kEventRecordBytes = 18;
constexpr std::size_t kChunkFrames = 8192;

struct NamedTest {
    int code;
    const char* name;
    int width;  // stored length, padded with blanks
};

// Codes have gaps (124, for instance), so the table is searched by code and not indexed.
constexpr NamedTest kTestNames[] = {
    {100, "Rest Quick Test", 40},
    {101, "Steady State", 40},
    {110, "Active Orthostatic Test", 35},
    {111, "Active Orthostatic Test, metronomic", 35},
    {112, "Passive Orthostatic Test", 35},
    {113, "Passive Orthostatic Test, metronomic", 36},
    {114, "Active Orthostatic Test, prolong", 35},
    {115, "Passive Orthostatic Test, prolong", 35},
    {116, "Postprandial Orthostatic Test", 35},
    {117, "Orthostatic Test after stress", 35},
    {118, "Squatting Test", 40},
    {119, "Quick Orthostatic Test", 35},
    {120, "Valsalva Manoeuvre", 35},
    {121, "Deep Inspiration Test", 35},
    {122, "Cough Test", 42},
    {123, "Hyperventilation Manoeuvre", 35},
    {125, "Deep Breathing 5c/min", 35},
    {126, "Deep Breathing 7c/min", 35},
    {127, "Deep Breathing 8,5c/min", 35},
    {128, "Deep Breathing 10c/min", 35},
    {129, "Deep Breathing 12 c/min", 35},
    {130, "Handgrip Test", 13},
    {131, "Cold Pressure Test", 19},
    {141, "PPG/SSR Test", 41},
    {150, "Clonidin Test", 41},
    {160, "Mentale Arithmetic Stress Test", 35},
    {180, "Carotid Sinus Massage", 38},
    {190, "Sympathetic Skin Response", 36},
    {191, "Skin Response + Capillary Pulse", 36},
};

std::string WithoutZeros(const std::string& s) { return common::DropChar(s, '\0'); }

std::filesystem::path EventFileOf(const std::filesystem::path& file) {
    std::string s = file.string();
    // The last three characters are replaced whatever they are: "rec.cva" becomes "rec.evn".
    if (s.size() >= 3) s.replace(s.size() - 3, 3, "evn");
    return s;
}

// Events per test, by the test number of each record (1-based; numbers outside the tests are not counted).
void CountEvents(CvaHeader& h) {
    std::error_code ec;
    // With the error_code overload a failed lookup counts as "no event file" and does not throw. A
    // file that is found but cannot be read still fails the whole opening.
    h.eventFileExists = std::filesystem::is_regular_file(h.eventFile, ec);
    if (!h.eventFileExists) return;
    BinaryFile in(h.eventFile);
    // The division drops an incomplete record at the end, so ReadExact below never asks for more
    // than the size found at opening.
    const std::int64_t records = in.Size() / kEventRecordBytes;
    std::vector<std::uint8_t> buffer;
    for (std::int64_t done = 0; done < records;) {
        const std::int64_t n = std::min<std::int64_t>(records - done, 4096);
        buffer.resize(static_cast<std::size_t>(n * kEventRecordBytes));
        in.ReadExact(buffer);
        ByteCursor cur(buffer);
        for (std::int64_t r = 0; r < n; ++r) {
            const int test = cur.I16LE();
            // The test number took 2 of the 18 bytes; skipping the other 16 puts the cursor on the
            // next record.
            cur.Skip(kEventRecordBytes - 2);
            if (test >= 1 && test <= static_cast<int>(h.tests.size()))
                ++h.tests[static_cast<std::size_t>(test - 1)].events;
        }
        done += n;
    }
}

class CvaStream : public ChannelStream {
public:
    CvaStream(const std::filesystem::path& file, int channels, int channel) : in_(file), c_(channels), k_(channel) {
        // An odd byte at the end is dropped here, as it is in the reader's own sample count.
        values_ = std::max<std::int64_t>(in_.Size() - kCvaDataStart, 0) / 2;
        in_.Seek(std::min(kCvaDataStart, in_.Size()));
    }

    std::size_t Read(std::span<double> out) override {
        // Becomes negative after an incomplete last frame: with 10 values in 3 channels, 4 frames
        // are delivered and 10 - 12 = -2, which ends the stream.
        const std::int64_t left = values_ - next_ * c_;  // samples still in the file, all channels
        if (left <= 0 || out.empty()) return 0;
        // Frames are rounded up but samples are capped at what the file holds. For those 10 values
        // that is 4 frames and 10 samples; in the last frame only channel 0 (i = 9) has a sample,
        // while channels 1 and 2 fall outside.
        const std::int64_t frames =
            std::min<std::int64_t>({(left + c_ - 1) / c_, static_cast<std::int64_t>(out.size()), kChunkFrames});
        const std::int64_t samples = std::min(frames * c_, left);
        bytes_.resize(static_cast<std::size_t>(2 * samples));
        in_.ReadExact(bytes_);
        for (std::int64_t f = 0; f < frames; ++f) {
            const std::int64_t i = f * c_ + k_;
            // A frame the file ends inside keeps the previous frame's value where its sample is missing.
            if (i < samples)
                last_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes_[2 * i] | (bytes_[2 * i + 1] << 8)));
            out[static_cast<std::size_t>(f)] = last_;
        }
        next_ += frames;
        return static_cast<std::size_t>(frames);
    }

private:
    BinaryFile in_;
    std::int64_t c_, k_;
    std::int64_t values_ = 0;  // whole 16-bit samples after the header
    std::int64_t next_ = 0;    // frames delivered
    double last_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::string CvaTestName(int code) {
    for (const NamedTest& t : kTestNames)
        if (t.code == code) return common::PadText(t.name, t.width, ' ');
    return {};
}

// Needs a channelCount of at least 1, which a header filled by CvaReader has. With 2 channels,
// 10869 bytes give 10240 / 1024 = 10 s.
double CvaHeader::RecordedSeconds() const {
    return static_cast<double>(std::max<std::int64_t>(fileSize - kCvaDataStart, 0)) /
           (static_cast<double>(kCvaRate) * 2.0 * channelCount);
}

CvaReader::CvaReader(const std::filesystem::path& file) : file_(file) {
    BinaryFile in(file);
    CvaHeader& h = header_;
    h.fileSize = in.Size();
    if (h.fileSize < kCvaDataStart)
        throw ImportError(DiagnosticKind::kTruncated, "The VAGUS header ends at byte " + std::to_string(h.fileSize) +
                                                          ", needs " + std::to_string(kCvaDataStart) + ".");
    std::vector<std::uint8_t> head(static_cast<std::size_t>(kCvaDataStart));
    in.ReadExact(head);
    ByteCursor cur(head);
    cur.Skip(1);
    h.productId = cur.Text(12);
    // The skips are written as target offset minus position, so each number is a file offset.
    // Position() is unsigned, so the fields read before must not run past the target.
    cur.Skip(18 - cur.Position());
    h.patient = WithoutZeros(cur.Text(26));
    std::replace(h.patient.begin(), h.patient.end(), '|', ' ');
    cur.Skip(114 - cur.Position());
    h.channelCount = cur.U8();
    if (h.channelCount < 1 || h.channelCount > kCvaMaxChannels)
        FailAtByte(DiagnosticKind::kBadValue, 114,
                   "The VAGUS file gives " + std::to_string(h.channelCount) + " channels; 1 to " +
                       std::to_string(kCvaMaxChannels) + " are read.");
    cur.Skip(123 - cur.Position());
    h.batteryName = WithoutZeros(cur.Text(50));
    // The limit of 16 tests also guards the layout: the codes start at 177 and 16 of them take 64
    // bytes, ending exactly at 241 where the sizes begin. A higher limit would make the skip to
    // 241 wrap around.
    const std::int32_t tests = cur.I32LE();
    if (tests < 0 || tests > kCvaMaxTests)
        FailAtByte(DiagnosticKind::kBadValue, 173,
                   "The VAGUS file gives " + std::to_string(tests) + " tests; 0 to " + std::to_string(kCvaMaxTests) +
                       " are read.");
    h.tests.resize(static_cast<std::size_t>(tests));
    for (CvaTest& t : h.tests) {
        // Only the low 16 bits count, taken as signed: a stored 65636 gives code 100.
        t.code = static_cast<std::int16_t>(static_cast<std::uint16_t>(cur.I32LE() & 0xFFFF));
        t.codeText = std::to_string(t.code).substr(0, 3);
        t.name = CvaTestName(t.code);
    }
    cur.Skip(241 - cur.Position());
    for (CvaTest& t : h.tests) {
        t.size = cur.I32LE();
        // The size counts samples of all channels, so 5120 with 2 channels is 5120 / 512 = 10 s.
        t.duration = static_cast<double>(t.size) / (static_cast<double>(h.channelCount) * kCvaRate);
    }
    for (int k = 1; k <= h.channelCount; ++k) {
        const std::int64_t at = kNamesAt + kNameStride * (k - 1);
        // Channel 8's name ends at 593 + 8 = 601, inside the header; channel 9's would start at
        // 632, past its end. Each pass adds one name, so the channel list below can index by
        // channel.
        if (at + kNameBytes > kCvaDataStart) {
            h.channelNames.push_back("Channel " + std::to_string(k));
            continue;
        }
        ByteCursor name(std::span<const std::uint8_t>(head).subspan(static_cast<std::size_t>(at), kNameBytes));
        h.channelNames.push_back(WithoutZeros(name.Text(kNameBytes)));
    }
    h.eventFile = EventFileOf(file);
    // Must come after the tests are resized, because records are counted only for test numbers
    // that exist in h.tests.
    CountEvents(h);

    const std::int64_t values = (h.fileSize - kCvaDataStart) / 2;
    for (int k = 0; k < h.channelCount; ++k) {
        ChannelInfo ch;
        ch.label = h.channelNames[static_cast<std::size_t>(k)];
        ch.rate = kCvaRate;
        // Rounded up to match CvaStream::Read; a file of just the header gives 0 samples and still
        // opens.
        ch.sampleCount = (values + h.channelCount - 1) / h.channelCount;
        channels_.push_back(ch);
    }
}

std::unique_ptr<ChannelStream> CvaReader::OpenChannel(int channel) const {
    CheckChannel(*this, channel);
    return std::make_unique<CvaStream>(file_, header_.channelCount, channel);
}

std::vector<ImportMarker> CvaReader::Markers() const {
    std::vector<ImportMarker> out;
    double start = 0;
    for (const CvaTest& t : header_.tests) {
        ImportMarker m;
        // Only the marker's time is rounded. The running start keeps its fractions, so rounding
        // errors do not add up over the tests.
        m.timeMs = static_cast<double>(common::Round(start * 1000.0));
        m.label = "AFT" + t.codeText + "  " + t.name + "\tSize= " + common::FormatFixed(t.duration, 3) + " s";
        out.push_back(std::move(m));
        start += t.duration;
    }
    return out;
}

std::unique_ptr<CvaReader> OpenCva(const std::filesystem::path& file) { return std::make_unique<CvaReader>(file); }

}  // namespace importer
