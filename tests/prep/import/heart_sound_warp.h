#pragma once
// A heart whose rate changes, made from a real recording whose first sounds are known: the recording's own time is
// stretched by s(t) (s > 1 slows it), so that the sample at t moves to u(t), the integral of s from 0 to t, and so
// does every sound. The warped recording's true first sounds are u(S1). Breathing, the cyclic swing of sleep apnoea
// and ramps over the recording are the warps a heart makes.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "prep/import/heart_sound_beats.h"
#include "tests/prep/import/heart_sound_fixture.h"

namespace heart_sound_warp {

struct Recording {
    std::vector<std::int16_t> samples;
    int rate = 0;
    std::vector<double> s1Ms;  // the true first sounds
};

// A WAV file's samples with the first sounds known of it.
inline Recording ReadRecording(const std::filesystem::path& wav, std::vector<double> s1Ms) {
    const auto info = importer::ReadHeartSoundWav(wav);
    return {importer::ReadHeartSoundSamples(wav, info, 0, info.sampleCount), info.rate, std::move(s1Ms)};
}

// The first `ms` of a synthetic recording at `rate` Hz, with the first sounds that lie in it.
inline Recording OpeningOf(const heart_sound_fixture::Phono& p, int rate, double ms) {
    Recording r;
    r.rate = rate;
    r.samples.assign(p.samples.begin(), p.samples.begin() + static_cast<std::ptrdiff_t>(ms / 1000 * rate));
    for (double t : p.beatsMs)
        if (t < ms) r.s1Ms.push_back(t);
    return r;
}

// `count` samples of white noise of standard deviation `sd`, the same for the same arguments.
inline std::vector<std::int16_t> WhiteNoise(double sd, std::size_t count) {
    std::mt19937 rng(7);
    std::normal_distribution<double> g(0, sd);
    std::vector<std::int16_t> s(count);
    for (auto& v : s) v = heart_sound_fixture::ToSample(g(rng));
    return s;
}

// The times of the beats the import finds in a recording (ms).
inline std::vector<double> BeatTimes(const Recording& r) {
    std::vector<double> t;
    for (const prep::RrLine& b : importer::HeartSoundBeats(r.samples, r.rate, {})) t.push_back(b.time_ms);
    return t;
}

// A stretch of the recording's own time: s(t, T) for t seconds into a recording of T seconds.
struct Warp {
    std::string name;
    std::function<double(double t, double total)> stretch;
    bool repeat = false;  // the recording's whole cycles repeated to 60 s or more first (for slow swings)
};

// Breathing: s = 1 + depth sin(2 pi hz t).
inline Warp Breathing(double depth, double hz) {
    char name[64];
    std::snprintf(name, sizeof name, "breathing +-%g %% at %g Hz", 100 * depth, hz);
    return {name, [depth, hz](double t, double) { return 1 + depth * std::sin(2 * std::numbers::pi * hz * t); }};
}

inline std::vector<Warp> HeartWarps() {
    const auto ramp = [](double from, double to) {
        return [from, to](double t, double total) { return from + (to - from) * t / total; };
    };
    return {
        Breathing(0.08, 0.25),
        Breathing(0.12, 0.15),
        {"apnoea swing +-15 % over 40 s", Breathing(0.15, 1.0 / 40).stretch, true},
        {"ramp 1.10 -> 0.90", ramp(1.10, 0.90)},
        {"ramp 0.90 -> 1.10", ramp(0.90, 1.10)},
        {"ramp 1.12 -> 0.88", ramp(1.12, 0.88)},
        {"ramp 1.20 -> 0.85", ramp(1.20, 0.85)},
    };
}

// The warps of the sweep (with Breathing above). A step of the rate: s = 1 over the first half of the recording, `to`
// over the second.
inline Warp Step(double to) {
    char name[64];
    std::snprintf(name, sizeof name, "step %+g %%", 100 * (to - 1));
    return {name, [to](double t, double total) { return t < total / 2 ? 1.0 : to; }};
}

// Where the cycles of a recording start (s, 100 ms before each first sound): its first sounds, extended before the
// first and after the last by their median interval where they do not cover the recording (uit_AS).
inline std::vector<double> CycleStarts(const Recording& r) {
    std::vector<double> s1(r.s1Ms);
    const double total = 1000.0 * static_cast<double>(r.samples.size()) / r.rate;
    std::vector<double> rr;
    for (std::size_t i = 1; i < s1.size(); ++i) rr.push_back(s1[i] - s1[i - 1]);
    const double period = heart_sound_fixture::MedianOf(rr);
    if (period <= 0) return {};
    while (s1.front() - period > 0) s1.insert(s1.begin(), s1.front() - period);
    while (s1.back() + period < total) s1.push_back(s1.back() + period);
    std::vector<double> starts;
    for (double t : s1) starts.push_back(std::max(0.0, t - 100) / 1000);
    return starts;
}

// An irregular rhythm: each cycle its own stretch, uniform in 1 +- depth.
inline Warp Irregular(const Recording& r, double depth, unsigned seed) {
    const std::vector<double> starts = CycleStarts(r);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(1 - depth, 1 + depth);
    std::vector<double> stretch(starts.size() + 1);
    for (double& s : stretch) s = u(rng);
    char name[64];
    std::snprintf(name, sizeof name, "irregular +-%g %% seed %u", 100 * depth, seed);
    return {name, [starts, stretch](double t, double) {
                return stretch[static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), t) -
                                                        starts.begin())];
            }};
}

