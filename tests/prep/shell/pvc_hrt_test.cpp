#include "prep/shell/pvc_hrt.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using prep::ComputeHrtAverage;
using prep::ComputePvcTurbulence;
using prep::PoisciPVC;

// A beat list: RR intervals in ms and the beat times that follow from them, starting at t0 seconds.
struct Beats {
    std::vector<double> rr;
    std::vector<double> t;
};

Beats MakeBeats(std::vector<double> rr, double t0 = 10.0) {
    Beats b;
    b.rr = std::move(rr);
    double t = t0;
    for (double r : b.rr) {
        t += r / 1000.0;
        b.t.push_back(t);
    }
    return b;
}

std::vector<double> Regular(std::size_t n, double rr = 800.0) { return std::vector<double>(n, rr); }

// Sinus rhythm of 800 ms with a coupling interval and pause put in at index i.
std::vector<double> WithPvc(std::size_t n, std::size_t i, double coupling, double pause) {
    auto rr = Regular(n);
    rr[i] = coupling;
    rr[i + 1] = pause;
    return rr;
}

TEST(PvcSearch, CriteriaAtTheirLimits) {
    struct Case {
        const char* why;
        std::vector<double> rr;
        std::vector<std::int64_t> expected;
    };
    auto big = [](double before1, double coupling, double pause) {
        std::vector<double> rr(30, 2500.0);  // mean 2500 lets a 2000 ms coupling be 20 % premature
        rr[9] = before1;
        rr[10] = coupling;
        rr[11] = pause;
        return rr;
    };
    const Case cases[] = {
        {"560/1000 after 800: m = 800, 560 + 160 <= 800, pause >= 672", WithPvc(30, 10, 560, 1000), {10}},
        {"650 after 800 is not premature enough (650 + 160 > 800)", WithPvc(30, 10, 650, 1000), {}},
        {"exactly 20 % premature is accepted", WithPvc(30, 10, 640, 1000), {10}},
        {"coupling of exactly 300 ms", WithPvc(30, 10, 300, 800), {10}},
        {"coupling of 299.99 ms", WithPvc(30, 10, 299.99, 800), {}},
        {"coupling of exactly 2000 ms", big(2500, 2000, 2500), {10}},
        {"coupling of 2000.01 ms", big(2500, 2000.01, 2500), {}},
        {"pause of exactly 1.2 x coupling", WithPvc(30, 10, 560, 672), {10}},
        {"pause just below 1.2 x coupling", WithPvc(30, 10, 560, 671.99), {}},
        {"coupling more than 200 ms above the preceding interval", big(1700, 2000, 2500), {}},
        {"coupling exactly 200 ms above the preceding interval", big(1800, 2000, 2500), {10}},
        {"candidate at the first index searched (i = 5)", WithPvc(30, 5, 560, 1000), {5}},
        {"candidate at the last index searched (size - 2)", WithPvc(30, 28, 560, 1000), {28}},
        {"six beats: nothing is searched", WithPvc(6, 4, 560, 1000), {}},
        {"seven beats: i = 5 only", WithPvc(7, 5, 560, 1000), {5}},
        {"empty list", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PoisciPVC(c.rr), c.expected) << c.why;
}

TEST(PvcSearch, AdjacentCandidatesAreBothFound) {
    // The mean leaves out RR[i-1], so a PVC whose pause is itself premature against the older beats is a second
    // candidate right after the first.
    std::vector<double> rr = Regular(30);
    rr[10] = 500;
    rr[11] = 620;   // pause of PVC 10 (>= 600) and itself premature (620 + 160 <= 800, 620 <= 500 + 200)
    rr[12] = 1000;  // pause of PVC 11 (>= 744)
    EXPECT_EQ(PoisciPVC(rr), (std::vector<std::int64_t>{10, 11}));
}

// After the pause RR rises exactly 20 ms per second of beat time for five intervals (RR[i+2] .. RR[i+6]), then
// returns to 800 ms: the time-based TS is 20 ms/s, found in the window that starts at offset 2. The beats lie
// late in a long recording (t near 80000 s) so the fit must not lose precision to large x values.
TEST(PvcTurbulence, TimeBasedSlopeIsMsPerSecondOfBeatTime) {
    std::vector<double> rr = Regular(40);
    const std::size_t i = 10;
    rr[i] = 560;
    rr[i + 1] = 1000;
    Beats b = MakeBeats(rr, 80000.0);
    // RR[k] = c + 20 * T[k] with T[k] = T[k-1] + RR[k] / 1000, solved for RR[k].
    const double c = 800.0 - 20.0 * b.t[i + 1];
    for (std::size_t k = i + 2; k <= i + 6; ++k) {
        rr[k] = (c + 20.0 * b.t[k - 1]) / (1.0 - 20.0 / 1000.0);
        b.t[k] = b.t[k - 1] + rr[k] / 1000.0;
    }
    for (std::size_t k = i + 7; k < rr.size(); ++k) b.t[k] = b.t[k - 1] + rr[k] / 1000.0;
    b.rr = rr;

    const auto r = ComputePvcTurbulence(b.t, b.rr, static_cast<std::int64_t>(i));
    ASSERT_TRUE(r.windowComplete);
    ASSERT_TRUE(r.tsTime);
    EXPECT_EQ(r.tsTime->start, 2);
    EXPECT_NEAR(r.tsTime->slope, 20.0, 1e-6);
    EXPECT_NEAR(r.tsTime->intercept, c, 1e-3);  // y = b T + a on the beat-time axis
    EXPECT_EQ(prep::PvcTsTimeLabel(1, r.tsTime), "TS [1] = 20.0000 ms/s");
}

// Closed form: before the PVC 800/800 (B = 1600), after the pause 840, 860, 880, 900, 920 then 800 again.
// TO = (1700 - 1600) x 100 / 1600 = 6.25 %; the beat-based TS is 20 ms/beat in the window starting at 1
// (intervals 2 .. 6, line y = 20 x + 800).
TEST(PvcTurbulence, OnsetAndBeatSlopeInClosedForm) {
    std::vector<double> rr = Regular(40);
    const std::size_t i = 12;
    rr[i] = 560;
    rr[i + 1] = 1000;
    for (int k = 2; k <= 6; ++k) rr[i + k] = 800 + 20.0 * k;
    const Beats b = MakeBeats(rr);
    const auto r = ComputePvcTurbulence(b.t, b.rr, static_cast<std::int64_t>(i));
    EXPECT_DOUBLE_EQ(r.couplingInterval, 560);
    EXPECT_DOUBLE_EQ(r.compensatoryPause, 1000);
    ASSERT_TRUE(r.TO && r.tsBeat && r.levelBefore && r.levelAfter);
    EXPECT_DOUBLE_EQ(*r.levelBefore, 800);
    EXPECT_DOUBLE_EQ(*r.levelAfter, 850);
    EXPECT_DOUBLE_EQ(*r.TO, 6.25);
    EXPECT_EQ(r.tsBeat->start, 1);
    EXPECT_NEAR(r.tsBeat->slope, 20.0, 1e-9);
    EXPECT_NEAR(r.tsBeat->intercept, 800.0, 1e-9);
    EXPECT_EQ(prep::PvcToLabel(3, r.TO), "TO [3] = 6.2500 %");
    EXPECT_EQ(prep::PvcTsBeatLabel(3, r.tsBeat), "TS [3] = 20.0000 ms/beat");
}

TEST(PvcTurbulence, BestWindowRules) {
    // Flat after the pause: every slope is 0, the first start wins.
    {
        const Beats b = MakeBeats(WithPvc(40, 10, 560, 1000));
        const auto r = ComputePvcTurbulence(b.t, b.rr, 10);
        ASSERT_TRUE(r.tsBeat && r.tsTime);
        EXPECT_EQ(r.tsBeat->start, 1);
        EXPECT_EQ(r.tsTime->start, 2);
        EXPECT_NEAR(r.tsBeat->slope, 0.0, 1e-12);
    }
    // All slopes negative (y = 1000 - 10 k + (k - 8)^2 / 2 falls ever more slowly): the least negative wins,
    // the window centred at k = 12 (start 9) with the slope of the parabola there, 12 - 8 - 10 = -6.
    {
        std::vector<double> rr = Regular(40);
        const std::size_t i = 10;
        rr[i] = 560;
        rr[i + 1] = 1000;
        for (int k = 2; k <= 15; ++k) rr[i + k] = 1000 - 10.0 * k + 0.5 * (k - 8) * (k - 8);
        const Beats b = MakeBeats(rr);
        const auto r = ComputePvcTurbulence(b.t, b.rr, static_cast<std::int64_t>(i));
        ASSERT_TRUE(r.tsBeat);
        EXPECT_EQ(r.tsBeat->start, 9);
        EXPECT_NEAR(r.tsBeat->slope, -6.0, 1e-9);
    }
}

// A PVC among the last 15 beats: it is found and keeps its own data, but TO and TS need beats i-4 .. i+15 that
// do not exist, so they are undefined, and the average leaves it out.
TEST(PvcTurbulence, PvcNearTheEndHasUndefinedTurbulenceAndIsNotAveraged) {
    const std::size_t n = 40;
    for (std::size_t i : {n - 2, n - 5, n - 15}) {
        const Beats b = MakeBeats(WithPvc(n, i, 560, 1000));
        const auto found = PoisciPVC(b.rr);
        ASSERT_EQ(found, (std::vector<std::int64_t>{static_cast<std::int64_t>(i)}));
        const auto r = ComputePvcTurbulence(b.t, b.rr, found[0]);
        EXPECT_FALSE(r.windowComplete) << i;
        EXPECT_DOUBLE_EQ(r.couplingInterval, 560);
        EXPECT_DOUBLE_EQ(r.compensatoryPause, 1000);
        EXPECT_FALSE(r.TO || r.tsTime || r.tsBeat || r.levelAfter);
        EXPECT_EQ(prep::PvcToLabel(1, r.TO), "TO [1] = n/a");
        EXPECT_EQ(prep::PvcTsTimeLabel(1, r.tsTime), "TS [1] = n/a");
        EXPECT_EQ(prep::PvcTsBeatLabel(1, r.tsBeat), "TS [1] = n/a");
        const auto avg = ComputeHrtAverage(b.rr, found);
        EXPECT_FALSE(avg);
        EXPECT_EQ(prep::HrtToLabel(avg), "TO = n/a");
        EXPECT_EQ(prep::HrtTsLabel(avg), "TS = n/a");
    }
    // The last complete position: i + 15 is the last beat.
    const std::size_t i = n - 16;
    const Beats b = MakeBeats(WithPvc(n, i, 560, 1000));
    EXPECT_TRUE(ComputePvcTurbulence(b.t, b.rr, static_cast<std::int64_t>(i)).windowComplete);
}

// Two PVCs with different recoveries; a third near the end is not averaged. Each interval is rounded (half to
// even) before it is summed: 800.5 counts as 800 and 801.5 as 802.
TEST(HrtAverage, MeanOfRoundedIntervalsWithOnsetAndSlope) {
    std::vector<double> rr = Regular(80);
    const std::size_t p1 = 10, p2 = 40, p3 = 75;
    for (std::size_t p : {p1, p2, p3}) {
        rr[p] = 560;
        rr[p + 1] = 1000;
    }
    rr[p1 - 2] = 800.5;  // -> 800
    rr[p2 - 2] = 801.5;  // -> 802
    // After the pauses: PVC 1 rises 10 ms per beat, PVC 2 30 ms per beat, over offsets 2 .. 6.
    for (int k = 2; k <= 6; ++k) {
        rr[p1 + k] = 800 + 10.0 * k;
        rr[p2 + k] = 800 + 30.0 * k;
    }
    const auto pvcs = PoisciPVC(rr);
    ASSERT_EQ(pvcs, (std::vector<std::int64_t>{10, 40, 75}));
    const auto h = ComputeHrtAverage(rr, pvcs);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->pvcsUsed, 2);
    EXPECT_DOUBLE_EQ(h->AveragedAt(-2), 801.0);  // (800 + 802) / 2
    EXPECT_DOUBLE_EQ(h->AveragedAt(0), 560.0);
    EXPECT_DOUBLE_EQ(h->AveragedAt(1), 1000.0);
    EXPECT_DOUBLE_EQ(h->AveragedAt(2), 840.0);  // (820 + 860) / 2
    EXPECT_DOUBLE_EQ(h->AveragedAt(15), 800.0);
    // B = 801 + 800, A = 840 + 860: TO = 99 x 100 / 1601.
    EXPECT_DOUBLE_EQ(h->levelBefore, 800.5);
    EXPECT_DOUBLE_EQ(h->levelAfter, 850.0);
    EXPECT_NEAR(h->TO, 9900.0 / 1601.0, 1e-12);
    EXPECT_EQ(h->TS.start, 2);
    EXPECT_NEAR(h->TS.slope, 20.0, 1e-9);
    EXPECT_EQ(prep::HrtToLabel(h), "TO = 6.1836 %");
    EXPECT_EQ(prep::HrtTsLabel(h), "TS = 20.0000 ms/beat");
}

TEST(PvcLabels, PositionAndSignedOnset) {
    EXPECT_EQ(prep::PvcPositionLabel(3, 17), "3 / 17");
    EXPECT_EQ(prep::PvcToLabel(3, -2.5), "TO [3] = -2.5000 %");
}

}  // namespace
