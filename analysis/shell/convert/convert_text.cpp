/*
 * Gives the converters their text handling: cutting a source into lines and fields, reading and
 * printing numbers, and building the RRI output. A conversion feeds its intervals to an RriText
 * and passed-over lines to a SkippedLines, then gives both to Finish, which returns either the
 * finished text or a refusal. Lines and fields are handed out as views, not copies, so the source
 * text must outlive them.
 */
#include "analysis/shell/convert/convert_text.h"

#include "analysis/shell/rri_file.h"
#include "analysis/shell/text_scan.h"
#include "common/numbers.h"
#include "common/strings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace shell::convert {

std::string MessageText(const std::vector<Diagnostic>& diagnostics) {
    std::string text;
    for (const Diagnostic& d : diagnostics) {
        if (!text.empty()) text += "\r\n";
        text += d.detail;
    }
    return text;
}

namespace detail {

std::vector<std::string_view> SplitLines(std::string_view text, std::size_t maxLength) {
    std::vector<std::string_view> lines;
    scan::LineCursor cursor(text);
    std::string_view line;
    while (cursor.Next(line))
        lines.push_back(maxLength > 0 && line.size() > maxLength ? line.substr(0, maxLength) : line);
    return lines;
}

bool IsBlank(std::string_view line) { return scan::TrimBlanks(line).empty(); }

std::optional<double> Number(std::string_view text) { return common::ParseDouble(text); }

std::vector<std::string_view> SplitFields(std::string_view line, char sep, int n) {
    std::vector<std::string_view> fields;
    fields.reserve(static_cast<std::size_t>(n > 0 ? n : 1));
    // Each pass takes one field and leaves the rest in `line`. With ',' and n = 3, "7,8" gives
    // "7", "8" and an empty field; with n = 2, "1,2,3" gives "1" and "2,3".
    for (int i = 1; i < n; ++i) {
        const std::size_t at = line.find(sep);
        if (at == std::string_view::npos) {
            fields.push_back(line);
            line = {};
        } else {
            fields.push_back(line.substr(0, at));
            line.remove_prefix(at + 1);
        }
    }
    fields.push_back(line);
    return fields;
}

int CountChar(std::string_view s, char c) {
    int n = 0;
    for (char x : s) n += x == c;
    return n;
}

std::string CollapseBlanks(std::string_view s) { return common::CollapseChar(s, ' '); }

double TruncTolerant(double value) {
    const double tolerance = 1e-9 * std::max(1.0, std::abs(value));
    return std::trunc(value + std::copysign(tolerance, value));
}

std::string ScientificText(double value) {
    char buf[64];
    // The magnitude is formatted alone because the sign is written separately below. The value
    // must be finite, since the text is split at its 'e'.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::abs(value), std::chars_format::scientific, 14);
    const std::string digits(buf, res.ptr);  // "8.50000000000000e+02"
    const std::size_t e = digits.find('e');
    const int exponent = std::atoi(digits.c_str() + e + 1);
    std::string out;
    out += value < 0 ? '-' : ' ';
    out += digits.substr(0, e);
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const std::string ex = std::to_string(std::abs(exponent));
    out += std::string(ex.size() < 4 ? 4 - ex.size() : 0, '0') + ex;
    return out;
}

Diagnostic Refusal(std::string text, std::int64_t line) {
    return Diagnostic{DiagnosticKind::kNotThisFormat, line, std::move(text), 0};
}

Diagnostic NoIntervals() { return Diagnostic{DiagnosticKind::kNoIntervals, 0, kNoIntervalsText, 0}; }

Conversion Refused(Diagnostic refusal) {
    Conversion c;
    c.refusal = std::move(refusal);
    return c;
}

Recognition NotRecognized(Diagnostic refusal) {
    Recognition r;
    r.refusal = std::move(refusal);
    return r;
}

void RriText::Header(std::string_view date, std::string_view time) {
    if (time.empty() || !ParseTimeOfDay(time)) return;
    text.append(date);
    text += '\t';
    text.append(time);
    text += "\r\n";
}

void RriText::Beat(double rr) {
    // The sum keeps full precision and only its printed form is rounded, so rounding errors do not
    // pile up: three intervals of 800.004 end at 2400.01, not 2400.00.
    time_ += rr;
    common::AppendFixed(text, time_, 2);
    text += '\t';
    common::AppendFixed(text, rr, 2);
    text += "\r\n";
    ++beats;
}

void RriText::Line(std::string_view line) {
    text.append(line);
    text += "\r\n";
}

void SkippedLines::Add(std::int64_t line, const std::string& reason, std::int64_t count) {
    // AddRest passes 0 when only blank lines are left, which must not produce a notice.
    if (count <= 0) return;
    for (Entry& e : entries_) {
        if (e.reason == reason) {
            e.count += count;
            return;
        }
    }
    entries_.push_back(Entry{reason, line, count});
}

void SkippedLines::AddRest(const std::vector<std::string_view>& lines, std::size_t from, const std::string& reason) {
    std::int64_t count = 0;
    for (std::size_t i = from; i < lines.size(); ++i) count += !IsBlank(lines[i]);
    Add(static_cast<std::int64_t>(from) + 1, reason, count);
}

std::vector<Diagnostic> SkippedLines::Notices() const {
    std::vector<Diagnostic> out;
    for (const Entry& e : entries_) {
        std::string text = std::to_string(e.count) + (e.count == 1 ? " line" : " lines") + " of the selected file " +
                           (e.count == 1 ? "was" : "were") + " not read (" + e.reason + ", first at line " +
                           std::to_string(e.first) + ").";
        out.push_back(Diagnostic{DiagnosticKind::kLinesNotRead, e.first, std::move(text), e.count});
    }
    return out;
}

Conversion Finish(RriText&& rri, const SkippedLines& skipped) {
    Conversion out;
    // The beat count decides, not the text, because a header line may have been written without a
    // beat after it.
    if (rri.beats == 0) {
        out.refusal = NoIntervals();
        out.notices = skipped.Notices();
        return out;
    }
    out.beats = rri.beats;
    out.rri = std::move(rri.text);
    out.notices = skipped.Notices();
    return out;
}

std::string PreviewFields(std::string_view line, char sep, int n) {
    std::string out;
    for (std::string_view f : SplitFields(line, sep, n)) {
        out.append(f);
        out += "\t   ";
    }
    return out;
}

}  // namespace detail
}  // namespace shell::convert
