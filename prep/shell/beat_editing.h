#pragma once
// What the RR graph and the ECG window compute: the x values of times (seconds or clock times), the samples the
// ECG window shows, the beats of the viewer window, deleting and inserting beats, the ECG zoom, the marker nearest
// to a time and the texts of the marker list.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "prep/shell/beat_list.h"
#include "prep/shell/start_time.h"

namespace prep {

// x of a time t (s from the start of the ECG work file): t + start, or (start + t) / 86400 as a day fraction.
struct PrepTimeAxis {
    double startSeconds = 0.0;  // RecordingStart x 86400
    bool hms = false;           // TimeAxisHMS
    double X(double t) const { return hms ? (startSeconds + t) / 86400.0 : startSeconds + t; }
    double T(double x) const { return hms ? x * 86400.0 - startSeconds : x - startSeconds; }
    double Step() const { return hms ? 1.0 / 86400.0 : 1.0; }  // one second in x units
};

// RecordingStart in seconds of the day: the start time of the recording when actual times are wanted, it is
// known and the recording does not come from the repository; else 0.
double RecordingStartSeconds(bool time_format_actual, const RecordingStartInfo& start);

// The samples the ECG window shows: W + 1 samples from `first`, W = Round(1000 x HalfSampleRatio x L).
// `sample_count` excludes the rate trailer. The window is centred on `centre` (s), never begins before sample 0
// and ends at the last sample when the centre lies within half a window of the end.
struct EcgWindowSpan {
    std::int64_t first = 0;
    std::int64_t width = 0;  // W
    std::int64_t count = 0;  // samples to read (W + 1, less for a recording shorter than the window)
};
EcgWindowSpan EcgWindowFor(double centre, double half_sample_ratio, int length_seconds, std::int64_t sample_count);

// The beats the viewer marks on the RR graph for a window of L seconds around `centre`: indices [first, last] of
// the beats inside [e, e + L] and the first one after it. Nothing when no beat lies at or after e.
std::optional<std::pair<std::int64_t, std::int64_t>> ViewerBeats(const BeatList& beats, double centre,
                                                                 int length_seconds, double recording_duration);

// Deletes the beat nearest to `t` (s) when it lies within 0.3 s; the following beat takes over its interval.
// The first and the last beat cannot be deleted (nothing happens within 0.3 s of them). An exact tie chooses the
// later beat. Returns the index removed.
std::optional<std::int64_t> DeleteNearestBeat(BeatList& beats, double t);

// Inserts a beat at `t` (s) strictly between the first and the last beat; the interval that held it is split.
// Returns the new beat's index.
std::optional<std::int64_t> InsertBeat(BeatList& beats, double t);

inline constexpr double kEditReach = 0.3;  // s

// The x range a zoom by `percent` shows: the middle of [xmin, xmax] less (percent - 100) % of the span at each
// side (200: the middle third; 140: the middle 11/15).
std::pair<double, double> EcgZoomRange(double xmin, double xmax, int percent);

// The marker nearest to `s` (s on the marker time scale), by the midpoints between neighbours; 0-based.
std::int64_t NearestMarker(const MarkerList& markers, double s);

// A time of day as plain integers "h:m:s" (or "h:m:s:ms" with milliseconds), no leading zeros.
std::string PlainClockText(double seconds_of_day, bool with_ms);

// One line of the marker list: two blanks, the time, a TAB, "-  ", the label.
std::string MarkerListLine(const MarkerList& markers, std::int64_t k, const PrepTimeAxis& axis);
// The heading of the marker list.
std::string MarkerListHeading(bool hms);

}  // namespace prep
