// The analysis' heaviest paths at 2^20 points: a Hanning power spectrum (as the FFT window computes it) and
// building the Dolph-Chebyshev window.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "analysis/spectral/engine/dsp.h"
#include "analysis/spectral/engine/fft_analysis.h"
#include "analysis/spectral/engine/random.h"

namespace {

constexpr std::int64_t kPoints = std::int64_t{1} << 20;

void BM_HanningPowerSpectrum(benchmark::State& state) {
    engine::TSpectrumPoint point;
    point.SetLength(kPoints);
    point.SetSampleTime(static_cast<double>(kPoints) * 0.5);
    engine::RandomGenerator rng(1);
    for (std::int64_t k = 0; k < kPoints; ++k) point.TimeSignal().Re()[k] = 800.0 + 50.0 * rng.Gaussian();
    engine::TFFTAnalysis fft;
    fft.SetMPoint(&point);
    fft.SetSpectrumType(engine::stPower);
    fft.SetWindow(engine::wtHanning);
    fft.SetDCDump(true);
    fft.AnalyzeData();  // window, plan and buffers made once, as in the FFT window's second computation
    for (auto _ : state) {
        fft.AnalyzeData();
        benchmark::DoNotOptimize(fft.Spectrum().Amplt()[100]);
    }
}
BENCHMARK(BM_HanningPowerSpectrum)->Unit(benchmark::kMillisecond);

// The power spectrum including the first-time costs (window build, plan, buffers).
void BM_HanningPowerSpectrumCold(benchmark::State& state) {
    engine::TSpectrumPoint point;
    point.SetLength(kPoints);
    point.SetSampleTime(static_cast<double>(kPoints) * 0.5);
    engine::RandomGenerator rng(2);
    for (std::int64_t k = 0; k < kPoints; ++k) point.TimeSignal().Re()[k] = rng.Gaussian();
    for (auto _ : state) {
        state.PauseTiming();
        engine::ClearWindowCache();
        engine::fft::ClearPlanCache();
        state.ResumeTiming();
        engine::TFFTAnalysis fft;
        fft.SetMPoint(&point);
        fft.SetSpectrumType(engine::stPower);
        fft.SetWindow(engine::wtHanning);
        fft.AnalyzeData();
        benchmark::DoNotOptimize(fft.Spectrum().Amplt()[100]);
    }
}
BENCHMARK(BM_HanningPowerSpectrumCold)->Unit(benchmark::kMillisecond);

void BM_ChebyshevWindow(benchmark::State& state) {
    std::vector<double> w(static_cast<std::size_t>(kPoints));
    double gain = 0.0;
    for (auto _ : state) {
        engine::ChebyshevWindow(kPoints, gain, w, 40.0 / (12.0 * static_cast<double>(kPoints)));
        benchmark::DoNotOptimize(w[12345]);
        benchmark::DoNotOptimize(gain);
    }
}
BENCHMARK(BM_ChebyshevWindow)->Unit(benchmark::kMillisecond);

}  // namespace
