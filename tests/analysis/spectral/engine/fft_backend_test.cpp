// The FFT backend against a long-double direct DFT, its inverses and DCTs, and its plan cache.

#include "analysis/spectral/engine/fft_backend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "analysis/spectral/engine/aligned_buffer.h"
#include "analysis/spectral/engine/random.h"

namespace engine {
namespace {

using Cld = std::complex<long double>;

// Direct DFT in long double, twiddles from a table indexed by (k n) mod N.
std::vector<Cld> DirectDft(const std::vector<double>& re, const std::vector<double>& im, int sign) {
    // The length comes from re alone, so im must hold at least as many values. The sum has no 1/n
    // factor: sign -1 gives the forward transform and +1 the unscaled inverse, which is what the
    // callers compare against.
    const std::size_t n = re.size();
    // Reducing k * j modulo n keeps every angle within one turn, so a large product costs no
    // precision in cos and sin. With n = 8, k = 3, j = 5 the index is 15 % 8 = 7.
    std::vector<Cld> twiddle(n);
    for (std::size_t j = 0; j < n; ++j) {
        const long double a = 2.0L * std::numbers::pi_v<long double> * static_cast<long double>(j) / n;
        twiddle[j] = Cld(std::cos(a), sign * std::sin(a));
    }
    std::vector<Cld> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        Cld s = 0;
        for (std::size_t j = 0; j < n; ++j) s += Cld(re[j], im[j]) * twiddle[(k * j) % n];
        out[k] = s;
    }
    return out;
}

// Each call advances the caller's generator, so the seed and the order of the calls together fix
// the test data.
std::vector<double> RandomVector(RandomGenerator& rng, std::size_t n) {
    std::vector<double> v(n);
    for (double& x : v) x = rng.Uniform(-1.0, 1.0);
    return v;
}

TEST(FftBackend, RealForwardMatchesDirectDft) {
    RandomGenerator rng(11);
    for (std::int64_t n : {1, 2, 8, 1000, 1024, 4096}) {
        SCOPED_TRACE(n);
        const auto x = RandomVector(rng, n);
        // An even n gives n / 2 + 1 interleaved (re, im) pairs, that is n + 2 doubles: 10 for n =
        // 8. The -7 filling makes a slot the transform leaves unwritten fail, where a zero could
        // pass for a correct imaginary part.
        std::vector<double> out(n + 2, -7.0);
        ASSERT_EQ(fft::RealForward(n, x.data(), out.data()), fft::Status::Ok);
        const auto ref = DirectDft(x, std::vector<double>(n, 0.0), -1);
        double l1 = 0;
        for (double v : x) l1 += std::fabs(v);
        // The tolerance follows the rounding growth of a fast transform, log2(n) stages times the
        // sum of magnitudes. The floor of 1 matters for n = 1, where log2 is 0 and the bound would
        // otherwise demand an exact result.
        const double bound = 1e-13 * std::max(1.0, std::log2(static_cast<double>(n))) * l1;
        // The spectrum of real input is conjugate-symmetric, so the bins above n / 2 carry nothing
        // new and are not in the output.
        for (std::int64_t k = 0; k <= n / 2; ++k) {
            // The subtraction runs in long double and is narrowed afterwards, so rounding the
            // reference does not add to the measured error.
            const double dre = static_cast<double>(out[2 * k] - ref[k].real());
            const double dim = static_cast<double>(out[2 * k + 1] - ref[k].imag());
            ASSERT_LE(std::hypot(dre, dim), bound) << "bin " << k;
        }
    }
}

TEST(FftBackend, ComplexForwardAndInverseMatchDirectDft) {
    RandomGenerator rng(12);
    const std::int64_t n = 512;
    const auto re = RandomVector(rng, n), im = RandomVector(rng, n);
    std::vector<double> ore(n), oim(n);
    double l1 = 0;
    for (std::int64_t j = 0; j < n; ++j) l1 += std::hypot(re[j], im[j]);
    // The factor 9 is log2(512); it has to change along with n.
    const double bound = 1e-13 * 9 * l1;
    for (int sign : {-1, 1}) {
        SCOPED_TRACE(sign);
        const auto status = sign < 0 ? fft::ComplexForward(n, re.data(), im.data(), ore.data(), oim.data())
                                     : fft::ComplexInverse(n, re.data(), im.data(), ore.data(), oim.data());
        ASSERT_EQ(status, fft::Status::Ok);
        const auto ref = DirectDft(re, im, sign);
        for (std::int64_t k = 0; k < n; ++k)
            ASSERT_LE(
                std::hypot(static_cast<double>(ore[k] - ref[k].real()), static_cast<double>(oim[k] - ref[k].imag())),
                bound);
    }
}

TEST(FftBackend, InversesAreUnscaledAndKeepTheirInput) {
    RandomGenerator rng(13);
    const std::int64_t n = 256;
    const auto x = RandomVector(rng, n);
    std::vector<double> packed(n + 2), back(n);
    ASSERT_EQ(fft::RealForward(n, x.data(), packed.data()), fft::Status::Ok);
    // The snapshot lets the exact comparison below prove that the inverse did not use its input as
    // scratch space.
    const auto packed_copy = packed;
    ASSERT_EQ(fft::RealInverse(n, packed.data(), back.data()), fft::Status::Ok);
    EXPECT_EQ(packed, packed_copy);
    // Forward followed by inverse multiplies by n, here 256, so callers have to divide by n
    // themselves.
    for (std::int64_t j = 0; j < n; ++j) EXPECT_NEAR(back[j], n * x[j], 1e-11);

    std::vector<double> y(n), z(n);
    ASSERT_EQ(fft::DctII(n, x.data(), y.data()), fft::Status::Ok);
    ASSERT_EQ(fft::DctIII(n, y.data(), z.data()), fft::Status::Ok);
    // The DCT pair has its own factor, 2n = 512, rather than the n of the real transform.
    for (std::int64_t j = 0; j < n; ++j) EXPECT_NEAR(z[j], 2.0 * n * x[j], 1e-10);
    // DCT-II sample k = 2 sum x[j] cos(pi k (2j + 1) / 2n).
    long double y3 = 0;
    // The round trip alone would miss a scale error in one DCT cancelled by the other, so sample 3
    // is also checked against the defining sum.
    for (std::int64_t j = 0; j < n; ++j)
        y3 += 2.0L * x[j] * std::cos(std::numbers::pi_v<long double> * 3 * (2 * j + 1) / (2.0L * n));
    EXPECT_NEAR(y[3], static_cast<double>(y3), 1e-12);
}

TEST(FftBackend, UnalignedAndAliasedArraysAreHandled) {
    RandomGenerator rng(14);
    const std::int64_t n = 64;
    const auto x = RandomVector(rng, n);
    std::vector<double> ref(n + 2);
    ASSERT_EQ(fft::RealForward(n, x.data(), ref.data()), fft::Status::Ok);
    // One slot for the offset plus the n + 2 values of the packed result.
    std::vector<double> shifted(n + 3), out(n + 3);
    std::copy(x.begin(), x.end(), shifted.begin() + 1);  // 8-byte offset: never 64-byte aligned
    ASSERT_EQ(fft::RealForward(n, shifted.data() + 1, out.data() + 1), fft::Status::Ok);
    // Alignment may not change the numbers: the shifted run has to equal the reference exactly,
    // with no tolerance.
    for (std::int64_t k = 0; k < n + 2; ++k) EXPECT_EQ(out[k + 1], ref[k]);
    // In place, through either call: the input buffer receives the result.
    for (bool in_place_call : {false, true}) {
        // A new buffer is filled on each pass because the transform overwrites its own input. It
        // needs n + 2 elements, not n, to take the result.
        AlignedBuffer buf;
        buf.Allocate(n + 2);
        std::copy(x.begin(), x.end(), buf.data());
        const auto status =
            in_place_call ? fft::RealForwardInPlace(n, buf.data()) : fft::RealForward(n, buf.data(), buf.data());
        ASSERT_EQ(status, fft::Status::Ok);
        for (std::int64_t k = 0; k < n + 2; ++k) EXPECT_NEAR(buf[k], ref[k], 1e-13) << k;
        // The samples are loaded again since the previous pass left a spectrum in this array.
        std::copy(x.begin(), x.end(), shifted.begin() + 1);  // unaligned in place
        ASSERT_EQ(fft::RealForwardInPlace(n, shifted.data() + 1), fft::Status::Ok);
        for (std::int64_t k = 0; k < n + 2; ++k) EXPECT_NEAR(shifted[k + 1], ref[k], 1e-13) << k;
    }
}

TEST(FftBackend, BadLengthIsReportedWithItsText) {
    double a[4] = {}, b[4] = {};
    // A zero length comes back as a status, not as an exception, so callers have to check the
    // return value.
    EXPECT_EQ(fft::RealForward(0, a, b), fft::Status::BadLength);
    EXPECT_STREQ(fft::StatusText(fft::Status::BadLength), "Transform length out of range");
    EXPECT_STREQ(fft::StatusText(fft::Status::Ok), "No error");
}

TEST(FftBackend, PlansAreMadeOncePerKindAndLength) {
    // The cache outlives a single call, so plans left by earlier transforms would upset the counts
    // below.
    fft::ClearPlanCache();
    const auto before = fft::GetCounters();
    EXPECT_EQ(before.plans_cached, 0u);
    std::vector<double> x(4096, 1.0), out(4098);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(fft::RealForward(1024, x.data(), out.data()), fft::Status::Ok);
        ASSERT_EQ(fft::RealForward(4096, x.data(), out.data()), fft::Status::Ok);
    }
    const auto after = fft::GetCounters();
    // Created plans and transforms are compared as differences from the first reading, which makes
    // earlier activity irrelevant. Three rounds over two lengths give 6 transforms but 2 plans.
    EXPECT_EQ(after.plans_created - before.plans_created, 2u);
    EXPECT_EQ(after.transforms_run - before.transforms_run, 6u);
    EXPECT_EQ(after.plans_cached, 2u);
}

}  // namespace
}  // namespace engine
