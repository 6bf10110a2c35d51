/*
 * Converts between elapsed seconds and axis values and writes times as text. ToAxis and ToElapsed
 * are inverses that both read hms and recordingStart, so a value must go back through the same
 * axis settings it came from. Clock times pass through MillisOfDay, which reduces a day fraction
 * to whole milliseconds before it is split into fields.
 */
#include "analysis/shell/time_axis.h"

#include "common/numbers.h"

#include <cmath>

namespace shell {

double TimeAxis::ToAxis(double elapsed) const {
    return hms ? recordingStart + elapsed / 86400.0 : OffsetSeconds() + elapsed;
}

double TimeAxis::ToElapsed(double axisValue) const {
    return hms ? (axisValue - recordingStart) * 86400.0 : axisValue - OffsetSeconds();
}

namespace {
// Milliseconds of the time of day, as the platform's time decoding gives them.
std::int64_t MillisOfDay(double dayFraction) {
    double frac = dayFraction - std::floor(dayFraction);
    auto ms = static_cast<std::int64_t>(std::llround(frac * 86'400'000.0));
    // Rounding a fraction just below 1 can reach 86,400,000; the remainder turns that into
    // midnight instead of hour 24.
    return ms % 86'400'000;
}
}  // namespace

ClockParts ClockOf(double dayFraction) {
    std::int64_t ms = MillisOfDay(dayFraction);
    // Rounds to the nearest second, where ClockText cuts the milliseconds off: 23:59:59.600
    // becomes 0:0:0 here but 23:59:59 there. The remainder keeps the hour below 24.
    std::int64_t sec = (ms + 500) / 1000 % 86400;
    return ClockParts{static_cast<int>(sec / 3600), static_cast<int>(sec / 60 % 60), static_cast<int>(sec % 60)};
}

std::string ClockText(double dayFraction, bool millis) {
    std::int64_t ms = MillisOfDay(dayFraction);
    std::int64_t sec = ms / 1000;
    std::string text;
    text.append(std::to_string(sec / 3600)).append(1, ':');
    text.append(std::to_string(sec / 60 % 60)).append(1, ':');
    text.append(std::to_string(sec % 60));
    if (millis) text.append(1, ':').append(std::to_string(ms % 1000));
    return text;
}

std::string AxisValueText(double axisValue, bool hms) {
    return hms ? ClockText(axisValue) : common::FormatFixed(axisValue, 2);
}

std::string WindowStartText(const TimeAxis& axis, double elapsedStart) {
    if (axis.hms) return ClockText(axis.recordingStart + elapsedStart / 86400.0);
    std::string text = common::FormatFixed(axis.OffsetSeconds() + elapsedStart, 1);
    text.append(" s");
    return text;
}

std::string WindowEndText(const TimeAxis& axis, double elapsedEnd) { return WindowStartText(axis, elapsedEnd); }

std::vector<double> SegmentMarkTimes(std::int32_t segmentLength, double duration) {
    std::vector<double> marks;
    // Written as a negation so that a NaN duration also gives an empty list.
    if (!(duration >= 0)) return marks;
    const double step = segmentLength < 1 ? 1.0 : static_cast<double>(segmentLength);
    const auto count = static_cast<std::int64_t>(std::floor(duration / step));
    // One more than the quotient, because 0 is a mark too: length 300 and duration 1000 give 0,
    // 300, 600 and 900.
    marks.reserve(static_cast<std::size_t>(count + 1));
    for (std::int64_t k = 0; k <= count; ++k) marks.push_back(static_cast<double>(k) * step);
    return marks;
}

}  // namespace shell
