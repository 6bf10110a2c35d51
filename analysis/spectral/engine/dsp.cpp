#include "analysis/spectral/engine/dsp.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <numbers>
#include <tuple>
#include <utility>

#include "analysis/spectral/engine/aligned_buffer.h"
#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/fft_backend.h"
#include "common/numbers.h"

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;

[[noreturn]] void FloatingPointError() { throw EFloatingPointErr(kFloatingPointText); }

double SumOf(const std::vector<double>& w) {
    double s = 0.0;
    for (double v : w) s += v;
    return s;
}

void CheckFinite(std::span<const double> w) {
    for (double v : w)
        if (!std::isfinite(v)) FloatingPointError();
}

// Gain N / sum(w) of the windows without a fixed gain.
double GainOf(const std::vector<double>& w) {
    const double s = SumOf(w);
    const double g = static_cast<double>(w.size()) / s;
    if (!std::isfinite(g) || s == 0.0) FloatingPointError();
    return g;
}

void CosineSum(std::vector<double>& w, double a0, double a1, double a2) {
    const auto n = static_cast<std::int64_t>(w.size());
    for (std::int64_t j = 0; j < n; ++j) {
        const double t = 2.0 * kPi * static_cast<double>(j) / static_cast<double>(n);
        w[static_cast<std::size_t>(j)] = a0 - a1 * std::cos(t) + a2 * std::cos(2.0 * t);
    }
}

}  // namespace

// The window is the normalised Fourier series of f(theta) = T_2M(x0 cos(theta/2)), a trigonometric polynomial
// of degree M in theta; its coefficients follow exactly from L >= 2M + 1 samples by one real FFT (L = N). The
// samples are computed without overflow or cancellation for large N, where x0 - 1 is tiny and T_2M(x0) large:
//   d = 1 - x = 2 sin^2(theta/4) - (x0 - 1) cos(theta/2), with x0 - 1 = 2 sin^2(pi X/4) / cos(pi X/2);
//   x <= 1: T_2M(x) = cos(2M phi), phi = 2 asin(sqrt(d/2));  x > 1: cosh(2M a), a = acosh(1 - d);
// and every sample is divided by T_2M(x0) = cosh(2M a0) in a form that cannot overflow. T_2M is even, so a
// negative x0 (X beyond 1) is taken by its magnitude, as the recursion would.
void ChebyshevWindow(std::int64_t N, double& Gain, std::span<double> W, double X) {
    if (N < 5 || static_cast<std::int64_t>(W.size()) < N) FloatingPointError();
    const std::int64_t M = (N - 1) / 2;
    const double twoM = 2.0 * static_cast<double>(M);
    const double c = std::cos(kPi * X / 2.0);
    if (!std::isfinite(c) || c == 0.0) FloatingPointError();
    const double ac = std::fabs(c);
    double e0 = 0.0;  // |x0| - 1 >= 0
    if (c > 0.0) {
        const double s = std::sin(kPi * X / 4.0);
        e0 = 2.0 * s * s / c;
    } else {
        e0 = (1.0 - ac) / ac;
    }
    const double a0 = std::log1p(e0 + std::sqrt(e0 * (2.0 + e0)));  // acosh(|x0|)
    const double e4 = std::exp(-2.0 * twoM * a0);
    // 1 / cosh(2M a0) = 2 exp(-2M a0) / (1 + exp(-4M a0))
    const double inv_tmax = 2.0 * std::exp(-twoM * a0) / (1.0 + e4);

    const std::int64_t L = N;
    AlignedBuffer f;  // the samples, then (in place) their spectrum
    try {
        f.Allocate(L + 2);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(BufferBytes(L + 2));
    }
    for (std::int64_t l = 0; l <= L / 2; ++l) {
        const double theta = 2.0 * kPi * static_cast<double>(l) / static_cast<double>(L);
        const double s4 = std::sin(theta / 4.0);
        const double ch = std::cos(theta / 2.0);
        const double d = 2.0 * s4 * s4 - e0 * ch;
        double v = 0.0;
        if (d >= 0.0) {
            const double phi = 2.0 * std::asin(std::sqrt(std::min(d, 2.0) / 2.0));
            v = std::cos(twoM * phi) * inv_tmax;
        } else {
            const double e = -d;
            const double a = std::log1p(e + std::sqrt(e * (2.0 + e)));
            // cosh(2M a) / cosh(2M a0)
            v = std::exp(twoM * (a - a0)) * (1.0 + std::exp(-2.0 * twoM * a)) / (1.0 + e4);
        }
        f[l] = v;
        if (l > 0) f[L - l] = v;
    }
    if (fft::RealForwardInPlace(L, f.data()) != fft::Status::Ok) FloatingPointError();
    const AlignedBuffer& spectrum = f;
    const double centre = spectrum[0];
    for (std::int64_t j = 0; j < N; ++j) {
        const std::int64_t k = j >= M ? j - M : M - j;
        W[static_cast<std::size_t>(j)] = k <= M ? spectrum[2 * k] / centre : 0.0;
    }
    if (N % 2 == 0) W[static_cast<std::size_t>(N - 1)] = 0.0;  // the coefficient M + 1 of T_2M is zero
    double sum = 0.0;
    for (std::int64_t j = 0; j < N; ++j) sum += W[static_cast<std::size_t>(j)];
    Gain = static_cast<double>(N) / sum;
    CheckFinite(W.first(static_cast<std::size_t>(N)));
    if (!std::isfinite(Gain)) FloatingPointError();
}

