#include "common/numbers.h"

#include <gtest/gtest.h>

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

}  // namespace
