/*
 * Computes return-map figures from successive RR pairs, along with the points, span and outline
 * curves for plotting them. ComputePoincare produces the centroid and the two SDs that
 * ComputePoincareGeometry is meant to receive, and the small ratio functions work on its result.
 * ScatterPoints reads the beats directly and its output can go to PointsSpan for the scale.
 * Figures that cannot be formed travel as kUndefined instead of raising an error, so the later
 * steps test for finite values.
 */
#include "analysis/stats/poincare.h"

#include "common/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace stats {

namespace {

using common::kUndefined;
const double kSqrt2 = std::sqrt(2.0);

// Dividing by 0 gives infinity or NaN in floating point; both become the single undefined value.
double Quotient(double a, double b) {
    const double q = a / b;
    return std::isfinite(q) ? q : kUndefined;
}

bool Positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

PoincareResult ComputePoincare(std::span<const float> rr) {
    PoincareResult r;
    // The size is unsigned, so subtracting 1 from an empty input would wrap round to a huge pair
    // count.
    const std::size_t n = rr.size() > 0 ? rr.size() - 1 : 0;
    r.Pairs = static_cast<std::int64_t>(n);
    if (n == 0) {
        r.SD1 = r.SD2 = r.SD1Nu = r.SD2Nu = r.dRRt = r.dRRr = r.dRRtNu = r.dRRrNu = r.Centroid = r.R2 = r.SEE =
            kUndefined;
        return r;
    }
    const auto N = static_cast<double>(n);
    // First pass: means of X = RR[k], Y = RR[k+1] and the extremes of the rotated coordinates.
    double sumX = 0, sumY = 0;
    double min1 = std::numeric_limits<double>::infinity(), max1 = -min1, min2 = min1, max2 = -min1;
    for (std::size_t k = 0; k < n; ++k) {
        const double x = rr[k], y = rr[k + 1];
        sumX += x;
        sumY += y;
        const double x1 = (y - x) / kSqrt2, x2 = (y + x) / kSqrt2;
        min1 = std::min(min1, x1);
        max1 = std::max(max1, x1);
        min2 = std::min(min2, x2);
        max2 = std::max(max2, x2);
    }
    const double meanX = sumX / N, meanY = sumY / N;
    // Second pass: centred sums of squares and products. Var(X1) and Var(X2) follow from them exactly:
    // X1 - mean = (dy - dx)/sqrt2 and X2 - mean = (dy + dx)/sqrt2.
    double sxx = 0, syy = 0, sxy = 0, s11 = 0, s22 = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double dx = rr[k] - meanX, dy = rr[k + 1] - meanY;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
        s11 += (dy - dx) * (dy - dx);
        s22 += (dy + dx) * (dy + dx);
    }
    const double dof = N - 1;
    r.Centroid = meanX;
    // The halving is the square of the 1/sqrt2 left out of the sums. Beats 800, 820, 800 give s11
    // = 800 over two pairs, so SD1 is sqrt(800 / 2 / 1) = 20.
    r.SD1 = n > 1 ? std::sqrt(s11 / 2 / dof) : kUndefined;
    r.SD2 = n > 1 ? std::sqrt(s22 / 2 / dof) : kUndefined;
    r.dRRt = max1 - min1;
    r.dRRr = max2 - min2;
    // Scales to percent of the centroid; if that is 0, nu is undefined and carries over to all
    // four normalised figures.
    const double nu = Quotient(100.0, r.Centroid);
    r.SD1Nu = r.SD1 * nu;
    r.SD2Nu = r.SD2 * nu;
    r.dRRtNu = r.dRRt * nu;
    r.dRRrNu = r.dRRr * nu;
    // Regression of Y on X from the centred sums: r = Sxy / sqrt(Sxx Syy), residual SS = Syy - Sxy^2 / Sxx.
    r.R2 = Quotient(sxy * sxy, sxx * syy);
    const double residual = std::max(0.0, syy - Quotient(sxy * sxy, sxx));
    // The fitted line uses up two degrees of freedom, so two pairs would leave a divisor of 0.
    r.SEE = n > 2 ? std::sqrt(residual / (N - 2)) : kUndefined;
    for (double* v : {&r.SD1, &r.SD2, &r.SD1Nu, &r.SD2Nu, &r.dRRtNu, &r.dRRrNu, &r.R2, &r.SEE})
        if (!std::isfinite(*v)) *v = kUndefined;
    return r;
}

