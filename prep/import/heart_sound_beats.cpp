#include "prep/import/heart_sound_beats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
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

// Largest value within [i - half, i + half] for every i, by a monotonic queue.
std::vector<double> SlidingMax(const std::vector<double>& v, std::int64_t half) {
    const auto n = static_cast<std::int64_t>(v.size());
    std::vector<double> out(v.size());
    std::deque<std::int64_t> q;
    std::int64_t next = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        for (; next < n && next <= i + half; ++next) {
            while (!q.empty() && v[static_cast<std::size_t>(q.back())] <= v[static_cast<std::size_t>(next)])
                q.pop_back();
            q.push_back(next);
        }
        while (q.front() < i - half) q.pop_front();
        out[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(q.front())];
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
    // low-pass at 150 Hz (two sections).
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
    blockEnd_ = BlockStart(1);
}

std::int64_t HeartSoundEnveloper::BlockStart(std::int64_t k) const { return k * rate_ / kEnvelopeRate; }

void HeartSoundEnveloper::Append(std::span<const std::int16_t> samples) {
    for (const std::int16_t v : samples) {
        peak_ = std::max(peak_, std::abs(static_cast<int>(v)));
        double y = v;
        for (Biquad& f : filters_) y = f.Step(y);
        energy_ += y * y;
        ++count_;
        if (++sample_ == blockEnd_) {
            env_.peak.push_back(peak_);
            env_.sound.push_back(std::sqrt(energy_ / static_cast<double>(count_)));
            peak_ = 0;
            energy_ = 0;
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
    return BeatsFromSoundEnvelope(EnvelopesOfSamples(samples, rate).sound, o);
}

std::vector<double> SmoothEnvelope(const std::vector<double>& env, int smoothWidth) {
    const int width = std::clamp(OrDefault(smoothWidth, 10), 1, 1000);
    std::vector<double> w(static_cast<std::size_t>(width));
    double sum = 0;
    for (int i = 0; i < width; ++i) sum += w[static_cast<std::size_t>(i)] = std::min(i + 1, width - i);
    for (double& x : w) x /= sum;
    std::vector<double> smooth(env.size());
    const int half = (width - 1) / 2;
    for (std::size_t k = 0; k < env.size(); ++k) {
        double acc = 0;
        for (int i = 0; i < width; ++i) {
            const auto at = static_cast<std::int64_t>(k) + i - half;
            if (at >= 0 && at < static_cast<std::int64_t>(env.size()))
                acc += w[static_cast<std::size_t>(i)] * env[static_cast<std::size_t>(at)];
        }
        smooth[k] = acc;
    }
    return smooth;
}

// Helpers of the beat finder, in a namespace of their own so that their short names meet no other file's.
namespace heart_sound_detail {

// Envelope samples (500 Hz) of a time in seconds.
std::int64_t Samples(double seconds) { return std::llround(seconds * kEnvelopeRate); }

struct Sound {
    std::int64_t at;  // envelope sample
    double strength;  // 0..1
    double rise = 1;  // the share of its value by which it rises over the lowest value within the 100 ms before it
};

// The sound envelope (RMS in sample units) below which nothing is a sound: the noise of the lowest bits.
constexpr double kQuietest = 2;

// Step 2: the beat period and the systole in envelope samples, from autocorrelations of the normalised envelope
// at 50 Hz. The systole is the highest peak within 0.2..0.44 s, when it is marked (0 otherwise). The period is the
// highest peak within 0.375..1.6 s of the envelope averaged over a systole, where S1, S2 and what lies between
// them make one hump a cycle, unless half of it is a peak almost as high; 0 when the recording is too short.
// The beats keep time when that autocorrelation at the period holds at least 15 % of the envelope's variance, and
// near two periods at least half of that, near three periods at least 30 % (each over the samples it overlaps).
// Beat times that wander (an irregular rhythm, a rate that changes) blur the peaks at the multiples of the period
// away; sounds that keep no time with the beats (noise as loud as S1, as often as every 0.2 s) add none.
struct Rhythm {
    double period = 0;
    double systole = 0;
    // Where the beats keep time, the period that the peaks of the autocorrelation near one, two and three periods
    // give together (least squares through them); 0 otherwise.
    double timed = 0;
};

std::vector<double> Autocorrelation(std::vector<double> x, std::int64_t maxLag) {
    const auto n = static_cast<std::int64_t>(x.size());
    double mean = 0;
    for (double v : x) mean += v;
    mean /= static_cast<double>(std::max<std::int64_t>(1, n));
    for (double& v : x) v -= mean;
    std::vector<double> r(static_cast<std::size_t>(maxLag + 2), 0.0);
    for (std::int64_t lag = 0; lag <= maxLag + 1; ++lag) {
        double acc = 0;
        for (std::int64_t i = 0; i + lag < n; ++i)
            acc += x[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i + lag)];
        r[static_cast<std::size_t>(lag)] = acc / static_cast<double>(n);
    }
    return r;
}

Rhythm RhythmOf(const std::vector<double>& normalised) {
    constexpr int kDown = 10;  // 500 Hz -> 50 Hz
    std::vector<double> x;
    for (std::size_t k = 0; k + kDown <= normalised.size(); k += kDown) {
        double acc = 0;
        for (int i = 0; i < kDown; ++i) acc += normalised[k + static_cast<std::size_t>(i)];
        x.push_back(acc / kDown);
    }
    const std::int64_t maxLag = 100;  // 2 s
    Rhythm rhythm;
    const auto n = static_cast<std::int64_t>(x.size());
    if (n < 2 * maxLag) return rhythm;
    const auto highestPeak = [](const std::vector<double>& r, std::int64_t from, std::int64_t to) {
        std::int64_t best = 0;
        for (std::int64_t lag = from; lag <= to; ++lag) {
            const auto at = [&](std::int64_t l) { return r[static_cast<std::size_t>(l)]; };
            if (at(lag) > at(lag - 1) && at(lag) >= at(lag + 1) && at(lag) > 0 && (best == 0 || at(lag) > at(best)))
                best = lag;
        }
        return best;
    };
    // Lags at 50 Hz: the period 0.375..1.6 s (19..80), the systole 0.2..0.44 s (10..22).
    const std::vector<double> fine = Autocorrelation(x, maxLag);
    std::int64_t systole = highestPeak(fine, 10, 22);
    const std::int64_t any = highestPeak(fine, 10, 80);
    if (systole > 0 && fine[static_cast<std::size_t>(systole)] < 0.3 * fine[static_cast<std::size_t>(any)]) systole = 0;
    rhythm.systole = static_cast<double>(systole * kDown);
    // One hump a cycle: the envelope averaged over the systole (0.3 s when it is not marked).
    const std::int64_t width = systole > 0 ? systole : 15;
    std::vector<double> humps(x.size());
    double acc = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        acc += x[i];
        if (i >= static_cast<std::size_t>(width)) acc -= x[i - static_cast<std::size_t>(width)];
        humps[i] = acc;
    }
    // Lags up to 3.5 periods of 1.6 s, for the peaks at the multiples of the period.
    const std::vector<double> r = Autocorrelation(humps, std::min<std::int64_t>(280, n / 2));
    std::int64_t best = highestPeak(r, 19, 80);
    if (best == 0) return rhythm;
    for (std::int64_t lag = std::max<std::int64_t>(19, best / 2 - 2); lag <= best / 2 + 2; ++lag)
        if (r[static_cast<std::size_t>(lag)] > r[static_cast<std::size_t>(lag - 1)] &&
            r[static_cast<std::size_t>(lag)] >= r[static_cast<std::size_t>(lag + 1)] &&
            r[static_cast<std::size_t>(lag)] >= 0.7 * r[static_cast<std::size_t>(best)]) {
            best = lag;
            break;
        }
    rhythm.period = static_cast<double>(best * kDown);
    // The highest value near k periods (within a tenth of them), taken over the overlap alone (the sums of the
    // autocorrelation run over fewer samples as the lag grows), and where it lies between the lags (parabola).
    const auto lastLag = static_cast<std::int64_t>(r.size()) - 2;
    double fit = 0, weight = 0, atPeriod = 0;
    for (std::int64_t k = 1; k <= 3; ++k) {
        const std::int64_t from = k * best - std::max<std::int64_t>(1, k * best / 10), to = k * best + k * best / 10;
        if (to > lastLag) return rhythm;
        const auto unbiased = [&](std::int64_t lag) {
            return r[static_cast<std::size_t>(lag)] * static_cast<double>(n) / static_cast<double>(n - lag);
        };
        std::int64_t top = from;
        for (std::int64_t lag = from; lag <= to; ++lag)
            if (unbiased(lag) > unbiased(top)) top = lag;
        const double y0 = unbiased(top - 1), y1 = unbiased(top), y2 = unbiased(top + 1);
        const double curve = y0 - 2 * y1 + y2;
        const double lag = static_cast<double>(top) + (curve < 0 ? std::clamp(0.5 * (y0 - y2) / curve, -0.5, 0.5) : 0);
        if (k == 1)
            atPeriod = y1;
        else if (atPeriod < 0.15 * r[0] || y1 < (k == 2 ? 0.5 : 0.3) * atPeriod)
            return rhythm;
        fit += static_cast<double>(k) * lag;
        weight += static_cast<double>(k * k);
    }
    rhythm.timed = fit / weight * kDown;
    return rhythm;
}

// How a train's intervals cost. Of an irregular rhythm an interval costs 3 * ln(interval / period)^2, capped at
// the cost of 2.5 periods, and so does any pause. A steady rhythm holds to its period: an interval costs
// `weight` * ln(interval / period)^2, or as m cycles with m - 1 missed beats `skip` for each of them plus its cost
// against m periods; a pause costs `skip` for each period it spans but the first (against the median period).
struct TrainCost {
    double weight = 3;
    double skip = 0;  // 0: the irregular rhythm's costs
    double period = 0;
};

// Step 3: the strongest train of sounds, one a cycle, from the sounds not yet `taken`.
// `period` and `shortest` hold each sound's period and shortest interval to its predecessor.
std::vector<std::size_t> StrongestTrain(const std::vector<Sound>& sounds, const std::vector<bool>& taken,
                                        const std::vector<double>& period, const std::vector<std::int64_t>& shortest,
                                        const TrainCost& tc) {
    const double cap = 3 * std::pow(std::log(2.5), 2);
    const bool steady = tc.skip > 0;
    const auto intervalCost = [&](double ratio) {
        if (!steady) return std::min(tc.weight * std::pow(std::log(ratio), 2), cap);
        double cost = std::numeric_limits<double>::infinity();
        for (int m = 1; m <= 3; ++m)
            cost = std::min(cost, tc.weight * std::pow(std::log(ratio / m), 2) + (m - 1) * tc.skip);
        return cost;
    };
    // A pause ending at `at` after a chain worth `value` that ended at `from`: the chain's worth is kept as
    // value + slope * from so that the best of them needs no update as `at` moves on.
    const double slope = steady ? tc.skip / tc.period : 0;
    const double pauseBase = steady ? -tc.skip : cap;
    const auto longest = static_cast<std::int64_t>(2.5 * *std::max_element(period.begin(), period.end()));
    std::vector<std::size_t> index;
    for (std::size_t i = 0; i < sounds.size(); ++i)
        if (!taken[i]) index.push_back(i);
    const std::size_t n = index.size();
    std::vector<double> best(n);
    std::vector<std::ptrdiff_t> from(n, -1);
    double prefixBest = 0;  // best chain that ended more than `longest` ago
    std::ptrdiff_t prefixAt = -1;
    std::size_t prefixNext = 0;
    std::size_t first = 0;  // first sound that may precede the current one within `longest`
    for (std::size_t i = 0; i < n; ++i) {
        const Sound& s = sounds[index[i]];
        while (prefixNext < i && s.at - sounds[index[prefixNext]].at > longest) {
            const double worth = best[prefixNext] + slope * static_cast<double>(sounds[index[prefixNext]].at);
            if (prefixAt < 0 || worth > prefixBest) {
                prefixBest = worth;
                prefixAt = static_cast<std::ptrdiff_t>(prefixNext);
            }
            ++prefixNext;
        }
        first = std::max(first, prefixNext);
        // A train that starts here leaves the sounds before it out: a steady rhythm pays for each period of them
        // beyond the first two (a recording starts and ends anywhere in a cycle).
        const double start = -std::max(0.0, slope * static_cast<double>(s.at - sounds[index.front()].at) - 2 * tc.skip);
        double value = prefixAt >= 0 ? prefixBest - slope * static_cast<double>(s.at) - pauseBase : start;
        std::ptrdiff_t via = prefixAt >= 0 ? prefixAt : -1;
        if (prefixAt >= 0 && value < start) {
            value = start;
            via = -1;
        }
        for (std::size_t j = first; j < i; ++j) {
            const auto gap = s.at - sounds[index[j]].at;
            if (gap < shortest[index[i]]) break;
            const double cost = intervalCost(static_cast<double>(gap) / period[index[i]]);
            if (best[j] - cost > value) {
                value = best[j] - cost;
                via = static_cast<std::ptrdiff_t>(j);
            }
        }
        best[i] = value + s.strength;
        from[i] = via;
    }
    std::vector<std::size_t> train;
    if (n == 0) return train;
    // And so for the sounds after its end.
    for (std::size_t i = 0; i < n; ++i)
        best[i] -=
            std::max(0.0, slope * static_cast<double>(sounds[index.back()].at - sounds[index[i]].at) - 2 * tc.skip);
    std::ptrdiff_t at = std::max_element(best.begin(), best.end()) - best.begin();
    for (; at >= 0; at = from[static_cast<std::size_t>(at)]) train.push_back(index[static_cast<std::size_t>(at)]);
    std::reverse(train.begin(), train.end());
    return train;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

double MedianAbsoluteDeviation(const std::vector<double>& v) {
    const double m = Median(v);
    std::vector<double> d;
    for (double x : v) d.push_back(std::abs(x - m));
    return Median(d);
}

// Step 4: how much the offsets from train `a` to the next sound of train `b` look like systoles (lower is more
// like them); infinity when the trains do not interleave.
double SystoleCost(const std::vector<Sound>& sounds, const std::vector<std::size_t>& a,
                   const std::vector<std::size_t>& b, double period) {
    std::vector<double> forward, backward;
    std::size_t j = 0;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const std::int64_t from = sounds[a[i]].at, to = sounds[a[i + 1]].at;
        if (static_cast<double>(to - from) > 1.5 * period) continue;
        while (j < b.size() && sounds[b[j]].at <= from) ++j;
        if (j < b.size() && sounds[b[j]].at < to) {
            forward.push_back(static_cast<double>(sounds[b[j]].at - from));
            backward.push_back(static_cast<double>(to - sounds[b[j]].at));
        }
    }
    if (forward.size() < 4 || 2 * forward.size() < a.size()) return std::numeric_limits<double>::infinity();
    // Regularity (in envelope samples, with a floor of 10 ms) counts fully, the length ratio half.
    const double floor = Samples(0.010);
    return std::log(MedianAbsoluteDeviation(forward) + floor) +
           0.5 * std::log(std::max(1.0, Median(forward)) / std::max(1.0, Median(backward)));
}

// The period at each beat of `train`: the median of the 17 intervals around it (the interval ending at beat i
// is interval i) among those `usable` (by the beat they end at); where fewer than 5 of them are usable, the 17
// usable ones nearest to it.
std::vector<double> RunningPeriods(const std::vector<Sound>& sounds, const std::vector<std::size_t>& train,
                                   const std::vector<bool>& usable) {
    const auto interval = [&](std::size_t i) {
        return static_cast<double>(sounds[train[i]].at - sounds[train[i - 1]].at);
    };
    std::vector<std::size_t> ok;
    for (std::size_t i = 1; i < train.size(); ++i)
        if (usable[i]) ok.push_back(i);
    std::vector<double> local(train.size(), 0.0);
    if (ok.empty()) return local;
    for (std::size_t k = 0; k < train.size(); ++k) {
        std::vector<double> around;
        for (std::size_t i = std::max<std::size_t>(1, k >= 8 ? k - 8 : 0); i <= k + 8 && i < train.size(); ++i)
            if (usable[i]) around.push_back(interval(i));
        if (around.size() < 5) {
            around.clear();
            // The 17 usable intervals nearest to beat k.
            auto hi = static_cast<std::size_t>(std::lower_bound(ok.begin(), ok.end(), k) - ok.begin());
            auto lo = hi;
            while (hi - lo < 17 && (lo > 0 || hi < ok.size())) {
                if (hi == ok.size() || (lo > 0 && k - ok[lo - 1] <= ok[hi] - k))
                    --lo;
                else
                    ++hi;
            }
            for (std::size_t q = lo; q < hi; ++q) around.push_back(interval(ok[q]));
        }
        local[k] = Median(around);
    }
    return local;
}

// Each sound takes the period at the nearest beat of the train.
void SpreadPeriods(const std::vector<Sound>& sounds, const std::vector<std::size_t>& train,
                   const std::vector<double>& local, std::vector<double>& periods) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        while (k + 1 < train.size() && sounds[train[k + 1]].at - sounds[i].at <= sounds[i].at - sounds[train[k]].at)
            ++k;
        periods[i] = local[k];
    }
}