void ChebyshevWindowRecursive(std::int64_t N, double& Gain, std::span<double> W, double X) {
    if (N < 5 || static_cast<std::int64_t>(W.size()) < N) FloatingPointError();
    // Extended precision: in double the recursion itself drifts by about 1e-7 at N = 16384.
    using Real = long double;
    const Real x0 = 1.0L / std::cos(std::numbers::pi_v<Real> * static_cast<Real>(X) / 2.0L);
    const Real B = x0 * x0;
    const Real D = B - 1.0L;
    const Real C = B / 2.0L;
    const std::int64_t M = (N - 1) / 2;
    std::vector<Real> P(static_cast<std::size_t>(N + 2), 0.0L);
    std::vector<Real> Q(P.size(), 0.0L);
    std::vector<Real> R(P.size(), 0.0L);
    R[static_cast<std::size_t>(M + 1)] = 1.0L;
    Q[static_cast<std::size_t>(M)] = C;
    Q[static_cast<std::size_t>(M + 1)] = D;
    Q[static_cast<std::size_t>(M + 2)] = C;
    for (std::int64_t rep = 0; rep < M - 1; ++rep) {
        for (std::size_t j = 1; j <= static_cast<std::size_t>(N); ++j)
            P[j] = 2.0L * D * Q[j] + B * (Q[j - 1] + Q[j + 1]) - R[j];
        std::swap(R, Q);
        std::swap(Q, P);  // Q := the new coefficients; P keeps the old R as scratch
    }
    const std::vector<Real>& T = Q;  // the last computed coefficients (N >= 5: at least one pass)
    double sum = 0.0;
    for (std::int64_t j = 0; j < N; ++j) {
        W[static_cast<std::size_t>(j)] =
            static_cast<double>(T[static_cast<std::size_t>(j + 1)] / T[static_cast<std::size_t>(M + 1)]);
        sum += W[static_cast<std::size_t>(j)];
    }
    Gain = static_cast<double>(N) / sum;
    CheckFinite(W.first(static_cast<std::size_t>(N)));
}

long double BesselI0(long double X) {
    long double sum = 1.0L;
    long double term = 1.0L;
    long double k = 0.0L;
    while (term - sum * 2e-16L > 0.0L) {
        k += 2.0L;
        term = term * X * X / (k * k);
        sum += term;
    }
    return sum;
}

void SplitComplex(std::int64_t N, const double* Src, double* Re, double* Im) {
    for (std::int64_t i = 0; i < N; ++i) {
        Re[i] = Src[2 * i];
        Im[i] = Src[2 * i + 1];
    }
}

void SquareValues(std::int64_t N, double* A) {
    for (std::int64_t i = 0; i < N; ++i) {
        const double a = static_cast<double>(static_cast<float>(A[i]));
        A[i] = a * a;
    }
}

double LimitSidelobeAtt(double att_db) {
    if (std::isnan(att_db)) return 40.0;
    return std::clamp(att_db, 13.0, 300.0);
}

double KaiserBeta(double att_db) {
    if (att_db < 13.26) return 0.0;
    if (att_db <= 60.0) return 0.76609 * std::pow(att_db - 13.26, 0.4) + 0.09834 * (att_db - 13.26);
    return 0.12438 * (att_db + 6.3);
}

double FixedWindowGain(TTimeWindow kind) {
    switch (kind) {
        case wtRectangular:
            return 1.0;
        case wtHanning:
        case wtBartlet:
            return 2.0;
        case wtHamming:
            return 1.85185185;
        case wtFlatTop:
            return 3.55790978;
        case wtBlackman:
            return 2.38095238;
        case wtBlackmanHarris:
            return 2.362782;
        case wtBlackmanExact:
            return 2.344168;
        case wtCosineTappered:
        case wtKaiser:
        case wtChebyshev:
        case wtExponent:
            return 0.0;
    }
    return 0.0;
}

