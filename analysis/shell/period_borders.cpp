/*
 * Holds the two periods as border pairs in the units of the current axis and derives their elapsed
 * bounds from them. A refresh orders each pair and recomputes the bounds, while an axis change
 * rewrites the borders alone. Both look up a stored origin per border, the value and axis it was
 * first placed with, so repeated conversions do not pile up rounding. A typed period goes another
 * way: prefilled from the borders, checked in elapsed seconds, and returned without touching the
 * periods.
 */
#include "analysis/shell/period_borders.h"

#include "common/numbers.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace shell {

// An axis range of 0 to 1000 gives 100..450 and 550..900. Only the borders are set here; the
// elapsed bounds stay old until OsveziDN runs.
bool ZacetniDN(Periods& periods, double a, double b) {
    if (periods.PeriodsPlaced) return false;
    const double d = b - a;
    periods.PeriodBorderStart[1] = a + d / 10;
    periods.PeriodBorderEnd[1] = a + 4.5 * d / 10;
    periods.PeriodBorderStart[2] = a + 5.5 * d / 10;
    periods.PeriodBorderEnd[2] = a + 9 * d / 10;
    periods.PeriodsPlaced = true;
    return true;
}

namespace {

// The origin of a border standing at `value` on `axis`: the origin it was last shown from while it still stands
// there (either of its period's two origins, as the refresh exchanges a reversed pair), else the border itself.
BorderOrigin OriginOf(double value, const TimeAxis& axis, const BorderOrigin& own, const BorderOrigin& other) {
    // Exact equality is intended: `shown` is a copy of the value written to the border, so even a
    // tiny difference means the border was moved. The border's own origin wins when both match.
    for (const BorderOrigin* o : {&own, &other}) {
        if (value == o->shown && axis == o->shownAxis) return *o;
    }
    return BorderOrigin{axis, value, axis, value};
}

double ElapsedOf(const BorderOrigin& o) { return o.axis.ToElapsed(o.value); }

}  // namespace

// With start dragged to 500 and end at 300 on a seconds axis, the texts and lines keep 500 and
// 300, dT is 200, and the stored borders become 300 and 500.
OneBased<PeriodReadout, 2> OsveziDN(Periods& periods, const TimeAxis& axis) {
    OneBased<PeriodReadout, 2> out;
    for (int p = 1; p <= 2; ++p) {
        double& start = periods.PeriodBorderStart[p];
        double& end = periods.PeriodBorderEnd[p];
        BorderOrigin startOrigin = OriginOf(start, axis, periods.StartOrigin[p], periods.EndOrigin[p]);
        BorderOrigin endOrigin = OriginOf(end, axis, periods.EndOrigin[p], periods.StartOrigin[p]);
        PeriodReadout& r = out[p];
        r.t1 = AxisValueText(start, axis.hms);
        r.t2 = AxisValueText(end, axis.hms);
        r.dt = AxisValueText(std::fabs(end - start), axis.hms);
        r.lineStart = start;
        r.lineEnd = end;
        // The origins must be exchanged together with the borders, otherwise the elapsed bounds
        // below would stay reversed.
        if (end < start) {
            std::swap(start, end);
            std::swap(startOrigin, endOrigin);
        }
        periods.StartOrigin[p] = startOrigin;
        periods.EndOrigin[p] = endOrigin;
        periods.PeriodStart[p] = ElapsedOf(startOrigin);
        periods.PeriodEnd[p] = ElapsedOf(endOrigin);
    }
    return out;
}

// `from` must be the axis the borders stand on now, or no stored origin matches and the values are
// read as newly placed. PeriodStart and PeriodEnd are not written here.
void ConvertBorders(Periods& periods, const TimeAxis& from, const TimeAxis& to) {
    // Each border is converted from where it was put, not from a value an earlier conversion rounded: back on
    // the axis it was put on it is that value again.
    auto convert = [&](const BorderOrigin& o) {
        const double value = to == o.axis ? o.value : to.ToAxis(ElapsedOf(o));
        return BorderOrigin{o.axis, o.value, to, value};
    };
    for (int p = 1; p <= 2; ++p) {
        const BorderOrigin start =
            convert(OriginOf(periods.PeriodBorderStart[p], from, periods.StartOrigin[p], periods.EndOrigin[p]));
        const BorderOrigin end =
            convert(OriginOf(periods.PeriodBorderEnd[p], from, periods.EndOrigin[p], periods.StartOrigin[p]));
        periods.StartOrigin[p] = start;
        periods.EndOrigin[p] = end;
        periods.PeriodBorderStart[p] = start.shown;
        periods.PeriodBorderEnd[p] = end.shown;
    }
}

