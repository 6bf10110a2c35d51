#include "analysis/shell/period_statistics.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/student_t.h"
#include "common/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shell {
namespace {

using common::kUndefined;
constexpr double kRateFactor = 60000.0;        // HR (bpm) = 60000 / RR (ms)
constexpr double kRatioWithoutMin = 99999999;  // Max./Min. when the shortest interval is 0

// sum / count, undefined for no terms (the divisors N - 1, N - 2, X - 1 of short periods).
double Per(double sum, std::int64_t count) { return count > 0 ? sum / static_cast<double>(count) : kUndefined; }

double Rate(double rr) { return kRateFactor / rr; }

// Last valid beat index, trusting the vectors over BeatCount when they disagree.
std::int64_t LastIndex(const BeatSeries& beats) {
    const std::int64_t size = std::min<std::int64_t>(beats.BeatRR.size(), beats.BeatTime.size());
    return std::min<std::int64_t>(beats.BeatCount, size - 1);
}

// First index in [0, last + 1] whose time satisfies `past` (times are ascending, so `past` flips once).
// Written out rather than std::partition_point so that damaged, unsorted times still stay in bounds.
template <class Past>
std::int64_t FirstBeat(const std::vector<float>& times, std::int64_t last, Past past) {
    std::int64_t lo = 0, hi = last + 1;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (past(static_cast<double>(times[static_cast<std::size_t>(mid)])))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// One representation of "undefined": infinities (a division by a zero interval) become NaN as well.
void Normalise(double& v) {
    if (!std::isfinite(v)) v = kUndefined;
}

struct SegmentFigures {
    double beats, mean, sd;
};

SegmentFigures SegmentOf(const std::vector<float>& rr, std::int64_t first, std::int64_t last, int quantity) {
    const std::int64_t n = last >= first ? last - first + 1 : 0;
    double sum = 0;
    for (std::int64_t k = first; k <= last; ++k) {
        const double x = rr[static_cast<std::size_t>(k)];
        sum += quantity == 1 ? x : Rate(x);
    }
    const double mean = Per(sum, n);
    double squares = 0;
    for (std::int64_t k = first; k <= last; ++k) {
        const double x = rr[static_cast<std::size_t>(k)];
        const double d = (quantity == 1 ? x : Rate(x)) - mean;
        squares += d * d;
    }
    return {static_cast<double>(n), mean, std::sqrt(Per(squares, n - 1))};
}

// Per-segment tables and SDANN, SDNN index and SDASD of one period.
void ComputeSegments(const BeatSeries& beats, const TimeSegmentPlan& plan, std::int32_t segmentLength,
                     PeriodStatisticsResult& r) {
    const std::int64_t last = LastIndex(beats);
    const auto count = static_cast<std::size_t>(plan.Count);
    for (int q = 1; q <= 2; ++q) {
        SegmentTables& t = r.segments[q];
        for (auto* column :
             {&t.SegmentBeats, &t.SegmentMean, &t.SegmentSD, &t.SegmentSE, &t.SegmentCI95, &t.SegmentCI99})
            column->assign(count, kUndefined);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double a = static_cast<double>((plan.FirstSegment + static_cast<std::int64_t>(i)) * plan.Step);
        const double b = a + segmentLength;
        // The beats after a, up to and including the first beat at or after b (it ends the interval across b).
        const std::int64_t first = FirstBeat(beats.BeatTime, last, [a](double t) { return t > a; });
        const std::int64_t end = std::min(last, FirstBeat(beats.BeatTime, last, [b](double t) { return t >= b; }));
        for (int q = 1; q <= 2; ++q) {
            const SegmentFigures f = SegmentOf(beats.BeatRR, first, end, q);
            const StudentT t = StudentTValue(static_cast<std::int64_t>(f.beats));
            SegmentTables& table = r.segments[q];
            table.SegmentBeats[i] = f.beats;
            table.SegmentMean[i] = f.mean;
            table.SegmentSD[i] = f.sd;
            table.SegmentSE[i] = f.sd / std::sqrt(f.beats);
            table.SegmentCI95[i] = table.SegmentSE[i] * t.t95;
            table.SegmentCI99[i] = table.SegmentSE[i] * t.t99;
            for (auto* column :
                 {&table.SegmentMean, &table.SegmentSD, &table.SegmentSE, &table.SegmentCI95, &table.SegmentCI99})
                Normalise((*column)[i]);
        }
    }
    const auto x = static_cast<std::int64_t>(count);
    for (int q = 1; q <= 2; ++q) {
        const SegmentTables& t = r.segments[q];
        double sumMean = 0, sumSD = 0;
        for (std::size_t i = 0; i < count; ++i) {
            sumMean += t.SegmentMean[i];
            sumSD += t.SegmentSD[i];
        }
        const double meanOfMeans = Per(sumMean, x);
        const double sdnnIndex = Per(sumSD, x);
        double spreadMean = 0, spreadSD = 0;
        for (std::size_t i = 0; i < count; ++i) {
            spreadMean += (t.SegmentMean[i] - meanOfMeans) * (t.SegmentMean[i] - meanOfMeans);
            spreadSD += (t.SegmentSD[i] - sdnnIndex) * (t.SegmentSD[i] - sdnnIndex);
        }
        r.values[ResSDANN][q] = std::sqrt(Per(spreadMean, x - 1));
        r.values[ResSDNNIndex][q] = sdnnIndex;
        r.values[ResSDASD][q] = std::sqrt(Per(spreadSD, x - 1));
    }
}

}  // namespace

PeriodBeats SelectPeriodBeats(const BeatSeries& beats, double start, double end, double recordingDuration) {
    const std::int64_t last = LastIndex(beats);
    if (last < 0) return {};
    const std::int64_t first = FirstBeat(beats.BeatTime, last, [start](double t) { return t >= start; });
    std::int64_t stop = FirstBeat(beats.BeatTime, last, [end](double t) { return t > end; }) - 1;
    if (end >= recordingDuration) stop = last;
    if (stop < first) return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(first - 1)};
    return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(stop)};
}

