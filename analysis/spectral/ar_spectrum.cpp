/*
 * Computes the autoregressive spectrum of one period and gives access to its values in display
 * units. ComputeARPeriod cuts the slice, fits the model, fills the grid and then derives total,
 * bands and ratios, each step using the results of the one before. Every early return leaves
 * `valid` false with a message, and the flag is set only at the very end. Displayed and ReadoutAt
 * work on the finished result and divide by ARDivisor on reading, so ARSpectrum itself stays
 * unnormalised.
 */
#include "analysis/spectral/ar_spectrum.h"

#include <algorithm>
#include <cmath>

#include "analysis/spectral/engine/burg.h"
#include "analysis/spectral/engine/exceptions.h"
#include "common/numbers.h"

namespace spectral {

double ARPeriodResult::Displayed(std::int64_t i) const {
    // The negated test also catches a NaN total, which `OnePercent <= 0` would let through.
    if (normalised && !(OnePercent > 0)) return kUndefined;
    return ARSpectrum[static_cast<std::size_t>(i - 1)] / ARDivisor;
}

double ARPeriodResult::ReadoutAt(double f) const {
    if (!valid || !std::isfinite(f)) return kUndefined;
    // With R = 1000 and f = 0.1507 the product 150.7 is cut to grid point 150. The range is tested
    // on the double, before the cast, so a huge f cannot overflow the integer.
    const double x = std::trunc(R * f);
    if (x < 1 || x > static_cast<double>(M)) return kUndefined;
    return Displayed(static_cast<std::int64_t>(x));
}

ARPeriodResult ComputeARPeriod(const shell::ResampledSeries& resampled, int period, double start, double end,
                               const AROptions& options, const BandTable& bands, double meanRR, bool fineSampling) {
    ARPeriodResult r;
    r.order = std::clamp(options.ARModelOrder, kMinModelOrder, kMaxModelOrder);
    // At least one point per Hz, because R is a divisor in the line spacing and in Frequency.
    r.R = std::max(1, options.ARPointsPerHz);
    r.normalised = options.ARNormalized;
    const SliceOutcome slice = ARSlice(resampled, period, start, end);
    if (!slice.slice) {
        r.message = slice.message;
        return r;
    }
    r.slice = *slice.slice;
    const std::int32_t N = r.slice.SpectrumLength;
    const std::string& name = shell::PeriodNames[period];
    if (r.order >= N) {
        r.message = "The model order (" + std::to_string(r.order) + ") must be smaller than the number of samples (" +
                    std::to_string(N) + ") of the " + name + ": no spectrum is shown.";
        return r;
    }

    std::vector<double> x(static_cast<std::size_t>(N));
    const float* rr = resampled.ResampledRR.data() + r.slice.FirstSample;
    // The samples are compared exactly, before the mean is removed; a constant period would become
    // all zeros and leave the model no variance to fit.
    if (std::all_of(rr, rr + N, [rr](float v) { return v == rr[0]; })) {
        r.message = "The " + name + " holds one constant value: it has no autoregressive spectrum.";
        return r;
    }
    double mean = 0;
    for (std::int32_t i = 0; i < N; ++i) {
        // Samples go from ms to s here, so powers come out in s^2 until S or `scale` converts
        // them.
        x[static_cast<std::size_t>(i)] = rr[i] / 1000.0;
        mean += x[static_cast<std::size_t>(i)];
    }
    mean /= N;
    for (double& v : x) v -= mean;

    const double dt = resampled.ResampleInterval;
    const double S = fineSampling ? 1000000.0 : 1.0;
    try {
        const engine::ARModel model = engine::memcof(x, r.order);
        // At dt = 0.5 s and R = 1000 this gives Round(1.0) x 1000 = 1000 points up to 1 Hz; at 0.1
        // s it gives 5000 points up to 5 Hz.
        r.M = common::Round(0.5 / dt) * r.R;
        r.ARSpectrum.resize(static_cast<std::size_t>(std::max<std::int64_t>(r.M, 0)));
        double maxValue = 0, minValue = 100000000;
        for (std::int64_t i = 1; i <= r.M; ++i) {
            // The model takes frequency in cycles per sample, so the grid runs from 0.5 / M up to
            // 0.5, the Nyquist limit. Zero frequency is not on the grid.
            const double fdt = static_cast<double>(i) * 0.5 / static_cast<double>(r.M);
            const double P = engine::evlmem(model.ARCoefficients, fdt, model.ARMeanSquare) * S;
            r.ARSpectrum[static_cast<std::size_t>(i - 1)] = P;
            if (P > maxValue) maxValue = P;
            if (P < minValue) minValue = P;
        }
        r.SpectrumMax = maxValue;
        r.SpectrumMin = minValue;
    } catch (const engine::EngineError& error) {
        // A fresh result is returned so that nothing half filled escapes; only the slice, the
        // order and R are carried over.
        ARPeriodResult failed;
        failed.slice = r.slice;
        failed.order = r.order;
        failed.R = r.R;
        failed.message = "No autoregressive model of the " + name + " could be fitted: " + error.what();
        return failed;
    }

    r.ARLineSpacing = 1.0 / r.R;
    double total = 0;
    for (std::int64_t i = 1; i <= r.M; ++i)
        if (r.Frequency(i) >= options.ARTotalPowerLimit) total += r.ARSpectrum[static_cast<std::size_t>(i - 1)];
    // The sum times the line spacing is the area under the curve: a sum of 50000 at 0.001 Hz is
    // 50, and one per cent of it 0.5.
    r.OnePercent = total * r.ARLineSpacing / 100;
    const bool haveBase = r.OnePercent > 0;
    r.ARDivisor = r.normalised ? r.OnePercent : 1.0;
    // With a zero total the bands are still walked, on the raw values with divisor 1, while
    // Displayed reports NaN for the same period.
    const bool normalisedWalk = r.normalised && haveBase;
    const double walkDivisor = normalisedWalk ? r.OnePercent : 1.0;
    if (normalisedWalk) {
        // Rounded to the nearest ten: a peak of 347 displayed units becomes 10 x Round(34.7) =
        // 350.
        r.SpectrumMax = 10.0 * static_cast<double>(common::Round(r.SpectrumMax / (walkDivisor * 10)));
        r.SpectrumMin = 10.0 * static_cast<double>(common::Round(r.SpectrumMin / (walkDivisor * 10)));
    }

    // Band powers in ms^2; in the fine-sampling edition the grid spans 0..5 Hz and the factor 2 dt brings the
    // integral of the one-sided density back to the variance.
    const double scale = 1000000.0 / S * (fineSampling ? 2.0 * dt : 1.0);
    const auto freq = [&r](std::int64_t i) { return r.Frequency(i); };
    const auto value = [&](std::int64_t i) { return r.ARSpectrum[static_cast<std::size_t>(i - 1)] / walkDivisor; };
    // A disabled band keeps its default result but still passes through SetBandPowers. Totals and
    // ratios read the band areas, so they follow the loop.
    for (int b = 0; b < kBandCount; ++b) {
        BandResult& band = r.bands[static_cast<std::size_t>(b)];
        if (bands.BandEnabled[static_cast<std::size_t>(b)])
            band = WalkBand(1, r.M, freq, value, bands.BandMin[static_cast<std::size_t>(b)],
                            bands.BandMax[static_cast<std::size_t>(b)], r.ARLineSpacing);
        SetBandPowers(band, normalisedWalk, r.OnePercent, scale);
    }
    r.totals = TotalsOf(r.bands);
    r.ratios = RatiosOf(r.bands[kLF].BandArea, r.bands[kHF].BandArea, meanRR);
    r.valid = true;
    return r;
}

}  // namespace spectral