// A pair rhythm: cycles alternately `d` shorter and longer, the systole kept (the first 100 ms + 45 % of the cycle
// from its start keep their length; the rest, the diastole, stretches).
inline Warp Pairs(const Recording& r, double d) {
    const std::vector<double> starts = CycleStarts(r);
    char name[64];
    std::snprintf(name, sizeof name, "pairs +-%g %%", 100 * d);
    return {name, [starts, d](double t, double) {
                const auto k = std::upper_bound(starts.begin(), starts.end(), t) - starts.begin();
                if (k == 0 || k >= std::ssize(starts)) return 1.0;
                const double from = starts[static_cast<std::size_t>(k - 1)], to = starts[static_cast<std::size_t>(k)];
                const double cycle = to - from, kept = 0.1 + 0.45 * cycle;
                if (t - from < kept) return 1.0;
                return 1 + (k % 2 == 0 ? d : -d) * cycle / (cycle - kept);
            }};
}

// Noise bursts as when the stethoscope rubs: band-limited noise (30-300 Hz) in bursts of 40 ms (a sine arch), 4 a
// second (125-375 ms apart), each as high as half the median first sound (the 25-150 Hz envelope over 10 ms at its
// peak, as the import measures it).
inline Recording WithBursts(const Recording& r, unsigned seed) {
    const auto height = [&](const std::vector<double>& signal, const std::vector<double>& at) {
        std::vector<std::int16_t> s(signal.size());
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = heart_sound_fixture::ToSample(signal[i]);
        const std::vector<double> env = importer::SmoothEnvelope(importer::EnvelopesOfSamples(s, r.rate).sound, 5);
        std::vector<double> peaks;
        for (double ms : at) {
            const auto from = static_cast<std::size_t>(std::max(0.0, (ms - 50) / 2));
            const auto to = std::min(env.size(), static_cast<std::size_t>((ms + 50) / 2));
            if (from < to)
                peaks.push_back(*std::max_element(env.begin() + static_cast<std::ptrdiff_t>(from),
                                                  env.begin() + static_cast<std::ptrdiff_t>(to)));
        }
        return heart_sound_fixture::MedianOf(peaks);
    };
    std::vector<double> original(r.samples.begin(), r.samples.end());
    const double s1 = height(original, r.s1Ms);
    // Gaussian noise through a second-order high-pass at 30 Hz and low-pass at 300 Hz.
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0, 1000);
    std::uniform_real_distribution<double> gap(125, 375);
    const auto biquad = [rate = r.rate](double hz, bool high) {
        const double w = 2 * std::numbers::pi * hz / rate, cw = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0);
        const double a0 = 1 + alpha;
        return std::array<double, 5>{(high ? (1 + cw) : (1 - cw)) / 2 / a0, (high ? -(1 + cw) : (1 - cw)) / a0,
                                     (high ? (1 + cw) : (1 - cw)) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
    };
    // (below 0.45 of the rate: a recording at 500 Hz holds nothing above 250 Hz)
    const std::array<std::array<double, 5>, 2> filters{biquad(30, true), biquad(std::min(300.0, 0.45 * r.rate), false)};
    std::vector<double> bursts(original.size(), 0.0);
    std::vector<double> middles;
    const auto n = static_cast<std::size_t>(0.04 * r.rate);
    for (double ms = gap(rng); ms / 1000 * r.rate + static_cast<double>(n) < static_cast<double>(bursts.size());
         ms += gap(rng)) {
        const auto first = static_cast<std::size_t>(ms / 1000 * r.rate);
        double state[2][4] = {};
        for (std::size_t i = 0; i < n; ++i) {
            double x = g(rng);
            for (std::size_t f = 0; f < 2; ++f) {
                const auto& c = filters[f];
                double* z = state[f];
                const double y = c[0] * x + c[1] * z[0] + c[2] * z[1] - c[3] * z[2] - c[4] * z[3];
                z[1] = z[0];
                z[0] = x;
                z[3] = z[2];
                z[2] = y;
                x = y;
            }
            bursts[first + i] = x * std::sin(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        }
        middles.push_back(ms + 20);
    }
    const double b = height(bursts, middles);
    Recording out = r;
    for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = heart_sound_fixture::ToSample(original[i] + (b > 0 ? 0.5 * s1 / b : 0) * bursts[i]);
    return out;
}