// While a flag stays true, AcceptPeriodEntry ignores the typed fields and takes the border itself.
PeriodEntry PeriodEntryFromBorders(const Periods& periods, int period, const TimeAxis& axis) {
    PeriodEntry e;
    e.hms = axis.hms;
    const double start = periods.PeriodBorderStart[period];
    const double end = periods.PeriodBorderEnd[period];
    e.borderStart = start;
    e.borderEnd = end;
    e.fromUnchanged = e.toUnchanged = true;
    if (axis.hms) {
        ClockParts f = ClockOf(start), t = ClockOf(end);
        e.fromH = f.h, e.fromM = f.m, e.fromS = f.s;
        e.toH = t.h, e.toM = t.m, e.toS = t.s;
    } else {
        e.fromSeconds = start;
        e.toSeconds = end;
    }
    return e;
}

// With a start at 22:15:00 (80100 s) and a last second of 29537, the sum 109637 wraps at 86400 to
// 23237, shown as 6:27:17.
std::string AllowedRangeText(bool hms, const TimeAxis& axis, double duration) {
    // Whole seconds are typed; the last one the check accepts is duration + 0.5 s.
    const double last = std::floor(duration + 0.5 + 1e-6);
    if (hms) {
        auto clock = [&](double elapsed) {
            const auto t = static_cast<std::int64_t>(
                std::fmod(std::floor(std::fmod(axis.recordingStart, 1.0) * 86400.0 + 0.5) + elapsed, 86400.0));
            auto two = [](std::int64_t v) {
                return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
            };
            return std::to_string(t / 3600) + ':' + two(t / 60 % 60) + ':' + two(t % 60);
        };
        return "Enter a time from " + clock(0) + " to " + clock(last) + ".";
    }
    const double offset = axis.OffsetSeconds();
    // Rounding inward keeps both limits whole seconds within the range: an offset of 10.3 gives 11
    // as the lower one. The 1e-6 stops a tiny arithmetic excess from shifting a limit by a second.
    return "Enter a time from " + common::FormatFixed(std::ceil(offset - 1e-6), 0) + " to " +
           common::FormatFixed(std::floor(offset + last + 1e-6), 0) + " s.";
}

std::variant<AcceptedPeriod, std::string> AcceptPeriodEntry(const PeriodEntry& entry, int period, const TimeAxis& axis,
                                                            double duration) {
    AcceptedPeriod a;
    if (entry.hms) {
        // Clock times of day in seconds; the recording's own start time of day decides which day they are on.
        const double startOfDay = std::fmod(axis.recordingStart, 1.0) * 86400.0;
        auto elapsedOf = [&](int h, int m, int s) {
            double clock = h * 3600.0 + m * 60.0 + s;
            // For a start at 22:15:00, a typed 1:00:00 is 3600 s, becomes 90000 and so 9900 s
            // elapsed. The tolerance keeps the start time itself on the first day.
            if (clock + 1e-6 < startOfDay) clock += 86400.0;
            return clock - startOfDay;
        };
        a.enteredStart = elapsedOf(entry.fromH, entry.fromM, entry.fromS);
        a.enteredEnd = elapsedOf(entry.toH, entry.toM, entry.toS);
    } else {
        a.enteredEnd = static_cast<double>(common::Round(entry.toSeconds - axis.OffsetSeconds()));
        a.enteredStart = static_cast<double>(common::Round(entry.fromSeconds - axis.OffsetSeconds()));
    }
    if (entry.fromUnchanged) a.enteredStart = axis.ToElapsed(entry.borderStart);
    if (entry.toUnchanged) a.enteredEnd = axis.ToElapsed(entry.borderEnd);
    const std::string m = "Invalid " + PeriodNames[period] + " Settings entry!";
    // A reversed or empty entry is refused, not exchanged as OsveziDN does with dragged borders.
    if (a.enteredStart >= a.enteredEnd) return m + "   (Tmax < Tmin)";
    constexpr double eps = 1e-6;  // clock arithmetic must not refuse the exact limit
    auto outside = [&](double v) { return v < -eps || v > duration + 0.5 + eps; };
    if (outside(a.enteredStart) || outside(a.enteredEnd))
        return m + "   (entry<Tmin or entry>Tmax)\n" + AllowedRangeText(entry.hms, axis, duration);
    // An untouched border is returned bit for bit, so OriginOf can still match it to its stored
    // origin.
    a.borderStart = entry.fromUnchanged ? entry.borderStart : axis.ToAxis(a.enteredStart);
    a.borderEnd = entry.toUnchanged ? entry.borderEnd : axis.ToAxis(a.enteredEnd);
    return a;
}

}  // namespace shell
