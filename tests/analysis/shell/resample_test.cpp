// Tachogram resampling by windowed natural cubic splines.

#include "analysis/shell/cubic_spline.h"
#include "analysis/shell/resample.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using shell::ResampleResult;
using shell::ResampleTachogram;

// Knot times as the program builds them: the single-precision running sum from beat 1 on.
std::vector<float> KnotTimes(const std::vector<float>& rr) {
    std::vector<float> x(rr.size(), 0.0f);
    float t = 0;
    for (std::size_t i = 1; i < rr.size(); ++i) x[i] = t = static_cast<float>(t + static_cast<double>(rr[i]) / 1000.0);
    return x;
}

// An independent natural cubic spline in double precision (second-derivative form, Thomas algorithm).
class DoubleSpline {
public:
    DoubleSpline(std::vector<double> x, std::vector<double> y)
        : x_(std::move(x)), y_(std::move(y)), m_(x_.size(), 0.0) {
        const std::size_t n = x_.size();
        std::vector<double> a(n, 0), b(n, 1), c(n, 0), d(n, 0);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const double h0 = x_[i] - x_[i - 1], h1 = x_[i + 1] - x_[i];
            a[i] = h0 / 6;
            b[i] = (h0 + h1) / 3;
            c[i] = h1 / 6;
            d[i] = (y_[i + 1] - y_[i]) / h1 - (y_[i] - y_[i - 1]) / h0;
        }
        for (std::size_t i = 1; i < n; ++i) {
            const double w = a[i] / b[i - 1];
            b[i] -= w * c[i - 1];
            d[i] -= w * d[i - 1];
        }
        m_[n - 1] = d[n - 1] / b[n - 1];
        for (std::size_t i = n - 1; i-- > 0;) m_[i] = (d[i] - c[i] * m_[i + 1]) / b[i];
    }
    double operator()(double t) const {
        std::size_t k = static_cast<std::size_t>(std::upper_bound(x_.begin(), x_.end(), t) - x_.begin());
        k = std::clamp<std::size_t>(k, 1, x_.size() - 1) - 1;
        const double h = x_[k + 1] - x_[k], A = (x_[k + 1] - t) / h, B = (t - x_[k]) / h;
        return A * y_[k] + B * y_[k + 1] + ((A * A * A - A) * m_[k] + (B * B * B - B) * m_[k + 1]) * h * h / 6;
    }

private:
    std::vector<double> x_, y_, m_;
};

TEST(Resample, ConstantRhythmGivesExactlyThatValueFromOneSecondOn) {
    for (double dt : {0.5, 0.1}) {
        const std::vector<float> rr(400, 1000.0f);
        const ResampleResult r = ResampleTachogram(rr, dt);
        ASSERT_FALSE(r.ResampledRR.empty());
        EXPECT_DOUBLE_EQ(r.FirstSampleTime(dt), 1.0) << dt;
        for (float v : r.ResampledRR) ASSERT_EQ(v, 1000.0f);
        // The last beat lies at 399 s; the series ends with the last window's range, which reaches to 10 samples
        // before that window's length, and the last knot lies at most one interval beyond it.
        const double lastTime = r.FirstSampleTime(dt) + (r.ResampledRR.size() - 1) * dt;
        EXPECT_LT(lastTime, 399.0);
        EXPECT_GE(lastTime, 399.0 - 10 * dt - 1.0 - 1e-9);
        EXPECT_FALSE(r.CapacityReached);
    }
}

TEST(Resample, TooFewBeatsGiveNoSamples) {
    EXPECT_TRUE(ResampleTachogram(std::vector<float>{800.0f}, 0.5).ResampledRR.empty());
    EXPECT_TRUE(ResampleTachogram(std::vector<float>{800.0f, 800.0f}, 0.5).ResampledRR.empty());
}

