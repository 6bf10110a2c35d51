/*
 * Builds the number, time and header texts shared by the statistics outputs. Numbers pass through
 * Fixed, which turns a non-finite value into "-", and Localised then swaps the decimal point;
 * clock texts are cut into hours, minutes and seconds and joined by Hms. The period, centre and
 * window functions choose between clock time and axis seconds by the hms flag, combining a
 * recording start in days with offsets in seconds.
 */
#include "analysis/stats/stat_text.h"

#include "analysis/shell/session.h"

#include "common/numbers.h"
#include "common/strings.h"

#include <cmath>
#include <cstdint>

namespace stats {

namespace {

std::string Two(std::int64_t v) {
    std::string text = std::to_string(v);
    if (text.size() < 2) text.insert(text.begin(), '0');
    return text;
}

std::string Hms(std::int64_t h, std::int64_t m, std::int64_t s, bool padded) {
    std::string text = std::to_string(h);
    text += ':';
    text += padded ? Two(m) : std::to_string(m);
    text += ':';
    text += padded ? Two(s) : std::to_string(s);
    return text;
}

}  // namespace

std::string Fixed(double value, int decimals) {
    return std::isfinite(value) ? common::FormatFixed(value, decimals) : std::string("-");
}

std::string Localised(double value, int decimals, char sep) {
    std::string text = Fixed(value, decimals);
    if (sep != '.')
        for (char& c : text)
            if (c == '.') c = sep;
    return text;
}

std::string RightAligned(std::string_view text, int width) {
    std::string out;
    // The test comes before the subtraction because the sizes are unsigned: a text longer than the
    // width would otherwise wrap to an enormous fill count.
    if (static_cast<int>(text.size()) < width) out.assign(static_cast<std::size_t>(width) - text.size(), ' ');
    out.append(text);
    return out;
}

std::string Field(double value, int width, int decimals, char sep) {
    return RightAligned(Localised(value, decimals, sep), width);
}

std::string SpanText(double seconds, bool padded) {
    // The negated comparison catches NaN as well as negative spans, since NaN >= 0 is false.
    if (!(seconds >= 0) || !std::isfinite(seconds)) return "-";
    // Whole seconds as the platform's time decoding gives them: milliseconds rounded, then truncated.
    const std::int64_t total = std::llround(seconds * 1000.0) / 1000;
    // Rounding to milliseconds before truncating keeps tiny floating-point losses from costing a
    // second: 59.9999 becomes 60000 ms and reads "0:1:0", while 59.9 stays at 59 s.
    return Hms(total / 3600, total / 60 % 60, total % 60, padded);
}

std::string TimeOfDayText(double dayFraction, bool padded) {
    if (!std::isfinite(dayFraction)) return "-";
    // Using floor puts negative values into the same day range: -0.25 gives 0.75, which is 18:0:0.
    const double frac = dayFraction - std::floor(dayFraction);
    // The modulo follows the rounding because a fraction just below 1 can round up to a full
    // 86,400,000 ms; it then reads 0:0:0 rather than 24:0:0.
    const std::int64_t total = std::llround(frac * 86'400'000.0) % 86'400'000 / 1000;
    return Hms(total / 3600, total / 60 % 60, total % 60, padded);
}

PeriodTimes PeriodTimeTexts(const TimeContext& time, double start, double end, int decimals) {
    if (time.hms) {
        // The duration comes from elapsed seconds, not from the two clock times, so a period that
        // crosses midnight or exceeds a day keeps its full length.
        return {TimeOfDayText(time.recordingStart + start / 86400.0, false),
                TimeOfDayText(time.recordingStart + end / 86400.0, false), SpanText(end - start, false)};
    }
    // The recording start is a day fraction, so 0.5 shifts the start and end by 43200 s; the
    // duration is a difference and takes no offset.
    const double offset = time.recordingStart * 86400.0;
    return {Fixed(offset + start, decimals) + " s", Fixed(offset + end, decimals) + " s",
            Fixed(end - start, decimals) + " s"};
}

std::string CentreTimeText(const TimeContext& time, double start, double end) {
    const double centre = start + (end - start) / 2;
    if (time.hms) return TimeOfDayText(time.recordingStart + centre / 86400.0, false);
    return Fixed(time.recordingStart * 86400.0 + centre, 1);
}

WindowTimes WindowTimeTexts(const TimeContext& time, double viewStart, double viewEnd, char sep) {
    if (time.hms) {
        return {TimeOfDayText(time.recordingStart + viewStart / 86400.0, true),
                TimeOfDayText(time.recordingStart + viewEnd / 86400.0, true), SpanText(viewEnd - viewStart, true)};
    }
    const double offset = time.recordingStart * 86400.0;
    return {Localised(offset + viewStart, 1, sep) + " s", Localised(offset + viewEnd, 1, sep) + " s",
            Localised(viewEnd - viewStart, 1, sep) + " s"};
}

std::string FileNameOf(std::string_view path) {
    // Both slash styles count as separators. A path without one is returned whole, and a path
    // ending in one gives an empty name.
    const std::size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string HeaderOfLine(std::string_view path, const WindowTimes& window, bool longForm) {
    const std::string name = FileNameOf(path);
    if (longForm)
        return "of " + name + " from " + window.from + " to " + window.to + " (duration= " + window.span + ")";
    return "of " + common::UpperText(name) + " from " + window.from + " to " + window.to;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

void AppendPeriodHead(std::string& out, const ExportContext& ctx, int p) {
    const PeriodTimes t = PeriodTimeTexts(ctx.time, ctx.periodStart[p], ctx.periodEnd[p]);
    for (const std::string& line : {std::string("  "), shell::PeriodNames[p], " from " + t.start + " to " + t.end,
                                    " duration= " + t.duration, std::string("  ")}) {
        out.append(line);
        out.append("\r\n");
    }
}

}  // namespace stats