// The recording's whole cycles (from 150 ms before its first first sound to 150 ms before its last) repeated until
// they last `seconds`, each join faded over 20 ms.
inline Recording RepeatCycles(const Recording& r, double seconds) {
    const auto at = [&](double ms) {
        return static_cast<std::ptrdiff_t>(std::llround(std::max(0.0, ms - 150) * r.rate / 1000));
    };
    const std::ptrdiff_t from = at(r.s1Ms.front()), to = at(r.s1Ms.back());
    const std::ptrdiff_t fade = r.rate / 50;
    Recording out;
    out.rate = r.rate;
    while (static_cast<double>(out.samples.size()) < seconds * r.rate) {
        const double shift = (static_cast<double>(out.samples.size()) - static_cast<double>(from)) * 1000 / r.rate;
        for (std::size_t k = 0; k + 1 < r.s1Ms.size(); ++k) out.s1Ms.push_back(r.s1Ms[k] + shift);
        const std::size_t join = out.samples.size();
        for (std::ptrdiff_t i = from; i < to; ++i) out.samples.push_back(r.samples[static_cast<std::size_t>(i)]);
        // Fade the end of the previous copy into this one.
        if (join > 0)
            for (std::ptrdiff_t i = 0; i < fade && join + static_cast<std::size_t>(i) < out.samples.size(); ++i) {
                const double w = static_cast<double>(i) / static_cast<double>(fade);
                const auto tail = static_cast<double>(r.samples[static_cast<std::size_t>(to + i)]);
                auto& s = out.samples[join + static_cast<std::size_t>(i)];
                s = static_cast<std::int16_t>(std::lround((1 - w) * tail + w * s));
            }
    }
    return out;
}

// The recording with its time stretched by `stretch`, resampled linearly at its own rate, and its true first sounds
// moved with it.
inline Recording WarpRecording(const Recording& r, const std::function<double(double, double)>& stretch) {
    const std::size_t n = r.samples.size();
    const double dt = 1.0 / r.rate, total = static_cast<double>(n) * dt;
    std::vector<double> u(n, 0.0);  // seconds
    for (std::size_t i = 1; i < n; ++i)
        u[i] =
            u[i - 1] +
            0.5 * (stretch(static_cast<double>(i - 1) * dt, total) + stretch(static_cast<double>(i) * dt, total)) * dt;
    Recording out;
    out.rate = r.rate;
    std::size_t i = 0;
    for (std::size_t k = 0;; ++k) {
        const double at = static_cast<double>(k) * dt;
        while (i + 1 < n && u[i + 1] <= at) ++i;
        if (i + 1 >= n) break;
        const double f = (at - u[i]) / (u[i + 1] - u[i]);
        out.samples.push_back(static_cast<std::int16_t>(std::lround((1 - f) * r.samples[i] + f * r.samples[i + 1])));
    }
    for (double ms : r.s1Ms) {
        const double x = ms / 1000 / dt;
        const auto k = std::min(static_cast<std::size_t>(x), n - 2);
        const double f = x - static_cast<double>(k);
        out.s1Ms.push_back(1000 * ((1 - f) * u[k] + f * u[k + 1]));
    }
    return out;
}

// The warp of a recording as the evaluation applies it: its whole cycles first repeated to 60 s where the warp asks
// it and the recording is shorter.
inline Recording Warped(const Recording& r, const Warp& w) {
    const bool shortOne = static_cast<double>(r.samples.size()) < 60.0 * r.rate;
    return WarpRecording(w.repeat && shortOne ? RepeatCycles(r, 60) : r, w.stretch);
}

