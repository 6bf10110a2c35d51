#pragma once
// A synthetic phonocardiogram with known beats, and its WAV file.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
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
    std::vector<double> s2Ms;  // the middle of each second sound
};

// A value as a 16-bit sample: rounded, clipped at the sample's range.
inline std::int16_t ToSample(double v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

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
        p.s2Ms.push_back(t + 315);
        burst(t, 40, 60, 8000);
        burst(t + 300, 30, 90, 5000);
        t += 850 + 150 * std::sin(k / 3);
    }
    for (std::size_t i = 0; i < signal.size(); ++i) p.samples[i] = static_cast<std::int16_t>(std::lround(signal[i]));
    return p;
}

// A heart-sound sequence built from a description, for the beat finder's table of cases. Each cycle has a first
// sound (S1: 90 ms, 45 and 70 Hz) at the beat and a second sound (S2: 70 ms, 90 and 140 Hz) one systole later,
// the systole shortening with the rate (420 ms at 45 bpm, 270 ms at 120 bpm). Murmurs are band-limited noise:
// holosystolic (mitral regurgitation) fills the systole, ejection (aortic stenosis) rises and falls within it,
// early diastolic (aortic regurgitation) decays from S2 over half the diastole, the short diastolic one opens with S2
// and decays within 250 ms at the pitch of the heart sounds, and the rumble (mitral stenosis) fills the middle of the
// diastole at low pitch. Amplitudes vary 20 % from beat to beat; a steady rhythm varies by
// `variability` (standard deviation of a cycle over the mean), an irregular rhythm draws each cycle independently
// within 35 % of the mean; the rate may change evenly over the recording. Noise bursts, as when the stethoscope
// rubs or moves, fill the first half and the last sixth of the recording: broadband noise (20-400 Hz) in bursts of
// 50 to 500 ms, 0 to 400 ms apart, each up to `bursts` times as loud as S1 (RMS at their peaks). Dense bursts fill
// the whole recording instead, 40 to 160 ms long and 0 to 200 ms apart, over a low rumble (25-80 Hz, half as loud
// as S1): a peak as tall as S1 every 0.2-0.3 s and no quiet diastole anywhere.
enum class Murmur { kNone, kHolosystolic, kEjection, kEarlyDiastolic, kShortDiastolic, kRumble };

struct SoundCase {
    int rate = 2000;  // Hz
    double bpm = 70;
    double bpmEnd = 0;  // the rate at the end (it changes evenly); 0: the same as at the start
    double s2 = 0.6;    // S2 amplitude / S1 amplitude
    Murmur murmur = Murmur::kNone;
    double murmurLevel = 0;  // murmur amplitude / S1 amplitude
    double noise = 0.03;     // white noise amplitude / S1 amplitude
    bool irregular = false;
    double variability = 0.03;  // of a steady rhythm
    double bursts = 0;          // noise-burst amplitude / S1 amplitude (0: none)
    bool denseBursts = false;   // short bursts over a low rumble through the whole recording
    double seconds = 60;
    unsigned seed = 1;
};

