#pragma once
// The synthetic tachogram of the spectral tests: 1000 ms with two sines on exact FFT bins of the 1024-sample
// block that starts at index 19 (30 ms at 51/1024 and 20 ms at 128/1024 cycles per sample), optional white noise.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "analysis/shell/session.h"
#include "analysis/spectral/bands.h"
#include "analysis/spectral/engine/random.h"

namespace spectral_test {

inline shell::ResampledSeries SyntheticSeries(std::int32_t count = 2400, double noiseMs = 0.0) {
    shell::ResampledSeries s;
    s.ResampleInterval = 0.5;
    s.ResampledCount = count;
    s.ResampledRR.resize(static_cast<std::size_t>(count));
    engine::RandomGenerator random(2024);
    constexpr double kTwoPi = 2 * std::numbers::pi;
    for (std::int32_t j = 0; j < count; ++j) {
        const double k = j - 19;
        double v = 1000 + 30 * std::sin(kTwoPi * 51 * k / 1024) + 20 * std::sin(kTwoPi * 128 * k / 1024);
        if (noiseMs > 0) v += random.Gaussian(0.0, noiseMs);
        s.ResampledRR[static_cast<std::size_t>(j)] = static_cast<float>(v);
    }
    s.RecordingDuration = count * s.ResampleInterval;
    return s;
}

// AWAKE 10..560 s (N = 1024 from index 19 for the FFT), SLEEP 600..1150 s (from index 1199).
inline shell::Periods SyntheticPeriods() {
    shell::Periods p;
    p.PeriodStart[1] = 10;
    p.PeriodEnd[1] = 560;
    p.PeriodStart[2] = 600;
    p.PeriodEnd[2] = 1150;
    return p;
}

inline shell::OneBased<double, 2> MeanOf1000() { return shell::OneBased<double, 2>{{1000.0, 1000.0}}; }

}  // namespace spectral_test
