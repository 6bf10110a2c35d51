/*
 * Turns the areas found by the band walk into absolute powers, normalised shares, totals and LF/HF
 * ratios, and carries band limits to and from the system settings. SetBandPowers has to run on
 * each band before TotalsOf, which sums the two fields it fills. Undefined quotients travel on as
 * NaN instead of stopping the calculation.
 */
#include "analysis/spectral/bands.h"

#include <algorithm>

namespace spectral {

bool BandTable::AnyEnabled() const {
    return std::any_of(BandEnabled.begin(), BandEnabled.end(), [](bool b) { return b; });
}

BandTable DefaultBandTable() {
    BandTable t;
    t.BandMin = {0.0, 0.003, 0.04, 0.15, 0.4};
    t.BandMax = {0.003, 0.04, 0.15, 0.4, 1.0};
    t.BandEnabled = {true, true, true, true, true};
    return t;
}

BandTable BandTableOf(const shell::SystemSettings& system) {
    BandTable t;
    t.BandMin = system.BandMin;
    t.BandMax = system.BandMax;
    t.BandEnabled = system.BandEnabled;
    return t;
}

void StoreBandTable(const BandTable& bands, shell::SystemSettings& system) {
    system.BandMin = bands.BandMin;
    system.BandMax = bands.BandMax;
    system.BandEnabled = bands.BandEnabled;
}

double SafeRatio(double a, double b) {
    if (b == 0) return kUndefined;
    const double r = a / b;
    // A NaN operand or an overflowing quotient passes the zero test above and is caught here, so
    // callers never receive an infinity.
    return std::isfinite(r) ? r : kUndefined;
}

void SetBandPowers(BandResult& band, bool normalisedWalk, double onePercent, double scale) {
    if (!band.enabled) {
        // Zeros rather than NaN, so that a disabled band adds nothing in TotalsOf.
        band.BandArea = 0;
        band.BandAreaNU = 0;
        return;
    }
    const bool base = onePercent > 0 && std::isfinite(onePercent);
    if (normalisedWalk) {
        // The walked values were already divided by onePercent, so the area is the share itself:
        // area 20 with onePercent 50 and scale 1 gives power 1000.
        band.BandAreaNU = band.area;
        band.BandArea = band.area * onePercent * scale;
    } else {
        band.BandAreaNU = base ? band.area / onePercent : kUndefined;
        band.BandArea = band.area * scale;
    }
}

BandTotals TotalsOf(const std::array<BandResult, kBandCount>& bands) {
    BandTotals t;
    for (const BandResult& b : bands) {
        t.TotalArea += b.BandArea;
        t.TotalAreaNU += b.BandAreaNU;  // a NaN share makes the total undefined too
    }
    return t;
}

double PercentOfTotal(double area, double total) { return SafeRatio(100.0 * area, total); }

Ratios RatiosOf(double lf, double hf, double meanRR) {
    Ratios r;
    // Without LF all five values stay NaN, CCVHF included, even when HF has power.
    if (lf == 0 || !std::isfinite(lf)) return r;
    if (hf != 0 && std::isfinite(hf)) {
        r.LFHF = SafeRatio(lf, hf);
        r.LFShare = SafeRatio(lf, lf + hf);
        r.HFShare = SafeRatio(hf, lf + hf);
        r.CCVHF = SafeRatio(std::sqrt(hf) * 100, meanRR);
    }
    // Outside the HF condition, so it survives HF = 0: lf 400 with meanRR 800 gives 20 * 100 / 800
    // = 2.5.
    r.CCVLF = SafeRatio(std::sqrt(lf) * 100, meanRR);
    return r;
}

}  // namespace spectral

namespace spectral {

std::string BandScaleMessage(int band, bool order, bool composed) {
    static const char* const kShort[kBandCount] = {"ULF", "VLF", "LF", "HF", "VHF"};
    static const char* const kOrder[kBandCount] = {"", "(f_VLF_min < f_ULF_max)", "(f_LF_min < f_VLF_max)",
                                                   "(f_HF_min < f_LF_max)", "(f_VHF_min < f_HF_max)"};
    const auto b = static_cast<std::size_t>(band);
    std::string text = "Invalid ";
    text += composed ? BandNames[b] : std::string(kShort[b]);
    text += " SCALE entry!   ";
    text += order ? kOrder[b] : "(max<min)";
    return text;
}

}  // namespace spectral
