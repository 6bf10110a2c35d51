/*
 * Turns a Poly5 file into channels that can be read one at a time. The reader's constructor takes
 * the fixed header and the signal descriptions in file order, checks the counts against each other
 * and against the file size, and only then builds the channel list. Each opened channel is a
 * stream with its own file handle and position, which computes byte offsets from the layout the
 * constructor checked. The streams rely on those checks and do not repeat them: a block holds at
 * least one sample period, and the announced blocks fill the file exactly.
 */
#include "prep/import/poly5_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/strings.h"
#include "prep/import/byte_reader.h"

namespace importer {

namespace {

constexpr const char* kIdentificationStart = "POLY SAMPLE FILE";

// A text of a length byte and up to `capacity` characters; control characters become blanks, blanks at the end go.
std::string LengthPrefixed(ByteCursor& cur, std::size_t capacity) {
    // The whole field of `capacity` characters is consumed whatever the length byte says, so the
    // cursor ends at the next field. A length byte above the capacity is cut to it.
    const std::size_t n = std::min<std::size_t>(cur.U8(), capacity);
    std::string s = cur.Text(capacity);
    s.resize(n);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

[[noreturn]] void UnsupportedBecause(std::int64_t byte, const std::string& why) {
    FailAtByte(DiagnosticKind::kUnsupportedVariant, byte, std::string(kUnsupportedVariantText) + " " + why);
}

bool HasPrefix(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Whether the descriptions are the "(Lo)"/"(Hi)" pairs of float channels; throws for such names that do not pair.
bool IsLoHiPair(const std::vector<Poly5Signal>& s) {
    // Pairs need an even number of signals, "(Lo)" at even and "(Hi)" at odd positions. A single
    // prefixed name makes pairing compulsory for the whole file; with none, the result is false
    // and the samples are 16-bit integers.
    bool any = false, paired = s.size() % 2 == 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        any = any || HasPrefix(s[i].name, "(Lo)") || HasPrefix(s[i].name, "(Hi)");
        paired = paired && HasPrefix(s[i].name, i % 2 == 0 ? "(Lo)" : "(Hi)");
    }
    if (any && !paired) UnsupportedBecause(kPoly5HeaderBytes, "Its \"(Lo)\" and \"(Hi)\" signals do not pair up.");
    return any;
}

std::string WithoutPrefix(const std::string& name) {
    // Both prefixes are 4 characters long, so "(Hi) ECG" gives "ECG" and a bare "(Hi)" gives an
    // empty label.
    const auto from = name.find_first_not_of(' ', 4);
    return from == std::string::npos ? std::string() : name.substr(from);
}

class Poly5Stream : public ChannelStream {
public:
    Poly5Stream(const std::filesystem::path& file, const Poly5Header& h, int channel)
        : in_(file),
          dataStart_(h.dataStart),
          blockBytes_(kPoly5BlockHeaderBytes + h.blockDataBytes),
          periodsPerBlock_(h.periodsPerBlock),
          frameBytes_(2 * static_cast<std::int64_t>(h.signalCount)),
          floats_(h.floatSamples),
          channel_(channel),
          total_(h.samplePeriods) {}

    // Delivers at most the rest of the current block, so a result smaller than `out` does not mean
    // the end; for a non-empty `out` only 0 does.
    std::size_t Read(std::span<double> out) override {
        const std::int64_t block = next_ / periodsPerBlock_;
        const std::int64_t index = next_ % periodsPerBlock_;
        const std::int64_t n =
            std::min({static_cast<std::int64_t>(out.size()), periodsPerBlock_ - index, total_ - next_});
        if (n <= 0) return 0;
        // With 2 signals and 100 periods per block, a frame is 4 bytes, a block 86 + 400 = 486 and
        // the data start 489. Period 250 is then index 50 of block 2, at 489 + 972 + 86 + 200 =
        // 1747.
        const std::int64_t at = dataStart_ + block * blockBytes_ + kPoly5BlockHeaderBytes + index * frameBytes_;
        // A read that goes on within a block needs no seek; a new block does, because its header
        // lies between, and so does a position moved by Skip.
        if (in_.Position() != at) in_.Seek(at);
        bytes_.resize(static_cast<std::size_t>(n * frameBytes_));
        in_.ReadExact(bytes_);
        // A float channel takes two 16-bit words of the frame, so channel 1 starts at byte 4
        // instead of byte 2. Stepping by the frame size then stays on the same channel.
        const std::uint8_t* p = bytes_.data() + (floats_ ? 4 : 2) * channel_;
        for (std::int64_t i = 0; i < n; ++i, p += frameBytes_) {
            if (floats_) {
                // The top byte is widened to unsigned before the shift, since shifting it as an
                // int could run into the sign bit.
                const std::uint32_t u = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
                float f;
                std::memcpy(&f, &u, 4);
                out[static_cast<std::size_t>(i)] = f;
            } else {
                // Going through 16 unsigned bits restores the sign: bytes FF FF give 65535, then
                // -1.
                out[static_cast<std::size_t>(i)] =
                    static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
            }
        }
        next_ += n;
        return static_cast<std::size_t>(n);
    }

    // Moves only the position, never past the end and never backwards; the file is repositioned by
    // the next Read.
    void Skip(std::int64_t count) override { next_ = std::min(total_, next_ + std::max<std::int64_t>(count, 0)); }

private:
    BinaryFile in_;
    std::int64_t dataStart_, blockBytes_, periodsPerBlock_, frameBytes_;
    bool floats_;
    int channel_;
    std::int64_t total_;
    std::int64_t next_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

bool Poly5Start::Valid() const {
    // Each field is checked against its own range only. The constructor stores the start as read
    // without calling this, so whoever uses the date has to ask.
    return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 &&
           hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

Poly5Reader::Poly5Reader(const std::filesystem::path& file) : file_(file) {
    BinaryFile in(file);
    const std::int64_t size = in.Size();
    if (size < kPoly5HeaderBytes)
        FailAtByte(DiagnosticKind::kTruncated, size,
                   "The Poly5 header needs " + std::to_string(kPoly5HeaderBytes) + " bytes; the file holds " +
                       std::to_string(size) + ".");
    std::vector<std::uint8_t> head(kPoly5HeaderBytes);
    in.ReadExact(head);
    ByteCursor cur(head);
    Poly5Header& h = header_;
    const std::string ident = cur.Text(31);
    h.identification = ident.substr(0, ident.find_first_of("\r\n\x1a"));
    if (ident.rfind(kIdentificationStart, 0) != 0)
        UnsupportedBecause(0, "The file does not begin with \"" + std::string(kIdentificationStart) + "\".");
    h.version = cur.U16LE();
    h.measurementName = LengthPrefixed(cur, 80);
    h.sampleRate = cur.I16LE();
    h.storageRate = cur.I16LE();
    cur.U8();  // storage type
    h.signalCount = cur.I16LE();
    h.samplePeriods = cur.I32LE();
    cur.Skip(4);
    // The null entry stands for the day of week, which must be read to keep the following fields
    // in place but is not kept.
    int* const start[] = {&h.start.year, &h.start.month,  &h.start.day,   nullptr,
                          &h.start.hour, &h.start.minute, &h.start.second};
    for (int* field : start) {
        const int v = cur.I16LE();
        if (field) *field = v;
    }
    h.blocks = cur.I32LE();
    h.periodsPerBlock = cur.U16LE();
    h.blockDataBytes = cur.U16LE();
    const int delta = cur.I16LE();

    if (h.version != 203 && h.version != 204) UnsupportedBecause(31, "Version " + std::to_string(h.version) + ".");
    if (delta != 0) UnsupportedBecause(151, "The samples are delta-compressed.");
    if (h.signalCount < 1)
        FailAtByte(DiagnosticKind::kBadValue, 119,
                   "The Poly5 header gives " + std::to_string(h.signalCount) + " signals; a recording needs one.");
    // Two signals give 217 + 2 x 136 = 489. The signal count is known to be positive here, so the
    // size of the description buffer is too.
    h.dataStart = kPoly5HeaderBytes + kPoly5SignalBytes * h.signalCount;
    if (size < h.dataStart)
        FailAtByte(DiagnosticKind::kTruncated, size,
                   "The descriptions of " + std::to_string(h.signalCount) + " signals end at byte " +
                       std::to_string(h.dataStart) + "; the file holds " + std::to_string(size) + ".");
    std::vector<std::uint8_t> descriptions(static_cast<std::size_t>(h.dataStart - kPoly5HeaderBytes));
    in.ReadExact(descriptions);
    ByteCursor dc(descriptions);
    for (int s = 0; s < h.signalCount; ++s) {
        Poly5Signal g;
        g.name = LengthPrefixed(dc, 40);
        dc.Skip(4);
        g.unit = LengthPrefixed(dc, 10);
        g.unitLow = dc.F32LE();
        g.unitHigh = dc.F32LE();
        g.adcLow = dc.F32LE();
        g.adcHigh = dc.F32LE();
        dc.Skip(64);
        h.signalList.push_back(std::move(g));
    }
    h.floatSamples = IsLoHiPair(h.signalList);

    if (h.sampleRate < 1)
        FailAtByte(DiagnosticKind::kBadRate, 114,
                   "The Poly5 header gives a sampling rate of " + std::to_string(h.sampleRate) + " Hz.");
    // The product is formed in 64 bits because 65535 periods of 32767 signals would overflow an
    // int. Requiring at least one period also protects the streams' division by it.
    if (h.periodsPerBlock < 1 || h.blockDataBytes != std::int64_t{h.periodsPerBlock} * h.signalCount * 2)
        UnsupportedBecause(147, "A block of " + std::to_string(h.periodsPerBlock) + " sample periods of " +
                                    std::to_string(h.signalCount) + " signals is given " +
                                    std::to_string(h.blockDataBytes) + " bytes.");
    if (h.blocks < 0 || h.samplePeriods < 0)
        FailAtByte(DiagnosticKind::kBadValue, h.blocks < 0 ? 143 : 121, "The Poly5 header gives a negative count.");
    const std::int64_t blockBytes = kPoly5BlockHeaderBytes + h.blockDataBytes;
    // The size must match exactly: a shorter file is truncated, a longer one an unsupported
    // variant. Negative block counts are already refused, so the sum cannot fall below the data
    // start.
    const std::int64_t needed = h.dataStart + h.blocks * blockBytes;
    if (size < needed)
        FailAtByte(DiagnosticKind::kTruncated, size,
                   "The Poly5 header announces " + std::to_string(h.blocks) + " blocks ending at byte " +
                       std::to_string(needed) + "; the file holds " + common::Counted(size, "byte") + ".");
    if (size > needed)
        UnsupportedBecause(needed, "The file holds " + common::Counted(size - needed, "byte") +
                                       " after the blocks its header announces.");
    const std::int64_t capacity = h.blocks * h.periodsPerBlock;
    // The last block must be at least partly used: 3 blocks of 100 periods allow 201 to 300 sample
    // periods. With no blocks only 0 passes.
    if (h.samplePeriods > capacity || h.samplePeriods <= capacity - h.periodsPerBlock)
        FailAtByte(DiagnosticKind::kBadValue, 121,
                   "The Poly5 header gives " + std::to_string(h.samplePeriods) + " sample periods in " +
                       std::to_string(h.blocks) + " blocks of " + std::to_string(h.periodsPerBlock) + ".");

    const int channels = h.floatSamples ? h.signalCount / 2 : h.signalCount;
    for (int c = 0; c < channels; ++c) {
        // Float channel c is described by its "(Hi)" signal, at index 2c + 1. SignalOfChannel uses
        // the same mapping, and the two must stay in step.
        const Poly5Signal& g = h.signalList[static_cast<std::size_t>(h.floatSamples ? 2 * c + 1 : c)];
        ChannelInfo ch;
        ch.label = h.floatSamples ? WithoutPrefix(g.name) : g.name;
        ch.unit = g.unit;
        ch.rate = h.sampleRate;
        ch.sampleCount = h.samplePeriods;
        const double scale = (g.unitHigh - g.unitLow) / (g.adcHigh - g.adcLow);
        // Float values are physical already and keep the default scale, as do signals whose ADC
        // range is empty or whose limits are not finite. Otherwise units 0 to 10 over ADC 100 to
        // 1100 give scale 0.01 and offset -1, so a stored 100 becomes 0.
        if (!h.floatSamples && g.adcHigh != g.adcLow && std::isfinite(scale) && std::isfinite(g.unitLow) &&
            std::isfinite(g.adcLow)) {
            ch.scale = scale;
            ch.offset = g.unitLow - g.adcLow * scale;
        }
        channels_.push_back(ch);
    }
}

const Poly5Signal& Poly5Reader::SignalOfChannel(int channel) const {
    CheckChannel(*this, channel);
    return header_.signalList[static_cast<std::size_t>(header_.floatSamples ? 2 * channel + 1 : channel)];
}

std::unique_ptr<ChannelStream> Poly5Reader::OpenChannel(int channel) const {
    CheckChannel(*this, channel);
    return std::make_unique<Poly5Stream>(file_, header_, channel);
}

std::unique_ptr<Poly5Reader> OpenPoly5(const std::filesystem::path& file) {
    return std::make_unique<Poly5Reader>(file);
}

std::unique_ptr<AcquisitionReader> OpenPoly5Format(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenPoly5(file);
}

}  // namespace importer
