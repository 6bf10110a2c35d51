#include "analysis/shell/rri_file.h"

#include "analysis/shell/text_scan.h"
#include "common/atomic_file.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "common/user_error.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

using scan::LineCursor;
using scan::ParseDecimal;

// A line as the classification of lines 1 and 2 sees it: blanks collapsed, TABs untouched.
std::string CollapseBlanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool inRun = false;
    for (char c : s) {
        if (c == ' ') {
            inRun = true;
            continue;
        }
        if (inRun && !out.empty()) out += ' ';
        inRun = false;
        out += c;
    }
    return out;
}

struct Fields {
    std::string_view first;  // text before the first separator (the whole line without one)
    std::string_view after;  // text after the first separator (empty without one)
    char separator = 0;      // '\t', ' ' or 0
};

Fields SplitFirst(std::string_view line, char fallbackSeparator) {
    Fields f;
    if (line.find('\t') != std::string_view::npos)
        f.separator = '\t';
    else if (line.find(' ') != std::string_view::npos)
        f.separator = ' ';
    else
        f.separator = fallbackSeparator;
    const std::size_t at = f.separator ? line.find(f.separator) : std::string_view::npos;
    if (at == std::string_view::npos) {
        f.first = line;
    } else {
        f.first = line.substr(0, at);
        f.after = line.substr(at + 1);
    }
    return f;
}

// The value field of a data line: the text after its last blank or TAB, trailing blanks and TABs ignored.
// `hasSeparator` tells whether the line had two fields at all.
std::string_view LastField(std::string_view line, bool& hasSeparator) {
    std::size_t e = line.size();
    while (e > 0 && scan::IsBlankOrTab(line[e - 1])) --e;
    std::size_t b = e;
    while (b > 0 && !scan::IsBlankOrTab(line[b - 1])) --b;
    std::size_t lead = 0;
    while (lead < b && scan::IsBlankOrTab(line[lead])) ++lead;
    hasSeparator = b > lead;
    return hasSeparator ? line.substr(b, e - b) : std::string_view{};
}

bool IsBlankLine(std::string_view line) { return scan::TrimBlanks(line).empty(); }

bool IsNumber(std::string_view s) { return ParseDecimal(scan::TrimBlanks(s)).has_value(); }

// Text from the file in a message: in single quotes, at most 40 characters, controls shown as '?'.
std::string Quoted(std::string_view text, std::size_t maxChars = 40) {
    std::string out(1, '\'');
    out += common::MessageExcerpt(text, maxChars);
    out += '\'';
    return out;
}

// How messages name the file: its quoted name, or "The file" for text without one.
std::string Subject(std::string_view fileName) {
    return fileName.empty() ? std::string("The file") : Quoted(fileName, 80);
}

// Messages about a line of the file start with the file's name when it is known.
[[noreturn]] void RefuseLine(std::string_view fileName, long long lineNumber, const std::string& detail) {
    const std::string where = "Line " + std::to_string(lineNumber) + ": " + detail;
    throw common::UserError(fileName.empty() ? where : Subject(fileName) + " cannot be opened.\n" + where);
}

// The time of a header or clock line. A text with no ':' is no time at all: the file is something else.
double ParseTimeOrThrow(std::string_view text, std::string_view line, long long lineNumber, std::string_view fileName) {
    if (auto t = ParseTimeOfDay(text)) return *t;
    if (text.find(':') == std::string_view::npos)
        throw common::UserError(Subject(fileName) + " is not an RR interval file: line " + std::to_string(lineNumber) +
                                " holds no time and RR interval (" + Quoted(scan::TrimBlanks(line)) + ").");
    RefuseLine(fileName, lineNumber, Quoted(text) + " is not a valid time.");
}

