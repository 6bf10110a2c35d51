/*
 * Reads records made of a text header and a binary data file, in formats 8, 16, 61, 80 and 212,
 * and feeds them to the common conversion. ParseMitHeader turns the header into a description and
 * refuses layouts the decoder does not handle; MitRecord::Open then compares it with the real size
 * of the data file and settles the number of frames. MitFrameReader decodes frames of every signal
 * strictly in order, with state carried between calls. A channel stream keeps one signal of those
 * frames and removes its zero level. Preview and conversion both go through the AcquisitionReader
 * built on top.
 */
#include "prep/import/mit_record.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string_view>
#include <system_error>

#include "common/file_util.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "prep/shell/ecg_work_file.h"

namespace importer {

namespace {

// Headers are a few kilobytes; anything far larger is not one (and is not read into memory).
constexpr std::int64_t kMaxHeaderBytes = 1 << 20;
// Running values of format 8 stay within 32 bits however long the file.
constexpr std::int64_t kMinRaw = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMaxRaw = std::numeric_limits<std::int32_t>::max();

struct Field {
    std::string_view text;
    std::size_t end = 0;  // position just behind the field in its line
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Fields of a header line, separated by runs of blanks or tabs (as WFDB reads them).
std::vector<Field> SplitFields(std::string_view line, std::size_t maxFields) {
    // Once maxFields fields are found the rest of the line is left alone; ParseSignalLine needs
    // this to take the description from behind the eighth field with its blanks intact.
    std::vector<Field> out;
    std::size_t i = 0;
    while (i < line.size() && out.size() < maxFields) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        out.push_back(Field{line.substr(start, i - start), i});
    }
    return out;
}

// Lines that carry no record or signal description: empty, a comment, or starting with a blank.
bool IsSkippedLine(std::string_view line) { return line.empty() || line.front() == '#' || IsBlank(line.front()); }

// The name is later joined to the header's folder, so separators and colons, which could lead
// elsewhere, are refused. The explicit length 4 makes the NUL character part of the searched set.
bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// The comparison is by whole text, so a format with a suffix such as "16x2" is not taken for 16.
// Its signal keeps format 0, which ParseMitHeader refuses.
bool IsSupportedFormatField(std::string_view f) {
    return f == "8" || f == "16" || f == "61" || f == "80" || f == "212";
}

// Throws kIo for a file that cannot be read and MitFormatError for one too large to be a header.
// The size is checked before any line is read.
std::vector<std::string> ReadHeaderLines(const std::filesystem::path& headerPath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(headerPath, ec))
        throw ImportError(DiagnosticKind::kIo, "Cannot open " + headerPath.string() + ": it is not a readable file.");
    const auto size = std::filesystem::file_size(headerPath, ec);
    if (ec) throw ImportError(DiagnosticKind::kIo, "Cannot read " + headerPath.string() + ".");
    if (static_cast<std::int64_t>(size) > kMaxHeaderBytes) throw MitFormatError("");
    std::ifstream in(headerPath, std::ios::binary);
    if (!in) throw ImportError(DiagnosticKind::kIo, "Cannot open " + headerPath.string() + " for reading.");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Header files may have CR LF line ends; a CR left behind would become part of the last
        // field or the description.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // Reaching the end also stops getline, so only bad() tells a read error from the normal end.
    if (in.bad()) throw ImportError(DiagnosticKind::kIo, "Cannot read " + headerPath.string() + ".");
    return lines;
}

// The range is checked before narrowing, so a number too large for an int is refused instead of
// wrapping.
int ParseIntField(std::string_view text) {
    const auto v = common::ParseInt(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) throw MitFormatError("");
    return static_cast<int>(*v);
}

// File name and format are required, later fields are optional. A number that is present but
// malformed in the fifth or sixth field is an error, while the gain stays text until MitReader
// needs it.
MitSignal ParseSignalLine(std::string_view line) {
    const auto f = SplitFields(line, 8);
    if (f.size() < 2) throw MitFormatError("");
    MitSignal s;
    s.fileName = std::string(f[0].text);
    if (!IsBareFileName(f[0].text))
        throw MitFormatError("The data file name " + s.fileName + " is not a plain file name in the header's folder.");
    s.formatText = std::string(f[1].text);
    if (IsSupportedFormatField(f[1].text)) s.format = ParseIntField(f[1].text);
    if (f.size() > 2) s.gainText = std::string(f[2].text);
    if (f.size() > 3) s.resolutionText = std::string(f[3].text);
    if (f.size() > 4) s.adcZero = ParseIntField(f[4].text);
    // Without a sixth field the signal starts at its ADC zero. Format 8 depends on this value,
    // since its samples are sums of differences from it.
    s.initialValue = f.size() > 5 ? ParseIntField(f[5].text) : s.adcZero;
    // A description exists only behind eight fields. In "a.dat 16 200 12 0 5 0 0 V1 raw" the
    // eighth field is the last "0", and after its blank "V1 raw" is taken whole.
    if (f.size() == 8) {
        std::size_t p = f[7].end;
        if (p < line.size()) ++p;  // the blank that ends the eighth field
        s.description = std::string(line.substr(p));
    }
    return s;
}

}  // namespace

