#include "analysis/shell/period_statistics.h"
#include "analysis/shell/student_t.h"
#include "tests/analysis/shell/beat_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using namespace shell;
using shell_test::MakeBeats;
using shell_test::Wobbly;

double Col(const PeriodStatisticsResult& r, int index, int q) { return r.values[static_cast<std::size_t>(index)][q]; }

// The period [0.5 s, 3.5 s] of this recording holds exactly the beats 800, 900, 800, 900 ms.
const std::vector<float> kFourBeats{1000, 800, 900, 800, 900, 1000, 1000};

TEST(PeriodStatistics, ReferencePeriodOfFourBeats) {
    const BeatSeries beats = MakeBeats(kFourBeats);
    const StatisticsOptions options;  // NN50
    const PeriodStatisticsResult r = PeriodStatistics(beats, 0.5, 3.5, 100, options);
    ASSERT_EQ(r.beats, (PeriodBeats{1, 4}));

    // Closed-form values of the series 800, 900, 800, 900 (N = 4, differences +100, -100, +100).
    struct Row {
        int index;
        int q;
        double expected;
        double tol;
        const char* what;
    } rows[] = {
        {ResBeats, 1, 4, 0, "beats"},
        {ResMean, 1, 850, 1e-9, "mean"},
        {ResVariance, 1, 10000.0 / 3, 1e-9, "variance /(N-1)"},
        {ResSD, 1, 57.7350, 1e-4, "SD"},
        {ResSE, 1, 28.8675, 1e-4, "SE"},
        {ResCI95, 1, 91.8564, 1e-4, "CI95, t 3.182"},
        {ResCI99, 1, 168.6151, 1e-4, "CI99, t 5.841"},
        {ResCV, 1, 6.79236, 1e-5, "CV %"},
        {ResLnHRV, 1, 8.11173, 1e-5, "lnHRV"},
        {ResRMSSD, 1, 100, 1e-9, "RMSSD"},
        {ResMeanAbsDiff, 1, 100, 1e-9, "MSD"},
        {ResSDSD, 1, 115.4701, 1e-4, "SDSD /(N-2)"},
        {ResNNCount, 1, 3, 0, "NN50"},
        {ResNNCount, 2, 3, 0, "NN50 in the HR column"},
        {ResPNN, 1, 75, 1e-9, "pNN50 per beat"},
        {ResMax, 1, 900, 0, "max"},
        {ResMin, 1, 800, 0, "min"},
        {ResRange, 1, 100, 0, "range"},
        {ResMaxMinRatio, 1, 1.125, 1e-12, "max/min"},
        {ResMedian, 1, 800, 0, "median (lower middle)"},
        {ResMax, 2, 75, 1e-9, "HR max"},
        {ResMin, 2, 66.6667, 1e-4, "HR min"},
        {ResMean, 2, 70.5882, 1e-4, "HR of the mean interval"},
        {ResRange, 2, 75 - 200.0 / 3, 1e-9, "HR range"},
        {ResMedian, 2, 75, 1e-9, "HR median"},
        {ResMeanAbsDiff, 2, 25.0 / 3, 1e-9, "HR MSD"},
        {ResRMSSD, 2, 25.0 / 3, 1e-5, "HR RMSSD (previous rate in single precision)"},
    };
    for (const Row& row : rows) EXPECT_NEAR(Col(r, row.index, row.q), row.expected, row.tol) << row.what;

    // HR spread is taken about 60000 / mean RR, not about the mean rate.
    const double hrMean = 60000.0 / 850;
    double squares = 0;
    for (double rr : {800.0, 900.0, 800.0, 900.0}) squares += (60000 / rr - hrMean) * (60000 / rr - hrMean);
    EXPECT_NEAR(Col(r, ResVariance, 2), squares / 3, 1e-9);
    EXPECT_NEAR(Col(r, ResSD, 2), std::sqrt(squares / 3), 1e-9);
    EXPECT_NEAR(Col(r, ResCI95, 2), std::sqrt(squares / 3) / 2 * 3.182, 1e-9);

    const PeriodMomentsResult m = PeriodMoments(beats, r.beats, r.values[ResMean], r.values[ResSD]);
    EXPECT_NEAR(m.ResSkewness[1], 0, 1e-12);
    EXPECT_NEAR(m.ResKurtosis[1], -2, 1e-12);
    EXPECT_NEAR(m.ResUncertainty[1], 57.7350, 1e-4);
    EXPECT_NEAR(m.ResDispersion[1], 0.0679236, 1e-7);
    EXPECT_NEAR(m.ResUncertainty[2], std::sqrt(squares / 3), 1e-9);
}

