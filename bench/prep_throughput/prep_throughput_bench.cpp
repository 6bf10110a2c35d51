// Throughput of the preparation program's signal core on a long recording: a 24-hour ECG at 1000 Hz
// (86.4 million samples) is generated block by block (generation is not timed), band-passed 0.5-40 Hz and run
// through the R-wave detector block by block, so memory stays independent of the recording length.
// Reports the time per run and the process's peak resident memory (VmHWM).

#include "bench/peak_rss.h"
#include "prep/shell/butterworth_filter.h"
#include "prep/shell/detector_params.h"
#include "prep/shell/r_wave_detector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 1000;
constexpr std::int64_t kSamples = 24LL * 3600 * kRate;
constexpr std::size_t kBlock = 1 << 16;

// ECG-like signal: a QRS-T template at beats whose interval swings between about 0.7 and 1.0 s, on a DC offset
// with baseline wander and a little noise.
class EcgGenerator {
public:
    EcgGenerator() {
        for (int i = 0; i < kTemplate; ++i) {
            const double t = (i - 100) / 1000.0;  // R peak at 100 ms into the template
            const double q = -120 * std::exp(-std::pow((t + 0.025) / 0.008, 2));
            const double r = 1100 * std::exp(-std::pow(t / 0.010, 2));
            const double s = -250 * std::exp(-std::pow((t - 0.022) / 0.009, 2));
            const double tw = 220 * std::exp(-std::pow((t - 0.28) / 0.05, 2));
            template_[i] = q + r + s + tw;
        }
        next_beat_ = 300;
    }
    std::int64_t BeatsGenerated() const { return beats_; }

    void Next(std::span<std::int16_t> out) {
        for (std::int16_t& v : out) {
            if (pos_ == next_beat_) {
                start_ = pos_ - 100;
                ++beats_;
                const double rr = 850 + 150 * std::sin(2 * std::numbers::pi * static_cast<double>(beats_) / 300.0);
                next_beat_ = pos_ + static_cast<std::int64_t>(rr);
            }
            double x = 300 + 150 * std::sin(2 * std::numbers::pi * 0.25 * static_cast<double>(pos_) / kRate);
            const std::int64_t k = pos_ - start_;
            if (k >= 0 && k < kTemplate) x += template_[k];
            seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
            x += static_cast<double>(static_cast<int>(seed_ >> 59) - 16);  // about +-16 units of noise
            v = static_cast<std::int16_t>(std::lround(x));
            ++pos_;
        }
    }

private:
    static constexpr int kTemplate = 600;
    double template_[kTemplate];
    std::int64_t pos_ = 0, next_beat_ = 0, start_ = -1000000, beats_ = 0;
    std::uint64_t seed_ = 12345;
};

void FilterAndDetect24h(benchmark::State& state) {
    const bool filter_on = state.range(0) != 0;
    const prep::TDetectorParams params = prep::DefaultStdDetectorParams();
    std::int64_t beats = 0, generated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EcgGenerator gen;
        std::vector<std::int16_t> block(kBlock);
        prep::IirFilter filter(prep::DesignBandPass(4, params.LowFreq, params.HighFreq, 1.0 / kRate));
        prep::RWaveDetector detector(params, prep::DetectorInput{kRate / 500.0});
        const std::int64_t analysed = kSamples;
        beats = 0;
        state.ResumeTiming();
        for (std::int64_t done = 0; done < analysed;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(analysed - done, kBlock));
            std::span<std::int16_t> part(block.data(), n);
            state.PauseTiming();
            gen.Next(part);
            state.ResumeTiming();
            if (filter_on) filter.Process(std::span<const std::int16_t>(part), part);
            detector.Feed(part);
            beats += static_cast<std::int64_t>(detector.TakeLines().size());
            done += static_cast<std::int64_t>(n);
        }
        detector.Finish();
        beats += static_cast<std::int64_t>(detector.TakeLines().size());
        generated = gen.BeatsGenerated();
    }
    state.counters["samples"] = static_cast<double>(kSamples);
    state.counters["beats_generated"] = static_cast<double>(generated);
    state.counters["beats_found"] = static_cast<double>(beats);
    state.counters["peak_rss_MB"] = bench_support::PeakRssMb();
}

void FilterOnly24h(benchmark::State& state) {
    std::vector<std::int16_t> block(kBlock);
    for (auto _ : state) {
        state.PauseTiming();
        EcgGenerator gen;
        prep::IirFilter filter(prep::DesignBandPass(4, 0.5, 40.0, 1.0 / kRate));
        state.ResumeTiming();
        for (std::int64_t done = 0; done < kSamples;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(kSamples - done, kBlock));
            std::span<std::int16_t> part(block.data(), n);
            state.PauseTiming();
            gen.Next(part);
            state.ResumeTiming();
            filter.Process(std::span<const std::int16_t>(part), part);
            benchmark::DoNotOptimize(block.data());
            done += static_cast<std::int64_t>(n);
        }
    }
    state.counters["peak_rss_MB"] = bench_support::PeakRssMb();
}

}  // namespace

BENCHMARK(FilterAndDetect24h)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FilterOnly24h)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