// The index `li` only moves forward: record line, then one line per signal, then comments. The
// checks at the end guarantee one data file and one supported format, which MitRecord and
// MitFrameReader take for granted.
MitHeader ParseMitHeader(const std::filesystem::path& headerPath) {
    const std::vector<std::string> lines = ReadHeaderLines(headerPath);
    std::size_t li = 0;
    while (li < lines.size() && IsSkippedLine(lines[li])) ++li;
    if (li == lines.size()) throw MitFormatError("");

    MitHeader h;
    const std::string_view recordLine = lines[li++];
    const auto f = SplitFields(recordLine, 64);
    // A first field exists here, because skipped lines include empty ones and those starting with
    // a blank.
    h.recordName = std::string(f[0].text);
    if (h.recordName.find('/') != std::string::npos) throw MitFormatError("The file is a multi-segment record!");
    if (f.size() < 3) throw MitFormatError("");
    h.signalCount = ParseIntField(f[1].text);
    // The frequency may carry a counter frequency and base ("360/2(0)"); only the sampling frequency counts.
    const std::string_view fsText = f[2].text.substr(0, f[2].text.find('/'));
    const auto fs = common::ParseDouble(fsText);
    // The frequency must be a whole number from 1 to prep::kMaxTrailerRate; the floor comparison
    // turns away 128.5 as well as NaN.
    if (!fs || *fs != std::floor(*fs) || *fs < 1 || *fs > prep::kMaxTrailerRate) throw MitFormatError("");
    h.frequency = *fs;
    if (h.signalCount < 1) throw MitFormatError("The record holds no signals.");
    if (h.signalCount > kMitMaxSignals)
        throw MitFormatError("Records of more than " + std::to_string(kMitMaxSignals) + " signals are not supported.");
    if (f.size() < 4) throw MitFormatError("The header gives no number of samples.");
    const auto n = common::ParseInt(f[3].text);
    if (!n) throw MitFormatError("");
    if (*n <= 0) throw MitFormatError("The header gives no number of samples.");
    h.samplesPerSignal = *n;
    // Base time and date: the time is the one holding ':', whichever order they come in.
    if (f.size() >= 6) {
        h.baseTime = std::string(f[4].text);
        h.baseDate = std::string(f[5].text);
        if (h.baseDate.find(':') != std::string::npos) std::swap(h.baseTime, h.baseDate);
    } else if (f.size() == 5) {
        (f[4].text.find(':') != std::string_view::npos ? h.baseTime : h.baseDate) = std::string(f[4].text);
    }

    // Skipped lines may stand between signal lines. If the file ends early, `s` is the number of
    // signals already described, which the message reports.
    for (int s = 0; s < h.signalCount; ++s) {
        while (li < lines.size() && IsSkippedLine(lines[li])) ++li;
        if (li == lines.size())
            throw MitFormatError("The header describes " + std::to_string(s) + " of its " +
                                 std::to_string(h.signalCount) + " signals.");
        h.signalList.push_back(ParseSignalLine(lines[li++]));
    }
    // The first signal's format decides the layout of the whole file; the others must share it.
    const MitSignal& first = h.signalList.front();
    if (first.format == 0) throw MitFormatError("Format" + first.formatText + " is not supported.");
    for (const MitSignal& s : h.signalList) {
        // Comparing the text rather than the number also catches a later signal whose format is
        // unsupported and would just show 0.
        if (s.formatText != first.formatText)
            throw MitFormatError("The signals of this record are stored in different formats.");
        if (s.fileName != first.fileName)
            throw MitFormatError("The signals of this record are stored in more than one data file.");
    }
    // From here on, format 212 means one or two signals; MitFramesInBytes, DataBytes and the
    // decoder have cases for just these.
    if (first.format == 212 && h.signalCount > 2)
        throw MitFormatError("Format 212 records of more than 2 signals are not supported.");

    // Everything behind the last signal line counts as a comment line. One without '#' is kept as
    // an empty entry and still uses up one of the kMitMaxComments places.
    for (; li < lines.size(); ++li) {
        if (static_cast<int>(h.comments.size()) == kMitMaxComments) break;
        const std::string& line = lines[li];
        const auto hash = line.find('#');
        h.comments.push_back(hash == std::string::npos
                                 ? std::string()
                                 : common::CollapseChar(std::string_view(line).substr(hash + 1), ' '));
    }
    h.dataFile = headerPath.parent_path() / first.fileName;
    return h;
}

