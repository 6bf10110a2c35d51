#include "prep/import/heart_sound_beats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

#include "prep/import/byte_reader.h"
#include "prep/import/diagnostic.h"
#include "prep/import/acquisition_reader.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/rr_work_file.h"

namespace importer {

namespace {

int OrDefault(int v, int def) { return v > 0 ? v : def; }

// Largest value within [i - half, i + half] (within the series) for every i. The series is cut into blocks of one
// window's width; a window then spans the end of one block and the start of the next, and its largest value is the
// larger of the block's largest from its start on and the next block's largest up to its end.
std::vector<double> SlidingMax(const std::vector<double>& v, std::int64_t half) {
    const auto n = static_cast<std::int64_t>(v.size());
    const std::int64_t width = 2 * half + 1;
    std::vector<double> toEnd(v.size()), fromStart(v.size()), out(v.size());
    for (std::int64_t block = 0; block < n; block += width) {
        const std::int64_t last = std::min(n, block + width) - 1;
        fromStart[static_cast<std::size_t>(block)] = v[static_cast<std::size_t>(block)];
        for (std::int64_t i = block + 1; i <= last; ++i)
            fromStart[static_cast<std::size_t>(i)] =
                std::max(fromStart[static_cast<std::size_t>(i - 1)], v[static_cast<std::size_t>(i)]);
        toEnd[static_cast<std::size_t>(last)] = v[static_cast<std::size_t>(last)];
        for (std::int64_t i = last; i-- > block;)
            toEnd[static_cast<std::size_t>(i)] =
                std::max(toEnd[static_cast<std::size_t>(i + 1)], v[static_cast<std::size_t>(i)]);
    }
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t a = std::max<std::int64_t>(0, i - half), b = std::min(n - 1, i + half);
        // A window clipped by either end of the series lies within one block only where it starts one (a = 0) or
        // ends the series (b = n - 1, the end of the last block).
        if (a / width == b / width)
            out[static_cast<std::size_t>(i)] =
                a % width == 0 ? fromStart[static_cast<std::size_t>(b)] : toEnd[static_cast<std::size_t>(a)];
        else
            out[static_cast<std::size_t>(i)] =
                std::max(toEnd[static_cast<std::size_t>(a)], fromStart[static_cast<std::size_t>(b)]);
    }
    return out;
}

void CheckRate(int rate, bool wholeBlocks) {
    if (rate < kEnvelopeRate || rate > 1'000'000 || (wholeBlocks && rate % kEnvelopeRate != 0))
        throw ImportError(DiagnosticKind::kBadRate,
                          "The sampling rate of a heart-sound recording must be a multiple "
                          "of 500 Hz, not " +
                              std::to_string(rate) + " Hz.");
}

void CheckHeartSoundRate(int rate) { CheckRate(rate, true); }

}  // namespace

double HeartSoundEnveloper::Biquad::Step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

HeartSoundEnveloper::HeartSoundEnveloper(int rate) : rate_(rate) {
    CheckRate(rate, false);
    // Butterworth sections by the bilinear transform: a second-order high-pass at 25 Hz and a fourth-order
    // low-pass at 150 Hz (two sections); for the murmur band, a second-order high-pass at 150 Hz and low-pass at
    // 400 Hz, or at 0.4 of a rate below 1000 Hz (under its Nyquist frequency).
    const auto design = [rate](double hz, double q, bool high) {
        const double w = 2 * std::numbers::pi * hz / rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        Biquad f;
        f.b0 = (high ? (1 + cw) : (1 - cw)) / 2 / a0;
        f.b1 = (high ? -(1 + cw) : (1 - cw)) / a0;
        f.b2 = f.b0;
        f.a1 = -2 * cw / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    };
    filters_[0] = design(25, std::numbers::sqrt2 / 2, true);
    filters_[1] = design(150, 0.5412, false);
    filters_[2] = design(150, 1.3066, false);
    above_[0] = design(150, std::numbers::sqrt2 / 2, true);
    above_[1] = design(std::min(400.0, 0.4 * rate), std::numbers::sqrt2 / 2, false);
    blockEnd_ = BlockStart(1);
}

std::int64_t HeartSoundEnveloper::BlockStart(std::int64_t k) const { return k * rate_ / kEnvelopeRate; }

void HeartSoundEnveloper::Append(std::span<const std::int16_t> samples) {
    for (const std::int16_t v : samples) {
        peak_ = std::max(peak_, std::abs(static_cast<int>(v)));
        double y = v;
        for (Biquad& f : filters_) y = f.Step(y);
        energy_ += y * y;
        slopeEnergy_ += (y - last_) * (y - last_);
        last_ = y;
        double m = v;
        for (Biquad& f : above_) m = f.Step(m);
        murmurEnergy_ += m * m;
        ++count_;
        if (++sample_ == blockEnd_) {
            env_.peak.push_back(peak_);
            env_.sound.push_back(std::sqrt(energy_ / static_cast<double>(count_)));
            env_.slope.push_back(std::sqrt(slopeEnergy_ / static_cast<double>(count_)));
            env_.murmur.push_back(std::sqrt(murmurEnergy_ / static_cast<double>(count_)));
            peak_ = 0;
            energy_ = 0;
            slopeEnergy_ = 0;
            murmurEnergy_ = 0;
            count_ = 0;
            blockEnd_ = BlockStart(static_cast<std::int64_t>(env_.peak.size()) + 1);
        }
    }
}

HeartSoundEnvelopes EnvelopesOfSamples(std::span<const std::int16_t> samples, int rate) {
    HeartSoundEnveloper e(rate);
    e.Append(samples);
    return e.Envelopes();
}

std::vector<prep::RrLine> HeartSoundBeats(std::span<const std::int16_t> samples, int rate, const HeartSoundOptions& o) {
    return BeatsFromEnvelopes(EnvelopesOfSamples(samples, rate), o);
}

namespace {

// The triangular window of `smoothWidth` samples (0 counts as 10), normalised to sum 1.
std::vector<double> TriangularWindow(int smoothWidth) {
    const int width = std::clamp(OrDefault(smoothWidth, 10), 1, 1000);
    std::vector<double> w(static_cast<std::size_t>(width));
    double sum = 0;
    for (int i = 0; i < width; ++i) sum += w[static_cast<std::size_t>(i)] = std::min(i + 1, width - i);
    for (double& x : w) x /= sum;
    return w;
}

// The envelope smoothed by the window `w` at sample k (zero beyond the envelope).
double SmoothedAt(const std::vector<double>& env, const std::vector<double>& w, std::int64_t k) {
    const auto width = static_cast<std::int64_t>(w.size()), half = (width - 1) / 2;
    const auto size = static_cast<std::int64_t>(env.size());
    double acc = 0;
    if (k >= half && k - half + width <= size) {  // the whole window within the envelope
        const double* from = env.data() + (k - half);
        for (std::int64_t i = 0; i < width; ++i) acc += w[static_cast<std::size_t>(i)] * from[i];
    } else {
        for (std::int64_t i = 0; i < width; ++i) {
            const std::int64_t at = k + i - half;
            if (at >= 0 && at < size) acc += w[static_cast<std::size_t>(i)] * env[static_cast<std::size_t>(at)];
        }
    }
    return acc;
}

}  // namespace

std::vector<double> SmoothEnvelope(const std::vector<double>& env, int smoothWidth) {
    const std::vector<double> w = TriangularWindow(smoothWidth);
    const auto width = static_cast<std::int64_t>(w.size()), half = (width - 1) / 2;
    const auto size = static_cast<std::int64_t>(env.size());
    std::vector<double> smooth(env.size());
    // Where the whole window lies within the envelope, eight samples at a time (two to a vector register): each sums
    // its products in the window's order, as SmoothedAt does, and the sums run side by side.
    const std::int64_t first = half, end = std::max(first, size - width + half + 1);
    const double* weight = w.data();
    std::int64_t k = first;
    using Pair = double __attribute__((vector_size(16)));
    for (; k + 8 <= end; k += 8) {
        const double* from = env.data() + (k - half);
        Pair a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (std::int64_t i = 0; i < width; ++i) {
            const Pair c = {weight[i], weight[i]};
            Pair v0, v1, v2, v3;
            std::memcpy(&v0, from + i, sizeof v0);
            std::memcpy(&v1, from + i + 2, sizeof v1);
            std::memcpy(&v2, from + i + 4, sizeof v2);
            std::memcpy(&v3, from + i + 6, sizeof v3);
            a0 += c * v0;
            a1 += c * v1;
            a2 += c * v2;
            a3 += c * v3;
        }
        double* out = smooth.data() + k;
        std::memcpy(out, &a0, sizeof a0);
        std::memcpy(out + 2, &a1, sizeof a1);
        std::memcpy(out + 4, &a2, sizeof a2);
        std::memcpy(out + 6, &a3, sizeof a3);
    }
    // The ends, and what is left over of eight.
    for (std::int64_t at = 0; at < std::min(first, size); ++at)
        smooth[static_cast<std::size_t>(at)] = SmoothedAt(env, w, at);
    for (std::int64_t at = k; at < size; ++at) smooth[static_cast<std::size_t>(at)] = SmoothedAt(env, w, at);
    return smooth;
}

// Helpers of the beat finder, in a namespace of their own so that their short names meet no other file's.
namespace heart_sound_detail {

// Envelope samples (500 Hz) of a time in seconds.
std::int64_t Samples(double seconds) { return std::llround(seconds * kEnvelopeRate); }

struct Sound {
    std::int64_t at;   // envelope sample
    double strength;   // its value over the largest value within the threshold window
    double rise;       // the share of its value by which it rises over the lowest value within the 100 ms before it
    double pitch;      // how fast the band-passed sound changes over how loud it is (higher for higher sounds)
    double crowd = 0;  // clear sounds (strength at least 0.25) within 1.5 s either side, a second
    double alike = 0;  // of those, the ones at least kAlike as strong as this one, a second
    // What a cycle it opens gains (or loses) for how alike the band above the heart sounds is around it to that band
    // around the recording's clear first sounds (LikenToClearFirstSounds).
    double likeClear = 0;
};

// A heart beat rises out of quiet: the envelope lies below 30 % of its value within the 100 ms before it.
bool RisesOutOfQuiet(const Sound& s) { return s.rise >= 0.7; }

double Square(double v) { return v * v; }

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// How much higher in pitch than the lowest sound that rises out of quiet (a rise of 0.7 or more, a strength of 0.25 or
// more) within a second either side a sound may be and still close a systole. A second sound lies at most about an
// octave above its first sound; a noise burst of the stethoscope's rubbing lies well above both.
constexpr double kHighestSecond = 3.5;

// Of each sound, whether it is more than kHighestSecond times as high in pitch as the lowest sound around it that may
// be a beat: too high for a second sound (a noise burst).
std::vector<char> TooHighForASecondSound(const std::vector<Sound>& sounds) {
    std::vector<char> tooHigh(sounds.size(), 0);
    std::size_t from = 0;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Sound& snd = sounds[i];
        while (sounds[from].at < snd.at - Samples(1)) ++from;
        double lowest = snd.pitch;
        for (std::size_t k = from; k < sounds.size() && sounds[k].at <= snd.at + Samples(1); ++k)
            if (RisesOutOfQuiet(sounds[k]) && sounds[k].strength >= 0.25 && sounds[k].pitch > 0)
                lowest = std::min(lowest, sounds[k].pitch);
        tooHigh[i] = snd.pitch > kHighestSecond * lowest;
    }
    return tooHigh;
}

