// The stored choices of the spectrum windows: clamping of damaged entries and the 32-bit limit of scaled values.

#include "analysis/spectral/spectral_settings.h"

#include <gtest/gtest.h>

#include <limits>

#include "analysis/shell/default_settings.h"

namespace spectral {
namespace {

TEST(SpectralSettingsTest, DamagedEntriesAreClampedToValidChoices) {
    struct Case {
        int index;
        std::int32_t stored;
        int FftOptions::*field;
        int expected;
    };
    for (const Case& c : {Case{13, 0, &FftOptions::FFTSpectrumType, 1}, Case{13, 7, &FftOptions::FFTSpectrumType, 3},
                          Case{14, -1, &FftOptions::FFTWindowIndex, 0}, Case{14, 12, &FftOptions::FFTWindowIndex, 11},
                          Case{43, 5, &FftOptions::FFTAreaSource, 1}, Case{42, 0, &FftOptions::FFTSmoothIndex, 1},
                          Case{42, -9, &FftOptions::FFTSmoothIndex, 1}, Case{18, 200, &FftOptions::FFTLogSpan, 6},
                          Case{16, 0, &FftOptions::FFTLogType, 1}}) {
        shell::CommonTable common{};
        shell::pref::Set(common, shell::pref::CommonIntKey{13}, 3);
        shell::pref::Set(common, shell::pref::CommonIntKey{16}, 1);
        shell::pref::Set(common, shell::pref::CommonIntKey{42}, 1);
        shell::pref::Set(common, shell::pref::CommonIntKey{c.index}, c.stored);
        EXPECT_EQ(ReadFftOptions(common).*c.field, c.expected) << "entry " << c.index << " = " << c.stored;
    }
    shell::CommonTable common{};
    shell::pref::Set(common, shell::pref::CommonIntKey{80}, 0);
    EXPECT_EQ(ReadAROptions(common, 1000).ARModelOrder, 1);
    shell::pref::Set(common, shell::pref::CommonIntKey{80}, 1000);
    EXPECT_EQ(ReadAROptions(common, 1000).ARModelOrder, 100);
    shell::pref::Set(common, shell::pref::CommonIntKey{70}, 4000);
    EXPECT_EQ(ReadAROptions(common, 1000).ARTotalPowerLimit, 0.04);
}

TEST(SpectralSettingsTest, ScaledValuesMustFitThirtyTwoBits) {
    EXPECT_TRUE(FitsScaled(21474.83647, key::FFTPowerMax));
    EXPECT_FALSE(FitsScaled(21474.83648, key::FFTPowerMax));
    EXPECT_FALSE(FitsScaled(100000000.0, key::ARPSDAxisMax));
    EXPECT_TRUE(FitsScaled(10000.0, key::FFTFreqMax));
    EXPECT_FALSE(FitsScaled(std::numeric_limits<double>::infinity(), key::FFTFreqMax));
    shell::CommonTable common{};
    Set(common, key::FFTPowerMax, 1e12);  // clamped, never wrapped
    EXPECT_EQ(shell::pref::Get(common, shell::pref::CommonIntKey{29}), std::numeric_limits<std::int32_t>::max());
    Set(common, key::FFTFreqMax, 0.125);
    EXPECT_EQ(shell::pref::Get(common, shell::pref::CommonIntKey{10}), 12);  // half to even
    Set(common, key::TotalPowerLimit, 0.04);
    EXPECT_EQ(shell::pref::Get(common, shell::pref::CommonIntKey{70}), 4000);
    EXPECT_EQ(Get(common, key::TotalPowerLimit), 0.04);
}

}  // namespace
}  // namespace spectral

namespace spectral {
namespace {

// The shipped common settings start the spectrum windows with the 0.04 Hz total-power limit.
// The spectral pages read a kept pair as the tachogram does, one step of the dialog's last decimal either side of
// equal limits, and never show frequencies below 0 Hz.
TEST(SpectralSettingsTest, KeptPairsSpanTheirValues) {
    struct Case {
        double min, max;
        double from, to;
    };
    for (const Case& c :
         {Case{0.5, 0.2, 0.2, 0.5}, Case{0.3, 0.3, 0.29, 0.31}, Case{0, 0, 0, 0.01}, Case{0.04, 0.4, 0.04, 0.4}}) {
        const shell::LimitSpan f = FrequencySpan(c.min, c.max);
        EXPECT_DOUBLE_EQ(f.min, c.from) << c.min << "/" << c.max;
        EXPECT_DOUBLE_EQ(f.max, c.to) << c.min << "/" << c.max;
    }
    EXPECT_DOUBLE_EQ(SpectralValueSpan(5, 2, false).min, 2);
    EXPECT_DOUBLE_EQ(SpectralValueSpan(0.01, 0.01, false).max, 0.011);
    EXPECT_DOUBLE_EQ(SpectralValueSpan(50, 50, true).min, 49);
}

TEST(SpectralSettingsTest, ShippedTotalPowerLimit) {
    EXPECT_EQ(ReadFftOptions(shell::DefaultCommonSettings()).FFTTotalPowerLimit, 0.04);
    EXPECT_EQ(ReadAROptions(shell::DefaultCommonSettings(), 1000).ARTotalPowerLimit, 0.04);
}

}  // namespace
}  // namespace spectral
