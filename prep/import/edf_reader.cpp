/*
 * Reads an EDF header once and then hands out streams that pick one signal out of the interleaved
 * data records. The EdfReader constructor checks the fixed header and the per-signal fields,
 * derives the record size and count, and lists the signals that are not annotations as channels.
 * OpenChannel turns a channel into its signal's byte layout and gives that to a new EdfStream,
 * which has its own file object and position. The stream decodes and limits the stored values and
 * fills up an incomplete last record, so that it can deliver the channel's full sample count.
 */
#include "prep/import/edf_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "prep/import/byte_reader.h"

namespace importer {

namespace {

constexpr std::int64_t kBlock = 256;    // the fixed header, and the header bytes per signal
constexpr std::int64_t kChunk = 65536;  // values decoded per read at most
constexpr double kSampleLimit = 32760;  // every stored value is limited to +-this
constexpr const char* kAnnotationLabel = "EDF Annotations";

[[noreturn]] void HeaderTooShort(std::int64_t size, std::int64_t needed) {
    throw ImportError(DiagnosticKind::kTruncated, "The EDF header ends at byte " + std::to_string(size) + ", needs " +
                                                      std::to_string(needed) + ".");
}

std::string WithoutBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

// A whole number of a field (blanks anywhere ignored); nothing when the field is not one.
std::optional<std::int64_t> FieldInt(std::string_view raw) {
    std::string s = WithoutBlanks(raw);
    // std::from_chars takes a leading '-' but no '+', so one plus sign is removed first.
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses trailing text, such as the ".5" of "12.5", and ec reports a value too
    // large for 64 bits.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// A real number with '.' as the decimal separator; nothing when the field is not one.
std::optional<double> FieldReal(std::string_view raw) {
    std::string s = WithoutBlanks(raw);
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // std::from_chars also reads "inf" and "nan" as numbers; isfinite keeps them out of the rate
    // and scale arithmetic.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::int64_t RequireInt(std::string_view raw, std::int64_t byte, const char* field) {
    const auto v = FieldInt(raw);
    if (!v)
        FailAtByte(DiagnosticKind::kBadValue, byte,
                   std::string("The EDF header field \"") + field + "\" is not a whole number: \"" + EdfFieldText(raw) +
                       "\".");
    return *v;
}

// One signal's values across all records, addressed by next_, the index within that signal. Below
// stored_ the values come from the file, from there up to total_ they are padding. Read and Skip
// move next_, and file positions are worked out from it.
class EdfStream : public ChannelStream {
public:
    struct Layout {
        std::int64_t dataStart, recordBytes, records, samplesPerRecord, signalOffset;
        EdfByteOrder order;
    };

    EdfStream(const std::filesystem::path& file, const Layout& l) : in_(file), l_(l) {
        const std::int64_t data = std::max<std::int64_t>(in_.Size() - l_.dataStart, 0);
        const std::int64_t full = data / l_.recordBytes;
        const std::int64_t rest = data % l_.recordBytes;
        // Counts the values present in a cut-off last record. With two signals of 100 and 50
        // values, records take 300 bytes and the second signal starts at byte 200; 750 data bytes
        // are 2 full records and 150 bytes, which hold 75 more values of the first signal (275)
        // and, by the clamp, none of the second (100).
        stored_ =
            full * l_.samplesPerRecord + std::clamp<std::int64_t>((rest - l_.signalOffset) / 2, 0, l_.samplesPerRecord);
        total_ = l_.records * l_.samplesPerRecord;
    }

    // Delivers values up to the end of the current record at most, because the next record's
    // values lie behind the other signals. A short count is therefore normal, and a caller wanting
    // more calls again until 0 comes back.
    std::size_t Read(std::span<double> out) override {
        const std::int64_t record = next_ / l_.samplesPerRecord;
        const std::int64_t index = next_ % l_.samplesPerRecord;
        const std::int64_t n =
            std::min({static_cast<std::int64_t>(out.size()), l_.samplesPerRecord - index, total_ - next_, kChunk});
        if (n <= 0) return 0;
        const std::int64_t stored = std::clamp<std::int64_t>(stored_ - next_, 0, n);
        if (stored > 0) {
            const std::int64_t at = l_.dataStart + record * l_.recordBytes + l_.signalOffset + 2 * index;
            if (in_.Position() != at) in_.Seek(at);
            bytes_.resize(static_cast<std::size_t>(stored * 2));
            in_.ReadExact(bytes_);
            for (std::int64_t i = 0; i < stored; ++i) out[static_cast<std::size_t>(i)] = Decode(&bytes_[2 * i]);
        }
        if (stored < n) {
            const double pad = PadValue();
            std::fill(out.begin() + stored, out.begin() + n, pad);
        }
        next_ += n;
        return static_cast<std::size_t>(n);
    }

    // Whole records are passed over by position, the rest of the count within the next record likewise: only the
    // chosen signal's samples are ever counted.
    void Skip(std::int64_t count) override { next_ = std::min(total_, next_ + std::max<std::int64_t>(count, 0)); }

private:
    // Little-endian bytes form a two's complement value, so FF FF is -1. The other order takes the
    // high byte first and subtracts 2048, so 08 00 is 0.
    double Decode(const std::uint8_t* p) const {
        double v;
        if (l_.order == EdfByteOrder::kLittle)
            v = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        else
            v = std::clamp(p[0] * 256.0 + p[1] - 2048.0, -32768.0, 32767.0);
        return std::clamp(v, -kSampleLimit, kSampleLimit);
    }

    // An incomplete last record is completed with the channel's last stored value (0 when it has none).
    double PadValue() {
        // Worked out once per stream, since padding can take several reads. The last stored index
        // is split into a record and a place within it: with 275 values stored at 100 per record,
        // 274 is place 74 of record 2, counted from 0.
        if (!pad_) {
            pad_ = 0.0;
            if (stored_ > 0) {
                const std::int64_t g = stored_ - 1;
                const std::int64_t at = l_.dataStart + (g / l_.samplesPerRecord) * l_.recordBytes + l_.signalOffset +
                                        2 * (g % l_.samplesPerRecord);
                std::uint8_t two[2];
                in_.Seek(at);
                in_.ReadExact(two);
                pad_ = Decode(two);
            }
        }
        return *pad_;
    }

    BinaryFile in_;
    Layout l_;
    std::int64_t stored_ = 0;  // values of the channel the file holds
    std::int64_t total_ = 0;   // values the stream delivers
    std::int64_t next_ = 0;
    std::optional<double> pad_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::string EdfFieldText(std::string_view raw) {
    std::string out;
    for (char c : raw) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out.push_back(c);
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

EdfReader::EdfReader(const std::filesystem::path& file, EdfByteOrder order) : file_(file), order_(order) {
    BinaryFile in(file);
    const std::int64_t size = in.Size();
    // Takes what a short file has, so that a BDF file is named as such before its length is
    // judged.
    std::vector<std::uint8_t> fixed(static_cast<std::size_t>(std::min(size, kBlock)));
    in.ReadExact(fixed);
    // BDF: version byte 0xFF ("BIOSEMI"), BDF+: "24BIT" in the reserved field.
    const bool bdfReserved =
        fixed.size() == kBlock && std::string_view(reinterpret_cast<const char*>(fixed.data()) + 192, 5) == "24BIT";
    if ((!fixed.empty() && fixed[0] == 0xFF) || bdfReserved)
        throw ImportError(DiagnosticKind::kUnsupportedVariant, "BDF (24-bit) files are not supported.");
    if (size < kBlock) HeaderTooShort(size, kBlock);

    // The cursor moves on with each call, so the fields must be taken in file order and with these
    // exact widths; they add up to the 256 bytes of the block.
    ByteCursor cur(fixed);
    EdfHeader& h = header_;
    h.version = EdfFieldText(cur.Text(8));
    h.patient = EdfFieldText(cur.Text(80));
    h.recording = EdfFieldText(cur.Text(80));
    h.startDate = EdfFieldText(cur.Text(8));
    h.startTime = EdfFieldText(cur.Text(8));
    const std::string headerBytesText = cur.Text(8);
    h.reserved = EdfFieldText(cur.Text(44));
    const std::string recordsText = cur.Text(8);
    h.recordCountText = EdfFieldText(recordsText);
    const std::string durationText = cur.Text(8);
    const std::int64_t signals = RequireInt(cur.Text(4), 252, "number of signals");
    if (signals < 1)
        FailAtByte(DiagnosticKind::kBadValue, 252,
                   "The EDF header gives " + std::to_string(signals) + " signals; a recording needs at least one.");
    const std::int64_t needed = kBlock * (signals + 1);
    if (size < needed) HeaderTooShort(size, needed);
    h.headerBytes = RequireInt(headerBytesText, 184, "number of bytes in header");
    // headerBytes is where the streams start reading records, so it must equal the size the signal
    // count gives; 3 signals need 256 x 4 = 1024 bytes.
    if (h.headerBytes != needed)
        FailAtByte(DiagnosticKind::kBadValue, 184,
                   "The EDF header gives its size as " + std::to_string(h.headerBytes) + " bytes; " +
                       std::to_string(signals) + " signals need " + std::to_string(needed) + ".");

    std::vector<std::uint8_t> block(static_cast<std::size_t>(needed - kBlock));
    in.ReadExact(block);
    const auto n = static_cast<std::size_t>(signals);
    h.signalList.resize(n);
    ByteCursor sc(block);
    // The header holds each field for all signals before the next field, so every call walks the
    // whole signal list once and the calls below must stay in file order.
    auto each = [&](std::size_t width, auto&& set) {
        for (std::size_t s = 0; s < n; ++s) set(h.signalList[s], sc.Text(width), s);
    };
    each(16, [](EdfSignal& g, const std::string& t, std::size_t) {
        g.label = EdfFieldText(t);
        g.annotation = g.label == kAnnotationLabel;
    });
    each(80, [](EdfSignal& g, const std::string& t, std::size_t) { g.transducer = EdfFieldText(t); });
    each(8, [](EdfSignal& g, const std::string& t, std::size_t) { g.unit = EdfFieldText(t); });
    each(8, [](EdfSignal& g, const std::string& t, std::size_t) { g.physicalMin = EdfFieldText(t); });
    each(8, [](EdfSignal& g, const std::string& t, std::size_t) { g.physicalMax = EdfFieldText(t); });
    each(8, [](EdfSignal& g, const std::string& t, std::size_t) { g.digitalMin = EdfFieldText(t); });
    each(8, [](EdfSignal& g, const std::string& t, std::size_t) { g.digitalMax = EdfFieldText(t); });
    each(80, [](EdfSignal& g, const std::string& t, std::size_t) { g.prefiltering = EdfFieldText(t); });
    // The fields before this one take 216 bytes per signal. With 3 signals this one starts at 256
    // + 648 = 904, and the second signal's entry is at 912.
    const std::int64_t sprStart = kBlock + static_cast<std::int64_t>(n) * (16 + 80 + 8 * 5 + 80);
    each(8, [&](EdfSignal& g, const std::string& t, std::size_t s) {
        const std::int64_t at = sprStart + 8 * static_cast<std::int64_t>(s);
        g.samplesPerRecord = RequireInt(t, at, "number of samples in each data record");
        if (g.samplesPerRecord < 1)
            FailAtByte(DiagnosticKind::kBadValue, at,
                       "Signal " + std::to_string(s + 1) + " of the EDF header has " +
                           std::to_string(g.samplesPerRecord) + " samples in each data record; it needs at least 1.");
    });

    // An annotation-only EDF+ file may give its records no duration; any signal needs a real duration > 0.
    const bool onlyAnnotations =
        std::all_of(h.signalList.begin(), h.signalList.end(), [](const EdfSignal& g) { return g.annotation; });
    const auto duration = FieldReal(durationText);
    if (!duration || *duration < 0 || (*duration == 0 && !onlyAnnotations))
        FailAtByte(
            DiagnosticKind::kBadValue, 244,
            "The EDF record duration \"" + EdfFieldText(durationText) + "\" is not a number of seconds above 0.");
    h.recordDuration = *duration;

    // A record of every signal (each at most 99999999 values in its 8-digit field, so no overflow).
    std::int64_t recordSamples = 0;
    for (const EdfSignal& g : h.signalList) {
        // Annotation signals count too, as their bytes lie in each record. Signals of 100 and 50
        // values get offsets 0 and 200 and a record of 300 bytes.
        signalByteOffset_.push_back(2 * recordSamples);
        recordSamples += g.samplesPerRecord;
    }
    h.recordBytes = 2 * recordSamples;
    const std::int64_t data = size - h.headerBytes;
    // Rounded up so that a partial last record counts: 750 bytes in records of 300 make 3. The
    // file size decides; a differing stated count leads only to a warning.
    h.records = (data + h.recordBytes - 1) / h.recordBytes;
    const auto stated = FieldInt(recordsText);
    if (!stated || *stated != h.records)
        warnings_.push_back("The EDF header gives " + h.recordCountText + " data records, the file holds " +
                            std::to_string(h.records) + "; " + std::to_string(h.records) + " are read.");
    h.discontinuous = h.reserved.rfind("EDF+D", 0) == 0;
    if (h.discontinuous)
        warnings_.push_back(
            "This is a discontinuous EDF+ file (EDF+D): its records are read one after another as if the recording "
            "had no gaps.");

    // Channel and signal indexes differ once annotations are left out: an annotation between two
    // ECG signals gives channels 0 and 1 for signals 0 and 2. The duration check above guarantees
    // a divisor above 0 for the rate of each signal that is kept.
    for (std::size_t s = 0; s < n; ++s) {
        const EdfSignal& g = h.signalList[s];
        if (g.annotation) continue;
        ChannelInfo ch;
        ch.label = g.label;
        ch.unit = g.unit;
        ch.rate = static_cast<double>(g.samplesPerRecord) / h.recordDuration;
        ch.sampleCount = h.records * g.samplesPerRecord;
        const double pmin = FieldReal(g.physicalMin).value_or(0), pmax = FieldReal(g.physicalMax).value_or(0);
        const double dmin = FieldReal(g.digitalMin).value_or(0), dmax = FieldReal(g.digitalMax).value_or(0);
        // Unreadable extremes count as 0. Equal digital extremes make this quotient infinite or
        // NaN, and it is then left unused, with scale and offset at their defaults.
        const double scale = (pmax - pmin) / (dmax - dmin);
        if (dmax != dmin && std::isfinite(scale)) {
            ch.scale = scale;
            ch.offset = pmin - dmin * scale;  // physical = pmin + (d - dmin) x scale
        }
        channels_.push_back(ch);
        signalOfChannel_.push_back(static_cast<int>(s));
    }
}

int EdfReader::SignalOfChannel(int channel) const {
    CheckChannel(*this, channel);
    return signalOfChannel_[static_cast<std::size_t>(channel)];
}

std::unique_ptr<ChannelStream> EdfReader::OpenChannel(int channel) const {
    const auto s = static_cast<std::size_t>(SignalOfChannel(channel));
    // The layout is held by value, so the stream does not refer back to the reader's header.
    const EdfStream::Layout layout{header_.headerBytes,  header_.recordBytes,
                                   header_.records,      header_.signalList[s].samplesPerRecord,
                                   signalByteOffset_[s], order_};
    return std::make_unique<EdfStream>(file_, layout);
}

std::unique_ptr<EdfReader> OpenEdf(const std::filesystem::path& file, EdfByteOrder order) {
    return std::make_unique<EdfReader>(file, order);
}

}  // namespace importer