TimeSegmentPlan PlanTimeSegments(double start, double end, std::int32_t segmentLength, std::int32_t segmentDivisor) {
    TimeSegmentPlan plan;
    // Bounds far beyond any recording (about 30,000 years) are refused so that no segment number can overflow.
    constexpr double kFar = 1e12;
    if (segmentLength <= 0 || segmentDivisor <= 0 || !(std::abs(start) < kFar) || !(std::abs(end) < kFar)) return plan;
    plan.Step = segmentLength / segmentDivisor;
    if (plan.Step <= 0) return plan;
    const auto s = static_cast<double>(plan.Step);
    std::int64_t j0 = start > 0 ? static_cast<std::int64_t>(std::ceil(start / s)) : 0;
    while (static_cast<double>(j0) * s < start) ++j0;
    while (j0 > 0 && static_cast<double>(j0 - 1) * s >= start) --j0;
    plan.FirstSegment = j0;
    plan.Count = common::Round(end - static_cast<double>(j0) * s) / plan.Step - segmentDivisor + 1;
    plan.Count = std::max<std::int64_t>(plan.Count, 0);
    plan.Valid = end - start >= 2.0 * segmentLength && plan.Count > 1;
    return plan;
}

// The period results, by PeriodResultIndex (labels, decimals and suffixes: period_results.h). Over the N beats x of
// the period (x = RR in ms, or HR = 60000 / RR in bpm), with d the N - 1 successive differences:
//   0 Beats        N (both columns)
//   1 Max, 2 Min   extremes of x; the HR Max / Min come from the RR Min / Max
//   3 Mean         sum x / N for RR; the HR mean is 60000 / (RR mean), the rate of the mean interval
//   4 MSD          sum |d| / (N - 1)
//   5 Max./Min.    Max / Min (99999999 when the shortest RR is 0)
//   6 Range        Max - Min
//   7 Variance     sum (x - Mean)^2 / (N - 1)          8 SD = sqrt Variance
//   9 SE           SD / sqrt N                          10 CI95, 11 CI99 = SE x t95(N), SE x t99(N) (half widths)
//  12 CV           100 SD / Mean (per cent)
//  13 RMSSD        sqrt(sum d^2 / (N - 1)); for HR the earlier rate of each difference is held in single precision
//  14 NN count     #(|d RR| >= NNThresholds[NNThresholdIndex]), both columns
//  15 pNN          100 NN count / N (the number of beats, not of differences)
//  16 SDSD         sqrt(sum (d - mean d)^2 / (N - 2))
//  17 Segments     X = number of whole time segments (TimeSegmentPlan)
//  18 SDANN        SD of the X segment means            19 SDNN index = mean of the X segment SDs
//  20 SDASD        SD of the X segment SDs (18..20 only when the period holds two segments or more)
//  21 Median       the element at (N + 1) div 2 of the sorted x (lower middle value for even N)
//  22 lnHRV        ln Variance
//  23 Uncertainty  2 SD / sqrt N                        24 Dispersion = SD / Mean      (PeriodMoments)
//  25 Skewness     m3 / m2^1.5                          26 Kurtosis = m4 / m2^2 - 3 (excess), with the moments
//                  mk = sum (x - Mean)^k / N about the period mean
// A 0 / 0 (too few beats or segments, equal intervals) is undefined: NaN, shown as "-".
PeriodStatisticsResult PeriodStatistics(const BeatSeries& beats, double start, double end, double recordingDuration,
                                        const StatisticsOptions& options) {
    PeriodStatisticsResult r;
    for (QuantityPair& v : r.values) v.fill(kUndefined);
    r.beats = SelectPeriodBeats(beats, start, end, recordingDuration);
    const std::int64_t n = r.beats.Count();
    const std::int64_t first = r.beats.First, last = r.beats.Last;
    const auto RR = [&beats](std::int64_t k) { return static_cast<double>(beats.BeatRR[static_cast<std::size_t>(k)]); };
    r.values[ResBeats].fill(static_cast<double>(n));

    if (n > 0) {
        // Extremes, mean and mean absolute successive differences.
        double maxRR = RR(first), minRR = RR(first), sum = 0, absDiffRR = 0, absDiffHR = 0;
        for (std::int64_t k = first; k <= last; ++k) {
            const double x = RR(k);
            maxRR = std::max(maxRR, x);
            minRR = std::min(minRR, x);
            sum += x;
            if (k > first) {
                absDiffRR += std::abs(x - RR(k - 1));
                absDiffHR += std::abs(Rate(x) - Rate(RR(k - 1)));
            }
        }
        const double meanRR = sum / static_cast<double>(n);
        const double meanHR = Rate(meanRR);  // the rate of the mean interval, not the mean rate
        const double maxHR = Rate(minRR), minHR = Rate(maxRR);
        r.values[ResMax] = {{maxRR, maxHR}};
        r.values[ResMin] = {{minRR, minHR}};
        r.values[ResMean] = {{meanRR, meanHR}};
        r.values[ResMeanAbsDiff] = {{Per(absDiffRR, n - 1), Per(absDiffHR, n - 1)}};
        r.values[ResMaxMinRatio] = minRR == 0 ? QuantityPair{{kRatioWithoutMin, kRatioWithoutMin}}
                                              : QuantityPair{{maxRR / minRR, maxHR / minHR}};
        r.values[ResRange] = {{maxRR - minRR, maxHR - minHR}};

        // Spread about the mean, and the successive differences d[k] = x[k] - x[k-1].
        double squaresRR = 0, squaresHR = 0, d2RR = 0, d2HR = 0, dRR = 0, dHR = 0;
        std::int64_t nnCount = 0;
        for (std::int64_t k = first; k <= last; ++k) {
            const double x = RR(k);
            squaresRR += (x - meanRR) * (x - meanRR);
            squaresHR += (Rate(x) - meanHR) * (Rate(x) - meanHR);
            if (k > first) {
                const double d = x - RR(k - 1);
                const double dh = Rate(x) - static_cast<float>(Rate(RR(k - 1)));  // previous rate held in single
                d2RR += d * d;
                d2HR += dh * dh;
                dRR += d;
                dHR += dh;
                if (std::abs(d) >= options.NNThreshold) ++nnCount;
            }
        }
        const double meanDRR = Per(dRR, n - 1), meanDHR = Per(dHR, n - 1);
        double spreadDRR = 0, spreadDHR = 0;
        for (std::int64_t k = first + 1; k <= last; ++k) {
            const double d = RR(k) - RR(k - 1) - meanDRR;
            const double dh = Rate(RR(k)) - static_cast<float>(Rate(RR(k - 1))) - meanDHR;
            spreadDRR += d * d;
            spreadDHR += dh * dh;
        }

        const StudentT t = StudentTValue(n);
        const double means[3] = {0, meanRR, meanHR};
        const double squares[3] = {0, squaresRR, squaresHR};
        for (int q = 1; q <= 2; ++q) {
            const double variance = Per(squares[q], n - 1);
            const double sd = std::sqrt(variance);
            const double se = sd / std::sqrt(static_cast<double>(n));
            r.values[ResVariance][q] = variance;
            r.values[ResSD][q] = sd;
            r.values[ResLnHRV][q] = variance > 0 ? std::log(variance) : kUndefined;
            r.values[ResSE][q] = se;
            r.values[ResCI95][q] = se * t.t95;
            r.values[ResCI99][q] = se * t.t99;
            r.values[ResCV][q] = 100 * sd / means[q];
        }
        r.values[ResRMSSD] = {{std::sqrt(Per(d2RR, n - 1)), std::sqrt(Per(d2HR, n - 1))}};
        r.values[ResSDSD] = {{std::sqrt(Per(spreadDRR, n - 2)), std::sqrt(Per(spreadDHR, n - 2))}};
        r.values[ResNNCount].fill(static_cast<double>(nnCount));
        r.values[ResPNN].fill(100.0 * static_cast<double>(nnCount) / static_cast<double>(n));

        std::vector<float> sample(beats.BeatRR.begin() + first, beats.BeatRR.begin() + last + 1);
        const double median = Median(std::move(sample));
        r.values[ResMedian] = {{median, Rate(median)}};
    }

    const TimeSegmentPlan plan = PlanTimeSegments(start, end, options.SegmentLength, options.SegmentDivisor);
    r.values[ResSegments].fill(static_cast<double>(plan.Count));
    r.SegmentsValid = plan.Valid;
    if (plan.Valid) ComputeSegments(beats, plan, options.SegmentLength, r);

    for (QuantityPair& v : r.values) {
        Normalise(v[1]);
        Normalise(v[2]);
    }
    return r;
}

