#pragma once
// The R-wave detector: a single-pass, sample-by-sample state machine (learning of the slope threshold, edge
// search, an initial phase that looks for four consistent beats, validation of every beat). Time constants are
// counted in samples; positions and intervals in half-samples (each sample adds 2), so at 500 Hz one unit is
// one millisecond and in general a position divided by SampleRatio (rate / 500) is milliseconds.
//
// The detector works on blocks of 2048 samples: the beats found in a block are written when the block ends.
// It can be fed any number of samples at a time, so a recording of any length is processed with constant memory.

#include <cstdint>
#include <span>
#include <vector>

#include "prep/shell/detector_params.h"

namespace prep {

inline constexpr int kDetectorBlock = 2048;
inline constexpr int kLearningSamples = 1000;
inline constexpr int kBlankingSamples = 86;
inline constexpr int kLongestMeasuredGap = 32767;  // half-samples; a longer interval is written as 0

// One line of the RR work file: time of the beat in ms from the start of the ECG work file and the RR interval
// ending at it in ms (0 for the first beat and after a gap longer than kLongestMeasuredGap half-samples).
struct RrLine {
    double time_ms = 0.0;
    double rr_ms = 0.0;
};

// How samples are conditioned before the state machine sees them.
struct DetectorInput {
    double sample_ratio = 1.0;  // sampling rate / 500
    // Raw channel samples (SourceKind 0) are first multiplied by this gain and rounded (the [System] "ECG gain"
    // for format code 2, else 1); the product is limited to the 16-bit range.
    bool raw_source = false;
    double raw_gain = 1.0;
};

class RWaveDetector {
public:
    RWaveDetector(const TDetectorParams& params, const DetectorInput& input);

    // ResetDetector: every field back to its start value, output state included.
    void Reset();

    // Conditions and analyses the samples. Whenever a block of 2048 samples is complete its beats are turned
    // into lines (available through TakeLines). The caller decides how many samples to feed: the preparation
    // program never analyses a last incomplete block (see AnalysedSampleCount).
    void Feed(std::span<const std::int16_t> samples);

    // Lines completed since the last call (moved out).
    std::vector<RrLine> TakeLines();

    std::int64_t LinesWritten() const { return lines_written_; }
    std::int64_t SamplesFed() const { return samples_fed_; }

    // One step of the state machine with an already conditioned detector value (-4095 .. -1); for tests.
    void DetectorSample(int x);
    // Conditioning of one work-file sample into a detector value.
    int Condition(std::int16_t sample) const;

    // Samples analysed of a file of `word_count` 16-bit words (trailer words count as samples): whole blocks only.
    static std::int64_t AnalysedSampleCount(std::int64_t word_count) {
        return word_count / kDetectorBlock * kDetectorBlock;
    }

    // Read-outs for tests.
    int Threshold() const { return threshold_; }
    bool Learned() const { return learned_; }
    bool InitialPhase() const { return initial_phase_; }

private:
    void Step(int x);
    void LearnThreshold(int x);
    void SearchEdge(int x);
    void EvaluateEdge();
    void ValidateBeat();
    int CompareWithMean(std::int64_t value, std::int64_t mean);
    void ResetMeanIntervals();
    void UpdateMeanIntervals();
    void Accept();
    void EndOfBlock();

    TDetectorParams p_;
    DetectorInput in_;

    // detector state
    std::int64_t position_ = 0;
    std::int64_t since_beat_ = 0;
    std::int16_t ring_[20] = {};     // detector values -4095..-1; a narrow type also keeps stores from aliasing
    std::vector<std::int16_t> lut_;  // conditioning of every 16-bit sample value
    int write_index_ = 0, read_index_ = 0;
    int previous_ = 0;
    int learning_countdown_ = kLearningSamples;
    bool learned_ = false;
    int threshold_ = 0;  // largest 5-sample fall while learning, then the slope threshold
    int edge_length_ = 0;
    int edge_start_value_ = 0;
    std::int64_t edge_start_interval_ = 0;
    std::int64_t window_count_ = 0;
    bool steep_ = false;
    std::int64_t blanking_ = 0;
    bool validating_ = false;
    bool initial_phase_ = true;
    bool narrow_once_ = false;
    std::int64_t last_duration_ = 0, last_drop_ = 0;
    std::int64_t mean_duration_ = 0, mean_drop_ = 0;
    std::int64_t duration_sum_ = 0, drop_sum_ = 0;
    int mean_count_ = 0;
    int mean_length_ = 4;
    int initial_count_ = 0;
    std::int64_t first_rr_ = 0, mean_rr_ = 0;
    std::int64_t rr_average_ = 0;
    int rr_count_ = 0;
    std::vector<std::int64_t> beat_buffer_;  // beats accepted in the current block

    // per-run output state
    int in_block_ = 0;
    std::int64_t samples_fed_ = 0;
    std::int64_t prev_written_ = 0, cur_written_ = 0;
    bool first_beat_ = true;
    std::int64_t lines_written_ = 0;
    std::vector<RrLine> lines_;
};

}  // namespace prep
