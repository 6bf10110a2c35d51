#include "analysis/spectral/engine/burg.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "analysis/spectral/engine/exceptions.h"

namespace engine {

namespace {

// Burg's reflection coefficient of stage k from the error sums; refuses a stage without prediction error.
double Reflection(double num, double den, int k) {
    if (!(den > 0.0) || !std::isfinite(den) || !std::isfinite(num)) {
        if (k == 1) throw EFloatingPointErr("The samples are constant: no autoregressive model can be fitted.");
        throw EFloatingPointErr("The samples leave no prediction error at model order " + std::to_string(k - 1) +
                                ": choose a model order below " + std::to_string(k) + ".");
    }
    return 2.0 * num / den;
}

}  // namespace

ARModel memcof(std::span<const double> samples, int m) {
    const std::size_t n = samples.size();
    if (m < 1 || static_cast<std::size_t>(m) >= n)
        throw EInvalidParameter("The model order (" + std::to_string(m) +
                                ") must be at least 1 and below the number of samples (" + std::to_string(n) + ").");

    double p = 0.0;
    for (double x : samples) p += x * x;
    if (!std::isfinite(p)) throw EFloatingPointErr("The samples contain values that are not finite numbers.");

    ARModel model;
    double a0 = p / static_cast<double>(n);
    std::vector<double>& d = model.ARCoefficients;
    d.assign(static_cast<std::size_t>(m), 0.0);
    std::vector<double> wkm(static_cast<std::size_t>(m), 0.0);  // coefficients of the previous stage

    // Forward errors wk1 = x[0 .. n-2], backward errors wk2 = x[1 .. n-1].
    std::vector<double> wk1(samples.begin(), samples.end() - 1);
    std::vector<double> wk2(samples.begin() + 1, samples.end());

    // Sums of stage 1; every later stage's sums are gathered while the errors are updated (same order of
    // operations as separate passes, one pass over memory fewer).
    double num = 0.0;
    double den = 0.0;
    for (std::size_t j = 0; j < n - 1; ++j) {
        num += wk1[j] * wk2[j];
        den += wk1[j] * wk1[j] + wk2[j] * wk2[j];
    }

    for (int k = 1; k <= m; ++k) {
        const std::size_t ku = static_cast<std::size_t>(k);
        d[ku - 1] = Reflection(num, den, k);
        a0 *= 1.0 - d[ku - 1] * d[ku - 1];
        for (std::size_t i = 1; i < ku; ++i) d[i - 1] = wkm[i - 1] - d[ku - 1] * wkm[ku - i - 1];
        if (k == m) break;
        for (std::size_t i = 0; i < ku; ++i) wkm[i] = d[i];

        // Errors of stage k+1 over j = 0 .. n-k-2 (wk2 uses wk1[j+1] before its own update).
        const double r = wkm[ku - 1];
        const std::size_t count = n - ku - 1;
        double* w1 = wk1.data();
        double* w2 = wk2.data();
        num = 0.0;
        den = 0.0;
        for (std::size_t j = 0; j < count; ++j) {
            w1[j] -= r * w2[j];
            w2[j] = w2[j + 1] - r * w1[j + 1];
            num += w1[j] * w2[j];
            den += w1[j] * w1[j] + w2[j] * w2[j];
        }
    }
    model.ARMeanSquare = a0;
    return model;
}

double evlmem(std::span<const double> coefficients, double fdt, double a0) {
    const double theta = 6.28318530717959 * fdt;
    const double wpr = std::cos(theta);
    const double wpi = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    double sumr = 1.0;
    double sumi = 0.0;
    for (double dk : coefficients) {
        const double t = wr;
        wr = t * wpr - wi * wpi;
        wi = wi * wpr + t * wpi;
        sumr -= dk * wr;
        sumi -= dk * wi;
    }
    const double denominator = sumr * sumr + sumi * sumi;
    const double result = a0 / denominator;
    if (!(denominator > 0.0) || !std::isfinite(result))
        throw EFloatingPointErr(
            "The autoregressive model has a pole on the frequency axis: its spectrum is infinite there.");
    return result;
}

}  // namespace engine
