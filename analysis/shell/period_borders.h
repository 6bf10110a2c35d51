#pragma once
// The AWAKE and SLEEP period borders: default placement, the refresh that orders them and derives the elapsed
// period bounds, and the check of a period typed in the period dialog.

#include "analysis/shell/session.h"
#include "analysis/shell/time_axis.h"

#include <string>
#include <variant>

namespace shell {

// The readout of one period (T1, T2, dT) and where its two lines stand.
struct PeriodReadout {
    std::string t1, t2, dt;
    double lineStart = 0, lineEnd = 0;  // axis units
};

// Places AWAKE over 10 %..45 % and SLEEP over 55 %..90 % of the axis range [first, last] of the plotted series,
// unless the periods are already placed. Returns true when it placed them (the caller then refreshes).
bool ZacetniDN(Periods& periods, double firstAxisValue, double lastAxisValue);

// Refresh after any change of the borders: returns the readouts (taken before ordering, so a line keeps the
// place it was dragged to), exchanges a reversed pair, and recomputes PeriodStart/PeriodEnd in elapsed seconds.
OneBased<PeriodReadout, 2> OsveziDN(Periods& periods, const TimeAxis& axis);

// Converts all four borders when the axis changes from `from` to `to` (seconds <-> h:m:s, elapsed <-> actual),
// keeping the same elapsed times. A border still standing where an earlier change put it is converted from where
// it was placed, so switching back and forth leaves it, and PeriodStart/PeriodEnd, exactly as they were.
void ConvertBorders(Periods& periods, const TimeAxis& from, const TimeAxis& to);

// A period as typed in the period dialog.
struct PeriodEntry {
    bool hms = false;
    double fromSeconds = 0, toSeconds = 0;  // seconds mode: axis seconds (MinEditS, MaxEditS)
    int fromH = 0, fromM = 0, fromS = 0;    // h:m:s mode: clock times
    int toH = 0, toM = 0, toS = 0;
    // The borders the fields were prefilled from (axis units). The fields show them in whole seconds; a field the
    // user left as it was shown keeps its border exactly instead of that whole second.
    double borderStart = 0, borderEnd = 0;
    bool fromUnchanged = false, toUnchanged = false;
};

// The dialog's prefill from the current borders (both fields unchanged).
PeriodEntry PeriodEntryFromBorders(const Periods& periods, int period, const TimeAxis& axis);

struct AcceptedPeriod {
    double borderStart = 0, borderEnd = 0;    // axis units
    double enteredStart = 0, enteredEnd = 0;  // elapsed s
};

// Checks a typed period. On an h:m:s axis a clock time earlier than the recording's start time of day means the
// next day, so an overnight recording can take a period after midnight. A period is accepted when start < end
// and both lie within 0 .. duration + 0.5 s. Otherwise the result is the message to show.
// The range a typed period must lie in, as the refusal states it: "Enter a time from 22:15:00 to 6:27:17." on an
// h:m:s axis (clock times), else in axis seconds ("Enter a time from 0 to 29537 s.").
std::string AllowedRangeText(bool hms, const TimeAxis& axis, double recordingDuration);

std::variant<AcceptedPeriod, std::string> AcceptPeriodEntry(const PeriodEntry& entry, int period, const TimeAxis& axis,
                                                            double recordingDuration);

}  // namespace shell
