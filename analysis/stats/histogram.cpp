/*
 * Lays bins one class interval wide over a drawn range, counts beats into them, and derives a bell
 * curve and summary figures from the counts. MakeHistogramBins has to run first, because the
 * counting functions and ComputeHistogram rely on its centres, class width and drawn maximum
 * agreeing with one another. ComputeHistogram counts through CountBins, takes the curve's height
 * from GaussPeak and then scans the counts once. CountBinsByEdges decides with the same two
 * membership tests as CountBins, so a change to either test affects both.
 */
#include "analysis/stats/histogram.h"

#include "common/numbers.h"
#include "common/user_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace stats {

namespace {

using common::kUndefined;
constexpr double kPi = 3.14159265359;  // the constant the Gauss figures have always used
// Serves as the base of the drawn curve only; swapping in std::exp would move the points slightly,
// except at the mean, where the exponent is 0.
constexpr double kGaussBase = 2.7182;
constexpr int kGaussPoints = 200;

bool InBin(const HistogramBins& bins, std::int64_t i, double v) {
    const double c = bins.Centres[static_cast<std::size_t>(i)];
    const double half = bins.ClassInterval / 2;
    return c - half <= v && v < c + half;
}

// Values above the last bin's upper edge but within the drawn range belong to the last bin.
bool InLastHalfClass(const HistogramBins& bins, double v) {
    const std::int64_t last = bins.HistBarCount - 1;
    return last >= 0 && v >= bins.Centres[static_cast<std::size_t>(last)] + bins.ClassInterval / 2 &&
           v <= bins.HistXMax;
}

}  // namespace

// Steps up from -w to find both ends. With w 50 and a range of 600 to 1200, HistStart is 600,
// HistEnd 1250 and the count 13, so the last bin is centred on 1200 and covers 1175 to 1225.
HistogramBins MakeHistogramBins(double w, double xMin, double xMax) {
    if (!(w > 0) || !std::isfinite(w) || !std::isfinite(xMin) || !std::isfinite(xMax) || xMax < xMin)
        throw common::UserError("Invalid class interval");
    // Repeated addition would take (xMax / w) steps; refuse before walking a range of millions of classes.
    if ((xMax - xMin) / w > static_cast<double>(kMaxBins) || std::abs(xMax) / w > 1e7 || std::abs(xMin) / w > 1e7)
        throw common::UserError(kClassIntervalTooSmall);
    HistogramBins b;
    b.ClassInterval = w;
    b.HistXMin = xMin;
    b.HistXMax = xMax;
    double s = -w;
    do s += w;
    while (!(s > xMin));
    b.HistStart = s - w;
    double e = -w;
    do e += w;
    while (!(e > xMax));
    b.HistEnd = e;
    const std::int64_t count = common::Round((b.HistEnd - b.HistStart) / w);
    if (count > kMaxBins) throw common::UserError(kClassIntervalTooSmall);
    b.HistBarCount = static_cast<std::int32_t>(std::max<std::int64_t>(count, 0));
    b.Centres.resize(static_cast<std::size_t>(b.HistBarCount) + 1);
    b.Centres[0] = b.HistStart;
    // Adding w step by step follows the same rounding as the two ends; computing HistStart + i * w
    // could shift an edge and move a beat to the neighbouring bin.
    for (std::size_t i = 1; i < b.Centres.size(); ++i) b.Centres[i] = b.Centres[i - 1] + w;
    return b;
}

double QuantityValue(float rr, int quantity) { return quantity == 2 ? 60000.0 / rr : static_cast<double>(rr); }

HistogramCounts CountBins(const HistogramBins& bins, std::span<const float> rr, int quantity) {
    HistogramCounts out;
    const std::int64_t B = bins.HistBarCount;
    out.Counts.assign(static_cast<std::size_t>(B), 0);
    if (B == 0) {
        out.Outside = static_cast<std::int64_t>(rr.size());
        return out;
    }
    const double w = bins.ClassInterval;
    const double lower = bins.Centres[0] - w / 2;
    for (const float x : rr) {
        const double v = QuantityValue(x, quantity);
        bool counted = false;
        const double guess = std::floor((v - lower) / w);
        // Checked as a double before the cast, since converting NaN or a huge value to an integer
        // is undefined. Accepting -1 and B lets a guess that rounding pushed just past either end
        // still reach the edge tests.
        if (guess >= -1 && guess <= static_cast<double>(B)) {
            const auto g = static_cast<std::int64_t>(guess);
            // With w 50 and lower 575, a value of 812 gives 4.74, so bins 3, 4 and 5 are tested
            // and bin 4 (775 to 825) takes it. There is no early exit, because overlapping bins
            // must both count.
            for (std::int64_t i = std::max<std::int64_t>(g - 1, 0); i <= std::min(g + 1, B - 1); ++i) {
                if (InBin(bins, i, v)) {
                    ++out.Counts[static_cast<std::size_t>(i)];
                    counted = true;
                }
            }
        }
        // For a range ending at 1240 with w 50, the last bin stops at 1225, so a value of 1230 is
        // caught here.
        if (!counted && InLastHalfClass(bins, v)) {
            ++out.Counts[static_cast<std::size_t>(B - 1)];
            counted = true;
        }
        if (!counted) ++out.Outside;
    }
    return out;
}

