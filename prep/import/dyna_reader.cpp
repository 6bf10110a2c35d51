/*
 * Reads XML-like text recordings line by line, without an XML parser, relying on the position and
 * exact wording of certain lines. The constructor makes one full pass: eight header lines, twelve
 * signal definitions, then the measurement block, where it counts the samples. It keeps the number
 * of the line that opens the block, and each channel stream reads the file again from the start up
 * to that line. Streams find their values by the signal's name and subtract the baseline, which
 * the channel description carries as its offset.
 */
#include "prep/import/dyna_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/strings.h"
#include "prep/import/byte_reader.h"

namespace importer {

namespace {

constexpr std::size_t kBuffer = 1 << 16;
constexpr std::size_t kMaxLine = 1 << 20;  // a longer line is no line of this format

// The lines of a text file through the checked byte reader; CR LF and LF ends, the last line may lack its end.
class DynaLines {
public:
    explicit DynaLines(const std::filesystem::path& file) : in_(file) {}

    // The view points into buffer_ and holds only until the next call, which may move or regrow
    // the buffer.
    bool Next(std::string_view& line) {
        for (;;) {
            const char* begin = buffer_.data() + pos_;
            const std::size_t avail = buffer_.size() - pos_;
            const void* nl = avail ? std::memchr(begin, '\n', avail) : nullptr;
            // At the end of the file a rest without a line feed still counts as a line.
            if (nl || (eof_ && avail > 0)) {
                const std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - begin) : avail;
                pos_ += nl ? len + 1 : len;
                line = std::string_view(begin, len);
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                ++number_;
                return true;
            }
            if (eof_) return false;
            // Checked before more is read, so a file without line ends cannot fill the memory. The
            // unfinished line has not been counted yet, hence number_ + 1.
            if (avail > kMaxLine)
                FailAtLine(DiagnosticKind::kBadValue, number_ + 1, "A line of the file is longer than 1 MiB.");
            // Drops the lines already delivered and moves the unfinished one to the front. This
            // makes begin invalid, so the loop computes it anew.
            buffer_.erase(0, pos_);
            pos_ = 0;
            const std::size_t old = buffer_.size();
            buffer_.resize(old + kBuffer);
            const std::size_t got =
                in_.ReadSome(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(buffer_.data()) + old, kBuffer));
            buffer_.resize(old + got);
            // The loop runs once more after this to deliver a last line without an end.
            if (got == 0) eof_ = true;
        }
    }
    std::int64_t Number() const { return number_; }

private:
    BinaryFile in_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool eof_ = false;
    std::int64_t number_ = 0;
};

// The line with TABs trimmed at both ends and runs of TABs inside reduced to one.
bool Reads(std::string_view line, std::string_view what) {
    const std::size_t first = line.find_first_not_of('\t');
    // A line of TABs alone equals the empty text.
    if (first == std::string_view::npos) return what.empty();
    line = line.substr(first, line.find_last_not_of('\t') - first + 1);
    // Spares building a new string when no TAB is left inside. Blanks are not trimmed, so a line
    // indented with blanks does not match.
    if (line.find('\t') == std::string_view::npos) return line == what;
    return common::CollapseChar(line, '\t') == what;
}

// TextAfter("<", TextBefore(" ", line)).
std::string_view ElementName(std::string_view line) {
    // For a line that starts with '<', the word "realtime" and a blank, the result is "realtime".
    // When '>' follows the name directly it stays in the result, so such a line is not taken for a
    // sample.
    const std::size_t blank = line.find(' ');
    const std::string_view head = line.substr(0, blank);
    const std::size_t lt = head.find('<');
    return lt == std::string_view::npos ? std::string_view() : head.substr(lt + 1);
}

std::string FirstQuoted(std::string_view line) {
    const std::size_t a = line.find('"');
    if (a == std::string_view::npos) return {};
    // Without a closing quote the rest of the line is returned.
    const std::size_t b = line.find('"', a + 1);
    return std::string(line.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1));
}

[[noreturn]] void EndsEarly(std::int64_t line, const std::string& what) {
    FailAtLine(DiagnosticKind::kTruncated, line, "The Dyna-Vision file ends before " + what + ".");
}

