#include "analysis/spectral/smoothing.h"

#include <cstdint>

namespace spectral {
namespace {

constexpr int kDirectLimit = 8;  // up to this K the direct sum is cheaper than the box sums

std::int64_t SmoothedCount(std::int64_t L, int K) { return K < 1 || L - 1 - K < K ? 0 : L - 2 * std::int64_t{K}; }

}  // namespace

std::vector<double> TriangularSmoothDirect(std::span<const double> a, int K, double divisor) {
    const auto L = static_cast<std::int64_t>(a.size());
    std::vector<double> s(static_cast<std::size_t>(SmoothedCount(L, K)));
    for (std::int64_t v = K; v < K + static_cast<std::int64_t>(s.size()); ++v) {
        double sum = 0;
        for (std::int64_t i = v - K; i <= v + K; ++i) {
            const double w = static_cast<double>(K - (i < v ? v - i : i - v)) / K;
            sum += a[static_cast<std::size_t>(i)] * w / divisor;
        }
        s[static_cast<std::size_t>(v - K)] = sum * 2 / static_cast<double>((v + K) - (v - K));
    }
    return s;
}

std::vector<double> TriangularSmooth(std::span<const double> a, int K, double divisor) {
    if (K <= kDirectLimit) return TriangularSmoothDirect(a, K, divisor);
    const auto L = static_cast<std::int64_t>(a.size());
    const std::int64_t n = SmoothedCount(L, K);
    std::vector<double> s(static_cast<std::size_t>(n));
    if (n == 0) return s;
    // The weights K - |d| for |d| <= K-1 are the box of K ones convolved with itself, so
    // T(v) = sum_{j=0}^{K-1} B(v - K + 1 + j) with B(u) = sum_{i=0}^{K-1} a(u + i). Both box sums come from prefix
    // sums in extended precision, which keeps the cancellation error far below 1e-12 of the largest value.
    std::vector<long double> prefix(static_cast<std::size_t>(L + 1));
    for (std::int64_t i = 0; i < L; ++i) prefix[i + 1] = prefix[i] + a[static_cast<std::size_t>(i)];
    const std::int64_t boxes = L - K + 1;  // B(u) for u = 0 .. L-K
    std::vector<long double> boxPrefix(static_cast<std::size_t>(boxes + 1));
    for (std::int64_t u = 0; u < boxes; ++u) boxPrefix[u + 1] = boxPrefix[u] + (prefix[u + K] - prefix[u]);
    const long double scale = 1.0L / (static_cast<long double>(K) * K * divisor);
    for (std::int64_t v = K; v < K + n; ++v) {
        const std::int64_t u0 = v - K + 1;  // B(u0) .. B(u0 + K - 1)
        s[static_cast<std::size_t>(v - K)] = static_cast<double>((boxPrefix[u0 + K] - boxPrefix[u0]) * scale);
    }
    return s;
}

}  // namespace spectral