// The sound envelope (RMS in sample units) below which nothing is a sound: the noise of the lowest bits.
constexpr double kQuietest = 2;

// The envelope at 50 Hz (the mean of every 10 samples), where the rhythm is measured.
constexpr int kDown = 10;

// A smoothed envelope over its largest value within `half` samples either side (0 where that is 0).
std::vector<double> Levelled(const std::vector<double>& smooth, std::int64_t half) {
    const std::vector<double> level = SlidingMax(smooth, half);
    std::vector<double> out(smooth.size());
    for (std::size_t k = 0; k < smooth.size(); ++k) out[k] = level[k] > 0 ? smooth[k] / level[k] : 0;
    return out;
}

std::vector<double> Downsampled(const std::vector<double>& v) {
    std::vector<double> x;
    for (std::size_t k = 0; k + kDown <= v.size(); k += kDown) {
        double acc = 0;
        for (int i = 0; i < kDown; ++i) acc += v[k + static_cast<std::size_t>(i)];
        x.push_back(acc / kDown);
    }
    return x;
}

// r(lag) / r(0) of `x` less its mean, for lags 0..maxLag (0 beyond the data).
std::vector<double> NormalisedAutocorrelation(std::span<const double> x, std::int64_t maxLag) {
    const auto n = static_cast<std::int64_t>(x.size());
    double mean = 0;
    for (double v : x) mean += v;
    mean /= static_cast<double>(std::max<std::int64_t>(1, n));
    std::vector<double> r(static_cast<std::size_t>(maxLag + 1), 0.0);
    for (std::int64_t lag = 0; lag <= maxLag && lag < n; ++lag) {
        double acc = 0;
        for (std::int64_t i = 0; i + lag < n; ++i)
            acc += (x[static_cast<std::size_t>(i)] - mean) * (x[static_cast<std::size_t>(i + lag)] - mean);
        r[static_cast<std::size_t>(lag)] = acc;
    }
    if (const double energy = r.front(); energy > 0)
        for (double& v : r) v /= energy;
    return r;
}

// p[i] += a[i] * c (for kLess, -=) for every i < count, two values to a vector register: each p[i] is rounded as one
// at a time would round it.
template <bool kLess>
void AddProducts(double* __restrict p, const double* __restrict a, double c, std::int64_t count) {
    using Pair = double __attribute__((vector_size(16)));
    const Pair cc = {c, c};
    std::int64_t i = 0;
    for (; i + 2 <= count; i += 2) {
        Pair pv, av;
        std::memcpy(&pv, p + i, sizeof pv);
        std::memcpy(&av, a + i, sizeof av);
        if constexpr (kLess)
            pv -= av * cc;
        else
            pv += av * cc;
        std::memcpy(p + i, &pv, sizeof pv);
    }
    for (; i < count; ++i) {
        if constexpr (kLess)
            p[i] -= a[i] * c;
        else
            p[i] += a[i] * c;
    }
}

// r becomes the mean of r and m, weighted a and b (a + b > 0).
void Join(std::vector<double>& r, double a, const std::vector<double>& m, double b) {
    for (std::size_t lag = 0; lag < r.size(); ++lag) r[lag] = (a * r[lag] + b * m[lag]) / (a + b);
}

// NormalisedAutocorrelation of windows of one series that move forward (neither end goes back), kept up to date
// as they move rather than summed again for each window.
class SlidingAutocorrelation {
public:
    SlidingAutocorrelation(std::span<const double> x, std::int64_t maxLag)
        : x_(x),
          maxLag_(maxLag),
          products_(static_cast<std::size_t>(maxLag + 1), 0.0),
          prefix_(x.size() + 1, 0.0),
          reversed_(x.rbegin(), x.rend()) {
        for (std::size_t i = 0; i < x.size(); ++i) prefix_[i + 1] = prefix_[i] + x[i];
    }
    // Of x[lo, hi).
    std::vector<double> Of(std::int64_t lo, std::int64_t hi) {
        if (lo < lo_ || hi < hi_) {
            std::fill(products_.begin(), products_.end(), 0.0);
            lo_ = hi_ = lo;
        }
        const auto size = static_cast<std::int64_t>(x_.size());
        for (; hi_ < hi; ++hi_)  // x[hi_] joins: its products with the values before it (x[hi_ - lag], reversed)
            AddProducts<false>(products_.data(), reversed_.data() + (size - 1 - hi_), x_[static_cast<std::size_t>(hi_)],
                               std::min(maxLag_, hi_ - lo_) + 1);
        for (; lo_ < lo; ++lo_)  // x[lo_] leaves: its products with the values after it
            AddProducts<true>(products_.data(), x_.data() + lo_, x_[static_cast<std::size_t>(lo_)],
                              std::min(maxLag_, hi_ - 1 - lo_) + 1);
        const double n = static_cast<double>(hi - lo), mean = Sum(lo, hi) / std::max(1.0, n);
        std::vector<double> r(static_cast<std::size_t>(maxLag_ + 1), 0.0);
        for (std::int64_t lag = 0; lag <= maxLag_ && lag < hi - lo; ++lag)
            r[static_cast<std::size_t>(lag)] = products_[static_cast<std::size_t>(lag)] -
                                               mean * (Sum(lo, hi - lag) + Sum(lo + lag, hi)) +
                                               static_cast<double>(hi - lo - lag) * mean * mean;
        if (const double energy = r.front(); energy > 0)
            for (double& v : r) v /= energy;
        return r;
    }

private:
    double Sum(std::int64_t from, std::int64_t to) const {
        return prefix_[static_cast<std::size_t>(to)] - prefix_[static_cast<std::size_t>(from)];
    }
    std::span<const double> x_;
    std::int64_t maxLag_;
    std::vector<double> products_;  // of x[i] * x[i + lag] over the window
    std::vector<double> prefix_;
    std::vector<double> reversed_;  // x from its end back
    std::int64_t lo_ = 0, hi_ = 0;
};

// The systole (envelope samples) from the autocorrelation of the whole envelope at 50 Hz: its highest peak within
// 0.22..0.44 s when that is at least 0.3 of the highest peak within 0.2..1.6 s; 0 when it is not marked. A systole
// lasts 0.22 s at the least, at any rate (as ExpectedSystole has it): noise bursts 0.2 s apart make a peak there, and a
// systole that short would let the rhythm take half a cycle for the period.
double SystoleOf(const std::vector<double>& x) {
    if (x.size() < 200) return 0;
    const std::vector<double> r = NormalisedAutocorrelation(x, 81);
    const auto highestPeak = [&](std::size_t from, std::size_t to) {
        std::size_t best = 0;
        for (std::size_t lag = from; lag <= to; ++lag)
            if (r[lag] > r[lag - 1] && r[lag] >= r[lag + 1] && r[lag] > 0 && (best == 0 || r[lag] > r[best]))
                best = lag;
        return best;
    };
    const std::size_t systole = highestPeak(11, 22), any = highestPeak(10, 80);
    return systole > 0 && r[systole] >= 0.3 * r[any] ? static_cast<double>(systole * kDown) : 0;
}

constexpr std::int64_t kShortestLag = 19, kLongestLag = 80, kLags = kLongestLag - kShortestLag + 1;

// Whether half of a lag (envelope samples) may be a period too: the lag holds two systoles and more (a systole is the
// shorter phase of a cycle, or a little longer at a fast rate).
bool HalfMayBeAPeriod(double lag, double systole) { return lag >= 3.2 * systole; }

// The sequence of lags (one a frame) with the highest sum of `fit` less ln(change)^2 / (2 * change^2) from frame to
// frame, each lag refined between its neighbours (parabola), in envelope samples.
std::vector<double> BestTrack(const std::vector<std::vector<double>>& fit, double changeSpread) {
    const std::size_t frames = fit.size();
    std::vector<double> changes(static_cast<std::size_t>(kLags * kLags));
    for (std::int64_t a = 0; a < kLags; ++a)
        for (std::int64_t b = 0; b < kLags; ++b)
            changes[static_cast<std::size_t>(a * kLags + b)] =
                Square(std::log(static_cast<double>(a + kShortestLag) / static_cast<double>(b + kShortestLag))) /
                (2 * changeSpread * changeSpread);
    const auto change = [&](std::int64_t a, std::int64_t b) {
        return changes[static_cast<std::size_t>(a * kLags + b)];
    };
    std::vector<std::vector<double>> score(frames);
    std::vector<std::vector<std::int64_t>> from(frames, std::vector<std::int64_t>(kLags, 0));
    for (std::size_t f = 0; f < frames; ++f) {
        std::vector<double>& s = score[f];
        s = fit[f];
        if (f == 0) continue;
        const std::vector<double>& before = score[f - 1];
        for (std::int64_t l = 0; l < kLags; ++l) {
            std::int64_t via = 0;
            double reached = before[0] - change(l, 0);
            for (std::int64_t k = 1; k < kLags; ++k)
                if (const double v = before[static_cast<std::size_t>(k)] - change(l, k); v > reached) {
                    reached = v;
                    via = k;
                }
            s[static_cast<std::size_t>(l)] += reached;
            from[f][static_cast<std::size_t>(l)] = via;
        }
    }
    std::vector<double> track(frames);
    const std::vector<double>& last = score.back();
    auto l = std::max_element(last.begin(), last.end()) - last.begin();
    for (std::size_t f = frames; f-- > 0;) {
        // Where the peak lies between the lags (parabola).
        const std::vector<double>& v = fit[f];
        const auto at = static_cast<std::size_t>(l);
        const double y1 = v[at], y0 = at > 0 ? v[at - 1] : y1, y2 = at + 1 < v.size() ? v[at + 1] : y1;
        const double curve = y0 - 2 * y1 + y2;
        const double shift = curve < 0 ? std::clamp(0.5 * (y0 - y2) / curve, -0.5, 0.5) : 0;
        track[f] = (static_cast<double>(l + kShortestLag) + shift) * kDown;
        l = from[f][at];
    }
    return track;
}

// The window of frame `f` (its centre every kHop samples), `window` samples wide, but at least `shortest` near the
// ends of a series of `n`.
std::pair<std::int64_t, std::int64_t> WindowOf(std::int64_t f, std::int64_t window, std::int64_t shortest,
                                               std::int64_t n) {
    constexpr std::int64_t kHop = 50;
    const std::int64_t centre = f * kHop + kHop / 2;
    std::int64_t lo = std::max<std::int64_t>(0, centre - window / 2), hi = std::min(n, centre + window / 2);
    if (hi - lo < shortest) {
        if (lo == 0)
            hi = std::min(n, shortest);
        else
            lo = std::max<std::int64_t>(0, hi - shortest);
    }
    return {lo, hi};
}