// Succeeds only when at least one whole frame can be read. A data file shorter than announced is
// not an error; it shortens the record and leaves a warning.
MitRecord MitRecord::Open(const std::filesystem::path& headerPath) {
    MitRecord r;
    r.header_ = ParseMitHeader(headerPath);
    const auto& h = r.header_;
    if (!common::FileCanOpen(h.dataFile.string())) throw MitFormatError("File " + h.dataFile.string() + " is missing.");
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(h.dataFile, ec));
    if (ec) throw ImportError(DiagnosticKind::kIo, "Cannot read the size of " + h.dataFile.string() + ".");
    const std::int64_t held = MitFramesInBytes(r.Format(), h.signalCount, size);
    if (held == 0)
        throw ImportError(DiagnosticKind::kNoSamples, "The data file " + h.dataFile.string() + " holds no samples.");
    // The smaller count wins: 2000 announced samples and 4500 bytes of two-signal format 212 give
    // 1500 frames and a warning. Data beyond the announced samples is ignored.
    r.frames_ = std::min(h.samplesPerSignal, held);
    if (held < h.samplesPerSignal)
        r.warnings_.push_back("The header announces " + common::Counted(h.samplesPerSignal, "sample") +
                              " per signal, the data file " + h.dataFile.filename().string() + " holds " +
                              std::to_string(held) + "; " + std::to_string(held) + " are read.");
    return r;
}

// Whole frames that fit in `bytes`, a frame being one sample of each signal. Returns 0 for no
// signals, no bytes or an unknown format. DataBytes is the counterpart and must follow the same
// layout.
std::int64_t MitFramesInBytes(int format, int signalCount, std::int64_t bytes) {
    if (signalCount < 1 || bytes <= 0) return 0;
    switch (format) {
        case 8:
        case 80:
            return bytes / signalCount;
        case 16:
        case 61:
            return bytes / (2 * static_cast<std::int64_t>(signalCount));
        case 212:
            // Three bytes hold two samples; with one signal two trailing bytes still hold one.
            if (signalCount == 2) return bytes / 3;
            // Eight bytes give 8 / 3 * 2 = 4 samples plus one from the two left over, 5 in all;
            // with seven bytes the single one left over holds no sample.
            if (signalCount == 1) return bytes / 3 * 2 + (bytes % 3 == 2 ? 1 : 0);
            return 0;
    }
    return 0;
}

