/*
 * Parses an AcqKnowledge recording's headers, sample types and markers when the reader is
 * constructed, and later hands out streams that pull one channel's samples from the interleaved
 * data. The constructor walks the file front to back, because the place of each section follows
 * from the lengths before it, and it refuses the file at the first field it cannot use.
 * OpenChannel passes the parsed header to an AcqStream, which opens the file itself, so streams
 * share no read position. Streamed values are scaled so that a channel's HalfRange() becomes 2048;
 * ChannelInfo::scale leads back to the channel's unit.
 */
#include "prep/import/acq_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/numbers.h"
#include "common/strings.h"
#include "prep/import/byte_reader.h"

namespace importer {

namespace {

// 2 + 4 + 4 + 2 + 4 + 8 bytes, as the constructor steps through them; also the smallest graph
// header length it accepts.
constexpr std::int64_t kGraphFields = 24;     // the graph header fields read
constexpr std::int64_t kChannelFields = 108;  // the channel header fields read
constexpr std::int64_t kDividerAt = 250;      // the sample-rate divider in a channel header (revision 38 on)
constexpr std::int64_t kCompressedAt = 1936;  // the compression flag in the graph header (revision 41 on)
constexpr int kFirstVersion = 30, kLastVersion = 50;
constexpr int kMaxChannels = 128;
constexpr std::size_t kMaxMarkerText = 256;
constexpr std::int64_t kBlockBytes = 1 << 16;

// The text names the byte where the file ends, so no position is added to it.
[[noreturn]] void HeaderEnds(std::int64_t size, std::int64_t needed) {
    throw ImportError(DiagnosticKind::kTruncated, "The AcqKnowledge header ends at byte " + std::to_string(size) +
                                                      ", needs " + std::to_string(needed) + ".");
}

[[noreturn]] void Unsupported() { throw ImportError(DiagnosticKind::kUnsupportedVariant, kAcqUnsupportedText); }

// The end is checked before the vector is allocated, so a length taken from the file cannot ask
// for more memory than the file has bytes.
std::vector<std::uint8_t> ReadAt(BinaryFile& in, std::int64_t at, std::int64_t n) {
    if (at + n > in.Size()) HeaderEnds(in.Size(), at + n);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    in.Seek(at);
    in.ReadExact(bytes);
    return bytes;
}

// The characters the dialog shows of a header text: blank + , - . 0-9 A-Z a-z, up to the first zero byte.
std::string HeaderText(const std::string& raw) {
    static const common::CharSet kKept =
        common::MakeCharSet(" +,-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Without a zero byte, find returns npos and substr keeps the whole field.
    return common::KeepChars(raw.substr(0, raw.find('\0')), kKept);
}

// Wider than the accepted 30 to 50, so that a later or byte-swapped revision is reported as
// unsupported and not as a foreign file.
bool KnownVersion(std::uint32_t v) { return v >= kFirstVersion && v < 1000; }

// Revision 38 stored big-endian reads as 0x26000000 here and swaps back to 38.
std::uint32_t Swapped(std::uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24); }

// Picks one channel's samples out of the interleaved sequence (see the header), reading the data in blocks.
class AcqStream : public ChannelStream {
public:
    // Keeps the divider, size and count of every channel, not just the requested one, because the
    // others' samples must be stepped over to find its own.
    AcqStream(const std::filesystem::path& file, const AcqHeader& h, int channel, double factor)
        : in_(file), channel_(static_cast<std::size_t>(channel)), factor_(factor), left_(h.dataBytes) {
        for (const AcqChannelHeader& c : h.channels) {
            dividers_.push_back(c.divider);
            sizes_.push_back(c.sampleSize);
            samples_.push_back(c.samples);
        }
        const AcqChannelHeader& me = h.channels[channel_];
        // The sample size chooses the decoding and the sample type the scaling; types other than 2
        // pass through with scale 1 and offset 0.
        integer_ = me.sampleSize == 2;
        scale_ = me.sampleType == 2 ? me.amplitudeScale : 1.0;
        offset_ = me.sampleType == 2 ? me.amplitudeOffset : 0.0;
        phase_.assign(dividers_.size(), 0);
        count_.assign(dividers_.size(), 0);
        // At least 8 bytes, so the largest sample fits even when there is little or no data; at
        // most 64 KiB however long the recording is.
        buffer_.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(h.dataBytes, 8, kBlockBytes)));
        in_.Seek(h.dataOffset);
    }