TEST(PeriodStatistics, ThresholdAndRateRules) {
    // A difference of exactly the threshold counts; the HR mean is the rate of the mean interval.
    const BeatSeries beats = MakeBeats({500, 1000, 500, 550, 1000});
    StatisticsOptions options;
    options.NNThreshold = 50;
    const PeriodStatisticsResult r = PeriodStatistics(beats, 0, 1.0, 100, options);  // beats 0 and 1
    ASSERT_EQ(r.beats.Count(), 2);
    EXPECT_DOUBLE_EQ(Col(r, ResMean, 2), 80);

    const PeriodStatisticsResult all = PeriodStatistics(beats, 0, 100, 100, options);
    EXPECT_EQ(Col(all, ResNNCount, 1), 4);  // 500, 500, 50, 450
    options.NNThreshold = 51;
    EXPECT_EQ(Col(PeriodStatistics(beats, 0, 100, 100, options), ResNNCount, 1), 3);
}

// The period's beats are one inclusive range whose size is the count. Scanning for "the first beat at or after
// the end, minus one" dropped a beat that lies exactly on the end while the count kept it.
TEST(PeriodStatistics, BeatOnTheEndBorderIsInRangeAndCount) {
    const BeatSeries beats = MakeBeats(kFourBeats);
    const double end = beats.BeatTime[4];  // exactly on beat 4
    const PeriodStatisticsResult r = PeriodStatistics(beats, 0.5, end, 100, {});
    EXPECT_EQ(r.beats, (PeriodBeats{1, 4}));
    EXPECT_DOUBLE_EQ(Col(r, ResMean, 1), 850);  // not (800 + 900 + 800) / 4

    const double start = beats.BeatTime[1];  // exactly on beat 1
    EXPECT_EQ(SelectPeriodBeats(beats, start, end, 100), (PeriodBeats{1, 4}));
    EXPECT_EQ(SelectPeriodBeats(beats, start, 4.0, 4.0), (PeriodBeats{1, 6}));  // end at the recording's end
    EXPECT_EQ(SelectPeriodBeats(beats, 50, 60, 100).Count(), 0);                // after the last beat
    EXPECT_EQ(SelectPeriodBeats(beats, 0.81, 0.82, 100).Count(), 0);            // between two beats
    EXPECT_EQ(SelectPeriodBeats(BeatSeries{}, 0, 10, 10).Count(), 0);
}

// Equal intervals (variance 0) used to stop the whole analysis at the logarithm; now only the figures that are
// 0/0 are undefined and show as "-".
TEST(PeriodStatistics, EqualIntervalsLeaveOnlyTheUndefinedFiguresOpen) {
    const BeatSeries beats = MakeBeats(std::vector<float>(20, 800));
    const PeriodStatisticsResult r = PeriodStatistics(beats, 0, 100, 100, {});
    EXPECT_DOUBLE_EQ(Col(r, ResMean, 1), 800);
    EXPECT_DOUBLE_EQ(Col(r, ResSD, 1), 0);
    EXPECT_DOUBLE_EQ(Col(r, ResRMSSD, 1), 0);
    EXPECT_DOUBLE_EQ(Col(r, ResMean, 2), 75);
    EXPECT_DOUBLE_EQ(Col(r, ResCV, 1), 0);
    for (int q = 1; q <= 2; ++q) EXPECT_FALSE(IsDefined(Col(r, ResLnHRV, q)));
    const PeriodMomentsResult m = PeriodMoments(beats, r.beats, r.values[ResMean], r.values[ResSD]);
    for (int q = 1; q <= 2; ++q) {
        EXPECT_FALSE(IsDefined(m.ResSkewness[q]));
        EXPECT_FALSE(IsDefined(m.ResKurtosis[q]));
        EXPECT_DOUBLE_EQ(m.ResDispersion[q], 0);
    }
    EXPECT_EQ(FormatResult(Col(r, ResLnHRV, 1), 3), "-");
    EXPECT_EQ(FormatResult(std::numeric_limits<double>::infinity(), 3), "-");
    EXPECT_EQ(FormatResult(Col(r, ResMean, 1), 2), "800.00");
}