// The local period along the recording (envelope samples, one value a second), from the sound envelope `x` and the
// murmur envelope `murmur` (none where empty), both levelled and at 50 Hz. Each is averaged over a systole, so that S1,
// S2 and what lies between them make one hump a cycle; every second, the autocorrelation of the 10 s centred on it
// (near either end of the recording, what there is of those 10 s, but at least 8 s), of the two envelopes weighted
// each by its highest value over the periods (a band that repeats with the heart speaks for the rhythm as clearly as
// it repeats, one that holds only noise hardly at all), scores each
// period of 0.38..1.6 s by the mean of its values at the period and at twice the period (over all the window's energy,
// so that a multiple of the period never beats the period; below 1.6 systoles no period scores at all), less its
// value at half the period where that is a period too (two alike cycles are no one cycle) and none where the score
// still rises up to the longest period (no peak there), and the track
// is the sequence of periods with the highest score less ln(change)^2 / (2 * 0.1^2) from second to second: a heart's
// rate changes gradually, and noise that hides the rhythm for a while leaves the track where the sounds around it put
// it. Beside it, the same track followed within a breath (below). Both empty where the recording is shorter than two
// of the longest periods. And for a pair rhythm (below), the steady track halved where its half may be a period too
// (the track elsewhere), and for either how much more alike the envelope is two of its cycles on than one.
struct PeriodTracks {
    std::vector<double> steady;    // over 10 s
    std::vector<double> followed;  // within a breath
    std::vector<double> halved;
    // The median over the seconds of the autocorrelation at two cycles less at one, of the steady and the halved track.
    double twoOverOne = 0, twoOverOneHalved = 0;
    // Of each second, how clearly the sound envelope and the murmur envelope repeat over its 10 s (`clarity` below; the
    // murmur's 0 where there is none).
    std::vector<double> soundClarity, murmurClarity;
};
PeriodTracks PeriodTracksOf(const std::vector<double>& x, const std::vector<double>& murmur, double systole) {
    constexpr std::int64_t kWindow = 500, kShortestWindow = 400, kNearWindow = 150, kHop = 50;
    const auto n = static_cast<std::int64_t>(x.size());
    if (n < 2 * kLongestLag + 2) return {};
    const auto width = static_cast<std::int64_t>(systole > 0 ? systole / kDown : 15);
    const auto humpsOf = [&](const std::vector<double>& v) {
        std::vector<double> humps(v.size());
        double acc = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            acc += v[static_cast<std::size_t>(i)];
            if (i >= width) acc -= v[static_cast<std::size_t>(i - width)];
            humps[static_cast<std::size_t>(i)] = acc / static_cast<double>(width);
        }
        return humps;
    };
    const std::vector<double> humps = humpsOf(x);
    const bool withMurmur = murmur.size() == x.size();
    const std::vector<double> murmurHumps = withMurmur ? humpsOf(murmur) : std::vector<double>{};
    // The highest value of an autocorrelation over the periods (none below 1.6 systoles), 0 at the least.
    const auto clarity = [&](const std::vector<double>& r) {
        double highest = 0;
        for (std::int64_t lag = kShortestLag; lag <= kLongestLag; ++lag)
            if (static_cast<double>(lag * kDown) >= 1.6 * systole)
                highest = std::max(highest, r[static_cast<std::size_t>(lag)]);
        return highest;
    };
    const std::int64_t frames = std::max<std::int64_t>(1, (n + kHop / 2) / kHop);
    std::vector<std::vector<double>> fit(static_cast<std::size_t>(frames));
    std::vector<std::vector<double>> autocorrelations;
    std::vector<double> soundClarity, murmurClarity;
    SlidingAutocorrelation windows(humps, 2 * kLongestLag + 1), murmurWindows(murmurHumps, 2 * kLongestLag + 1);
    for (std::int64_t f = 0; f < frames; ++f) {
        const auto [lo, hi] = WindowOf(f, kWindow, kShortestWindow, n);
        std::vector<double>& r = autocorrelations.emplace_back(windows.Of(lo, hi));
        soundClarity.push_back(clarity(r));
        murmurClarity.push_back(0);
        if (withMurmur) {
            const std::vector<double> m = murmurWindows.Of(lo, hi);
            const double a = soundClarity.back(), b = murmurClarity.back() = clarity(m);
            if (a + b > 0) Join(r, a, m, b);
        }
        std::vector<double>& v = fit[static_cast<std::size_t>(f)];
        for (std::int64_t l = 0; l < kLags; ++l) {
            const auto lag = static_cast<std::size_t>(l + kShortestLag);
            // Two (or four) alike cycles repeat exactly where one cycle may not (cycles alternately shorter and
            // longer, a looped stretch, a fast deep breath that holds about four cycles and swings each one):
            // where half the lag is a period too, all that the autocorrelation holds there speaks for the shorter
            // period.
            const double half = HalfMayBeAPeriod(static_cast<double>(lag * kDown), systole)
                                    ? std::max(0.0, (r[lag / 2] + r[(lag + 1) / 2]) / 2)
                                    : 0;
            v.push_back(static_cast<double>(lag * kDown) < 1.6 * systole ? -1 : (r[lag] + r[2 * lag]) / 2 - half);
        }
        // A period is a peak of the autocorrelation: the lags up to the longest over which the score still rises
        // (through noise that holds no rhythm, say), and from the shortest over which it still falls, score as none.
        for (std::size_t l = v.size() - 1; l > 0 && v[l] >= v[l - 1]; --l) v[l] = -1;
        std::size_t fallingFrom = v.size(), fallingTo = 0;
        for (std::size_t l = 0; l + 1 < v.size(); ++l) {
            if (v[l] <= -1) continue;
            if (v[l] < v[l + 1]) break;
            v[l] = -1;
            fallingFrom = std::min(fallingFrom, l);
            fallingTo = l + 1;
        }
        // A second where no period scores above nothing holds no rhythm (noise): it carries no evidence, and the
        // track passes through it on its change from second to second alone. A score that still falls from the
        // shortest lags there says nothing of the period (noise is alike over a short lag), and those lags score as
        // the rest; one that still rises to the longest is the noise's slow swing, on which the track would take two
        // cycles for one.
        if (*std::max_element(v.begin(), v.end()) <= 0)
            for (std::size_t l = 0; l < v.size(); ++l)
                if (v[l] > -1 || (l >= fallingFrom && l < fallingTo)) v[l] = 0;
    }
    PeriodTracks tracks{BestTrack(fit, 0.1), {}, {}, 0, 0, std::move(soundClarity), std::move(murmurClarity)};
    // Cycles alternately shorter and longer repeat every two cycles, not every cycle: the autocorrelation at two cycles
    // is high where at one it is low (or negative), and the track may take the two cycles for one. Its half may be
    // the cycle where it may be a period (as above) and is no shorter than the shortest period.
    std::vector<double> twoOverOne, twoOverOneHalved;
    for (std::size_t f = 0; f < autocorrelations.size(); ++f) {
        const double period = tracks.steady[f];
        const double half =
            HalfMayBeAPeriod(period, systole) && period / 2 >= kShortestLag * kDown ? period / 2 : period;
        tracks.halved.push_back(half);
        const auto twoOverOneAt = [&](double cycle) {
            const auto at = [&](double lag) {
                const auto i = static_cast<std::size_t>(std::lround(lag / kDown));
                return i < autocorrelations[f].size() ? autocorrelations[f][i] : 0.0;
            };
            return at(2 * cycle) - at(cycle);
        };
        twoOverOne.push_back(twoOverOneAt(period));
        twoOverOneHalved.push_back(twoOverOneAt(half));
    }
    tracks.twoOverOne = Median(twoOverOne);
    tracks.twoOverOneHalved = Median(twoOverOneHalved);
    // The track followed closely: every second, the autocorrelation of the 3 s centred on it scores the periods within
    // a quarter of the track's (its value at the period alone), and the sequence with the highest score less
    // ln(change)^2 / (2 * 0.2^2) from second to second follows a rate that changes within a breath. Over 3 s a band
    // that holds only noise repeats by chance about as clearly as one that repeats with the heart: the sound
    // envelope's autocorrelation is weighted by how clearly it repeats over the 10 s, and the murmur envelope's joins
    // it only by as much as the murmur repeats more clearly than the sound over those 10 s (none where it does not).
    SlidingAutocorrelation near(humps, kLongestLag + 1), nearMurmur(murmurHumps, kLongestLag + 1);
    for (std::int64_t f = 0; f < frames; ++f) {
        const auto [lo, hi] = WindowOf(f, kNearWindow, kNearWindow, n);
        std::vector<double> r = near.Of(lo, hi);
        const double sound = tracks.soundClarity[static_cast<std::size_t>(f)];
        if (const double above = std::max(0.0, tracks.murmurClarity[static_cast<std::size_t>(f)] - sound); above > 0)
            Join(r, sound, nearMurmur.Of(lo, hi), above);
        std::vector<double>& v = fit[static_cast<std::size_t>(f)];
        const double at = tracks.steady[static_cast<std::size_t>(f)] / kDown;
        for (std::int64_t l = 0; l < kLags; ++l) {
            const auto lag = static_cast<double>(l + kShortestLag);
            v[static_cast<std::size_t>(l)] =
                lag < at / 1.25 || lag > at * 1.25 ? -10 : r[static_cast<std::size_t>(l + kShortestLag)];
        }
    }
    tracks.followed = BestTrack(fit, 0.2);
    return tracks;
}

// How the beats keep time: the spread of ln(interval / local period) of one heart beat, and the local periods as
// periods elapsed at each sound (and at the end of the recording) and the period there.
struct Timing {
    double spread;
    std::vector<double> phase;   // of each sound
    std::vector<double> period;  // of each sound, envelope samples
    double total = 0;            // periods elapsed at the end
    // The period was read over a few cycles (from a chain's beats, or within a breath): a systole is judged against
    // the interval it opens.
    bool ownSystole = false;
    // A pair rhythm: each interval keeps to the local period only as an irregular one does, but to the one two
    // before it and, with the interval before it, to two periods.
    bool pairs = false;
    // How much longer (or shorter) this heart's systole is than the one a rate makes (ExpectedSystole).
    double systoleScale = 1;
    bool Steady() const;
};