void ParseStart(std::string_view line, DynaHeader& h) {
    // Takes the text between the first '>' and the next '<': "20210305_142530" becomes
    // "2021/03/05" and "14:25:30". A line of another shape is no error; the fields concerned keep
    // their defaults.
    const std::size_t gt = line.find('>');
    if (gt == std::string_view::npos) return;
    std::string_view inner = line.substr(gt + 1);
    inner = inner.substr(0, inner.find('<'));
    const std::size_t us = inner.find('_');
    if (us == std::string_view::npos) return;
    const std::string_view date = inner.substr(0, us), time = inner.substr(us + 1);
    if (date.size() >= 8)
        h.recordingDate = std::string(date.substr(0, 4)) + "/" + std::string(date.substr(4, 2)) + "/" +
                          std::string(date.substr(6, 2));
    if (time.size() >= 6)
        h.recordingTime = std::string(time.substr(0, 2)) + ":" + std::string(time.substr(2, 2)) + ":" +
                          std::string(time.substr(4, 2));
}

void ParsePatient(std::string_view line, DynaHeader& h) {
    const auto quotes = static_cast<int>(std::count(line.begin(), line.end(), '"'));
    std::string rest(line);
    // Each turn uses up two quotes, so quotes / 2 guarantees that both exist when the erase below
    // looks for them. Attributes beyond kDynaMaxPatientLines are dropped.
    for (int k = 0; k < std::min(quotes / 2, kDynaMaxPatientLines); ++k) {
        const std::string name = common::TextAfter(" ", common::TextBefore("=", rest));
        const std::string value = common::TextBefore("\"", common::TextAfter("\"", rest));
        h.patientLines.push_back("  " + name + " = " + value);
        const std::size_t first = rest.find('"');
        // Removes everything through the closing quote, so that the next attribute stands at the
        // front: after id="7" is taken, the rest begins with the blank before the next name.
        rest.erase(0, rest.find('"', first + 1) + 1);
    }
}

DynaSignal ParseSignal(std::string_view line) {
    DynaSignal s;
    s.name = FirstQuoted(line);
    const std::string head = common::TextBeforeLast("\" />", line);
    // The description is the value of the last attribute before the closing "/>", whatever that
    // attribute is called.
    s.description = common::TextAfterLast("\"", head);
    if (const auto unit = DynaAttribute(line, "unit")) s.unit = std::string(*unit);
    return s;
}

// The integer value of an attribute in a data line, less the baseline.
double SampleValue(std::string_view line, const std::string& name, int baseline, std::int64_t lineNumber) {
    const auto text = DynaAttribute(line, name);
    std::int64_t v = 0;
    if (text) {
        const char* b = text->data();
        const char* e = b + text->size();
        // from_chars takes no leading '+'. The test b != e covers an empty value.
        if (b != e && *b == '+') ++b;
        const auto [end, ec] = std::from_chars(b, e, v);
        // The whole text must be an integer, so "12.5" fails. A stored 2100 with a baseline of
        // 2048 gives 52.
        if (ec == std::errc() && end == e && b != e) return static_cast<double>(v) - baseline;
    }
    FailAtLine(
        DiagnosticKind::kBadValue, lineNumber,
        text ? "The value \"" + std::string(text->substr(0, 40)) + "\" of signal " + name + " is not a whole number."
             : "The sample has no value of signal " + name + ".");
}

class DynaStream : public ChannelStream {
public:
    DynaStream(const std::filesystem::path& file, std::int64_t startLine, std::string name, int baseline)
        : lines_(file), name_(std::move(name)), baseline_(baseline) {
        std::string_view line;
        // The line number is tested before Next is called; the other way round, one line too many
        // would be consumed and the first sample could be lost.
        while (lines_.Number() < startLine && lines_.Next(line)) {
        }
    }

    std::size_t Read(std::span<double> out) override {
        std::size_t n = 0;
        std::string_view line;
        while (n < out.size() && !done_) {
            // The end of the file closes the block just like its closing line, as in the
            // constructor's count. done_ makes later calls return 0 instead of reading on behind
            // the block.
            if (!lines_.Next(line) || Reads(line, "</measurement>")) {
                done_ = true;
                break;
            }
            // This is the same test the constructor counts with, so the stream delivers as many
            // values as the channel announces. Other lines in the block are passed over.
            if (ElementName(line) == "realtime") out[n++] = SampleValue(line, name_, baseline_, lines_.Number());
        }
        return n;
    }

private:
    DynaLines lines_;
    std::string name_;
    int baseline_;
    bool done_ = false;
};

}  // namespace