HistogramCounts CountBinsByEdges(const HistogramBins& bins, std::span<const float> rr, int quantity) {
    HistogramCounts out;
    const std::int64_t B = bins.HistBarCount;
    out.Counts.assign(static_cast<std::size_t>(B), 0);
    std::vector<bool> counted(rr.size(), false);
    for (std::int64_t i = 0; i < B; ++i)
        for (std::size_t k = 0; k < rr.size(); ++k)
            if (InBin(bins, i, QuantityValue(rr[k], quantity))) {
                ++out.Counts[static_cast<std::size_t>(i)];
                counted[k] = true;
            }
    for (std::size_t k = 0; k < rr.size(); ++k) {
        if (counted[k]) continue;
        if (InLastHalfClass(bins, QuantityValue(rr[k], quantity)))
            ++out.Counts[static_cast<std::size_t>(B - 1)];
        else
            ++out.Outside;
    }
    return out;
}

double GaussPeak(double beats, double w, double sd) {
    const double peak = beats * w / (std::sqrt(2 * kPi) * sd);
    // An SD of 0 divides to infinity or NaN, but a negative one can give a finite peak, so the
    // sign is tested separately.
    return std::isfinite(peak) && sd > 0 ? peak : kUndefined;
}

HistogramResult ComputeHistogram(const HistogramBins& bins, std::span<const float> rr, int quantity, double beats,
                                 double mean, double sd) {
    HistogramResult r;
    r.counts = CountBins(bins, rr, quantity);
    const double w = bins.ClassInterval;
    const double N = static_cast<double>(common::Round(beats));
    r.HistGaussPeak = GaussPeak(N, w, sd);

    std::int64_t total = 0, tallest = 0;
    r.HistMode = kUndefined;
    for (std::size_t i = 0; i < r.counts.Counts.size(); ++i) {
        const std::int64_t c = r.counts.Counts[i];
        total += c;
        if (c > tallest) {  // the first of equal tallest bars: the lower centre
            tallest = c;
            r.HistMode = bins.Centres[i];
        }
    }
    r.TallestBar = static_cast<double>(tallest);
    // The histogram's area over its height: the counted beats over the larger of the Gauss peak and the tallest bar.
    double height = r.TallestBar;
    if (std::isfinite(r.HistGaussPeak)) height = std::max(height, r.HistGaussPeak);
    r.HistVariabilityIndex = total > 0 && height > 0 ? static_cast<double>(total) / height : kUndefined;

    if (std::isfinite(r.HistGaussPeak) && std::isfinite(mean)) {
        const double step = (bins.HistEnd - bins.HistStart) / kGaussPoints;
        r.gaussX.reserve(kGaussPoints);
        r.gaussY.reserve(kGaussPoints);
        for (int k = 1; k <= kGaussPoints; ++k) {
            const double x = k * step + bins.HistStart;
            const double z = (x - mean) * (x - mean) / (2 * sd * sd);
            const double g = std::pow(kGaussBase, -z) / (std::sqrt(2 * kPi) * sd);
            r.gaussX.push_back(x);
            // Density times class width times beats is the expected number of beats per bin, which
            // puts the curve on the scale of the bars.
            r.gaussY.push_back(g * w * N);
        }
    }
    return r;
}

std::string LowerEdgeText(double centre, double w, char sep) {
    const double edge = std::max(0.0, centre - w / 2);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, edge, std::chars_format::general, 15);
    std::string text(buf, res.ptr);
    for (char& c : text)
        if (c == '.') c = sep;
    if (sep == ',') {
        const std::size_t comma = text.find(',');
        // The digits are cut, not rounded: centre 600 with w 0.5 gives 599.75 and then 599,7.
        if (comma != std::string::npos && comma + 2 < text.size()) text.resize(comma + 2);
    }
    return text;
}

}  // namespace stats
