#pragma once
// The engine's transforms. FFTW stays behind this interface: no other file of the system includes fftw3.h.
//
// Plans are made once per (kind, length) with FFTW_ESTIMATE (deterministic, never touches the arrays) in a
// process-wide cache and run through FFTW's new-array interface, so two components with different lengths never
// share tables. Arrays that are not 64-byte aligned (or that alias) are copied through aligned scratch space.
// Long transforms (2^18 points and more) run on a fixed two threads; the results stay the same bit for bit from
// run to run (see kThreadedLength in the .cpp).
// All transforms are unscaled, as the analysis expects:
//   forward  X[k] = sum_n x[n] e^(-2 pi i k n / N)
//   inverse  x[n] = sum_k X[k] e^(+2 pi i k n / N)      (so forward then inverse multiplies by N)

#include <cstdint>

namespace engine::fft {

// Outcome of a transform call; the analysis turns anything but Ok into "RealFFTNip: " + StatusText.
enum class Status : std::int32_t {
    Ok = 0,
    BadLength = 1,  // length below 1 or beyond what the backend plans
    NoPlan = 2,     // the backend could not make a plan
    NoMemory = 3,   // scratch space could not be allocated
};
const char* StatusText(Status status);

// Forward FFT of n real samples; `out` receives n/2 + 1 complex values as interleaved pairs (re, im), so it needs
// n + 2 elements (the packing of the analysis' transform output buffer).
[[nodiscard]] Status RealForward(std::int64_t n, const double* in, double* out);

// RealForward in place: `data` holds n samples and room for n + 2 elements; it receives the n/2 + 1 pairs.
// (FFTW's in-place plan for large n is markedly faster than its out-of-place one at the same planning rigour.)
[[nodiscard]] Status RealForwardInPlace(std::int64_t n, double* data);

// Inverse of RealForward: `packed` holds n/2 + 1 interleaved pairs (n + 2 elements, left unchanged); `out`
// receives n real samples, unscaled (n times the original signal). The imaginary parts of bin 0 and of the
// Nyquist bin (even n) are ignored, as a real signal has none.
[[nodiscard]] Status RealInverse(std::int64_t n, const double* packed, double* out);

// Complex FFT of n points held as separate real and imaginary arrays.
[[nodiscard]] Status ComplexForward(std::int64_t n, const double* re, const double* im, double* out_re, double* out_im);
[[nodiscard]] Status ComplexInverse(std::int64_t n, const double* re, const double* im, double* out_re, double* out_im);

// Discrete cosine transforms, unscaled:
//   DctII:  y[k] = 2 sum_{j=0}^{n-1} x[j] cos(pi k (2j + 1) / (2n))
//   DctIII: y[k] = x[0] + 2 sum_{j=1}^{n-1} x[j] cos(pi j (2k + 1) / (2n))
// DctIII(DctII(x)) = 2n x.
[[nodiscard]] Status DctII(std::int64_t n, const double* in, double* out);
[[nodiscard]] Status DctIII(std::int64_t n, const double* in, double* out);

struct Counters {
    std::uint64_t plans_created = 0;   // plans made since the process started (a cache miss each)
    std::uint64_t transforms_run = 0;  // transforms executed
    std::uint64_t plans_cached = 0;    // plans currently held
};
Counters GetCounters();

// Drops every cached plan (tests start from an empty cache with it; the counters keep running).
void ClearPlanCache();

}  // namespace engine::fft