// The spread of the intervals a steady rhythm may have (a standard deviation of 8 %): a brief natural change of
// 15-20 % costs less than a missed beat.
constexpr double kSteadySpread = 0.08;

// A rate that changes is no steady rhythm: the periods (or intervals) keep within 25 % of one another, the highest
// tenth against the lowest.
bool KeepsItsRate(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return !v.empty() && v[v.size() * 9 / 10] <= 1.25 * v[v.size() / 10];
}

// Whether the intervals of a train differ from beat to beat as much as across 8 beats (the median of
// |ln(interval / the one before)| at least half the median of |ln(interval / the one 8 before)|). A rate that changes
// does so gradually, neighbouring intervals alike; noise that adds sounds to the train and moves its beats makes
// neighbours differ as much as any two.
bool ChangesBeatToBeat(const std::vector<Sound>& sounds, const std::vector<std::size_t>& train) {
    constexpr std::size_t kFar = 8;
    if (train.size() < kFar + 3) return true;
    std::vector<double> l;
    for (std::size_t i = 1; i < train.size(); ++i)
        l.push_back(std::log(static_cast<double>(sounds[train[i]].at - sounds[train[i - 1]].at)));
    std::vector<double> near, far;
    for (std::size_t i = 1; i < l.size(); ++i) {
        near.push_back(std::abs(l[i] - l[i - 1]));
        if (i >= kFar) far.push_back(std::abs(l[i] - l[i - kFar]));
    }
    return Median(near) >= 0.5 * Median(far);
}

