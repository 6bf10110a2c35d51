/*
 * Checks how PreveriIzracun guards the period results: it refuses unusable borders with a message,
 * and otherwise fills the session's results, recomputing when an input in the cache key has
 * changed. The results live in the session and the key in the caller's PeriodCheckCache, so a
 * cache has to stay with the session it was filled from. The tests build a session, move its
 * borders, call the check again and look at Recomputed and the stored values. Period 1 is AWAKE
 * and 2 is SLEEP; quantity 1 is RR and 2 is HR. The last tests cover the AWAKE/SLEEP comparison
 * and the mapping of periods to resampled samples.
 */
#include "analysis/shell/period_check.h"
#include "analysis/shell/period_statistics.h"
#include "tests/analysis/shell/beat_series.h"
#include "tests/analysis/shell/stored_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace shell;

// Sets both pairs of borders to the same seconds, so they cannot disagree. Nothing is checked
// here, which lets tests store NaN, negative or overlapping borders.
void SetPeriod(AnalysisSession& s, int p, double start, double end) {
    s.periods.PeriodStart[p] = start;
    s.periods.PeriodEnd[p] = end;
    s.periods.PeriodBorderStart[p] = start;  // elapsed-seconds axis
    s.periods.PeriodBorderEnd[p] = end;
}

// About 2400 s of beats, resampled every `dt` seconds; AWAKE 100-700 s, SLEEP 900-1800 s.
AnalysisSession MakeSession(double dt = 0.5) {
    AnalysisSession s;
    s.beats = shell_test::MakeBeats(shell_test::Wobbly(3000, 11));
    s.resampled.ResampleInterval = dt;
    // The cast cuts off the fraction: a last beat at 2400.3 s with dt 0.5 gives 4800 samples. The
    // duration below is then 2400.0 s, a whole number of samples.
    s.resampled.ResampledCount = static_cast<std::int32_t>(s.beats.BeatTime.back() / dt);
    s.resampled.ResampledRR.assign(static_cast<std::size_t>(s.resampled.ResampledCount), 800.0f);
    s.resampled.RecordingDuration = s.resampled.ResampledCount * dt;
    s.facts.CurrentFileName = "/data/a.rri";
    // Intervals are stored in units of 1/10000, so 100000 reads back as 10.
    qumo_test::Stored(s.settings.CommonSettings, 58) = 100000;  // class interval 10 ms
    qumo_test::Stored(s.settings.CommonSettings, 2) = 10000;    // 1 bpm
    SetPeriod(s, 1, 100, 700);
    SetPeriod(s, 2, 900, 1800);
    // Without this flag the check refuses the periods whatever their borders are.
    s.periods.PeriodsPlaced = true;
    return s;
}

// Equal, or both undefined.
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

double Res(const AnalysisSession& s, int index, int p, int q) {
    return s.results.PeriodResults[static_cast<std::size_t>(index)](p, q);
}

// Compares the stored results with direct calls of the statistics functions on the same beats,
// then calls the check again to see that the cache holds.
TEST(PeriodCheck, AcceptedPeriodsFillTheResultsOnce) {
    AnalysisSession s = MakeSession();
    PeriodCheckCache cache;
    const PeriodCheckOutcome first = PreveriIzracun(s, cache);
    ASSERT_TRUE(first.Ok()) << first.Message;
    EXPECT_TRUE(first.Recomputed);
    EXPECT_TRUE(first.Message.empty());

    StatisticsOptions options;
    options.SegmentLength = s.periods.SegmentLength;
    for (int p = 1; p <= 2; ++p) {
        const PeriodStatisticsResult r = PeriodStatistics(s.beats, s.periods.PeriodStart[p], s.periods.PeriodEnd[p],
                                                          s.resampled.RecordingDuration, options);
        for (int q = 1; q <= 2; ++q)
            for (int index : {ResBeats, ResMean, ResSD, ResMedian, ResSDANN, ResPNN})
                EXPECT_TRUE(Same(Res(s, index, p, q), r.values[static_cast<std::size_t>(index)][q])) << p << q << index;
        EXPECT_EQ(s.periods.SegmentsValid[p], r.SegmentsValid);
        // The moments build on the mean and SD of the same period, so the statistics have to be
        // computed first.
        const PeriodMomentsResult m = PeriodMoments(s.beats, r.beats, r.values[ResMean], r.values[ResSD]);
        EXPECT_TRUE(Same(Res(s, ResKurtosis, p, 2), m.ResKurtosis[2]));
    }
    for (int q = 1; q <= 2; ++q) {
        const AwakeSleepComparison c = CompareAwakeSleep(Res(s, ResMean, 1, q), Res(s, ResSD, 1, q), 100, 700,
                                                         Res(s, ResMean, 2, q), Res(s, ResSD, 2, q), 900, 1800);
        // NaN is unequal to itself, so the equality below can hold only for a defined value.
        EXPECT_TRUE(IsDefined(c.TValue));
        EXPECT_EQ(s.results.AwakeSleepTValue[q], c.TValue);
        EXPECT_EQ(s.results.AwakeSleepCoefA[q], c.CoefA);
        EXPECT_EQ(s.results.AwakeSleepCoefB[q], c.CoefB);
    }
    EXPECT_DOUBLE_EQ(s.statistics.ClassInterval[1], 10);
    EXPECT_DOUBLE_EQ(s.statistics.ClassInterval[2], 1);
    // AWAKE 100-700 s holds one whole 300 s segment only (300-600); SLEEP 900-1800 s holds three.
    EXPECT_FALSE(s.periods.SegmentsValid[1]);
    EXPECT_TRUE(s.results.Segments[1][1].SegmentMean.empty());
    EXPECT_TRUE(s.periods.SegmentsValid[2]);
    // The three are 900-1200, 1200-1500 and 1500-1800.
    EXPECT_EQ(s.results.Segments[2][2].SegmentMean.size(), 3u);

    // Nothing changed since the first call, so the results are kept.
    const PeriodCheckOutcome again = PreveriIzracun(s, cache);
    EXPECT_TRUE(again.Ok());
    EXPECT_FALSE(again.Recomputed);
}

