/*
 * Opening a SON file decodes the file header and the channel headers, then walks the block chain
 * of each waveform channel, so a broken file fails before a sample is read. The results lie in
 * three lists indexed by offered channel: the channel description, the index of its header among
 * all headers, and its blocks. OpenChannel hands a copy of the block list to a stream, which opens
 * the file itself and turns 16-bit samples into work-file values. The offset is not part of the
 * stream; ChannelZero reports it separately.
 */
#include "prep/import/son_reader.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "common/strings.h"
#include "prep/import/byte_reader.h"

namespace importer {

namespace {

constexpr std::int64_t kFileHeaderBytes = 512;
constexpr std::int64_t kBlockHeaderBytes = 20;
constexpr std::int64_t kAreaRounding = 512;  // the channel header area is rounded up to whole 512-byte blocks
constexpr std::size_t kChunk = 32768;        // samples decoded per read at most

[[noreturn]] void HeaderTooShort(std::int64_t size, std::int64_t needed) {
    throw ImportError(DiagnosticKind::kTruncated, "The SON header ends at byte " + std::to_string(size) + ", needs " +
                                                      std::to_string(needed) + ".");
}

// A length byte n and `width` characters: the first n of them once zero bytes at both ends are trimmed and runs of
// zero bytes inside reduced to one.
std::string CountedText(ByteCursor& c, std::size_t width) {
    const std::size_t n = c.U8();
    // All `width` characters are consumed whatever n says, so the cursor stays on the fixed
    // layout. A length byte larger than the remaining text, say 20 for a 9-character title, gives
    // the whole text.
    const std::string text = common::CollapseChar(c.Text(width), '\0');
    return text.substr(0, std::min(n, text.size()));
}

std::string ZeroTrimmed(const std::string& s) { return common::CollapseChar(s, '\0'); }

// The sampling rate of a channel: 1 000 000 / (divisor x microseconds per time unit x time units per tick) when
// the divisor is set, else the ideal rate; 0 when that is no positive finite number.
double ChannelRate(const SonChannel& c, int usPerTime, int timePerAdc) {
    // Divisor 4, 10 microseconds per unit and 25 units per tick make 1000 microseconds, thus 1000
    // Hz. The cast comes first so that the whole product is formed in double and cannot overflow
    // an int.
    const double rate = c.divisor != 0 ? 1e6 / (static_cast<double>(c.divisor) * usPerTime * timePerAdc)
                                       : static_cast<double>(c.idealRate);
    // A zero time unit or tick makes the division infinite, and an ideal rate read from the file
    // may be NaN; both end as 0 here.
    return std::isfinite(rate) && rate > 0 ? rate : 0.0;
}

// The header's channel header size describes 140-byte headers: either one header, or the area of all of them
// (which writers round up to whole 512-byte blocks).
bool ChannelHeaderSizeFits(int field, int channels) {
    // For 3 channels the area is 420 bytes, so 140 and 420 to 931 are accepted.
    const std::int64_t area = kSonChannelHeaderBytes * channels;
    return field == kSonChannelHeaderBytes || (field >= area && field < area + kAreaRounding);
}

class SonStream : public ChannelStream {
public:
    SonStream(const std::filesystem::path& file, std::vector<SonBlock> blocks, double factor)
        : in_(file), blocks_(std::move(blocks)), factor_(factor) {}

