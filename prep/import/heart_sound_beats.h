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

// Step 1 over samples at `rate` Hz (a multiple of 500; else ImportError kBadRate).
std::vector<double> EnvelopeOfSamples(std::span<const std::int16_t> samples, int rate);

// Step 2: the envelope smoothed with the triangular window of `smooth` samples (0 counts as 10).
std::vector<double> SmoothEnvelope(const std::vector<double>& envelope, int smooth);

// Steps 2 to 4 over an envelope at 500 Hz.
std::vector<prep::RrLine> BeatsFromEnvelope(const std::vector<double>& envelope, const HeartSoundOptions& options);

// Steps 1 to 4 over samples at `rate` Hz (a multiple of 500; else ImportError kBadRate).
std::vector<prep::RrLine> HeartSoundBeats(std::span<const std::int16_t> samples, int rate,
                                          const HeartSoundOptions& options);

// The sound data of a WAV file: the "fmt " chunk's rate and where the "data" chunk's 16-bit samples lie.
struct HeartSoundWav {
    int rate = 0;
    std::int64_t dataOffset = 0;
    std::int64_t sampleCount = 0;  // whole samples the file holds of the data chunk
};
// Walks the chunks. Throws ImportError (kNotThisFormat without a data chunk, kTruncated, kBadValue, kBadRate for
// a rate that is no multiple of 500 Hz).
HeartSoundWav ReadHeartSoundWav(const std::filesystem::path& wav);
// `count` samples from sample `first` on (fewer at the end).
std::vector<std::int16_t> ReadHeartSoundSamples(const std::filesystem::path& wav, const HeartSoundWav& info,
                                                std::int64_t first, std::int64_t count);
// Step 1 over the whole data chunk, read in blocks: the envelope at 500 Hz.
std::vector<double> HeartSoundEnvelope(const std::filesystem::path& wav, const HeartSoundWav& info);

// The processed recording that stands in for the ECG: the smoothed envelope scaled so that its largest value is
// 2000 (the ECG window's scale), rounded half to even.
std::vector<std::int16_t> ProcessedHeartSound(const std::vector<double>& smoothed);

// The import of a WAV file that passed its recognition test: finds the beats and writes the processed recording
// into the ECG work file `ecgWorkFile` (with the 500 Hz rate trailer) and the beats into the RR work file
// `rrWorkFile`; both replace their targets together, only when complete. Throws ImportError (kTruncated,
// kNoSamples when fewer than two beats are found, kBadRate). Returns the beats written.
struct HeartSoundImport {
    std::vector<prep::RrLine> beats;
    std::int64_t ecgSamples = 0;  // samples of the ECG work file (trailer not counted)
    int rate = 0;                 // of the WAV file
};
HeartSoundImport ImportHeartSoundWav(const std::filesystem::path& wav, const HeartSoundOptions& options,
                                     const std::filesystem::path& ecgWorkFile, const std::filesystem::path& rrWorkFile);

}  // namespace importer