PeriodMomentsResult PeriodMoments(const BeatSeries& beats, PeriodBeats range, const QuantityPair& mean,
                                  const QuantityPair& sd) {
    PeriodMomentsResult m;
    const std::int64_t n = range.Count();
    for (int q = 1; q <= 2; ++q) {
        double m2 = 0, m3 = 0, m4 = 0;
        for (std::int64_t k = range.First; k <= range.Last; ++k) {
            const double rr = beats.BeatRR[static_cast<std::size_t>(k)];
            const double d = (q == 1 ? rr : Rate(rr)) - mean[q];
            const double d2 = d * d;
            m2 += d2;
            m3 += d2 * d;
            m4 += d2 * d2;
        }
        m2 = Per(m2, n);
        m3 = Per(m3, n);
        m4 = Per(m4, n);
        m.ResUncertainty[q] = 2 * sd[q] / std::sqrt(static_cast<double>(n));
        m.ResDispersion[q] = sd[q] / mean[q];
        m.ResSkewness[q] = m3 / std::sqrt(m2 * m2 * m2);
        m.ResKurtosis[q] = m4 / (m2 * m2) - 3;
        for (QuantityPair* v : {&m.ResUncertainty, &m.ResDispersion, &m.ResSkewness, &m.ResKurtosis})
            Normalise((*v)[q]);
    }
    return m;
}

