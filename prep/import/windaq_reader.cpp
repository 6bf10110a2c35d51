/*
 * Turns a recording of interleaved 16-bit samples into per-channel streams, scale factors and
 * timed event markers. The WdqReader constructor does the parsing: it takes the fixed header
 * fields, checks the sizes against one another and against the file length, then reads the channel
 * entries, marker trailer, annotations and comments at offsets built from those sizes. The checks
 * therefore have to precede the reads that rely on them. OpenChannel hands out a WdqStream that
 * opens the file itself and picks one channel out of the frames, so it shares no read position
 * with the reader or another stream.
 */
#include "prep/import/windaq_reader.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "prep/import/byte_reader.h"

namespace importer {

namespace {

// The reads and skips in the constructor add up to this: the last field, four bytes long, starts
// at byte 36.
constexpr std::int64_t kFixedFields = 40;     // the header fields read
constexpr std::int64_t kEntriesAt = 110;      // the first channel entry
// The code byte at offset 33 is the last one used; longer entries are accepted and their remainder
// is passed over.
constexpr std::int64_t kEntryFields = 34;     // the entry fields read
constexpr std::uint16_t kSignature = 0x8001;  // the word before the end of the header
// The annotation size is a 16-bit field and stays below this, so the cap takes effect on the
// comments, which run to the end of the file.
constexpr std::int64_t kMaxText = 1 << 20;    // annotation and comment areas read at most
constexpr std::int64_t kWindaqBlockFrames = 8192;

// WdqRangeTable and WdqGainTable.
constexpr double kRanges[] = {5000, 10000, 2500, 2048, 1280, 500000, 1000000};
// The position in the table is the code stored in the file, so the order must stay although it is
// not ascending: code 7 is 1000, code 8 is 4.
constexpr double kGains[] = {1, 2, 5, 10, 50, 100, 500, 1000, 4, 8, 20, 200, 10000, 100000};
constexpr int kRangeCodes = static_cast<int>(std::size(kRanges));
constexpr int kGainCodes = static_cast<int>(std::size(kGains));

// The text names the byte where the file ends, so no position is added to it.
[[noreturn]] void HeaderEnds(std::int64_t size, std::int64_t needed) {
    throw ImportError(DiagnosticKind::kTruncated, "The WinDAQ header ends at byte " + std::to_string(size) +
                                                      ", needs " + std::to_string(needed) + ".");
}

[[noreturn]] void AreaEnds(const char* area, std::int64_t size, std::int64_t needed) {
    throw ImportError(DiagnosticKind::kTruncated, std::string("The WinDAQ ") + area + " ends at byte " +
                                                      std::to_string(size) + ", needs " + std::to_string(needed) + ".");
}

// Allocates n bytes before it reads, so callers first hold the range against the file size; a
// damaged size field then ends in an ImportError and not in a huge allocation.
std::vector<std::uint8_t> ReadAt(BinaryFile& in, std::int64_t at, std::int64_t n) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    in.Seek(at);
    in.ReadExact(bytes);
    return bytes;
}

// Zero-terminated texts one after another; the last may end with the area instead of a zero byte.
std::vector<std::string> SplitTexts(const std::vector<std::uint8_t>& area) {
    std::vector<std::string> texts;
    std::string current;
    for (std::uint8_t b : area) {
        if (b == 0) {
            // Empty texts are kept, because the position of a text ties it to its channel or
            // marker: "a", two zero bytes, then "b" gives three texts, the middle one empty.
            texts.push_back(std::move(current));
            // A moved-from string has an unspecified value; this makes it empty again.
            current.clear();
        } else {
            current.push_back(static_cast<char>(b));
        }
    }
    if (!current.empty()) texts.push_back(std::move(current));
    return texts;
}

class WdqStream : public ChannelStream {
public:
    WdqStream(const std::filesystem::path& file, const WdqHeader& h, int channel)
        : in_(file), channels_(h.channelCount), channel_(channel), frames_(h.samplesPerChannel) {
        in_.Seek(h.headerSize);
    }