// The timing of the sounds from a period for each second (linear between the seconds' centres, the first second's
// before its centre and the last one's after it), over a recording of `size` envelope samples. The periods elapsed are
// summed sample by sample; what each sample of a second adds is worked out beforehand, two samples to a vector
// register, as the sum would work it out one at a time.
Timing TimingOf(double spread, const std::vector<double>& perSecond, std::size_t size,
                const std::vector<Sound>& sounds) {
    Timing t{spread, std::vector<double>(sounds.size()), std::vector<double>(sounds.size())};
    constexpr std::size_t kSecond = kEnvelopeRate, kCentre = kSecond / 2;
    const std::size_t last = perSecond.size() - 1;
    // The period at sample k.
    const auto periodAt = [&](std::size_t k) {
        const double f = std::clamp((static_cast<double>(k) - kCentre) / kSecond, 0.0, static_cast<double>(last));
        const auto i = std::min(static_cast<std::size_t>(f), last);
        const std::size_t j = std::min(i + 1, last);
        return perSecond[i] + (f - static_cast<double>(i)) * (perSecond[j] - perSecond[i]);
    };
    double added[kSecond + 2];  // what each sample of the stretch at hand adds (one more, of two to a register)
    std::size_t next = 0, k = 0;
    double phase = 0;
    // Sums the samples of the stretch from k to `end`.
    const auto sum = [&](std::size_t end) {
        for (std::size_t q = 0; k < end; ++k, ++q) {
            if (next < sounds.size() && sounds[next].at == static_cast<std::int64_t>(k)) {
                t.phase[next] = phase;
                t.period[next++] = periodAt(k);
            }
            phase += added[q];
        }
    };
    // Up to the first second's centre, its period; between two centres, the line between theirs; then the last one's.
    const auto flat = [&](double period, std::size_t end) {
        std::fill(added, added + (end - k), 1 / period);
        sum(end);
    };
    flat(perSecond.front(), std::min(size, kCentre + 1));
    using Pair = double __attribute__((vector_size(16)));
    for (std::size_t i = 0; i < last && k < size; ++i) {
        const Pair from = {perSecond[i], perSecond[i]},
                   slope = {perSecond[i + 1] - perSecond[i], perSecond[i + 1] - perSecond[i]};
        const Pair second = {static_cast<double>(i), static_cast<double>(i)};
        const std::size_t end = std::min(size, kCentre + kSecond * (i + 1));
        for (std::size_t q = 0; k + q < end; q += 2) {
            const Pair at = {static_cast<double>(k + q), static_cast<double>(k + q + 1)};
            const Pair f = (at - static_cast<double>(kCentre)) / static_cast<double>(kSecond);
            const Pair one = 1.0 / (from + (f - second) * slope);
            std::memcpy(added + q, &one, sizeof one);
        }
        sum(end);
    }
    while (k < size) flat(perSecond[last], std::min(size, k + kSecond));
    t.total = phase;
    return t;
}

// A cycle: a first sound and, where one is heard, the second sound that closes its systole; `worth` is what it adds
// to a chain.
struct Cycle {
    std::size_t first;
    std::ptrdiff_t second;  // -1: none
    double worth;
    double offRate = 0;  // what its systole cost in its worth against the one the rate makes
};

constexpr double kSteady = 0.12;     // of an interval against the local period where the beats keep time
constexpr double kIrregular = 0.25;  // of an interval against the running median where they do not
// How much more alike the envelope must be two cycles on than one for a pair rhythm to be read.
constexpr double kTwoOverOne = 0.1;

bool Timing::Steady() const { return spread == kSteady; }

constexpr double kSystoleSpread = 0.12;  // of a systole against the one before
constexpr double kPhaseSpread = 0.2;     // of a systole against what the rate makes it
constexpr double kOwnSystole = 1.1;      // how far a heart's own systole moves the one the rate makes, at most
constexpr double kMissed = 2;            // a beat missed
constexpr double kStray = 2.5;           // at most, an interval that strays from the period (a short beat, a breath)
constexpr double kTimed = 0.5;           // a systole as long as expected, or as the one before
constexpr double kPitch = 1;             // for each e-fold by which the second sound is higher than the first
constexpr double kQuiet = 0.5;           // for each unit of a beat-like sound left in a diastole
constexpr double kCrowd = 3;             // clear sounds a cycle that a heart makes at most
constexpr double kAlike = 0.8;           // of a sound's strength, a sound about as strong
constexpr double kDominant = 1.8;        // how much stronger than the sound under a beat its first sound may be
constexpr double kLoudInSystole = 0.7;   // of its first sound's worth, the most a sound within a systole is worth
constexpr double kInSystole = 2;         // for each unit of a sound's worth within a systole beyond that
constexpr double kLikerSecond = 3.5;     // how much more like a beat than its first sound a second sound may be
constexpr double kForemost = 0.2;        // periods either side within which a sound like a first sound is the strongest
// The most e-folds by which a second sound higher in pitch than its first counts (an octave).
constexpr double kHigherAtMost = std::numbers::ln2;

// Clear sounds a cycle of `period` (envelope samples) around a sound: more than kCrowd is more than a heart makes.
double ClearSoundsPerCycle(const Sound& s, double period) { return s.crowd * period / kEnvelopeRate; }

// Whether a sound stands out of the sounds around it: fewer than kCrowd a cycle of `period` are about as strong.
bool StandsOut(const Sound& s, double period) { return s.alike * period / kEnvelopeRate < kCrowd; }

// What a systole costs against the one expected of it, from ln(systole / expected): its square over 2 * kPhaseSpread^2.
double OffSystoleCost(double logRatio) { return Square(logRatio) / (2 * Square(kPhaseSpread)); }

// The systole a rate makes (envelope samples): 0.506 s less 2.1 ms for each beat a minute, at least 0.22 s; times
// `scale`, where a heart's own systole is longer or shorter.
double ExpectedSystole(double period, double scale) {
    const double bpm = 60.0 * kEnvelopeRate / period;
    return scale * std::max<double>(Samples(0.22), Samples(0.506 - 0.0021 * bpm));
}

// Whether sound `i` is at least `factor` times as strong as every other sound within `reach` envelope samples of it.
bool StrongestWithin(const std::vector<Sound>& sounds, std::size_t i, std::int64_t reach, double factor) {
    for (std::size_t k = i; k-- > 0 && sounds[i].at - sounds[k].at <= reach;)
        if (factor * sounds[k].strength > sounds[i].strength) return false;
    for (std::size_t k = i + 1; k < sounds.size() && sounds[k].at - sounds[i].at <= reach; ++k)
        if (factor * sounds[k].strength > sounds[i].strength) return false;
    return true;
}

// Every sound as a first sound: alone, worth its strength times its rise (S1 rises out of the quiet diastole), and with
// each of the four strongest sounds 0.17 s to 0.55 s (and 0.65 periods) later that may close its systole (none too high
// in pitch for a second sound: TooHighForASecondSound), worth their strength and kTimed more, less
// ln(systole / expected)^2 / (2 * 0.2^2), where a systole is expected to last 0.506 s less 2.1 ms for each beat a
// minute (at least 0.22 s), scaled to the heart's own (Timing::systoleScale): the systole is the shorter phase of a
// cycle at rest and shortens a little as the rate rises; and kPitch for each e-fold by which the second sound is higher
// in pitch than the first (as much less where it is lower), up to an octave: a second sound lies not far above its
// first, and a sound much higher still (a noise burst where a second sound would be) says no more for the cycle than
// that. S1 and S2 are told apart within each cycle by the sounds around it, where they are alike in weight and the
// rhythm would pick either:
//  - a systole holds no sound like a first sound: a sound between the two that is the strongest within kForemost
//    periods either side and worth more than kLoudInSystole of the first sound costs kInSystole for each unit of
//    worth beyond, so a cycle cannot open on a faint diastolic sound and skip the loud first sound that follows it
//    (a noise burst or a murmur among others alike is no such sound, and where the true first sound is faint among
//    them it does not push the cycle onto them);
//  - the first sound is the lower in pitch: where the sound most like a beat 0.17 s to 0.55 s (and 0.65 periods)
//    before the first sound is the lower, the first sound may be that one's second sound, and the cycle closed by a
//    second sound loses half of what the pitch gives a second sound higher than its first (ln of the ratio, at most
//    1 e-fold);
//  - the first sound is the one more like a beat: a second sound more than kLikerSecond times as like a beat
//    (strength times rise) as its first sound is the first sound of its own cycle, which a faint sound before it took
//    for its second, and the cycle costs kInSystole for each unit beyond (not where the sounds crowd).
std::vector<Cycle> CyclesOf(const std::vector<Sound>& sounds, const Timing& timing) {
    std::vector<Cycle> cycles;
    const auto worthOf = [&](std::size_t k) { return sounds[k].strength * sounds[k].rise; };
    // The sounds like a first sound: each the strongest within kForemost periods either side.
    std::vector<char> foremost(sounds.size());
    for (std::size_t i = 0; i < sounds.size(); ++i)
        foremost[i] = StrongestWithin(sounds, i, static_cast<std::int64_t>(kForemost * timing.period[i]), 1);
    const std::vector<char> tooHigh = TooHighForASecondSound(sounds);
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Sound& s1 = sounds[i];
        const double worth = worthOf(i);
        cycles.push_back({i, -1, worth});
        const double period = timing.period[i];
        const double expected = ExpectedSystole(period, timing.systoleScale);
        const double longest = std::min<double>(Samples(0.55), 0.65 * period);
        // The sound most like a beat that may open a systole closed by this one.
        std::ptrdiff_t opening = -1;
        for (std::size_t j = i; j-- > 0 && s1.at - sounds[j].at <= longest;)
            if (s1.at - sounds[j].at >= Samples(0.17) &&
                (opening < 0 || worthOf(j) > worthOf(static_cast<std::size_t>(opening))))
                opening = static_cast<std::ptrdiff_t>(j);
        const double lower =
            opening >= 0 && s1.pitch > 0 && sounds[static_cast<std::size_t>(opening)].pitch > 0
                ? std::clamp(std::log(s1.pitch / sounds[static_cast<std::size_t>(opening)].pitch), 0.0, 1.0)
                : 0.0;
        std::vector<std::size_t> closing;
        for (std::size_t j = i + 1; j < sounds.size() && sounds[j].at - s1.at <= longest; ++j)
            if (sounds[j].at - s1.at >= Samples(0.17) && !tooHigh[j]) closing.push_back(j);
        std::sort(closing.begin(), closing.end(),
                  [&](std::size_t a, std::size_t b) { return sounds[a].strength > sounds[b].strength; });
        if (closing.size() > 4) closing.resize(4);
        // Where the sounds crowd (noise bursts as loud as the heart sounds or louder), a loud sound after a first
        // sound says nothing of it.
        const bool crowded = ClearSoundsPerCycle(s1, period) > kCrowd;
        for (std::size_t j : closing) {
            const double systole = static_cast<double>(sounds[j].at - s1.at);
            const double higher = s1.pitch > 0 && sounds[j].pitch > 0
                                      ? std::clamp(std::log(sounds[j].pitch / s1.pitch), -1.0, kHigherAtMost)
                                      : 0.0;
            double within = 0;
            for (std::size_t k = i + 1; k < j; ++k)
                if (foremost[k]) within = std::max(within, worthOf(k));
            const double offRate = OffSystoleCost(std::log(systole / expected));
            cycles.push_back({i, static_cast<std::ptrdiff_t>(j),
                              worth + sounds[j].strength + kTimed - offRate + kPitch * (higher - lower / 2) -
                                  kInSystole * std::max(0.0, within - kLoudInSystole * worth) -
                                  (crowded ? 0 : kInSystole * std::max(0.0, worthOf(j) - kLikerSecond * worth)),
                              offRate});
        }
    }
    return cycles;
}

