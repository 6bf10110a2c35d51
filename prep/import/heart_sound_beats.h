#pragma once
// Beats of a heart-sound recording (Stethographics WAV, 16-bit mono PCM). There is no ECG to detect R waves in,
// so the import finds the beats itself and writes the RR work file directly. A beat is a first heart sound (S1).
//
// Two envelopes run at 500 Hz ("Resampling rate"), whatever the recording's rate; envelope sample k covers the
// recording's samples from k * rate / 500 on:
//  - the peak envelope, each block's largest absolute value, smoothed with the triangular window of `smooth`
//    samples (0 counts as 10), is the processed recording that stands in for the ECG;
//  - the sound envelope, the RMS of each block after a 25-150 Hz band-pass (where S1 and S2 lie; most murmur energy
//    lies above), smoothed over 62 ms, is where the beats are found. The smoothing width does not change the beats.
// Finding the beats:
//  1. Sounds. Every maximum of the sound envelope that is the largest within the search window (time window 1,
//     centred on it), at least 8 % of the largest value within the threshold window (time window 3, centred on
//     it) and above the noise of the lowest bits (an RMS of 2) is a sound. Its strength is its value over that largest
//     value, times the share of its value by which it rises over the lowest value within the 100 ms before it: S1 rises
//     out of the quiet diastole, a murmur's peak out of sound.
//  2. Rhythm. Autocorrelations of the normalised envelope give the systole (its highest peak within 0.2..0.44 s,
//     when marked) and the beat period (the highest peak within 0.375..1.6 s of the envelope averaged over a
//     systole, where S1, S2 and what lies between them make one hump a cycle, unless half of it is a peak almost
//     as high; without a peak 2.5 systoles, or 0.8 s). The beats keep time when that autocorrelation at the
//     period holds at least 15 % of the envelope's variance, near two periods at least half of that and near three
//     periods at least 30 % (noise that keeps no time with the beats adds no such peaks; beat times that wander
//     blur them away); their period is then the one the three peaks give together. Where the systole is marked,
//     a sound gains half the strength of a sound one systole later and loses half the strength of one a systole
//     earlier: an S1 has its S2 after it, an S2 its S1 before it.
//  3. Trains. A dynamic programme picks the sequence of sounds with the most strength in which every interval
//     costs 3 * ln(interval / period)^2 (capped at the cost of 2.5 periods, so that pauses are bridged) and no
//     interval is shorter than 1.2 systoles nor than the refractory window (time window 2) or half the period,
//     whichever is shorter. It keeps to one sound a cycle. The period is refined to the median interval of such a
//     train (the autocorrelation of an irregular rhythm is flat), then, sound by sound, to the running median of
//     17 intervals of the train that gives (the rate changes). Then up to three trains are taken, each from the
//     sounds the earlier ones left: S1, S2, a murmur. A later train counts when it has at least 35 % of the first
//     one's strength, or at least 15 % with a sound in nine cycles of ten (a weak S1 beside a loud S2 that opens a
//     murmur), and a sound in at least half the cycles.
//  4. S1. The systole is shorter and more regular than the diastole, so of every ordered pair of trains (A, B)
//     the one whose offsets from A to the next B are the most regular (and shorter than the rest of the cycle)
//     starts the systoles: A are the beats, B the second sounds.
//  5. Steady rhythm. Where the strongest train of step 3 is clean (runs of 16 intervals whose ln(interval / running
//     period) spreads little), its rhythm is steady when the lowest tenth of the runs spread less than a standard
//     deviation of 8 % and its clean intervals keep within 25 % of one another (a rate that changes is not steady).
//     Noise then must not pull the beats off the rhythm: the period comes from the clean intervals alone (noisy
//     stretches take it from the nearest clean ones), an interval costs ln(interval / period)^2 / (2 s^2) with s
//     1.5 standard deviations of the clean runs, at least the 8 % a steady rhythm may spread (so that a brief
//     natural change of 15-20 % costs less than a missed beat), or as m cycles 2 for each missed beat plus its cost
//     against m periods, and so do the periods left out at either end beyond the first two. Where the train shows
//     no steady rhythm (noise as loud as S1 throughout adds its own intervals to it and pulls its median below the
//     period; or it has fewer than 17 beats) but the beats keep time (step 2) at a period within 25 % of the
//     train's median interval, the train's running periods keep within 25 % of one another and its intervals
//     differ from beat to beat at least half as much as across 8 beats (a rate that changes does so gradually;
//     noise makes neighbours as different as any two), the rhythm is steady all the same, at the period of the
//     autocorrelation throughout and a spread of 8 %. The first sounds
//     count one more, and the train that wins is the beats. The first sounds are told by their phase, not by the
//     train of step 4 alone (where the rate changes briefly, the trains of step 3 can swap S1 and S2 for a few
//     cycles): among the sounds of A and B and every other clear sound (strength at least 0.5), a sound of A or B is
//     a first sound where the gap after it is shorter than the gap before it by a tenth (systole before diastole), a
//     second sound where it is longer by a tenth, and elsewhere what its train says. A murmur that peaks within the
//     systole splits it, and A and B may then hold the murmur's peaks (whose phase is not told) and leave S1 to a
//     third train: a clear sound of a third train that is a first sound by its phase, rises out of quiet (by at least
//     90 % of its value, step 1) and comes less than 0.3 periods before a sound of A or B whose phase is not a first
//     sound's is the first sound of its cycle, and that sound is not.
//  6. The beat time is the envelope sample's centre time; each beat's RR is its distance to the previous beat
//     (the first beat has RR 0), as the R-wave detector writes them.
// The recording is read in blocks and only the two envelopes are kept.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "prep/import/ecg_conversion.h"
#include "prep/shell/r_wave_detector.h"

