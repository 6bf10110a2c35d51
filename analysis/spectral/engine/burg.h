#pragma once
// Burg (maximum-entropy) autoregressive spectrum estimation: the model x_n = sum_k d_k x_(n-k) + e_n is fitted by
// Burg's recursion (memcof) and its power spectrum P(f) = a0 / |1 - sum_k d_k e^(i k 2 pi f dt)|^2 is evaluated one
// frequency at a time (evlmem).

#include <span>
#include <vector>

namespace engine {

// The fitted all-pole model.
struct ARModel {
    // a0: mean square of the samples, reduced by (1 - d_k^2) at every stage; the model's prediction-error power.
    double ARMeanSquare = 0.0;
    // d1 .. dm at indices 0 .. m-1.
    std::vector<double> ARCoefficients;
};

// Fits an order-m model to the samples (the caller removes the mean first). Costs O(n m) time and 2n doubles of
// work memory. Throws EInvalidParameter when m < 1 or m >= n, and EFloatingPointErr when the samples are not all
// finite or a stage is left without prediction error (constant input, or a signal the lower orders already
// predict exactly), where Burg's reflection coefficient would divide by zero.
ARModel memcof(std::span<const double> samples, int m);

// Power spectral density of the model at the normalised frequency fdt (frequency times sampling interval,
// 0 < fdt <= 0.5); with samples in s the result is in s^2 per unit of normalised frequency. The phase factors are
// advanced by complex multiplication, one cos/sin per call. Throws EFloatingPointErr when the model has a pole
// exactly at fdt (the result would be infinite).
double evlmem(std::span<const double> coefficients, double fdt, double a0);

}  // namespace engine