// The first sound of a chain's cycle. The rhythm places the beat within a cycle only to a tenth of a period or so;
// the sound places it within the cycle:
//  - where the rhythm put it on the tail of another sound: a sound that does not rise out of quiet (a rise below 0.5)
//    within 100 ms of a louder one that does (1.3 times as strong, a rise of 0.6 or more) is part of that one;
//  - where it put it on a lesser sound beside the first sound (a noise burst just before it, say): a sound within
//    250 ms that rises out of quiet (0.7) and is kDominant times as strong is the first sound when the cycle's second
//    sound follows it a systole nearer to the one the rate makes than it follows the lesser one. A murmur that swells
//    after the first sound lies too close to the second, and a burst before a first sound that the chain took leaves
//    too long a systole, to take the beat. Where the lesser sound does not rise out of quiet itself, such a sound after
//    it is the first sound too when the best cycle it opens with a second sound (`opens`) is worth more than the
//    chain's cycle and ends later: the lesser sound lay in the quiet before the first sound (where a deep breath
//    shortens the cycles faster than a period read over several of them follows, the rhythm takes a faint diastolic
//    sound just before the first sound; a first sound the chain took rises out of quiet and keeps its beat against a
//    murmur or a burst that follows it). Where the chain took the lesser sound alone, with no second sound, and it
//    rises out of quiet (a short sound with no partner a systole later: a noise burst), such a sound is the first sound
//    when the best cycle it opens with a second sound (`opens`) is worth more than the lone sound and it lies before
//    the lone sound or at least 0.17 s after it (nearer after it, it lies within the lone sound's systole: a murmur
//    that swells after a first sound).
// The other sound lies after the cycle before (its last sound and 50 ms) and no nearer than 0.17 s to the cycle's own
// second sound (or, for a lone sound, to the next cycle's first sound); of several, the one most like a beat (strength
// times rise) holds.
std::size_t FirstSoundOf(const std::vector<Sound>& sounds, const Cycle& c, std::int64_t after, std::int64_t next,
                         double systole, const std::vector<Cycle>& opens) {
    const Sound& chosen = sounds[c.first];
    const bool tail = chosen.rise < 0.5;
    const std::int64_t before =
        c.second >= 0 ? sounds[static_cast<std::size_t>(c.second)].at - Samples(0.17) : next - Samples(0.17);
    const std::int64_t reach = Samples(0.25);
    const std::int64_t from = std::max(after, chosen.at - reach), to = std::min(before, chosen.at + reach);
    // How far a systole that ends at the cycle's second sound lies from the one the rate makes.
    const auto offSystole = [&](const Sound& s) {
        return std::abs(std::log(static_cast<double>(sounds[static_cast<std::size_t>(c.second)].at - s.at) / systole));
    };
    std::size_t first = c.first;
    double likeness = 0;
    const auto start = std::partition_point(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.at < from; });
    for (auto k = static_cast<std::size_t>(start - sounds.begin()); k < sounds.size() && sounds[k].at <= to; ++k) {
        const Sound& s = sounds[k];
        const bool ofTail =
            tail && std::abs(s.at - chosen.at) <= Samples(0.1) && s.rise >= 0.6 && s.strength > 1.3 * chosen.strength;
        // After a lesser sound that does not rise out of quiet, a sound that opens a cycle worth more than the
        // chain's, and ending later, is the first sound: the lesser one lay in the quiet before it. A lone sound that
        // rises out of quiet with no second sound after it (a noise burst) gives the beat to one that opens a cycle
        // worth more, but not to one within its own systole (a murmur that swells after it).
        const bool closer = c.second >= 0 ? offSystole(s) < offSystole(chosen) ||
                                                (!RisesOutOfQuiet(chosen) && s.at > chosen.at &&
                                                 opens[k].worth > c.worth && opens[k].second > c.second)
                                          : RisesOutOfQuiet(chosen) && opens[k].worth > c.worth &&
                                                (s.at < chosen.at || s.at - chosen.at >= Samples(0.17));
        const bool dominant = RisesOutOfQuiet(s) && s.strength >= kDominant * chosen.strength && closer;
        if (!ofTail && !dominant) continue;
        if (s.strength * s.rise > likeness) {
            likeness = s.strength * s.rise;
            first = k;
        }
    }
    return first;
}

// The beat stands on the peak of the first sound: where the first sound shows two peaks (a split or broad S1:
// the envelope between them stays above half the first), the higher, when it comes within 100 ms after the one the
// chain took and no nearer than 0.17 s to its second sound.
std::size_t PeakOfFirstSound(const std::vector<Sound>& sounds, const Cycle& c) {
    const std::int64_t at = sounds[c.first].at;
    const std::int64_t until =
        c.second >= 0 ? sounds[static_cast<std::size_t>(c.second)].at - Samples(0.17) : at + Samples(0.1);
    std::size_t peak = c.first;
    for (std::size_t k = c.first + 1; k < sounds.size() && sounds[k].at <= std::min(until, at + Samples(0.1)); ++k)
        // One sound: the envelope between the peaks stays above half the first one.
        if (sounds[k].strength > 1.3 * sounds[peak].strength &&
            (1 - sounds[k].rise) * sounds[k].strength >= 0.5 * sounds[c.first].strength)
            peak = k;
    return peak;
}

struct Chain {
    std::vector<std::int64_t> beats;  // envelope samples
    double worth = -std::numeric_limits<double>::infinity();
};

// The largest of the values over any range of indices, in constant time (a sparse table).
class RangeMax {
public:
    explicit RangeMax(std::vector<double> v) {
        table_.push_back(std::move(v));
        for (std::size_t w = 1; 2 * w <= table_[0].size(); w *= 2) {
            const std::vector<double>& below = table_.back();
            std::vector<double> level(below.size() - w);
            for (std::size_t i = 0; i < level.size(); ++i) level[i] = std::max(below[i], below[i + w]);
            table_.push_back(std::move(level));
        }
    }
    // Of indices from..to (inclusive); 0 when the range is empty.
    double Of(std::size_t from, std::size_t to) const {
        if (from > to) return 0;
        const auto k = static_cast<std::size_t>(std::bit_width(to - from + 1) - 1);
        return std::max(table_[k][from], table_[k][to + 1 - (std::size_t{1} << k)]);
    }

private:
    std::vector<std::vector<double>> table_;
};