    // Replays the order in which samples were stored, resuming from the phases and counts the
    // previous call left. With dividers 1 and 2 for channels A and B, the data runs A B, A, A B,
    // A. A tick adds at most one value to the output, so finishing the tick cannot overrun it.
    // Returns 0 once the channel's samples are used up.
    std::size_t Read(std::span<double> out) override {
        std::size_t n = 0;
        const std::size_t channels = dividers_.size();
        while (n < out.size() && count_[channel_] < samples_[channel_]) {
            // Ticks at which no channel with samples to come is due hold no data: pass over them at once.
            int idle = std::numeric_limits<int>::max();
            // The modulo turns phase 0 into a wait of 0; divider 4 at phase 1 waits 3 ticks. The
            // requested channel still has samples here, so idle does not stay at the maximum.
            for (std::size_t j = 0; j < channels; ++j)
                if (count_[j] < samples_[j]) idle = std::min(idle, (dividers_[j] - phase_[j]) % dividers_[j]);
            // All phases move by the same shortest wait, which keeps the channels in step and
            // passes over no due sample.
            if (idle > 0)
                for (std::size_t j = 0; j < channels; ++j) phase_[j] = (phase_[j] + idle) % dividers_[j];
            // One base tick: every channel due at it, in channel order.
            for (std::size_t j = 0; j < channels; ++j) {
                // A channel that has reached its count takes no more bytes, though its phase keeps
                // turning.
                if (phase_[j] == 0 && count_[j] < samples_[j]) {
                    // Called for the other channels too: their bytes must be consumed to reach the
                    // next sample of this one.
                    const std::uint8_t* p = Next(sizes_[j]);
                    if (j == channel_) out[n++] = Decode(p);
                    ++count_[j];
                }
                if (++phase_[j] == dividers_[j]) phase_[j] = 0;
            }
        }
        return n;
    }

private:
    double Decode(const std::uint8_t* p) const {
        double raw;
        if (integer_) {
            // Narrowing to 16 bits before the signed cast restores the sign: FF FF becomes -1, not
            // 65535.
            raw = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        } else {
            std::uint64_t bits = 0;
            // Assembled from the highest byte down, so the result does not depend on the byte
            // order of the host.
            for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
            raw = std::bit_cast<double>(bits);
        }
        // Raw 100 with scale 0.5, offset 10 and factor 2 gives 120.
        return (raw * scale_ + offset_) * factor_;
    }

    // The next `size` bytes of the data; the sequence of ticks never asks for more than the data holds.
    const std::uint8_t* Next(int size) {
        const auto need = static_cast<std::size_t>(size);
        if (end_ - pos_ < need) {
            // The unread tail moves to the front, so a sample cut by the buffer's end becomes
            // contiguous: 3 bytes left of an 8-byte sample are joined by the next 5.
            std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
            // Capped by left_, so that a refill stops at the end of the data and does not run into
            // the markers.
            const auto more = static_cast<std::size_t>(
                std::min<std::int64_t>(left_, static_cast<std::int64_t>(buffer_.size() - end_)));
            in_.ReadExact(std::span<std::uint8_t>(buffer_.data() + end_, more));
            end_ += more;
            left_ -= static_cast<std::int64_t>(more);
            if (end_ - pos_ < need)
                FailAtByte(DiagnosticKind::kTruncated, in_.Position(),
                           "The AcqKnowledge data ends before the samples its header announces.");
        }
        // Valid only until the next call, which may move or overwrite the buffer.
        const std::uint8_t* p = buffer_.data() + pos_;
        pos_ += need;
        return p;
    }

