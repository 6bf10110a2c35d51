// The FFT spectrum computation: the end-to-end figures of a synthetic tachogram, the analysed slice, band rules,
// normalised units and the reset of every result between computations.

#include "analysis/spectral/fft_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "synthetic_tachogram.h"

namespace spectral {
namespace {

using spectral_test::MeanOf1000;
using spectral_test::SyntheticPeriods;
using spectral_test::SyntheticSeries;

FftOptions FftOptionsOf(int type, int window, bool normalised = false) {
    FftOptions o;
    o.FFTSpectrumType = type;
    o.FFTWindowIndex = window;
    o.FFTNormalized = normalised;
    o.FFTTotalPowerLimit = 0.04;
    return o;
}

struct EndToEnd {
    const char* name;
    int type, window;
    double lf, hf;
};

class FftEndToEndTest : public ::testing::TestWithParam<EndToEnd> {};

// Reference figures: closed forms of a bin-exact sine pair (power: Df x a^2 x 10^6 per line; amplitude:
// Df x a x 10^6; Hanning: the 3/2 power gain of its three-line main lobe), within the float rounding of the
// stored tachogram.
TEST_P(FftEndToEndTest, BandPowersRatiosAndPeaksOfBothPeriods) {
    const EndToEnd& c = GetParam();
    const shell::ResampledSeries series = SyntheticSeries();
    FftSpectra spectra;
    spectra.Prepare(series, SyntheticPeriods(), false);
    spectra.Compute(FftOptionsOf(c.type, c.window), DefaultBandTable(), MeanOf1000());
    for (int p = 1; p <= 2; ++p) {
        SCOPED_TRACE(p);
        const FftPeriodResult& r = spectra.Result(p);
        ASSERT_TRUE(r.valid) << r.message;
        EXPECT_EQ(r.slice.SpectrumLength, 1024);
        EXPECT_EQ(r.FFTLineSpacing, 1.0 / 512);
        EXPECT_NEAR(r.bands[kLF].BandArea, c.lf, c.lf * 1e-6);
        EXPECT_NEAR(r.bands[kHF].BandArea, c.hf, c.hf * 1e-6);
        EXPECT_NEAR(r.bands[kLF].peakFrequency, 51.0 / 512, 1e-12);
        EXPECT_NEAR(r.bands[kHF].peakFrequency, 0.25, 1e-12);
        if (c.type == 3) {
            EXPECT_NEAR(r.bands[kLF].BandAreaNU, 69.2308, 5e-5);
            EXPECT_NEAR(r.bands[kHF].BandAreaNU, 30.7692, 5e-5);
            EXPECT_NEAR(r.ratios.LFHF, 2.25, 5e-6);
            EXPECT_NEAR(r.ratios.CCVLF, std::sqrt(c.lf) / 10, 5e-6);
            EXPECT_NEAR(r.ratios.CCVHF, std::sqrt(c.hf) / 10, 5e-6);
        }
    }
    if (c.type == 3 && c.window == 0) {
        EXPECT_NEAR(spectra.Result(1).ratios.CCVLF, 1.32583, 5e-6);
        EXPECT_NEAR(spectra.Result(1).ratios.CCVHF, 0.88388, 5e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Synthetic, FftEndToEndTest,
                         ::testing::Values(EndToEnd{"PowerRectangular", 3, 0, 175.78126, 78.12500},
                                           EndToEnd{"PowerHanning", 3, 1, 263.67184, 117.18750},
                                           EndToEnd{"AmplitudeRectangular", 1, 0, 585.9386, 390.6279}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FftSpectrumTest, NormalisedUnitsKeepTheBandTableAndDivideTheSpectrum) {
    const shell::ResampledSeries series = SyntheticSeries();
    FftSpectra spectra;
    spectra.Prepare(series, SyntheticPeriods(), false);
    spectra.Compute(FftOptionsOf(3, 0), DefaultBandTable(), MeanOf1000());
    const FftPeriodResult absolute = spectra.Result(1);
    spectra.Compute(FftOptionsOf(3, 0, true), DefaultBandTable(), MeanOf1000());
    const FftPeriodResult& nu = spectra.Result(1);
    for (int b = 0; b < kBandCount; ++b) {
        EXPECT_NEAR(nu.bands[b].BandArea, absolute.bands[b].BandArea, 1e-9 * (1 + absolute.bands[b].BandArea));
        EXPECT_NEAR(nu.bands[b].BandAreaNU, absolute.bands[b].BandAreaNU, 1e-9);
    }
    // Per cent per Hz: the lines above the limit sum to 100 / Df.
    double sum = 0;
    for (std::int64_t v = 0; v < nu.L; ++v)
        if (nu.Frequency(v) > 0.04) sum += nu.Displayed(v);
    EXPECT_NEAR(sum * nu.FFTLineSpacing, 100.0, 1e-9);
}

// The analysed block starts one sample before the period's first sample: with a marked value (an impulse) only
// indices 19 .. 1042 reach the AWAKE spectrum.
TEST(FftSpectrumTest, TheBlockRunsFromTheSampleBeforeThePeriodStart) {
    for (const auto& [index, inside] : {std::pair{18, false}, {19, true}, {1042, true}, {1043, false}}) {
        SCOPED_TRACE(index);
        shell::ResampledSeries series = SyntheticSeries();
        std::fill(series.ResampledRR.begin(), series.ResampledRR.end(), 1000.0f);
        series.ResampledRR[static_cast<std::size_t>(index)] = 1100.0f;
        FftSpectra spectra;
        spectra.Prepare(series, SyntheticPeriods(), false);
        spectra.Compute(FftOptionsOf(1, 0), DefaultBandTable(), MeanOf1000());
        const FftPeriodResult& r = spectra.Result(1);
        ASSERT_TRUE(r.valid);
        EXPECT_EQ(r.slice.FirstSample, 19);
        EXPECT_EQ(r.bands[kLF].BandArea > 1, inside);
    }
}

struct SliceCase {
    const char* name;
    double start, end;
    std::int32_t count;  // ResampledCount
    bool valid;
    std::int64_t first;
    std::int32_t N;
};

class FftSliceTest : public ::testing::TestWithParam<SliceCase> {};

// Every slice stays inside ResampledRR; N follows the clamped count.
TEST_P(FftSliceTest, ClampsToTheSeries) {
    const SliceCase& c = GetParam();
    const shell::ResampledSeries series = SyntheticSeries(c.count);
    const SliceOutcome s = FftSlice(series, 2, c.start, c.end);
    ASSERT_EQ(s.slice.has_value(), c.valid) << s.message;
    if (!c.valid) {
        EXPECT_NE(s.message.find("SLEEP Period is too short"), std::string::npos);
        return;
    }
    EXPECT_EQ(s.slice->FirstSample, c.first);
    EXPECT_EQ(s.slice->SpectrumLength, c.N);
    EXPECT_LE(s.slice->FirstSample + s.slice->SpectrumLength, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Periods, FftSliceTest,
    ::testing::Values(SliceCase{"StartAtZero", 0, 512, 2400, true, 0, 512},  // c = 1024 analyses 512
                      SliceCase{"OneMoreThanPowerOfTwo", 0, 512.5, 2400, true, 0, 1024},
                      SliceCase{"EndBeyondTheSeries", 1000, 5000, 2400, true, 1999, 256},  // c = 2399 - 2000
                      SliceCase{"TooShortAfterClamping", 1180, 5000, 2400, false, 0, 0},
                      SliceCase{"StartBeyondTheSeries", 5000, 6000, 2400, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FftSpectrumTest, APeriodTooShortAfterClampingHasNoSpectrumButTheOtherDoes) {
    const shell::ResampledSeries series = SyntheticSeries();
    shell::Periods periods = SyntheticPeriods();
    periods.PeriodStart[2] = 1180;
    periods.PeriodEnd[2] = 1300;  // beyond the 1200 s series: 38 samples remain
    FftSpectra spectra;
    spectra.Prepare(series, periods, false);
    spectra.Compute(FftOptionsOf(3, 0), DefaultBandTable(), MeanOf1000());
    EXPECT_TRUE(spectra.Result(1).valid);
    EXPECT_FALSE(spectra.Result(2).valid);
    EXPECT_NE(spectra.Result(2).message.find("must be more than 32 seconds"), std::string::npos);
}

// A zero total power leaves the shares and ratios undefined, never infinite, and a new computation replaces
// every value of the earlier one (peaks, ratios, shares).
TEST(FftSpectrumTest, ZeroTotalPowerGivesUndefinedSharesAndNothingStaleRemains) {
    shell::ResampledSeries series = SyntheticSeries();
    FftSpectra spectra;
    spectra.Prepare(series, SyntheticPeriods(), false);
    spectra.Compute(FftOptionsOf(3, 0, true), DefaultBandTable(), MeanOf1000());
    ASSERT_TRUE(std::isfinite(spectra.Result(1).bands[kLF].peakFrequency));
    ASSERT_TRUE(std::isfinite(spectra.Result(1).ratios.LFHF));

    std::fill(series.ResampledRR.begin(), series.ResampledRR.end(), 1000.0f);  // mean removed: all lines 0
    spectra.Prepare(series, SyntheticPeriods(), false);
    spectra.Compute(FftOptionsOf(3, 0, true), DefaultBandTable(), MeanOf1000());
    const FftPeriodResult& r = spectra.Result(1);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.FFTNormBase, 0);
    EXPECT_TRUE(std::isnan(r.bands[kLF].peakFrequency));
    EXPECT_EQ(r.bands[kLF].BandArea, 0);
    EXPECT_TRUE(std::isnan(r.bands[kLF].BandAreaNU));
    EXPECT_TRUE(std::isnan(r.totals.TotalAreaNU));
    EXPECT_TRUE(std::isnan(r.Displayed(51)));
    EXPECT_TRUE(std::isnan(r.ratios.LFHF));
    EXPECT_TRUE(std::isnan(r.ratios.CCVLF));

    // A limit above the last line: absolute powers stay, the shares are undefined.
    spectra.Prepare(SyntheticSeries(), SyntheticPeriods(), false);
    FftOptions o = FftOptionsOf(3, 0, false);
    o.FFTTotalPowerLimit = 1.0;
    spectra.Compute(o, DefaultBandTable(), MeanOf1000());
    EXPECT_NEAR(spectra.Result(1).bands[kHF].BandArea, 78.125, 1e-3);
    EXPECT_TRUE(std::isnan(spectra.Result(1).bands[kHF].BandAreaNU));
}

TEST(FftSpectrumTest, SmoothedSourceWalksTheSmoothedLinesOnly) {
    const shell::ResampledSeries series = SyntheticSeries();
    FftSpectra spectra;
    spectra.Prepare(series, SyntheticPeriods(), false);
    FftOptions o = FftOptionsOf(3, 0);
    o.FFTAreaSource = 1;
    o.FFTSmoothIndex = 1;  // K = 1: the smoothed spectrum is the spectrum
    spectra.Compute(o, DefaultBandTable(), MeanOf1000());
    EXPECT_NEAR(spectra.Result(1).bands[kLF].BandArea, 175.78126, 2e-4);
    EXPECT_EQ(spectra.Result(1).bands[0].firstPoint, 1);  // ULF starts at line K, not 0

    o.FFTSmoothIndex = 4;
    BandTable bands = DefaultBandTable();
    bands.BandMax[0] = 3.5 / 512;  // ULF holds lines 0..3, all below the first smoothed line 4
    bands.BandMin[1] = 3.5 / 512;
    spectra.Compute(o, bands, MeanOf1000());
    const BandResult& ulf = spectra.Result(1).bands[0];
    EXPECT_FALSE(ulf.HasPoints());
    EXPECT_TRUE(std::isnan(ulf.peakFrequency));
    EXPECT_EQ(ulf.BandArea, 0);

    o.FFTSmoothIndex = 600;  // more than (L - 1) / 2: no smoothed line, no band values
    spectra.Compute(o, DefaultBandTable(), MeanOf1000());
    EXPECT_TRUE(spectra.Result(1).smoothed.empty());
    EXPECT_EQ(spectra.Result(1).totals.TotalArea, 0);
}

// The FFT total counts lines strictly above the limit: a limit on line 128 (0.25 Hz) drops the HF sine from it.
TEST(FftSpectrumTest, ALineOnTheTotalLimitIsNotInTheTotal) {
    const shell::ResampledSeries series = SyntheticSeries();
    FftSpectra spectra;
    spectra.Prepare(series, SyntheticPeriods(), false);
    FftOptions o = FftOptionsOf(3, 0);
    o.FFTTotalPowerLimit = 0.25;
    spectra.Compute(o, DefaultBandTable(), MeanOf1000());
    EXPECT_NEAR(spectra.Result(1).FFTNormBase * 100 * 512, 0.0, 1e-6);
    o.FFTTotalPowerLimit = 0.25 - 1e-9;
    spectra.Compute(o, DefaultBandTable(), MeanOf1000());
    EXPECT_NEAR(spectra.Result(1).FFTNormBase * 100 * 512, 0.04, 1e-6);
}

// Cursor readouts exist only for lines 0 .. L-1.
TEST(FftSpectrumTest, ReadoutOnlyInsideTheLines) {
    const shell::ResampledSeries series = SyntheticSeries();
    FftSpectra spectra;
    spectra.Prepare(series, SyntheticPeriods(), false);
    spectra.Compute(FftOptionsOf(1, 0), DefaultBandTable(), MeanOf1000());
    const FftPeriodResult& r = spectra.Result(1);
    EXPECT_NEAR(r.ReadoutAt(51.5 / 512), 0.3, 1e-6);
    EXPECT_TRUE(std::isfinite(r.ReadoutAt(1.0 - 0.5 / 512)));  // last line
    EXPECT_TRUE(std::isnan(r.ReadoutAt(1.0)));                 // line L
    EXPECT_TRUE(std::isnan(r.ReadoutAt(-0.001)));
    EXPECT_TRUE(std::isnan(r.SmoothedReadoutAt(1.0 - 0.5 / 512)));  // beyond the last smoothed line for K = 1
}

}  // namespace
}  // namespace spectral

#include "analysis/spectral/sequential_fft.h"

namespace spectral {
namespace {

// Segments go through the window's computation: a segment equal to the AWAKE period gives its figures.
TEST(SequentialFftTest, SegmentsUseTheWindowComputationWithTheMiddleBands) {
    const shell::ResampledSeries series = SyntheticSeries();
    const std::vector<SegmentBands> segments =
        SequentialFft(series, 10, 1110, 550, FftOptionsOf(3, 0), DefaultBandTable(), false);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].start, 10);
    EXPECT_NEAR(segments[0].result.bands[kLF].BandArea, 175.78126, 2e-4);
    EXPECT_FALSE(segments[0].result.bands[0].enabled);  // ULF and VHF take no part
    EXPECT_FALSE(segments[0].result.bands[4].enabled);
    EXPECT_TRUE(segments[1].result.valid);
    EXPECT_TRUE(
        SequentialFft(series, 10, 1110, 20, FftOptionsOf(3, 0), DefaultBandTable(), false)[0].result.message.size() >
        0);  // 40 samples: too short
}

}  // namespace
}  // namespace spectral
