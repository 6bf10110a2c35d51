/*
 * Turns zoom borders and resampled intervals into the sample window, axis ranges and readouts of a
 * chart. UnzoomedView and ZoomedView choose a window in elapsed seconds, and both end in
 * FinishView, which fits the sample indexes to the data. Sample i stands for the time (i + 1) x
 * interval, and the index arithmetic of the zoom, the cursor readout and the series range rests on
 * that. Cursor and range take heart rates through SampleHeartRate, so they leave out the same
 * samples.
 */
#include "analysis/shell/tachogram_view.h"

#include "common/numbers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <limits>

namespace shell {

namespace {
void FinishView(View& v, const ResampledSeries& r) {
    const std::int32_t last = r.ResampledCount - 1;
    // With no samples `last` is -1, and std::clamp needs a lower bound not above the upper one, so
    // the upper bound is raised to 0. The window then runs from 0 to -1 and counts 0 samples.
    v.ViewFirstSample = std::clamp(v.ViewFirstSample, 0, std::max(last, 0));
    if (v.ZoomEnd >= r.RecordingDuration) {
        v.ViewLastSample = last;
        v.ViewEndClamped = true;
    } else {
        v.ViewLastSample = std::clamp(v.ViewLastSample, -1, last);
        v.ViewEndClamped = false;
    }
    v.ViewSampleCount = std::max(0, v.ViewLastSample - v.ViewFirstSample + 1);
    v.ViewStart = v.ZoomStart;
    v.ViewEnd = v.ZoomEnd;
}
}  // namespace

View UnzoomedView(const ResampledSeries& r) {
    View v;
    v.Zoomed = false;
    v.ZoomStart = 0;
    v.ZoomEnd = r.RecordingDuration;
    v.ViewFirstSample = 0;
    v.ViewLastSample = r.ResampledCount - 1;
    FinishView(v, r);
    return v;
}

View ZoomedView(const Periods& p, const TimeAxis& axis, const ResampledSeries& r) {
    View v;
    v.Zoomed = true;
    const double x0 = std::min(p.PeriodBorderStart[1], p.PeriodBorderStart[2]);
    const double x1 = std::max(p.PeriodBorderEnd[1], p.PeriodBorderEnd[2]);
    v.ZoomStart = axis.ToElapsed(x0);
    v.ZoomEnd = axis.ToElapsed(x1);
    const double ri = r.ResampleInterval;
    // Inverts time = (i + 1) x interval: at an interval of 0.25 s, 10 s gives 40 - 1 = 39.
    // Clamping before the cast keeps a far-off border within int32; a negative result is raised to
    // 0 for the first sample below and to -1 for the last one in FinishView.
    auto index = [&](double s) {
        const double i = std::clamp(s / ri, -1.0, static_cast<double>(std::numeric_limits<std::int32_t>::max() / 2));
        return static_cast<std::int32_t>(common::Round(i)) - 1;
    };
    v.ViewFirstSample = std::max(0, index(v.ZoomStart));
    v.ViewLastSample = index(v.ZoomEnd);
    FinishView(v, r);
    return v;
}

LimitSpan SpanOfLimits(double min, double max, double halfWidth) {
    LimitSpan span;
    if (!std::isfinite(min) || !std::isfinite(max)) return span;
    span.min = std::min(min, max);
    span.max = std::max(min, max);
    if (span.min == span.max) {
        const double centre = span.min;
        span.min = centre - halfWidth;
        span.max = centre + halfWidth;
    }
    return span;
}

ValueRange ValueAxisRange(bool autoScale, double dataMin, double dataMax, double fixedMin, double fixedMax) {
    ValueRange range;
    if (autoScale) {
        range.min = dataMin, range.max = dataMax;
        if (!std::isfinite(range.min) || !std::isfinite(range.max)) range.min = 0, range.max = 1;
        if (range.min >= range.max) {
            // A flat recording: the small range of equal limits, centred on the value.
            const double centre = range.min;
            range.min = centre - 1, range.max = centre + 1;
            return range;
        }
    } else {
        const LimitSpan span = SpanOfLimits(fixedMin, fixedMax, 1);
        range.min = span.min, range.max = span.max;
        if (fixedMin == fixedMax) return range;  // widened: the axis chooses its own label spacing
    }
    // Limits of 300 and 1500 give 120. A span of 3 rounds 0.3 down to 0, which leaves the label
    // spacing to the axis.
    range.increment = std::max(0.0, static_cast<double>(common::Round((range.max - range.min) / 10)));
    return range;
}

std::optional<std::string> CheckYScale(const YScale& s) {
    if (s.autoScale) return std::nullopt;
    // Equal limits are refused as well as reversed ones, and one bad pair is enough, whichever
    // quantity is displayed.
    if (s.rrMin >= s.rrMax || s.hrMin >= s.hrMax) return std::string("Invalid Y SCALE entry!   (max<min)");
    return std::nullopt;
}

double HeartRateOf(double rr) { return rr > 0 ? 60000.0 / rr : std::numeric_limits<double>::quiet_NaN(); }

double SampleHeartRate(const ResampledSeries& r, std::size_t i) {
    // The binary search relies on SwingSamples being in ascending order. The index i is not
    // checked against ResampledRR here, so callers bound it first.
    if (std::binary_search(r.SwingSamples.begin(), r.SwingSamples.end(), static_cast<std::int64_t>(i)))
        return std::numeric_limits<double>::quiet_NaN();
    return HeartRateOf(r.ResampledRR[i]);
}

std::optional<double> CursorValue(const ResampledSeries& r, const TimeAxis& axis, double x, int quantity) {
    const double s = axis.ToElapsed(x);
    if (!(s >= 0) || s >= r.RecordingDuration || r.ResampledCount <= 0) return std::nullopt;
    // Truncating picks the sample at the end of the interval that holds s: at 0.25 s, s = 10.1
    // gives 40, whose time is 10.25 s.
    const auto i = static_cast<std::int64_t>(common::Trunc(s / r.ResampleInterval));
    if (i < 0 || i >= r.ResampledCount || i >= static_cast<std::int64_t>(r.ResampledRR.size())) return std::nullopt;
    if (quantity == 1) return r.ResampledRR[static_cast<std::size_t>(i)];
    const double hr = SampleHeartRate(r, static_cast<std::size_t>(i));
    if (std::isnan(hr)) return std::nullopt;
    return hr;
}

int NearestMarker(const std::vector<double>& times, const TimeAxis& axis, double x) {
    if (times.empty()) return -1;
    const double v = axis.hms ? x * 86400.0 : x;  // seconds of the day (or plain seconds)
    const double offset = axis.OffsetSeconds();
    const int n = static_cast<int>(times.size());
    for (int k = 0; k + 1 < n; ++k) {
        // Markers at 10, 20 and 40 s have midpoints 15 and 30, so 12 gives index 0 and exactly 15
        // gives 1. The first midpoint beyond v decides, which is why the times must ascend.
        const double mid = offset + (times[static_cast<std::size_t>(k)] + times[static_cast<std::size_t>(k + 1)]) / 2;
        if (v < mid) return k;
    }
    return n - 1;
}

SeriesRange TachogramRange(const ResampledSeries& r, const TimeAxis& axis) {
    SeriesRange out;
    if (r.ResampledCount <= 0) return out;
    out.firstX = axis.ToAxis(r.ResampleInterval);
    out.lastX = axis.ToAxis(r.ResampledCount * r.ResampleInterval);
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    // The shortest and longest intervals that have a heart rate.
    float hrLo = std::numeric_limits<float>::max(), hrHi = 0;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(r.ResampledCount), r.ResampledRR.size());
    for (std::size_t i = 0; i < n; ++i) {
        const float v = r.ResampledRR[i];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        if (std::isnan(SampleHeartRate(r, i))) continue;
        hrLo = std::min(hrLo, v);
        hrHi = std::max(hrHi, v);
    }
    out.rrMin = lo;
    out.rrMax = hi;
    const bool anyHR = hrHi > 0;
    // Rate falls as the interval grows, so the longest interval gives the lowest rate: 600 .. 1200
    // ms becomes 50 .. 100 bpm.
    out.hrMin = anyHR ? HeartRateOf(hrHi) : 0;
    out.hrMax = anyHR ? HeartRateOf(hrLo) : 0;
    return out;
}

}  // namespace shell
