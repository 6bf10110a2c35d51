#pragma once
// Conversion of one source channel into the ECG work file: every import applies the user's polarity, rescale
// factor and zero line to each source value, rounds it and writes it as one 16-bit sample, then the rate trailer.

#include <cstdint>
#include <filesystem>
#include <functional>

namespace importer {

// Full scale of the import preview window (-2048 .. 2048); the zero-line offset is a percentage of it.
inline constexpr double kPreviewSpan = 4096.0;

// The zero-line offset in sample units of a ZeroAdj percentage (-100 .. 100): ZeroAdj x span / 100.
inline double ZeroLevelFromAdj(int zeroAdj, double span = kPreviewSpan) { return zeroAdj * span / 100.0; }

struct SampleMapping {
    double gain = 1.0;       // "Rescale" (EcgGain)
    double zeroLevel = 0.0;  // ZeroLevel, in sample units
    bool invert = false;     // negate before gain and zero line
};

// v = (invert ? -s : s) x gain + zeroLevel, rounded half to even; a value outside the 16-bit range is limited to
// -32768 or 32767 (sets *limited when given). Inline: the conversion loop calls it for every sample.
inline std::int16_t MapSample(double s, const SampleMapping& m, bool* limited = nullptr) {
    const double x = (m.invert ? -s : s) * m.gain + m.zeroLevel;
    // Adding and taking away 1.5 x 2^52 rounds any |x| < 2^51 to an integer, ties to even, in the default
    // rounding mode (what nearbyint does, without its floating-point environment calls).
    constexpr double kRoundMagic = 6755399441055744.0;
    const double v = (x > -1e15 && x < 1e15) ? (x + kRoundMagic) - kRoundMagic : x;
    if (!(v >= -32768.0)) {  // also NaN
        if (limited) *limited = true;
        return -32768;
    }
    if (v > 32767.0) {
        if (limited) *limited = true;
        return 32767;
    }
    return static_cast<std::int16_t>(v);
}

// Progress in whole per cent, 0 .. 100, reported when it grows. Returning false stops the conversion; the work
// file then stays as it was.
using ProgressFn = std::function<bool(int percent)>;

struct ConversionResult {
    std::int64_t samplesWritten = 0;  // samples, trailer not counted
    std::int64_t samplesLimited = 0;  // samples that did not fit 16 bits and were limited
    bool cancelled = false;
};

// BIN2TMP: a file of raw signed 16-bit little-endian samples (no header; an odd last byte is ignored), from sample
// `offset` to the end, mapped into the ECG work file `workFile` with the rate trailer. The work file is replaced
// only when the conversion is complete. Throws common::UserError for a rate outside 1 .. 32767 Hz, an offset
// that leaves no sample, or an unreadable source.
ConversionResult BIN2TMP(const std::filesystem::path& source, std::int64_t offset, int samplingRate,
                         const SampleMapping& mapping, const std::filesystem::path& workFile,
                         const ProgressFn& progress = {});

// Refuses a rate the ECG work file cannot carry (before any reading starts).
void CheckWorkFileRate(int samplingRate);

// The band-pass the detection run puts on an import's work file before it detects: the import's "Filter" choice
// and the cut-offs of the detector set the run uses.
struct RunFilter {
    bool on = false;
    double lowHz = 0.5, highHz = 40.0;
};

// The one rule for the rate of an import's work file, which the import windows apply before "Continue" and every
// conversion again before it writes: the work file must carry `rate` (CheckWorkFileRate) and the detection run
// must be able to use it (prep::CheckDetectionRate: with the filter on, both cut-offs below half the rate). Both
// are refused as kBadRate with the texts of the work file and of the run.
void CheckImportRate(int rate, const RunFilter& runFilter);

// Turns a position into whole per cent and calls `progress` when the figure grows; false once it asks to stop.
class ProgressTracker {
public:
    ProgressTracker(const ProgressFn& progress, std::int64_t total) : progress_(progress), total_(total) {}
    bool Update(std::int64_t done);

private:
    const ProgressFn& progress_;
    std::int64_t total_;
    int last_ = -1;
};

}  // namespace importer