    std::size_t Read(std::span<double> out) override {
        // A loop, because a chain may hold blocks with no samples; returning 0 for one of them
        // would look like the end of the channel.
        while (block_ < blocks_.size() && item_ >= blocks_[block_].items) {
            ++block_;
            item_ = 0;
        }
        if (block_ >= blocks_.size() || out.empty()) return 0;
        const SonBlock& b = blocks_[block_];
        // One call never crosses a block boundary and may return fewer samples than asked for; the
        // caller goes on until 0. A block of 65535 samples takes at least two calls because of
        // kChunk.
        const auto n = static_cast<std::size_t>(
            std::min<std::int64_t>({b.items - item_, static_cast<std::int64_t>(out.size()), kChunk}));
        const std::int64_t at = b.at + kBlockHeaderBytes + 2 * item_;
        // Skip() moves only the block and item counters, so the file position is brought into line
        // here. Consecutive reads inside a block need no seek.
        if (in_.Position() != at) in_.Seek(at);
        bytes_.resize(2 * n);
        in_.ReadExact(bytes_);
        for (std::size_t i = 0; i < n; ++i) {
            // The low byte comes first, and the step through uint16_t to int16_t restores the
            // sign: bytes 00 80 give 32768, then -32768.
            const auto s =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes_[2 * i] | (bytes_[2 * i + 1] << 8)));
            out[i] = s * factor_;
        }
        item_ += static_cast<std::int64_t>(n);
        return n;
    }

    // Whole blocks are passed over by their item counts.
    void Skip(std::int64_t count) override {
        // With blocks of 100 and 50 samples, Skip(120) from the start ends at sample 20 of the
        // second block. An empty block gives a step of 0 but still advances the block, so the loop
        // ends; a count past the last block stops at the end.
        while (count > 0 && block_ < blocks_.size()) {
            const std::int64_t step = std::min(count, blocks_[block_].items - item_);
            item_ += step;
            count -= step;
            if (item_ >= blocks_[block_].items) {
                ++block_;
                item_ = 0;
            }
        }
    }

private:
    BinaryFile in_;
    std::vector<SonBlock> blocks_;
    double factor_;
    std::size_t block_ = 0;
    std::int64_t item_ = 0;
    std::vector<std::uint8_t> bytes_;
};

// Follows a channel's chain from its first block to the next-block offset -1.
std::vector<SonBlock> WalkChain(BinaryFile& in, const SonChannel& c) {
    // A first block of -1 gives an empty list: the channel is still offered, with 0 samples.
    std::vector<SonBlock> blocks;
    std::unordered_set<std::int64_t> seen;
    const std::int64_t size = in.Size();
    // Bounds the list even where blocks overlap without repeating an offset, which the set of seen
    // offsets would not notice. A file of 1000 bytes allows 50 blocks.
    const std::int64_t maxSteps = size / kBlockHeaderBytes;
    const std::string who = "Channel " + std::to_string(c.number) + " of the SON file";
    std::int64_t at = c.firstBlock;
    while (at != -1) {
        if (static_cast<std::int64_t>(blocks.size()) >= maxSteps)
            FailAtByte(DiagnosticKind::kBadValue, at, who + ": its chain of data blocks does not end.");
        // Leaves room for the whole 20-byte header, so the read below stays inside the file and
        // the subtraction in the sample check cannot go negative.
        if (at < 0 || at > size - kBlockHeaderBytes)
            FailAtByte(DiagnosticKind::kTruncated, at,
                       who + ": a data block at byte " + std::to_string(at) + " lies outside the file.");
        if (!seen.insert(at).second)
            FailAtByte(DiagnosticKind::kBadValue, at,
                       who + ": its chain of data blocks returns to the block at byte " + std::to_string(at) + ".");
        std::uint8_t head[kBlockHeaderBytes];
        in.Seek(at);
        in.ReadExact(head);
        ByteCursor cur(head);
        // Passes the previous-block offset; the next one is at byte 4 and the item count at byte
        // 18, the last two bytes of the header.
        cur.Skip(4);
        const std::int64_t next = cur.I32LE();
        cur.Skip(10);
        const std::int64_t items = cur.U16LE();
        if (items * 2 > size - at - kBlockHeaderBytes)
            FailAtByte(DiagnosticKind::kTruncated, at,
                       who + ": the " + common::Counted(items, "sample") + " of the data block at byte " +
                           std::to_string(at) + " pass the end of the file.");
        blocks.push_back({at, items});
        at = next;
    }
    return blocks;
}

}  // namespace

