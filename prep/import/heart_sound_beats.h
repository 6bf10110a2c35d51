#pragma once
// Beats of a heart-sound recording (Stethographics WAV, 16-bit mono PCM). There is no ECG to detect R waves in,
// so the import finds the beats itself and writes the RR work file directly. A beat is a first heart sound (S1).
//
// The envelopes run at 500 Hz ("Resampling rate"), whatever the recording's rate; envelope sample k covers the
// recording's samples from k * rate / 500 on:
//  - the peak envelope, each block's largest absolute value, smoothed with the triangular window of `smooth`
//    samples (0 counts as 10), is the processed recording that stands in for the ECG;
//  - the sound envelope, the RMS of each block after a 25-150 Hz band-pass (where S1 and S2 lie; most murmur energy
//    lies above), smoothed over 62 ms, is where the beats are found, with the RMS of the band-passed signal's change
//    from sample to sample beside it for the pitch of each sound. The smoothing width does not change the beats;
//  - the murmur envelope, the RMS of each block above that band (150-400 Hz; up to 0.4 of a rate below 1000 Hz),
//    tells the rhythm beside the sound envelope (step 2).
// Finding the beats, with the period and the systole followed along the recording, no one period held over the whole
// of it, so that breathing, the swings of sleep apnoea and changes of rate stay in the RR series as they are:
//  1. Sounds. Every maximum of the sound envelope that is the largest within the search window (time window 1,
//     centred on it), at least 8 % of the largest value within the threshold window (time window 3, centred on
//     it) and above the noise of the lowest bits (an RMS of 2) is a sound. Its strength is its value over that
//     largest value; its rise, the share of its value by which it rises over the lowest value within the 100 ms
//     before it; its pitch, how fast the band-passed signal changes over how loud it is. A heart beat rises out of
//     quiet (a rise of 0.7 or more); a recording where fewer than one sound in 10 s does holds no heart (noise).
//  2. Rhythm. The systole is the highest peak within 0.22..0.44 s of the envelope's autocorrelation (no systole is
//     shorter; noise bursts 0.2 s apart peak there). The local period is tracked second by second from the
//     autocorrelation of the 10 s around (a dynamic programme over the seconds that lets the period change gradually):
//     that of the sound envelope and that of the murmur envelope (smoothed and levelled alike), each weighted by its
//     highest value over the periods. A murmur comes with every beat, so where noise at the pitch of the heart sounds
//     hides their rhythm, the murmur above it still repeats with the heart; where there is none, that band holds
//     little that repeats and weighs little.
//     A period is a peak of that autocorrelation, and one cycle: the lags at either end over which the score still
//     climbs towards the end (rising to the longest, falling from the shortest) score as none; a second where no lag
//     scores above nothing (noise) carries no evidence, and the track passes through it on its change alone, at any lag
//     but those over which the score still rises to the longest (the noise's slow swing); a lag whose half is a period
//     too loses what the autocorrelation holds at the half (cycles alternately shorter and longer, or a looped stretch,
//     repeat exactly every two cycles where one cycle does not). Where the rate changes faster than 10 s can follow
//     (within a breath), more tracks: the same track followed every second by the sound envelope's autocorrelation of
//     the 3 s around (within a quarter of its period), and the time the 7 and the 17 intervals of the chain (step 4)
//     around each second span, over the beats they hold (an interval of about two periods holds a beat the chain
//     missed). A deep breath that swings the rate within a few cycles leaves the 10-s track where the slow phase lasts
//     longest (13 % long at +-15 % over 3 s); 7 intervals follow the breath but swing against the beats where a breath
//     holds about as many; 17 span several breaths. Cycles alternately shorter and longer (a pair rhythm) make the
//     autocorrelation low or negative at one cycle and high at two, so that the track may take two cycles for one:
//     where the envelope is more alike two cycles on than one (by 0.1, the median over the seconds), of the track or of
//     its half (where that may be a period and is no shorter than 0.38 s), the rhythm is read in pairs too, under that
//     cycle. Where the sounds crowd (a murmur, noise), the beats keep close to the period (step 4), and a breath swings
//     the rate faster than a period read over several cycles follows; there clear first sounds give the period between
//     them in every one of those tracks. A clear first sound rises out of quiet, stands out of the crowd and is at
//     least 1.6 times as strong as every other sound within half a period either side; with the nearest later one one
//     or two periods of the 10-s track away (within 12 %; two only where no clear sound lies within a quarter period of
//     their middle), it sets the period of the seconds whose centre the pair spans.
//  3. Cycles. Each sound is a candidate first sound (S1), alone or with one of the sounds that may close its systole
//     (S2) 0.17..0.55 s later; a sound more than 3.5 times as high in pitch as the lowest sound that rises out of quiet
//     within a second either side closes none (a second sound lies about an octave above its first at most, a noise
//     burst of the stethoscope's rubbing well above both, so that it cannot stand in for one). A cycle is worth its
//     S1's strength times its rise (S1 rises out of the quiet diastole), its S2's strength, a bonus for a systole as
//     long as the rate makes it (0.506 s less 2.1 ms for each beat a minute, as much longer or shorter as the heart's
//     own systole that the envelope's autocorrelation marks is against it at the median period, up to 10 % either way:
//     a leaking or narrowed valve shortens or lengthens it) and for an S2 higher in pitch than its S1 (the first sound
//     is the lower; up to an octave higher). S1 and S2 are told apart within each cycle by the sounds
//     around it: a systole holds no sound like a first sound (one that is the strongest within 0.2 periods either side:
//     a noise burst or a murmur among others alike is none), so a cycle loses 2 for each unit by which such a sound
//     between its S1 and S2 is worth more than 0.7 of its S1; and where the sound most like a beat 0.17..0.55 s before
//     a candidate S1 is lower in pitch, the candidate may be that one's S2, and its cycles with an S2 lose half of
//     ln(pitch ratio) (at most 0.5); and an S2 more than 3.5 times as like a beat (strength times rise) as its S1 is
//     the S1 of its own cycle, taken for an S2 by a faint sound before it: the cycle loses 2 for each unit beyond,
//     except where the sounds crowd (more than three clear sounds a cycle: loud noise bursts say nothing of a cycle).
//  4. The chain. A dynamic programme picks the sequence of cycles with the most worth, less the costs of its
//     intervals against the local period (counted in local periods elapsed, so that the period may change within an
//     interval; a missed beat costs extra), of each systole against the one before, and of beat-like sounds left in
//     a diastole. Under the periods read over a few cycles (the spans of 7 and 17 intervals of the first chain's
//     beats, the track followed within a breath), each systole is judged against the one that the interval it opens
//     makes rather than the local period: a breath stretches the whole cycle, systole included, and a period read over
//     several cycles lags the fast phase. The first chain, whose beats give the spans, judges it against the 10-s
//     track, so that its beats cannot lend their own intervals to a systole that does not belong to them; an
//     irregular rhythm judges it against the running median (a systole there follows the filling before it, not the
//     interval it opens). Where the recording holds more clear sounds than a heart makes, the intervals keep closer
//     to the period, except, under the periods read over a few cycles, between two cycles with their second sounds
//     whose first sounds each stand out of the crowd (fewer than three sounds a cycle around it are at least 0.8 as
//     strong): clear first sounds above the noise tell the beats, and a breath swings them off the period. Read in
//     pairs, under the cycle and then under the time 8 intervals of that chain span (an even number, so that a pair
//     fits whole; each interval counts as one), an interval keeps to the local period only as loosely as in an
//     irregular rhythm (25 %, however crowded), but with the interval before it to the periods the two span, and to
//     the interval two before it, each within the 12 % of a heart that keeps time (on the best chain up to the cycle
//     it follows). An irregular rhythm is read with a wide spread about the running median interval instead; of the
//     readings (and of the period tracks of the steady one) the chain worth more holds.
//  5. The beat time is the peak of the chain's first sound, the envelope sample's centre time less the band-pass's
//     delay (5 ms); each beat's RR is its distance to the previous beat (the first beat has RR 0), as the R-wave
//     detector writes them. The rhythm places a beat within its cycle only to a tenth of a period or so, the sound
//     places it there: the higher of the two peaks of a split S1; where the rhythm put the beat on a sound that does
//     not rise out of quiet within 100 ms of a louder one that does, that one; and where it put it on a lesser sound
//     (a noise burst, a diastolic sound) within 250 ms of a sound that rises out of quiet and is 1.8 times as strong,
//     that sound, when the cycle's S2 follows it a systole nearer to the one the rate makes (a murmur that swells
//     after S1 lies too close to S2, a burst before an S1 the chain took leaves too long a systole), or, where the
//     chain took the lesser sound alone (it rises out of quiet with no S2 after it, as a burst does), when that
//     sound opens a cycle with an S2 worth more than the lone sound and lies before it or 0.17 s or more after it
//     (nearer after it, within its systole, it is a murmur that swells after a first sound), or, where the lesser
//     sound does not rise out of quiet itself and that sound follows it, when that sound opens a cycle with an S2
//     worth more than the chain's cycle and ending later (a deep breath shortens the cycles faster than a period
//     read over several follows, and the rhythm takes a faint diastolic sound just before the first sound).
// The recording is read in blocks and only the envelopes are kept.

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