// The chain of cycles with the most worth (a dynamic programme over the cycles in time order), and its worth. Each
// cycle adds its worth and what its first sound's likeness to the clear first sounds gives (Sound::likeClear). An
// interval of d local periods costs ln(d / m)^2 / (2 * spread^2) with m - 1 beats missed, kMissed for each (m up to 3),
// plus ln(spread / kSteady) (so that the worth of chains under either spread compare as likelihoods). Where the
// recording holds more clear sounds around a beat than a heart makes (kCrowd a cycle), the spread narrows in
// proportion, to half at most: there the sounds cannot tell the beats, the rhythm must; but under a period read over a
// few cycles (timing.ownSystole), between two cycles that each have their second sound and open on a sound that stands
// out of the crowd (fewer than kCrowd sounds a cycle within 1.5 s either side at least kAlike as strong), the spread
// stays as it is: where the clear first sounds of a short stretch rise above the noise, they tell the beats, and a
// breath swings them off the period more than the narrowed spread allows. Elsewhere the cost of the interval is at most
// kStray: a natural short beat or a deep breath is no reason to leave the heart sounds. The diastole is quiet: a sound
// that could have been a beat (its strength times its rise) left between two cycles costs kQuiet times its worth for
// each cycle the interval spans. Where both cycles have their second sound, a systole that keeps the length of the one
// before is worth kTimed, less ln(systole / the one before)^2 / (2 * 0.12^2). Where the period was read over a few
// cycles (timing.ownSystole), a cycle's systole is judged against the one that the interval it opens makes (per beat it
// spans), in place of the one the local period makes in its worth. In a pair rhythm (timing.pairs) an interval strays
// from the local period with the spread kIrregular (crowded or not), and keeps, with the interval before it, to the
// periods the two span and to the interval two before it, each with the spread kSteady (pairCost). A pause of more than
// 3.5 periods costs kMissed for each period but the first, and so do the periods before the first beat and after the
// last beyond the first one and a half. A beat follows the previous one no sooner than the refractory window or half a
// period, whichever is shorter, and 50 ms after its second sound.
Chain ChainOf(const std::vector<Sound>& sounds, const std::vector<Cycle>& cycles, const Timing& timing,
              std::int64_t refractory) {
    const std::size_t n = cycles.size();
    // The diastole is quiet: a sound that could have been a beat (its strength times its rise) and lies between a
    // cycle's last sound and the next beat is left unexplained, and costs what it is worth.
    std::vector<double> beatLike;
    for (const Sound& s : sounds) beatLike.push_back(s.strength * s.rise);
    const RangeMax loudest(std::move(beatLike));
    // Of each cycle: where its first sound lies, in samples and in periods, its last sound (index and sample), the
    // logarithm of its systole and, where systoles are judged against the intervals they open, what the systole cost
    // in the cycle's worth against the one the local period makes.
    std::vector<std::int64_t> firstAt(n), lastAt(n);
    std::vector<std::size_t> lastOf(n);
    std::vector<double> phase(n), logSystole(n, 0.0), offRate(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        const Cycle& c = cycles[k];
        firstAt[k] = sounds[c.first].at;
        phase[k] = timing.phase[c.first];
        lastOf[k] = c.second >= 0 ? static_cast<std::size_t>(c.second) : c.first;
        lastAt[k] = sounds[lastOf[k]].at;
        if (c.second >= 0) {
            logSystole[k] = std::log(static_cast<double>(lastAt[k] - firstAt[k]));
            if (timing.ownSystole) offRate[k] = c.offRate;
        }
    }
    std::vector<char> standsOut(sounds.size());
    for (std::size_t i = 0; i < sounds.size(); ++i) standsOut[i] = StandsOut(sounds[i], timing.period[i]);
    static const double kLogOf[4] = {0, 0, std::log(2.0), std::log(3.0)};
    const double spreadCost = std::log(timing.spread / kSteady);
    // Between two cycles whose first sounds stand out of the crowd, the spread is not narrowed (below).
    const double perClearSpread = 1 / (2 * Square(timing.spread));
    std::vector<double> best(n, 0.0);
    // ln of the periods elapsed from each earlier first sound to the one at hand, worked out once for all the cycles
    // that the one at hand opens (`logFrom` holds the first sound they were worked out for).
    std::vector<double> logSince(sounds.size(), 0.0);
    std::vector<std::size_t> logFrom(sounds.size(), std::numeric_limits<std::size_t>::max());
    // The most a chain through each cycle may be worth once its systole is judged against the interval it opens.
    std::vector<double> reach(n, 0.0);
    std::vector<std::ptrdiff_t> via(n, -1);
    // In a pair rhythm, an interval of `beats` local periods (`samples` long) after cycle q, against the intervals
    // before q on the best chain through it: the two intervals together against the periods they span, and the
    // interval against the one two before it (each of one beat), with the spread of one that keeps time.
    const auto pairCost = [&](std::size_t q, double beats, std::int64_t samples) {
        const std::ptrdiff_t b = via[q];
        const double spanned = std::round(beats);
        if (b < 0 || spanned > 3) return 0.0;
        const auto before = static_cast<std::size_t>(b);
        const double spannedBefore = std::round(phase[q] - phase[before]);
        double cost = 0;
        if (spannedBefore >= 1 && spannedBefore <= 3)
            cost += Square(std::log((beats + phase[q] - phase[before]) / (spannedBefore + std::max(1.0, spanned))));
        const std::ptrdiff_t a = via[before];
        if (a >= 0 && spanned == 1 && std::round(phase[before] - phase[static_cast<std::size_t>(a)]) == 1)
            cost += Square(std::log(static_cast<double>(samples) /
                                    static_cast<double>(firstAt[before] - firstAt[static_cast<std::size_t>(a)])));
        return cost / (2 * Square(kSteady));
    };
    double pauseBest = -std::numeric_limits<double>::infinity();
    std::ptrdiff_t pauseAt = -1;
    std::size_t pauseNext = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Cycle& c = cycles[k];
        const Sound& s1 = sounds[c.first];
        const double at = phase[k];
        // Chains that ended more than 3.5 periods ago, worth what they would be after a pause until now.
        while (pauseNext < k && at - phase[pauseNext] > 3.5) {
            const double worth = best[pauseNext] + kMissed * phase[pauseNext];
            if (worth > pauseBest) {
                pauseBest = worth;
                pauseAt = static_cast<std::ptrdiff_t>(pauseNext);
            }
            ++pauseNext;
        }
        double value = -kMissed * std::max(0.0, at - 1.5);
        std::ptrdiff_t from = -1;
        if (pauseAt >= 0 && pauseBest - kMissed * (at - 1) > value) {
            value = pauseBest - kMissed * (at - 1);
            from = pauseAt;
        }
        const double period = timing.period[c.first];
        const double shortest = std::min(static_cast<double>(refractory), 0.5 * period);
        // Where the recording holds more clear sounds than a heart makes (three a cycle), the beats keep to the
        // rhythm more closely.
        const double perCycle = ClearSoundsPerCycle(s1, period);
        const bool crowded = timing.Steady() && perCycle > kCrowd;
        const double spread = crowded ? timing.spread * std::max(0.5, kCrowd / perCycle) : timing.spread;
        // Where the sounds are clear, an interval that strays far from the period is believed at a bounded cost.
        const double stray = crowded ? std::numeric_limits<double>::infinity() : kStray;
        // In a pair rhythm, an interval strays from the local period as far as in an irregular one, crowded or not:
        // the intervals around it keep it.
        const double perSpread = 1 / (2 * Square(timing.pairs ? kIrregular : spread));
        // Under a period read over a few cycles (it follows a breath), two cycles that each open on a sound standing
        // out of the crowd and close with a second sound are two beats: the interval between them keeps to the
        // period only as closely as where the sounds are clear, however crowded the recording.
        const bool mayRelax = crowded && timing.ownSystole && !timing.pairs && c.second >= 0 && standsOut[c.first];
        // What an interval costs against the period depends on the sounds that open the two cycles only: it is
        // worked out once for each earlier first sound (and, where that one stands out too, at the clear spread).
        std::size_t termsOf = std::numeric_limits<std::size_t>::max();
        bool relaxed = false;
        double terms[4] = {}, clearTerms[4] = {};
        for (std::size_t q = k; q-- > pauseNext;) {
            // No interval costs less than kTimed below its spread's share: a chain worth no more than that here
            // cannot win.
            if (reach[q] - spreadCost + kTimed <= value) continue;
            if (static_cast<double>(s1.at - firstAt[q]) < shortest) continue;
            const bool bothTimed = c.second >= 0 && cycles[q].second >= 0;
            if (cycles[q].second >= 0 && s1.at - lastAt[q] < Samples(0.05)) continue;
            // A beat-like sound left between the cycles stands in the diastole of each cycle the interval spans.
            const double left = kQuiet * loudest.Of(lastOf[q] + 1, c.first - 1);
            // Nor does it cost less than the sound it leaves, and its spread's share.
            if (reach[q] - spreadCost - left + (bothTimed ? kTimed : 0) <= value) continue;
            if (cycles[q].first != termsOf) {
                termsOf = cycles[q].first;
                relaxed = mayRelax && standsOut[termsOf];
                if (logFrom[termsOf] != c.first) {
                    logFrom[termsOf] = c.first;
                    logSince[termsOf] = std::log(at - phase[q]);
                }
                const double logD = logSince[termsOf];
                for (int m = 1; m <= 3; ++m) {
                    const double off = Square(logD - kLogOf[m]);
                    terms[m] = std::min(stray, off * perSpread);
                    if (relaxed) clearTerms[m] = std::min(stray, off * perClearSpread);
                }
            }
            const double* term = relaxed && cycles[q].second >= 0 ? clearTerms : terms;
            double cost = std::numeric_limits<double>::infinity();
            for (int m = 1; m <= 3; ++m) cost = std::min(cost, term[m] + (m - 1) * kMissed + m * left);
            cost += spreadCost;
            if (timing.pairs) cost += pairCost(q, at - phase[q], s1.at - firstAt[q]);
            if (bothTimed) cost += Square(logSystole[k] - logSystole[q]) / (2 * Square(kSystoleSpread)) - kTimed;
            // q's systole against the one the interval it opens makes (per beat it spans), in place of the one the
            // local period makes: it gains at most what it cost against the period.
            if (reach[q] - cost <= value) continue;
            if (timing.ownSystole && cycles[q].second >= 0) {
                const double own =
                    static_cast<double>(s1.at - firstAt[q]) / std::clamp(std::round(at - phase[q]), 1.0, 3.0);
                cost +=
                    OffSystoleCost(logSystole[q] - std::log(ExpectedSystole(own, timing.systoleScale))) - offRate[q];
            }
            if (best[q] - cost > value) {
                value = best[q] - cost;
                from = static_cast<std::ptrdiff_t>(q);
            }
        }
        best[k] = value + c.worth + s1.likeClear;
        reach[k] = best[k] + offRate[k];
        via[k] = from;
    }
    std::ptrdiff_t last = -1;
    double top = -std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < n; ++k) {
        const double v = best[k] - kMissed * std::max(0.0, timing.total - phase[k] - 1.5);
        if (v > top) {
            top = v;
            last = static_cast<std::ptrdiff_t>(k);
        }
    }
    Chain chain;
    chain.worth = top;
    std::vector<Cycle> picked;
    for (; last >= 0; last = via[static_cast<std::size_t>(last)])
        picked.push_back(cycles[static_cast<std::size_t>(last)]);
    std::reverse(picked.begin(), picked.end());
    // The cycle worth the most that each sound opens with a second sound.
    std::vector<Cycle> opens(sounds.size(), Cycle{0, -1, -std::numeric_limits<double>::infinity()});
    for (const Cycle& c : cycles)
        if (c.second >= 0 && c.worth > opens[c.first].worth) opens[c.first] = c;
    std::int64_t after = 0;  // the last sound of the cycle before, and 50 ms
    for (std::size_t i = 0; i < picked.size(); ++i) {
        Cycle c = picked[i];
        const std::int64_t next =
            i + 1 < picked.size() ? sounds[picked[i + 1].first].at : std::numeric_limits<std::int64_t>::max() / 2;
        c.first =
            FirstSoundOf(sounds, c, after, next, ExpectedSystole(timing.period[c.first], timing.systoleScale), opens);
        chain.beats.push_back(sounds[PeakOfFirstSound(sounds, c)].at);
        after = sounds[static_cast<std::size_t>(c.second >= 0 ? c.second : std::ptrdiff_t(c.first))].at + Samples(0.05);
    }
    return chain;
}

// The first and the last of the beats (indices) that span `intervals` intervals around the middle of second `s`, as
// many as the chain has.
std::pair<std::size_t, std::size_t> BeatsAround(const std::vector<std::int64_t>& beats, std::size_t s,
                                                std::ptrdiff_t intervals) {
    const auto centre = static_cast<std::int64_t>(s * kEnvelopeRate + kEnvelopeRate / 2);
    const auto at = std::lower_bound(beats.begin(), beats.end(), centre) - beats.begin();
    const std::ptrdiff_t last = std::ssize(beats) - 1;
    const std::ptrdiff_t from =
        std::clamp<std::ptrdiff_t>(at - (intervals + 1) / 2, 0, std::max<std::ptrdiff_t>(0, last - intervals));
    return {static_cast<std::size_t>(from), static_cast<std::size_t>(std::min(last, from + intervals))};
}

// The period for each second from the intervals of a chain: the median of the 17 intervals nearest to it.
std::vector<double> PeriodsOfChain(const std::vector<std::int64_t>& beats, std::size_t seconds) {
    std::vector<double> periods(seconds, 0.0);
    if (beats.size() < 2) return periods;
    for (std::size_t s = 0; s < seconds; ++s) {
        const auto [from, to] = BeatsAround(beats, s, 17);
        std::vector<double> around;
        for (std::size_t i = from + 1; i <= to; ++i) around.push_back(static_cast<double>(beats[i] - beats[i - 1]));
        periods[s] = Median(around);
    }
    return periods;
}

// The value of a series of one value a second (a track's period, say; not empty) in the second that holds envelope
// sample `at`.
double PerSecondAt(const std::vector<double>& track, std::int64_t at) {
    return track[std::min(track.size() - 1, static_cast<std::size_t>(at / kEnvelopeRate))];
}

// The period for each second from the beats of a chain: the time its `intervals` intervals nearest to the second
// span, over the beats they hold, kept within a factor of 1.3 of `track`. A beat put on the wrong sound between two
// right ones leaves the span as it is, so a chain that has the number of beats right gives the heart's period where
// it changes faster than the autocorrelation's 10 s can follow (a deep breath). Where `countMissed`, an interval
// holds as many beats as it spans periods of `track` (one at least): a beat the chain missed does not lengthen the
// period by the interval it leaves; else each interval holds one (a pair rhythm's span must hold whole pairs).
std::vector<double> PeriodsSpanned(const std::vector<std::int64_t>& beats, const std::vector<double>& track,
                                   std::ptrdiff_t intervals, bool countMissed) {
    std::vector<double> periods(track);
    if (beats.size() < 2) return periods;
    for (std::size_t s = 0; s < track.size(); ++s) {
        const auto [from, to] = BeatsAround(beats, s, intervals);
        double held = static_cast<double>(to - from);
        if (countMissed) {
            held = 0;
            for (std::size_t i = from; i < to; ++i) {
                const double period = PerSecondAt(track, beats[i]);
                held += std::max(1.0, std::round(static_cast<double>(beats[i + 1] - beats[i]) / period));
            }
        }
        periods[s] = std::clamp(static_cast<double>(beats[to] - beats[from]) / held, track[s] / 1.3, track[s] * 1.3);
    }
    return periods;
}