// Everything the results depend on is part of the cache key. Keyed on the file name, borders and segment length
// only, edited beats or a new NN threshold were analysed with the previous results.
TEST(PeriodCheck, EveryInputOfTheResultsInvalidatesTheCache) {
    // Each change is applied alone to a fresh, already computed session and must by itself cause a
    // recomputation. An input added to the results needs an entry here.
    const std::vector<std::pair<const char*, std::function<void(AnalysisSession&)>>> changes{
        {"border", [](AnalysisSession& s) { SetPeriod(s, 2, 900, 1801); }},
        {"file", [](AnalysisSession& s) { s.facts.CurrentFileName = "/data/b.rri"; }},
        {"segment length", [](AnalysisSession& s) { s.periods.SegmentLength = 60; }},
        {"segment divisor", [](AnalysisSession& s) { s.periods.SegmentDivisor = 2; }},
        {"NN threshold", [](AnalysisSession& s) { s.statistics.NNThresholdIndex = 1; }},
        {"class interval RR", [](AnalysisSession& s) { qumo_test::Stored(s.settings.CommonSettings, 58) = 50000; }},
        {"class interval HR", [](AnalysisSession& s) { qumo_test::Stored(s.settings.CommonSettings, 2) = 5000; }},
        {"data edit",
         [](AnalysisSession& s) {
             // The beat times stay as they are, so the period keeps the same beats and its mean
             // rises by 100.
             for (std::size_t k = 0; k < s.beats.BeatRR.size(); ++k) s.beats.BeatRR[k] += 100;
             // The edit raises the revision as well, so this case covers both together and not
             // changed intervals alone.
             ++s.Revision;
         }},
    };
    for (const auto& [what, change] : changes) {
        AnalysisSession s = MakeSession();
        PeriodCheckCache cache;
        ASSERT_TRUE(PreveriIzracun(s, cache).Ok());
        const double meanBefore = Res(s, ResMean, 1, 1);
        change(s);
        const PeriodCheckOutcome o = PreveriIzracun(s, cache);
        EXPECT_TRUE(o.Ok()) << what;
        EXPECT_TRUE(o.Recomputed) << what;
        if (std::string(what) == "data edit") {
            EXPECT_NEAR(Res(s, ResMean, 1, 1), meanBefore + 100, 1e-3);
        }
        if (std::string(what) == "NN threshold") {
            // Index 1 has to select a threshold of 27. The other two values are the segment length
            // and divisor.
            const StatisticsOptions nn27{27, 300, 1};
            EXPECT_EQ(Res(s, ResNNCount, 1, 1), PeriodStatistics(s.beats, 100, 700, 2400, nn27).values[ResNNCount][1]);
        }
    }
    AnalysisSession s = MakeSession();
    PeriodCheckCache cache;
    ASSERT_TRUE(PreveriIzracun(s, cache).Ok());
    s.display.Quantity = 2;  // both quantities are computed anyway
    EXPECT_FALSE(PreveriIzracun(s, cache).Recomputed);
    // Forces a recomputation although no input differs.
    cache.Invalidate();
    EXPECT_TRUE(PreveriIzracun(s, cache).Recomputed);
}