// Lines 1 and 2 (the first two lines that are not blank) decide the header and the clock-time form.
void Classify(std::string_view text, RriContents& out, std::size_t& headerLineIndex, std::string_view fileName) {
    LineCursor cursor(text);
    std::string_view raw;
    std::string line1, line2;
    std::string_view raw1;
    bool have1 = false, have2 = false;
    while (cursor.Next(raw)) {
        if (IsBlankLine(raw)) continue;
        if (!have1) {
            raw1 = raw;
            line1 = CollapseBlanks(raw);
            have1 = true;
            headerLineIndex = static_cast<std::size_t>(cursor.LineNumber());
        } else {
            line2 = CollapseBlanks(raw);
            have2 = true;
            break;
        }
    }
    if (!have1) return;

    const Fields f1 = SplitFirst(line1, 0);
    bool lastIsNumber = false;
    if (f1.separator) {
        bool sep = false;
        lastIsNumber = IsNumber(LastField(line1, sep));
    }
    // A header is a first line whose second part is not a number (date, separator, time). A line without any
    // separator, or one whose last field is a number (a three-column data line), is no header.
    if (f1.separator && !IsNumber(f1.after) && !lastIsNumber) {
        out.RriHasHeader = true;
        out.RriTimeText = std::string(scan::TrimBlanks(f1.after));
        out.RriDateText = std::string(f1.first);
        out.FileStartTime = ParseTimeOrThrow(out.RriTimeText, raw1, static_cast<long long>(headerLineIndex), fileName);
    }
    if (f1.first.find(':') != std::string_view::npos) {
        out.RriDateText = "xx/xx/xx";
        out.RriTimeText = std::string(f1.first);
        out.FileStartTime = ParseTimeOrThrow(out.RriTimeText, raw1, static_cast<long long>(headerLineIndex), fileName);
    }
    if (have2) {
        const Fields f2 = SplitFirst(line2, f1.separator);
        if (!IsNumber(f2.first)) out.RriClockTimes = true;
    }
}

std::string BeatCapacityNotice() {
    return "The file holds more than 1,000,001 beats; only the first 1,000,001 beats were read.";
}

// The value of a data line for the beat scan. Empty: no value (an empty line or a single column), read as 0.
enum class ValueKind { Number, Empty, Invalid };

ValueKind LineValue(std::string_view line, double& v, bool& hasSeparator) {
    const std::string_view field = LastField(line, hasSeparator);
    if (field.empty()) {
        v = 0;
        return ValueKind::Empty;
    }
    const auto parsed = ParseDecimal(field);
    if (!parsed || !std::isfinite(static_cast<float>(*parsed))) return ValueKind::Invalid;
    v = *parsed;
    return ValueKind::Number;
}

// The longest interval a recording may hold: a gap of minutes (a lost lead) is real, a day is not.
constexpr double kLongestIntervalMs = 86400000.0;

void CheckIntervalLength(float rr, std::string_view line, long long lineNumber, std::string_view fileName) {
    if (rr <= kLongestIntervalMs) return;
    bool hasSeparator = false;
    RefuseLine(fileName, lineNumber,
               "RR interval of " + common::MessageExcerpt(LastField(line, hasSeparator)) + " ms is longer than a day.");
}

}  // namespace

std::optional<double> ParseTimeOfDay(std::string_view text) {
    text = scan::TrimBlanks(text);
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    double fraction = 0;
    while (true) {
        std::size_t start = i;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 2)
            value = value * 10 + (text[i++] - '0');
        if (i == start) return std::nullopt;
        parts[count++] = value;
        if (i == text.size()) break;
        if (text[i] == ':' && count < 3) {
            ++i;
            continue;
        }
        if ((text[i] == '.' || text[i] == ',') && count == 3) {
            ++i;
            double scale = 0.1;
            std::size_t digits = 0;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits, scale /= 10)
                fraction += (text[i] - '0') * scale;
            if (digits == 0 || i != text.size()) return std::nullopt;
            break;
        }
        return std::nullopt;
    }
    if (count < 2) return std::nullopt;
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    return ((parts[0] * 60.0 + parts[1]) * 60.0 + parts[2] + fraction) / 86400.0;
}