TEST(Resample, FollowsADoublePrecisionNaturalSplineAwayFromWindowSeams) {
    // A smooth rhythm: 850 ms with 0.1 Hz and 0.25 Hz components, about 40 minutes.
    std::vector<float> rr{850.0f};
    double t = 0;
    while (t < 2400) {
        const double v = 850 + 40 * std::sin(2 * M_PI * 0.1 * t) + 15 * std::sin(2 * M_PI * 0.25 * t);
        const double cents = std::round(v * 100) / 100;
        rr.push_back(static_cast<float>(cents));
        t += cents / 1000;
    }
    const std::vector<float> x = KnotTimes(rr);
    const DoubleSpline ref(std::vector<double>(x.begin() + 1, x.end()), std::vector<double>(rr.begin() + 1, rr.end()));

    // At 0.5 s the compared points lie some 12 knots inside their 30 s window, where the natural end conditions
    // have died away: the difference is float rounding. At 0.1 s the window is 6 s long and the points lie only 2 s
    // from its ends, so the end conditions still show (about 0.2 ms here).
    for (auto [dt, tolerance] : {std::pair{0.5, 0.001}, std::pair{0.1, 0.5}}) {
        const ResampleResult r = ResampleTachogram(rr, dt);
        ASSERT_GT(r.ResampledRR.size(), 2000u);
        double worst = 0;
        int compared = 0;
        for (std::size_t i = 0; i < r.ResampledRR.size(); ++i) {
            const std::int64_t g = r.FirstSampleNumber + static_cast<std::int64_t>(i);
            // Windows are evaluated on grid points 40m+11 .. 40m+50; compare the middle of each range, where the
            // natural end conditions of the window have died away.
            const std::int64_t offset = g % 40;
            if (g < 80 || offset < 20 || offset > 40) continue;
            const double time = static_cast<float>(g * dt);
            worst = std::max(worst, std::abs(r.ResampledRR[i] - ref(time)));
            ++compared;
        }
        EXPECT_GT(compared, 1000);
        EXPECT_LT(worst, tolerance) << "dt " << dt;  // ms, on a swing of +-55 ms
    }
}

TEST(Resample, SplineReproducesItsKnotsAndSurvivesAZeroInterval) {
    const std::vector<float> x{1.0f, 2.0f, 2.0f, 3.5f, 4.0f};
    const std::vector<float> y{800.0f, 900.0f, 0.0f, 850.0f, 820.0f};
    shell::NaturalSpline s;
    s.Fit(x, y);
    for (float v : {1.0f, 1.5f, 2.0f, 2.5f, 3.9f}) EXPECT_TRUE(std::isfinite(s.ValueAt(v))) << v;
    EXPECT_NEAR(s.ValueAt(1.0f), 800.0f, 1e-3);
    EXPECT_NEAR(s.ValueAt(3.5f), 850.0f, 1e-2);

    std::vector<float> rr(200, 900.0f);
    rr[57] = 0.0f;
    for (float v : ResampleTachogram(rr, 0.5).ResampledRR) ASSERT_TRUE(std::isfinite(v));
}

// A pause of 8 s just behind the boundary of window 1 (20 s): grid points 25.5, 26 and 26.5 s lie before that
// window's first knot (27 s) and are interpolated between the knots at 19 s and 27 s; no grid point is dropped.
TEST(Resample, GridPointsBeforeAWindowsFirstKnotAreInterpolatedLinearly) {
    std::vector<float> rr(20, 1000.0f);  // beats at 0..19 s
    rr.push_back(8000.0f);               // 27 s
    for (int i = 0; i < 60; ++i) rr.push_back(1000.0f);
    const ResampleResult r = ResampleTachogram(rr, 0.5);
    ASSERT_EQ(r.FirstSampleNumber, 2);
    auto at = [&](double seconds) {
        return r.ResampledRR.at(static_cast<std::size_t>(std::lround(seconds / 0.5)) - 2);
    };
    EXPECT_FLOAT_EQ(at(25.5), 1000.0f + 7000.0f * (6.5f / 8.0f));
    EXPECT_FLOAT_EQ(at(26.0), 1000.0f + 7000.0f * (7.0f / 8.0f));
    EXPECT_FLOAT_EQ(at(26.5), 1000.0f + 7000.0f * (7.5f / 8.0f));
    EXPECT_NEAR(at(27.0), 8000.0f, 0.05);  // the spline of window 1 passes through the knot
    EXPECT_NEAR(at(40.0), 1000.0f, 5.0);
}

