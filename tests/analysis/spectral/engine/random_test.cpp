// The engine's random numbers: the standard sequence underneath, our own transforms on top.

#include "analysis/spectral/engine/random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(RandomGenerator, UniformFollowsTheStandardEngineSequence) {
    // The 10000th output of a default-seeded mt19937_64 is fixed by the C++ standard.
    RandomGenerator rng;
    double u = 0;
    for (int i = 0; i < 10000; ++i) u = rng.Uniform();
    EXPECT_EQ(u, static_cast<double>(9981545732273789042ull >> 11) * 0x1.0p-53);
}

TEST(RandomGenerator, SeedRestartsTheSequenceIncludingTheSpareGaussian) {
    RandomGenerator a(42);
    const double g1 = a.Gaussian();
    const double g2 = a.Gaussian();
    a.Gaussian();  // leaves a spare value behind
    a.Seed(42);
    EXPECT_EQ(a.Gaussian(), g1);
    EXPECT_EQ(a.Gaussian(), g2);
}

TEST(RandomGenerator, RangesAndMoments) {
    RandomGenerator rng(9);
    const int n = 200000;
    double sum = 0, sum2 = 0;
    for (int i = 0; i < n; ++i) {
        const double u = rng.Uniform(-2.0, 3.0);
        ASSERT_GE(u, -2.0);
        ASSERT_LT(u, 3.0);
        const double g = rng.Gaussian(1.0, 2.0);
        ASSERT_TRUE(std::isfinite(g));
        sum += g;
        sum2 += g * g;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 1.0, 0.02);
    EXPECT_NEAR(sum2 / n - mean * mean, 4.0, 0.05);
}

}  // namespace
}  // namespace engine
