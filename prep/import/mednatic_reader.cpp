/*
 * Reads text recordings of one timed value per line and learns the sampling rate by counting the
 * lines that share a clock second. The reader's constructor goes through the whole file once,
 * checks the layout and fills the info and the single channel. A stream opened later starts again
 * at the first line and parses with the same ParseLine, so checking and reading agree on what a
 * sample line is. The stream relies on the sample count found by the first pass to stop before
 * blank lines at the end.
 */
#include "prep/import/mednatic_reader.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <optional>

#include "common/strings.h"
#include "prep/import/byte_reader.h"
#include "prep/import/text_lines.h"

namespace importer {

namespace {

constexpr std::size_t kMaxMednaticLineBytes = 256;  // far more than a time and a number
constexpr int kSecondsPerDay = 24 * 3600;

// The lines of the file; a line longer than kMaxMednaticLineBytes is a variant this reader does not take.
class MednaticLines : public TextLines {
public:
    explicit MednaticLines(const std::filesystem::path& file)
        : TextLines(file, kMaxMednaticLineBytes, DiagnosticKind::kUnsupportedVariant,
                    std::string(kUnsupportedVariantText) + " The line is too long for a time and a value.") {}
};

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// "hh:mm:ss" as seconds of the day; nothing for any other text.
std::optional<int> ClockSeconds(std::string_view t) {
    // The length and the colons are checked first, so the digit positions 0-1, 3-4 and 6-7 exist.
    // "01:02:03" gives 3600 + 120 + 3 = 3723.
    if (t.size() != 8 || t[2] != ':' || t[5] != ':') return std::nullopt;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const char a = t[static_cast<std::size_t>(3 * i)], b = t[static_cast<std::size_t>(3 * i + 1)];
        if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
        parts[i] = (a - '0') * 10 + (b - '0');
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// The value after the TAB: blanks around it ignored, '.' or ',' as the decimal point, nothing else on the line.
std::optional<double> Value(std::string_view v) {
    const auto b = v.find_first_not_of(' ');
    if (b == std::string_view::npos) return std::nullopt;
    v = v.substr(b, v.find_last_not_of(' ') - b + 1);
    // std::from_chars takes no leading '+', so it is removed here; a '-' is left for it to read.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    char tmp[64];
    // The copy lets the comma be replaced without touching the caller's line; text longer than the
    // buffer counts as no number.
    if (v.empty() || v.size() > sizeof tmp) return std::nullopt;
    std::copy(v.begin(), v.end(), tmp);
    std::replace(tmp, tmp + v.size(), ',', '.');
    double x = 0;
    const auto [p, ec] = std::from_chars(tmp, tmp + v.size(), x, std::chars_format::general);
    // The whole text must be used up, so "12x" fails. std::from_chars also takes "inf" and "nan",
    // which the finite test turns away.
    if (ec != std::errc() || p != tmp + v.size() || !std::isfinite(x)) return std::nullopt;
    return x;
}

struct Parsed {
    int second;
    double value;
};

[[noreturn]] void Unsupported(std::int64_t line, const std::string& why) {
    FailAtLine(DiagnosticKind::kUnsupportedVariant, line, std::string(kUnsupportedVariantText) + " " + why);
}

// A line's fields are its time and, after the TAB, its value.
Parsed ParseLine(const TextLines& lines, std::string_view line) {
    const std::int64_t number = lines.Number();
    const LineFields fields = FieldsSeparatedBy(line, '\t');
    lines.CheckCutLine(line, fields, Value(fields.last).has_value(), 2);
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos) Unsupported(number, "The line has no TAB after its time.");
    const auto second = ClockSeconds(line.substr(0, tab));
    if (!second) Unsupported(number, "The line does not begin with a time hh:mm:ss.");
    const std::string_view rest = line.substr(tab + 1);
    // Looking for a second TAB before the value is parsed gives the more telling message; Value
    // would merely call the text no number.
    if (rest.find('\t') != std::string_view::npos) Unsupported(number, "The line holds more than one value.");
    const auto value = Value(rest);
    if (!value) Unsupported(number, "The value is not a number.");
    return {*second, *value};
}

class MedNaticStream : public ChannelStream {
public:
    MedNaticStream(const std::filesystem::path& file, std::int64_t total) : lines_(file), total_(total) {}

