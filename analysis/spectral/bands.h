#pragma once
// The five spectral bands both spectrum windows integrate over, the band walk (trapezoids over the points that
// lie inside a band, both limits inclusive), band powers in absolute and normalised units, and the LF/HF ratios
// and coefficients of component variance. An undefined value (a share of a zero total, a ratio over zero) is
// NaN here and is written as "-" by every text (band_texts.h).

#include "analysis/shell/system_settings.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace spectral {

inline constexpr int kBandCount = shell::kBandCount;  // 0 ULF, 1 VLF, 2 LF, 3 HF, 4 VHF
inline constexpr int kLF = 2, kHF = 3;
inline constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// Exactly three characters each.
inline const std::array<std::string, kBandCount> BandNames{"ULF", "VLF", " LF", " HF", "VHF"};

struct BandTable {
    std::array<double, kBandCount> BandMin{};  // Hz
    std::array<double, kBandCount> BandMax{};
    std::array<bool, kBandCount> BandEnabled{};
    bool AnyEnabled() const;
};

// The limits used when the settings file lacks them: ULF 0-0.003, VLF 0.003-0.04, LF 0.04-0.15, HF 0.15-0.4,
// VHF 0.4-1.0 Hz, all enabled.
BandTable DefaultBandTable();
BandTable BandTableOf(const shell::SystemSettings& system);
void StoreBandTable(const BandTable& bands, shell::SystemSettings& system);

// One band of one period.
struct BandResult {
    bool enabled = false;
    double area = 0;                    // trapezoid area of the walked values
    double peakFrequency = kUndefined;  // Hz; undefined when no point of the band exceeds 0
    std::int64_t firstPoint = 0;        // spectrum indices of the points inside the band (none: first > last)
    std::int64_t lastPoint = -1;
    double BandArea = 0;    // absolute power (ms^2 for power spectra); 0 when disabled
    double BandAreaNU = 0;  // per cent of the total power; NaN when that total is 0; 0 when disabled
    bool HasPoints() const { return lastPoint >= firstPoint; }
};

// Walks the points i = first .. last of a spectrum whose point i has frequency freq(i) (increasing) and value
// value(i): every point with bandMin <= f <= bandMax adds a trapezoid df x (y + y') / 2 to its predecessor
// inside the band (so one point gives area 0), and the first largest value (strictly above 0) sets the peak.
template <class Freq, class Value>
BandResult WalkBand(std::int64_t first, std::int64_t last, Freq freq, Value value, double bandMin, double bandMax,
                    double df) {
    BandResult r;
    r.enabled = true;
    double peak = 0;
    bool havePrevious = false;
    double previous = 0;
    for (std::int64_t i = first; i <= last; ++i) {
        const double f = freq(i);
        if (f < bandMin) continue;
        if (f > bandMax) break;
        const double y = value(i);
        if (!r.HasPoints()) r.firstPoint = i;
        r.lastPoint = i;
        if (y > peak) {
            peak = y;
            r.peakFrequency = f;
        }
        if (havePrevious) r.area = r.area + df * std::min(y, previous) + df * std::abs(y - previous) / 2;
        previous = y;
        havePrevious = true;
    }
    return r;
}

// Band powers from the walked areas. `normalisedWalk`: the walk ran on values divided by `onePercent`.
// `scale` turns an area of the absolute values into the absolute power (1000000 / F^2 for the FFT window).
// BandAreaNU is NaN when onePercent is not above 0.
void SetBandPowers(BandResult& band, bool normalisedWalk, double onePercent, double scale);

struct BandTotals {
    double TotalArea = 0;    // sum of the enabled bands' absolute powers
    double TotalAreaNU = 0;  // sum of their shares (NaN when the normalisation base is 0)
};
BandTotals TotalsOf(const std::array<BandResult, kBandCount>& bands);

// 100 x area / total, NaN when the total is 0.
double PercentOfTotal(double area, double total);

// LF/HF, LF/(LF+HF), HF/(LF+HF), CCVHF and CCVLF of a period (CCV = sqrt(power) x 100 / mean, per cent). A
// value whose condition fails (LF = 0; HF = 0 for all but CCVLF) or whose denominator is 0 is NaN.
struct Ratios {
    double LFHF = kUndefined;
    double LFShare = kUndefined;
    double HFShare = kUndefined;
    double CCVHF = kUndefined;
    double CCVLF = kUndefined;
};
Ratios RatiosOf(double lf, double hf, double meanRR);

// a / b, NaN when b is 0 or the result is not finite.
double SafeRatio(double a, double b);

}  // namespace spectral

namespace spectral {

// The band-limits dialog's error texts. "Invalid <name> SCALE entry!   (max<min)" for a band whose minimum is not
// below its maximum; with `order` the band starts below the previous band's maximum ("   (f_LF_min <
// f_VLF_max)"). `composed`: the autoregressive window builds the text from BandNames (two blanks before LF
// and HF); the FFT window's fixed texts have one.
std::string BandScaleMessage(int band, bool order, bool composed);
inline constexpr const char* kNoBandEnabledMessage = "Invalid 'ENABLED' entry!";

}  // namespace spectral