// How steady a train's rhythm is where it is clean. Over every run of 16 intervals the spread is the median
// absolute deviation of ln(interval / running period); the rhythm is steady when the lowest tenth of these runs
// spread less than 0.054 (a standard deviation of 8 %). Then `spread` is 1.5 standard deviations (at least 8 %)
// and the clean intervals are those within 15 % of their period in a run that spreads at most twice as much as
// the lowest tenth (and at most 2 %); `spread` is 0 for an irregular rhythm.
struct Steadiness {
    double spread = 0;
    std::vector<bool> clean;  // by the beat an interval ends at
};

Steadiness SteadinessOf(const std::vector<Sound>& sounds, const std::vector<std::size_t>& train,
                        const std::vector<double>& local) {
    constexpr std::size_t kRun = 16;
    Steadiness s;
    if (train.size() < kRun + 1) return s;
    std::vector<double> d(train.size(), 0.0);
    for (std::size_t i = 1; i < train.size(); ++i)
        d[i] = std::log(static_cast<double>(sounds[train[i]].at - sounds[train[i - 1]].at) / local[i]);
    std::vector<double> runs;
    for (std::size_t j = 1; j + kRun <= train.size(); ++j)
        runs.push_back(MedianAbsoluteDeviation(std::vector<double>(d.begin() + static_cast<std::ptrdiff_t>(j),
                                                                   d.begin() + static_cast<std::ptrdiff_t>(j + kRun))));
    std::vector<double> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    const double low = sorted[sorted.size() / 10];
    if (1.4826 * low >= kSteadySpread) return s;
    s.spread = std::max(kSteadySpread, 1.5 * 1.4826 * low);
    const double limit = std::max(2 * low, 0.02);
    s.clean.assign(train.size(), false);
    for (std::size_t j = 0; j < runs.size(); ++j)
        if (runs[j] <= limit)
            for (std::size_t i = j + 1; i < j + 1 + kRun; ++i) s.clean[i] = std::abs(d[i]) <= 0.15;
    // A rate that changes is no steady rhythm: the clean intervals keep within 25 % of one another.
    std::vector<double> kept;
    for (std::size_t i = 1; i < train.size(); ++i)
        if (s.clean[i]) kept.push_back(static_cast<double>(sounds[train[i]].at - sounds[train[i - 1]].at));
    if (kept.size() < kRun || !KeepsItsRate(kept)) s.spread = 0;
    return s;
}