// How much stronger than every other sound of its cycle a clear first sound is.
constexpr double kClearFirst = 1.6;

// The clear first sounds (indices, in time order) under the period `track` (not empty). Where the sounds crowd (a
// murmur, noise) the rhythm decides among them, and a period read over several cycles lags a fast breath; but a clear
// first sound is a beat whatever the period says: it rises out of quiet (0.7), stands out of the crowd, and is
// kClearFirst times as strong as every other sound within half a period either side (its cycle).
std::vector<std::size_t> ClearFirstSounds(const std::vector<Sound>& sounds, const std::vector<double>& track) {
    std::vector<std::size_t> clear;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Sound& s = sounds[i];
        const double period = PerSecondAt(track, s.at);
        if (!RisesOutOfQuiet(s) || !StandsOut(s, period) || ClearSoundsPerCycle(s, period) <= kCrowd) continue;
        if (StrongestWithin(sounds, i, static_cast<std::int64_t>(0.5 * period), kClearFirst)) clear.push_back(i);
    }
    return clear;
}

// The period that the clear first sounds `clearFirst` (ClearFirstSounds) give, for each second of `track` (0 where
// they give none). Two of them one or two periods of the track apart (within kSteady, as an interval keeps to the
// period where the beats keep time) give the period between them: each pairs with the nearest later one that does. Two
// periods apart only where no clear sound lies within a quarter of a period of their middle: that one is the beat
// between them, and the two intervals of a breath that the pair would average are neither. The period goes to the
// seconds whose centre the pair spans (the mean where several do): a pair speaks of its own time, and a second at its
// end may already lie in the next phase of a breath.
std::vector<double> PeriodsOfClearFirstSounds(const std::vector<Sound>& sounds,
                                              const std::vector<std::size_t>& clearFirst,
                                              const std::vector<double>& track) {
    std::vector<double> periods(track.size(), 0.0);
    std::vector<std::int64_t> clear;
    for (const std::size_t i : clearFirst) clear.push_back(sounds[i].at);
    std::vector<double> sum(track.size(), 0.0), count(track.size(), 0.0);
    for (std::size_t a = 0; a + 1 < clear.size(); ++a) {
        const double period = PerSecondAt(track, clear[a]);
        for (std::size_t b = a + 1; b < clear.size(); ++b) {
            const auto span = static_cast<double>(clear[b] - clear[a]);
            if (span > 2.5 * period) break;
            const double m = std::round(span / period);
            if (m < 1 || std::abs(std::log(span / (m * period))) > std::log(1 + kSteady)) continue;
            if (m == 2 && std::any_of(clear.begin() + static_cast<std::ptrdiff_t>(a + 1),
                                      clear.begin() + static_cast<std::ptrdiff_t>(b), [&](std::int64_t at) {
                                          return std::abs(static_cast<double>(at - clear[a]) - span / 2) <=
                                                 0.25 * period;
                                      }))
                break;
            for (auto s = static_cast<std::size_t>(clear[a] / kEnvelopeRate); s < track.size(); ++s) {
                const double centre = (static_cast<double>(s) + 0.5) * kEnvelopeRate;
                if (centre > static_cast<double>(clear[b])) break;
                if (centre < static_cast<double>(clear[a])) continue;
                sum[s] += span / m;
                count[s] += 1;
            }
            break;
        }
    }
    for (std::size_t s = 0; s < track.size(); ++s)
        if (count[s] > 0) periods[s] = sum[s] / count[s];
    return periods;
}

// The shape of a band around a sound: its envelope at 50 Hz from 100 ms before the sound to 500 ms after it (the first
// sound, its systole and its second sound), less its mean, over its norm (0 where it is flat; 0 beyond the envelope).
constexpr std::int64_t kShapeFrom = -5, kShapeTo = 25, kShapeLength = kShapeTo - kShapeFrom + 1;
std::array<double, kShapeLength> ShapeAt(const std::vector<double>& band, std::int64_t at) {
    std::array<double, kShapeLength> shape{};
    const std::int64_t from = at / kDown + kShapeFrom;
    double mean = 0;
    for (std::int64_t k = 0; k < kShapeLength; ++k) {
        const std::int64_t i = from + k;
        shape[static_cast<std::size_t>(k)] =
            i >= 0 && i < static_cast<std::int64_t>(band.size()) ? band[static_cast<std::size_t>(i)] : 0;
        mean += shape[static_cast<std::size_t>(k)];
    }
    mean /= kShapeLength;
    double norm = 0;
    for (double& v : shape) {
        v -= mean;
        norm += v * v;
    }
    norm = std::sqrt(norm);
    for (double& v : shape) v = norm > 0 ? v / norm : 0;
    return shape;
}

constexpr double kLikeness = 2;             // what a cycle gains for a likeness (a correlation) of 1
constexpr std::size_t kTemplateSounds = 3;  // the fewest clear first sounds that make a template

// Where noise at the heart sounds' pitch hides their band but the band above it repeats with the heart more clearly
// (a murmur), the rhythm alone places the beats among the noise, and a run of them may keep a phase off the first
// sounds, into a stretch where the first sounds are clear again. The band above tells the phase: around every first
// sound it looks as it does around the clear ones (a murmur that starts with the first sound and ends at the second).
// The template is the mean shape (ShapeAt) of the murmur envelope at 50 Hz (`murmur`) around the clear first sounds
// `clearFirst`; where at least kTemplateSounds make it, every sound's `likeClear` is kLikeness times the correlation of
// its shape with the template (a loss where it is negative), times the murmur's say in the rhythm in its second: by
// how much more clearly than the sound envelope it repeats, over how clearly it repeats (0 where it does not repeat
// more clearly, which leaves the sounds alone wherever they are clear).
void LikenToClearFirstSounds(std::vector<Sound>& sounds, const std::vector<std::size_t>& clearFirst,
                             const std::vector<double>& murmur, const PeriodTracks& tracks) {
    if (murmur.empty() || tracks.murmurClarity.empty() || clearFirst.size() < kTemplateSounds) return;
    std::array<double, kShapeLength> tpl{};
    for (const std::size_t i : clearFirst) {
        const std::array<double, kShapeLength> shape = ShapeAt(murmur, sounds[i].at);
        for (std::size_t k = 0; k < tpl.size(); ++k) tpl[k] += shape[k];
    }
    double norm = 0;
    for (double v : tpl) norm += v * v;
    norm = std::sqrt(norm);
    if (norm <= 0) return;
    for (double& v : tpl) v /= norm;
    for (Sound& s : sounds) {
        const double sound = PerSecondAt(tracks.soundClarity, s.at), above = PerSecondAt(tracks.murmurClarity, s.at);
        if (above <= sound) continue;
        const std::array<double, kShapeLength> shape = ShapeAt(murmur, s.at);
        double like = 0;
        for (std::size_t k = 0; k < tpl.size(); ++k) like += tpl[k] * shape[k];
        s.likeClear = kLikeness * like * (above - sound) / above;
    }
}

}  // namespace heart_sound_detail