// With scale 1, offset 2 the limits are 7 and -3 and the range is 10. Once both limits lie on one
// side of zero the sum exceeds their distance: offset 7 gives 12 + 2 = 14. The scale, the zero and
// the stream factor must all use this same value.
double SonChannel::Range() const { return std::fabs(Upper()) + std::fabs(Lower()); }

std::string SonHeader::RecordingDateText() const {
    return std::to_string(month) + "-" + std::to_string(day) + "-" + std::to_string(year);
}

std::string SonHeader::RecordingTimeText() const {
    return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(seconds);
}

std::string SonKindName(int kind) {
    static const char* const kNames[] = {"ChanOff", "Waveform", "EventFall", "EventRise", "EventBoth",
                                         "Marker",  "AdcMark",  "RealMark",  "TextMark"};
    if (kind >= 0 && kind < static_cast<int>(std::size(kNames))) return kNames[kind];
    return "Kind " + std::to_string(kind);
}

SonReader::SonReader(const std::filesystem::path& file) : file_(file) {
    BinaryFile in(file);
    const std::int64_t size = in.Size();
    if (size < kFileHeaderBytes) HeaderTooShort(size, kFileHeaderBytes);
    std::vector<std::uint8_t> fixed(kFileHeaderBytes);
    in.ReadExact(fixed);
    ByteCursor cur(fixed);
    SonHeader& h = header_;
    cur.Skip(2);  // system identification
    h.identification = ZeroTrimmed(cur.Text(10));
    h.creator = ZeroTrimmed(cur.Text(8));
    h.usPerTime = cur.U16LE();
    h.timePerAdc = cur.U16LE();
    cur.Skip(2 + 4);  // file state, first data block
    h.channelCount = cur.I16LE();
    h.channelHeaderSize = cur.I16LE();
    // Checked before the count sizes the channel header area below, which therefore stays at 4480
    // bytes or less.
    if (h.channelCount < 1 || h.channelCount > kSonMaxChannels)
        FailAtByte(DiagnosticKind::kBadValue, 30,
                   "The SON file gives " + std::to_string(h.channelCount) + " channels; 1 to " +
                       std::to_string(kSonMaxChannels) + " are read.");
    if (!ChannelHeaderSizeFits(h.channelHeaderSize, h.channelCount))
        FailAtByte(DiagnosticKind::kBadValue, 32,
                   "The SON file gives its channel headers a size of " + std::to_string(h.channelHeaderSize) +
                       " bytes; only channel headers of " + std::to_string(kSonChannelHeaderBytes) +
                       " bytes are read.");
    cur.Skip(2 + 2 + 2 + 4 + 8);  // extra data, buffer size, system format, maximum file time, time base
    h.hundredths = cur.U8();
    h.seconds = cur.U8();
    h.minutes = cur.U8();
    h.hours = cur.U8();
    h.day = cur.U8();
    h.month = cur.U8();
    h.year = cur.U16LE();
    // Goes to the absolute byte 112, where the first comment's length byte stands.
    cur.Skip(112 - cur.Position());
    h.comment = CountedText(cur, 79);

    // Two channels need 512 + 280 = 792 bytes.
    const std::int64_t needed = kFileHeaderBytes + kSonChannelHeaderBytes * h.channelCount;
    if (size < needed) HeaderTooShort(size, needed);
    std::vector<std::uint8_t> area(static_cast<std::size_t>(needed - kFileHeaderBytes));
    in.ReadExact(area);
    ByteCursor ch(area);
    // Each pass must consume exactly 140 bytes, skipped fields included, since nothing realigns
    // the cursor between channels.
    for (int k = 1; k <= h.channelCount; ++k) {
        SonChannel c;
        c.number = k;
        ch.Skip(2 + 4);  // deleted size, next deleted block
        c.firstBlock = ch.I32LE();
        c.lastBlock = ch.I32LE();
        c.blocks = ch.U16LE();
        ch.Skip(2 + 2 + 2 + 2);  // extra bytes, pre-trigger, free, physical size
        c.maxItems = ch.I16LE();
        c.comment = CountedText(ch, 71);
        ch.Skip(4 + 4 + 2);  // maximum channel time, channel divide, physical channel
        c.title = CountedText(ch, 9);
        c.idealRate = ch.F32LE();
        c.kindWord = ch.U16LE();
        // Waveform() tests the whole word, so 0x0101 has kind 1 here and yet is not offered as a
        // channel.
        c.kind = c.kindWord & 0xFF;
        c.scale = ch.F32LE();
        c.offset = ch.F32LE();
        c.units = CountedText(ch, 5);
        c.divisor = ch.U16LE();
        c.rate = ChannelRate(c, h.usPerTime, h.timePerAdc);
        h.channels.push_back(c);
    }

    std::string kinds;
    for (std::size_t i = 0; i < h.channels.size(); ++i) {
        const SonChannel& c = h.channels[i];
        // Collected only for the refusal message at the end; channels of kind 0 are left out.
        if (c.kind != 0) {
            if (!kinds.empty()) kinds += ", ";
            kinds += std::to_string(c.number) + " " + c.title + " (" + SonKindName(c.kind) + ")";
        }
        if (!c.Waveform()) continue;
        blocks_.push_back(WalkChain(in, c));
        ChannelInfo info;
        info.label = c.title;
        info.unit = c.units;
        info.rate = c.rate;
        // The count comes from the blocks actually walked, not from the block number in the
        // channel header.
        for (const SonBlock& b : blocks_.back()) info.sampleCount += b.items;
        const double range = c.Range();
        // A range of 0 is let through here, so the file's other channels stay usable; OpenChannel
        // refuses that channel.
        info.scale = range / 4096.0;  // physical = value x range / 4096 + offset
        info.offset = c.offset;
        channels_.push_back(info);
        headerIndex_.push_back(static_cast<int>(i));
    }
    if (channels_.empty())
        throw ImportError(DiagnosticKind::kNoSamples,
                          "This SON file holds no waveform channel to convert" +
                              (kinds.empty() ? std::string(".") : " (its channels: " + kinds + ")."));
}