// The first sounds of the two trains `a` (that starts the systoles) and `b` (that ends them). The trains may have
// swapped sounds where the rate changed briefly; the phases do not: in the sequence of the sounds of both trains and
// of every other clear sound (strength at least 0.5), a sound of the trains is a first sound where the gap after it
// (the systole) is shorter than the gap before it (the diastole) by a tenth, and a second sound where it is longer by
// a tenth; elsewhere (the ends, gaps longer than the period, phases alike) its train tells. A murmur that peaks
// within the systole splits it, and the trains may then hold the murmur's peaks, whose phase is not told, and leave
// S1 to a third train: where a clear sound of another train (`others`) is a first sound by its phase, rises out of
// quiet (by at least 90 %, as S1 does out of the diastole) and comes less than 0.3 periods before a sound of `a` or
// `b` whose phase is not a first sound's, it is the first sound of its cycle, and that sound is not.
std::vector<std::size_t> FirstSounds(const std::vector<Sound>& sounds, const std::vector<std::size_t>& a,
                                     const std::vector<std::size_t>& b, const std::vector<double>& period,
                                     const std::vector<std::size_t>& others) {
    // 1: of train a, 2: of train b, 3: another clear sound, 4: a clear sound of another train
    std::vector<int> of(sounds.size(), 0);
    for (std::size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].strength >= 0.5) of[i] = 3;
    for (std::size_t i : others)
        if (of[i] == 3) of[i] = 4;
    for (std::size_t i : a) of[i] = 1;
    for (std::size_t i : b) of[i] = 2;
    std::vector<std::size_t> both;
    for (std::size_t i = 0; i < sounds.size(); ++i)
        if (of[i] > 0) both.push_back(i);
    // The phase of each sound: 1 a first sound, -1 a second sound, 0 not told.
    std::vector<int> phase(both.size(), 0);
    for (std::size_t k = 1; k + 1 < both.size(); ++k) {
        const std::size_t i = both[k];
        const auto before = static_cast<double>(sounds[i].at - sounds[both[k - 1]].at);
        const auto after = static_cast<double>(sounds[both[k + 1]].at - sounds[i].at);
        if (before < period[i] && after < period[i]) {
            if (after < 0.9 * before) phase[k] = 1;
            if (before < 0.9 * after) phase[k] = -1;
        }
    }
    std::vector<bool> isFirst(both.size(), false);
    for (std::size_t k = 0; k < both.size(); ++k) {
        const int o = of[both[k]];
        if (o == 1 || o == 2) isFirst[k] = phase[k] > 0 || (phase[k] == 0 && o == 1);
    }
    // The sound that opens the systole ahead of a murmur's peak.
    for (std::size_t k = 0; k + 1 < both.size(); ++k) {
        const std::size_t i = both[k], next = both[k + 1];
        if (of[i] == 4 && phase[k] > 0 && sounds[i].rise >= 0.9 && (of[next] == 1 || of[next] == 2) &&
            phase[k + 1] <= 0 && static_cast<double>(sounds[next].at - sounds[i].at) < 0.3 * period[i]) {
            isFirst[k] = true;
            isFirst[k + 1] = false;
        }
    }
    std::vector<std::size_t> first;
    for (std::size_t k = 0; k < both.size(); ++k)
        if (isFirst[k]) first.push_back(both[k]);
    return first;
}

