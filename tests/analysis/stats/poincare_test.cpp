#include "analysis/stats/poincare.h"

#include "analysis/shell/period_statistics.h"
#include "../shell/beat_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using stats::ComputePoincare;
using stats::PoincareResult;

// Hand-checkable pairs (800,900) (900,850) (850,950) (950,800) (800,900); expected values by hand and by an
// independent long-double computation.
TEST(PoincareFigures, SixBeatFixture) {
    const std::vector<float> rr{800, 900, 850, 950, 800, 900};
    const PoincareResult r = ComputePoincare(rr);
    struct Row {
        const char* name;
        double got, want;
    } rows[] = {
        {"SD1", r.SD1, 81.394103},
        {"SD2", r.SD2, 29.580399},
        {"centroid", r.Centroid, 860},
        {"dRRt", r.dRRt, 176.776695},
        {"dRRr", r.dRRr, 70.710678},
        {"SD1 nu", r.SD1Nu, 9.464431},
        {"SD2 nu", r.SD2Nu, 3.439581},
        {"SD1/SD2", stats::Sd1Sd2Ratio(r), 2.751623},
        {"CSI", stats::Csi(r), 0.363422},
        {"CVI", stats::Cvi(r), 4.585717},
        {"ellipse area", stats::EllipseArea(r), 7563.9185},
        {"R2", r.R2, 0.598416},
        {"SEE", r.SEE, 41.715657},
    };
    for (const Row& row : rows) EXPECT_NEAR(row.got, row.want, 5e-5) << row.name;
    EXPECT_EQ(r.Pairs, 5);
}

// Identities that must hold on any series: SD1 = SDSD / sqrt 2 (SDSD from the period statistics) and
// SD1^2 + SD2^2 = var(RR[k]) + var(RR[k+1]) over the pairs.
TEST(PoincareFigures, IdentitiesOnGeneratedSeries) {
    const std::vector<float> rr = shell_test::Wobbly(10'000, 7);
    const PoincareResult r = ComputePoincare(rr);
    const shell::BeatSeries beats = shell_test::MakeBeats(rr);
    const auto all = shell::PeriodStatistics(beats, 0, beats.BeatTime.back(), beats.BeatTime.back(), {});
    EXPECT_NEAR(r.SD1, all.values[shell::ResSDSD][1] / std::sqrt(2.0), 1e-12 * r.SD1);

    long double mx = 0, my = 0;
    const std::size_t n = rr.size() - 1;
    for (std::size_t k = 0; k < n; ++k) mx += rr[k], my += rr[k + 1];
    mx /= n, my /= n;
    long double vx = 0, vy = 0;
    for (std::size_t k = 0; k < n; ++k) vx += (rr[k] - mx) * (rr[k] - mx), vy += (rr[k + 1] - my) * (rr[k + 1] - my);
    const double sum = static_cast<double>((vx + vy) / (n - 1));
    EXPECT_NEAR(r.SD1 * r.SD1 + r.SD2 * r.SD2, sum, 1e-12 * sum);
}

// 100,000 low-variability beats (1000 ms +- a few ms, lag-one correlation 0.7): single-precision running sums
// lose R^2 entirely here; the figures must match a long-double reference.
TEST(PoincareFigures, RegressionKeepsItsDigitsOnLongLowVariabilitySeries) {
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0, 3);
    std::vector<float> rr(100'000);
    double e = 0;
    for (float& x : rr) {
        e = 0.7 * e + noise(gen);
        x = static_cast<float>(1000 + e);
    }
    const PoincareResult r = ComputePoincare(rr);
    const std::size_t n = rr.size() - 1;
    long double sx = 0, sy = 0;
    for (std::size_t k = 0; k < n; ++k) sx += rr[k], sy += rr[k + 1];
    const long double mx = sx / n, my = sy / n;
    long double sxx = 0, syy = 0, sxy = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const long double dx = rr[k] - mx, dy = rr[k + 1] - my;
        sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
    }
    const double r2 = static_cast<double>(sxy * sxy / (sxx * syy));
    const double see = static_cast<double>(std::sqrt((syy - sxy * sxy / sxx) / (n - 2)));
    EXPECT_GT(r2, 0.4);
    EXPECT_NEAR(r.R2, r2, 1e-9);
    EXPECT_NEAR(r.SEE, see, 1e-9 * see);
}

