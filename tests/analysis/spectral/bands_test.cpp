// The band walk, band powers and ratios on small hand-made spectra.

#include "analysis/spectral/bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace spectral {
namespace {

// Lines at f = i / 8 Hz (exact in binary), so limits can fall exactly on a line.
BandResult Walk(const std::vector<double>& y, double lo, double hi, std::int64_t first = 0) {
    // The last walked index is inclusive, hence size() - 1. The spacing 1/8 is passed separately
    // from the frequency function and has to agree with i / 8.0.
    return WalkBand(
        first, static_cast<std::int64_t>(y.size()) - 1, [](std::int64_t i) { return i / 8.0; },
        [&y](std::int64_t i) { return y[static_cast<std::size_t>(i)]; }, lo, hi, 1.0 / 8);
}

TEST(BandWalkTest, ALineOnASharedLimitCountsInBothBands) {
    const std::vector<double> y{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const BandResult low = Walk(y, 0.0, 0.5);   // lines 0..4
    const BandResult high = Walk(y, 0.5, 1.0);  // lines 4..8
    EXPECT_EQ(low.lastPoint, 4);
    EXPECT_EQ(high.firstPoint, 4);
    // Each value equals its line number, so the area is mean height times width: 2 x 4/8 = 1 for
    // the low band, 6 x 4/8 = 3 for the high one.
    EXPECT_DOUBLE_EQ(low.area, (0 + 4) / 2.0 * 4 / 8);  // trapezoids of a straight line
    EXPECT_DOUBLE_EQ(high.area, (4 + 8) / 2.0 * 4 / 8);
    EXPECT_EQ(high.peakFrequency, 1.0);
}

TEST(BandWalkTest, OneLineBandHasAreaZeroAndAnEmptyBandNoPeak) {
    const std::vector<double> y{5, 6, 7, 8};
    const BandResult one = Walk(y, 0.2, 0.3);  // only line 2 (0.25 Hz)
    EXPECT_EQ(one.firstPoint, 2);
    EXPECT_EQ(one.lastPoint, 2);
    // A trapezoid needs two points, so a single line has no area but still supplies a peak;
    // HasPoints() tells it from an empty band.
    EXPECT_EQ(one.area, 0);
    EXPECT_EQ(one.peakFrequency, 0.25);

    const BandResult none = Walk(y, 0.13, 0.24);  // between lines 1 and 2
    EXPECT_FALSE(none.HasPoints());
    EXPECT_EQ(none.area, 0);
    EXPECT_TRUE(std::isnan(none.peakFrequency));

    // A band entirely below the first walked line (the smoothed source starts at line K).
    const BandResult below = Walk(y, 0.0, 0.2, 2);
    EXPECT_FALSE(below.HasPoints());
    EXPECT_TRUE(std::isnan(below.peakFrequency));
}

TEST(BandWalkTest, TiesKeepTheFirstPeak) {
    const BandResult r = Walk({1, 3, 3, 2}, 0.0, 1.0);
    EXPECT_EQ(r.peakFrequency, 1.0 / 8);
}

TEST(BandPowersTest, SharesAndRatiosNeverDivideByZero) {
    BandResult band;
    band.enabled = true;
    band.area = 2.0;
    // The third argument acts as one per cent of the total: an area of 2 over 0.5 is 4 %. With the
    // flag set the area is already in per cent, so it is multiplied back instead: 2 x 0.5 x 1e6 =
    // 1e6.
    SetBandPowers(band, false, 0.0, 1e6);
    EXPECT_EQ(band.BandArea, 2e6);
    EXPECT_TRUE(std::isnan(band.BandAreaNU));
    SetBandPowers(band, false, 0.5, 1e6);
    EXPECT_EQ(band.BandAreaNU, 4.0);
    SetBandPowers(band, true, 0.5, 1e6);  // the walk ran in per cent
    EXPECT_EQ(band.BandAreaNU, 2.0);
    EXPECT_EQ(band.BandArea, 1e6);

    EXPECT_TRUE(std::isnan(PercentOfTotal(1.0, 0.0)));

    struct Case {
        double lf, hf, mean;
        bool lfhf, ccvlf, ccvhf;
    };
    // An undefined ratio must come out non-finite, not as zero. Without LF power all three are
    // undefined, even with HF present; a zero mean spoils only the two coefficients of variation.
    for (const Case& c : {Case{4, 1, 1000, true, true, true}, Case{4, 0, 1000, false, true, false},
                          Case{0, 1, 1000, false, false, false}, Case{4, 1, 0, true, false, false}}) {
        const Ratios r = RatiosOf(c.lf, c.hf, c.mean);
        EXPECT_EQ(std::isfinite(r.LFHF), c.lfhf);
        EXPECT_EQ(std::isfinite(r.CCVLF), c.ccvlf);
        EXPECT_EQ(std::isfinite(r.CCVHF), c.ccvhf);
    }
    EXPECT_EQ(RatiosOf(4, 1, 1000).LFHF, 4.0);
    EXPECT_DOUBLE_EQ(RatiosOf(4, 1, 1000).LFShare, 0.8);
    // The coefficient is 100 x sqrt(4) / 1000 = 0.2 per cent of the mean.
    EXPECT_DOUBLE_EQ(RatiosOf(4, 1, 1000).CCVLF, 0.2);
}

TEST(BandTableTest, DefaultLimits) {
    const BandTable t = DefaultBandTable();
    // Each upper limit repeats as the next lower limit, so a line exactly on 0.04 Hz belongs to
    // two bands.
    EXPECT_EQ(t.BandMin, (std::array<double, 5>{0.0, 0.003, 0.04, 0.15, 0.4}));
    EXPECT_EQ(t.BandMax, (std::array<double, 5>{0.003, 0.04, 0.15, 0.4, 1.0}));
    EXPECT_TRUE(t.BandEnabled[0] && t.BandEnabled[4]);
    // The shell's settings start from the same table.
    const BandTable fromSettings = BandTableOf(shell::SystemSettings{});
    EXPECT_EQ(fromSettings.BandMin, t.BandMin);
    EXPECT_EQ(fromSettings.BandMax, t.BandMax);
    EXPECT_EQ(fromSettings.BandEnabled, t.BandEnabled);
}

}  // namespace
}  // namespace spectral

namespace spectral {
namespace {

TEST(BandTableTest, LimitMessagesOfBothWindows) {
    // The second argument picks the reason, the third the spacing before the two-letter names.
    // Texts are compared whole, so blanks count.
    EXPECT_EQ(BandScaleMessage(2, false, false), "Invalid LF SCALE entry!   (max<min)");
    EXPECT_EQ(BandScaleMessage(2, false, true), "Invalid  LF SCALE entry!   (max<min)");
    EXPECT_EQ(BandScaleMessage(4, true, false), "Invalid VHF SCALE entry!   (f_VHF_min < f_HF_max)");
    EXPECT_EQ(BandScaleMessage(3, true, true), "Invalid  HF SCALE entry!   (f_HF_min < f_LF_max)");
}

}  // namespace
}  // namespace spectral
