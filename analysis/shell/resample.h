#pragma once
// Resampling of the tachogram onto an even time grid by natural cubic splines fitted to overlapping windows of
// beats. Grid point g stands for time g x dt (elapsed seconds, computed in single precision).
//
// Window geometry for an interval dt: K = Round(0.5 / dt), window length W = 30 / K s, step S = 2W / 3 (W = 60 and
// S = 40 samples for dt 0.5 and 0.1). Knots are beats 1..BeatCount at their single-precision running-sum times.
// Window 0 takes beats until one lies beyond W and gives grid points 0..50; window m starts with the knots of window
// m-1 that it added and that lie beyond m·S, takes further beats until one lies beyond m·S + W, and gives grid
// points 40m + 11 .. 40m + 50. Grid points at or after the last beat are not evaluated, and the window in which the
// last beat was added is the last one.
//
// Samples begin at the first grid point at or after beat 1 whose value is not 0; from there on every grid point is
// kept, so sample i always stands for time (FirstSampleNumber + i) x dt. A grid point that lies before its window's
// first knot (after a pause of several seconds just behind a window boundary) is interpolated linearly between
// the knots around it instead of being read from a piece that does not cover it.
//
// Beside a gap (an interval much longer than the rhythm around it, where the recorder lost the signal) the spline
// swings far beyond any beat: through 0 ms across a pause of minutes, or a few intervals after a gap of seconds.
// Such samples are no heart rate; SwingBesideGaps names them.

#include "analysis/shell/session.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace shell {

struct ResampleResult {
    std::vector<float> ResampledRR;          // ms
    std::int64_t FirstSampleNumber = 0;      // grid number of sample 0
    bool CapacityReached = false;            // stopped at kResampledCapacity samples
    std::vector<std::int32_t> SwingSamples;  // SwingBesideGaps of the samples

    double FirstSampleTime(double dt) const { return static_cast<double>(FirstSampleNumber) * dt; }
};

// Resamples the intervals BeatRR[0..BeatCount] (beat 0 is not a knot) every dt seconds (dt > 0). Stops at
// kResampledCapacity samples (CapacityReached is then set).
ResampleResult ResampleTachogram(std::span<const float> beatRR, double dt);

// How far the spline's swing beside a gap reaches, in beats either side of the gap's closing beat, and how much
// longer than the rhythm there (the median of those beats) an interval is to be a gap.
inline constexpr int kSwingReach = 8;
inline constexpr float kGapRatio = 3;

// The samples (ascending indices into `samples`, sample i at grid point firstSampleNumber + i) that are the
// spline's swing beside a gap, not a heart rate: within kSwingReach beats of a gap's closing beat (the gap's own
// interval included), the samples shorter than every beat there other than the gaps, i.e. faster than any
// heart beat around the gap. A recording without gaps has none; elsewhere the spline's ordinary overshoot between
// beats stays the tachogram's own.
std::vector<std::int32_t> SwingBesideGaps(std::span<const float> beatRR, std::span<const float> samples,
                                          std::int64_t firstSampleNumber, double dt);

// The text of the resampled dump "temp.$$$": one line per sample, the time since the first sample and the value,
// each with six decimals, separated by one blank; CR LF line ends.
std::string FormatResampleDump(const ResampleResult& result, double dt);

// Writes that dump to `path` in pieces, without holding the whole text. Throws common::UserError on failure.
void WriteResampleDump(const std::string& path, const ResampleResult& result, double dt);

// Writes a scratch file (the dump) from the pieces `nextChunk` appends to its argument until it returns false.
// The text goes to a temporary file beside `path` and is renamed over it when complete, so a failed write never
// leaves a half-written dump; unlike the user's files it is not flushed to the disk first (nothing reads it after
// a crash).
void WriteScratchFile(const std::string& path, const std::function<bool(std::string&)>& nextChunk);

// The notice shown when resampling stopped at its capacity.
std::string ResampleCapacityNotice();

}  // namespace shell