// Each case starts from accepted periods, so there are results and a cache key that a refusal
// could damage.
TEST(PeriodCheck, RefusedPeriodsGiveTheirMessageAndChangeNothing) {
    AnalysisSession base = MakeSession();
    const auto& t = base.beats.BeatTime;
    // Beats on a border belong to the period: b10 to b12 holds three beats and is too short, b10
    // to b13 holds four and is accepted. The times are used on other sessions, so MakeSession must
    // build the same beats on each call.
    const double b10 = t[10], b12 = t[12], b13 = t[13], b20 = t[20], b22 = t[22];
    const double duration = base.resampled.RecordingDuration;
    struct Case {
        const char* what;
        double s1, e1, s2, e2;
        // Also the index of the expected text in PeriodErrorTexts.
        int result;
    } cases[] = {
        {"overlap", 100, 1000, 900, 1800, PeriodsOverlap},
        {"AWAKE of 3 beats", b10, b12, 900, 1800, AwakeTooShort},
        {"SLEEP of 3 beats", 100, 700, b20, b22, SleepTooShort},
        {"both short: SLEEP wins", b10, b12, b20, b22, SleepTooShort},
        {"overlap and short: short wins", b10, b12, 0, 1800, AwakeTooShort},
        {"AWAKE before the recording", -1, 700, 900, 1800, AwakeOutsideRecording},
        {"SLEEP beyond the recording", 100, 700, 900, duration + 0.6, SleepOutsideRecording},
        {"NaN border", std::numeric_limits<double>::quiet_NaN(), 700, 900, 1800, AwakeOutsideRecording},
    };
    for (const Case& c : cases) {
        AnalysisSession s = MakeSession();
        PeriodCheckCache cache;
        ASSERT_TRUE(PreveriIzracun(s, cache).Ok());
        // A copy, since the session's own results are what a refused check might overwrite.
        const Results before = s.results;
        SetPeriod(s, 1, c.s1, c.e1);
        SetPeriod(s, 2, c.s2, c.e2);
        const PeriodCheckOutcome o = PreveriIzracun(s, cache);
        EXPECT_EQ(o.PeriodCheckResult, c.result) << c.what;
        EXPECT_EQ(o.Message, PeriodErrorTexts[c.result]) << c.what;
        EXPECT_FALSE(o.Recomputed) << c.what;
        EXPECT_EQ(s.results.PeriodResults[ResBeats](1, 1), before.PeriodResults[ResBeats](1, 1)) << c.what;
        // Back to the accepted borders: the cached results are still those of these borders.
        SetPeriod(s, 1, 100, 700);
        // A refusal that replaced or cleared the key would make the next call recompute.
        SetPeriod(s, 2, 900, 1800);
        EXPECT_FALSE(PreveriIzracun(s, cache).Recomputed) << c.what;
    }
    EXPECT_EQ(PeriodErrorTexts[PeriodsOverlap], "The AWAKE and SLEEP periods may not overlap!");
    EXPECT_EQ(PeriodErrorTexts[SleepTooShort], "Sleep Period must be more than 3 heart beats!");

    // Accepted borders: four beats, periods that only touch, an end within the tolerance of the recording's end.
    struct Good {
        double s1, e1, s2, e2;
    } good[] = {{b10, b13, 900, 1800}, {100, 900, 900, 1800}, {100, 700, 900, duration + 0.4}, {0, 700, 900, 1800}};
    // With samples 0.5 s apart, an end 0.4 s past the recording is accepted here, while 0.6 s is
    // refused above. A shared border at 900 is no overlap, and a start at 0 is still inside.
    for (const Good& g : good) {
        AnalysisSession s = MakeSession();
        // A new cache per case, so acceptance cannot come from an earlier result.
        PeriodCheckCache cache;
        SetPeriod(s, 1, g.s1, g.e1);
        SetPeriod(s, 2, g.s2, g.e2);
        const PeriodCheckOutcome o = PreveriIzracun(s, cache);
        EXPECT_TRUE(o.Ok()) << g.s1 << " " << g.e1 << " " << g.s2 << " " << g.e2 << ": " << o.Message;
    }
}

// Periods that were never placed on this recording are refused whatever their elapsed times happen to read.
TEST(PeriodCheck, PeriodsNotPlacedAreRefused) {
    AnalysisSession s = MakeSession();
    s.periods.PeriodsPlaced = false;
    PeriodCheckCache cache;
    const PeriodCheckOutcome o = PreveriIzracun(s, cache);
    // A missing placement is reported with the code and text of a SLEEP period outside the
    // recording; it has no code of its own.
    EXPECT_EQ(o.PeriodCheckResult, SleepOutsideRecording);
    EXPECT_EQ(o.Message, "Sleep Period must lie within the recording!");
    // The key stays empty, so a later accepted call has to compute.
    EXPECT_FALSE(cache.key);
}

