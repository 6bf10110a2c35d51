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

// `n` pseudo-random intervals of 700 .. 900 ms.
inline std::vector<float> SteadyRhythm(std::size_t n) {
    std::vector<float> rr = Wobbly(n, 7);
    for (auto& x : rr) x = 700.0f + (x - 600.0f) / 2.0f;
    return rr;
}

// A Holter recording with long gaps where the recorder lost the signal: `n` intervals of 700 .. 900 ms and pauses
// of 5 and 7.5 minutes. The natural spline across the first pause swings below 0 ms at 0.5 s sampling (where it
// does depends on where the pause falls among the spline's windows; this one does), passing on its way through
// intervals far shorter than any beat.
inline std::vector<float> WithLongGaps(std::size_t n = 6000) {
    std::vector<float> rr = SteadyRhythm(n);
    rr[1046] = 300000.0f;
    rr[n * 7 / 10] = 450000.0f;
    return rr;
}

// The same rhythm with gaps of 10 and 20 s: where the spline drops from a gap's interval to the next beat's, it
// swings on down to a few ms.
inline std::vector<float> WithShortGaps(std::size_t n = 3000) {
    std::vector<float> rr = SteadyRhythm(n);
    rr[700] = 10000.0f;
    rr[n * 2 / 3] = 20000.0f;
    return rr;
}

// The same rhythm without gaps, with the spline's ordinary overshoot between beats: a missed beat (an interval of
// two) every 500 beats, and every 1000 beats a long interval of 1600 ms followed by a short one of 500 ms, beside
// which the spline runs to about 1.28 times the fastest beat's rate.
inline std::vector<float> WithoutGaps(std::size_t n = 3000) {
    std::vector<float> rr = SteadyRhythm(n);
    for (std::size_t k = 400; k + 1 < n; k += 500) rr[k] = rr[k - 1] + rr[k + 1];
    for (std::size_t k = 900; k + 1 < n; k += 1000) rr[k] = 1600.0f, rr[k + 1] = 500.0f;
    return rr;
}

}  // namespace shell_test