// Of each third of a warped recording of `original` (`w` null: not warped): the median RR of the beats found there
// and the heart's period there, `period` times the mean stretch over the original time that maps into the third.
struct Third {
    double foundMs = 0, heartMs = 0;
};
inline std::vector<Third> Thirds(const std::vector<double>& beats, const Recording& original, const Warp* w,
                                 double period) {
    const double originalTotal = static_cast<double>(original.samples.size()) / original.rate;
    const auto stretch = [&](double t) { return w ? w->stretch(t, originalTotal) : 1.0; };
    std::vector<double> u{0};  // ms, every 10 ms of the original
    constexpr double kStep = 0.01;
    for (double t = 0; t < originalTotal; t += kStep)
        u.push_back(u.back() + 500 * (stretch(t) + stretch(t + kStep)) * kStep);
    std::vector<Third> thirds;
    for (int third = 0; third < 3; ++third) {
        const double from = u.back() * third / 3, to = u.back() * (third + 1) / 3;
        std::vector<double> rr;
        for (std::size_t i = 1; i < beats.size(); ++i)
            if (beats[i] >= from && beats[i] < to) rr.push_back(beats[i] - beats[i - 1]);
        double sum = 0;
        int count = 0;
        for (std::size_t k = 0; k + 1 < u.size(); ++k)
            if (u[k] >= from && u[k] < to) {
                sum += stretch(static_cast<double>(k) * kStep);
                ++count;
            }
        thirds.push_back({heart_sound_fixture::MedianOf(rr), period * sum / std::max(1, count)});
    }
    return thirds;
}

// How well found beats follow the true first sounds: the true first sounds after the first with a beat within 60 ms
// ("found"), the beats with no first sound within 60 ms ("elsewhere"), and the correlation of each found interval
// between two beats on consecutive first sounds with the true interval it stands for.
struct Following {
    std::size_t truth = 0, found = 0, beats = 0, elsewhere = 0;
    double correlation = 0;  // NaN where fewer than 3 intervals are paired
    double FoundShare() const { return truth == 0 ? 0 : static_cast<double>(found) / static_cast<double>(truth); }
    double ElsewhereShare() const {
        return beats == 0 ? 0 : static_cast<double>(elsewhere) / static_cast<double>(beats);
    }
};

inline double Correlation(const std::vector<double>& x, const std::vector<double>& y) {
    const auto n = static_cast<double>(x.size());
    if (x.size() < 3) return std::nan("");
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += x[i] / n;
        my += y[i] / n;
    }
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : std::nan("");
}

// The index of the true first sound within 60 ms of `t`, or -1.
inline std::ptrdiff_t TrueSoundNear(const std::vector<double>& s1, double t) {
    const auto it = std::lower_bound(s1.begin(), s1.end(), t - 60);
    return it != s1.end() && *it <= t + 60 ? it - s1.begin() : -1;
}

// The beats among first sounds known only over a stretch of a recording: from 500 ms before the first of them to
// 500 ms after the last.
inline std::vector<double> BeatsAmong(const std::vector<double>& beats, const std::vector<double>& s1) {
    std::vector<double> among;
    if (s1.empty()) return among;
    for (double b : beats)
        if (b >= s1.front() - 500 && b < s1.back() + 500) among.push_back(b);
    return among;
}

inline Following FollowingOf(const std::vector<double>& beats, const std::vector<double>& s1) {
    Following f;
    f.beats = beats.size();
    f.truth = s1.size() > 0 ? s1.size() - 1 : 0;
    for (std::size_t k = 1; k < s1.size(); ++k)
        f.found += std::any_of(beats.begin(), beats.end(), [&](double b) { return std::abs(b - s1[k]) < 60; }) ? 1 : 0;
    std::vector<double> foundRr, trueRr;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const std::ptrdiff_t k = TrueSoundNear(s1, beats[i]);
        if (k < 0) ++f.elsewhere;
        if (i == 0 || k < 1) continue;
        if (TrueSoundNear(s1, beats[i - 1]) == k - 1) {
            foundRr.push_back(beats[i] - beats[i - 1]);
            trueRr.push_back(s1[static_cast<std::size_t>(k)] - s1[static_cast<std::size_t>(k - 1)]);
        }
    }
    f.correlation = Correlation(foundRr, trueRr);
    return f;
}

}  // namespace heart_sound_warp