// Half the strength of the sound a systole later is added to a sound's strength, and half the strength of the
// sound a systole earlier taken away (within 15 % of the systole and 10 ms, weighted down towards the edges).
void AddSystolePartners(std::vector<Sound>& sounds, double systole) {
    const double tolerance = 0.15 * systole + static_cast<double>(Samples(0.010));
    std::vector<double> after(sounds.size(), 0.0), before(sounds.size(), 0.0);
    for (std::size_t i = 0; i < sounds.size(); ++i)
        for (std::size_t j = i + 1; j < sounds.size(); ++j) {
            const double off = static_cast<double>(sounds[j].at - sounds[i].at) - systole;
            if (off > tolerance) break;
            if (off < -tolerance) continue;
            const double w = 1 - std::abs(off) / tolerance;
            after[i] = std::max(after[i], w * sounds[j].strength);
            before[j] = std::max(before[j], w * sounds[i].strength);
        }
    for (std::size_t i = 0; i < sounds.size(); ++i)
        sounds[i].strength = std::max(0.01, sounds[i].strength + 0.5 * (after[i] - before[i]));
}

}  // namespace heart_sound_detail

std::vector<prep::RrLine> BeatsFromSoundEnvelope(const std::vector<double>& env, const HeartSoundOptions& o) {
    using namespace heart_sound_detail;
    const std::vector<double> smooth = SmoothEnvelope(env, 31);  // 62 ms
    const auto ms = [](int v) { return static_cast<std::int64_t>(v) * kEnvelopeRate / 1000; };
    const std::int64_t search = std::max<std::int64_t>(1, ms(OrDefault(o.timeWindow1, 100)) / 2);
    const std::int64_t refractory = ms(OrDefault(o.timeWindow2, 400));
    const std::int64_t threshold = std::max<std::int64_t>(1, ms(OrDefault(o.timeWindow3, 3000)) / 2);
    // 1. Sounds, with their strength against the level around them.
    const std::vector<double> localMax = SlidingMax(smooth, search);
    const std::vector<double> level = SlidingMax(smooth, threshold);
    std::vector<double> normalised(smooth.size());
    std::vector<Sound> sounds;
    for (std::size_t k = 0; k < smooth.size(); ++k) {
        normalised[k] = level[k] > 0 ? smooth[k] / level[k] : 0;
        if (smooth[k] >= kQuietest && smooth[k] == localMax[k] && normalised[k] >= 0.08 &&
            (sounds.empty() || static_cast<std::int64_t>(k) - sounds.back().at > search))
            sounds.push_back({static_cast<std::int64_t>(k), normalised[k]});
    }
    // A sound that rises out of quiet (S1 after the diastole) keeps its strength; one that rises out of other sound
    // (a murmur's peak, a sound that a murmur runs into) keeps only its rise over the lowest value within the
    // 100 ms before it.
    {
        const std::int64_t reach = Samples(0.1);
        for (Sound& snd : sounds) {
            double low = smooth[static_cast<std::size_t>(snd.at)];
            for (std::int64_t k = std::max<std::int64_t>(0, snd.at - reach); k < snd.at; ++k)
                low = std::min(low, smooth[static_cast<std::size_t>(k)]);
            snd.rise = 1 - low / smooth[static_cast<std::size_t>(snd.at)];
            snd.strength *= snd.rise;
        }
    }
    // 2. Period and systole. Without a period (an irregular rhythm can leave no peak) it starts at 2.5 systoles, the
    // middle of what hearts do (1.85 at 120 beats a minute, 3.2 at 45), without either at 75 beats a minute.
    const Rhythm rhythm = RhythmOf(normalised);
    double period = rhythm.period > 0    ? rhythm.period
                    : rhythm.systole > 0 ? 2.5 * rhythm.systole
                                         : static_cast<double>(Samples(0.8));
    // No beat follows the previous one within 1.2 systoles, so a train never holds both sounds of a cycle.
    const auto shortestFor = [&](double p) {
        return std::max(std::min(refractory, static_cast<std::int64_t>(0.5 * p)),
                        static_cast<std::int64_t>(1.2 * rhythm.systole));
    };
    // A first sound has its second one a systole later and none a systole earlier.
    if (rhythm.systole > 0) AddSystolePartners(sounds, rhythm.systole);
    const std::vector<bool> none(sounds.size(), false);
    TrainCost trainCost, stiffCost;
    std::vector<double> periods(sounds.size()), stiffPeriods;
    std::vector<std::int64_t> shortest(sounds.size());
    const auto strongest = [&](const std::vector<bool>& taken) {
        for (std::size_t i = 0; i < sounds.size(); ++i) shortest[i] = shortestFor(periods[i]);
        return sounds.empty() ? std::vector<std::size_t>{}
                              : StrongestTrain(sounds, taken, periods, shortest, trainCost);
    };
    // The period of the autocorrelation is refined to the median interval of the strongest train (the
    // autocorrelation of an irregular rhythm is flat), then to the running median of 17 intervals of the train
    // that period gives (the rate changes).
    std::fill(periods.begin(), periods.end(), period);
    {
        const std::vector<std::size_t> train = strongest(none);
        std::vector<double> intervals;
        for (std::size_t i = 1; i < train.size(); ++i)
            intervals.push_back(static_cast<double>(sounds[train[i]].at - sounds[train[i - 1]].at));
        if (intervals.size() >= 4) period = Median(intervals);
    }
    std::fill(periods.begin(), periods.end(), period);
    {
        const std::vector<std::size_t> train = strongest(none);
        if (train.size() >= 5) {
            const std::vector<double> local = RunningPeriods(sounds, train, std::vector<bool>(train.size(), true));
            SpreadPeriods(sounds, train, local, periods);
            // A steady rhythm (noise aside) holds to its period more than the weight of an irregular one lets the
            // train do: where noise adds sounds louder than the first sounds, the train would follow them. Its
            // period is taken where the rhythm is clean and its intervals weigh by their spread there (step 5).
            const Steadiness steady = SteadinessOf(sounds, train, local);
            if (steady.spread > 0) {
                stiffCost.weight = 1 / (2 * steady.spread * steady.spread);
                stiffCost.skip = 2;
                stiffCost.period = period;
                stiffPeriods.resize(sounds.size());
                SpreadPeriods(sounds, train, RunningPeriods(sounds, train, steady.clean), stiffPeriods);
            } else if (rhythm.timed > 0 && std::abs(std::log(rhythm.timed / period)) < std::log(1.25) &&
                       KeepsItsRate(local) && ChangesBeatToBeat(sounds, train)) {
                // No clean stretch, yet the beats keep time: noise as loud as the first sounds runs through the
                // recording (or it is too short for runs of 16 intervals). The noise adds its own intervals to the
                // train and pulls its median and running periods below the period; the autocorrelation keeps
                // clear of it, so its period holds throughout, at the spread a steady rhythm may have.
                stiffCost.weight = 1 / (2 * kSteadySpread * kSteadySpread);
                stiffCost.skip = 2;
                stiffCost.period = rhythm.timed;
                stiffPeriods.assign(sounds.size(), rhythm.timed);
            }
        }
    }
    // 3. Trains of one sound a cycle.
    std::vector<bool> taken(sounds.size(), false);
    std::vector<std::vector<std::size_t>> trains;
    double firstStrength = 0;
    for (int t = 0; t < 3; ++t) {
        std::vector<std::size_t> train = strongest(taken);
        if (train.empty()) break;
        double strength = 0;
        for (std::size_t i : train) strength += sounds[i].strength;
        if (t == 0)
            firstStrength = strength;
        else if ((strength < 0.35 * firstStrength &&
                  (strength < 0.15 * firstStrength || 10 * train.size() < 9 * trains[0].size())) ||
                 2 * train.size() < trains[0].size())
            break;
        for (std::size_t i : train) taken[i] = true;
        trains.push_back(std::move(train));
    }
    // 4. The train that starts the systoles.
    std::size_t chosen = 0, partner = 0;
    double bestCost = std::numeric_limits<double>::infinity();
    for (std::size_t a = 0; a < trains.size(); ++a)
        for (std::size_t b = 0; b < trains.size(); ++b)
            if (a != b) {
                const double cost = SystoleCost(sounds, trains[a], trains[b], period);
                if (cost < bestCost) {
                    bestCost = cost;
                    chosen = a;
                    partner = b;
                }
            }
    // 5. A steady rhythm: the train of one sound a cycle that holds to the period, where the sounds of the train
    // that starts the systoles count one more (where it is regular, it is that train).
    std::vector<prep::RrLine> beats;
    if (trains.empty()) return beats;
    std::vector<std::size_t> train = std::move(trains[chosen]);
    if (stiffCost.skip > 0) {
        std::vector<std::size_t> others;
        for (std::size_t t = 0; t < trains.size(); ++t)
            if (t != chosen && t != partner) others.insert(others.end(), trains[t].begin(), trains[t].end());
        const std::vector<std::size_t> first =
            partner != chosen ? FirstSounds(sounds, train, trains[partner], periods, others) : train;
        for (std::size_t i : first) sounds[i].strength += 1;
        periods = stiffPeriods;
        trainCost = stiffCost;
        train = strongest(none);
    }
    // 6. Beat times and RR.
    for (std::size_t i : train) {
        const double t = (static_cast<double>(sounds[i].at) + 0.5) * 1000.0 / kEnvelopeRate;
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
    r.beats = BeatsFromSoundEnvelope(r.envelopes.sound, options);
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
