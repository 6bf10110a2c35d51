#pragma once
// Poincaré (return-map) figures of one period: every pair of successive RR intervals (RR[k], RR[k+1]) of the
// period's beats, rotated 45 degrees into X1 = (RR[k+1] - RR[k]) / sqrt 2 (across the line of identity) and
// X2 = (RR[k+1] + RR[k]) / sqrt 2 (along it). Always on RR in ms, whatever quantity the tachogram shows.
// An undefined figure (too few pairs, a zero spread) is NaN and shows as "-"; nothing is replaced by a substitute.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace stats {

struct PoincareResult {
    std::int64_t Pairs = 0;  // n = beats - 1
    double SD1 = 0;          // sample SD of X1 (divisor n - 1), ms
    double SD2 = 0;          // sample SD of X2, ms
    double SD1Nu = 0;        // 100 SD1 / centroid, n.u.
    double SD2Nu = 0;
    double dRRt = 0;  // range (max - min) of X1, ms
    double dRRr = 0;  // range of X2, ms
    double dRRtNu = 0;
    double dRRrNu = 0;
    double Centroid = 0;  // mean of the first members RR[k], ms
    double R2 = 0;        // R^2 of the least-squares line RR[k+1] = a + b RR[k]
    double SEE = 0;       // standard error of estimate of that line, sqrt(residual SS / (n - 2)), ms
};

// The figures of the beats `rr` of one period (pairs rr[k], rr[k+1]). Sums run in double precision in two passes
// about the means, so low-variability records of a million beats keep their digits.
PoincareResult ComputePoincare(std::span<const float> rr);

// Derived figures, formed where they are shown; NaN when a divisor is 0 or undefined.
double Sd1Sd2Ratio(const PoincareResult& r);  // SD1 / SD2
double Csi(const PoincareResult& r);          // cardiac sympathetic index SD2 / SD1
double Cvi(const PoincareResult& r);          // cardiac vagal index log10(16 SD1 SD2)
double RangeRatio(const PoincareResult& r);   // dRRt / dRRr
double EllipseArea(const PoincareResult& r);  // pi SD1 SD2, ms^2

// Points of a chart series, X first.
struct Polyline {
    std::vector<double> x, y;
    void Add(double px, double py) {
        x.push_back(px);
        y.push_back(py);
    }
};

// The pairs drawn as points: every pair except an exact repeat of the pair before it (the pair before the first
// one is (0, 0)). Distinct points that merely share one coordinate with their predecessor are all drawn.
Polyline ScatterPoints(std::span<const float> rr);

// The smallest and largest coordinate of the points (X and Y alike); nothing without points. The automatic scale
// of the plot spans these, so every plotted pair is in view whatever the resampled curve does.
struct ValueSpan {
    double min = 0, max = 0;
};
std::optional<ValueSpan> PointsSpan(const Polyline& points);

// Lines and ellipse drawn over a period's points (centroid m, SD1, SD2 in ms).
struct PoincareGeometry {
    Polyline identity;      // (0, 0) - (2000, 2000)
    Polyline sd1Line;       // (m, m) - (m - SD1/sqrt2, m + SD1/sqrt2)
    Polyline sd2Line;       // (m, m) - (m + SD2/sqrt2, m + SD2/sqrt2)
    Polyline threeSd1;      // through (m, m) across the identity line, 3 SD1 to each side
    Polyline upperRising;   // the ellipse with semi-axes SD2 along and SD1 across the identity line, in four
    Polyline upperFalling;  // pieces that are each a function of X
    Polyline lowerRising;
    Polyline lowerFalling;
};
// The ellipse is traced every 0.05 ms along the identity line; it and the SD lines are left empty when SD1 or SD2
// is not a positive number.
PoincareGeometry ComputePoincareGeometry(double centroid, double sd1, double sd2);

}  // namespace stats
