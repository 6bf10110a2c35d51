#pragma once
// A synthetic phonocardiogram with known beats, and its WAV file.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/prep/import/import_fixtures.h"

namespace heart_sound_fixture {

// A phonocardiogram: per cycle a first sound (S1, 40 ms of 60 Hz, amplitude 8000) at the beat and a weaker second
// sound (S2, 30 ms of 90 Hz, amplitude 5000) 300 ms later, on noise of amplitude 300. Cycle lengths swing between
// 700 and 1000 ms.
struct Phono {
    std::vector<std::int16_t> samples;
    std::vector<double> beatsMs;
};

inline Phono MakePhono(int rate, double seconds) {
    Phono p;
    p.samples.assign(static_cast<std::size_t>(rate * seconds), 0);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> noise(-300, 300);
    std::vector<double> signal(p.samples.size());
    for (double& v : signal) v = noise(rng);
    const auto burst = [&](double startMs, double ms, double hz, double amp) {
        const auto first = static_cast<std::size_t>(startMs * rate / 1000);
        const auto n = static_cast<std::size_t>(ms * rate / 1000);
        for (std::size_t i = 0; i < n && first + i < signal.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double shape = std::sin(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
            signal[first + i] += amp * shape * std::sin(2 * std::numbers::pi * hz * t);
        }
    };
    for (double t = 500, k = 0; t < seconds * 1000 - 1200; ++k) {
        p.beatsMs.push_back(t + 20);  // the envelope peaks in the middle of S1
        burst(t, 40, 60, 8000);
        burst(t + 300, 30, 90, 5000);
        t += 850 + 150 * std::sin(k / 3);
    }
    for (std::size_t i = 0; i < signal.size(); ++i) p.samples[i] = static_cast<std::int16_t>(std::lround(signal[i]));
    return p;
}

// `listChunk` puts an odd-sized chunk between "fmt " and "data" (the recognition test of the import refuses such
// a file; the reader walks over it).
inline std::string Wav(const std::vector<std::int16_t>& samples, int rate, bool listChunk = true) {
    import_fixtures::Bytes b;
    b.Text("RIFF").U32(static_cast<std::uint32_t>(36 + samples.size() * 2)).Text("WAVE");
    b.Text("fmt ")
        .U32(16)
        .U16(1)
        .U16(1)
        .U32(static_cast<std::uint32_t>(rate))
        .U32(static_cast<std::uint32_t>(rate * 2));
    b.U16(2).U16(16);
    if (listChunk) b.Text("LIST").U32(3).Text("abc").U8(0);  // an odd chunk with its pad byte
    b.Text("data").U32(static_cast<std::uint32_t>(samples.size() * 2));
    for (std::int16_t s : samples) b.I16(s);
    return b.str();
}

}  // namespace heart_sound_fixture
