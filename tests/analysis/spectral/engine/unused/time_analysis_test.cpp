#include "analysis/spectral/engine/unused/time_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/measuring_point.h"
#include "analysis/spectral/engine/random.h"

namespace engine {
namespace {

void Load(TMeasuringPoint& point, const std::vector<double>& x, double T) {
    point.TimeSignal().SetLength(static_cast<std::int64_t>(x.size()));
    point.TimeSignal().SetTime(T);
    std::copy(x.begin(), x.end(), point.TimeSignal().Re());
}

std::vector<double> Result(const TTimeAnalysis& a) {
    const TTimeSignal& r = a.ResultData();
    return std::vector<double>(r.Re(), r.Re() + r.Length());
}

std::vector<double> Sine(int n, double cyclesPerSample, double phase = 0.0) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = std::sin(2 * std::numbers::pi * cyclesPerSample * i + phase);
    return x;
}

TEST(TimeAnalysis, SettersKeepTheirLimits) {
    TSpectrumPoint point, second;
    TTimeAnalysis a;
    a.SetCorrTaps1(1);  // no point yet: nothing
    EXPECT_EQ(a.CorrTaps1(), 100);
    a.SetMPoint(&point);
    a.SetCorrTaps1(1);
    EXPECT_EQ(a.CorrTaps1(), 2);
    a.SetCorrTaps1(10);
    a.SetCorrTaps2(5);  // no second point: nothing
    EXPECT_EQ(a.CorrTaps2(), 0);
    a.SetSPoint(&second);
    a.SetCorrTaps2(10);
    EXPECT_EQ(a.CorrTaps2(), 9);
    a.SetCorrTaps1(4);
    EXPECT_EQ(a.CorrTaps2(), 3);
    a.SetWindowSize(5);
    EXPECT_EQ(a.WindowSize(), 8);
    a.SetAverages(7);
    EXPECT_EQ(a.Averages(), 0);
    a.SetSidelobeAtt(5.0);
    EXPECT_EQ(a.SidelobeAtt(), 13.0);
    EXPECT_EQ(a.KaiserBeta(), 0.0);
}

TEST(TimeAnalysis, SecondPointIsDroppedWhenItGoesAway) {
    TTimeAnalysis a;
    {
        TSpectrumPoint second;
        a.SetSPoint(&second);
        EXPECT_EQ(a.SPoint(), &second);
    }
    EXPECT_EQ(a.SPoint(), nullptr);
}

TEST(TimeAnalysis, WindowTransformScalesAndWindows) {
    TSpectrumPoint point;
    Load(point, std::vector<double>(16, 1.0), 2.0);
    TTimeAnalysis a;
    a.SetMPoint(&point);
    a.SetWindow(wtHanning);
    a.ScaleFactor = 2.0;
    a.AnalyzeData();
    const std::vector<double> r = Result(a);
    ASSERT_EQ(r.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(r[i], 2.0 * 0.5 * (1 - std::cos(2 * std::numbers::pi * i / 16)), 1e-15) << i;
    EXPECT_DOUBLE_EQ(a.ResultData().DisplayTime(), 2000.0);  // mSecs
    EXPECT_DOUBLE_EQ(a.ResultData().MaxValue, 2.0);
}

TEST(TimeAnalysis, Preparation) {
    TSpectrumPoint point;
    std::vector<double> x(64);
    for (int i = 0; i < 64; ++i) x[i] = 3.0 + 0.5 * i;  // a ramp with offset
    Load(point, x, 64.0);                               // dt = 1 s
    TTimeAnalysis a;
    a.SetMPoint(&point);
    a.RemoveDC = true;
    a.AnalyzeData();
    double mean = 0.0;
    for (double v : Result(a)) mean += v;
    EXPECT_NEAR(mean, 0.0, 1e-10);

    a.RemoveDC = false;
    a.Integration = diffOnce;  // central difference (x[k] - x[k-2]) / (2 dt); the first two samples are 0
    a.AnalyzeData();
    const std::vector<double> d = Result(a);
    EXPECT_EQ(d[0], 0.0);
    EXPECT_EQ(d[1], 0.0);
    for (int i = 2; i < 64; ++i) ASSERT_NEAR(d[i], 0.5, 1e-12) << i;
}

TEST(TimeAnalysis, ZeroCrossing) {
    // A sine of period 1 s sampled at 100 Hz over 2 s.
    TSpectrumPoint point;
    Load(point, Sine(200, 0.01), 2.0);
    TTimeAnalysis a;
    a.SetMPoint(&point);
    a.AnalyzeData();
    struct Row {
        double start;
        double expected;
    };
    const Row rows[] = {
        {0.3, 0.5},   // positive and falling: the next crossing downwards
        {0.8, 1.0},   // negative and rising: the next crossing upwards
        {0.1, 0.0},   // positive and rising: back to the crossing it came from
        {0.6, 0.5},   // negative and falling: back
        {-2.0, 0.0},  // before the start: from 0
    };
    for (const Row& row : rows) {
        double T = row.start;
        double V = 99.0;
        a.ZeroCrossing(T, V);
        EXPECT_NEAR(T, row.expected, 1e-4) << row.start;
        EXPECT_NEAR(V, 0.0, 1e-12) << row.start;
    }
    // A time beyond the signal reads its last sample instead of running past it.
    double T = 50.0, V = 0.0;
    EXPECT_NO_THROW(a.ZeroCrossing(T, V));

    TTimeAnalysis empty;
    double t = 0.0, v = 0.0;
    EXPECT_THROW(empty.ZeroCrossing(t, v), EDataLengthIsZero);
}

TEST(TimeAnalysis, MaximumAndMinimum) {
    TSpectrumPoint point;
    Load(point, Sine(100, 0.01), 1.0);
    TTimeAnalysis a;
    a.SetMPoint(&point);
    a.AnalyzeData();
    double T = 0.1;
    a.Maximum(T);
    EXPECT_NEAR(T, 0.25, 1e-12);
    T = 0.9;
    a.Minimum(T);
    EXPECT_NEAR(T, 0.75, 1e-12);
}

TEST(TimeAnalysis, Correlations) {
    // Auto-correlation of [1, 2, 3]: lags 14, 8, 3; biased / 3; unbiased / (3 - k).
    struct Row {
        TAutoCorrType type;
        std::vector<double> expected;
    };
    const Row rows[] = {{ctNormal, {14, 8, 3}}, {ctBiased, {14.0 / 3, 8.0 / 3, 1}}, {ctUnbiased, {14.0 / 3, 4, 3}}};
    for (const Row& row : rows) {
        TSpectrumPoint point;
        Load(point, {1, 2, 3}, 3.0);
        TTimeAnalysis a;
        a.SetMPoint(&point);
        a.SetCorrTaps1(3);
        a.Transform = ttAutoCorr;
        a.AutoCorrType = row.type;
        a.AnalyzeData();
        const std::vector<double> r = Result(a);
        ASSERT_EQ(r.size(), 3u);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[k], row.expected[k], 1e-12) << row.type << " lag " << k;
    }

    // Cross-correlation finds the delay of the second signal; lags CorrTaps2 .. CorrTaps1.
    RandomGenerator random(3);
    std::vector<double> x(512), y(512, 0.0);
    for (double& v : x) v = random.Gaussian();
    for (int i = 7; i < 512; ++i) y[i] = x[i - 7];
    TSpectrumPoint first, second;
    Load(first, x, 1.0);
    Load(second, y, 1.0);
    TTimeAnalysis a;
    a.SetMPoint(&first);
    a.SetSPoint(&second);
    a.SetCorrTaps1(20);
    a.SetCorrTaps2(2);
    a.Transform = ttCrossCorr;
    a.AnalyzeData();
    const std::vector<double> r = Result(a);
    ASSERT_EQ(r.size(), 19u);
    EXPECT_EQ(std::max_element(r.begin(), r.end()) - r.begin(), 7 - 2);

    // Long correlations go through the FFT and agree with the definition.
    std::vector<double> longX(8192), direct(3000), fast(3000);
    for (double& v : longX) v = random.Gaussian();
    CorrelateReal(longX.data(), 8192, longX.data(), 8192, 0, 2999, fast.data());  // beyond the direct limit
    for (int k : {0, 1, 1500, 2999}) {
        double sum = 0.0;
        for (int n = 0; n + k < 8192; ++n) sum += longX[n] * longX[n + k];
        EXPECT_NEAR(fast[k], sum, 1e-9 * 8192) << k;
    }
}

TEST(TimeAnalysis, CorrelationErrors) {
    TSpectrumPoint first, complexPoint, empty;
    Load(first, {1, 2, 3, 4}, 1.0);
    complexPoint.SetLength(4);
    complexPoint.SetSampleTime(1.0);
    complexPoint.SetComplex(true);
    TTimeAnalysis a;
    a.SetMPoint(&first);
    a.Transform = ttCrossCorr;
    try {
        a.AnalyzeData();
        FAIL();
    } catch (const EMPointIsNil& e) {
        EXPECT_STREQ(e.what(), "SPoint = nil, no channel is attached!");
    }
    a.SetSPoint(&empty);
    EXPECT_THROW(a.AnalyzeData(), EDataLengthIsZero);
    a.SetSPoint(&complexPoint);
    try {
        a.AnalyzeData();
        FAIL();
    } catch (const EInvalidParameter& e) {
        EXPECT_STREQ(e.what(), "MPoint <> Complex, SPoint = Complex");
    }
    TTimeAnalysis unlinked;
    EXPECT_THROW(unlinked.AnalyzeData(), EMPointIsNil);
}

TEST(TimeAnalysis, DiscreteCosineTransform) {
    // x = the DCT basis vector 3: its orthonormal transform is sqrt(n/2) at index 3 and 0 elsewhere; the
    // component's forward transform clears sample 0.
    const int n = 32;
    std::vector<double> x(n);
    for (int j = 0; j < n; ++j) x[j] = 1.0 + std::cos(std::numbers::pi * 3 * (2 * j + 1) / (2.0 * n));
    TSpectrumPoint point;
    Load(point, x, 1.0);
    TTimeAnalysis a;
    a.SetMPoint(&point);
    a.Transform = ttDct;
    a.AnalyzeData();
    const std::vector<double> y = Result(a);
    EXPECT_EQ(y[0], 0.0);  // the constant part (sqrt(n) here) is dropped
    for (int k = 1; k < n; ++k) EXPECT_NEAR(y[k], k == 3 ? std::sqrt(n / 2.0) : 0.0, 1e-12) << k;

    // The inverse undoes the forward transform.
    Load(point, y, 1.0);
    a.Transform = ttInverseDct;
    a.AnalyzeData();
    const std::vector<double> back = Result(a);
    for (int j = 0; j < n; ++j) EXPECT_NEAR(back[j], x[j] - 1.0, 1e-12) << j;
}

// An echo of delay d multiplies the power spectrum by |1 + a e^(-i w d)|^2, whose logarithm is a cosine series in
// w d: the cepstrum shows a peak at quefrency d.
TEST(TimeAnalysis, CepstrumFindsAnEcho) {
    const int n = 4096;
    const int delay = 40;
    RandomGenerator random(8);
    std::vector<double> e(n + delay), x(n);
    for (double& v : e) v = random.Gaussian();
    for (int i = 0; i < n; ++i) x[i] = e[i + delay] + 0.6 * e[i];
    TSpectrumPoint point;
    Load(point, x, 8.0);
    TTimeAnalysis a;
    a.SetMPoint(&point);
    a.Transform = ttCepstrum;
    a.AnalyzeData();
    const std::vector<double> c = Result(a);
    ASSERT_EQ(c.size(), static_cast<std::size_t>(n / 2));
    EXPECT_EQ(c[0], 0.0);
    EXPECT_EQ(c[1], 0.0);
    std::size_t best = 2;
    for (std::size_t q = 2; q < c.size(); ++q)
        if (std::abs(c[q]) > std::abs(c[best])) best = q;
    EXPECT_EQ(best, static_cast<std::size_t>(delay));
    EXPECT_NEAR(a.ResultData().Time(), 8.0 / 4, 1e-12);

    // A constant signal has no power at all after the mean is removed: a zero result, no NaN.
    Load(point, std::vector<double>(n, 2.5), 8.0);
    a.AnalyzeData();
    for (double v : Result(a)) ASSERT_EQ(v, 0.0);
}

}  // namespace
}  // namespace engine