    // Returns fewer values than asked when the counted samples or the lines run out.
    std::size_t Read(std::span<double> out) override {
        std::size_t n = 0;
        std::string_view line;
        // The order of the tests matters: lines_.Next comes last, so no line is taken and lost
        // when `out` is full, and a blank line at the end never reaches ParseLine, which would
        // refuse it.
        while (n < out.size() && next_ < total_ && lines_.Next(line)) {
            out[n++] = ParseLine(lines_, line).value;
            ++next_;
        }
        return n;
    }

private:
    MednaticLines lines_;
    std::int64_t total_;
    std::int64_t next_ = 0;
};

}  // namespace

MedNaticReader::MedNaticReader(const std::filesystem::path& file) : file_(file) {
    MednaticLines lines(file);
    std::string_view line;
    // MednaticLines per second: the second second learns the rate, every whole second after it must hold as many; the
    // first and the last (which may be incomplete) are checked at the end.
    std::int64_t firstCount = 0, count = 0, blankFrom = 0;
    // -1 stands for "no sample line yet", as real seconds of the day start at 0.
    int current = -1;
    // Runs when the time changes, with `count` still holding the lines of the second just ended.
    // For seconds of 120, 250, 250 and 90 lines, firstCount becomes 120, the rate 250, the third
    // matches, and 90 is left for the check after the loop.
    const auto closeSecond = [&](std::int64_t atLine) {
        ++info_.seconds;
        if (info_.seconds == 2) info_.rate = static_cast<int>(std::min<std::int64_t>(count, 1 << 30));
        if (info_.seconds == 1) firstCount = count;
        if (info_.seconds > 2 && count != info_.rate)
            Unsupported(atLine, "The second ending before this line holds " + common::Counted(count, "line") +
                                    "; a whole second holds " + std::to_string(info_.rate) + ".");
    };
    while (lines.Next(line)) {
        if (IsBlank(line)) {
            // Blank lines are fine until another sample line follows; the first one's number is
            // kept for that message.
            if (!blankFrom) blankFrom = lines.Number();
            continue;
        }
        if (blankFrom) Unsupported(blankFrom, "A blank line stands between the lines of samples.");
        const Parsed p = ParseLine(lines, line);
        if (current < 0) {
            // ParseLine has accepted the line, so its first eight characters are the time.
            info_.startTime = std::string(line.substr(0, 8));
        } else if (p.second != current) {
            // The modulo carries the time over midnight: after 23:59:59, second 86399, the next
            // must be 86400 % 86400 = 0.
            if (p.second != (current + 1) % kSecondsPerDay)
                Unsupported(lines.Number(), "The time does not follow the line before it by one second.");
            closeSecond(lines.Number());
            count = 0;
        }
        current = p.second;
        ++count;
        ++info_.samples;
    }
    // The last second is never closed in the loop, so two closed seconds mean three in the file.
    // With fewer, no second is known to be whole and the rate stays unproven; an empty file ends
    // here too.
    if (info_.seconds < 2)
        throw ImportError(DiagnosticKind::kNoSamples,
                          "The recording is too short to tell its sampling rate (it needs three seconds).");
    // The last second and the first may be incomplete, not longer.
    if (count > info_.rate)
        Unsupported(lines.Number(), "Its last second holds " + std::to_string(count) + " lines, more than the " +
                                        std::to_string(info_.rate) + " of a whole second.");
    if (firstCount > info_.rate)
        Unsupported(1, "Its first second holds " + std::to_string(firstCount) + " lines, more than the " +
                           std::to_string(info_.rate) + " of a whole second.");
    ++info_.seconds;  // the last one

    ChannelInfo ch;
    ch.label = "ECG";
    ch.rate = info_.rate;
    ch.sampleCount = info_.samples;
    channels_.push_back(ch);
}

std::unique_ptr<ChannelStream> MedNaticReader::OpenChannel(int channel) const {
    CheckChannel(*this, channel);
    // The stream opens the file by its path and holds nothing of this reader, so it may outlive
    // it.
    return std::make_unique<MedNaticStream>(file_, info_.samples);
}

std::unique_ptr<MedNaticReader> OpenMedNatic(const std::filesystem::path& file) {
    return std::make_unique<MedNaticReader>(file);
}

std::unique_ptr<AcquisitionReader> OpenMedNaticFormat(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenMedNatic(file);
}

}  // namespace importer