// The envelopes at 500 Hz (unsmoothed).
struct HeartSoundEnvelopes {
    std::vector<double> peak;    // largest absolute value of each block
    std::vector<double> sound;   // RMS of each block after the band-pass
    std::vector<double> slope;   // RMS of the band-passed signal's change from sample to sample (its pitch times sound)
    std::vector<double> murmur;  // RMS of each block above the band (150-400 Hz)
};

// Builds the envelopes from samples handed over in pieces of any length.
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
    Biquad above_[2];            // the murmur band: a high-pass and a low-pass
    std::int64_t sample_ = 0;    // samples appended so far
    std::int64_t blockEnd_ = 0;  // first sample of the next block
    int peak_ = 0;
    double energy_ = 0;
    double slopeEnergy_ = 0;
    double murmurEnergy_ = 0;
    double last_ = 0;  // the last band-passed sample
    std::int64_t count_ = 0;
    HeartSoundEnvelopes env_;
};

HeartSoundEnvelopes EnvelopesOfSamples(std::span<const std::int16_t> samples, int rate);

// The envelope smoothed with the triangular window of `smooth` samples (0 counts as 10): weights 1, 2, ..., peak,
// ..., 2, 1, normalised to sum 1.
std::vector<double> SmoothEnvelope(const std::vector<double>& envelope, int smooth);

// The beats in the envelopes at 500 Hz.
std::vector<prep::RrLine> BeatsFromEnvelopes(const HeartSoundEnvelopes& envelopes, const HeartSoundOptions& options);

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