std::vector<prep::RrLine> BeatsFromEnvelopes(const HeartSoundEnvelopes& envelopes, const HeartSoundOptions& o) {
    using namespace heart_sound_detail;
    std::vector<prep::RrLine> beats;
    const std::vector<double> smooth = SmoothEnvelope(envelopes.sound, 31);  // 62 ms
    const std::vector<double> window = TriangularWindow(31);                 // 62 ms
    const auto ms = [](int v) { return static_cast<std::int64_t>(v) * kEnvelopeRate / 1000; };
    const std::int64_t search = std::max<std::int64_t>(1, ms(OrDefault(o.timeWindow1, 100)) / 2);
    const std::int64_t refractory = ms(OrDefault(o.timeWindow2, 400));
    const std::int64_t threshold = std::max<std::int64_t>(1, ms(OrDefault(o.timeWindow3, 3000)) / 2);
    // 1. Sounds, with their strength against the level around them and their rise out of what comes before.
    const std::vector<double> localMax = SlidingMax(smooth, search);
    const std::vector<double> normalised = Levelled(smooth, threshold);
    std::vector<Sound> sounds;
    for (std::size_t k = 0; k < smooth.size(); ++k) {
        if (smooth[k] >= kQuietest && smooth[k] == localMax[k] && normalised[k] >= 0.08 &&
            (sounds.empty() || static_cast<std::int64_t>(k) - sounds.back().at > search)) {
            double low = smooth[k];
            for (std::size_t i = k >= 50 ? k - 50 : 0; i < k; ++i) low = std::min(low, smooth[i]);
            sounds.push_back(
                {static_cast<std::int64_t>(k), normalised[k], 1 - low / smooth[k],
                 SmoothedAt(envelopes.slope, window, static_cast<std::int64_t>(k)) / smooth[k] * kEnvelopeRate});
        }
    }
    // Noise has no sound that rises out of quiet (a heart beat does); a recording holds a heart where one sound in
    // every 10 s on average does.
    const auto outOfQuiet = std::count_if(sounds.begin(), sounds.end(), RisesOutOfQuiet);
    if (outOfQuiet < std::max<std::ptrdiff_t>(2, std::ssize(smooth) / (10 * kEnvelopeRate))) return beats;
    // How crowded the recording is around each sound: clear sounds within 1.5 s either side, a second, and of those
    // the ones about as strong as it.
    {
        std::vector<std::int64_t> clear;
        std::vector<double> strength;
        for (const Sound& snd : sounds)
            if (snd.strength >= 0.25) {
                clear.push_back(snd.at);
                strength.push_back(snd.strength);
            }
        for (Sound& snd : sounds) {
            const auto from = std::lower_bound(clear.begin(), clear.end(), snd.at - Samples(1.5)) - clear.begin();
            const auto to = std::upper_bound(clear.begin(), clear.end(), snd.at + Samples(1.5)) - clear.begin();
            snd.crowd = static_cast<double>(to - from) / 3;
            snd.alike = static_cast<double>(std::count_if(strength.begin() + from, strength.begin() + to,
                                                          [&](double v) { return v >= kAlike * snd.strength; })) /
                        3;
        }
    }
    // 2. The systole and the local period.
    const std::vector<double> x = Downsampled(normalised);
    const double systole = SystoleOf(x);
    const std::vector<double> murmur = envelopes.murmur.size() == envelopes.sound.size()
                                           ? Downsampled(Levelled(SmoothEnvelope(envelopes.murmur, 31), threshold))
                                           : std::vector<double>{};
    PeriodTracks tracks = PeriodTracksOf(x, murmur, systole);
    std::vector<double>& track = tracks.steady;
    if (track.empty()) track.push_back(systole > 0 ? 2.5 * systole : static_cast<double>(Samples(0.8)));
    // A heart's systole may be longer or shorter than the one its rate makes (a leaking or a narrowed valve, say):
    // where the envelope marks its own, every systole is expected that much longer or shorter than the rate makes it
    // at the median period, by at most kOwnSystole either way (noise bursts move the envelope's mark further).
    const double systoleScale =
        systole > 0 ? std::clamp(systole / ExpectedSystole(Median(track), 1), 1 / kOwnSystole, kOwnSystole) : 1;
    // 3. The chain of cycles, under two readings of the rhythm; the one whose chain is worth more holds. Where the
    // beats keep time, each interval keeps to the local period within a spread of 12 %: noise between the beats
    // cannot pull them off it, and a rate that changes is followed by the track. An irregular rhythm has no period
    // to keep to: its intervals spread by 25 % about 2.5 systoles, then about the running median of 17 intervals of
    // the chain that gives (the rate changes), and the second sound that follows each beat a systole later tells the
    // beats.
    const std::size_t seconds = track.size();
    const auto chainAt = [&](const std::vector<double>& perSecond, double spread, bool ownSystole = false,
                             bool pairs = false) {
        Timing timing = TimingOf(spread, perSecond, smooth.size(), sounds);
        timing.ownSystole = ownSystole;
        timing.pairs = pairs;
        timing.systoleScale = systoleScale;
        return ChainOf(sounds, CyclesOf(sounds, timing), timing, refractory);
    };
    // Where clear first sounds give the period, every reading of the rhythm below takes theirs, and where the murmur
    // repeats more clearly than the heart sounds, every cycle is worth more or less as the murmur around it looks like
    // the murmur around them. (Whether the track was halved anywhere is as the autocorrelation read it.)
    const bool halvedAnywhere = tracks.halved != track;
    const std::vector<std::size_t> clearFirst = ClearFirstSounds(sounds, track);
    const std::vector<double> clearPeriods = PeriodsOfClearFirstSounds(sounds, clearFirst, track);
    LikenToClearFirstSounds(sounds, clearFirst, murmur, tracks);
    const auto withClearPeriods = [&](std::vector<double> perSecond) {
        for (std::size_t s = 0; s < perSecond.size(); ++s)
            if (clearPeriods[s] > 0) perSecond[s] = clearPeriods[s];
        return perSecond;
    };
    track = withClearPeriods(std::move(track));
    Chain steady = chainAt(track, kSteady);
    // The period as the steady chain's own beats give it, where they keep time with the rate closer than the
    // autocorrelation can: the time its 7 intervals around each second span (within a breath), and its 17 (over
    // several breaths: a deep breath that swings the rate faster than 7 intervals can follow leaves the 10-s track
    // where the slow phase lasts longest, and a 7-interval span then swings against the beats), each interval
    // counted as the beats it holds (one of two periods holds a beat the chain missed). The chain under either holds
    // where it is worth more.
    const std::vector<std::int64_t> steadyBeats = steady.beats;
    for (const std::ptrdiff_t intervals : {7, 17})
        if (Chain spanned =
                chainAt(withClearPeriods(PeriodsSpanned(steadyBeats, track, intervals, true)), kSteady, true);
            spanned.worth > steady.worth)
            steady = std::move(spanned);
    // The period as it changes within a breath, where the rate changes faster than 10 s can follow; the chain under
    // it holds when it is worth more.
    if (!tracks.followed.empty())
        if (Chain followed = chainAt(withClearPeriods(tracks.followed), kSteady, true); followed.worth > steady.worth)
            steady = std::move(followed);
    // A pair rhythm (cycles alternately shorter and longer) repeats every two cycles rather than every cycle: where
    // the envelope is more alike two cycles on than one, of the track or of its half, the rhythm is read in pairs as
    // well, under that cycle and then under the time 8 intervals of that chain span around each second (an even
    // number, so that a pair fits whole), and the chain under either holds where it is worth more.
    const auto readInPairs = [&](const std::vector<double>& cycle) {
        Chain paired = chainAt(cycle, kSteady, false, true);
        if (Chain spanned = chainAt(PeriodsSpanned(paired.beats, cycle, 8, false), kSteady, true, true);
            spanned.worth > paired.worth)
            paired = std::move(spanned);
        if (paired.worth > steady.worth) steady = std::move(paired);
    };
    if (tracks.twoOverOne > kTwoOverOne) readInPairs(track);
    if (halvedAnywhere && tracks.twoOverOneHalved > kTwoOverOne) readInPairs(tracks.halved);
    Chain irregular = chainAt(std::vector<double>(seconds, systole > 0 ? 2.5 * systole : Median(track)), kIrregular);
    if (irregular.beats.size() >= 2) irregular = chainAt(PeriodsOfChain(irregular.beats, seconds), kIrregular);
    const std::vector<std::int64_t>& chain = steady.worth >= irregular.worth ? steady.beats : irregular.beats;
    // 4. Beat times and RR. The band-pass delays the sounds by about 5 ms in its pass band (4.2 to 5.5 ms from 50 to
    // 120 Hz, at any rate), so a beat is 5 ms before the envelope sample's centre (and not before the recording).
    constexpr double kBandPassDelay = 5;  // ms
    for (std::int64_t at : chain) {
        const double t = std::max(0.0, (static_cast<double>(at) + 0.5) * 1000.0 / kEnvelopeRate - kBandPassDelay);
        beats.push_back({t, beats.empty() ? 0.0 : t - beats.back().time_ms});
    }
    return beats;
}

HeartSoundWav ReadHeartSoundWav(const std::filesystem::path& wav) {
    BinaryFile in(wav);
    std::vector<std::uint8_t> head(12);
    in.ReadExact(head);
    int rate = 0;
    // Chunks after "RIFF" size "WAVE": "fmt " gives the rate, "data" the samples.
    while (in.Position() + 8 <= in.Size()) {
        std::vector<std::uint8_t> hdr(8);
        in.ReadExact(hdr);
        ByteCursor cur(hdr);
        const std::string name = cur.Text(4);
        const std::int64_t size = cur.U32LE();
        if (name == "fmt ") {
            if (size < 16) FailAtByte(DiagnosticKind::kBadValue, in.Position(), "The format chunk is too short.");
            std::vector<std::uint8_t> fmt(16);
            in.ReadExact(fmt);
            ByteCursor f(fmt);
            f.Skip(4);
            rate = static_cast<int>(std::min<std::uint32_t>(f.U32LE(), 1u << 30));
            in.Seek(std::min(in.Size(), in.Position() - 16 + size + (size & 1)));
        } else if (name == "data") {
            CheckHeartSoundRate(rate);
            HeartSoundWav info;
            info.rate = rate;
            info.dataOffset = in.Position();
            info.sampleCount = std::min(size, in.Size() - in.Position()) / 2;
            // A writer that could not go back to fill in the size leaves it at its largest value.
            info.statedSamples = size == 0xFFFFFFFF ? info.sampleCount : size / 2;
            return info;
        } else {
            if (size > in.Size() - in.Position())
                FailAtByte(DiagnosticKind::kTruncated, in.Size(), "The file is truncated.");
            in.Seek(in.Position() + size + (size & 1 && in.Position() + size < in.Size() ? 1 : 0));
        }
    }
    throw ImportError(DiagnosticKind::kNotThisFormat, "The file holds no data chunk.");
}

std::vector<std::int16_t> ReadHeartSoundSamples(const std::filesystem::path& wav, const HeartSoundWav& info,
                                                std::int64_t first, std::int64_t count) {
    first = std::clamp<std::int64_t>(first, 0, info.sampleCount);
    count = std::clamp<std::int64_t>(count, 0, info.sampleCount - first);
    BinaryFile in(wav);
    in.Seek(std::min(in.Size(), info.dataOffset + first * 2));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count * 2));
    in.ReadExact(bytes);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    ByteCursor cur(bytes);
    for (auto& v : samples) v = cur.I16LE();
    return samples;
}

HeartSoundEnvelopes HeartSoundEnvelope(const std::filesystem::path& wav, const HeartSoundWav& info) {
    CheckHeartSoundRate(info.rate);
    HeartSoundEnveloper enveloper(info.rate);
    BinaryFile in(wav);
    in.Seek(std::min(in.Size(), info.dataOffset));
    const std::int64_t blockSamples = std::int64_t{1} << 16;
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> samples;
    for (std::int64_t left = info.sampleCount; left > 0;) {
        const std::int64_t n = std::min(left, blockSamples);
        bytes.resize(static_cast<std::size_t>(n * 2));
        in.ReadExact(bytes);
        samples.resize(static_cast<std::size_t>(n));
        ByteCursor cur(bytes);
        for (auto& v : samples) v = cur.I16LE();
        enveloper.Append(samples);
        left -= n;
    }
    return enveloper.Envelopes();
}

std::vector<std::int16_t> ProcessedHeartSound(const std::vector<double>& smoothed) {
    double top = 0;
    for (double v : smoothed) top = std::max(top, std::abs(v));
    std::vector<std::int16_t> out(smoothed.size());
    if (top <= 0) return out;
    const double scale = 2000.0 / top;
    for (std::size_t i = 0; i < smoothed.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::nearbyint(smoothed[i] * scale));
    return out;
}

HeartSoundRecording AnalyseHeartSoundWav(const std::filesystem::path& wav, const HeartSoundOptions& options) {
    HeartSoundRecording r;
    r.info = ReadHeartSoundWav(wav);
    r.envelopes = HeartSoundEnvelope(wav, r.info);
    r.beats = BeatsFromEnvelopes(r.envelopes, options);
    return r;
}

HeartSoundImport ImportHeartSoundWav(const std::filesystem::path& wav, const HeartSoundOptions& options,
                                     const std::filesystem::path& ecgWorkFile,
                                     const std::filesystem::path& rrWorkFile) {
    return WriteHeartSoundImport(AnalyseHeartSoundWav(wav, options), options.smooth, ecgWorkFile, rrWorkFile);
}

void CheckHeartBeatsFound(const HeartSoundRecording& recording) {
    if (recording.beats.size() < 2)
        throw ImportError(DiagnosticKind::kNoSamples, "No heart beats found in the recording.");
}

HeartSoundImport WriteHeartSoundImport(const HeartSoundRecording& recording, int smooth,
                                       const std::filesystem::path& ecgWorkFile,
                                       const std::filesystem::path& rrWorkFile) {
    HeartSoundImport result;
    result.rate = recording.info.rate;
    result.beats = recording.beats;
    CheckHeartBeatsFound(recording);
    const std::vector<std::int16_t> processed = ProcessedHeartSound(SmoothEnvelope(recording.envelopes.peak, smooth));
    MakeWorkFileFolder(ecgWorkFile);
    CheckFreeSpace(ecgWorkFile, static_cast<std::int64_t>(processed.size()));
    // Both files are written to temporaries; the large ECG work file is committed first, then the RR work file.
    prep::EcgWorkFileWriter ecg(ecgWorkFile);
    ecg.Append(processed);
    prep::RrWorkFileWriter rr(rrWorkFile, std::nullopt);
    rr.Write(result.beats);
    ecg.Finish(kEnvelopeRate);
    rr.Commit();
    result.ecgSamples = static_cast<std::int64_t>(processed.size());
    return result;
}

}  // namespace importer