int MitRecord::RoundedRate() const { return static_cast<int>(common::Round(header_.frequency)); }

// The bytes that frames_ frames occupy, which is where MitFrameReader stops even if the file goes
// on.
std::int64_t MitRecord::DataBytes() const {
    const std::int64_t n = frames_;
    const std::int64_t sig = header_.signalCount;
    switch (Format()) {
        case 8:
        case 80:
            return n * sig;
        case 16:
        case 61:
            return n * sig * 2;
        case 212: {
            const std::int64_t samples = n * sig;  // one or two signals
            // An odd sample at the end takes two bytes: 5 samples need 2 * 3 + 2 = 8, matching
            // MitFramesInBytes.
            return samples / 2 * 3 + (samples % 2 ? 2 : 0);
        }
    }
    return 0;
}

// Takes the ADC zero off. Format 80 values are also multiplied by 16, and MitReader divides the
// scale by 16 to match, so change both together.
std::int64_t MitRecord::SampleValue(int signal, std::int64_t raw) const {
    const std::int64_t v = raw - header_.signalList[static_cast<std::size_t>(signal)].adcZero;
    return Format() == 80 ? v * 16 : v;
}

// Format 8 gets one running value per signal, set to its initial value; the other formats leave
// diffState_ empty.
MitFrameReader::MitFrameReader(const MitRecord& record)
    : record_(record), file_(record.Header().dataFile), bytesLeft_(record.DataBytes()) {
    // The size was checked when the record was opened, but the file may have become shorter since
    // then.
    if (file_.Size() < bytesLeft_)
        throw ImportError(DiagnosticKind::kTruncated, "The data file " + file_.Path().string() + " is truncated.");
    if (record.Format() == 8)
        for (const MitSignal& s : record.Header().signalList) diffState_.push_back(s.initialValue);
}

// Makes sure minBytes unread bytes lie from bufferPos_ on, or throws kTruncated. It may replace
// the buffer, so spans into buffer_ must be made after the call.
void MitFrameReader::Refill(std::size_t minBytes) {
    const std::size_t keep = buffer_.size() - bufferPos_;
    if (keep >= minBytes) return;
    // Unread bytes move to the front, because a frame can straddle two blocks: 65536 bytes hold
    // 21845 frames of 3 bytes and one byte of the next.
    std::vector<std::uint8_t> next(keep);
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(bufferPos_), buffer_.end(), next.begin());
    // Never takes more than is left of the record's own bytes, so data behind the last frame stays
    // unread.
    const std::int64_t take = std::min<std::int64_t>(bytesLeft_, 1 << 16);
    next.resize(keep + static_cast<std::size_t>(take));
    file_.ReadExact(std::span<std::uint8_t>(next.data() + keep, static_cast<std::size_t>(take)));
    bytesLeft_ -= take;
    buffer_.swap(next);
    bufferPos_ = 0;
    if (buffer_.size() < minBytes)
        throw ImportError(DiagnosticKind::kTruncated, "The data file " + file_.Path().string() + " is truncated.");
}

