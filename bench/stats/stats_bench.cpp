// Histogram and Poincaré computations of both periods on a full-capacity recording (1,000,001 beats, each
// period half of it), as the windows run them when they open.

#include "analysis/shell/period_check.h"
#include "analysis/shell/preference_keys.h"
#include "analysis/stats/period_analysis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

const shell::AnalysisSession& FullRecording() {
    static const shell::AnalysisSession session = [] {
        shell::AnalysisSession s;
        const std::size_t n = shell::kBeatCapacity;
        s.beats.BeatRR.resize(n);
        s.beats.BeatTime.resize(n);
        std::uint32_t seed = 1;
        float time = 0;
        for (std::size_t k = 0; k < n; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const float rr = 600.0f + static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 600.0f;
            if (k > 0) time += rr / 1000.0f;
            s.beats.BeatRR[k] = std::round(rr * 100) / 100;
            s.beats.BeatTime[k] = time;
        }
        s.beats.BeatCount = static_cast<std::int32_t>(n) - 1;
        s.resampled.ResampleInterval = 0.5;
        s.resampled.ResampledCount = static_cast<std::int32_t>(time / 0.5);
        s.resampled.RecordingDuration = s.resampled.ResampledCount * 0.5;
        const double half = s.resampled.RecordingDuration / 2;
        s.periods.PeriodStart = s.periods.PeriodBorderStart = {{0.0, half}};
        s.periods.PeriodEnd = s.periods.PeriodBorderEnd = {{half, s.resampled.RecordingDuration}};
        shell::pref::Set(s.settings.CommonSettings, shell::pref::common::ClassIntervalRR, 7.8125);  // ms
        shell::pref::Set(s.settings.CommonSettings, shell::pref::common::ClassIntervalHR, 1.0);     // bpm
        shell::PeriodCheckCache cache;
        shell::PreveriIzracun(s, cache);
        return s;
    }();
    return session;
}

// Both periods' bins, counts, Gauss curves, modes and indices; the range arg 0 RR (ms), 1 HR (bpm).
void BM_HistogramBothPeriods(benchmark::State& state) {
    const shell::AnalysisSession& s = FullRecording();
    const int q = static_cast<int>(state.range(0)) + 1;
    for (auto _ : state) {
        const stats::PeriodHistograms h =
            q == 1 ? stats::ComputePeriodHistograms(s, 1, 600, 1200) : stats::ComputePeriodHistograms(s, 2, 50, 100);
        benchmark::DoNotOptimize(h.periods[2].HistVariabilityIndex);
    }
}
BENCHMARK(BM_HistogramBothPeriods)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both periods' Poincaré figures (every pair walked twice).
void BM_PoincareBothPeriods(benchmark::State& state) {
    const shell::AnalysisSession& s = FullRecording();
    for (auto _ : state) benchmark::DoNotOptimize(stats::PoincareOfPeriods(s)[2].SEE);
}
BENCHMARK(BM_PoincareBothPeriods)->Unit(benchmark::kMillisecond);

// The drawn points and lines of both periods.
void BM_PoincareScatterAndGeometry(benchmark::State& state) {
    const shell::AnalysisSession& s = FullRecording();
    const auto r = stats::PoincareOfPeriods(s);
    for (auto _ : state)
        for (int p = 1; p <= 2; ++p) {
            benchmark::DoNotOptimize(stats::ScatterPoints(stats::PeriodRR(s, p)).x.size());
            benchmark::DoNotOptimize(stats::ComputePoincareGeometry(r[p].Centroid, r[p].SD1, r[p].SD2));
        }
}
BENCHMARK(BM_PoincareScatterAndGeometry)->Unit(benchmark::kMillisecond);

}  // namespace
