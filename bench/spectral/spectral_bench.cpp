// The spectral computations on both periods of a 24-hour tachogram at 0.5 s: each period spans 20,000 s, so the
// FFT analyses N = 32,768 samples and the autoregressive model fits the same number.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "analysis/spectral/ar_spectrum.h"
#include "analysis/spectral/engine/random.h"
#include "analysis/spectral/fft_spectrum.h"

namespace {

// Builds the same series on each call, because the random generator starts from a fixed seed;
// timings of different runs therefore compare the same input.
shell::ResampledSeries Day() {
    shell::ResampledSeries s;
    s.ResampleInterval = 0.5;
    // 172,800 samples at 0.5 s make 86,400 s, which is 24 hours.
    s.ResampledCount = 172800;
    engine::RandomGenerator random(1);
    constexpr double kTwoPi = 2 * std::numbers::pi;
    for (int j = 0; j < s.ResampledCount; ++j) {
        const double t = j * 0.5;
        // A slow day wave plus waves at 0.1 Hz and 0.27 Hz, both well below the 1 Hz limit of a
        // 0.5 s step, with noise on top.
        s.ResampledRR.push_back(static_cast<float>(900 + 80 * std::sin(kTwoPi * t / 86400) +
                                                   25 * std::sin(kTwoPi * 0.1 * t) + 15 * std::sin(kTwoPi * 0.27 * t) +
                                                   random.Gaussian(0.0, 8.0)));
    }
    s.RecordingDuration = s.ResampledCount * 0.5;
    return s;
}

// Periods are numbered from 1. Each spans 20,000 s, or 40,000 samples, and 32,768 is the largest
// power of two within that.
shell::Periods Periods() {
    shell::Periods p;
    p.PeriodStart[1] = 1000;
    p.PeriodEnd[1] = 21000;
    p.PeriodStart[2] = 40000;
    p.PeriodEnd[2] = 60000;
    return p;
}

// The level that Day() varies around, given as a constant and not computed from the samples.
const shell::OneBased<double, 2> kMeans{{900.0, 900.0}};

void BM_FftBothPeriods(benchmark::State& state) {
    const shell::ResampledSeries day = Day();
    spectral::FftSpectra spectra;
    // Done once before the loop, so the time covers Compute alone. The argument sets the
    // smoothing, 10 or 1000.
    spectra.Prepare(day, Periods(), false);
    spectral::FftOptions o;
    o.FFTWindowIndex = 1;
    o.FFTAreaSource = 1;
    o.FFTSmoothIndex = static_cast<int>(state.range(0));
    for (auto _ : state) {
        spectra.Compute(o, spectral::DefaultBandTable(), kMeans);
        benchmark::DoNotOptimize(spectra.Result(2).totals.TotalArea);
    }
}
BENCHMARK(BM_FftBothPeriods)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ARBothPeriods(benchmark::State& state) {
    const shell::ResampledSeries day = Day();
    const shell::Periods periods = Periods();
    spectral::AROptions o;
    // The argument is the model order; 16 and 100 show how the time grows with it.
    o.ARModelOrder = static_cast<int>(state.range(0));
    o.ARPointsPerHz = 1000;
    for (auto _ : state) {
        // One iteration computes both periods, so the reported time is their sum.
        for (int p = 1; p <= 2; ++p) {
            const spectral::ARPeriodResult r = spectral::ComputeARPeriod(
                day, p, periods.PeriodStart[p], periods.PeriodEnd[p], o, spectral::DefaultBandTable(), 900, false);
            benchmark::DoNotOptimize(r.totals.TotalArea);
        }
    }
}
BENCHMARK(BM_ARBothPeriods)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