const SonChannel& SonReader::ChannelHeader(int channel) const {
    CheckChannel(*this, channel);
    // If channels 1 and 3 of a file are waveforms and 2 holds events, offered channel 1 maps to
    // header index 2, which is number 3.
    return header_.channels[static_cast<std::size_t>(headerIndex_[static_cast<std::size_t>(channel)])];
}

double SonReader::ChannelZero(int channel) const {
    const SonChannel& c = ChannelHeader(channel);
    const double range = c.Range();
    // Offset 2 with range 10 gives 819.2. An unusable range gives 0 instead of a division by zero.
    return range > 0 && std::isfinite(range) ? c.offset * 4096.0 / range : 0.0;
}

std::unique_ptr<ChannelStream> SonReader::OpenChannel(int channel) const {
    const SonChannel& c = ChannelHeader(channel);
    const double range = c.Range();
    // Written as a negated comparison so that a NaN range is refused too.
    if (!(range > 0) || !std::isfinite(range))
        throw ImportError(DiagnosticKind::kBadValue, "Channel " + std::to_string(c.number) + " (" + c.title +
                                                         ") of the SON file has no range: its scale and offset "
                                                         "give no values to convert.");
    // Scale 1 and offset 0 give range 10 and a factor of about 0.0625, so sample 32767 becomes
    // about 2048, half of the 4096 steps.
    const double factor = static_cast<double>(c.scale) * 10.0 / 65535.0 * 4096.0 / range;
    return std::make_unique<SonStream>(file_, blocks_[static_cast<std::size_t>(channel)], factor);
}

std::unique_ptr<SonReader> OpenSon(const std::filesystem::path& file) { return std::make_unique<SonReader>(file); }

}  // namespace importer