double Median(std::vector<float> values) {
    if (values.empty()) return kUndefined;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() + 1) / 2 - 1);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double IntPower(double x, std::int64_t n) {
    // Work on the magnitude of n as unsigned so that the most negative exponent does not overflow.
    std::uint64_t e = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    double result = 1, base = x;
    while (e != 0) {
        if (e & 1) result *= base;
        base *= base;
        e >>= 1;
    }
    return n < 0 ? 1 / result : result;
}

double PowerReal(double base, double exponent) {
    if (exponent == 0) return 1;
    if (exponent == std::trunc(exponent) && std::abs(exponent) < 2147483647.0)
        return IntPower(base, static_cast<std::int64_t>(exponent));
    return std::exp2(exponent * std::log2(base));
}

bool IsDefined(double value) { return std::isfinite(value); }

std::string FormatResult(double value, int decimals) {
    return IsDefined(value) ? common::FormatFixed(value, decimals) : std::string("-");
}

double CurrentNNThreshold(const StatisticsSettings& settings) {
    const int i = settings.NNThresholdIndex;
    return settings.NNThresholds[static_cast<std::size_t>(i >= 0 && i <= 2 ? i : 0)];
}

PeriodBeats SelectPeriodBeats(AnalysisSession& session, int p) {
    const PeriodBeats range = SelectPeriodBeats(session.beats, session.periods.PeriodStart[p],
                                                session.periods.PeriodEnd[p], session.resampled.RecordingDuration);
    session.periods.PeriodFirstBeat = range.First;
    session.periods.PeriodLastBeat = range.Last;
    session.results.PeriodResults[ResBeats](p, 1) = range.Count();
    session.results.PeriodResults[ResBeats](p, 2) = range.Count();
    return range;
}