TEST(AwakeSleep, ReferenceComparison) {
    // m1 850, s1 57.7350 over 100-400 s (T1 300, mid 250); m2 1000, s2 50 over 600-1000 s (T2 400, mid 800).
    const AwakeSleepComparison c = CompareAwakeSleep(850, std::sqrt(10000.0 / 3), 100, 400, 1000, 50, 600, 1000);
    // The period lengths in seconds take the place of sample sizes: 10000/3/300 + 2500/400 =
    // 17.361, its root is 4.1667, and (850 - 1000) / 4.1667 = -36.
    EXPECT_NEAR(c.TValue, -36.000, 1e-9);
    // The slope of the line through both means at the middle of their periods: 150 / (800 - 250).
    EXPECT_NEAR(c.CoefB, 0.272727, 1e-6);
    // The same line at time 0: 850 - 0.272727 * 250.
    EXPECT_NEAR(c.CoefA, 781.818, 1e-3);
    // Equal means and no spread: 0/0 is undefined, not a crash or an infinity.
    EXPECT_FALSE(IsDefined(CompareAwakeSleep(800, 0, 0, 100, 800, 0, 200, 300).TValue));
}

TEST(SpectralLength, MessageStatesTheRealLimit) {
    const std::string awake32 =
        "Selected AWAKE Period is too short for Spectrum Analysis!\r\n\r\nAWAKE Period must be more than 32 seconds!";
    const std::string sleep64 =
        "Selected SLEEP Period is too short for Spectrum Analysis!\r\n\r\nSLEEP Period must be more than 6.4 seconds!";
    EXPECT_FALSE(SpectralLengthMessage(1, 100, 140, 0.5));          // 80 samples
    EXPECT_FALSE(SpectralLengthMessage(1, 100, 132, 0.5));          // exactly 64
    // 31.9 / 0.5 is 63.8, and a part of a sample does not count.
    EXPECT_EQ(SpectralLengthMessage(1, 100, 131.9, 0.5), awake32);  // 63
    EXPECT_FALSE(SpectralLengthMessage(2, 100, 107, 0.1));          // 70 samples at fine sampling
    EXPECT_EQ(SpectralLengthMessage(2, 100, 106.3, 0.1), sleep64);  // "32 seconds" was wrong here
    // NaN makes each comparison false, so an undefined border must not pass as long enough.
    EXPECT_TRUE(SpectralLengthMessage(1, 100, std::numeric_limits<double>::quiet_NaN(), 0.5));

    AnalysisSession s = MakeSession(0.1);
    EXPECT_TRUE(SpectralLengthMessages(s).empty());
    // At 0.1 s these are about 20 and 50 samples, both under 64. Each period gets its own message,
    // AWAKE first.
    SetPeriod(s, 1, 10, 12);
    SetPeriod(s, 2, 20, 25);
    const std::vector<std::string> both = SpectralLengthMessages(s);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[0].find("Selected AWAKE"), std::string::npos);
    EXPECT_EQ(both[1], sleep64);
}

// A period maps onto resampled samples only through this range, which never leaves the series.
TEST(SpectralLength, PeriodSampleRangeIsClampedToTheSeries) {
    ResampledSeries r;
    r.ResampleInterval = 0.5;
    r.ResampledCount = 100;
    r.ResampledRR.assign(100, 800.0f);
    r.RecordingDuration = 50;
    // 10.2 / 0.5 = 20.4 becomes sample 20 and 20.7 / 0.5 = 41.4 becomes 41; both ends are
    // included.
    EXPECT_EQ(PeriodSampleRange(r, 10.2, 20.7), (SampleRange{20, 41}));
    EXPECT_EQ(PeriodSampleRange(r, -5, 1000), (SampleRange{0, 99}));
    // The end would be sample 100, one past the last, and is pulled back to 99.
    EXPECT_EQ(PeriodSampleRange(r, 49.9, 50.4), (SampleRange{99, 99}));
    // Far beyond any integer type. Converting such a double directly is undefined in C++, so it
    // has to be limited first.
    EXPECT_EQ(PeriodSampleRange(r, 0, 1e300), (SampleRange{0, 99}));
    EXPECT_FALSE(PeriodSampleRange(r, 20, 10));
    EXPECT_FALSE(PeriodSampleRange(r, std::numeric_limits<double>::quiet_NaN(), 10));
    // The vector still holds 100 values: the count decides whether there are samples.
    r.ResampledCount = 0;
    EXPECT_FALSE(PeriodSampleRange(r, 0, 10));
}

}  // namespace