    std::size_t Read(std::span<double> out) override {
        // The smallest of the room in out, the frames left and the block limit. A caller can get
        // fewer samples than it asked for and has to go on until 0 comes back.
        const std::int64_t n = std::min({static_cast<std::int64_t>(out.size()), frames_ - next_, kWindaqBlockFrames});
        if (n <= 0) return 0;
        bytes_.resize(static_cast<std::size_t>(n * channels_ * 2));
        in_.ReadExact(bytes_);
        for (std::int64_t i = 0; i < n; ++i) {
            // With 4 channels, channel 2 of frame 3 is at (3 x 4 + 2) x 2 = byte 28 of the block.
            const std::uint8_t* p = &bytes_[static_cast<std::size_t>((i * channels_ + channel_) * 2)];
            // Low byte first; the narrowing to int16_t restores the sign: F0 FF becomes 0xFFF0,
            // that is -16, delivered as -1.0.
            const auto raw = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
            out[static_cast<std::size_t>(i)] = raw / 16.0;
        }
        next_ += n;
        return static_cast<std::size_t>(n);
    }

private:
    BinaryFile in_;
    std::int64_t channels_, channel_, frames_;
    std::int64_t next_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

// Neither lookup checks its index; the constructor refuses codes beyond the tables before it
// stores a channel.
double WdqChannel::Range() const { return kRanges[rangeCode]; }
double WdqChannel::Gain() const { return kGains[gainCode]; }

int WdqHeader::SamplingRate() const { return RoundRate(1.0 / interval); }

std::string WdqHeader::StartTimeText() const {
    // Drops whole days: 90061 s leaves 3661 s, which gives "1:1:1".
    const std::uint32_t s = openedSeconds % 86400;
    return std::to_string(s / 3600) + ":" + std::to_string(s % 3600 / 60) + ":" + std::to_string(s % 60);
}

WdqReader::WdqReader(const std::filesystem::path& file) : file_(file) {
    BinaryFile in(file);
    const std::int64_t size = in.Size();
    if (size < kFixedFields) HeaderEnds(size, kFixedFields);
    const auto fixed = ReadAt(in, 0, kFixedFields);
    ByteCursor c(fixed);
    WdqHeader& h = header_;
    // Five bits limit the count to 31, so the check below needs to test for 0 alone.
    h.channelCount = c.U16LE() & 31;
    c.Skip(3);
    h.entrySize = c.U8();
    h.headerSize = c.U16LE();
    h.dataBytes = c.U32LE();
    h.trailerBytes = c.U32LE();
    h.annotationBytes = c.U16LE();
    c.Skip(10);
    h.interval = c.F64LE();
    h.openedSeconds = c.U32LE();

    // The 110 bytes before the entries and the closing signature must fit; this also keeps
    // headerSize - 2 from going negative. The numbers passed to FailAtByte are the offsets of the
    // offending fields.
    if (h.headerSize < kEntriesAt + 2)
        FailAtByte(DiagnosticKind::kBadValue, 6,
                   "The WinDAQ header gives its size as " + std::to_string(h.headerSize) + " bytes.");
    if (h.headerSize > size) HeaderEnds(size, h.headerSize);
    if (ByteCursor(ReadAt(in, h.headerSize - 2, 2)).U16LE() != kSignature)
        FailAtByte(DiagnosticKind::kNotThisFormat, h.headerSize - 2, "The file is not a CODAS/WinDAQ recording.");
    if (h.channelCount < 1)
        FailAtByte(DiagnosticKind::kBadValue, 0, "The WinDAQ header gives 0 channels; 1 to 31 are read.");
    if (h.entrySize < kEntryFields)
        FailAtByte(DiagnosticKind::kBadValue, 5,
                   "The WinDAQ header gives its channel entries " + std::to_string(h.entrySize) + " bytes.");
    const std::int64_t entriesEnd = kEntriesAt + static_cast<std::int64_t>(h.channelCount) * h.entrySize;
    // The entries may not reach into the signature: 29 entries of 36 bytes end at 110 + 1044 =
    // 1154, which a header of 1156 bytes just holds.
    if (entriesEnd > h.headerSize - 2)
        FailAtByte(DiagnosticKind::kBadValue, 6,
                   "The WinDAQ header of " + std::to_string(h.headerSize) + " bytes cannot hold its " +
                       std::to_string(h.channelCount) + " channel entries.");
    const std::int64_t frameBytes = 2 * static_cast<std::int64_t>(h.channelCount);
    if (h.dataBytes % frameBytes != 0)
        FailAtByte(DiagnosticKind::kBadValue, 8,
                   "The WinDAQ header is damaged: its " + std::to_string(h.dataBytes) +
                       " data bytes are not a whole number of frames of " + std::to_string(h.channelCount) +
                       " channels.");
    // These sums are 64-bit, so the 32-bit sizes from the file cannot wrap round and slip past the
    // comparisons.
    const std::int64_t dataEnd = h.headerSize + h.dataBytes;
    if (dataEnd > size) AreaEnds("data", size, dataEnd);
    if (dataEnd + h.trailerBytes > size) AreaEnds("event-marker trailer", size, dataEnd + h.trailerBytes);
    const std::int64_t annotationsAt = dataEnd + h.trailerBytes;
    if (annotationsAt + h.annotationBytes > size) AreaEnds("annotation area", size, annotationsAt + h.annotationBytes);
    // The negated comparison catches NaN as well as 0 and negative values; the second test catches
    // an interval so small that its reciprocal overflows.
    if (!(h.interval > 0) || !std::isfinite(1.0 / h.interval))
        FailAtByte(
            DiagnosticKind::kBadRate, 28,
            "The WinDAQ sample interval (" + common::FormatShortest(h.interval) + " s) is not a positive number.");
    h.samplesPerChannel = h.dataBytes / frameBytes;

    const auto entries = ReadAt(in, kEntriesAt, entriesEnd - kEntriesAt);
    for (int k = 0; k < h.channelCount; ++k) {
        ByteCursor e(std::span<const std::uint8_t>(entries).subspan(static_cast<std::size_t>(k * h.entrySize)));
        WdqChannel ch;
        e.Skip(24);
        const std::string tag = e.Text(6);
        // Without a zero byte find gives npos, and the minimum cuts the tag to 5 characters.
        ch.units = tag.substr(0, std::min<std::size_t>(tag.find('\0'), 5));
        e.Skip(3);
        const std::uint8_t codes = e.U8();
        // 0x31 holds gain code 1 and range code 3, thus a gain of 2 and a range of 2048.
        ch.gainCode = codes & 0x0F;
        ch.rangeCode = codes >> 4;
        const std::int64_t at = kEntriesAt + static_cast<std::int64_t>(k) * h.entrySize + 33;
        if (ch.rangeCode >= kRangeCodes || ch.gainCode >= kGainCodes)
            FailAtByte(DiagnosticKind::kBadValue, at,
                       "WinDAQ channel " + std::to_string(k + 1) + " gives the range code " +
                           std::to_string(ch.rangeCode) + " and the gain code " + std::to_string(ch.gainCode) +
                           "; the tables hold range codes 0 to " + std::to_string(kRangeCodes - 1) +
                           " and gain codes 0 to " + std::to_string(kGainCodes - 1) + ".");
        h.channels.push_back(ch);
    }

    // Event markers: a value v != 0 above -(samples per channel) marks |v| sample intervals.
    std::vector<double> markerTimes;
    in.Seek(dataEnd);
    std::vector<std::uint8_t> block;
    // An incomplete value at the end of the trailer is left out by the division; the blocks hold
    // at most 64 KiB.
    for (std::int64_t left = h.trailerBytes / 4; left > 0;) {
        const std::int64_t n = std::min<std::int64_t>(left, 16384);
        block.resize(static_cast<std::size_t>(n * 4));
        in.ReadExact(block);
        ByteCursor t(block);
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t v = t.I32LE();
            // With 1000 samples per channel at 0.004 s, -500 marks 2.0 s and -1000 is skipped.
            if (v == 0 || v <= -h.samplesPerChannel) continue;
            // Counting goes on past the list's capacity so that the warning can give the full
            // number.
            ++h.markersFound;
            if (markerTimes.size() < kMaxImportMarkers)
                markerTimes.push_back(static_cast<double>(std::llabs(v)) * h.interval);
        }
        left -= n;
    }
    if (h.markersFound > static_cast<std::int64_t>(kMaxImportMarkers))
        warnings_.push_back("The file holds " + std::to_string(h.markersFound) + " event markers; the first " +
                            std::to_string(kMaxImportMarkers) + " are imported.");

