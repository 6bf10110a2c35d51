#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Numbers, FormatFixedUsesDotAndNoNegativeZero) {
    struct Case {
        double v;
        int d;
        const char* text;
    } cases[] = {
        {800.0, 2, "800.00"}, {0.125, 2, "0.12"}, {-0.001, 2, "0.00"}, {-1.5, 1, "-1.5"}, {2604.0, 2, "2604.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(common::FormatFixed(c.v, c.d), c.text) << c.v;
}

TEST(Numbers, ParseDoubleAcceptsEitherSeparator) {
    EXPECT_DOUBLE_EQ(*common::ParseDouble(" 12.5 "), 12.5);
    EXPECT_DOUBLE_EQ(*common::ParseDouble("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(*common::ParseDouble("+3e2"), 300.0);
    EXPECT_FALSE(common::ParseDouble(""));
    EXPECT_FALSE(common::ParseDouble("12.5x"));
    EXPECT_FALSE(common::ParseDouble("nan"));
}

TEST(Numbers, RoundIsHalfToEven) {
    EXPECT_EQ(common::Round(0.5), 0);
    EXPECT_EQ(common::Round(1.5), 2);
    EXPECT_EQ(common::Round(2.5), 2);
    EXPECT_EQ(common::Round(-2.5), -2);
    EXPECT_EQ(common::Trunc(-2.7), -2);
}

// Times and intervals far beyond any recording (found by fuzzing the converters) saturate instead of wrapping.
TEST(Numbers, RoundAndTruncSaturateOutsideTheIntegerRange) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(common::Round(3.24444e70), kMax);
    EXPECT_EQ(common::Trunc(1.2e24), kMax);
    EXPECT_EQ(common::Round(-1e300), kMin);
    EXPECT_EQ(common::Trunc(std::nan("")), 0);
    EXPECT_EQ(common::Round(9007199254740993.0), 9007199254740992);
}

}  // namespace
