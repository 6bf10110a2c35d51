#pragma once
// Beats of a heart-sound recording (Stethographics WAV, 16-bit mono PCM at a multiple of 500 Hz). There is no ECG
// to detect R waves in, so the import finds the beats itself and writes the RR work file directly.
//
// Method:
//  1. Envelope. The recording is cut into blocks of rate / 500 samples; each block's largest absolute value is
//     one envelope value, so the envelope runs at 500 Hz whatever the recording's rate ("Resampling rate").
//  2. Smoothing. The envelope is smoothed with a triangular window of `smooth` envelope samples (0 counts as 10):
//     weights 1, 2, ..., peak, ..., 2, 1, normalised to sum 1.
//  3. Beats. A beat is the first heart sound (S1) of a cycle: an envelope value that is the largest within the
//     search window (time window 1, centred on it), that exceeds half of the largest envelope value within the
//     threshold window (time window 3, centred on it), and that lies at least the refractory window (time window
//     2) after the previous beat. The refractory window is longer than the S1-S2 gap, so the second heart sound
//     of the same cycle is not taken for a beat. Windows of 0 ms take 100, 400 and 3000 ms.
//  4. The beat time is the envelope sample's centre time; each beat's RR is its distance to the previous beat
//     (the first beat has RR 0), as the R-wave detector writes them.
// The recording is read in blocks and only the envelope is kept (500 values a second).

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "prep/import/ecg_conversion.h"
#include "prep/shell/r_wave_detector.h"

namespace importer {

struct HeartSoundOptions {
    int smooth = 10;         // Smooth, envelope samples
    int timeWindow1 = 100;   // ms, search window
    int timeWindow2 = 400;   // ms, refractory window
    int timeWindow3 = 3000;  // ms, threshold window
};

inline constexpr int kEnvelopeRate = 500;

// Steps 2 to 4 over an envelope at 500 Hz.
std::vector<prep::RrLine> BeatsFromEnvelope(const std::vector<double>& envelope, const HeartSoundOptions& options);

// Steps 1 to 4 over samples at `rate` Hz (a multiple of 500; else ImportError kBadRate).
std::vector<prep::RrLine> HeartSoundBeats(std::span<const std::int16_t> samples, int rate,
                                          const HeartSoundOptions& options);

// The import of a WAV file that passed its recognition test: reads the data chunk, finds the beats and writes
// the RR work file `rrWorkFile` (committed only when complete). Throws ImportError (kTruncated, kNoSamples when
// no beat is found, kBadRate). Returns the beats written.
std::vector<prep::RrLine> ImportHeartSoundWav(const std::filesystem::path& wav, const HeartSoundOptions& options,
                                              const std::filesystem::path& rrWorkFile, int* rate = nullptr);

}  // namespace importer
