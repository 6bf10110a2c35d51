/*
 * Turns the resampled RR series of two periods into spectra, band powers and cursor readouts.
 * FftSpectra keeps one engine point and one analysis per period: Prepare cuts the slice and loads
 * the scaled samples, then Compute runs ComputePeriod on each period that has a slice and stores
 * an FftPeriodResult. Compute relies on the slices of the last Prepare, so a new time window needs
 * both calls, while a changed option needs Compute alone. Line values stay in absolute units
 * beside a divisor for display, whereas smoothed values are divided once, when they are made.
 */
#include "analysis/spectral/fft_spectrum.h"

#include <algorithm>
#include <cmath>

#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/fft_analysis.h"
#include "analysis/spectral/engine/measuring_point.h"
#include "analysis/spectral/smoothing.h"
#include "common/numbers.h"

namespace spectral {

const std::array<const char*, kWindowCount> WindowListItems{"Rectangular", "Hanning",   "Hamming",   "FlatTop",
                                                            "Bartlet",     "Blackman",  "Exponent",  "Bl. Exact",
                                                            "Bl. Harris",  "Chebyshev", "Cosine T.", "Kaiser"};
const std::array<const char*, kWindowCount> WindowNames{
    "Rectangular", "Hanning",        "Hamming",         "FlatTop",   "Bartlet",         "Blackman",
    "Exponent",    "Blackman Exact", "Blackman Harris", "Chebyshev", "Cosine Tappered", "Kaiser"};
const shell::OneBased<std::string, 4> SpectrumTypeNames{{"Amplitude", "RMS", "Power", "Autoregressive"}};
const shell::OneBased<std::string, 3> SpectrumUnitsSec{{"s/sqrt(Hz)", "s/sqrt(Hz)", "s*s/Hz"}};
const shell::OneBased<std::string, 3> SpectrumUnitsMs{{"ms/sqrt(Hz)", "ms/sqrt(Hz)", "ms*ms/Hz"}};

// The index is zero-based and clamped, so -1 gives the rectangular window and 40 gives Kaiser.
engine::TTimeWindow EngineWindow(int windowIndex) {
    // The list order differs from the engine's enumeration.
    static constexpr engine::TTimeWindow map[kWindowCount] = {
        engine::wtRectangular,    engine::wtHanning,   engine::wtHamming,        engine::wtFlatTop,
        engine::wtBartlet,        engine::wtBlackman,  engine::wtExponent,       engine::wtBlackmanExact,
        engine::wtBlackmanHarris, engine::wtChebyshev, engine::wtCosineTappered, engine::wtKaiser};
    return map[std::clamp(windowIndex, 0, kWindowCount - 1)];
}

double FftPeriodResult::Displayed(std::int64_t v) const {
    if (normalised && !(FFTNormBase > 0)) return kUndefined;
    return values[static_cast<std::size_t>(v)] / FFTDivisor;
}

// No division here, because TriangularSmooth already applied the divisor. When normalised units
// lack a base the stored numbers are absolute ones, so they are hidden rather than shown under the
// wrong unit.
double FftPeriodResult::SmoothedDisplayed(std::int64_t i) const {
    if (normalised && !(FFTNormBase > 0)) return kUndefined;
    return smoothed[static_cast<std::size_t>(i)];
}

double FftPeriodResult::ReadoutAt(double x) const {
    if (!valid || L <= 0 || !(S > 0) || !std::isfinite(x) || x > S) return kUndefined;
    const double idx = (x - F0) * static_cast<double>(L) / S;
    if (!(idx >= 0)) return kUndefined;
    const auto v = static_cast<std::int64_t>(idx);
    return v <= L - 1 ? Displayed(v) : kUndefined;
}

double FftPeriodResult::SmoothedReadoutAt(double x) const {
    if (!valid || L <= 0 || !(S > 0) || !std::isfinite(x) || x > S) return kUndefined;
    const double idx = (x - F0) * static_cast<double>(L) / S;
    if (!(idx >= 0)) return kUndefined;
    const auto d = static_cast<std::int64_t>(idx) - K;
    if (d < 0 || d >= static_cast<std::int64_t>(smoothed.size())) return kUndefined;
    return SmoothedDisplayed(d);
}

struct FftSpectra::Engines {
    struct Pair {
        // Declared before the analysis that is linked to it, so it is destroyed after it.
        engine::TSpectrumPoint point;
        engine::TFFTAnalysis analysis;
        SliceOutcome slice;
    };
    shell::OneBased<Pair, 2> pairs;
};

FftSpectra::FftSpectra() : engines_(std::make_unique<Engines>()) {
    for (int p = 1; p <= 2; ++p) {
        auto& e = engines_->pairs[p];
        e.point.Active = true;
        e.analysis.SetMPoint(&e.point);
        e.analysis.SetTHDHarmonics(25);
        e.analysis.SetLargestPeaks(1);
        e.analysis.SetZeroPadding(1);
        e.analysis.SetScaleFactor(1.0);
        e.analysis.SetSidelobeAtt(40.0);
        e.analysis.SetIntegration(engine::inNone);
        e.analysis.Averages = 0;
        e.analysis.AutoCalculate = false;
    }
}

FftSpectra::~FftSpectra() = default;

void FftSpectra::Prepare(const shell::ResampledSeries& resampled, const shell::Periods& periods, bool fineSampling) {
    fine_ = fineSampling;
    const long double valueScale = fineSampling ? 1000.0L : 1.0L;
    for (int p = 1; p <= 2; ++p) {
        auto& e = engines_->pairs[p];
        e.slice = FftSlice(resampled, p, periods.PeriodStart[p], periods.PeriodEnd[p]);
        // The point keeps its old samples here, but Compute tests the same empty slice and does
        // not analyse them.
        if (!e.slice.slice) continue;
        const SpectrumSlice& s = *e.slice.slice;
        const double dt = resampled.ResampleInterval;
        e.point.SetLength(s.SpectrumLength);
        // The whole duration, not the sampling interval: 1024 samples at 0.5 s give 512.
        e.point.SetSampleTime(s.SpectrumLength * dt);
        double* re = e.point.TimeSignal().Re();
        const float* rr = resampled.ResampledRR.data() + s.FirstSample;
        // A stored 80 becomes 0.8, or 800 with fine sampling; ComputePeriod allows for the factor
        // of 1000 in its power scale.
        for (std::int32_t j = 0; j < s.SpectrumLength; ++j)
            re[j] = static_cast<double>(valueScale * static_cast<long double>(rr[j]) / 100.0L);
    }
}

namespace {

// Indexed by the 1-based spectrum type; entry 0 only fills the gap, as ComputePeriod clamps to
// 1..3.
constexpr engine::TSpectrumType kEngineType[4] = {engine::stPower, engine::stAmplt, engine::stRMS, engine::stPower};

void ComputePeriod(engine::TFFTAnalysis& analysis, const FftOptions& o, const BandTable& bands, double meanRR,
                   bool fine, FftPeriodResult& r) {
    analysis.SetSpectrumType(kEngineType[std::clamp(o.FFTSpectrumType, 1, 3)]);
    analysis.SetWindow(EngineWindow(o.FFTWindowIndex));
    analysis.SetDCDump(true);
    analysis.SetLogarithmic(false);
    analysis.SetLogType(o.FFTLogType == 2 ? engine::ltRelative : engine::ltAbsolute);
    analysis.SetLogSpan(static_cast<engine::TLogSpan>(std::clamp(o.FFTLogSpan, 0, 6)));
    analysis.AnalyzeData();

    const engine::TSpectrum& spectrum = analysis.Spectrum();
    r.L = spectrum.Length();
    r.S = spectrum.Fmax();
    r.F0 = spectrum.Fmin();
    r.FFTLineSpacing = r.L > 0 ? r.S / static_cast<double>(r.L) : 0;
    // Copied, so the result does not depend on what the engine holds after its next run.
    r.values.assign(spectrum.Amplt(), spectrum.Amplt() + r.L);

    double sum = 0, maxValue = 0, minValue = 100000000;
    for (std::int64_t v = 0; v < r.L; ++v) {
        const double a = r.values[static_cast<std::size_t>(v)];
        maxValue = std::max(maxValue, a);
        minValue = std::min(minValue, a);
        if (r.Frequency(v) > o.FFTTotalPowerLimit) sum += a;  // strictly above the limit
    }
    // Dividing by this base makes the area above the limit 100. A sum of 4000 at a spacing of 0.01
    // gives 0.4, so a line of 20 is shown as 50.
    r.FFTNormBase = sum * r.FFTLineSpacing / 100;
    r.normalised = o.FFTNormalized;
    const bool haveBase = r.FFTNormBase > 0;
    r.FFTDivisor = o.FFTNormalized ? r.FFTNormBase : 1.0;
    // The walk and the smoothing run on the displayed values; without a normalisation base on the absolute ones.
    const bool normalisedWalk = o.FFTNormalized && haveBase;
    const double walkDivisor = normalisedWalk ? r.FFTNormBase : 1.0;
    r.SpectrumMax = maxValue;
    r.SpectrumMin = minValue;
    if (normalisedWalk) {
        // With maxValue 53 and a base of 0.4, 53 / 4 = 13.25 rounds to 13 and gives 130.
        r.SpectrumMax = static_cast<double>(common::Round(maxValue / (10 * walkDivisor)) * 10);
        r.SpectrumMin = static_cast<double>(common::Round(minValue / (10 * walkDivisor)) * 10);
    }

    r.K = std::max(1, o.FFTSmoothIndex);
    r.smoothed = TriangularSmooth(r.values, r.K, walkDivisor);

    const double F = fine ? 1000.0 : 1.0;
    // Fine samples are 1000 times larger, so their squares already carry the factor 1e6: the scale
    // is 1 for them and 1000000 otherwise.
    const double scale = 1000000.0 / (F * F);
    const bool smoothedSource = o.FFTAreaSource == 1;
    const std::int64_t first = smoothedSource ? r.K : 0;
    // When smoothing leaves nothing, last is K - 1, which is below first, so the range is empty.
    const std::int64_t last = smoothedSource ? r.K + static_cast<std::int64_t>(r.smoothed.size()) - 1 : r.L - 1;
    const auto freq = [&r](std::int64_t v) { return r.Frequency(v); };
    for (int b = 0; b < kBandCount; ++b) {
        BandResult& band = r.bands[static_cast<std::size_t>(b)];
        band = BandResult{};
        if (!bands.BandEnabled[static_cast<std::size_t>(b)]) {
            SetBandPowers(band, false, 0, 0);
            continue;
        }
        const double lo = bands.BandMin[static_cast<std::size_t>(b)];
        const double hi = bands.BandMax[static_cast<std::size_t>(b)];
        if (smoothedSource) {
            // v stays the line number, so frequencies need no shift and only the lookup subtracts
            // K. These values are already divided, unlike the raw ones in the other branch.
            band = WalkBand(
                first, last, freq, [&r](std::int64_t v) { return r.smoothed[static_cast<std::size_t>(v - r.K)]; }, lo,
                hi, r.FFTLineSpacing);
        } else {
            band = WalkBand(
                first, last, freq, [&](std::int64_t v) { return r.values[static_cast<std::size_t>(v)] / walkDivisor; },
                lo, hi, r.FFTLineSpacing);
        }
        SetBandPowers(band, normalisedWalk, r.FFTNormBase, scale);
    }
    r.totals = TotalsOf(r.bands);
    r.ratios = RatiosOf(r.bands[kLF].BandArea, r.bands[kHF].BandArea, meanRR);
    r.valid = true;
}

}  // namespace

void FftSpectra::Compute(const FftOptions& options, const BandTable& bands, const shell::OneBased<double, 2>& meanRR) {
    for (int p = 1; p <= 2; ++p) {
        auto& e = engines_->pairs[p];
        FftPeriodResult& r = results_[p];
        r = FftPeriodResult{};
        if (!e.slice.slice) {
            r.message = e.slice.message;
            continue;
        }
        r.slice = *e.slice.slice;
        try {
            ComputePeriod(e.analysis, options, bands, meanRR[p], fine_, r);
        } catch (const engine::EngineError& error) {
            // Saved across the reset: a run that failed half-way must leave no partial numbers,
            // yet the exports still read the slice's length.
            const SpectrumSlice slice = r.slice;
            r = FftPeriodResult{};
            r.slice = slice;
            r.message = std::string(shell::PeriodNames[p]) + ": " + error.what();
        }
    }
}

}  // namespace spectral
