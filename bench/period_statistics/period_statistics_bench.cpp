// Both periods' statistics (the work of one period check) on a full-capacity recording with 60 s segments.

#include "analysis/shell/period_check.h"
#include "analysis/shell/period_statistics.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Builds the session by hand, filling the beat arrays first because the resampled length and both
// period borders derive from the last beat's time.
shell::AnalysisSession MakeFullRecording() {
    shell::AnalysisSession s;
    const std::size_t n = shell::kBeatCapacity;  // 1,000,001 beats, about 9.3 days
    s.beats.BeatRR.resize(n);
    s.beats.BeatTime.resize(n);
    std::uint32_t seed = 1;
    float time = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Unsigned arithmetic wraps modulo 2^32, so the fixed seed gives the same beats on every
        // run.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits, which a float holds exactly, scale to intervals of 600 to 1200 ms.
        const float rr = 600.0f + static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 600.0f;
        // Beat 0 stays at time 0, so each later interval is the one ending at its beat.
        if (k > 0) time += rr / 1000.0f;
        s.beats.BeatRR[k] = rr;
        s.beats.BeatTime[k] = time;
    }
    // Holds the last index, one less than the array size.
    s.beats.BeatCount = static_cast<std::int32_t>(n) - 1;
    s.resampled.ResampleInterval = 0.5;
    // Truncation keeps the duration within the beats: 10.7 s gives 21 samples, hence 10.5 s.
    s.resampled.ResampledCount = static_cast<std::int32_t>(time / 0.5);
    s.resampled.RecordingDuration = s.resampled.ResampledCount * 0.5;
    s.periods.SegmentLength = 60;
    const double half = s.resampled.RecordingDuration / 2;
    s.periods.PeriodStart[1] = s.periods.PeriodBorderStart[1] = 0;
    s.periods.PeriodEnd[1] = s.periods.PeriodBorderEnd[1] = half;
    s.periods.PeriodStart[2] = s.periods.PeriodBorderStart[2] = half + 1;
    s.periods.PeriodEnd[2] = s.periods.PeriodBorderEnd[2] = s.resampled.RecordingDuration;
    return s;
}

// The whole period check with an emptied cache: selection, statistics, segments, comparison and moments.
void BM_BothPeriods(benchmark::State& state) {
    // Built outside the loop, so its cost is not timed.
    shell::AnalysisSession s = MakeFullRecording();
    shell::PeriodCheckCache cache;
    for (auto _ : state) {
        cache.Invalidate();
        if (!shell::PreveriIzracun(s, cache).Ok()) state.SkipWithError("period check refused the periods");
        benchmark::DoNotOptimize(s.results.PeriodResults[shell::ResSDANN](2, 1));
    }
    state.counters["segments"] =
        s.results.PeriodResults[shell::ResSegments](1, 1) + s.results.PeriodResults[shell::ResSegments](2, 1);
}
BENCHMARK(BM_BothPeriods)->Unit(benchmark::kMillisecond);

}  // namespace
