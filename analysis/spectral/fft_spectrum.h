#pragma once
// The FFT spectrum of the two periods (`PripraviFFT`, `NarisiFFT`): one measuring point and one FFT analysis per
// period on the engine, the displayed and smoothed spectra, the band walk over the original or the smoothed
// spectrum, band powers, normalised shares, peak frequencies and ratios. Every result is rebuilt from scratch by
// each computation, so nothing of an earlier window, type or period remains.

#include "analysis/shell/one_based.h"
#include "analysis/shell/session.h"
#include "analysis/spectral/bands.h"
#include "analysis/spectral/spectral_settings.h"
#include "analysis/spectral/spectrum_slice.h"
#include "analysis/spectral/engine/dsp.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace spectral {

inline constexpr int kWindowCount = 12;
// The window list: item texts, names used in titles, exports and reports, and the engine window of each item.
extern const std::array<const char*, kWindowCount> WindowListItems;  // "Rectangular", ..., "Bl. Exact", ...
extern const std::array<const char*, kWindowCount> WindowNames;      // "Rectangular", ..., "Blackman Exact", ...
engine::TTimeWindow EngineWindow(int windowIndex);

// Index 1..3 = amplitude, RMS, power; index 4 = autoregressive (name only).
extern const shell::OneBased<std::string, 4> SpectrumTypeNames;
extern const shell::OneBased<std::string, 3> SpectrumUnitsSec;  // "s/sqrt(Hz)", "s/sqrt(Hz)", "s*s/Hz"
extern const shell::OneBased<std::string, 3> SpectrumUnitsMs;   // "ms/sqrt(Hz)", "ms/sqrt(Hz)", "ms*ms/Hz"

// Results of one period.
struct FftPeriodResult {
    bool valid = false;
    std::string message;  // why there is no spectrum (period too short after clamping, engine error)
    SpectrumSlice slice;

    std::int64_t L = 0;  // lines
    double S = 0;        // frequency span (frequency of line L)
    double F0 = 0;       // frequency of line 0
    double FFTLineSpacing = 0;
    std::vector<double> values;  // a(v), the line values in absolute units
    double FFTNormBase = 0;      // one hundredth of the total power above the limit (x line spacing)
    double FFTDivisor = 1;       // FFTNormBase in normalised units, else 1
    bool normalised = false;     // shown in normalised units
    int K = 1;
    // s(v) for v = K .. L-1-K (index v - K) of the values the band walk runs on: the displayed ones, or the
    // absolute ones when the normalised units lack a base.
    std::vector<double> smoothed;
    std::array<BandResult, kBandCount> bands{};
    BandTotals totals;
    Ratios ratios;
    double SpectrumMax = 0, SpectrumMin = 0;  // of the displayed values; rounded to tens in normalised units

    double Frequency(std::int64_t v) const { return static_cast<double>(v) / static_cast<double>(L) * S + F0; }
    // a(v) / FFTDivisor; NaN in normalised units when the total power is 0.
    double Displayed(std::int64_t v) const;
    // Smoothed point i (line i + K) as displayed; NaN in normalised units without a base.
    double SmoothedDisplayed(std::int64_t i) const;
    // Cursor readouts at frequency x: the displayed value of line Trunc((x - F0) L / S) when that line exists
    // (0 <= index <= L-1), the smoothed value at that line when it has one; otherwise NaN.
    double ReadoutAt(double x) const;
    double SmoothedReadoutAt(double x) const;
};

// The two periods' engines and results. Prepare once per window, Compute for every change of an input.
class FftSpectra {
public:
    FftSpectra();
    ~FftSpectra();
    FftSpectra(const FftSpectra&) = delete;
    FftSpectra& operator=(const FftSpectra&) = delete;

    // `PripraviFFT`: loads each period's samples (x 1000 in the fine-sampling edition, / 100) into its point.
    void Prepare(const shell::ResampledSeries& resampled, const shell::Periods& periods, bool fineSampling);
    // `NarisiFFT`: both spectra and every result, AWAKE then SLEEP. `meanRR`[p] is the period's mean RR (ms).
    // Engine failures end up in the period's `message`; nothing is thrown.
    void Compute(const FftOptions& options, const BandTable& bands, const shell::OneBased<double, 2>& meanRR);

    const FftPeriodResult& Result(int period) const { return results_[period]; }
    bool FineSampling() const { return fine_; }

private:
    struct Engines;
    std::unique_ptr<Engines> engines_;
    shell::OneBased<FftPeriodResult, 2> results_{};
    bool fine_ = false;
};

}  // namespace spectral
