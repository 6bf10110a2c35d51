#pragma once
// Triangular smoothing of a spectrum: s(v) = sum over |d| <= K of (K - |d|) a(v + d) / (K^2 divisor), a weighted
// mean with weights K - |d| (K = 1 returns the values themselves), for v = K .. L-1-K only.

#include <span>
#include <vector>

namespace spectral {

// The smoothed values s(K) .. s(L-1-K) at indices 0 .. L-1-2K; empty when L-1-K < K or K < 1. Small K sums
// directly; large K uses two running box sums (a triangle is a box convolved with a box), O(L) whatever K, equal
// to the direct sum within 1e-12 of the largest value.
std::vector<double> TriangularSmooth(std::span<const double> a, int K, double divisor = 1.0);

// The direct sum, O(L K): the reference of the tests.
std::vector<double> TriangularSmoothDirect(std::span<const double> a, int K, double divisor = 1.0);

}  // namespace spectral
