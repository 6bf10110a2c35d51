#pragma once
// The autoregressive spectrum of a period: a Burg model of the period's mean-free samples (in s) evaluated on the
// frequency grid f(i) = i / R, i = 1..M, M = Round(0.5 / dt) x R, then the total power (inclusive limit), the
// band walk, band powers and ratios. The grid arrays are sized to M. A model that cannot be fitted (order not
// below the sample count, a constant period) leaves the period without a spectrum and says why.

#include "analysis/shell/session.h"
#include "analysis/spectral/bands.h"
#include "analysis/spectral/spectral_settings.h"
#include "analysis/spectral/spectrum_slice.h"

#include <string>
#include <vector>

namespace spectral {

struct ARPeriodResult {
    bool valid = false;
    std::string message;  // why there is no spectrum
    SpectrumSlice slice;
    int order = 0;  // m
    int R = 1000;   // ARPointsPerHz
    std::int64_t M = 0;
    double ARLineSpacing = 0;        // 1 / R
    std::vector<double> ARSpectrum;  // P(i) at index i - 1 (s^2/Hz, ms^2/Hz in the fine-sampling edition)
    double OnePercent = 0;           // total power x Df / 100
    double ARDivisor = 1;            // OnePercent in normalised units, else 1
    bool normalised = false;
    std::array<BandResult, kBandCount> bands{};
    BandTotals totals;
    Ratios ratios;
    double SpectrumMax = 0, SpectrumMin = 0;  // of P; rounded to tens of the displayed values in normalised units

    double Frequency(std::int64_t i) const { return static_cast<double>(i) / R; }
    // P(i) / ARDivisor for i = 1..M; NaN in normalised units when the total power is 0.
    double Displayed(std::int64_t i) const;
    // The displayed value at grid point Trunc(R x f) when 1 <= that point <= M, else NaN.
    double ReadoutAt(double f) const;
};

// `meanRR`: the period's mean RR in ms (CCV denominator). `fineSampling`: values in ms^2/Hz and band powers
// scaled by 2 x ResampleInterval, so that the total is the variance as at 0.5 s.
ARPeriodResult ComputeARPeriod(const shell::ResampledSeries& resampled, int period, double start, double end,
                               const AROptions& options, const BandTable& bands, double meanRR, bool fineSampling);

}  // namespace spectral
