#pragma once
// A synthetic ECG for the detector tests: baseline 0, R waves as triangles 1000 units high and 40 ms wide peaking
// at 0.2 s + k x 0.8 s, each followed 0.25 s later by a T wave (a triangle 150 units high, 120 ms wide).

#include <cmath>
#include <cstdint>
#include <vector>

namespace prep_test {

inline double SyntheticEcgValue(double t) {
    double v = 0.0;
    const double k = std::floor((t - 0.2) / 0.8 + 0.5);
    for (double j = k - 1; j <= k + 1; ++j) {
        if (j < 0) continue;
        const double peak = 0.2 + 0.8 * j;
        const double r = 1.0 - std::fabs(t - peak) / 0.02;
        if (r > 0) v += 1000.0 * r;
        const double tw = 1.0 - std::fabs(t - (peak + 0.25)) / 0.06;
        if (tw > 0) v += 150.0 * tw;
    }
    return v;
}

inline std::vector<std::int16_t> SyntheticEcg(int rate, double seconds, double offset = 0.0) {
    const auto n = static_cast<std::size_t>(std::llround(seconds * rate));
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<std::int16_t>(std::lround(SyntheticEcgValue(static_cast<double>(i) / rate) + offset));
    return s;
}

}  // namespace prep_test
