#pragma once
// Numeric routines of the engine that belong to no class: the twelve time windows with their amplitude gains,
// the Dolph-Chebyshev window, the Bessel function I0, the Kaiser parameter and two array helpers.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// Window kinds; the ordinals are stored in settings and must not change.
enum TTimeWindow : std::int32_t {
    wtRectangular = 0,
    wtHanning = 1,
    wtHamming = 2,
    wtFlatTop = 3,
    wtBartlet = 4,
    wtBlackman = 5,
    wtBlackmanHarris = 6,
    wtBlackmanExact = 7,
    wtCosineTappered = 8,
    wtKaiser = 9,
    wtChebyshev = 10,
    wtExponent = 11,
};
inline constexpr int kTimeWindowCount = 12;

// Fills W[0 .. N-1] with the Dolph-Chebyshev window for the parameter X (the analysis passes
// SidelobeAtt / (12 N)): the coefficients of T_2M(x0 cos(theta/2)) as a series in e^(i k theta), M = (N-1) div 2,
// x0 = 1 / cos(pi X / 2), normalised to 1 at the centre; for even N the last value is 0 and the maximum lies at
// j = M. Gain := N / sum(W). Computed in O(N log N) from samples of the polynomial; needs N >= 5.
// Throws EFloatingPointErr (kFloatingPointText) for N < 5 or a non-finite result.
void ChebyshevWindow(std::int64_t N, double& Gain, std::span<double> W, double X);

// The same window by the literal O(N^2) coefficient recursion, in extended precision (the reference of the
// tests; in double the recursion itself drifts by about 1e-7 at N = 16384; slow for large N).
void ChebyshevWindowRecursive(std::int64_t N, double& Gain, std::span<double> W, double X);

// Modified Bessel function of the first kind, order 0, by its power series.
long double BesselI0(long double X);

// Re[i] := Src[2i], Im[i] := Src[2i+1] for i = 0 .. N-1 (nothing for N <= 0).
void SplitComplex(std::int64_t N, const double* Src, double* Re, double* Im);

// A[i] := a * a with a = A[i] rounded to a 32-bit float first (so 0.1 gives 0.010000000298023226).
void SquareValues(std::int64_t N, double* A);

// Side-lobe attenuation limited to 13 .. 300 dB (the value the components then hold).
double LimitSidelobeAtt(double att_db);
// Kaiser beta for an attenuation already limited: 0 below 13.26 dB, the two-piece formula above.
double KaiserBeta(double att_db);

// Fixed amplitude gain of a window; 0 for the windows whose gain is N / sum(w) (cosine taper, Kaiser, Chebyshev,
// exponent), which come with the built window.
double FixedWindowGain(TTimeWindow kind);

// A built window: N values and the gain by which the analysis undoes its attenuation.
struct WindowValues {
    std::vector<double> w;
    double gain = 1.0;
};

// Builds window `kind` of N samples (sidelobe_att_db, already limited, is used by Kaiser and Chebyshev only).
// Periodic forms (cosines over N). The rectangular window is all ones with gain 1. Results are cached by
// (kind, N, attenuation) and shared. Throws EFloatingPointErr (kFloatingPointText) when N < 1, N < 2 for Kaiser
// and exponent, N < 5 for Chebyshev, or any value is not finite.
std::shared_ptr<const WindowValues> BuildTimeWindow(TTimeWindow kind, std::int64_t N, double sidelobe_att_db);

// Drops the cached windows (tests and memory pressure).
void ClearWindowCache();

}  // namespace engine