TEST(PeriodStatistics, ShortOrEmptyPeriodsGiveUndefinedFiguresNotInfinities) {
    const BeatSeries beats = MakeBeats(kFourBeats);
    const PeriodStatisticsResult one = PeriodStatistics(beats, 0.7, 0.9, 100, {});  // beat 1 only
    ASSERT_EQ(one.beats.Count(), 1);
    EXPECT_DOUBLE_EQ(Col(one, ResMean, 1), 800);
    for (int index : {ResSD, ResSE, ResCI95, ResCI99, ResRMSSD, ResSDSD, ResMeanAbsDiff})
        EXPECT_FALSE(IsDefined(Col(one, index, 1))) << index;

    const PeriodStatisticsResult none = PeriodStatistics(beats, 50, 60, 100, {});
    EXPECT_EQ(Col(none, ResBeats, 1), 0);
    for (int index = ResMax; index <= ResLnHRV; ++index)
        if (index != ResNNCount && index != ResSegments) {
            EXPECT_FALSE(IsDefined(Col(none, index, 2))) << index;
        }
}

TEST(StudentT, RowsFollowTheDegreesOfFreedom) {
    struct Case {
        std::int64_t n;
        double t95, t99;
    } cases[] = {
        {2, 12.706, 63.657}, {4, 3.182, 5.841},    {41, 2.021, 2.704},       {42, 2.021, 2.704},  // m 41 reads row 40
        {43, 2.018, 2.698},  {80, 1.991, 2.640},   {81, 1.990, 2.639},       {90, 1.990, 2.639},  // m 79 reads 78
        {91, 1.987, 2.632},  {101, 1.984, 2.626},  {120, 1.984, 2.626},      {121, 1.980, 2.617},
        {201, 1.972, 2.601}, {202, 1.960, 2.5758}, {1000000, 1.960, 2.5758},
    };
    for (const Case& c : cases) {
        const StudentT t = StudentTValue(c.n);
        EXPECT_DOUBLE_EQ(t.t95, c.t95) << c.n;
        EXPECT_DOUBLE_EQ(t.t99, c.t99) << c.n;
    }
    // No row below one degree of freedom: undefined, never a read outside the table.
    for (std::int64_t n : {1, 0, -3}) EXPECT_FALSE(IsDefined(StudentTValue(n).t95)) << n;
}

// Position (N + 1) div 2 of the sorted values; N div 2 gave 2 as the median of 1..5.
TEST(Median, IsTheMiddleOrLowerMiddleValueBySelection) {
    EXPECT_EQ(Median({5, 3, 1, 4, 2}), 3);
    EXPECT_EQ(Median({4, 1, 3, 2}), 2);
    EXPECT_EQ(Median({7}), 7);
    EXPECT_FALSE(IsDefined(Median({})));
    // A million equal or sorted values: a middle-pivot quicksort recursed deeply here, selection does not.
    EXPECT_EQ(Median(std::vector<float>(1'000'001, 800.0f)), 800.0f);
    std::vector<float> sorted(1'000'001);
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = static_cast<float>(i);
    EXPECT_EQ(Median(sorted), 500000.0f);

    const BeatSeries beats = MakeBeats({1000, 900, 700, 800, 1000, 600, 1000});
    const PeriodStatisticsResult r = PeriodStatistics(beats, 0.5, beats.BeatTime[5], 100, {});  // 900 700 800 1000 600
    EXPECT_DOUBLE_EQ(Col(r, ResMedian, 1), 800);
    EXPECT_DOUBLE_EQ(Col(r, ResMedian, 2), 75);
}