// Decodes up to maxFrames frames into `out`, signal by signal within each frame, and returns the
// number of frames. At the end of the record it returns 0 and leaves `out` empty. Calls continue
// where the last one stopped.
std::int64_t MitFrameReader::Read(std::int64_t maxFrames, std::vector<std::int32_t>& out) {
    const int nsig = record_.SignalCount();
    const int format = record_.Format();
    const std::int64_t frames = std::min(maxFrames, record_.FrameCount() - framesRead_);
    out.resize(static_cast<std::size_t>(std::max<std::int64_t>(frames, 0) * nsig));
    std::size_t o = 0;
    for (std::int64_t fr = 0; fr < frames; ++fr) {
        switch (format) {
            case 8:  // first differences, each a signed byte, from the initial value
                Refill(static_cast<std::size_t>(nsig));
                for (int s = 0; s < nsig; ++s) {
                    auto& v = diffState_[static_cast<std::size_t>(s)];
                    // The byte is a signed difference: from 100, the bytes 0x05 and 0xFE give 105
                    // and then 103. The limited value is also the base for the next difference.
                    v = std::clamp<std::int64_t>(v + static_cast<std::int8_t>(buffer_[bufferPos_++]), kMinRaw, kMaxRaw);
                    out[o++] = static_cast<std::int32_t>(v);
                }
                break;
            case 80:  // offset binary
                Refill(static_cast<std::size_t>(nsig));
                // The stored byte 128 stands for zero, so 0 .. 255 become -128 .. 127.
                for (int s = 0; s < nsig; ++s) out[o++] = static_cast<std::int32_t>(buffer_[bufferPos_++]) - 128;
                break;
            case 16:
            case 61: {
                Refill(static_cast<std::size_t>(nsig) * 2);
                ByteCursor cur(
                    std::span<const std::uint8_t>(buffer_).subspan(bufferPos_, static_cast<std::size_t>(nsig) * 2));
                // Formats 16 and 61 differ just in byte order, low byte first for 16 and high byte
                // first for 61.
                for (int s = 0; s < nsig; ++s) out[o++] = format == 16 ? cur.I16LE() : cur.I16BE();
                bufferPos_ += static_cast<std::size_t>(nsig) * 2;
                break;
            }
            case 212: {
                // Two 12-bit samples in three bytes; with one signal the pair is two consecutive frames.
                if (nsig == 1 && pendingSecond_) {
                    out[o++] = pendingValue_;
                    pendingSecond_ = false;
                    break;
                }
                // The last frame of a one-signal record with an odd count has two bytes, not
                // three; asking for a third would fail in Refill. framesRead_ grows only after the
                // loop, so `fr` has to be added.
                const bool lastOdd = nsig == 1 && framesRead_ + fr + 1 == record_.FrameCount();
                const std::size_t need = lastOdd ? 2 : 3;
                Refill(need);
                ByteCursor cur(std::span<const std::uint8_t>(buffer_).subspan(bufferPos_, need));
                const int b0 = cur.U8(), b1 = cur.U8();
                const int b2 = lastOdd ? 0 : cur.U8();
                bufferPos_ += need;
                // The middle byte's low half tops up the first sample, its high half the second.
                // Bytes 0x34, 0xA2, 0x10 give 0x234 = 564 and 0xA10 = 2576.
                int first = ((b1 & 0x0F) << 8) | b0;
                int second = ((b1 & 0xF0) << 4) | b2;
                // Bit 11 is the sign of a 12-bit value, so 2576 becomes 2576 - 4096 = -1520.
                if (first & 0x800) first -= 4096;
                if (second & 0x800) second -= 4096;
                out[o++] = first;
                if (nsig == 2) {
                    out[o++] = second;
                } else {
                    // The second sample belongs to the next frame and waits there, even across
                    // calls. After an odd last frame there is none, and the value made from the
                    // missing byte is not used.
                    pendingSecond_ = !lastOdd;
                    pendingValue_ = second;
                }
                break;
            }
        }
    }
    framesRead_ += std::max<std::int64_t>(frames, 0);
    return std::max<std::int64_t>(frames, 0);
}

namespace {

// One signal of a record; frames are decoded in blocks and the other signals dropped.
class MitSignalStream : public ChannelStream {
public:
    MitSignalStream(const MitRecord& record, int signal) : record_(record), reader_(record), signal_(signal) {}