    BinaryFile in_;
    std::size_t channel_;
    double factor_;
    bool integer_ = true;
    double scale_ = 1, offset_ = 0;
    // phase_ is the number of ticks since a channel was last due, from 0 to its divider - 1; 0
    // means due now.
    std::vector<int> dividers_, sizes_, phase_;
    std::vector<std::int64_t> samples_, count_;
    std::vector<std::uint8_t> buffer_;
    // The unread bytes are those from pos_ up to, but not including, end_.
    std::size_t pos_ = 0, end_ = 0;
    std::int64_t left_;  // data bytes not yet in the buffer
};

}  // namespace

std::string AcqVersionText(int version) {
    static const char* const kTexts[] = {"2.0",  "2.0 Beta 1", "2.0 release",   "2.0.7 (Mac)", " 3.0 Release 1",
                                         "3.03", "3.5x",       "BSL/Pro 3.6.x", "3.7.x",       ">3.7"};
    // Revision 30 is the first entry and 39 the last; the accepted revisions 40 to 50 have no text
    // and give an empty string.
    if (version >= 30 && version <= 39) return kTexts[version - 30];
    return "";
}

AcqReader::AcqReader(const std::filesystem::path& file) : file_(file) {
    BinaryFile in(file);
    const std::int64_t size = in.Size();
    if (size < kGraphFields) HeaderEnds(size, kGraphFields);
    const auto graph = ReadAt(in, 0, kGraphFields);
    ByteCursor g(graph);
    g.Skip(2);
    const std::uint32_t version = g.U32LE();
    const std::int32_t ext = g.I32LE();
    const std::uint16_t channels = g.U16LE();
    g.Skip(4);
    const double interval = g.F64LE();
    if (version < kFirstVersion || version > kLastVersion) {
        // Later revisions, and the Macintosh files that store the same fields big-endian.
        if (KnownVersion(version) || KnownVersion(Swapped(version))) Unsupported();
        FailAtByte(
            DiagnosticKind::kNotThisFormat, 2,
            "The file is not an AcqKnowledge recording (its revision field reads " + std::to_string(version) + ").");
    }
    AcqHeader& h = header_;
    h.version = static_cast<int>(version);
    if (ext < kGraphFields)
        FailAtByte(DiagnosticKind::kBadValue, 6,
                   "The AcqKnowledge graph header gives its length as " + std::to_string(ext) + " bytes.");
    if (ext > size) HeaderEnds(size, ext);
    h.extHeaderLength = ext;
    // The length test comes first: in a shorter header the bytes at this offset would belong to a
    // later section.
    if (h.version >= 41 && ext >= kCompressedAt + 4 && ByteCursor(ReadAt(in, kCompressedAt, 4)).I32LE() != 0)
        Unsupported();
    if (channels < 1 || channels > kMaxChannels)
        FailAtByte(DiagnosticKind::kBadValue, 10,
                   "The AcqKnowledge header gives " + std::to_string(channels) + " channels; 1 to " +
                       std::to_string(kMaxChannels) + " are read.");
    // Written as a negation so that NaN is refused too; the second test catches an interval so
    // small that the rate overflows.
    if (!(interval > 0) || !std::isfinite(1000.0 / interval))
        FailAtByte(
            DiagnosticKind::kBadRate, 16,
            "The AcqKnowledge sample interval (" + common::FormatShortest(interval) + " ms) is not a positive number.");
    h.sampleIntervalMs = interval;
    // An interval of 0.5 ms gives 2000 samples per second.
    h.rate = 1000.0 / interval;

    std::int64_t pos = ext;
    for (int k = 1; k <= channels; ++k) {
        const std::int32_t length = ByteCursor(ReadAt(in, pos, 4)).I32LE();
        if (length < kChannelFields)
            FailAtByte(DiagnosticKind::kBadValue, pos,
                       "The header of AcqKnowledge channel " + std::to_string(k) + " gives its length as " +
                           std::to_string(length) + " bytes; it needs at least " + std::to_string(kChannelFields) +
                           ".");
        if (pos + length > size) HeaderEnds(size, pos + length);
        // Both the revision and the header's own length must cover the divider; otherwise
        // ch.divider stays as it was constructed.
        const bool hasDivider = h.version >= 38 && length >= kDividerAt + 2;
        const auto bytes = ReadAt(in, pos, hasDivider ? kDividerAt + 2 : kChannelFields);
        ByteCursor c(bytes);
        AcqChannelHeader ch;
        c.Skip(4);
        ch.number = c.U16LE();
        ch.comment = HeaderText(c.Text(40));
        c.Skip(6);
        ch.voltOffset = c.F64LE();
        ch.voltScale = c.F64LE();
        ch.units = HeaderText(c.Text(20));
        const std::int32_t samples = c.I32LE();
        ch.amplitudeScale = c.F64LE();
        ch.amplitudeOffset = c.F64LE();
        // A negative count would shrink the data total and shift everything located after it.
        if (samples < 0)
            FailAtByte(
                DiagnosticKind::kBadValue, pos + 88,
                "AcqKnowledge channel " + std::to_string(k) + " gives " + common::Counted(samples, "sample") + ".");
        ch.samples = samples;
        if (hasDivider) {
            // The 108 bytes already read plus these 142 lead to offset 250.
            c.Skip(static_cast<std::size_t>(kDividerAt - kChannelFields));
            const std::int16_t divider = c.I16LE();
            if (divider < 0)
                FailAtByte(DiagnosticKind::kBadValue, pos + kDividerAt,
                           "AcqKnowledge channel " + std::to_string(k) + " gives the sample-rate divider " +
                               std::to_string(divider) + ".");
            // The minimum of 1 also keeps AcqStream's modulo and the rate division below from
            // dividing by zero.
            ch.divider = std::max<int>(divider, 1);  // 0 in files that sample every channel at the base rate
        }
        h.channels.push_back(ch);
        // Steps by the stated length, not by the bytes read, so the unread rest of a longer header
        // is passed over.
        pos += length;
    }

    const auto foreign = ReadAt(in, pos, 4);
    const std::uint16_t foreignLength = ByteCursor(foreign).U16LE();
    if (foreignLength < 4)
        FailAtByte(
            DiagnosticKind::kBadValue, pos,
            "The AcqKnowledge foreign-data block gives its length as " + std::to_string(foreignLength) + " bytes.");
    // The length counts from the start of the block, its own length field included.
    pos += foreignLength;
    const auto types = ReadAt(in, pos, 4 * static_cast<std::int64_t>(channels));
    ByteCursor t(types);
    for (int k = 1; k <= channels; ++k) {
        AcqChannelHeader& ch = h.channels[static_cast<std::size_t>(k - 1)];
        ch.sampleSize = t.U16LE();
        ch.sampleType = t.U16LE();
        // AcqStream decodes any size other than 2 as an 8-byte double, so no other size may get
        // through.
        if (ch.sampleSize != 2 && ch.sampleSize != 8)
            FailAtByte(DiagnosticKind::kBadValue, pos + 4 * (k - 1),
                       "AcqKnowledge channel " + std::to_string(k) + " stores samples of " +
                           std::to_string(ch.sampleSize) + " bytes; only 2 and 8 are read.");
        // 1000 samples of 2 bytes and 500 of 8 add up to 6000 bytes.
        h.dataBytes += ch.samples * ch.sampleSize;
    }
    pos += 4 * static_cast<std::int64_t>(channels);
    h.dataOffset = pos;
    // Tested at opening, so that a short file is refused here and not halfway through a channel.
    if (h.dataOffset + h.dataBytes > size)
        throw ImportError(DiagnosticKind::kTruncated, "The AcqKnowledge data ends at byte " + std::to_string(size) +
                                                          ", needs " + std::to_string(h.dataOffset + h.dataBytes) +
                                                          ".");

    // The markers follow the data; a file may end with the data.
    pos = h.dataOffset + h.dataBytes;
    if (pos < size) {
        const auto section = ReadAt(in, pos, 8);
        ByteCursor m(section);
        m.Skip(4);
        const std::int32_t count = m.I32LE();
        pos += 8;
        constexpr std::int64_t kRecord = 13;  // the fixed bytes of a marker record with an empty text
        // Bounds the loop before it starts: 130 remaining bytes allow at most 10 markers.
        if (count < 0 || count > (size - pos) / kRecord)
            FailAtByte(DiagnosticKind::kBadValue, pos - 4,
                       "The AcqKnowledge marker section gives " + std::to_string(count) +
                           " markers, more than the file can hold.");
        for (std::int32_t i = 0; i < count; ++i) {
            const auto record = ReadAt(in, pos, 12);
            ByteCursor r(record);
            AcqMarker marker;
            marker.sample = r.U32LE();
            r.Skip(6);
            const std::uint16_t n = r.U16LE();
            // One byte follows the text and is read with it but not kept; a text of 5 makes a
            // record of 18 bytes.
            const auto text = ReadAt(in, pos + 12, n + 1);
            // Only the stored text is cut to 256 characters; the position still advances by the
            // full length, or the next record would be misread.
            marker.text.assign(text.begin(), text.begin() + std::min<std::size_t>(n, kMaxMarkerText));
            h.markers.push_back(std::move(marker));
            pos += 12 + n + 1;
        }
    }

    for (const AcqChannelHeader& ch : h.channels) {
        ChannelInfo info;
        info.label = ch.comment;
        info.unit = ch.units;
        // A base rate of 1000 with divider 4 gives 250.
        info.rate = h.rate / ch.divider;
        info.sampleCount = ch.samples;
        const double half = ch.HalfRange();
        // With a half range of 10, a streamed 2048 stands for 10 units. An unusable range gets 1.0
        // here, so the file still opens; OpenChannel then refuses that channel alone.
        info.scale = half > 0 && std::isfinite(half) ? half / 2048.0 : 1.0;
        channels_.push_back(info);
    }
}