std::optional<std::string_view> DynaAttribute(std::string_view line, std::string_view name) {
    // An empty name would match at every position.
    if (name.empty()) return std::nullopt;
    for (std::size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
        const bool starts = at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t' || line[at - 1] == '<';
        const std::size_t q = at + name.size();
        if (!starts || line.substr(q, 2) != "=\"") continue;
        const std::size_t end = line.find('"', q + 2);
        // A value without its closing quote counts as missing.
        if (end == std::string_view::npos) return std::nullopt;
        return line.substr(q + 2, end - q - 2);
    }
    return std::nullopt;
}

DynaReader::DynaReader(const std::filesystem::path& file, int baseline) : file_(file), baseline_(baseline) {
    DynaHeader& h = header_;
    DynaLines lines(file);
    std::string_view line;
    // These values are found by line number alone; the names of their elements are not checked.
    for (int n = 1; n <= 8; ++n) {
        if (!lines.Next(line)) EndsEarly(lines.Number(), "line 8 of its header");
        if (n == 3) h.xmlVersion = FirstQuoted(line);
        if (n == 5) ParseStart(line, h);
        if (n == 7) h.rateText = FirstQuoted(line);
        if (n == 8) ParsePatient(line, h);
    }
    do {
        if (!lines.Next(line)) EndsEarly(lines.Number(), "the line \"<realtime_signals>\"");
    } while (!Reads(line, "<realtime_signals>"));
    // The line after the opening of the signal list is skipped without looking at it; the
    // definitions begin on the next one.
    if (!lines.Next(line)) EndsEarly(lines.Number(), "its signal definitions");
    for (int k = 0; k < kDynaSignals; ++k) {
        if (!lines.Next(line)) EndsEarly(lines.Number(), "its 12 signal definitions");
        h.signalList.push_back(ParseSignal(line));
    }
    do {
        if (!lines.Next(line)) EndsEarly(lines.Number(), "the line \"<measurement>\"");
    } while (!Reads(line, "<measurement>"));
    // The streams skip through this line, so it must be the number of the opening line itself and
    // not of the first sample.
    h.measurementLine = lines.Number();
    bool inMeasurement = true;
    while (lines.Next(line)) {
        // Reading goes on after the block because the length check below counts the lines of the
        // whole file.
        if (!inMeasurement) continue;  // counting the lines only
        if (Reads(line, "</measurement>"))
            inMeasurement = false;
        else if (ElementName(line) == "realtime")
            ++h.samples;
    }
    if (lines.Number() < kDynaMinLines) throw ImportError(DiagnosticKind::kNoSamples, "Data file is too short.");

    // The frequency is read with '.' as the decimal separator, whatever the locale.
    const char* b = h.rateText.data();
    const char* e = b + h.rateText.size();
    const auto [end, ec] = std::from_chars(b, e, h.rate);
    // The whole text must be a number, so "500 Hz" is refused. "inf" and "nan" would get through
    // from_chars and are caught by isfinite.
    if (ec != std::errc() || end != e || b == e || !std::isfinite(h.rate) || h.rate <= 0)
        FailAtLine(DiagnosticKind::kBadRate, 7,
                   "The sampling frequency \"" + h.rateText.substr(0, 40) + "\" is not a number of Hz above 0.");

    // Channels follow the order of the definitions, which lets OpenChannel use the channel number
    // as an index into signalList.
    for (const DynaSignal& s : h.signalList) {
        ChannelInfo ch;
        ch.label = s.name;
        ch.unit = s.unit;
        ch.rate = h.rate;
        ch.offset = baseline;  // physical = value as stored
        ch.sampleCount = h.samples;
        channels_.push_back(ch);
    }
}

std::unique_ptr<ChannelStream> DynaReader::OpenChannel(int channel) const {
    CheckChannel(*this, channel);
    // The stream searches by name, so the attributes of a sample line may stand in any order.
    return std::make_unique<DynaStream>(file_, header_.measurementLine,
                                        header_.signalList[static_cast<std::size_t>(channel)].name, baseline_);
}

std::unique_ptr<DynaReader> OpenDynaVision(const std::filesystem::path& file, int baseline) {
    return std::make_unique<DynaReader>(file, baseline);
}

}  // namespace importer