TEST(TimeSegments, PlanFollowsTheSegmentGrid) {
    struct Case {
        double start, end;
        int L, D;
        bool valid;
        std::int64_t step, j0, count;
    } cases[] = {
        {100, 1000, 300, 1, true, 300, 1, 2},  // segments 300-600 and 600-900
        {0, 500, 300, 1, false, 300, 0, 1},    // shorter than 2 L
        {0, 600, 300, 1, true, 300, 0, 2},
        {300, 900, 300, 1, true, 300, 1, 2},   // a start on the grid is its own first segment
        {10, 620, 300, 1, false, 300, 1, 1},   // 2 L long but only one whole segment
        {100, 1000, 300, 2, true, 150, 1, 4},  // overlapping segments every 150 s
        {100, 400, 300, 1, false, 300, 1, 0},
        {0, 10, 1, 2, false, 0, 0, 0},     // step L div D = 0: no segments, no division by zero
        {0.6, 0.6, 1, 1, false, 1, 1, 0},  // count never negative
    };
    for (const Case& c : cases) {
        const TimeSegmentPlan plan = PlanTimeSegments(c.start, c.end, c.L, c.D);
        EXPECT_EQ(plan.Valid, c.valid) << c.start << ".." << c.end;
        EXPECT_EQ(plan.Step, c.step) << c.start << ".." << c.end;
        if (c.step > 0) {
            EXPECT_EQ(plan.FirstSegment, c.j0) << c.start << ".." << c.end;
        }
        EXPECT_EQ(plan.Count, c.count) << c.start << ".." << c.end;
    }
}

// Segment tables and SDANN / SDNN index / SDASD against a plain recomputation that scans the beats from the start
// by the segment rule (beats after a, up to and including the first beat at or after b).
TEST(TimeSegments, FiguresMatchAnIndependentComputation) {
    const BeatSeries beats = MakeBeats(Wobbly(4000, 7));
    const double start = 130.3, end = 2950.7;
    StatisticsOptions options;
    options.SegmentLength = 300;
    options.SegmentDivisor = 2;
    const PeriodStatisticsResult r = PeriodStatistics(beats, start, end, 5000, options);
    ASSERT_TRUE(r.SegmentsValid);
    const std::int64_t segments = static_cast<std::int64_t>(Col(r, ResSegments, 1));
    EXPECT_EQ(segments, (2951 - 150) / 150 - 1);  // j0 = 1, X = (Round(end - 150) div 150) - 2 + 1
    ASSERT_EQ(r.segments[1].SegmentMean.size(), static_cast<std::size_t>(segments));

    for (int q = 1; q <= 2; ++q) {
        std::vector<double> means, sds;
        for (std::int64_t j = 1; j <= segments; ++j) {
            const double a = static_cast<double>(j * 150), b = a + 300;
            std::vector<double> xs;
            for (std::size_t k = 0; k < beats.BeatRR.size(); ++k) {
                if (beats.BeatTime[k] <= a) continue;
                xs.push_back(q == 1 ? beats.BeatRR[k] : 60000.0 / beats.BeatRR[k]);
                if (beats.BeatTime[k] >= b) break;
            }
            double sum = 0;
            for (double x : xs) sum += x;
            const double mean = sum / static_cast<double>(xs.size());
            double sq = 0;
            for (double x : xs) sq += (x - mean) * (x - mean);
            const double sd = std::sqrt(sq / static_cast<double>(xs.size() - 1));
            means.push_back(mean);
            sds.push_back(sd);
            const std::size_t i = static_cast<std::size_t>(j - 1);
            const SegmentTables& t = r.segments[q];
            EXPECT_EQ(t.SegmentBeats[i], static_cast<double>(xs.size())) << j;
            EXPECT_NEAR(t.SegmentMean[i], mean, 1e-9) << j;
            EXPECT_NEAR(t.SegmentSD[i], sd, 1e-9) << j;
            EXPECT_NEAR(t.SegmentSE[i], sd / std::sqrt(static_cast<double>(xs.size())), 1e-9) << j;
            EXPECT_NEAR(t.SegmentCI99[i], t.SegmentSE[i] * StudentTValue(static_cast<std::int64_t>(xs.size())).t99,
                        1e-9);
        }
        const auto meanOf = [](const std::vector<double>& v) {
            double s = 0;
            for (double x : v) s += x;
            return s / static_cast<double>(v.size());
        };
        const auto sdAbout = [](const std::vector<double>& v, double m) {
            double s = 0;
            for (double x : v) s += (x - m) * (x - m);
            return std::sqrt(s / static_cast<double>(v.size() - 1));
        };
        const double index = meanOf(sds);
        EXPECT_NEAR(Col(r, ResSDANN, q), sdAbout(means, meanOf(means)), 1e-9);
        EXPECT_NEAR(Col(r, ResSDNNIndex, q), index, 1e-9);
        EXPECT_NEAR(Col(r, ResSDASD, q), sdAbout(sds, index), 1e-9);
    }
}