// Undefined figures are NaN, never a substitute: no pairs, one pair, and no spread at all.
TEST(PoincareFigures, UndefinedFiguresAreNaN) {
    const PoincareResult one = ComputePoincare(std::vector<float>{800, 900});
    EXPECT_TRUE(std::isnan(one.SD1));
    EXPECT_TRUE(std::isnan(one.SEE));
    EXPECT_DOUBLE_EQ(one.Centroid, 800);

    const PoincareResult flat = ComputePoincare(std::vector<float>(50, 900.0f));
    EXPECT_EQ(flat.SD1, 0);
    EXPECT_EQ(flat.SD2, 0);
    for (double v : {stats::Sd1Sd2Ratio(flat), stats::Csi(flat), stats::Cvi(flat), stats::RangeRatio(flat), flat.R2})
        EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(stats::EllipseArea(flat), 0);

    const PoincareResult none = ComputePoincare(std::vector<float>{});
    EXPECT_TRUE(std::isnan(none.Centroid));
}

TEST(PoincareFigures, FallingSeriesRangeOfNegativeX1) {
    const PoincareResult r = ComputePoincare(std::vector<float>{1000, 990, 970, 940});  // steps -10, -20, -30
    EXPECT_NEAR(r.dRRt, 20 / std::sqrt(2.0), 1e-12);
}

// Every pair is drawn except an exact repeat of the pair before it.
TEST(PoincareScatter, SkipsOnlyExactRepeats) {
    struct Case {
        std::vector<float> rr;
        std::vector<double> xs;
    } cases[] = {
        {{700, 800}, {700}},                                // X first: (700, 800) lies above the identity line
        {{800, 800, 800, 800}, {800}},                      // (800,800) three times: drawn once
        {{800, 900, 800, 900, 800}, {800, 900, 800, 900}},  // alternating: all distinct from their predecessor
        {{800, 900, 900, 850}, {800, 900, 900}},            // (900,900) shares Y with (800,900) and X with (900,850)
        {{0, 0, 5}, {0}},                                   // (0,0) repeats the start pair and is hidden; (0,5) drawn
    };
    for (const Case& c : cases) {
        const stats::Polyline pts = stats::ScatterPoints(c.rr);
        EXPECT_EQ(pts.x, c.xs);
    }
    const stats::Polyline above = stats::ScatterPoints(std::vector<float>{700, 800});
    EXPECT_EQ(above.y, std::vector<double>{800});
}

// Each traced ellipse point lies on the ellipse with semi-axes SD2 along and SD1 across the identity line.
TEST(PoincareGeometry, EllipsePointsSatisfyTheEquation) {
    const double m = 860, sd1 = 81.394103, sd2 = 29.580399;
    const stats::PoincareGeometry g = stats::ComputePoincareGeometry(m, sd1, sd2);
    std::size_t points = 0;
    for (const stats::Polyline* line : {&g.upperRising, &g.upperFalling, &g.lowerRising, &g.lowerFalling}) {
        for (std::size_t i = 0; i < line->x.size(); ++i) {
            const double dx = line->x[i] - m, dy = line->y[i] - m;
            const double along = (dx + dy) / std::sqrt(2.0), across = (dy - dx) / std::sqrt(2.0);
            EXPECT_NEAR(along * along / (sd2 * sd2) + across * across / (sd1 * sd1), 1.0, 1e-9);
        }
        points += line->x.size();
    }
    EXPECT_GT(points, 2 * 2 * sd2 / 0.05 - 4);
    // The SD1 line is SD1 long, across the identity line, to the upper left.
    EXPECT_NEAR(std::hypot(g.sd1Line.x[1] - m, g.sd1Line.y[1] - m), sd1, 1e-9);
    EXPECT_LT(g.sd1Line.x[1], m);
    EXPECT_GT(g.sd1Line.y[1], m);
    // Without spread there is no ellipse to draw.
    EXPECT_TRUE(stats::ComputePoincareGeometry(m, 0, sd2).upperRising.x.empty());
}

}  // namespace

namespace {

TEST(PoincareScatter, PointsSpanCoversBothCoordinates) {
    EXPECT_FALSE(stats::PointsSpan(stats::Polyline{}));
    stats::Polyline p;
    p.Add(800, 530);
    p.Add(1120, 790);
    const auto span = stats::PointsSpan(p);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->min, 530);
    EXPECT_EQ(span->max, 1120);
}

}  // namespace
