#pragma once
// The tachogram's time axis. Everything the program keeps (periods, zoom window, markers) is in elapsed seconds
// from the first beat; only the axis and the texts shown to the user carry the clock offset:
//   seconds axis: x = RecordingStart x 86400 + t     h:m:s axis: x = RecordingStart + t / 86400 (a day fraction)
// RecordingStart is 0 on an elapsed-time axis, otherwise the recording's start time of day.

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

struct TimeAxis {
    bool hms = false;           // TimeAxisHMS: the axis counts days (shown as h:m:s) instead of seconds
    double recordingStart = 0;  // RecordingStart, a day fraction

    double ToAxis(double elapsed) const;
    double ToElapsed(double axisValue) const;
    // The clock offset in axis seconds (RecordingStart x 86400).
    double OffsetSeconds() const { return recordingStart * 86400.0; }

    bool operator==(const TimeAxis&) const = default;
};

// A day fraction as unpadded hours, minutes and seconds of its time of day ("9:5:7"); with `millis` a fourth
// field of milliseconds ("9:5:7:250").
std::string ClockText(double dayFraction, bool millis = false);

// A value of the axis as the period readouts show it: h:m:s, or seconds with two decimals.
std::string AxisValueText(double axisValue, bool hms);

// Hours, minutes and seconds of the time of day of a day fraction (milliseconds rounded to whole seconds).
struct ClockParts {
    int h = 0, m = 0, s = 0;
};
ClockParts ClockOf(double dayFraction);

// The texts of a window's start and end (ScratchText2 / ScratchText3): clock times on an h:m:s axis, else the
// axis seconds with one decimal and " s".
std::string WindowStartText(const TimeAxis& axis, double elapsedStart);
std::string WindowEndText(const TimeAxis& axis, double elapsedEnd);

// Elapsed times of the time-segment marks: 0, L, 2L, ... up to the last one not after `duration`. A length below
// 1 s (only from a damaged settings file) is taken as 1 s so the list always ends.
std::vector<double> SegmentMarkTimes(std::int32_t segmentLength, double duration);

}  // namespace shell
