#pragma once
// Histogram of one period for the quantity shown (1 RR interval in ms, 2 heart rate 60000 / RR in bpm): bins one
// class interval w wide over the drawn range, the Gauss curve fitted from the period's mean and SD, the mode and
// the variability index.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace stats {

// More bins than this are refused with kClassIntervalTooSmall (a 0.1 ms class over a 10 s range still fits).
inline constexpr std::int64_t kMaxBins = 100'000;
inline const std::string kClassIntervalTooSmall = "Class interval too small for this range";

// The bins over the drawn range [xMin, xMax] (HistXMin, HistXMax). HistStart is the last multiple of w reached by
// repeated addition from -w that is not above xMin, HistEnd the first one above xMax; both, and the centres,
// carry the rounding of repeated addition exactly as the bars are placed. Bin i spans
// [Centres[i] - w/2, Centres[i] + w/2) for i = 0 .. HistBarCount - 1.
struct HistogramBins {
    double ClassInterval = 0;  // w
    double HistXMin = 0, HistXMax = 0;
    double HistStart = 0, HistEnd = 0;
    std::int32_t HistBarCount = 0;  // B = Round((HistEnd - HistStart) / w)
    std::vector<double> Centres;    // c[0 .. B], c[B] = centre after the last bin
};

// Throws common::UserError with kClassIntervalTooSmall when the bins would exceed kMaxBins, and with
// "Invalid class interval" for a w that is not a positive number or a range that is not finite and ordered.
HistogramBins MakeHistogramBins(double classInterval, double xMin, double xMax);

// The quantity value of a beat: RR, or 60000 / RR (not rounded to single precision).
double QuantityValue(float rr, int quantity);

// Counts per bin of the beats `rr` with the edge test of each bin (a value on a lower edge belongs to that bin;
// where rounding makes neighbouring bins overlap, a value in the overlap counts in both). Values from the last
// bin's upper edge up to xMax go into the last bin. O(beats): the candidate bin is found by division and settled
// by the edge tests of it and its neighbours.
struct HistogramCounts {
    std::vector<std::int64_t> Counts;  // raw beats per bin, B entries
    std::int64_t Outside = 0;          // beats in no bin (outside the drawn range)
};
HistogramCounts CountBins(const HistogramBins& bins, std::span<const float> rr, int quantity);
// The same by testing every bin against every beat (reference for the fast path).
HistogramCounts CountBinsByEdges(const HistogramBins& bins, std::span<const float> rr, int quantity);

// One period's histogram for quantity q with its figures. `beats` is N (ResBeats), mean and sd the period's
// ResMean and ResSD of q.
struct HistogramResult {
    HistogramCounts counts;
    double HistMode = 0;              // centre of the first tallest bin; NaN when no beat was counted
    double HistGaussPeak = 0;         // N w / (sqrt(2 pi) SD): the Gauss curve's peak in beats per bin; NaN for SD 0
    double HistVariabilityIndex = 0;  // counted beats / max(Gauss peak, tallest bar); NaN when nothing was counted
    double TallestBar = 0;
    std::vector<double> gaussX, gaussY;  // 200 points from one step above HistStart to HistEnd; empty for SD 0
};
HistogramResult ComputeHistogram(const HistogramBins& bins, std::span<const float> rr, int quantity, double beats,
                                 double mean, double sd);

// N w / (sqrt(2 pi) SD) with pi = 3.14159265359; NaN when SD is 0 or undefined.
double GaussPeak(double beats, double classInterval, double sd);

// The text of a bin's lower edge in the bin table: c - w/2, or 0 when negative, as the general float text (15
// significant digits, trailing zeros dropped) with `sep`; with a ',' separator cut one digit after it.
std::string LowerEdgeText(double centre, double classInterval, char sep);

}  // namespace stats
