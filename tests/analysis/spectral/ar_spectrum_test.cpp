// The autoregressive grid: the end-to-end figures of the noisy synthetic tachogram, the grid size, the total
// and band rules, failing fits, the fine-sampling scale and the readout.

#include "analysis/spectral/ar_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "synthetic_tachogram.h"

namespace spectral {
namespace {

using spectral_test::SyntheticSeries;

AROptions ArOptions(int order, int pointsPerHz, bool normalised = false) {
    AROptions o;
    o.ARModelOrder = order;
    o.ARPointsPerHz = pointsPerHz;
    o.ARNormalized = normalised;
    o.ARTotalPowerLimit = 0.04;
    return o;
}

// Reference: the sine variances (450 and 200 ms^2) plus the white noise's share of each band
// (25 ms^2 x band width / 1 Hz): 452.75 and 206.25 ms^2, within 5 %.
TEST(ARSpectrumTest, BandPowersOfTheNoisySyntheticTachogram) {
    const shell::ResampledSeries series = SyntheticSeries(2400, 5.0);
    const ARPeriodResult r = ComputeARPeriod(series, 1, 10, 560, ArOptions(16, 10000), DefaultBandTable(), 1000, false);
    ASSERT_TRUE(r.valid) << r.message;
    EXPECT_EQ(r.slice.SpectrumLength, 1024);
    EXPECT_EQ(r.slice.FirstSample, 20);
    EXPECT_EQ(r.M, 10000);
    EXPECT_EQ(r.ARSpectrum.size(), 10000u);
    EXPECT_NEAR(r.bands[kLF].BandArea, 452.75, 0.05 * 452.75);
    EXPECT_NEAR(r.bands[kHF].BandArea, 206.25, 0.05 * 206.25);
    EXPECT_NEAR(r.bands[kLF].peakFrequency, 51.0 / 512, 0.001);
    EXPECT_NEAR(r.bands[kHF].peakFrequency, 0.25, 0.001);
    EXPECT_NEAR(r.ratios.LFHF, r.bands[kLF].BandArea / r.bands[kHF].BandArea, 1e-12);
}

// The grid is sized to M whatever R: 0.0001 Hz at 0.1 s gives 50,000 points.
TEST(ARSpectrumTest, GridFollowsResolutionAndInterval) {
    shell::ResampledSeries series = SyntheticSeries(12000, 5.0);
    series.ResampleInterval = 0.1;
    const ARPeriodResult r = ComputeARPeriod(series, 1, 10, 560, ArOptions(8, 10000), DefaultBandTable(), 1000, false);
    ASSERT_TRUE(r.valid) << r.message;
    EXPECT_EQ(r.M, 50000);
    EXPECT_EQ(r.ARSpectrum.size(), 50000u);
    EXPECT_EQ(r.Frequency(r.M), 5.0);
}

TEST(ARSpectrumTest, ModelsThatCannotBeFittedSayWhy) {
    shell::ResampledSeries series = SyntheticSeries(2400);
    // 40 s gives 80 samples: N = 64, and an order of 64 is not below it.
    ARPeriodResult r = ComputeARPeriod(series, 2, 100, 140, ArOptions(64, 1000), DefaultBandTable(), 1000, false);
    EXPECT_FALSE(r.valid);
    EXPECT_NE(r.message.find("model order (64)"), std::string::npos);
    EXPECT_TRUE(r.ARSpectrum.empty());
    r = ComputeARPeriod(series, 2, 100, 140, ArOptions(63, 1000), DefaultBandTable(), 1000, false);
    EXPECT_TRUE(r.valid) << r.message;

    std::fill(series.ResampledRR.begin(), series.ResampledRR.end(), 800.0f);
    r = ComputeARPeriod(series, 1, 10, 560, ArOptions(10, 1000), DefaultBandTable(), 800, false);
    EXPECT_FALSE(r.valid);
    EXPECT_NE(r.message.find("constant"), std::string::npos);
}

// The AR total includes a grid point on the limit; a point on a limit shared by two bands counts in both.
TEST(ARSpectrumTest, InclusiveTotalAndSharedLimits) {
    const shell::ResampledSeries series = SyntheticSeries(2400, 5.0);
    AROptions o = ArOptions(16, 1000, true);
    const ARPeriodResult at = ComputeARPeriod(series, 1, 10, 560, o, DefaultBandTable(), 1000, false);
    o.ARTotalPowerLimit = 0.04 + 1e-9;
    const ARPeriodResult above = ComputeARPeriod(series, 1, 10, 560, o, DefaultBandTable(), 1000, false);
    ASSERT_TRUE(at.valid && above.valid);
    EXPECT_NEAR((at.OnePercent - above.OnePercent) * 100 / at.ARLineSpacing, at.ARSpectrum[39], 1e-12);
    EXPECT_EQ(at.bands[1].lastPoint, 40);   // VLF ends on 0.040 Hz
    EXPECT_EQ(at.bands[2].firstPoint, 40);  // LF starts there
    // Normalised units: the displayed spectrum is per cent per Hz, the band table the same as in absolute units.
    const ARPeriodResult abs =
        ComputeARPeriod(series, 1, 10, 560, ArOptions(16, 1000), DefaultBandTable(), 1000, false);
    EXPECT_NEAR(at.bands[kLF].BandArea, abs.bands[kLF].BandArea, 1e-9 * abs.bands[kLF].BandArea);
    EXPECT_NEAR(at.bands[kLF].BandAreaNU, abs.bands[kLF].BandAreaNU, 1e-9);
    EXPECT_NEAR(at.Displayed(100), at.ARSpectrum[99] / at.OnePercent, 1e-12);
}

// Fine sampling: values in ms^2/Hz, and band powers scaled by 2 dt so that the sine variances come out as at
// 0.5 s (450 and 200 ms^2 plus the noise's share of each band, 25 ms^2 x width / 5 Hz).
TEST(ARSpectrumTest, FineSamplingBandPowersAreVariances) {
    shell::ResampledSeries fine;
    fine.ResampleInterval = 0.1;
    fine.ResampledCount = 12000;
    engine::RandomGenerator random(99);
    constexpr double kTwoPi = 2 * std::numbers::pi;
    for (int j = 0; j < fine.ResampledCount; ++j) {
        const double k = j / 5.0 - 19;  // the 0.5 s sample index of time 0.1 j
        fine.ResampledRR.push_back(static_cast<float>(1000 + 30 * std::sin(kTwoPi * 51 * k / 1024) +
                                                      20 * std::sin(kTwoPi * 128 * k / 1024) +
                                                      random.Gaussian(0.0, 5.0)));
    }
    const ARPeriodResult r = ComputeARPeriod(fine, 1, 10, 1000, ArOptions(40, 10000), DefaultBandTable(), 1000, true);
    ASSERT_TRUE(r.valid) << r.message;
    EXPECT_NEAR(r.totals.TotalArea, 655.0, 0.05 * 655.0);
    EXPECT_NEAR(r.bands[kLF].BandArea, 450.55, 0.05 * 450.55);
    EXPECT_NEAR(r.bands[kHF].BandArea, 201.25, 0.05 * 201.25);
    // The displayed density is in ms^2/Hz: a million times the s^2/Hz value of the default edition.
    EXPECT_GT(r.SpectrumMax, 1000.0);
}

TEST(ARSpectrumTest, ReadoutOnlyOnGridPointsOneToM) {
    const shell::ResampledSeries series = SyntheticSeries(2400, 5.0);
    const ARPeriodResult r = ComputeARPeriod(series, 1, 10, 560, ArOptions(16, 1000), DefaultBandTable(), 1000, false);
    ASSERT_TRUE(r.valid);
    EXPECT_TRUE(std::isnan(r.ReadoutAt(0.0005)));  // point 0
    EXPECT_EQ(r.ReadoutAt(0.0015), r.ARSpectrum[0]);
    EXPECT_EQ(r.ReadoutAt(1.0), r.ARSpectrum[999]);
    EXPECT_TRUE(std::isnan(r.ReadoutAt(1.002)));
}

}  // namespace
}  // namespace spectral