namespace importer {

struct HeartSoundOptions {
    int smooth = 10;         // Smooth, envelope samples (the processed recording only)
    int timeWindow1 = 100;   // ms, search window
    int timeWindow2 = 400;   // ms, refractory window
    int timeWindow3 = 3000;  // ms, threshold window
};

inline constexpr int kEnvelopeRate = 500;

// Both envelopes at 500 Hz (unsmoothed).
struct HeartSoundEnvelopes {
    std::vector<double> peak;   // largest absolute value of each block
    std::vector<double> sound;  // RMS of each block after the band-pass
};

// Builds both envelopes from samples handed over in pieces of any length.
class HeartSoundEnveloper {
public:
    explicit HeartSoundEnveloper(int rate);  // 500..1000000 Hz; else ImportError kBadRate
    void Append(std::span<const std::int16_t> samples);
    const HeartSoundEnvelopes& Envelopes() const { return env_; }

private:
    std::int64_t BlockStart(std::int64_t k) const;
    struct Biquad {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double Step(double x);
    };
    int rate_;
    Biquad filters_[3];
    std::int64_t sample_ = 0;    // samples appended so far
    std::int64_t blockEnd_ = 0;  // first sample of the next block
    int peak_ = 0;
    double energy_ = 0;
    std::int64_t count_ = 0;
    HeartSoundEnvelopes env_;
};

HeartSoundEnvelopes EnvelopesOfSamples(std::span<const std::int16_t> samples, int rate);

// The envelope smoothed with the triangular window of `smooth` samples (0 counts as 10): weights 1, 2, ..., peak,
// ..., 2, 1, normalised to sum 1.
std::vector<double> SmoothEnvelope(const std::vector<double>& envelope, int smooth);

// Steps 1 to 5 over a sound envelope at 500 Hz.
std::vector<prep::RrLine> BeatsFromSoundEnvelope(const std::vector<double>& sound, const HeartSoundOptions& options);

// Both envelopes and the beats over samples at `rate` Hz.
std::vector<prep::RrLine> HeartSoundBeats(std::span<const std::int16_t> samples, int rate,
                                          const HeartSoundOptions& options);

// The sound data of a WAV file: the "fmt " chunk's rate and where the "data" chunk's 16-bit samples lie.
struct HeartSoundWav {
    int rate = 0;
    std::int64_t dataOffset = 0;
    std::int64_t sampleCount = 0;    // whole samples the file holds of the data chunk
    std::int64_t statedSamples = 0;  // the samples the data chunk's size announces (more in a cut file)
};
// Walks the chunks. Throws ImportError (kNotThisFormat without a data chunk, kTruncated, kBadValue, kBadRate for
// a rate that is no multiple of 500 Hz).
HeartSoundWav ReadHeartSoundWav(const std::filesystem::path& wav);
// `count` samples from sample `first` on (fewer at the end).
std::vector<std::int16_t> ReadHeartSoundSamples(const std::filesystem::path& wav, const HeartSoundWav& info,
                                                std::int64_t first, std::int64_t count);
// Both envelopes over the whole data chunk, read in blocks.
HeartSoundEnvelopes HeartSoundEnvelope(const std::filesystem::path& wav, const HeartSoundWav& info);

// The processed recording that stands in for the ECG: the smoothed peak envelope scaled so that its largest value is
// 2000 (the ECG window's scale), rounded half to even.
std::vector<std::int16_t> ProcessedHeartSound(const std::vector<double>& smoothed);

// A whole WAV file read: its sound data, both envelopes and the beats found in them. The WAV window shows these
// beats and the import writes them, so both come from one run of the beat finder over the whole recording.
struct HeartSoundRecording {
    HeartSoundWav info;
    HeartSoundEnvelopes envelopes;
    std::vector<prep::RrLine> beats;
};
// Throws ImportError (kTruncated, kBadRate, kNotThisFormat, kBadValue).
HeartSoundRecording AnalyseHeartSoundWav(const std::filesystem::path& wav, const HeartSoundOptions& options);

// Refuses (kNoSamples, "No heart beats found in the recording.") a recording with fewer than two beats: there is no
// interval to import.
void CheckHeartBeatsFound(const HeartSoundRecording& recording);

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
// The same for a recording already analysed; `smooth` is the width of the processed recording's smoothing.
HeartSoundImport WriteHeartSoundImport(const HeartSoundRecording& recording, int smooth,
                                       const std::filesystem::path& ecgWorkFile,
                                       const std::filesystem::path& rrWorkFile);

}  // namespace importer