void PeriodStatistics(AnalysisSession& session, int p) {
    StatisticsOptions options;
    options.NNThreshold = CurrentNNThreshold(session.statistics);
    options.SegmentLength = session.periods.SegmentLength;
    options.SegmentDivisor = session.periods.SegmentDivisor;
    PeriodStatisticsResult r =
        PeriodStatistics(session.beats, session.periods.PeriodStart[p], session.periods.PeriodEnd[p],
                         session.resampled.RecordingDuration, options);
    session.periods.PeriodFirstBeat = r.beats.First;
    session.periods.PeriodLastBeat = r.beats.Last;
    for (int i = ResBeats; i <= ResLnHRV; ++i)
        for (int q = 1; q <= 2; ++q) session.results.PeriodResults[static_cast<std::size_t>(i)](p, q) = r.values[i][q];
    session.periods.SegmentsValid[p] = r.SegmentsValid;
    session.results.Segments[p] = std::move(r.segments);
}

void PeriodMoments(AnalysisSession& session, int p) {
    session.statistics.ClassInterval[1] = pref::Get(session.settings.CommonSettings, pref::common::ClassIntervalRR);
    session.statistics.ClassInterval[2] = pref::Get(session.settings.CommonSettings, pref::common::ClassIntervalHR);
    const PeriodBeats range = SelectPeriodBeats(session, p);
    auto& results = session.results.PeriodResults;
    const QuantityPair mean{{results[ResMean](p, 1), results[ResMean](p, 2)}};
    const QuantityPair sd{{results[ResSD](p, 1), results[ResSD](p, 2)}};
    const PeriodMomentsResult m = PeriodMoments(session.beats, range, mean, sd);
    for (int q = 1; q <= 2; ++q) {
        results[ResUncertainty](p, q) = m.ResUncertainty[q];
        results[ResDispersion](p, q) = m.ResDispersion[q];
        results[ResSkewness](p, q) = m.ResSkewness[q];
        results[ResKurtosis](p, q) = m.ResKurtosis[q];
    }
}

}  // namespace shell
