/*
 * Picks out early beats followed by a pause from a list of RR intervals and measures how the
 * rhythm reacts after them. The indices from PoisciPVC go one at a time to ComputePvcTurbulence or
 * as a whole list to ComputeHrtAverage, which averages the intervals around the beats before it
 * measures. Both take their slopes from BestWindow, which fits each five-point window with
 * FitLine. The label functions turn the results into text, and nothing is kept between calls.
 */
#include "prep/shell/pvc_hrt.h"

#include "common/numbers.h"

#include <algorithm>

namespace prep {

namespace {

constexpr int kWindowPoints = 5;
constexpr double kSlopeFloor = -100000.0;  // running maximum starts here; only a strictly larger slope wins

struct Fit {
    double slope = 0;
    double intercept = 0;
};

// Least-squares line through five points. The sums are taken about the means: the slope and intercept are those of
// b = (nSxy - SxSy) / (nSxx - Sx^2), a = (Sy - b Sx) / n, without the cancellation that beat times of many hours
// (x near 1e5 s) would cause in the raw sums.
Fit FitLine(const std::array<double, kWindowPoints>& x, const std::array<double, kWindowPoints>& y) {
    // Example: x = 3..7 with y = 800, 810, 820, 830, 840 has means 5 and 820, sxy = 100 and sxx =
    // 10, so the slope is 10 and the intercept 770.
    double mx = 0, my = 0;
    for (int r = 0; r < kWindowPoints; ++r) {
        mx += x[r];
        my += y[r];
    }
    mx /= kWindowPoints;
    my /= kWindowPoints;
    double sxy = 0, sxx = 0;
    for (int r = 0; r < kWindowPoints; ++r) {
        sxy += (x[r] - mx) * (y[r] - my);
        sxx += (x[r] - mx) * (x[r] - mx);
    }
    Fit f;
    f.slope = sxy / sxx;
    f.intercept = my - f.slope * mx;
    return f;
}

// Fits every window first..last (each given by `points`) and keeps the one with the largest slope; the first of
// equal slopes wins. Should no slope exceed the floor, the first window is taken.
template <class Points>
RegressionWindow BestWindow(int first, int last, Points points) {
    RegressionWindow best;
    double maxSlope = kSlopeFloor;
    bool found = false;
    for (int s = first; s <= last; ++s) {
        std::array<double, kWindowPoints> x{}, y{};
        points(s, x, y);
        const Fit f = FitLine(x, y);
        // A NaN slope fails this comparison, so such a window cannot win.
        if (f.slope > maxSlope) {
            maxSlope = f.slope;
            best = RegressionWindow{s, f.slope, f.intercept};
            found = true;
        }
    }
    // The first window is fitted again so that the result carries its real start and line instead
    // of the default zeros.
    if (!found) {
        std::array<double, kWindowPoints> x{}, y{};
        points(first, x, y);
        const Fit f = FitLine(x, y);
        best = RegressionWindow{first, f.slope, f.intercept};
    }
    return best;
}

std::string Fixed4(double v) { return common::FormatFixed(v, 4); }

}  // namespace

std::vector<std::int64_t> PoisciPVC(std::span<const double> beatRR) {
    std::vector<std::int64_t> found;
    const auto n = static_cast<std::int64_t>(beatRR.size());
    // The bounds keep rr[i - 5] and rr[i + 1] inside the list. Seven beats allow just i = 5, fewer
    // allow none.
    for (std::int64_t i = 5; i <= n - 2; ++i) {
        const double* rr = beatRR.data();
        // The interval right before the candidate, rr[i - 1], is left out of the mean.
        const double m = (rr[i - 2] + rr[i - 3] + rr[i - 4] + rr[i - 5]) / 4;
        // With m = 800 the interval may be at most 640. This and the following tests are written
        // negated so that a NaN is rejected too.
        if (!(rr[i] + 0.2 * m <= m)) continue;           // at least 20 % premature
        if (!(rr[i] >= 300 && rr[i] <= 2000)) continue;  // plausible coupling interval
        if (!(rr[i] <= rr[i - 1] + 200)) continue;
        if (!(rr[i + 1] >= 1.2 * rr[i])) continue;  // compensatory pause
        found.push_back(i);
    }
    return found;
}

PvcTurbulence ComputePvcTurbulence(std::span<const double> beatTime, std::span<const double> beatRR, std::int64_t i) {
    PvcTurbulence out;
    const auto n = static_cast<std::int64_t>(std::min(beatTime.size(), beatRR.size()));
    out.beat = i;
    // An index without a following beat returns with only the beat number set. The steps below go
    // from the least data needed to the most, so a beat near the end still reports its two
    // intervals.
    if (i < 0 || i + 1 >= n) return out;
    out.couplingInterval = beatRR[static_cast<std::size_t>(i)];
    out.compensatoryPause = beatRR[static_cast<std::size_t>(i + 1)];
    out.windowComplete = i + kHrtFirstOffset >= 0 && i + kHrtLastOffset < n;
    if (!out.windowComplete) return out;

    // These accessors take offsets from beat i and check no bounds; they rely on windowComplete.
    // The reads below stay within offsets -2 .. 14.
    auto rr = [&](std::int64_t k) { return beatRR[static_cast<std::size_t>(i + k)]; };
    auto t = [&](std::int64_t k) { return beatTime[static_cast<std::size_t>(i + k)]; };

    const double b = rr(-2) + rr(-1);
    const double a = rr(2) + rr(3);
    out.levelBefore = b / 2;
    out.levelAfter = a / 2;
    // The coupling interval and the pause, offsets 0 and 1, enter neither sum. Example: b = 1600
    // and a = 1560 give -40 * 100 / 1600 = -2.5 %.
    out.TO = (a - b) * 100 / b;

    out.tsTime = BestWindow(2, 10, [&](int s, auto& x, auto& y) {
        for (int r = 0; r < kWindowPoints; ++r) {
            x[r] = t(s + r);
            y[r] = rr(s + r);
        }
    });
    // Here r starts at 1, so start s covers offsets s + 1 .. s + 5. The windows are the same
    // intervals as in tsTime, but each start number is one lower: offsets 2 .. 6 are start 2 there
    // and start 1 here.
    out.tsBeat = BestWindow(1, 9, [&](int s, auto& x, auto& y) {
        for (int r = 1; r <= kWindowPoints; ++r) {
            x[r - 1] = s + r;
            y[r - 1] = rr(s + r);
        }
    });
    return out;
}

std::optional<HrtAverage> ComputeHrtAverage(std::span<const double> beatRR, std::span<const std::int64_t> pvcBeats) {
    HrtAverage h;
    const auto n = static_cast<std::int64_t>(beatRR.size());
    for (std::int64_t i : pvcBeats) {
        if (i + kHrtFirstOffset < 0 || i + kHrtLastOffset >= n) continue;  // incomplete window: not averaged
        // Each interval is rounded to a whole number before it is added, so the mean is one of
        // rounded values.
        for (int k = kHrtFirstOffset; k <= kHrtLastOffset; ++k)
            h.averagedTachogram[static_cast<std::size_t>(k - kHrtFirstOffset)] +=
                static_cast<double>(common::Round(beatRR[static_cast<std::size_t>(i + k)]));
        ++h.pvcsUsed;
    }
    // Leaving here also keeps the division below from having a zero count.
    if (h.pvcsUsed == 0) return std::nullopt;
    for (double& v : h.averagedTachogram) v /= static_cast<double>(h.pvcsUsed);

    const double b = h.AveragedAt(-2) + h.AveragedAt(-1);
    const double a = h.AveragedAt(2) + h.AveragedAt(3);
    h.levelBefore = b / 2;
    h.levelAfter = a / 2;
    h.TO = (a - b) * 100 / b;
    // The slope is fitted to the averaged intervals; it is not the mean of the single slopes. The
    // start is the offset of the window's first interval, as in tsTime.
    h.TS = BestWindow(2, 10, [&](int s, auto& x, auto& y) {
        for (int r = 0; r < kWindowPoints; ++r) {
            x[r] = s + r;
            y[r] = h.AveragedAt(s + r);
        }
    });
    return h;
}

std::string PvcPositionLabel(std::int64_t current, std::int64_t count) {
    return std::to_string(current) + " / " + std::to_string(count);
}

// The unit belongs to the number, so a missing value reads "TO [3] = n/a" without a percent sign.
std::string PvcToLabel(std::int64_t current, const std::optional<double>& to) {
    return "TO [" + std::to_string(current) + "] = " + (to ? Fixed4(*to) + " %" : std::string("n/a"));
}

std::string PvcTsTimeLabel(std::int64_t current, const std::optional<RegressionWindow>& ts) {
    return "TS [" + std::to_string(current) + "] = " + (ts ? Fixed4(ts->slope) + " ms/s" : std::string("n/a"));
}

std::string PvcTsBeatLabel(std::int64_t current, const std::optional<RegressionWindow>& ts) {
    return "TS [" + std::to_string(current) + "] = " + (ts ? Fixed4(ts->slope) + " ms/beat" : std::string("n/a"));
}

std::string HrtToLabel(const std::optional<HrtAverage>& hrt) {
    return "TO = " + (hrt ? Fixed4(hrt->TO) + " %" : std::string("n/a"));
}

std::string HrtTsLabel(const std::optional<HrtAverage>& hrt) {
    return "TS = " + (hrt ? Fixed4(hrt->TS.slope) + " ms/beat" : std::string("n/a"));
}

}  // namespace prep
