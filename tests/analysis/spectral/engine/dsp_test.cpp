// Window functions, gains and the numeric helpers, checked against closed forms and published figures.

#include "analysis/spectral/engine/dsp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "analysis/spectral/engine/exceptions.h"

namespace engine {
namespace {

std::vector<double> Window(TTimeWindow kind, std::int64_t n, double att = 40.0) {
    // Returns a copy of the samples, so the result does not depend on how long the built window is
    // kept. The attenuation matters only to the kinds that use it.
    return BuildTimeWindow(kind, n, att)->w;
}

// Periodic cosine sums a0 - a1 cos + a2 cos2: coherent gain a0, ENBW (a0^2 + a1^2/2 + a2^2/2) / a0^2.
// Bartlett: coherent gain 1/2, ENBW 4/3 (closed forms of the triangle).
struct WindowConstants {
    TTimeWindow kind;
    double coherent_gain;
    double enbw;
};

class WindowConstantsTest : public ::testing::TestWithParam<WindowConstants> {};

TEST_P(WindowConstantsTest, CoherentGainAndNoiseBandwidthMatchClosedForms) {
    const WindowConstants& c = GetParam();
    const std::vector<double> w = Window(c.kind, 1024);
    const double sum = std::accumulate(w.begin(), w.end(), 0.0);
    const double sum2 = std::inner_product(w.begin(), w.end(), w.begin(), 0.0);
    // The coherent gain is the mean sample, and the noise bandwidth is N sum(w^2) / sum(w)^2. For
    // Hanning, a0 = a1 = 0.5 gives (0.25 + 0.125) / 0.25 = 1.5. The tolerance leaves room for
    // table figures rounded to four decimals.
    EXPECT_NEAR(sum / 1024.0, c.coherent_gain, 1e-4);
    EXPECT_NEAR(1024.0 * sum2 / (sum * sum), c.enbw, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowConstantsTest,
    ::testing::Values(WindowConstants{wtHanning, 0.5, 1.5}, WindowConstants{wtHamming, 0.54, 1.3628},
                      WindowConstants{wtBlackman, 0.42, 1.7268}, WindowConstants{wtBlackmanHarris, 0.42323, 1.7085},
                      WindowConstants{wtBlackmanExact, 0.42659071, 1.6937},
                      WindowConstants{wtFlatTop, 0.2810639, 2.9656}, WindowConstants{wtBartlet, 0.5, 4.0 / 3.0}));

TEST(WindowShapes, PeriodicFormsOfFourSamples) {
    // The period is N, not N - 1: 0.5 - 0.5 cos(2 pi j / 4) gives 0, 0.5, 1, 0.5, and the closing
    // zero of a symmetric window is left out. At this length the triangle has the same values.
    EXPECT_THAT(Window(wtHanning, 4), ::testing::Pointwise(::testing::DoubleNear(1e-15), {0.0, 0.5, 1.0, 0.5}));
    EXPECT_THAT(Window(wtBartlet, 4), ::testing::Pointwise(::testing::DoubleNear(1e-15), {0.0, 0.5, 1.0, 0.5}));
}

TEST(WindowShapes, CosineTaperUsesFullLengthPeriod) {
    const auto w = Window(wtCosineTappered, 100);
    EXPECT_EQ(w[0], 0.0);
    // The taper is 0.5 (1 - cos(2 pi j / 100)) on the outer ten samples of each end, so it reaches
    // only 0.0778 at j = 9 before the flat part begins at 1. The falling end starts at 0.0955,
    // because j = 90 mirrors j = 10, not j = 9.
    EXPECT_NEAR(w[9], 0.0778, 5e-5);
    EXPECT_EQ(w[10], 1.0);
    EXPECT_EQ(w[89], 1.0);
    EXPECT_NEAR(w[90], 0.0955, 5e-5);
    EXPECT_NEAR(w[99], 0.0010, 5e-5);
    const double sum = std::accumulate(w.begin(), w.end(), 0.0);
    EXPECT_DOUBLE_EQ(BuildTimeWindow(wtCosineTappered, 100, 40)->gain, 100.0 / sum);
}

TEST(WindowShapes, ExponentDecaysToOneHundredthWithGainFromItsSum) {
    const auto built = BuildTimeWindow(wtExponent, 1024, 40);
    EXPECT_EQ(built->w.front(), 1.0);
    // The decay runs over N - 1 steps, so sample 1023 lands on 0.01 itself. The mean of such a
    // decay is about 0.99 / ln(100) = 0.215, whose reciprocal is the gain near 4.65.
    EXPECT_NEAR(built->w.back(), 0.01, 1e-15);
    const double sum = std::accumulate(built->w.begin(), built->w.end(), 0.0);
    EXPECT_DOUBLE_EQ(built->gain, 1024.0 / sum);
    EXPECT_NEAR(built->gain, 4.65, 0.02);  // not the fixed 2.558 of a window of another decay
}

TEST(WindowShapes, FixedGains) {
    // These gains are reciprocals of the coherent gains, such as 1 / 0.54 = 1.85185185. They are
    // compared exactly, so adding digits to a constant changes the results and fails here.
    EXPECT_EQ(FixedWindowGain(wtRectangular), 1.0);
    EXPECT_EQ(FixedWindowGain(wtHanning), 2.0);
    EXPECT_EQ(FixedWindowGain(wtBartlet), 2.0);
    EXPECT_EQ(FixedWindowGain(wtHamming), 1.85185185);
    EXPECT_EQ(FixedWindowGain(wtFlatTop), 3.55790978);
    EXPECT_EQ(FixedWindowGain(wtBlackman), 2.38095238);
    EXPECT_EQ(FixedWindowGain(wtBlackmanHarris), 2.362782);
    EXPECT_EQ(FixedWindowGain(wtBlackmanExact), 2.344168);
}

TEST(Kaiser, BetaFromAttenuation) {
    // Attenuation is held between 13 and 300 dB. The lower end yields a beta of exactly 0, which
    // the rectangular case below relies on.
    EXPECT_EQ(LimitSidelobeAtt(5), 13.0);
    EXPECT_EQ(LimitSidelobeAtt(1000), 300.0);
    EXPECT_EQ(KaiserBeta(13.0), 0.0);
    EXPECT_NEAR(KaiserBeta(40), 5.481578, 1e-6);
    EXPECT_NEAR(KaiserBeta(100), 13.221594, 1e-6);
}

TEST(Kaiser, ZeroBetaIsRectangularAndSymmetricOtherwise) {
    const auto flat = BuildTimeWindow(wtKaiser, 64, 13.0);
    // With beta 0 both Bessel arguments are 0 and each sample is I0(0) / I0(0) = 1, exactly.
    EXPECT_THAT(flat->w, ::testing::Each(1.0));
    EXPECT_EQ(flat->gain, 1.0);
    const auto w = Window(wtKaiser, 65, 60);
    EXPECT_DOUBLE_EQ(w[32], 1.0);
    // Unlike the cosine windows, this one is symmetric about (N - 1) / 2. At the ends the
    // numerator is I0(0) = 1, leaving 1 / I0(beta).
    EXPECT_NEAR(w[0], 1.0 / static_cast<double>(BesselI0(KaiserBeta(60))), 1e-15);
    for (int j = 0; j < 65; ++j) EXPECT_NEAR(w[j], w[64 - j], 1e-15);
}

TEST(BesselI0, SeriesValues) {
    EXPECT_EQ(BesselI0(0), 1.0L);
    EXPECT_NEAR(static_cast<double>(BesselI0(1)), 1.2660658777520082, 1e-15);
    // Compared as a quotient because the value is in the thousands, where an absolute 1e-14 is
    // finer than a double can resolve.
    EXPECT_NEAR(static_cast<double>(BesselI0(10)) / 2815.716628466254, 1.0, 1e-14);
}

TEST(Chebyshev, FivePointsAtFortyDecibels) {
    std::vector<double> w(5);
    double gain = 0;
    // The last argument packs attenuation and length together as att / (12 N), here 40 / (12 x 5).
    // The gain is N over the sum: 5 / 2.9394 = 1.7010.
    ChebyshevWindow(5, gain, w, 40.0 / 60.0);
    EXPECT_THAT(w, ::testing::Pointwise(::testing::DoubleNear(5e-5), {0.2424, 0.7273, 1.0, 0.7273, 0.2424}));
    EXPECT_NEAR(gain, 1.7010, 5e-5);
}

TEST(Chebyshev, EvenLengthEndsInZeroWithCentreAtM) {
    std::vector<double> w(8);
    double gain = 0;
    ChebyshevWindow(8, gain, w, 40.0 / 96.0);
    // An even length holds a symmetric window of N - 1 points followed by a zero, so eight samples
    // peak at index 3.
    EXPECT_EQ(w[7], 0.0);
    EXPECT_EQ(std::max_element(w.begin(), w.end()) - w.begin(), 3);
    EXPECT_DOUBLE_EQ(w[3], 1.0);
    EXPECT_NEAR(gain, 1.8332, 5e-5);
}

// The O(N log N) closed form against the literal coefficient recursion.
TEST(Chebyshev, ClosedFormMatchesRecursion) {
    struct Case {
        std::int64_t n;
        double att;
    };
    // The cases mix odd and even lengths with both attenuation limits, 13 and 300 dB, since parity
    // changes the layout and extreme attenuation strains the arithmetic.
    for (const Case c : {Case{5, 40}, Case{6, 300}, Case{8, 40}, Case{33, 13}, Case{64, 100}, Case{1001, 40},
                         Case{4096, 60}, Case{4097, 150}, Case{16384, 40}, Case{16384, 300}}) {
        SCOPED_TRACE(::testing::Message() << "N = " << c.n << ", att = " << c.att);
        const double x = c.att / (12.0 * static_cast<double>(c.n));
        std::vector<double> fast(c.n), slow(c.n);
        double g_fast = 0, g_slow = 0;
        ChebyshevWindow(c.n, g_fast, fast, x);
        ChebyshevWindowRecursive(c.n, g_slow, slow, x);
        double worst = 0;
        for (std::int64_t j = 0; j < c.n; ++j) worst = std::max(worst, std::fabs(fast[j] - slow[j]));
        EXPECT_LE(worst, 1e-9);
        EXPECT_NEAR(g_fast, g_slow, 1e-9 * g_slow);
    }
}

TEST(Chebyshev, LargeWindowIsFiniteAndSymmetric) {
    const auto built = BuildTimeWindow(wtChebyshev, 1 << 20, 40);
    const auto& w = built->w;
    EXPECT_DOUBLE_EQ(w[(1 << 19) - 1], 1.0);
    EXPECT_EQ(w.back(), 0.0);
    // The last sample is the extra zero, so sample j pairs with N - 2 - j rather than N - 1 - j.
    for (std::int64_t j : {0, 1, 1000, 300000}) EXPECT_NEAR(w[j], w[(1 << 20) - 2 - j], 1e-12);
    EXPECT_TRUE(std::isfinite(built->gain));
    EXPECT_GT(built->gain, 1.0);
}

TEST(WindowErrors, TooShortWindowsRaiseFloatingPointError) {
    for (auto [kind, n] :
         {std::pair{wtKaiser, 1}, std::pair{wtExponent, 1}, std::pair{wtChebyshev, 4}, std::pair{wtHanning, 0}}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind << ", N " << n);
        EXPECT_THROW(BuildTimeWindow(kind, n, 40), EFloatingPointErr);
    }
    std::vector<double> w(4);
    double gain = 0;
    EXPECT_THROW(ChebyshevWindow(4, gain, w, 0.1), EFloatingPointErr);
    // The shortest lengths accepted: Kaiser needs two samples and Chebyshev five, one more than
    // the lengths refused above.
    EXPECT_NO_THROW(BuildTimeWindow(wtKaiser, 2, 40));
    EXPECT_NO_THROW(BuildTimeWindow(wtChebyshev, 5, 40));
}

TEST(WindowCache, SameKeySharesOneBuildAttenuationMatters) {
    // The cache outlives a single test, so it is emptied first. The comparisons below are of
    // pointers: equality means the same build was shared, not merely equal samples.
    ClearWindowCache();
    const auto a = BuildTimeWindow(wtKaiser, 256, 40);
    EXPECT_EQ(a, BuildTimeWindow(wtKaiser, 256, 40));
    EXPECT_NE(a, BuildTimeWindow(wtKaiser, 256, 41));
    // Hanning has no attenuation parameter, so a different value must not cause a second build.
    EXPECT_EQ(BuildTimeWindow(wtHanning, 256, 40), BuildTimeWindow(wtHanning, 256, 90));
    // Bounded: after many other windows the first one is built afresh (the caller's copy stays valid).
    for (int n = 300; n < 320; ++n) BuildTimeWindow(wtHamming, n, 40);
    const auto again = BuildTimeWindow(wtKaiser, 256, 40);
    EXPECT_NE(a, again);
    EXPECT_EQ(a->w, again->w);
}

TEST(ArrayHelpers, SquareValuesRoundsToSinglePrecisionFirst) {
    double a[3] = {0.1, -3.0, 0.0};
    SquareValues(3, a);
    // 0.1 becomes 0.10000000149 in single precision, and its square is held exactly in a double.
    // Squaring the double directly would give another last digit and fail the exact comparison.
    EXPECT_EQ(a[0], 0.010000000298023226);
    EXPECT_EQ(a[1], 9.0);
    EXPECT_EQ(a[2], 0.0);
}

TEST(ArrayHelpers, SplitComplex) {
    const double src[6] = {1, 2, 3, 4, 5, 6};
    double re[3] = {9, 9, 9}, im[3] = {9, 9, 9};
    // The nines are markers: a count of zero must leave the outputs untouched.
    SplitComplex(0, src, re, im);
    EXPECT_EQ(re[0], 9);
    SplitComplex(3, src, re, im);
    EXPECT_THAT(re, ::testing::ElementsAre(1, 3, 5));
    EXPECT_THAT(im, ::testing::ElementsAre(2, 4, 6));
}

}  // namespace
}  // namespace engine
