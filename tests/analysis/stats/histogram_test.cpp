#include "analysis/stats/histogram.h"

#include "common/user_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using stats::MakeHistogramBins;

// The range table of the bins: (class interval, xMin, xMax) -> HistStart, HistEnd, bars.
TEST(HistogramBins, RangeTable) {
    struct Row {
        double w, xmin, xmax, start, end;
        int bars;
    } rows[] = {
        {10, 600, 997, 600, 1000, 40},
        {10, 600, 1000, 600, 1010, 41},
        {7.8125, 600, 1000, 593.75, 1007.8125, 53},
    };
    for (const Row& r : rows) {
        const stats::HistogramBins b = MakeHistogramBins(r.w, r.xmin, r.xmax);
        EXPECT_DOUBLE_EQ(b.HistStart, r.start) << r.w << " " << r.xmax;
        EXPECT_DOUBLE_EQ(b.HistEnd, r.end) << r.w << " " << r.xmax;
        EXPECT_EQ(b.HistBarCount, r.bars) << r.w << " " << r.xmax;
    }
    // Repeated addition carries its rounding into the start, exactly as the bars are placed.
    EXPECT_EQ(MakeHistogramBins(0.1, 600, 601).HistStart, 599.9000000000678);
}

// 800 x5, 805 x3, 812 x2, class 10 over the data range: two bins of five (805 lies on the upper edge of the
// first bin and goes up).
TEST(HistogramFigures, TenBeatFixture) {
    std::vector<float> rr;
    rr.insert(rr.end(), 5, 800.0f);
    rr.insert(rr.end(), 3, 805.0f);
    rr.insert(rr.end(), 2, 812.0f);
    const double mean = 803.9, sd = 4.840799;
    const stats::HistogramBins bins = MakeHistogramBins(10, 800, 812);
    const stats::HistogramResult r = stats::ComputeHistogram(bins, rr, 1, 10, mean, sd);
    EXPECT_EQ(r.counts.Counts, (std::vector<std::int64_t>{5, 5}));
    EXPECT_EQ(r.counts.Outside, 0);
    EXPECT_EQ(r.HistMode, 800);  // equal bars: the lower centre
    EXPECT_NEAR(r.HistGaussPeak, 8.241249, 5e-6);
    EXPECT_NEAR(r.HistVariabilityIndex, 1.213408, 5e-6);
    ASSERT_EQ(r.gaussX.size(), 200u);
    EXPECT_DOUBLE_EQ(r.gaussX.back(), bins.HistEnd);
}

// Values from the last bin's upper edge up to the end of the drawn range go into the last bin; beyond the drawn
// range they are counted as outside.
TEST(HistogramCounting, LastHalfClassAndOutside) {
    const stats::HistogramBins bins = MakeHistogramBins(10, 600, 997);  // last bin [985, 995)
    const std::vector<float> rr{599, 600, 995, 997, 998, 1200};
    const stats::HistogramCounts c = stats::CountBins(bins, rr, 1);
    EXPECT_EQ(c.Counts.front(), 2);  // 599 and 600 lie in [595, 605)
    EXPECT_EQ(c.Counts.back(), 2);   // 995 and 997
    EXPECT_EQ(c.Outside, 2);         // 998 and 1200
    // A value on a lower edge belongs to that bin, one on an upper edge to the next.
    const stats::HistogramCounts e = stats::CountBins(bins, std::vector<float>{605, 615}, 1);
    EXPECT_EQ(e.Counts[1], 1);
    EXPECT_EQ(e.Counts[2], 1);
}

// Heart rate: 700 ms is 85.714 bpm, in the bar of centre 86 (85.5 <= v < 86.5).
TEST(HistogramCounting, HeartRateValueIsNotRounded) {
    const stats::HistogramBins bins = MakeHistogramBins(1, 80, 90);
    const stats::HistogramCounts c = stats::CountBins(bins, std::vector<float>{700}, 2);
    EXPECT_EQ(c.Counts[6], 1);
    EXPECT_EQ(bins.Centres[6], 86);
}

// The direct index gives the bins of the edge test with the accumulated centres, overlaps and gaps included.
TEST(HistogramCounting, FastBinningEqualsEdgeTest) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> u(550, 1150);
    std::vector<float> rr(100'000);
    for (float& x : rr) x = std::round(u(gen) * 8) / 8;  // many values on or near edges
    struct Case {
        double w, xmin, xmax;
        int q;
    } cases[] = {{0.1, 600, 700, 1}, {7.8125, 600, 1100, 1}, {10, 600, 997, 1}, {0.3, 52, 109, 2}, {1, 40, 200, 2}};
    for (const Case& c : cases) {
        const stats::HistogramBins bins = MakeHistogramBins(c.w, c.xmin, c.xmax);
        const auto fast = stats::CountBins(bins, rr, c.q);
        const auto slow = stats::CountBinsByEdges(bins, rr, c.q);
        EXPECT_EQ(fast.Counts, slow.Counts) << c.w;
        EXPECT_EQ(fast.Outside, slow.Outside) << c.w;
    }
}

TEST(HistogramBins, RefusesWhatCannotBeDrawn) {
    try {
        MakeHistogramBins(0.1, 0, 60000);
        FAIL();
    } catch (const common::UserError& e) {
        EXPECT_STREQ(e.what(), "Class interval too small for this range");
    }
    EXPECT_THROW(MakeHistogramBins(0, 600, 1000), common::UserError);
    EXPECT_THROW(MakeHistogramBins(10, 1000, 600), common::UserError);
    EXPECT_THROW(MakeHistogramBins(10, NAN, 600), common::UserError);
}

// No spread: no Gauss curve and no Gauss peak; the index is the counted beats over the tallest bar. Nothing
// counted: no mode and no index.
TEST(HistogramFigures, GuardedDivisions) {
    const stats::HistogramBins bins = MakeHistogramBins(10, 800, 800);
    const std::vector<float> flat(20, 800.0f);
    const stats::HistogramResult r = stats::ComputeHistogram(bins, flat, 1, 20, 800, 0);
    EXPECT_TRUE(std::isnan(r.HistGaussPeak));
    EXPECT_TRUE(r.gaussX.empty());
    EXPECT_DOUBLE_EQ(r.HistVariabilityIndex, 1.0);
    EXPECT_EQ(r.HistMode, 800);

    const stats::HistogramBins elsewhere = MakeHistogramBins(10, 300, 400);
    const stats::HistogramResult none = stats::ComputeHistogram(elsewhere, flat, 1, 20, 800, 5);
    EXPECT_TRUE(std::isnan(none.HistMode));
    EXPECT_TRUE(std::isnan(none.HistVariabilityIndex));
    EXPECT_EQ(none.counts.Outside, 20);
}

TEST(HistogramTable, LowerEdgeText) {
    EXPECT_EQ(stats::LowerEdgeText(600, 10, '.'), "595");
    EXPECT_EQ(stats::LowerEdgeText(593.75, 7.8125, '.'), "589.84375");
    EXPECT_EQ(stats::LowerEdgeText(593.75, 7.8125, ','), "589,8");  // the decimal-comma form keeps one digit
    EXPECT_EQ(stats::LowerEdgeText(2, 10, '.'), "0");               // a negative edge shows as 0
}

}  // namespace
