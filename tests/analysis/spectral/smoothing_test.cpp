// Triangular smoothing: the weights, the ends, and the O(L) path against the direct sum.

#include "analysis/spectral/smoothing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "analysis/spectral/engine/random.h"

namespace spectral {
namespace {

TEST(SmoothingTest, KOneReturnsTheValuesWithoutTheirEndLines) {
    const std::vector<double> a{3, 1, 4, 1, 5, 9, 2, 6};
    const std::vector<double> s = TriangularSmooth(a, 1, 2.0);
    ASSERT_EQ(s.size(), a.size() - 2);
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i], a[i + 1] / 2.0);
}

TEST(SmoothingTest, WeightsKMinusDistanceOverKSquared) {
    // K = 2: weights 1, 2, 1 over 4 (the end points of the window have weight 0).
    const std::vector<double> a{0, 0, 4, 0, 0, 8, 0};
    const std::vector<double> s = TriangularSmooth(a, 2);
    ASSERT_EQ(s.size(), 3u);  // v = 2 .. 4
    EXPECT_DOUBLE_EQ(s[0], 2.0);
    EXPECT_DOUBLE_EQ(s[1], 1.0);
    EXPECT_DOUBLE_EQ(s[2], 2.0);
    EXPECT_TRUE(TriangularSmooth(a, 4).empty());  // L - 1 - K < K
    EXPECT_EQ(TriangularSmooth(a, 3).size(), 1u);
}

// The running box sums agree with the direct weighted sum within 1e-12 of the largest value, for small and
// large half-widths on a spectrum with a dynamic range like a real one.
TEST(SmoothingTest, BoxSumsEqualTheDirectSum) {
    engine::RandomGenerator random(7);
    std::vector<double> a(20000);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = random.Uniform() * (i % 997 == 0 ? 1e4 : 1.0) * 1e-3;
    const double maxValue = *std::max_element(a.begin(), a.end());
    for (int K : {9, 10, 64, 1000, 9999}) {
        SCOPED_TRACE(K);
        const std::vector<double> fast = TriangularSmooth(a, K, 0.37);
        const std::vector<double> direct = TriangularSmoothDirect(a, K, 0.37);
        ASSERT_EQ(fast.size(), direct.size());
        double worst = 0;
        for (std::size_t i = 0; i < fast.size(); ++i) worst = std::max(worst, std::abs(fast[i] - direct[i]));
        EXPECT_LE(worst, 1e-12 * maxValue / 0.37);
    }
}

}  // namespace
}  // namespace spectral
