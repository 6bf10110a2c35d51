#pragma once
// Which resampled samples a spectrum window analyses for a period. Both windows go through the checked
// sample range of the shell (shell::PeriodSampleRange), so no index lies below 0 or at or beyond
// ResampledCount; the length is then computed from the clamped count.

#include "analysis/shell/session.h"

#include <cstdint>
#include <optional>
#include <string>

namespace spectral {

// SpectrumStartSample .. SpectrumLength of one period, and the index of the first sample analysed.
struct SpectrumSlice {
    std::int32_t SpectrumStartSample = 0;  // Trunc(PeriodStart / dt), clamped
    std::int32_t SpectrumEndSample = 0;    // Trunc(PeriodEnd / dt), clamped
    std::int32_t SpectrumSampleCount = 0;  // c (the FFT's is one less when c is a power of two)
    std::int32_t SpectrumLength = 0;       // N, a power of two
    std::int64_t FirstSample = 0;          // index into ResampledRR of the first analysed sample
};

struct SliceOutcome {
    std::optional<SpectrumSlice> slice;
    std::string message;  // why there is none: the period-length message
};

// FFT: c = end - start sample; N = the largest power of two strictly below c; the samples start one before
// the start sample (at 0 when the period starts at sample 0). Needs c >= 64.
SliceOutcome FftSlice(const shell::ResampledSeries& resampled, int period, double start, double end);

// Autoregressive: N = the largest power of two not above c; the samples start at the start sample. Needs
// c >= 64.
SliceOutcome ARSlice(const shell::ResampledSeries& resampled, int period, double start, double end);

}  // namespace spectral
