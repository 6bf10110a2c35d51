// The FFT analysis: amplitude recovery for every window, spectrum types, Parseval, padding, averaging,
// decibels, the complex path, the inverse and the errors, against closed forms.

#include "analysis/spectral/engine/fft_analysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/random.h"

namespace engine {
namespace {

// A point of n real samples over n * dt seconds, filled by f(k), and its analysis.
struct AnalysedPoint {
    // The analysis keeps a pointer to this point. Declared first, the point is destroyed last;
    // copying the struct would leave the copy's analysis linked to the original point.
    TSpectrumPoint point;
    TFFTAnalysis fft;

    template <typename F>
    AnalysedPoint(std::int64_t n, double dt, F f) {
        Load(n, dt, f);
        fft.SetMPoint(&point);
    }
    template <typename F>
    void Load(std::int64_t n, double dt, F f) {
        // The length comes first because the loop writes n samples. SetSampleTime takes the
        // duration of the whole record, not the interval: 1024 samples at 0.5 s make 512 s and a
        // line spacing of 1/512 Hz. Loading does not refresh the spectrum, so AnalyzeData has to
        // follow.
        point.SetLength(n);
        point.SetSampleTime(static_cast<double>(n) * dt);
        for (std::int64_t k = 0; k < n; ++k) point.TimeSignal().Re()[k] = f(static_cast<double>(k));
    }
    // Returns the line as currently displayed: amplitude, RMS, power, decibels or deviation,
    // depending on the settings.
    double Line(std::int64_t i) const { return fft.Spectrum().Amplt()[i]; }
};

auto Sine(double bin, double amplitude = 2.0, double n = 1024, double offset = 5.0) {
    // The bin counts cycles per n samples, so a whole number falls exactly on a line when n
    // matches the record length. The values are captured by copy, which lets the returned function
    // outlive this call.
    return [=](double k) { return offset + amplitude * std::sin(2 * std::numbers::pi * bin * k / n + 0.3); };
}

struct Recovery {
    TTimeWindow window;
    double tolerance;
};

class SineRecoveryTest : public ::testing::TestWithParam<Recovery> {};

TEST_P(SineRecoveryTest, AmplitudeRmsAndPowerOfABinSine) {
    const Recovery& r = GetParam();
    AnalysedPoint f(1024, 0.5, Sine(100));
    f.fft.SetWindow(r.window);
    f.fft.AnalyzeData();
    ASSERT_EQ(f.fft.Spectrum().Length(), 512);
    EXPECT_EQ(f.fft.Spectrum().Df(), 1.0 / 512);
    EXPECT_EQ(f.fft.Spectrum().Fmax(), 1.0);
    const double amplitude = f.Line(100);
    // The offset of 5 is removed before windowing. The tolerance also covers rounded gains:
    // Hamming's 1.85185185 alone shifts an amplitude of 2 by about 2e-9.
    EXPECT_NEAR(amplitude, 2.0, r.tolerance);

    f.fft.SetSpectrumType(stRMS);
    f.fft.AnalyzeData();
    // The factor is the nine-digit constant, not sqrt(0.5). The two differ by about 2e-10, far
    // more than the 1e-12 allowed here.
    EXPECT_NEAR(f.Line(100), amplitude * 0.707106781, 1e-12);

    f.fft.SetSpectrumType(stPower);
    f.fft.AnalyzeData();
    // The amplitude is rounded to single precision before it is squared, so the expected value
    // must take the same step for the exact comparison to hold.
    const double a32 = static_cast<float>(amplitude);
    EXPECT_EQ(f.Line(100), a32 * a32);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, SineRecoveryTest,
                         ::testing::Values(Recovery{wtRectangular, 1e-9}, Recovery{wtHanning, 1e-9},
                                           Recovery{wtBartlet, 1e-9}, Recovery{wtHamming, 1e-8},
                                           Recovery{wtBlackman, 1e-8}, Recovery{wtFlatTop, 1e-8},
                                           Recovery{wtBlackmanHarris, 1e-6}, Recovery{wtBlackmanExact, 1e-6},
                                           Recovery{wtKaiser, 1e-5}, Recovery{wtCosineTappered, 0.01},
                                           Recovery{wtChebyshev, 0.01}, Recovery{wtExponent, 1e-3}));

// Exact DFT line k of A sin(2 pi b n / N + phi): (A / 2i) (e^(i phi) D(b - k) - e^(-i phi) D(-b - k)),
// D(u) = sum_n e^(2 pi i u n / N); with the periodic Hanning window 0.5 X_k - 0.25 (X_k-1 + X_k+1). Returned as
// the amplitude the analysis shows (gain 1 or 2, divided by N / 2).
double ExactLine(double b, int k, double phi, double A, int N, bool hanning) {
    using C = std::complex<long double>;
    const long double pi = std::numbers::pi_v<long double>;
    // This is the closed form of a geometric series. It becomes 0/0 when u is zero or a multiple
    // of N, so b must lie between bins; long double keeps the cancellation well below the 1e-9
    // tolerance.
    auto D = [&](long double u) {
        return (C(1) - std::exp(C(0, 2 * pi * u))) / (C(1) - std::exp(C(0, 2 * pi * u / N)));
    };
    auto X = [&](int m) {
        // A real sine has two parts, one at +b and its image at -b, and both leak into line m.
        return C(A) / C(0, 2) * (std::exp(C(0, phi)) * D(b - m) - std::exp(C(0, -phi)) * D(-b - m));
    };
    // Multiplying by the periodic Hanning window in time mixes each line with its two neighbours,
    // so three unwindowed lines are enough.
    const C line = hanning ? C(0.5) * X(k) - C(0.25) * (X(k - 1) + X(k + 1)) : X(k);
    return static_cast<double>(std::abs(line)) * (hanning ? 2.0 : 1.0) * 2.0 / N;
}

TEST(FftAnalysis, SineBetweenBins) {
    AnalysedPoint f(1024, 0.5, Sine(100.5));
    f.fft.AnalyzeData();
    EXPECT_NEAR(f.Line(100), ExactLine(100.5, 100, 0.3, 2, 1024, false), 1e-9);
    // The one-sided scalloping figure 4/pi; the negative-frequency image adds up to 2 / (pi 201) here.
    EXPECT_NEAR(f.Line(100), 1.2732, 0.0035);
    f.fft.SetWindow(wtHanning);
    f.fft.AnalyzeData();
    EXPECT_NEAR(f.Line(100), ExactLine(100.5, 100, 0.3, 2, 1024, true), 1e-9);
    // Hanning keeps 1.6977 / 2 = 85 % of the amplitude half way between bins, against about 64 %
    // for the rectangular window.
    EXPECT_NEAR(f.Line(100), 1.6977, 1e-4);
}

TEST(FftAnalysis, ParsevalForTheRectangularPowerSpectrum) {
    RandomGenerator rng(7);
    std::vector<double> x(1024);
    for (double& v : x) v = 3.0 + rng.Gaussian();
    AnalysedPoint f(1024, 0.5, [&](double k) { return x[static_cast<std::size_t>(k)]; });
    f.fft.SetSpectrumType(stPower);
    f.fft.AnalyzeData();
    double mean = 0;
    for (double v : x) mean += v;
    mean /= 1024;
    double var = 0, nyquist = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        var += (x[n] - mean) * (x[n] - mean);
        // Accumulates the Nyquist line by hand, as the alternating sum of the mean-free samples,
        // because the 512 lines stop just below it.
        nyquist += (n % 2 ? -1.0 : 1.0) * (x[n] - mean);
    }
    var /= 1024;
    double sum = 0;
    for (std::int64_t i = 0; i < 512; ++i) sum += f.Line(i);
    // A power line is a squared peak amplitude, twice the mean square of its sine, hence 2 var.
    // The Nyquist share is taken off because that line is not in the sum. The relative tolerance
    // of 1e-7 allows for amplitudes rounded to single precision.
    const double expected = 2 * var - 2 * (nyquist / 1024) * (nyquist / 1024);
    EXPECT_NEAR(sum / expected, 1.0, 1e-7);
}

TEST(FftAnalysis, ConstantWithMeanRemovalGivesZeroEverywhere) {
    AnalysedPoint f(256, 1.0, [](double) { return 7.25; });
    f.fft.SetWindow(wtHanning);
    f.fft.AnalyzeData();
    // The zeros can be exact because 7.25 and the sum of 256 copies of it are exact in binary, so
    // the mean subtracts without a remainder.
    for (std::int64_t i = 0; i < 128; ++i) ASSERT_EQ(f.Line(i), 0.0) << i;
    // Without the removal the mean shows in bin 0 (times the window gain over the window's sum).
    f.fft.SetDCDump(false);
    f.fft.AnalyzeData();
    // Bin 0 is scaled like the other lines: the window sums to N/2, the gain is 2 and the scale
    // 2/N, giving 7.25 x 2 = 14.5 rather than the mean itself.
    EXPECT_NEAR(f.Line(0), 7.25 * 2, 1e-12);
}

TEST(FftAnalysis, ZeroPaddingIsRoundedToAPowerOfTwoAndRefinesTheGrid) {
    AnalysedPoint f(256, 0.5, Sine(16, 2.0, 256, 1.0));
    f.fft.SetZeroPadding(3);
    EXPECT_EQ(f.fft.ZeroPadding(), 4);
    f.fft.AnalyzeData();
    EXPECT_EQ(f.fft.Spectrum().Length(), 512);
    EXPECT_EQ(f.fft.Spectrum().Df(), 1.0 / 512);
    EXPECT_EQ(f.fft.WorkSignal().Length(), 1024);
    // The zeros stand in front of the samples, in the first 1024 - 256 = 768 places.
    for (std::int64_t k = 0; k < 768; ++k) ASSERT_EQ(f.fft.WorkSignal().Re()[k], 0.0);
    EXPECT_NEAR(f.Line(64), 2.0, 1e-9);  // bin 16 of the unpadded grid
    f.fft.SetZeroPadding(0);
    // A factor of zero is raised to 1, which means no padding.
    EXPECT_EQ(f.fft.ZeroPadding(), 1);
}

TEST(FftAnalysis, HanningSineAtBinEightInEveryMagnitudeType) {
    AnalysedPoint f(64, 1.0, Sine(8, 2.0, 64, 0.0));
    f.fft.SetWindow(wtHanning);
    for (auto [type, expected] : {std::pair{stAmplt, 2.0}, std::pair{stRMS, std::sqrt(2.0)}, std::pair{stPower, 4.0}}) {
        f.fft.SetSpectrumType(type);
        f.fft.AnalyzeData();
        EXPECT_NEAR(f.Line(8), expected, 1e-6) << type;
    }
}

TEST(FftAnalysis, DecibelDisplay) {
    AnalysedPoint f(1024, 0.5, Sine(100, 2.0, 1024, 0.0));
    f.fft.SetWindow(wtHanning);
    f.fft.SetLogarithmic(true);
    f.fft.AnalyzeData();
    EXPECT_NEAR(f.Line(100), 0.0, 1e-12);  // absolute: the largest bin is 0 dB
    EXPECT_GE(f.fft.Spectrum().MinValue, -120.0);
    // The floor lies 120 dB below the largest line, so lines that are practically zero show as
    // -120 and not as minus infinity.
    EXPECT_EQ(f.fft.Spectrum().MinValue, -120.0);
    // Copied out because the next analysis replaces the displayed values.
    std::vector<double> amplitude_db(f.fft.Spectrum().Amplt(), f.fft.Spectrum().Amplt() + 512);

    f.fft.SetSpectrumType(stPower);  // square root before 20 log10: the same decibels
    f.fft.AnalyzeData();
    for (std::int64_t i = 0; i < 512; ++i) ASSERT_NEAR(f.Line(i), amplitude_db[i], 1e-6) << i;

    f.fft.SetSpectrumType(stAmplt);
    f.fft.SetLogType(ltRelative);
    f.fft.AnalyzeData();
    // In this mode the decibels are those of the value itself, so amplitude 2 reads about 6.02 dB
    // and the floor moves with it to about -113.98 dB.
    EXPECT_NEAR(f.Line(100), 20 * std::log10(2.0), 1e-9);
    EXPECT_NEAR(f.fft.Spectrum().MinValue, 20 * std::log10(2.0) - 120, 1e-9);

    // Switching the display back re-derives the linear values without a transform.
    f.fft.SetLogarithmic(false);
    EXPECT_NEAR(f.Line(100), 2.0, 1e-9);
    for (std::int64_t i = 0; i < 512; ++i) ASSERT_TRUE(std::isfinite(f.Line(i)));
}

TEST(FftAnalysis, FiniteLinearAveragingStopsAfterItsCount) {
    AnalysedPoint f(128, 1.0, Sine(10, 1.0, 128, 0.0));
    f.fft.SetAveraging(avFiniteLinear);
    f.fft.Averages = 4;
    // The average builds up across AnalyzeData calls on one analysis; reloading the point does not
    // restart it.
    for (int amplitude = 1; amplitude <= 4; ++amplitude) {
        f.Load(128, 1.0, Sine(10, amplitude, 128, 0.0));
        f.fft.AnalyzeData();
    }
    EXPECT_EQ(f.fft.Averaged(), 4);
    EXPECT_EQ(f.fft.Spectrum().AveragesDone, 4);
    EXPECT_NEAR(f.Line(10), 2.5, 1e-9);  // mean of 1, 2, 3, 4
    // A fifth spectrum of amplitude 100 would pull a running mean to 22. With the count of four
    // reached, the result has to stay at 2.5.
    f.Load(128, 1.0, Sine(10, 100.0, 128, 0.0));
    f.fft.AnalyzeData();
    EXPECT_NEAR(f.Line(10), 2.5, 1e-9);
    f.fft.ResetAveraging();
    EXPECT_EQ(f.fft.Averaged(), 0);
}

TEST(FftAnalysis, PeakHoldAndStandardDeviation) {
    AnalysedPoint f(128, 1.0, Sine(10, 1.0, 128, 0.0));
    f.fft.SetAveraging(avPeakHold);
    f.fft.Averages = 10;
    // The largest amplitude comes second, so keeping only the first or only the last spectrum
    // would not pass.
    for (double a : {1.0, 3.0, 2.0}) {
        f.Load(128, 1.0, Sine(10, a, 128, 0.0));
        f.fft.AnalyzeData();
    }
    EXPECT_NEAR(f.Line(10), 3.0, 1e-9);

    AnalysedPoint g(128, 1.0, Sine(10, 1.0, 128, 0.0));
    g.fft.SetAveraging(avInfiniteLinear);
    // The deviation is switched on before the first spectrum is averaged. The display still shows
    // the mean until SetGetStandardDeviation selects the deviation, which needs no further
    // analysis.
    g.fft.StandardDeviation = true;
    for (double a : {1.0, 3.0}) {
        g.Load(128, 1.0, Sine(10, a, 128, 0.0));
        g.fft.AnalyzeData();
    }
    EXPECT_NEAR(g.Line(10), 2.0, 1e-9);
    g.fft.SetGetStandardDeviation(true);
    // Two values 1 and 3 about their mean 2: sqrt((1 (1 - 2)^2 + 0 + (3 - 2)^2) / 1) = sqrt(2).
    EXPECT_NEAR(g.Line(10), std::sqrt(2.0), 1e-9);
    // Bins with next to no signal must not turn into NaN through the square root of a slightly
    // negative variance.
    for (std::int64_t i = 0; i < 64; ++i) ASSERT_TRUE(std::isfinite(g.Line(i)));
}

TEST(FftAnalysis, ComplexPointPutsAComplexExponentialInOneBin) {
    TSpectrumPoint point;
    point.SetComplex(true);
    point.SetLength(64);
    point.SetSampleTime(64.0);
    for (int k = 0; k < 64; ++k) {
        point.TimeSignal().Re()[k] = 3 * std::cos(2 * std::numbers::pi * 5 * k / 64);
        point.TimeSignal().Im()[k] = 3 * std::sin(2 * std::numbers::pi * 5 * k / 64);
    }
    TFFTAnalysis fft;
    fft.SetMPoint(&point);
    fft.SetDCDump(false);
    fft.AnalyzeData();
    // A complex signal has no mirrored half, so 64 samples give 64 bins where a real signal would
    // give 32.
    ASSERT_EQ(fft.Spectrum().Length(), 64);
    // The samples are transformed in reverse order, which mirrors the line to bin 64 - 5 - ... : find it.
    std::int64_t best = 0;
    for (std::int64_t i = 0; i < 64; ++i)
        if (fft.Spectrum().Amplt()[i] > fft.Spectrum().Amplt()[best]) best = i;
    // Reversing the samples turns the exponential's frequency from +5 to -5, and -5 is bin 59 of
    // 64.
    EXPECT_EQ(best, 64 - 5);
    // The amplitude sits in one bin instead of two mirrored ones, so it is not doubled as for a
    // real signal.
    EXPECT_NEAR(fft.Spectrum().Amplt()[best], 3.0, 1e-12);
}

TEST(FftAnalysis, InverseBringsBackTheAmplitudes) {
    // The amplitude spectrum of a bin sine back through Inverse: a sinusoid of the same amplitude and frequency.
    AnalysedPoint f(256, 1.0, Sine(12, 1.5, 256, 0.0));
    f.fft.AnalyzeData();
    // Inverse reads the spectrum of the point, not the analysis' own, so the result has to be
    // handed over first.
    f.point.Spectrum().CopyData(f.fft.Spectrum());
    f.fft.Inverse();
    ASSERT_EQ(f.point.TimeSignal().Length(), 256);
    double power = 0;
    for (int k = 0; k < 256; ++k) power += f.point.TimeSignal().Re()[k] * f.point.TimeSignal().Re()[k];
    // Amplitudes carry no phase, so samples cannot be compared one by one. The sine's amplitude is
    // recovered as sqrt(2 x mean square) instead.
    EXPECT_NEAR(std::sqrt(2 * power / 256), 1.5, 1e-9);

    // The complex form of a spectrum comes back sample by sample (in the analysis' working order).
    RandomGenerator rng(3);
    std::vector<double> x(256);
    for (double& v : x) v = rng.Gaussian();
    AnalysedPoint g(256, 1.0, [&](double k) { return x[static_cast<std::size_t>(k)]; });
    g.fft.SetDCDump(false);
    g.fft.SetSpectrumType(stComplex);
    g.fft.AnalyzeData();
    // The reference is the work signal, which has the order the transform saw, not the order of x.
    std::vector<double> work(g.fft.WorkSignal().Re(), g.fft.WorkSignal().Re() + 256);
    g.point.Spectrum().CopyData(g.fft.Spectrum());
    g.fft.Inverse();
    double nyquist = 0;
    // The Nyquist part of a signal is an alternating +/- sequence. Its size is summed here and
    // subtracted from the expected samples below.
    for (int n = 0; n < 256; ++n) nyquist += (n % 2 ? -1.0 : 1.0) * work[n];
    for (int n = 0; n < 256; ++n)  // all but the Nyquist line, which the spectrum does not hold
        ASSERT_NEAR(g.point.TimeSignal().Re()[n], work[n] - (n % 2 ? -1.0 : 1.0) * nyquist / 256, 1e-12) << n;
}

TEST(FftAnalysis, ComplexInverseRoundTrips) {
    TSpectrumPoint point;
    point.SetComplex(true);
    point.SetLength(32);
    point.SetSampleTime(32.0);
    RandomGenerator rng(8);
    for (int k = 0; k < 32; ++k)
        point.TimeSignal().Re()[k] = rng.Gaussian(), point.TimeSignal().Im()[k] = rng.Gaussian();
    TFFTAnalysis fft;
    fft.SetMPoint(&point);
    fft.SetDCDump(false);
    fft.SetSpectrumType(stComplex);
    fft.AnalyzeData();
    const std::vector<double> re(fft.WorkSignal().Re(), fft.WorkSignal().Re() + 32);
    const std::vector<double> im(fft.WorkSignal().Im(), fft.WorkSignal().Im() + 32);
    point.Spectrum().CopyData(fft.Spectrum());
    fft.Inverse();
    // All 32 bins are held for complex data, the Nyquist one included, so the samples return
    // without the correction a real signal needs.
    for (int n = 0; n < 32; ++n) {
        ASSERT_NEAR(point.TimeSignal().Re()[n], re[n], 1e-13);
        ASSERT_NEAR(point.TimeSignal().Im()[n], im[n], 1e-13);
    }
}

TEST(FftAnalysis, AssignCopiesSettingsThroughTheSetters) {
    AnalysedPoint f(64, 1.0, Sine(4, 1.0, 64));
    f.fft.SetWindow(wtKaiser);
    f.fft.SetSidelobeAtt(60);
    f.fft.SetSpectrumType(stRMS);
    f.fft.SetZeroPadding(2);
    f.fft.THD = true;
    f.fft.SNR = true;
    TFFTAnalysis copy;
    copy.Assign(f.fft);
    // The copy is linked to the same point, not to a duplicate. The link matters for the window
    // too, since a window set on an unlinked analysis is dropped.
    EXPECT_EQ(copy.MPoint(), &f.point);
    EXPECT_EQ(copy.Window(), wtKaiser);
    EXPECT_EQ(copy.SidelobeAtt(), 60);
    EXPECT_EQ(copy.SpectrumType(), stRMS);
    EXPECT_EQ(copy.ZeroPadding(), 2);
    EXPECT_TRUE(copy.THD);
    EXPECT_FALSE(copy.SNR);  // not copied
    copy.AnalyzeData();
    f.fft.AnalyzeData();
    EXPECT_EQ(copy.Spectrum().Amplt()[8], f.fft.Spectrum().Amplt()[8]);
}

TEST(FftAnalysis, PlanCacheServesAlternatingLengths) {
    // Plans left by earlier tests would lower the count, so the cache is cleared. The counters run
    // on, which is why only differences are compared.
    fft::ClearPlanCache();
    const auto before = fft::GetCounters();
    AnalysedPoint f(1024, 0.5, Sine(100));
    f.fft.SetWindow(wtHanning);
    for (int round = 0; round < 3; ++round) {
        for (std::int64_t n : {1024, 4096}) {
            // The length changes after the window was set, so the analysis has to fit the window
            // to each new length or the amplitude would miss 2.0.
            f.Load(n, 0.5, Sine(100, 2.0, static_cast<double>(n)));
            f.fft.AnalyzeData();
            ASSERT_EQ(f.fft.Spectrum().Length(), n / 2);
            ASSERT_NEAR(f.Line(100), 2.0, 1e-9) << n;
        }
    }
    const auto after = fft::GetCounters();
    // One plan for each of the two lengths, reused in later rounds, while 3 rounds x 2 lengths run
    // 6 transforms.
    EXPECT_EQ(after.plans_created - before.plans_created, 2u);
    EXPECT_EQ(after.transforms_run - before.transforms_run, 6u);
}

TEST(FftAnalysis, Errors) {
    TFFTAnalysis fft;
    try {
        fft.AnalyzeData();
        FAIL();
    } catch (const EMPointIsNil& e) {
        EXPECT_STREQ(e.what(), "MPoint = nil");
    }
    EXPECT_THROW(fft.Inverse(), EMPointIsNil);

    // A window too short for its kind: the component's own message, and no NaN afterwards.
    AnalysedPoint f(4, 1.0, [](double k) { return k; });
    try {
        // On a linked point the window is built at once, so the error comes from the setter and
        // not from the next analysis. Four samples are one too few for Chebyshev.
        f.fft.SetWindow(wtChebyshev);
        FAIL();
    } catch (const EFloatingPointErr& e) {
        EXPECT_STREQ(e.what(), "AmpltAnalysis.SetTimeWindow");
    }
    // The analysis does not run on the failed window.
    EXPECT_THROW(f.fft.AnalyzeData(), EFloatingPointErr);
    // Choosing a window that fits four samples ends the failed state, and the same analysis works
    // again.
    f.fft.SetWindow(wtKaiser);
    EXPECT_NO_THROW(f.fft.AnalyzeData());
    AnalysedPoint one(1, 1.0, [](double) { return 1.0; });
    EXPECT_THROW(one.fft.SetWindow(wtExponent), EFloatingPointErr);
    EXPECT_THROW(one.fft.SetWindow(wtKaiser), EFloatingPointErr);
}

TEST(FftAnalysis, SidelobeAttRebuildsAChebyshevWindowAndReportsItsFailure) {
    AnalysedPoint f(1024, 0.5, Sine(100));
    f.fft.SetWindow(wtChebyshev);
    f.fft.AnalyzeData();
    const double at40 = f.fft.WindowGain();
    f.fft.SetSidelobeAtt(100);
    // The gain changes without an analysis in between, so the setter itself rebuilds the window.
    // Beta follows the attenuation as well, although the window in use is not Kaiser.
    EXPECT_NE(f.fft.WindowGain(), at40);
    EXPECT_NEAR(f.fft.KaiserBeta(), 13.221594, 1e-6);

    TSpectrumPoint small;
    small.SetLength(8);
    small.SetSampleTime(8);
    TFFTAnalysis a;
    a.SetMPoint(&small);
    a.SetWindow(wtChebyshev);
    // Shrinking the point raises nothing by itself; the failure appears at the next rebuild, and
    // the message names the setter that caused it.
    small.SetLength(4);  // too short for the window now
    try {
        a.SetSidelobeAtt(50);
        FAIL();
    } catch (const EFloatingPointErr& e) {
        EXPECT_STREQ(e.what(), "AmpltAnalysis.SetSidelobeAtt");
    }
}

TEST(FftAnalysis, WindowBeforeLinkingHasNoEffect) {
    TFFTAnalysis fft;
    fft.SetWindow(wtHanning);
    EXPECT_EQ(fft.Window(), wtRectangular);
    AnalysedPoint f(1024, 0.5, Sine(100.5));
    // Unlinks the point again, so the window request that follows meets no signal and is ignored.
    // The half-bin sine reveals which window was used: about 1.27 for rectangular, 1.70 for
    // Hanning.
    f.fft.SetMPoint(nullptr);
    f.fft.SetWindow(wtHanning);
    f.fft.SetMPoint(&f.point);
    f.fft.AnalyzeData();
    EXPECT_NEAR(f.Line(100), ExactLine(100.5, 100, 0.3, 2, 1024, false), 1e-9);  // still rectangular
}

TEST(FftAnalysis, SettersLimitTheirValues) {
    TFFTAnalysis fft;
    // Out-of-range values are moved to the nearest limit without an error.
    fft.SetTHDHarmonics(1);
    EXPECT_EQ(fft.THDHarmonics(), 2);
    fft.SetTraceInterval(150);
    EXPECT_EQ(fft.TraceInterval(), 100);
    fft.SetExponentialDecay(0);
    EXPECT_EQ(fft.ExponentialDecay(), 1);
    fft.SetLargestPeaks(-3);
    EXPECT_EQ(fft.LargestPeaks(), 0);
    fft.SetSidelobeAtt(5);
    EXPECT_EQ(fft.SidelobeAtt(), 13);
    EXPECT_EQ(fft.KaiserBeta(), 0);
    fft.SetLogSpan(ls350);
    EXPECT_EQ(fft.LogSpanDb(), 350);
}

TEST(FftAnalysis, PeakWidthFollowsWindowAndAttenuation) {
    struct Case {
        TTimeWindow window;
        double att;
        std::int32_t width;
    };
    AnalysedPoint f(256, 1.0, Sine(10, 1.0, 256));
    // Hanning keeps width 6 even at 300 dB, so attenuation counts only for Kaiser and Chebyshev.
    // Chebyshev steps from 9 to 10 between 100 and 101 dB, which pins the rounding at that edge.
    for (const Case c : {Case{wtHanning, 300, 6}, Case{wtKaiser, 40, 6}, Case{wtKaiser, 60, 8},
                         Case{wtChebyshev, 100, 9}, Case{wtChebyshev, 101, 10}, Case{wtKaiser, 300, 23}}) {
        f.fft.SetSidelobeAtt(c.att);
        f.fft.SetWindow(c.window);
        f.fft.AnalyzeData();
        EXPECT_EQ(f.fft.Spectrum().PeakWidth(), c.width) << c.window << " " << c.att;
    }
}

TEST(FftAnalysis, AutoCalculateReanalysesOnChange) {
    AnalysedPoint f(256, 1.0, Sine(10, 1.0, 256));
    // Setting the flag starts nothing; the setter that follows runs the analysis and clears Dirty.
    // An amplitude of 1 also has power 1, so the same figure holds for both checks.
    f.fft.AutoCalculate = true;
    f.fft.SetSpectrumType(stPower);
    EXPECT_FALSE(f.fft.Dirty);
    EXPECT_NEAR(f.Line(10), 1.0, 1e-6);
    f.fft.SetWindow(wtHanning);  // re-analyses once, no recursion through the window step
    EXPECT_NEAR(f.Line(10), 1.0, 1e-6);
}

TEST(FftAnalysis, InactivePointOrEmptySignalChangesNothing) {
    AnalysedPoint f(64, 1.0, Sine(4, 1.0, 64));
    f.point.Active = false;
    f.fft.AnalyzeData();
    EXPECT_EQ(f.fft.Spectrum().Length(), 0);
    // The skipped run leaves the analysis marked as out of date, so the result is still known to
    // be pending.
    EXPECT_TRUE(f.fft.Dirty);
    TSpectrumPoint empty;
    TFFTAnalysis g;
    g.SetMPoint(&empty);
    EXPECT_NO_THROW(g.AnalyzeData());
    EXPECT_EQ(g.Spectrum().Length(), 0);
    // One sample: a transform of length 1 and no bins (round(1/2) = 0), nothing undefined.
    AnalysedPoint one(1, 1.0, [](double) { return 3.0; });
    one.fft.SetSpectrumType(stPower);
    EXPECT_NO_THROW(one.fft.AnalyzeData());
    EXPECT_EQ(one.fft.Spectrum().Length(), 0);
    // With no bins there is no largest value to search for, so the maximum has to be a defined 0.
    EXPECT_EQ(one.fft.Spectrum().MaxValue, 0.0);
}

}  // namespace
}  // namespace engine