inline Phono MakeHeartSounds(const SoundCase& c) {
    constexpr double kS1 = 9000;
    const double rate = c.rate;
    std::vector<double> signal(static_cast<std::size_t>(rate * c.seconds));
    std::mt19937 rng(c.seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> gauss(0, 1);
    for (double& v : signal) v = c.noise * kS1 * gauss(rng) / 2;
    const auto index = [&](double ms) { return static_cast<std::int64_t>(std::floor(ms * rate / 1000)); };
    // A sound of `ms` whose envelope is a sine arch peaking at its middle.
    const auto sound = [&](double startMs, double ms, double amp, std::initializer_list<double> tones) {
        const std::int64_t first = index(startMs), n = index(startMs + ms) - first;
        std::vector<double> phase;
        for (std::size_t k = 0; k < tones.size(); ++k) phase.push_back(2 * std::numbers::pi * unit(rng));
        for (std::int64_t i = 0; i < n; ++i) {
            if (first + i < 0 || first + i >= static_cast<std::int64_t>(signal.size())) continue;
            const double t = static_cast<double>(i) / rate;
            double v = 0;
            std::size_t k = 0;
            for (double hz : tones) v += std::sin(2 * std::numbers::pi * hz * t + phase[k++]);
            const double arch = std::sin(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
            signal[static_cast<std::size_t>(first + i)] += amp * arch * v / static_cast<double>(tones.size());
        }
    };
    // Band-limited noise from `startMs` for `ms`, its amplitude shaped by `shape` over 0..1.
    const auto murmur = [&](double startMs, double ms, double amp, double loHz, double hiHz, auto shape) {
        constexpr int kTones = 16;
        double hz[kTones], ph[kTones];
        for (int k = 0; k < kTones; ++k) {
            hz[k] = loHz + (hiHz - loHz) * unit(rng);
            ph[k] = 2 * std::numbers::pi * unit(rng);
        }
        const std::int64_t first = index(startMs), n = std::max<std::int64_t>(1, index(startMs + ms) - first);
        for (std::int64_t i = 0; i < n; ++i) {
            if (first + i < 0 || first + i >= static_cast<std::int64_t>(signal.size())) continue;
            const double t = static_cast<double>(i) / rate;
            double v = 0;
            for (int k = 0; k < kTones; ++k) v += std::sin(2 * std::numbers::pi * hz[k] * t + ph[k]);
            signal[static_cast<std::size_t>(first + i)] +=
                amp * shape(static_cast<double>(i) / static_cast<double>(n)) * v / std::sqrt(kTones / 2.0);
        }
    };
    Phono p;
    for (double t = 400; t < c.seconds * 1000 - 2 * 60000 / c.bpm;) {
        const double bpm = c.bpmEnd > 0 ? c.bpm + (c.bpmEnd - c.bpm) * t / (c.seconds * 1000) : c.bpm;
        const double mean = 60000 / bpm;
        const double cycle = c.irregular ? mean * (0.65 + 0.7 * unit(rng)) : mean * (1 + c.variability * gauss(rng));
        const double sys = std::clamp(500 - 1.9 * bpm, 250.0, 450.0) + 8 * gauss(rng);
        const double a1 = kS1 * (1 + 0.2 * (unit(rng) - 0.5) * 2);
        const double a2 = c.s2 * kS1 * (1 + 0.2 * (unit(rng) - 0.5) * 2);
        const double m = c.murmurLevel * kS1 * (1 + 0.2 * (unit(rng) - 0.5) * 2);
        p.beatsMs.push_back(t);
        p.s2Ms.push_back(t + sys);
        sound(t - 45, 90, a1, {45, 70});
        sound(t + sys - 35, 70, a2, {90, 140});
        const double dia = cycle - sys;
        switch (c.murmur) {
            case Murmur::kNone:
                break;
            case Murmur::kHolosystolic:
                murmur(t + 30, sys - 50, m, 150, 400, [](double x) { return std::min(1.0, std::min(x, 1 - x) * 10); });
                break;
            case Murmur::kEjection:
                murmur(t + 50, sys - 90, m, 80, 300, [](double x) { return std::sin(std::numbers::pi * x); });
                break;
            case Murmur::kEarlyDiastolic:
                murmur(t + sys + 20, dia / 2, m, 200, 450, [](double x) { return std::min(1.0, 20 * x) * (1 - x); });
                break;
            case Murmur::kShortDiastolic:
                murmur(t + sys - 20, 250, m, 40, 160,
                       [](double x) { return std::min(1.0, 12 * x) * (1 - x) * (1 - x); });
                break;
            case Murmur::kRumble:
                murmur(t + sys + 0.3 * dia, 0.5 * dia, m, 30, 90,
                       [](double x) { return std::sin(std::numbers::pi * x); });
                break;
        }
        t += cycle;
    }
    if (c.denseBursts) murmur(0, c.seconds * 1000, kS1 / 2, 25, 80, [](double) { return 1.0; });
    if (c.bursts > 0) {
        // Gaussian noise through a second-order band-pass (20-400 Hz), each burst a sine arch; S1's RMS at its
        // peak is half its amplitude.
        const double w = 2 * std::numbers::pi * std::sqrt(20.0 * 400.0) / rate, q = std::sqrt(20.0 * 400.0) / 380;
        const double alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        const double b0 = alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        const double gain = std::sqrt(rate / (std::numbers::pi * 380));  // unit standard deviation out
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        const auto noisy = [&](double ms) {
            return c.denseBursts || ms < c.seconds * 500 || ms > c.seconds * 1000 * 5 / 6;
        };
        for (double t = 0; t < c.seconds * 1000;) {
            const double ms = c.denseBursts ? 40 + 120 * unit(rng) : 50 + 450 * unit(rng);
            const double amp = c.bursts * kS1 * (0.4 + 0.6 * unit(rng));
            const std::int64_t first = index(t), n = index(t + ms) - first;
            for (std::int64_t i = 0; i < n && first + i < static_cast<std::int64_t>(signal.size()); ++i) {
                const double x = gauss(rng), y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                if (!noisy(t)) continue;
                const double arch = std::sin(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
                signal[static_cast<std::size_t>(first + i)] += amp / 2 * arch * gain * y;
            }
            t += ms + (c.denseBursts ? 200 : 400) * unit(rng);
        }
    }
    p.samples.resize(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) p.samples[i] = ToSample(signal[i]);
    return p;
}

// The beat finder's table of cases: one a cycle, whatever the rate, the loudness of S2, murmurs, noise, the
// sampling rate, the smoothing, the regularity of the rhythm and its changes.
struct TableCase {
    int rate;
    double bpm, s2;
    Murmur murmur;
    double murmurLevel, noise;
    bool irregular;
    int smooth;
    double onS1;        // least share of beats on S1
    double bpmEnd = 0;  // the rate changes evenly to this one over 3 minutes

    SoundCase Sound() const {
        SoundCase sc;
        sc.rate = rate;
        sc.bpm = bpm;
        sc.s2 = s2;
        sc.murmur = murmur;
        sc.murmurLevel = murmurLevel;
        sc.noise = noise;
        sc.irregular = irregular;
        sc.bpmEnd = bpmEnd;
        sc.seconds = bpmEnd > 0 ? 180 : rate > 8000 ? 30 : 60;
        return sc;
    }
};

inline std::vector<TableCase> TableCases() {
    return {
        {2000, 45, 0.6, Murmur::kNone, 0, 0.03, false, 10, 0.9},
        {2000, 45, 1.5, Murmur::kNone, 0, 0.03, false, 10, 0.9},
        {2000, 58, 1.5, Murmur::kNone, 0, 0.03, false, 10, 0.9},
        {2000, 75, 1.5, Murmur::kNone, 0, 0.03, false, 10, 0.9},
        {2000, 95, 0.6, Murmur::kNone, 0, 0.03, false, 10, 0.9},
        {2000, 120, 0.6, Murmur::kNone, 0, 0.03, false, 10, 0.9},
        {2000, 120, 1.5, Murmur::kNone, 0, 0.03, false, 10, 0},
        {4000, 50, 1.0, Murmur::kHolosystolic, 0.8, 0.05, false, 10, 0.7},
        {4000, 110, 1.0, Murmur::kHolosystolic, 0.8, 0.05, false, 10, 0.9},
        {4000, 50, 1.0, Murmur::kEjection, 0.8, 0.05, false, 10, 0.8},
        {4000, 75, 1.0, Murmur::kEjection, 0.8, 0.05, false, 10, 0.9},
        {2000, 58, 0.8, Murmur::kEjection, 1.3, 0.05, false, 10, 0.8},
        {2000, 58, 0.8, Murmur::kEjection, 1.3, 0.05, false, 100, 0.8},
        {4000, 50, 1.0, Murmur::kEarlyDiastolic, 0.8, 0.05, false, 10, 0.9},
        {4000, 75, 1.0, Murmur::kEarlyDiastolic, 0.8, 0.05, false, 10, 0.9},
        {2000, 62, 1.0, Murmur::kShortDiastolic, 1.5, 0.05, false, 10, 0.9},
        {2000, 62, 1.0, Murmur::kShortDiastolic, 2.5, 0.05, false, 10, 0.9},
        {2000, 62, 1.5, Murmur::kShortDiastolic, 3, 0.05, false, 10, 0.9},
        {4000, 62, 1.2, Murmur::kShortDiastolic, 2.5, 0.05, false, 10, 0.9},
        {2000, 75, 1.0, Murmur::kShortDiastolic, 2.5, 0.05, false, 10, 0.9},
        {2000, 85, 1.2, Murmur::kShortDiastolic, 0.8, 0.05, false, 10, 0.9},
        {2000, 50, 1.2, Murmur::kShortDiastolic, 0.8, 0.05, true, 10, 0.8},
        {4000, 50, 1.0, Murmur::kRumble, 0.8, 0.05, false, 10, 0.8},
        {4000, 110, 1.0, Murmur::kRumble, 0.8, 0.05, false, 10, 0},
        {2000, 75, 1.3, Murmur::kHolosystolic, 0.6, 0.05, false, 4, 0.9},
        {2000, 75, 1.3, Murmur::kHolosystolic, 0.6, 0.05, false, 200, 0.9},
        {2000, 50, 1.2, Murmur::kNone, 0, 0.05, true, 10, 0.8},
        {2000, 80, 1.2, Murmur::kNone, 0, 0.05, true, 10, 0.8},
        {2000, 110, 1.2, Murmur::kNone, 0, 0.05, true, 10, 0.8},
        {2000, 80, 1.2, Murmur::kHolosystolic, 0.7, 0.05, true, 10, 0.8},
        {500, 70, 1.3, Murmur::kHolosystolic, 0.6, 0.05, false, 10, 0.9},
        {8000, 70, 1.3, Murmur::kHolosystolic, 0.6, 0.05, false, 10, 0.9},
        {44100, 70, 1.3, Murmur::kHolosystolic, 0.6, 0.05, false, 10, 0.9},
        {2000, 70, 1.0, Murmur::kNone, 0, 0.3, false, 10, 0.9},
        {2000, 50, 1.0, Murmur::kHolosystolic, 0.6, 0.05, false, 10, 0.9, 110},
        {2000, 110, 1.2, Murmur::kEjection, 0.8, 0.05, false, 10, 0, 50},
    };
}

// Aortic stenosis in heavy noise: an ejection murmur louder than S1 through most of the systole, noise bursts
// several times S1 in the first half and the last sixth (the last cases: dense bursts over a rumble throughout, so
// that no stretch of the recording is clean), 50 to 65 beats a minute, steady with 0 to 5 % of natural
// variability; several seeds and sampling rates for each kind.
inline std::vector<SoundCase> NoisyStenosisCases() {
    const auto make = [](int rate, double bpm, double murmurLevel, double bursts, double variability, unsigned seed,
                         bool dense = false) {
        SoundCase c;
        c.rate = rate;
        c.bpm = bpm;
        c.s2 = 0.6;
        c.murmur = Murmur::kEjection;
        c.murmurLevel = murmurLevel;
        c.noise = 0.05;
        c.variability = variability;
        c.bursts = bursts;
        c.seconds = 61;
        c.seed = seed;
        c.denseBursts = dense;
        return c;
    };
    return {
        make(2000, 58, 1.5, 4, 0.01, 1),        make(2000, 58, 1.3, 4, 0.04, 2),
        make(4000, 58, 1.6, 5, 0.03, 3),        make(4000, 50, 1.4, 4, 0.03, 4),
        make(2000, 50, 1.6, 3, 0.05, 5),        make(1000, 65, 1.3, 5, 0.02, 6),
        make(2000, 65, 1.5, 4, 0.00, 7),        make(8000, 62, 1.4, 4, 0.04, 8),
        make(2000, 54, 1.5, 3, 0.03, 9),        make(2000, 58, 1.5, 3, 0.02, 10, true),
        make(2000, 60, 1.4, 4, 0.03, 11, true), make(4000, 52, 1.5, 3, 0.03, 12, true),
        make(2000, 65, 1.3, 3, 0.02, 13, true), make(1000, 56, 1.5, 4, 0.04, 14, true),
    };
}

// How well found beats follow the true ones: their counts, the median RR over the true median RR less 1, the
// share of intervals within 15 % of the true period where they end (the median of the 17 true intervals around)
// and the shortest interval over that period; with the second sounds known, the shares of beats within 60 ms of a
// first and of a second sound.
struct BeatFigures {
    std::size_t found = 0, truth = 0;
    double medianError = 0, within15 = 0, minRatio = 0, onS1 = 0, onS2 = 0;
};

inline double MedianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline BeatFigures FiguresOf(const std::vector<double>& foundMs, const std::vector<double>& trueMs,
                             const std::vector<double>& s2Ms = {}) {
    BeatFigures f;
    f.found = foundMs.size();
    f.truth = trueMs.size();
    const auto near = [&](const std::vector<double>& at) {
        std::size_t n = 0;
        for (double b : foundMs)
            n += std::any_of(at.begin(), at.end(), [b](double t) { return std::abs(t - b) < 60; }) ? 1 : 0;
        return foundMs.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(foundMs.size());
    };
    f.onS1 = near(trueMs);
    f.onS2 = near(s2Ms);
    std::vector<double> trueRr, rr;
    for (std::size_t i = 1; i < trueMs.size(); ++i) trueRr.push_back(trueMs[i] - trueMs[i - 1]);
    for (std::size_t i = 1; i < foundMs.size(); ++i) rr.push_back(foundMs[i] - foundMs[i - 1]);
    if (rr.empty() || trueRr.empty()) return f;
    f.medianError = MedianOf(rr) / MedianOf(trueRr) - 1;
    std::size_t good = 0;
    f.minRatio = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < foundMs.size(); ++i) {
        const auto at = std::lower_bound(trueMs.begin(), trueMs.end(), foundMs[i]) - trueMs.begin();
        const auto k = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(at, 1, std::ssize(trueRr)));
        const std::size_t from = k > 8 ? k - 8 : 0, to = std::min(trueRr.size(), k + 8);
        const double period = MedianOf(std::vector<double>(trueRr.begin() + static_cast<std::ptrdiff_t>(from),
                                                           trueRr.begin() + static_cast<std::ptrdiff_t>(to)));
        if (std::abs(rr[i - 1] / period - 1) <= 0.15) ++good;
        f.minRatio = std::min(f.minRatio, rr[i - 1] / period);
    }
    f.within15 = static_cast<double>(good) / static_cast<double>(rr.size());
    return f;
}

// The first sounds of the public heart-sound recordings (ms, the envelope's peak), read off their signals: S1 opens
// the shorter of the two gaps between the sounds of a cycle (the systole), S2 closes it.
inline std::map<std::string, std::vector<double>> RecordedFirstSounds() {
    return {
        {"uit_MR.wav", {70, 880, 1670, 2470, 3240, 4050, 4840, 5540, 6360, 7150, 7990, 8820, 9570, 10400, 11190}},
        // A split first sound is taken at the middle of its two peaks (70-80 ms apart).
        {"uit_normal.wav", {308,   1233,  2154,  3082,  4013,  4960,  5901,  6837,  7758,  8705,  9694,  10588,
                            11489, 12392, 13340, 14299, 15243, 16154, 16985, 17910, 18802, 19657, 20522, 21367,
                            22240, 23125, 24013, 24911, 25870, 26751, 27630, 28450, 29229, 29999, 30895, 31857}},
    };
}

// uit_AS.wav (aortic stenosis) shows its first sounds plainly only within 40-48 s: before, noise bursts over a low
// rumble stand as tall as S1 every 0.2-0.3 s; after, the murmur opens with a low sound and clicks lie near. These
// first sounds (ms, the envelope's peak, each followed by the murmur and S2 0.32-0.39 s later) give the period of
// the recording: 1014 ms on average, 1030 ms their median interval (the heart beats about 60 times in 61.4 s).
inline std::vector<double> StenosisClearFirstSounds() {
    return {40970, 41990, 43030, 44060, 45070, 45970, 47030, 48070};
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
