#include "polyphase_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace detector_eval {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kHalfTapsPerPhase = 16;  // input samples on either side of each output sample
constexpr double kKaiserBeta = 8.0;    // about 80 dB stop-band attenuation
constexpr double kCutOffShare = 0.9;   // of the lower Nyquist frequency

// Zeroth-order modified Bessel function of the first kind (power series).
double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < 1e-17 * sum) break;
    }
    return sum;
}

// Low-pass taps at the up-sampled rate, 2 x half + 1 of them, summing to `up` (unit gain after zero stuffing).
std::vector<double> LowPass(int up, int down, std::int64_t half) {
    const double fc = kCutOffShare * 0.5 / std::max(up, down);  // cycles per up-sampled sample
    std::vector<double> h(static_cast<std::size_t>(2 * half + 1));
    const double i0beta = BesselI0(kKaiserBeta);
    for (std::int64_t k = -half; k <= half; ++k) {
        const double t = static_cast<double>(k);
        const double sinc = k == 0 ? 2.0 * fc : std::sin(2.0 * kPi * fc * t) / (kPi * t);
        const double r = t / static_cast<double>(half);
        const double w = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0beta;
        h[static_cast<std::size_t>(k + half)] = sinc * w;
    }
    const double sum = std::accumulate(h.begin(), h.end(), 0.0);
    for (double& v : h) v *= up / sum;
    return h;
}

}  // namespace

std::vector<double> ResamplePolyphase(const std::vector<double>& x, int from_rate, int to_rate) {
    const int g = std::gcd(from_rate, to_rate);
    const int up = to_rate / g, down = from_rate / g;
    if (up == down) return x;
    const std::int64_t half = static_cast<std::int64_t>(kHalfTapsPerPhase) * std::max(up, down);
    const std::vector<double> h = LowPass(up, down, half);
    const auto n_in = static_cast<std::int64_t>(x.size());
    const std::int64_t n_out = n_in * up / down;
    std::vector<double> y(static_cast<std::size_t>(n_out));
    for (std::int64_t n = 0; n < n_out; ++n) {
        const std::int64_t p = n * down;  // output position in up-sampled samples
        // input samples i with |p - i x up| <= half
        const std::int64_t i_lo = std::max<std::int64_t>(0, (p - half + up - 1) / up);
        const std::int64_t i_hi = std::min<std::int64_t>(n_in - 1, (p + half) / up);
        double acc = 0.0;
        for (std::int64_t i = i_lo; i <= i_hi; ++i)
            acc += x[static_cast<std::size_t>(i)] * h[static_cast<std::size_t>(p - i * up + half)];
        y[static_cast<std::size_t>(n)] = acc;
    }
    return y;
}

}  // namespace detector_eval
