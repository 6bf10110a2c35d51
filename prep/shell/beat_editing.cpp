/*
 * Does the arithmetic behind the ECG window, the RR graph and the marker list in free functions
 * without state of their own. Times are in seconds, RR intervals in milliseconds. The beat
 * functions search BeatTime by bisection, so it has to be ascending; DeleteNearestBeat and
 * InsertBeat change BeatTime and BeatRR together to keep both at the same length.
 */
#include "prep/shell/beat_editing.h"

#include "common/numbers.h"

#include <algorithm>
#include <cmath>

namespace prep {

double RecordingStartSeconds(bool time_format_actual, const RecordingStartInfo& start) {
    if (!time_format_actual || !start.StartTimeKnown || start.FromRepository) return 0.0;
    const auto t = ParseClockTime(start.RecordingTimeText);
    if (!t) return 0.0;
    return t->hour * 3600.0 + t->minute * 60.0 + t->second + t->millisecond / 1000.0;
}

EcgWindowSpan EcgWindowFor(double centre, double half_sample_ratio, int length_seconds, std::int64_t sample_count) {
    EcgWindowSpan w;
    w.width = common::Round(1000.0 * half_sample_ratio * length_seconds);
    std::int64_t s0 = common::Round(1000.0 * centre * half_sample_ratio) - w.width / 2;
    if (s0 < 0) s0 = 0;
    // With 0.25 samples per ms, 10 s and 6000 samples, width is 2500. Around 20 s the window would
    // begin at 3750 and run past the end, so it begins at 3499 and its last sample is 5999.
    if (s0 + w.width >= sample_count) s0 = sample_count - w.width - 1;
    if (s0 < 0) s0 = 0;  // a recording shorter than the window
    w.first = s0;
    w.count = std::max<std::int64_t>(0, std::min(w.width + 1, sample_count - s0));
    return w;
}

std::optional<std::pair<std::int64_t, std::int64_t>> ViewerBeats(const BeatList& beats, double centre,
                                                                 int length_seconds, double recording_duration) {
    const double L = length_seconds;
    double e = centre - L / 2.0;
    if (e < 0) e = 0;
    if (L + e >= recording_duration) e = std::max(0.0, recording_duration - L - 1.0);
    const auto& T = beats.BeatTime;
    const auto first = static_cast<std::int64_t>(std::lower_bound(T.begin(), T.end(), e) - T.begin());
    if (first >= beats.BeatCount()) return std::nullopt;
    const auto after = static_cast<std::int64_t>(std::upper_bound(T.begin(), T.end(), e + L) - T.begin());
    // upper_bound already gives the first beat after the window; the minimum covers a window that
    // reaches past the last beat.
    return std::make_pair(first, std::min(after, beats.LastBeatIndex()));
}

std::optional<std::int64_t> DeleteNearestBeat(BeatList& beats, double t) {
    const std::int64_t n = beats.BeatCount();
    if (n < 3) return std::nullopt;
    auto& T = beats.BeatTime;
    if (t <= T.front() + kEditReach || t >= T.back() - kEditReach) return std::nullopt;
    const auto later = static_cast<std::int64_t>(std::lower_bound(T.begin(), T.end(), t) - T.begin());
    std::int64_t j = later;
    // later can equal n, so that test has to come before T[later] is read.
    if (later >= n ||
        (later > 0 && t - T[static_cast<std::size_t>(later - 1)] < T[static_cast<std::size_t>(later)] - t))
        j = later - 1;
    if (std::fabs(t - T[static_cast<std::size_t>(j)]) >= kEditReach) return std::nullopt;
    if (j <= 0 || j >= n - 1) return std::nullopt;
    const auto ju = static_cast<std::size_t>(j);
    // Done before the erase, while the indices still match: with beats at 1.0, 1.8 and 2.6 s, 800
    // ms apart, removing 1.8 leaves 1600 ms at 2.6.
    beats.BeatRR[ju + 1] += beats.BeatRR[ju];
    T.erase(T.begin() + j);
    beats.BeatRR.erase(beats.BeatRR.begin() + j);
    return j;
}

std::optional<std::int64_t> InsertBeat(BeatList& beats, double t) {
    if (beats.BeatCount() < 2) return std::nullopt;
    auto& T = beats.BeatTime;
    // The strict bounds make k at least 1 and at most the last index, so T[k - 1] and T[k] both
    // exist.
    if (!(T.front() < t && t < T.back())) return std::nullopt;
    const auto k = static_cast<std::size_t>(std::upper_bound(T.begin(), T.end(), t) - T.begin());
    const double before = T[k - 1];
    // Set before the insertion shifts entry k. A beat at 1.4 s between 1.0 and 2.0 s leaves 600 ms
    // here and gets 400 ms itself.
    beats.BeatRR[k] = (T[k] - t) * 1000.0;
    T.insert(T.begin() + static_cast<std::ptrdiff_t>(k), t);
    beats.BeatRR.insert(beats.BeatRR.begin() + static_cast<std::ptrdiff_t>(k), (t - before) * 1000.0);
    return static_cast<std::int64_t>(k);
}

std::pair<double, double> EcgZoomRange(double xmin, double xmax, int percent) {
    // For [0, 30] and 200 %, c is 30, the targets are 30 and 0, and a third of the way gives [10,
    // 20].
    const double c = (xmax - xmin) * (percent - 100) / 100.0;
    // The zoom moves each end of the axis one third of the way to the target (one animation step).
    const double tmin = xmin + c, tmax = xmax - c;
    return {xmin + (tmin - xmin) / 3.0, xmax + (tmax - xmax) / 3.0};
}

std::int64_t NearestMarker(const MarkerList& markers, double s) {
    const auto& T = markers.MarkerTimes;
    const std::int64_t n = markers.MarkerCount();
    if (n < 2 || s <= (T[0] + T[1]) / 2.0) return 0;
    for (std::int64_t i = 1; i + 1 < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if ((T[u - 1] + T[u]) / 2.0 < s && s < (T[u] + T[u + 1]) / 2.0) return i;
    }
    return n - 1;
}

std::string PlainClockText(double seconds_of_day, bool with_ms) {
    // Rounded before the split so that a carry reaches the minutes: 59.9996 s gives 0:1:0.
    const std::int64_t ms_total = common::Round(seconds_of_day * 1000.0);
    const std::int64_t day = 86400000;
    // The second remainder brings negative times into the day: -1 s becomes 86399000 ms, 23:59:59.
    const std::int64_t ms = ((ms_total % day) + day) % day;
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) about a chain of operator+ here.
    std::string out = std::to_string(ms / 3600000);
    for (const std::int64_t part : {ms / 60000 % 60, ms / 1000 % 60}) {
        out += ':';
        out += std::to_string(part);
    }
    if (with_ms) {
        out += ':';
        out += std::to_string(ms % 1000);
    }
    return out;
}

std::string MarkerListHeading(bool hms) { return hms ? "Time (h:m:s:ms)  -  Text" : "Time (s)  -  Text"; }

std::string MarkerListLine(const MarkerList& markers, std::int64_t k, const PrepTimeAxis& axis) {
    const auto u = static_cast<std::size_t>(k);
    const double t = markers.MarkerTimes[u];
    const std::string time =
        axis.hms ? PlainClockText(axis.startSeconds + t, true) : common::FormatFixed(t + axis.startSeconds, 1);
    return "  " + time + "\t-  " + markers.MarkerLabels[u];
}

}  // namespace prep
