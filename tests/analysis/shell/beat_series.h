#pragma once
// Beat series for the period tests, built as the loader builds them.

#include "analysis/shell/session.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace shell_test {

// A beat series as the loader builds it: BeatTime[0] = 0, then a single-precision running sum of RR / 1000.
inline shell::BeatSeries MakeBeats(const std::vector<float>& rr) {
    shell::BeatSeries b;
    b.BeatRR = rr;
    b.BeatTime.assign(rr.size(), 0.0f);
    for (std::size_t k = 1; k < rr.size(); ++k) b.BeatTime[k] = b.BeatTime[k - 1] + rr[k] / 1000.0f;
    b.BeatCount = static_cast<std::int32_t>(rr.size()) - 1;
    return b;
}

// Deterministic pseudo-random intervals between 600 and 1000 ms.
inline std::vector<float> Wobbly(std::size_t n, std::uint32_t seed) {
    std::vector<float> rr(n);
    for (auto& x : rr) {
        seed = seed * 1664525u + 1013904223u;
        x = 600.0f + static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 400.0f;
    }
    return rr;
}

// A Holter recording with long gaps where the recorder lost the signal: `n` intervals of 700 .. 900 ms and pauses
// of 5 and 7.5 minutes. The natural spline across the first pause swings below 0 ms at 0.5 s sampling (where it
// does depends on where the pause falls among the spline's windows; this one does).
inline std::vector<float> WithLongGaps(std::size_t n = 6000) {
    std::vector<float> rr = Wobbly(n, 7);
    for (auto& x : rr) x = 700.0f + (x - 600.0f) / 2.0f;
    rr[1046] = 300000.0f;
    rr[n * 7 / 10] = 450000.0f;
    return rr;
}

}  // namespace shell_test
