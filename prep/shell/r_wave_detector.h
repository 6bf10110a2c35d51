#pragma once
// The R-wave detector: a single-pass, sample-by-sample state machine (learning of the slope threshold, edge
// search, an initial phase that looks for four consistent beats, validation of every beat). Time constants are
// counted in samples; positions and intervals in half-samples (each sample adds 2), so at 500 Hz one unit is
// one millisecond and in general a position divided by SampleRatio (rate / 500) is milliseconds. The constants
// are tuned at 500 Hz; at any other rate each is scaled by SampleRatio so that it keeps its duration.
//
// The detector works on blocks of 2048 samples: the beats found in a block are written when the block ends, and
// those of a last incomplete block when the run finishes. It can be fed any number of samples at a time, so a
// recording of any length is processed with constant memory.

#include <cstdint>
#include <span>
#include <vector>

#include "prep/shell/detector_params.h"

namespace prep {

inline constexpr int kDetectorBlock = 2048;
// Constants at 500 Hz (see DetectorTiming for the run's rate).
inline constexpr int kLearningSamples = 1000;
inline constexpr int kBlankingSamples = 86;
inline constexpr int kSlopeLagSamples = 5;         // a steep fall is measured over this many samples
inline constexpr int kLongestMeasuredGap = 32767;  // half-samples; a longer interval is written as 0

// `count` samples (or half-samples) of the 500 Hz tuning at a rate of `sample_ratio` x 500 Hz: rounded to the
// nearest whole number (half to even) and at least 1. A count that is not positive stays as it is.
int ScaledCount(int count, double sample_ratio);

// Every time constant of the detector at the run's rate. At SampleRatio 1 these are the 500 Hz values themselves.
struct DetectorTiming {
    int edge_samples = 0;          // ConstEvNN
    int event_window = 0;          // ConstEv
    int blanking = 0;              // kBlankingSamples
    int learning = 0;              // kLearningSamples
    int slope_lag = 0;             // kSlopeLagSamples
    std::int64_t zak = 0;          // Zak, half-samples
    std::int64_t con_time = 0;     // ConTime, half-samples
    std::int64_t longest_gap = 0;  // kLongestMeasuredGap, half-samples
};
DetectorTiming ScaledTiming(const TDetectorParams& params, double sample_ratio);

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
    // into lines (available through TakeLines).
    void Feed(std::span<const std::int16_t> samples);
    // The end of the recording: the beats of the last, incomplete block are turned into lines too.
    void Finish();

    // Lines completed since the last call (moved out).
    std::vector<RrLine> TakeLines();

    std::int64_t LinesWritten() const { return lines_written_; }
    std::int64_t SamplesFed() const { return samples_fed_; }

    // One step of the state machine with an already conditioned detector value (-4095 .. -1); for tests.
    void DetectorSample(int x);
    // Conditioning of one work-file sample into a detector value.
    int Condition(std::int16_t sample) const;

    // Read-outs for tests.
    int Threshold() const { return threshold_; }
    bool Learned() const { return learned_; }
    bool InitialPhase() const { return initial_phase_; }
    const DetectorTiming& Timing() const { return t_; }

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
    DetectorTiming t_;

    // detector state
    std::int64_t position_ = 0;
    std::int64_t since_beat_ = 0;
    std::vector<std::int16_t> ring_;  // detector values -4095..-1; a narrow type also keeps stores from aliasing
    int ring_size_ = 20;              // longer than the slope lag
    std::vector<std::int16_t> lut_;   // conditioning of every 16-bit sample value
    int write_index_ = 0, read_index_ = 0;
    int previous_ = 0;
    int learning_countdown_ = 0;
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