RriContents ParseRRIText(std::string_view text, std::string_view fileName) {
    RriContents out;
    std::size_t headerLine = 0;
    Classify(text, out, headerLine, fileName);

    // A beat line takes at least four bytes ("0 1" and a line end), so this room means no reallocation during
    // the scan without a counting pass over the text first.
    const std::size_t room = std::min<std::size_t>(text.size() / 4 + 1, kBeatCapacity);
    std::vector<float>& rr = out.beats.BeatRR;
    std::vector<float>& time = out.beats.BeatTime;
    rr.reserve(room);
    time.reserve(room);

    LineCursor cursor(text);
    std::string_view line;
    bool anySeparator = false;
    bool started = false;
    bool stoppedAtCapacity = false;
    bool finalZeroSkipped = false;
    float t = 0;
    while (cursor.Next(line)) {
        if (out.RriHasHeader && static_cast<std::size_t>(cursor.LineNumber()) == headerLine) continue;
        double v = 0;
        bool hasSeparator = false;
        const ValueKind kind = LineValue(line, v, hasSeparator);
        anySeparator = anySeparator || hasSeparator;
        if (!started) {
            // Leading lines without a positive interval (titles, zeros, blank lines) are dropped; positive is
            // what is stored (1e-47 is 0 as a float).
            if (kind != ValueKind::Number || !(static_cast<float>(v) > 0.0f)) continue;
            CheckIntervalLength(static_cast<float>(v), line, cursor.LineNumber(), fileName);
            started = true;
            rr.push_back(static_cast<float>(v));
            time.push_back(0.0f);
            continue;
        }
        if (kind == ValueKind::Invalid)
            RefuseLine(fileName, cursor.LineNumber(), Quoted(scan::TrimBlanks(line)) + " holds no valid RR interval.");
        if (v < 0) RefuseLine(fileName, cursor.LineNumber(), "negative RR interval.");
        if (rr.size() >= static_cast<std::size_t>(kBeatCapacity)) {
            // One more line is harmless only when it is the final empty line that is dropped below anyway.
            finalZeroSkipped = v == 0 && cursor.AtEnd();
            if (finalZeroSkipped) break;
            stoppedAtCapacity = true;
            break;
        }
        const float r = static_cast<float>(v);
        CheckIntervalLength(r, line, cursor.LineNumber(), fileName);
        t = static_cast<float>(static_cast<double>(t) + static_cast<double>(r) / 1000.0);
        rr.push_back(r);
        time.push_back(t);
    }

    if (rr.empty()) {
        if (!anySeparator && !text.empty() && !out.RriHasHeader) {
            throw common::UserError(Subject(fileName) +
                                    " holds no usable RR intervals: each line needs a time and an RR interval "
                                    "separated by a blank or a TAB.");
        }
        throw common::UserError(Subject(fileName) + " holds no usable RR intervals.");
    }
    // A final empty line reads as one interval of 0; only that one entry is dropped.
    if (!stoppedAtCapacity && !finalZeroSkipped && rr.size() > 1 && rr.back() == 0.0f) {
        rr.pop_back();
        time.pop_back();
    }
    if (stoppedAtCapacity) out.notices.push_back(BeatCapacityNotice());
    out.beats.BeatCount = static_cast<std::int32_t>(rr.size()) - 1;
    return out;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

RriContents ReadRRIFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw common::UserError("Cannot open file " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw common::UserError("Cannot read file " + path + ": " + std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw common::UserError("Cannot read file " + path + ": not a regular file");
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    const std::string name = FileNameOf(path);
    if (size == 0) {
        ::close(fd);
        return ParseRRIText({}, name);
    }
    // Pages are faulted in ahead for ordinary sizes; a huge file is only touched as far as the scan gets.
    const int populate = size <= (std::size_t{256} << 20) ? MAP_POPULATE : 0;
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | populate, fd, 0);
    const int mapErr = errno;
    ::close(fd);
    if (map == MAP_FAILED) throw common::UserError("Cannot read file " + path + ": " + std::strerror(mapErr));
    struct Unmap {
        void* p;
        std::size_t n;
        ~Unmap() { ::munmap(p, n); }
    } guard{map, size};
    return ParseRRIText(std::string_view(static_cast<const char*>(map), size), name);
}

namespace {

// Whole milliseconds of the time of day, wrapped at midnight. The day is taken off before rounding, so no time
// is too large for the conversion to an integer (fmod is exact).
std::int64_t ClockMillis(double dayFraction, double elapsedSeconds) {
    double ms = std::fmod(dayFraction * 86400000.0 + elapsedSeconds * 1000.0, 86400000.0);
    if (!std::isfinite(ms)) return 0;
    if (ms < 0) ms += 86400000.0;
    std::int64_t r = common::Round(ms) % 86400000;
    if (r < 0) r += 86400000;
    return r;
}

void AppendTwoDigits(std::string& out, std::int64_t v) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
}

void AppendClock(std::string& out, std::int64_t ms, bool millis) {
    out += std::to_string(ms / 3600000);
    out += ':';
    AppendTwoDigits(out, ms / 60000 % 60);
    out += ':';
    AppendTwoDigits(out, ms / 1000 % 60);
    if (millis) {
        out += '.';
        const std::int64_t f = ms % 1000;
        out += static_cast<char>('0' + f / 100);
        AppendTwoDigits(out, f % 100);
    }
}

}  // namespace