    const auto annotations = SplitTexts(ReadAt(in, annotationsAt, std::min(h.annotationBytes, kMaxText)));
    // Surplus texts are ignored, and channels without a text keep an empty annotation.
    for (std::size_t k = 0; k < annotations.size() && k < h.channels.size(); ++k)
        h.channels[k].annotation = annotations[k];
    // Steps over the stored size of the annotations. The check of that area against the file size
    // keeps size - commentsAt from going negative.
    const std::int64_t commentsAt = annotationsAt + h.annotationBytes;
    const auto comments = SplitTexts(ReadAt(in, commentsAt, std::min(size - commentsAt, kMaxText)));
    // Comments pair with the markers kept, by position; skipped trailer values use up no comment.
    for (std::size_t k = 0; k < markerTimes.size(); ++k)
        h.markers.push_back({markerTimes[k], k < comments.size() ? comments[k] : std::string()});

    // The range table is in mV, and the 16 undoes the division in WdqStream::Read. Range 2048 with
    // gain 2 gives 2048 x 16 / 32768000 / 2 = 0.0005 V per unit, so the full scale of 2048 units
    // is 1.024 V.
    const double volts = 16.0 / 32768000.0;
    for (const WdqChannel& ch : h.channels) {
        ChannelInfo info;
        info.label = ch.annotation;
        // The scale leads to volts at the input, so the unit tag of the entry is not used here.
        info.unit = "V";
        info.rate = 1.0 / h.interval;
        info.scale = ch.Range() * volts / ch.Gain();
        info.sampleCount = h.samplesPerChannel;
        channels_.push_back(info);
    }
}

std::unique_ptr<ChannelStream> WdqReader::OpenChannel(int channel) const {
    // WdqStream computes byte offsets from the index without a test of its own, so the check comes
    // first.
    CheckChannel(*this, channel);
    return std::make_unique<WdqStream>(file_, header_, channel);
}

std::vector<ImportMarker> WdqReader::Markers() const {
    std::vector<ImportMarker> out;
    for (const WdqMarker& m : header_.markers) out.push_back({m.seconds * 1000.0, m.comment});
    return out;
}

std::unique_ptr<WdqReader> OpenWdq(const std::filesystem::path& file) { return std::make_unique<WdqReader>(file); }

}  // namespace importer
