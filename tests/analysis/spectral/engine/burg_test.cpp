#include "analysis/spectral/engine/burg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/random.h"

namespace engine {
namespace {

std::vector<double> GaussianNoise(std::size_t n, std::uint64_t seed) {
    RandomGenerator random(seed);
    std::vector<double> e(n);
    for (double& v : e) v = random.Gaussian();
    return e;
}

void RemoveMean(std::vector<double>& x) {
    double mean = 0.0;
    for (double v : x) mean += v;
    mean /= static_cast<double>(x.size());
    for (double& v : x) v -= mean;
}

double Variance(const std::vector<double>& x) {  // of mean-free samples
    double s = 0.0;
    for (double v : x) s += v * v;
    return s / static_cast<double>(x.size());
}

// Worked by hand: p = 30, a0 = 7.5; num = 20, den = 43, d1 = 40/43; a0 = 7.5 (1 - d1^2) = 1867.5/1849;
// at the Nyquist frequency P = a0 / (1 + d1)^2 = 1867.5/6889.
TEST(Burg, FirstOrderByHand) {
    const std::vector<double> x{1, 2, 3, 4};
    const ARModel model = memcof(x, 1);
    ASSERT_EQ(model.ARCoefficients.size(), 1u);
    EXPECT_NEAR(model.ARCoefficients[0], 40.0 / 43.0, 1e-15);
    EXPECT_NEAR(model.ARMeanSquare, 1867.5 / 1849.0, 1e-12);
    EXPECT_NEAR(model.ARMeanSquare, 1.010005408, 1e-9);
    EXPECT_NEAR(evlmem(model.ARCoefficients, 0.5, model.ARMeanSquare), 0.271084337, 1e-9);
    EXPECT_NEAR(evlmem(model.ARCoefficients, 0.5, model.ARMeanSquare), 1867.5 / 6889.0, 1e-12);
}

// x_n = 0.75 x_(n-1) - 0.5 x_(n-2) + e_n with unit Gaussian e: the fit recovers phi and the noise power, and its
// spectrum follows the model's 1 / |1 - 0.75 z + 0.5 z^2|^2 over the whole grid.
TEST(Burg, RecoversSecondOrderProcess) {
    const std::size_t n = 65536;
    const std::vector<double> e = GaussianNoise(n + 200, 20240601);
    std::vector<double> x(n + 200, 0.0);
    for (std::size_t i = 2; i < x.size(); ++i) x[i] = 0.75 * x[i - 1] - 0.5 * x[i - 2] + e[i];
    x.erase(x.begin(), x.begin() + 200);  // drop the start-up transient
    RemoveMean(x);

    const ARModel model = memcof(x, 2);
    EXPECT_NEAR(model.ARCoefficients[0], 0.75, 0.02);
    EXPECT_NEAR(model.ARCoefficients[1], -0.5, 0.02);
    EXPECT_NEAR(model.ARMeanSquare, 1.0, 0.03);

    const std::vector<double> phi{0.75, -0.5};
    const int grid = 1000;
    for (int i = 1; i <= grid; ++i) {
        const double fdt = i * 0.5 / grid;
        const double expected = evlmem(phi, fdt, 1.0);
        // Closed form of the same model, independent of the phase recursion.
        const double w = 2.0 * std::numbers::pi * fdt;
        const double re = 1.0 - 0.75 * std::cos(w) + 0.5 * std::cos(2 * w);
        const double im = -0.75 * std::sin(w) + 0.5 * std::sin(2 * w);
        ASSERT_NEAR(expected, 1.0 / (re * re + im * im), 1e-9 * expected);
        ASSERT_NEAR(evlmem(model.ARCoefficients, fdt, model.ARMeanSquare), expected, 0.05 * expected) << "fdt " << fdt;
    }
}

// The grid of the AR window: dt = 0.5 s, 1000 points per Hz up to the Nyquist frequency 1 Hz. The sum of P(i) Df is
// (1/dt) times the integral of the normalised density over 0 .. 0.5, which for white noise is the variance.
TEST(Burg, WhiteNoiseTotalPowerIsTheVariance) {
    std::vector<double> x = GaussianNoise(8192, 77);
    for (double& v : x) v = 0.3 * v;
    RemoveMean(x);
    const ARModel model = memcof(x, 10);
    for (double d : model.ARCoefficients) EXPECT_LT(std::abs(d), 0.1);

    const double dt = 0.5;
    const int pointsPerHz = 1000;
    const int grid = static_cast<int>(std::lround(0.5 / dt)) * pointsPerHz;
    const double df = 1.0 / pointsPerHz;
    double total = 0.0;
    for (int i = 1; i <= grid; ++i) total += evlmem(model.ARCoefficients, i * 0.5 / grid, model.ARMeanSquare) * df;
    EXPECT_NEAR(total, Variance(x), 0.02 * Variance(x));
}

// A sine at fdt 0.1 in weak noise: the reflection coefficients approach 1 in size and the spectrum peaks at 0.1.
TEST(Burg, SinePeaksAtItsFrequency) {
    const std::size_t n = 4096;
    const std::vector<double> e = GaussianNoise(n, 5);
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = std::sin(2 * std::numbers::pi * 0.1 * i + 0.4) + 1e-3 * e[i];
    RemoveMean(x);
    const ARModel model = memcof(x, 4);
    EXPECT_LT(model.ARMeanSquare, 1e-4);
    int best = 0;
    double bestValue = 0.0;
    for (int i = 1; i <= 5000; ++i) {
        const double p = evlmem(model.ARCoefficients, i * 0.5 / 5000, model.ARMeanSquare);
        if (p > bestValue) bestValue = p, best = i;
    }
    EXPECT_NEAR(best * 0.5 / 5000, 0.1, 2e-4);
}

TEST(Burg, RefusesWhatCannotBeFitted) {
    const std::vector<double> ramp{1, 2, 3, 4};
    const std::vector<double> constant(64, 0.0);
    const std::vector<double> alternating{1, -1, 1, -1, 1, -1, 1, -1};  // order 1 predicts it exactly
    std::vector<double> withNaN{1, 2, 3, 4};
    withNaN[2] = std::numeric_limits<double>::quiet_NaN();

    EXPECT_THROW(memcof(ramp, 0), EInvalidParameter);
    EXPECT_THROW(memcof(ramp, 4), EInvalidParameter);  // order not below n
    EXPECT_THROW(memcof(ramp, 40), EInvalidParameter);
    EXPECT_THROW(memcof(std::vector<double>{}, 1), EInvalidParameter);
    EXPECT_THROW(memcof(constant, 2), EFloatingPointErr);
    EXPECT_THROW(memcof(withNaN, 1), EFloatingPointErr);
    EXPECT_NO_THROW(memcof(alternating, 1));
    EXPECT_THROW(memcof(alternating, 2), EFloatingPointErr);
    EXPECT_NO_THROW(memcof(ramp, 3));

    // d1 = 1 puts a pole at frequency 0.
    EXPECT_THROW(evlmem(std::vector<double>{1.0}, 0.0, 1.0), EFloatingPointErr);
    try {
        memcof(constant, 2);
    } catch (const EFloatingPointErr& error) {
        EXPECT_STREQ(error.what(), "The samples are constant: no autoregressive model can be fitted.");
    }
}

}  // namespace
}  // namespace engine
