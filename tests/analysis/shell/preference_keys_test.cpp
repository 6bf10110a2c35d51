// Typed keys over the 300-integer tables: each encoding reads and writes as its kind says.

#include "analysis/shell/default_settings.h"
#include "analysis/shell/preference_keys.h"
#include "analysis/shell/settings_store.h"
#include "tests/analysis/shell/stored_entry.h"

#include <gtest/gtest.h>

#include <limits>

namespace shell {
namespace {

namespace pk = pref;

TEST(PreferenceKeys, FlagsAreOnOnlyAtOneAndSwitchesAtAnyNonZero) {
    PreferenceSet t{};
    qumo_test::Stored(t, pk::tacho::NoBack.index) = 2;
    EXPECT_FALSE(pk::Get(t, pk::tacho::NoBack));  // a flag stored as 2 reads as off ...
    pk::Set(t, pk::tacho::NoBack, pk::Get(t, pk::tacho::NoBack));
    EXPECT_EQ(qumo_test::Stored(t, pk::tacho::NoBack.index), 0);  // ... and is written back as 0
    qumo_test::Stored(t, pk::common::TimeAxisHMS.index) = 2;
    EXPECT_TRUE(pk::Get(t, pk::common::TimeAxisHMS));
    qumo_test::Stored(t, pk::common::ShowGrid.index) = 2;
    EXPECT_FALSE(pk::Get(t, pk::common::ShowGrid));
}

TEST(PreferenceKeys, DirectionsAndPatternsFromADamagedFileAreClamped) {
    PreferenceSet t{};
    qumo_test::Stored(t, pk::tacho::GradientDirection.index) = 17;
    qumo_test::Stored(t, pk::histogram::Pattern.index) = -3;
    EXPECT_EQ(pk::Get(t, pk::tacho::GradientDirection), 6);
    EXPECT_EQ(pk::Get(t, pk::histogram::Pattern), 0);
    pk::Set(t, pk::fft::UlfPattern, 9);
    EXPECT_EQ(qumo_test::Stored(t, pk::fft::UlfPattern.index), 7);
}

TEST(PreferenceKeys, ScaledRealsRoundTripAndClampInsteadOfWrapping) {
    PreferenceSet t{};
    pk::Set(t, pk::tacho::Scaled25, 1.2345);
    EXPECT_EQ(qumo_test::Stored(t, 25), 12345);
    EXPECT_DOUBLE_EQ(pk::Get(t, pk::tacho::Scaled25), 1.2345);
    pk::Set(t, pk::tacho::Scaled25, 1e9);
    EXPECT_EQ(qumo_test::Stored(t, 25), std::numeric_limits<std::int32_t>::max());
    pk::Set(t, pk::tacho::Scaled25, -1e9);
    EXPECT_EQ(qumo_test::Stored(t, 25), std::numeric_limits<std::int32_t>::min());
}

TEST(PreferenceKeys, ColoursKeepRgbAndSystemColours) {
    PreferenceSet t{};
    pk::Set(t, pk::tacho::Plot, pk::Colour::Rgb(255, 128, 64));
    EXPECT_EQ(qumo_test::Stored(t, 0), 4227327);  // 255 + 256 x 128 + 65536 x 64
    const pk::Colour c = pk::Get(t, pk::tacho::Plot);
    EXPECT_EQ(c.Red(), 255);
    EXPECT_EQ(c.Green(), 128);
    EXPECT_EQ(c.Blue(), 64);
    qumo_test::Stored(t, 1) = static_cast<std::int32_t>(0x8000000F);  // a system colour (button face)
    EXPECT_TRUE(pk::Get(t, pk::tacho::Panel).IsSystem());
    EXPECT_EQ(pk::Get(t, pk::tacho::Panel).SystemIndex(), 15);
}

TEST(DefaultSettings, TablesAreUsableAsShipped) {
    const PreferenceSet common = DefaultCommonSettings();
    EXPECT_EQ(pk::Get(common, pk::common::SegmentLength), 300);
    EXPECT_TRUE(pk::Get(common, pk::common::ShowGrid));
    PreferenceSet repaired = common;
    EXPECT_TRUE(CheckCommonSettingsRanges(repaired, std::nullopt).empty());
    EXPECT_EQ(DefaultPreferenceSet(3), DefaultPreferenceSet(1));
    EXPECT_NE(DefaultPreferenceSet(2), DefaultPreferenceSet(1));
    const std::string system = DefaultSystemSettingsText(2);
    EXPECT_EQ(system.rfind("[settings]\r\nsavesett.=2\r\n", 0), 0u);
}

}  // namespace
}  // namespace shell
