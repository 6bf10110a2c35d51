/*
 * Turns knots into cubic pieces in two stages: Fit sets up one equation per inner knot for the
 * quadratic coefficients and has SolveTridiagonal solve them, then derives the other coefficients
 * from that solution. ValueAt searches the finished pieces. It also reads the knot times through
 * the span that Fit kept, so the caller's x array must stay alive and unchanged until the last
 * ValueAt call.
 */
#include "analysis/shell/cubic_spline.h"

#include <cmath>
#include <cstddef>

namespace shell {

void SolveTridiagonal(std::span<const float> sub, std::span<float> diag, std::span<const float> sup,
                      std::span<float> rhs, std::span<float> solution) {
    const std::size_t m = diag.size();
    if (m == 0) return;
    for (std::size_t i = 1; i < m; ++i) {
        const float mult = sub[i] / diag[i - 1];
        if (std::fabs(mult) <= 1e-20f) continue;
        diag[i] -= mult * sup[i - 1];
        rhs[i] -= mult * rhs[i - 1];
    }
    const float lastPivot = diag[m - 1];
    solution[m - 1] = std::fabs(lastPivot) <= 1e-20f ? 1e-20f : rhs[m - 1] / lastPivot;
    // Runs from m - 2 down to 0, because each unknown needs the one after it; with m = 1 the body
    // is skipped.
    for (std::size_t i = m - 1; i-- > 0;) solution[i] = (rhs[i] - sup[i] * solution[i + 1]) / diag[i];
}

void NaturalSpline::Fit(std::span<const float> x, std::span<const float> y) {
    x_ = x;
    const std::size_t knots = x.size();
    pieces_.resize(knots);
    if (knots == 0) return;
    const std::size_t n = knots - 1;
    pieces_[n] = SplinePiece{y[n], 0, 0, 0};
    if (n == 0) return;

    h_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const float h = x[k + 1] - x[k];
        h_[k] = h == 0.0f ? 0.0001f : h;
    }
    // Second-derivative terms c[1..n-1]; c[0] = c[n] = 0.
    c_.assign(n + 1, 0.0f);
    const std::size_t m = n - 1;
    if (m > 0) {
        sub_.resize(m);
        diag_.resize(m);
        sup_.resize(m);
        rhs_.resize(m);
        for (std::size_t i = 0; i < m; ++i) {
            const std::size_t k = i + 1;
            sub_[i] = h_[k - 1];
            diag_[i] = 2.0f * (h_[k - 1] + h_[k]);
            sup_[i] = h_[k];
            rhs_[i] = 3.0f * ((y[k + 1] - y[k]) / h_[k] - (y[k] - y[k - 1]) / h_[k - 1]);
        }
        SolveTridiagonal(sub_, diag_, sup_, rhs_, std::span<float>(c_.data() + 1, m));
    }
    // For the knots (0,0), (1,1), (2,0) the one equation is 4c = -6, so c[1] = -1.5 and b starts
    // at 1 + 0.5 = 1.5. The next slope is 1.5 + 1·(0 - 1.5) = 0, flat at the peak.
    float b = (y[1] - y[0]) / h_[0] - h_[0] * c_[1] / 3.0f;
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0) b = b + h_[k - 1] * (c_[k - 1] + c_[k]);
        pieces_[k] = SplinePiece{y[k], b, c_[k], (c_[k + 1] - c_[k]) / (3.0f * h_[k])};
    }
}

float NaturalSpline::ValueAt(float t) const {
    if (pieces_.empty()) return 0.0f;
    const std::size_t n = pieces_.size() - 1;
    for (std::size_t k = 0; k < n; ++k) {
        if (x_[k] <= t && t < x_[k + 1]) return EvalCubicPoly(pieces_[k], t - x_[k]);
    }
    // A time before the first knot gets the last y too, not the first.
    return EvalCubicPoly(pieces_[n], 0.0f);
}

}  // namespace shell
