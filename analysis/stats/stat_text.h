#pragma once
// Number and time texts of the statistics windows, exports and reports. Two number forms: Fixed (always '.') and
// Localised ("%0.<d>f" of the platform's format routine: the decimal separator of the user's locale, handed in by
// the window layer). An undefined value (NaN, an infinity) reads "-" in both, so no "nan" or "inf" ever shows.

#include "analysis/shell/one_based.h"

#include <string>
#include <string_view>
#include <vector>

namespace stats {

// Appends `text` and a CR LF line end: the line end of every export and report text.
inline void Line(std::string& out, std::string_view text) {
    out.append(text);
    out.append("\r\n");
}

// Fixed point with '.' and `decimals` digits; "-" when undefined.
std::string Fixed(double value, int decimals);
// Fixed point with `sep` as the decimal separator; "-" when undefined.
std::string Localised(double value, int decimals, char sep);
// `text` right-aligned in `width` characters ("%10s"); a longer text is not cut.
std::string RightAligned(std::string_view text, int width);
// "%<width>.<decimals>f" with `sep`: Localised right-aligned in `width`.
std::string Field(double value, int width, int decimals, char sep);

// A span of `seconds` as hours:minutes:seconds. Hours count in total (25 h reads "25:0:0", never a wrapped time
// of day); `padded` writes minutes and seconds with two digits ("25:00:00"). A negative or undefined span is "-".
std::string SpanText(double seconds, bool padded);
// The time of day of a day fraction: unpadded "8:5:3", or padded "8:05:03".
std::string TimeOfDayText(double dayFraction, bool padded);

// How times are written: on a clock-time axis (TimeAxisHMS) as times of day after RecordingStart, else as
// seconds after RecordingStart x 86400.
struct TimeContext {
    bool hms = false;
    double recordingStart = 0;  // day fraction
};

// Start, end and duration of a period (elapsed seconds): unpadded clock times and span, or fixed point with
// `decimals` and " s" ("600.00 s").
struct PeriodTimes {
    std::string start, end, duration;
};
PeriodTimes PeriodTimeTexts(const TimeContext& time, double start, double end, int decimals = 2);

// The centre of a period: unpadded clock time, or fixed point with one decimal and no unit.
std::string CentreTimeText(const TimeContext& time, double start, double end);

// The analysed window of an export header (T1, T2, T3): padded clock times and span, or the axis seconds with one
// decimal and `sep` as separator followed by " s".
struct WindowTimes {
    std::string from, to, span;
};
WindowTimes WindowTimeTexts(const TimeContext& time, double viewStart, double viewEnd, char sep);

// The file name of a path without its folder.
std::string FileNameOf(std::string_view path);

// Line 2 of an export header: with the long form (TimeFormatActual or ViewZoomed) "of <name> from T1 to T2
// (duration= T3)", else "of <NAME> from T1 to T2" with the name upper-cased.
std::string HeaderOfLine(std::string_view path, const WindowTimes& window, bool longForm);

// What every export and report of the statistics windows reads besides the results.
struct ExportContext {
    std::string fileName;  // CurrentFileName (full path)
    TimeContext time;
    WindowTimes window;                                     // T1, T2, T3 as the window built them
    bool longHeader = false;                                // TimeFormatActual or ViewZoomed
    shell::OneBased<double, 2> periodStart{}, periodEnd{};  // elapsed s, 1 AWAKE, 2 SLEEP
    int decimalsBasic = 2;
    int decimalsExtended = 3;
    char sep = '.';  // the locale's decimal separator
};

// Lines joined with CR LF, each line ended by one.
std::string JoinLines(const std::vector<std::string>& lines);

// The head of period p's block in an export, each line ended by CR LF: a blank line ("  "), the period's name,
// " from S to E", " duration= D" and a blank line.
void AppendPeriodHead(std::string& out, const ExportContext& ctx, int p);

}  // namespace stats
