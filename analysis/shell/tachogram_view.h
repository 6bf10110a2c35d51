#pragma once
// Bookkeeping of the tachogram's visible window, its value-axis range and the cross-hair readout. The window is
// kept in elapsed seconds whatever the axis shows, so headers and the RRI writer read the same values after a zoom
// on a clock-time axis.

#include "analysis/shell/session.h"
#include "analysis/shell/time_axis.h"

#include <optional>
#include <string>

namespace shell {

// The whole recording (Unzoom, and every drawing of a new recording).
View UnzoomedView(const ResampledSeries& resampled);

// The window from the earlier period start to the later period end (Zoom). The borders are axis values.
View ZoomedView(const Periods& periods, const TimeAxis& axis, const ResampledSeries& resampled);

// Value-axis range of the displayed quantity.
struct ValueRange {
    double min = 0, max = 1;
    double increment = 0;  // 0: the axis chooses its own label spacing
};

// A pair of fixed axis limits as every page reads it. The scale dialogs keep a pair entered the wrong way round or
// equal when their error box is closed without Retry; such a pair spans its two values, and equal limits stand for
// a small range, `halfWidth` either side of the value, so that no page draws or computes over an empty range.
// Limits that are not finite give 0 .. 1.
struct LimitSpan {
    double min = 0, max = 1;
};
LimitSpan SpanOfLimits(double min, double max, double halfWidth);

// Automatic: the data range and Round(range / 10); fixed: the stored limits as SpanOfLimits reads them, one unit
// either side of equal limits (the Y-scale dialog takes whole numbers). A flat recording gets the same small range.
ValueRange ValueAxisRange(bool autoScale, double dataMin, double dataMax, double fixedMin, double fixedMax);

// The fixed limits of a quantity and their check. The dialog stores a refused pair unless the user retries.
struct YScale {
    bool autoScale = true;
    std::int32_t rrMin = 300, rrMax = 1500, hrMin = 40, hrMax = 200;
};
// Nothing when both pairs are usable or the range is automatic (the pairs are then not in use), else the message
// to show ("Invalid Y SCALE entry!   (max<min)").
std::optional<std::string> CheckYScale(const YScale& scale);

// The heart rate (bpm) of a resampled interval in ms: 60000 / rr, and NaN, which a chart does not draw and a range
// passes over, for an interval at or below 0 (the spline across a long gap can dip there).
double HeartRateOf(double rr);

// The heart rate of sample i, as every view of the resampled series draws, reads and ranges it: HeartRateOf its
// interval, and NaN for a sample of the spline's swing beside a gap (ResampledSeries::SwingSamples).
double SampleHeartRate(const ResampledSeries& resampled, std::size_t i);

// Value under the cross-hair at axis value x: the resampled sample whose time lies in (s, s + interval], as RR in
// ms or HR in bpm. Nothing before the recording, past its last sample, or in HR for a sample without a heart rate
// (SampleHeartRate).
std::optional<double> CursorValue(const ResampledSeries& resampled, const TimeAxis& axis, double x, int quantity);

// Index (0-based) of the event marker nearest to axis value x by the midpoints between neighbours; -1 when there
// are no markers. `times` are elapsed seconds in ascending order.
int NearestMarker(const std::vector<double>& times, const TimeAxis& axis, double x);

// Range of the series drawn from the resampled RR values (x = axis value of (i + 1) x interval). The RR range
// covers every sample. The HR range, which every automatic heart-rate axis of the resampled series reads, covers
// the samples that have a heart rate (SampleHeartRate): neither those at or below 0 ms nor the spline's swing beside
// a gap, so it is set by the heart's rhythm; 0 .. 0 when no sample has one.
struct SeriesRange {
    double firstX = 0, lastX = 0;
    double rrMin = 0, rrMax = 0, hrMin = 0, hrMax = 0;
};
SeriesRange TachogramRange(const ResampledSeries& resampled, const TimeAxis& axis);

}  // namespace shell