// After a pause of 100 s the series goes on without a hole: with knots on the grid, the sample standing for a
// knot's time carries that knot's value.
TEST(Resample, ALongPauseKeepsEverySampleInPlace) {
    std::vector<float> rr(21, 1000.0f);
    rr.push_back(100000.0f);
    for (int i = 0; i < 300; ++i) rr.push_back(i % 2 ? 1500.0f : 1000.0f);
    const std::vector<float> x = KnotTimes(rr);
    for (double dt : {0.5, 0.1}) {
        const ResampleResult r = ResampleTachogram(rr, dt);
        const double first = r.FirstSampleTime(dt);
        for (float v : r.ResampledRR) ASSERT_TRUE(std::isfinite(v));
        int checked = 0;
        for (std::size_t j = 1; j < rr.size(); ++j) {
            const double i = (x[j] - first) / dt;
            const auto idx = static_cast<std::size_t>(std::lround(i));
            if (idx >= r.ResampledRR.size()) break;
            ASSERT_NEAR(i, static_cast<double>(idx), 1e-3);
            EXPECT_NEAR(r.ResampledRR[idx], rr[j], 0.05) << "knot " << j << " dt " << dt;
            ++checked;
        }
        EXPECT_GT(checked, 280);
    }
}

TEST(Resample, StopsAtTheSampleCapacity) {
    const std::vector<float> rr(1'100'000, 1000.0f);  // about 2.2 million grid points at 0.5 s
    const ResampleResult r = ResampleTachogram(rr, 0.5);
    EXPECT_TRUE(r.CapacityReached);
    EXPECT_EQ(r.ResampledRR.size(), static_cast<std::size_t>(shell::kResampledCapacity));
    EXPECT_FALSE(shell::ResampleCapacityNotice().empty());
}

TEST(Resample, DumpHasTimeSinceTheFirstSampleAndTheValueWithSixDecimals) {
    ResampleResult r;
    r.FirstSampleNumber = 3;
    r.ResampledRR = {812.25f, 800.0f, 799.5f};
    EXPECT_EQ(shell::FormatResampleDump(r, 0.5),
              "0.000000 812.250000\r\n0.500000 800.000000\r\n1.000000 799.500000\r\n");
    r.FirstSampleNumber = 10;
    r.ResampledRR = {1000.1f, 1000.0f};
    // float 1000.1 is 1000.09997558...; 0.1 s steps are float times.
    EXPECT_EQ(shell::FormatResampleDump(r, 0.1), "0.000000 1000.099976\r\n0.100000 1000.000000\r\n");
    // Values no recording has still come out whole.
    r.ResampledRR = {-0.0000001f, 1e20f, 2.5f};
    EXPECT_EQ(shell::FormatResampleDump(r, 0.1),
              "0.000000 0.000000\r\n0.100000 100000002004087734272.000000\r\n0.200000 2.500000\r\n");
}

TEST(Resample, DumpFileHoldsTheSameTextAsTheFormatter) {
    std::vector<float> rr{900.0f};
    for (int i = 0; i < 30000; ++i) rr.push_back(static_cast<float>(800 + (i % 37) * 3.25));  // several pieces
    const ResampleResult r = ResampleTachogram(rr, 0.5);
    test_support::TempDir dir("dump_test");
    const auto path = dir / "temp.$$$";
    shell::WriteResampleDump(path.string(), r, 0.5);
    EXPECT_EQ(test_support::ReadText(path), shell::FormatResampleDump(r, 0.5));
    EXPECT_EQ(test_support::FileCount(dir.path()), 1u);  // no temporary file left beside it
}

}  // namespace