std::string ClockTextHMS(double dayFraction, double elapsedSeconds) {
    std::string s;
    AppendClock(s, ClockMillis(dayFraction, elapsedSeconds), false);
    return s;
}

std::string ClockTextHMSms(double dayFraction, double elapsedSeconds) {
    std::string s;
    AppendClock(s, ClockMillis(dayFraction, elapsedSeconds), true);
    return s;
}

RriSelection SelectionOfView(const View& view) { return RriSelection{view.Zoomed, view.ViewStart, view.ViewEnd}; }

std::string FormatRRIFile(const BeatSeries& beats, const RecordingFacts& facts, const RriSelection& selection,
                          std::int64_t* beatsWritten) {
    const double start = facts.FileStartTime.value_or(0.0);
    const std::size_t n = std::min(beats.BeatRR.size(), beats.BeatTime.size());
    const std::size_t last =
        beats.BeatCount < 0 ? 0 : std::min<std::size_t>(n, static_cast<std::size_t>(beats.BeatCount) + 1);
    std::string out;
    out.reserve(last * 24 + 64);
    std::int64_t written = 0;
    for (std::size_t k = 0; k < last; ++k) {
        const double time = beats.BeatTime[k];
        if (selection.zoomed && !(selection.start <= time && time <= selection.end)) continue;
        if (facts.RriHasHeader) {
            if (written == 0) {
                out += facts.RriDateText;
                out += ' ';
                AppendClock(out, ClockMillis(start, time), false);
                out += "\r\n";
            }
            common::AppendFixed(out, time * 1000.0, 2);
        } else if (facts.RriClockTimes) {
            AppendClock(out, ClockMillis(start, time), true);
        } else {
            common::AppendFixed(out, time * 1000.0, 2);
        }
        out += ' ';
        common::AppendFixed(out, beats.BeatRR[k], 2);
        out += "\r\n";
        ++written;
    }
    if (beatsWritten) *beatsWritten = written;
    return out;
}

std::int64_t WriteRRIFile(const std::string& path, const BeatSeries& beats, const RecordingFacts& facts,
                          const RriSelection& selection) {
    std::int64_t written = 0;
    const std::string text = FormatRRIFile(beats, facts, selection, &written);
    if (written == 0)
        throw common::UserError("No beat lies in the visible part of the tachogram; nothing was written.");
    common::WriteFileAtomic(path, text);
    return written;
}

}  // namespace shell