double Sd1Sd2Ratio(const PoincareResult& r) { return Quotient(r.SD1, r.SD2); }
double Csi(const PoincareResult& r) { return Quotient(r.SD2, r.SD1); }
double Cvi(const PoincareResult& r) {
    // SD1 20 and SD2 50 give 16000 and an index of about 4.2. A zero SD makes the product 0, which
    // has no logarithm and is reported as undefined.
    const double product = 16 * r.SD1 * r.SD2;
    return product > 0 && std::isfinite(product) ? std::log10(product) : kUndefined;
}
double RangeRatio(const PoincareResult& r) { return Quotient(r.dRRt, r.dRRr); }
double EllipseArea(const PoincareResult& r) {
    const double a = std::numbers::pi * r.SD1 * r.SD2;
    return std::isfinite(a) ? a : kUndefined;
}

Polyline ScatterPoints(std::span<const float> rr) {
    Polyline points;
    if (rr.size() < 2) return points;
    points.x.reserve(rr.size() - 1);
    points.y.reserve(rr.size() - 1);
    float prevX = 0, prevY = 0;
    for (std::size_t k = 0; k + 1 < rr.size(); ++k) {
        const float x = rr[k], y = rr[k + 1];
        // Compares with the directly preceding pair only, so a pair that returns after a different
        // one is added again. Beats 800, 800, 800 form two equal pairs and yield one point.
        if (x != prevX || y != prevY) points.Add(x, y);
        prevX = x;
        prevY = y;
    }
    return points;
}

std::optional<ValueSpan> PointsSpan(const Polyline& points) {
    if (points.x.empty()) return std::nullopt;
    ValueSpan v{points.x.front(), points.x.front()};
    for (const std::vector<double>* c : {&points.x, &points.y}) {
        for (double d : *c) {
            v.min = std::min(v.min, d);
            v.max = std::max(v.max, d);
        }
    }
    return v;
}

PoincareGeometry ComputePoincareGeometry(double m, double sd1, double sd2) {
    PoincareGeometry g;
    g.identity.Add(0, 0);
    g.identity.Add(2000, 2000);
    if (!std::isfinite(m)) return g;
    if (Positive(sd1)) {
        g.sd1Line.Add(m, m);
        // Dividing by sqrt2 splits a length at 45 degrees into equal X and Y parts: m 810 and SD1
        // 20 end at about (795.86, 824.14).
        g.sd1Line.Add(m - sd1 / kSqrt2, m + sd1 / kSqrt2);
        g.threeSd1.Add(m + 3 * sd1 / kSqrt2, m - 3 * sd1 / kSqrt2);
        g.threeSd1.Add(m - 3 * sd1 / kSqrt2, m + 3 * sd1 / kSqrt2);
    }
    if (Positive(sd2)) {
        g.sd2Line.Add(m, m);
        g.sd2Line.Add(m + sd2 / kSqrt2, m + sd2 / kSqrt2);
    }
    if (!Positive(sd1) || !Positive(sd2)) return g;
    // t runs along the identity line from -SD2 to SD2, h = SD1 sqrt(1 - (t/SD2)^2) across it. The step is 0.05 ms;
    // only an absurdly wide ellipse (SD2 above 1000 ms) is traced in 40,000 steps instead.
    const double step = std::max(0.05, 2 * sd2 / 40000);
    const double lo = m - sd2 / kSqrt2, hi = m + sd2 / kSqrt2;
    // Gives the half-width of the ellipse at t. With SD1 20 and SD2 50, t = 30 leaves 400 - 144 =
    // 256, so the half-width is 16.
    const auto across = [&](double t) {
        const double q = sd1 * sd1 - (t * sd1 / sd2) * (t * sd1 / sd2);
        return std::sqrt(std::max(0.0, q));  // rounding can leave q a hair below 0 at the ends
    };
    g.upperFalling.Add(lo, lo);
    // Starts above any expected X so that the first traced point joins the falling piece. Near the
    // lower tip the half-width grows faster than t, so X first drops and later climbs, which is
    // where the points switch to the rising piece.
    double prev = 1'000'000;
    for (double t = -sd2 + step; t < sd2; t += step) {
        const double h = across(t);
        const double x = m + (t - h) / kSqrt2, y = m + (t + h) / kSqrt2;
        (x > prev ? g.upperRising : g.upperFalling).Add(x, y);
        prev = x;
        // Stops once the next step would reach the tip, which is added exactly after the loop.
        if (!(sd2 - step > t)) break;
    }
    g.upperRising.Add(hi, hi);
    g.lowerRising.Add(lo, lo);
    // Starts low for the opposite reason: on this side X climbs first and turns back near the
    // upper tip, so the falling piece is the one closed at (hi, hi).
    prev = 0;
    for (double t = -sd2 + step; t < sd2; t += step) {
        const double h = across(t);
        const double x = m + (t + h) / kSqrt2, y = m + (t - h) / kSqrt2;
        (x > prev ? g.lowerRising : g.lowerFalling).Add(x, y);
        prev = x;
        if (!(sd2 - step > t)) break;
    }
    g.lowerFalling.Add(hi, hi);
    return g;
}

}  // namespace stats