std::unique_ptr<ChannelStream> AcqReader::OpenChannel(int channel) const {
    CheckChannel(*this, channel);
    const AcqChannelHeader& ch = header_.channels[static_cast<std::size_t>(channel)];
    const double half = ch.HalfRange();
    const double factor = 2048.0 / half;
    // The negated test also catches NaN, and the finite test a range so small that the factor
    // overflows. Amplitude values matter only for type 2, the one type AcqStream applies them to.
    if (!(half > 0) || !std::isfinite(factor) ||
        (ch.sampleType == 2 && !(std::isfinite(ch.amplitudeScale) && std::isfinite(ch.amplitudeOffset))))
        throw ImportError(DiagnosticKind::kBadValue,
                          "AcqKnowledge channel " + std::to_string(channel + 1) +
                              " cannot be scaled: its display range (2 x volt scale + volt offset = " +
                              common::FormatShortest(half) + ") or amplitude scale is not usable.");
    return std::make_unique<AcqStream>(file_, header_, channel, factor);
}

std::vector<ImportMarker> AcqReader::Markers() const {
    const int rate = RoundRate(header_.rate);
    // A rate that rounds below 1 is used unrounded, which avoids dividing by a rounded 0.
    const double perSecond = rate >= 1 ? rate : header_.rate;
    std::vector<ImportMarker> out;
    // Marker positions count base-rate samples, whatever the channel dividers: sample 250 at 500
    // per second becomes 500 ms.
    for (const AcqMarker& m : header_.markers)
        out.push_back({static_cast<double>(common::Round(static_cast<double>(m.sample) / perSecond * 1000.0)), m.text});
    return out;
}

std::unique_ptr<AcqReader> OpenAcq(const std::filesystem::path& file) { return std::make_unique<AcqReader>(file); }

}  // namespace importer
