/*
 * Turns a period's start and end times into sample indices and a power-of-two block length.
 * Clamped does the work common to both methods and yields either a slice or a message; FftSlice
 * and ARSlice then set the length and first sample by their own rules.
 */
#include "analysis/spectral/spectrum_slice.h"

#include "analysis/shell/period_check.h"

namespace spectral {
namespace {

// The common part: clamped indices and c, or the period-length message.
SliceOutcome Clamped(const shell::ResampledSeries& resampled, int period, double start, double end) {
    SliceOutcome out;
    const auto range = shell::PeriodSampleRange(resampled, start, end);
    const std::int64_t c = range ? range->Last - range->First : 0;
    if (!range || c < shell::kSpectralMinSamples) {
        out.message = shell::SpectralLengthMessage(period, 0.0, 0.0, resampled.ResampleInterval).value_or("");
        return out;
    }
    SpectrumSlice s;
    s.SpectrumStartSample = static_cast<std::int32_t>(range->First);
    s.SpectrumEndSample = static_cast<std::int32_t>(range->Last);
    s.SpectrumSampleCount = static_cast<std::int32_t>(c);
    out.slice = s;
    return out;
}

// Doubles from 1 while the next power still fits, so 300 gives 256 and 256 gives 256. The count
// must be at least 1, which the minimum checked in Clamped ensures.
std::int32_t PowerOfTwoNotAbove(std::int64_t c) {
    std::int64_t n = 1;
    while (n * 2 <= c) n *= 2;
    return static_cast<std::int32_t>(n);
}

}  // namespace

SliceOutcome FftSlice(const shell::ResampledSeries& resampled, int period, double start, double end) {
    SliceOutcome out = Clamped(resampled, period, start, end);
    if (!out.slice) return out;
    SpectrumSlice& s = *out.slice;
    const std::int64_t c = s.SpectrumSampleCount;
    s.SpectrumLength = PowerOfTwoNotAbove(c - 1);  // strictly below c
    // The bit test finds an exact power of two: for c = 256 the length is 128 and the count
    // becomes 255, while c = 300 keeps its count and gets 256.
    if ((c & (c - 1)) == 0) s.SpectrumSampleCount = static_cast<std::int32_t>(c - 1);
    s.FirstSample = s.SpectrumStartSample > 0 ? s.SpectrumStartSample - 1 : 0;
    return out;
}

SliceOutcome ARSlice(const shell::ResampledSeries& resampled, int period, double start, double end) {
    SliceOutcome out = Clamped(resampled, period, start, end);
    if (!out.slice) return out;
    SpectrumSlice& s = *out.slice;
    s.SpectrumLength = PowerOfTwoNotAbove(s.SpectrumSampleCount);
    s.FirstSample = s.SpectrumStartSample;
    return out;
}

}  // namespace spectral