TEST(TimeSegments, SegmentsWithFewerThanTwoBeatsAndInvalidPeriods) {
    // Beats every second for 1000 s, one pause of 700 s, then beats again: segment 1200-1500 holds only the beat
    // that ends the pause.
    std::vector<float> rr(1001, 1000);
    rr.push_back(700000);
    rr.insert(rr.end(), 1000, 1000);
    const BeatSeries beats = MakeBeats(rr);
    StatisticsOptions options;
    options.SegmentLength = 300;
    const PeriodStatisticsResult r = PeriodStatistics(beats, 0, 2700, 3000, options);
    ASSERT_TRUE(r.SegmentsValid);
    const SegmentTables& t = r.segments[1];
    ASSERT_EQ(t.SegmentBeats.size(), 9u);
    EXPECT_EQ(t.SegmentBeats[4], 1);  // 1200-1500
    EXPECT_DOUBLE_EQ(t.SegmentMean[4], 700000);
    EXPECT_FALSE(IsDefined(t.SegmentSD[4]));
    EXPECT_FALSE(IsDefined(t.SegmentCI95[4]));
    EXPECT_EQ(t.SegmentBeats[3], 101);                 // 900-1200: beats 901..1000 and the one ending the pause
    EXPECT_FALSE(IsDefined(Col(r, ResSDNNIndex, 1)));  // an undefined segment SD leaves the index undefined
    EXPECT_TRUE(IsDefined(Col(r, ResSDANN, 1)));

    // A period too short for segments: no tables, and no stale segment figures.
    const PeriodStatisticsResult shortPeriod = PeriodStatistics(beats, 0, 500, 3000, options);
    EXPECT_FALSE(shortPeriod.SegmentsValid);
    EXPECT_EQ(Col(shortPeriod, ResSegments, 1), 1);
    EXPECT_TRUE(shortPeriod.segments[1].SegmentMean.empty());
    EXPECT_FALSE(IsDefined(Col(shortPeriod, ResSDANN, 2)));
}

TEST(Powers, IntPowerAndPowerReal) {
    EXPECT_DOUBLE_EQ(IntPower(2, 10), 1024);
    EXPECT_DOUBLE_EQ(IntPower(2, -2), 0.25);
    EXPECT_DOUBLE_EQ(IntPower(-3, 3), -27);
    EXPECT_DOUBLE_EQ(IntPower(5, 0), 1);
    EXPECT_DOUBLE_EQ(PowerReal(2.5, 2), 6.25);
    EXPECT_DOUBLE_EQ(PowerReal(-2, 3), -8);  // whole exponents work for negative bases
    EXPECT_NEAR(PowerReal(8, 1.0 / 3), 2, 1e-12);
    EXPECT_DOUBLE_EQ(PowerReal(0, 0), 1);
}

}  // namespace