    // Decodes as many frames as `out` has places, then picks this signal at f * nsig + signal_.
    // raw_ is a member so that its memory is reused from call to call.
    std::size_t Read(std::span<double> out) override {
        const int nsig = record_.SignalCount();
        const std::int64_t got = reader_.Read(static_cast<std::int64_t>(out.size()), raw_);
        for (std::int64_t f = 0; f < got; ++f)
            out[static_cast<std::size_t>(f)] =
                static_cast<double>(record_.SampleValue(signal_, raw_[static_cast<std::size_t>(f * nsig + signal_)]));
        return static_cast<std::size_t>(got);
    }

private:
    // Refers to the record inside the MitReader that opened the stream, so the stream must not
    // outlive that reader.
    const MitRecord& record_;
    MitFrameReader reader_;
    int signal_;
    std::vector<std::int32_t> raw_;
};

// Holds its own copy of the record, so the caller's may go away while the reader lives.
class MitReader : public AcquisitionReader {
public:
    explicit MitReader(const MitRecord& record) : record_(record) {
        for (const MitSignal& s : record_.Header().signalList) {
            ChannelInfo ch;
            ch.label = s.description;
            ch.rate = record_.Header().frequency;
            ch.sampleCount = record_.FrameCount();
            // "200", "200(0)/mV" or "2281/mV": the gain up to the first '(' or '/', mV when no unit is given.
            const std::string& g = s.gainText;
            const auto slash = g.find('/');
            ch.unit = slash == std::string::npos ? "mV" : g.substr(slash + 1);
            const auto gain = common::ParseDouble(std::string_view(g).substr(0, g.find_first_of("(/")));
            // A gain of 200 gives a scale of 0.005. In format 80 a raw 10 with ADC zero 0 is
            // delivered as 160, and 160 / 16 / 200 is again 0.05. An unreadable or zero gain
            // leaves the default scale.
            if (gain && *gain != 0) ch.scale = (record_.Format() == 80 ? 1.0 / 16.0 : 1.0) / *gain;
            channels_.push_back(std::move(ch));
        }
    }
    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override {
        CheckChannel(*this, channel);
        return std::make_unique<MitSignalStream>(record_, channel);
    }

private:
    MitRecord record_;
    std::vector<ChannelInfo> channels_;
};

}  // namespace

std::unique_ptr<AcquisitionReader> OpenMitReader(const MitRecord& record) {
    return std::make_unique<MitReader>(record);
}

std::shared_ptr<const MitRecord> OpenMitForImport(const std::filesystem::path& headerPath) {
    auto record = std::make_shared<const MitRecord>(MitRecord::Open(headerPath));
    // Uses the frames really present, so a record cut short by its data file is refused here even
    // if its header announces enough.
    if (record->FrameCount() < kMinUsableSamples)
        throw ImportError(DiagnosticKind::kNoSamples,
                          "The record holds " + common::Counted(record->FrameCount(), "sample") +
                              " per signal; a conversion needs at least " + std::to_string(kMinUsableSamples) + ".");
    return record;
}

std::vector<std::vector<double>> ReadMitPreview(const MitRecord& record, std::int64_t frames) {
    // The temporary reader lives until the end of the full expression, and so throughout the
    // ReadPreview call.
    return ReadPreview(*OpenMitReader(record), frames);
}

// `signal` is 0-based, while the message counts from 1. The range is checked before a request is
// built, and the rate handed on is the header's frequency as an int.
ConversionResult MIT2TMP(const MitRecord& record, int signal, const SampleMapping& mapping,
                         const std::filesystem::path& workFile, const ProgressFn& progress) {
    const int nsig = record.SignalCount();
    if (signal < 0 || signal >= nsig)
        throw ImportError(DiagnosticKind::kBadChannel, "The record has no signal " + std::to_string(signal + 1) + ".");
    ConversionRequest request;
    request.channel = signal;
    request.rate = record.RoundedRate();
    request.mapping = mapping;
    return ConvertChannel(*OpenMitReader(record), request, workFile, progress);
}

}  // namespace importer
