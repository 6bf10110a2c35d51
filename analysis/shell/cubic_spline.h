#pragma once
// Natural cubic splines in single precision, as the tachogram resampling fits them to each window of beats.

#include <span>
#include <vector>

namespace shell {

// One piece: a + b·u + c·u² + d·u³ with u = t - (start knot of the piece).
struct SplinePiece {
    float a = 0, b = 0, c = 0, d = 0;
};

// a + b·u + c·u² + d·u³ by Horner's rule.
inline float EvalCubicPoly(const SplinePiece& p, float u) { return p.a + u * (p.b + u * (p.c + u * p.d)); }

// Solves the tridiagonal system sub[i]·s[i-1] + diag[i]·s[i] + sup[i]·s[i+1] = rhs[i] (i = 0..m-1) by forward
// elimination and back substitution without pivoting. A multiplier of magnitude at most 1e-20 counts as 0 (that
// step changes nothing); a last pivot of magnitude at most 1e-20 gives the last unknown 1e-20 instead of a
// division. `diag` and `rhs` are overwritten; `solution` receives s.
void SolveTridiagonal(std::span<const float> sub, std::span<float> diag, std::span<const float> sup,
                      std::span<float> rhs, std::span<float> solution);

// Natural spline through the knots (x[k], y[k]), k = 0..n, x ascending. Fit() keeps its buffers between calls, so
// fitting window after window allocates only when a window is larger than every one before.
class NaturalSpline {
public:
    // `x` and `y` have n + 1 entries. A knot interval of exactly 0 is taken as 0.0001 s.
    void Fit(std::span<const float> x, std::span<const float> y);

    // Pieces 0..n-1, then record n (the constant last value), which serves times outside the knots.
    std::span<const SplinePiece> Pieces() const { return {pieces_.data(), pieces_.size()}; }

    // Value at t: the piece k with x[k] <= t < x[k+1]; outside the knots record n.
    float ValueAt(float t) const;

private:
    std::span<const float> x_;
    std::vector<SplinePiece> pieces_;
    std::vector<float> h_, sub_, diag_, sup_, rhs_, c_;
};

}  // namespace shell