namespace {

std::shared_ptr<WindowValues> ComputeWindow(TTimeWindow kind, std::int64_t N, double att) {
    if (N < 1) FloatingPointError();
    auto result = std::make_shared<WindowValues>();
    std::vector<double>& w = result->w;
    try {
        w.assign(static_cast<std::size_t>(N), 1.0);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(BufferBytes(N));
    }
    const double n = static_cast<double>(N);
    result->gain = FixedWindowGain(kind);
    switch (kind) {
        case wtRectangular:
            break;
        case wtHanning:
            for (std::int64_t j = 0; j < N; ++j)
                w[static_cast<std::size_t>(j)] = (1.0 - std::cos(2.0 * kPi * static_cast<double>(j) / n)) * 0.5;
            break;
        case wtHamming:
            CosineSum(w, 0.54, 0.46, 0.0);
            break;
        case wtFlatTop:
            CosineSum(w, 0.2810639, 0.5208972, 0.1980399);
            break;
        case wtBlackman:
            CosineSum(w, 0.42, 0.5, 0.08);
            break;
        case wtBlackmanHarris:
            CosineSum(w, 0.42323, 0.49755, 0.07922);
            break;
        case wtBlackmanExact:
            CosineSum(w, 0.42659071, 0.49656062, 0.07684867);
            break;
        case wtBartlet:
            for (std::int64_t j = 0; j < N; ++j)
                w[static_cast<std::size_t>(j)] = 1.0 - std::fabs((2.0 * static_cast<double>(j) - n) / n);
            break;
        case wtCosineTappered: {
            // The taper uses the full length in the cosine's period: it rises to about 0.095 over the first
            // tenth, steps to 1, and the end taper continues the same cosine down towards 0.
            const std::int64_t taper = common::Round(n / 10.0);
            for (std::int64_t j = 0; j < N; ++j)
                if (j < taper || j >= N - taper)
                    w[static_cast<std::size_t>(j)] = (1.0 - std::cos(2.0 * kPi * static_cast<double>(j) / n)) * 0.5;
            result->gain = GainOf(w);
            break;
        }
        case wtKaiser: {
            if (N < 2) FloatingPointError();
            const long double beta = KaiserBeta(att);
            const long double i0beta = BesselI0(beta);
            const long double half = (static_cast<long double>(N) - 1.0L) / 2.0L;
            for (std::int64_t j = 0; j < N; ++j) {
                const long double g = (static_cast<long double>(j) - half) / half;
                const long double r = 1.0L - g * g;
                w[static_cast<std::size_t>(j)] =
                    static_cast<double>(BesselI0(beta * std::sqrt(std::max(r, 0.0L))) / i0beta);
            }
            result->gain = GainOf(w);
            break;
        }
        case wtChebyshev:
            ChebyshevWindow(N, result->gain, w, att / (12.0 * n));
            break;
        case wtExponent: {
            // Decays from 1 to 0.01. Its gain is N / sum(w) like the other computed windows (a fixed figure
            // belongs to a window of another decay and misreads amplitudes by almost half).
            if (N < 2) FloatingPointError();
            for (std::int64_t j = 0; j < N; ++j)
                w[static_cast<std::size_t>(j)] =
                    std::exp2(static_cast<double>(j) * std::log(0.01) / (n - 1.0) * std::numbers::log2e);
            result->gain = GainOf(w);
            break;
        }
        default:
            FloatingPointError();
    }
    CheckFinite(w);
    if (!std::isfinite(result->gain)) FloatingPointError();
    return result;
}

struct WindowCache {
    using Key = std::tuple<int, std::int64_t, double>;
    // A few windows per component; bounded in bytes too (a window of 2^20 points takes 8 MB).
    static constexpr std::size_t kCapacity = 12;
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    std::mutex mutex;
    std::map<Key, std::shared_ptr<const WindowValues>> windows;
    std::deque<Key> order;  // oldest first
    std::size_t bytes = 0;

    void EvictOld() {
        while (order.size() > 1 && (order.size() > kCapacity || bytes > kMaxBytes)) {
            auto it = windows.find(order.front());
            bytes -= it->second->w.size() * sizeof(double);
            windows.erase(it);
            order.pop_front();
        }
    }
};

WindowCache& Windows() {
    static WindowCache cache;
    return cache;
}

}  // namespace

std::shared_ptr<const WindowValues> BuildTimeWindow(TTimeWindow kind, std::int64_t N, double sidelobe_att_db) {
    const bool uses_att = kind == wtKaiser || kind == wtChebyshev;
    const WindowCache::Key key{static_cast<int>(kind), N, uses_att ? sidelobe_att_db : 0.0};
    WindowCache& cache = Windows();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.windows.find(key); it != cache.windows.end()) return it->second;
    }
    std::shared_ptr<const WindowValues> built = ComputeWindow(kind, N, sidelobe_att_db);
    std::lock_guard lock(cache.mutex);
    if (cache.windows.emplace(key, built).second) {
        cache.order.push_back(key);
        cache.bytes += built->w.size() * sizeof(double);
        cache.EvictOld();
    }
    return built;
}

void ClearWindowCache() {
    WindowCache& cache = Windows();
    std::lock_guard lock(cache.mutex);
    cache.windows.clear();
    cache.order.clear();
    cache.bytes = 0;
}

}  // namespace engine
