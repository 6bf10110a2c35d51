/*
 * Finds heart beats in a stream of samples and turns them into lines of beat time and RR interval.
 * Feed conditions each sample through a lookup table and passes it to Step, which first learns a
 * slope threshold and then switches between searching for a falling edge and waiting out the event
 * window of an accepted one. Accepted positions collect in beat_buffer_ until EndOfBlock converts
 * them into lines for TakeLines. Finish must follow the last Feed to bring out the beats of a
 * partial block, and Reset prepares the object for another recording.
 */
#include "prep/shell/r_wave_detector.h"

#include <algorithm>
#include <cmath>

namespace prep {

int ScaledCount(int count, double sample_ratio) {
    if (count <= 0) return count;
    // With ratio 0.5 a count of 86 becomes 43 and 5 becomes 2, since 2.5 rounds to even. The
    // negated test below also sends NaN to 1, and the upper limit keeps the cast within int.
    const double scaled = std::nearbyint(static_cast<double>(count) * sample_ratio);
    if (!(scaled >= 1.0)) return 1;
    if (scaled > 1e9) return 1000000000;
    return static_cast<int>(scaled);
}

DetectorTiming ScaledTiming(const TDetectorParams& params, double sample_ratio) {
    DetectorTiming t;
    t.edge_samples = ScaledCount(params.ConstEvNN, sample_ratio);
    t.event_window = ScaledCount(params.ConstEv, sample_ratio);
    t.blanking = ScaledCount(kBlankingSamples, sample_ratio);
    t.learning = ScaledCount(kLearningSamples, sample_ratio);
    t.slope_lag = ScaledCount(kSlopeLagSamples, sample_ratio);
    t.zak = ScaledCount(params.Zak, sample_ratio);
    t.con_time = ScaledCount(params.ConTime, sample_ratio);
    t.longest_gap = ScaledCount(kLongestMeasuredGap, sample_ratio);
    return t;
}

RWaveDetector::RWaveDetector(const TDetectorParams& params, const DetectorInput& input)
    : p_(params), in_(input), t_(ScaledTiming(params, input.sample_ratio)) {
    // The learning phase measures the fall over the slope lag once the ring holds that many samples.
    t_.learning = std::max(t_.learning, t_.slope_lag + 1);
    // The ring must hold the newest sample and the one slope_lag samples before it at the same
    // time, hence the + 1.
    ring_size_ = std::max(20, t_.slope_lag + 1);
    ring_.assign(static_cast<std::size_t>(ring_size_), 0);
    // Conditioning depends on the sample value alone: one table lookup per sample instead of the arithmetic.
    lut_.resize(65536);
    // The loop variable is an int because a 16-bit one could not pass 32767 to end the loop.
    // Condition reads p_ and in_, which are already set here.
    for (int v = -32768; v <= 32767; ++v)
        lut_[static_cast<std::size_t>(v + 32768)] = static_cast<std::int16_t>(Condition(static_cast<std::int16_t>(v)));
    // Reset comes last because it fills the sized ring and loads the countdown from the final
    // t_.learning.
    Reset();
}

void RWaveDetector::Reset() {
    position_ = 0;
    since_beat_ = 0;
    std::fill(ring_.begin(), ring_.end(), std::int16_t{0});
    write_index_ = read_index_ = 0;
    previous_ = 0;
    learning_countdown_ = t_.learning;
    learned_ = false;
    threshold_ = 0;
    edge_length_ = 0;
    edge_start_value_ = 0;
    edge_start_interval_ = 0;
    window_count_ = 0;
    steep_ = false;
    blanking_ = 0;
    validating_ = false;
    initial_phase_ = true;
    narrow_once_ = false;
    last_duration_ = last_drop_ = 0;
    mean_duration_ = mean_drop_ = 0;
    duration_sum_ = drop_sum_ = 0;
    mean_count_ = 0;
    mean_length_ = 4;
    initial_count_ = 0;
    first_rr_ = mean_rr_ = 0;
    rr_average_ = 0;
    rr_count_ = 0;
    beat_buffer_.clear();

    in_block_ = 0;
    samples_fed_ = 0;
    prev_written_ = cur_written_ = 0;
    first_beat_ = true;
    lines_written_ = 0;
    // Lines not yet fetched with TakeLines are dropped. The timing, the ring size and the lookup
    // table stay, as they depend only on the constructor arguments.
    lines_.clear();
}

int RWaveDetector::Condition(std::int16_t sample) const {
    double s = sample;
    if (in_.raw_source) {
        // Gained raw samples are limited to the 16-bit range they are meant to fit.
        double g = std::nearbyint(s * in_.raw_gain);
        if (!(g >= -32768.0)) g = -32768.0;
        if (g > 32767.0) g = 32767.0;
        s = g;
    }
    double v = s * p_.Scale;
    if (v > 2047.0) v = 2047.0;
    if (!(v >= -2047.0)) v = -2047.0;
    // The limits above make the result -4095 .. -1: a scaled value of 1000.7 gives 1000 - 2048 =
    // -1048. The negated lower tests send NaN to the low limit.
    return static_cast<int>(v) - 2048;  // truncation toward zero
}

std::vector<RrLine> RWaveDetector::TakeLines() {
    std::vector<RrLine> out;
    out.swap(lines_);
    return out;
}

void RWaveDetector::EndOfBlock() {
    for (std::int64_t p : beat_buffer_) {
        // The previous position moves on even when the interval is written as 0, so after a long
        // gap the next interval is again measured from the latest beat.
        prev_written_ = cur_written_;
        cur_written_ = p;
        std::int64_t d = cur_written_ - prev_written_;
        if (first_beat_) {
            d = 0;
            first_beat_ = false;
        }
        if (d > t_.longest_gap) d = 0;
        std::int64_t rr = d;
        if (lines_written_ == 0) rr = 0;
        // Dividing by the ratio turns half-samples into milliseconds: at 1000 Hz the ratio is 2
        // and position 2000 is 1000 ms.
        lines_.push_back(RrLine{static_cast<double>(p) / in_.sample_ratio, static_cast<double>(rr) / in_.sample_ratio});
        ++lines_written_;
    }
    beat_buffer_.clear();
}

// This step is not counted towards a block, so a beat found here waits in beat_buffer_ until a
// block ends through Feed or Finish.
void RWaveDetector::DetectorSample(int x) { Step(x); }

inline void RWaveDetector::Step(int x) {
    position_ += 2;
    since_beat_ += 2;
    ring_[static_cast<std::size_t>(write_index_)] = static_cast<std::int16_t>(x);
    if (++write_index_ == ring_size_) write_index_ = 0;
    // LearnThreshold moves the read index and sets previous_ itself, so the rest of the step is
    // skipped while learning.
    if (!learned_) {
        LearnThreshold(x);
        return;
    }
    if (blanking_ > 0) --blanking_;
    // No edge is searched while a beat waits for validation, so its edge values and window count
    // stay untouched until then.
    if (validating_)
        ValidateBeat();
    else
        SearchEdge(x);
    previous_ = x;
    // From here on both indices advance once per sample, which keeps the read slot exactly
    // slope_lag samples behind the newest value.
    if (++read_index_ == ring_size_) read_index_ = 0;
}

void RWaveDetector::LearnThreshold(int x) {
    --learning_countdown_;
    // The read index stays put for the first slope-lag samples, so afterwards ring[read] is that far back.
    if (learning_countdown_ >= t_.learning - t_.slope_lag) return;
    const int fall = ring_[static_cast<std::size_t>(read_index_)] - x;
    if (fall > threshold_) threshold_ = fall;
    if (++read_index_ == ring_size_) read_index_ = 0;
    if (learning_countdown_ == 0) {
        learned_ = true;
        // Half of the largest fall becomes the threshold: 300 gives 150. since_beat_ restarts, but
        // position_ runs on, so beat times still count from the start of the recording.
        threshold_ = threshold_ / 2;
        previous_ = x;
        since_beat_ = 0;
    }
}

inline void RWaveDetector::SearchEdge(int x) {
    // A fall that goes on past the length limit takes the lower path and is evaluated although it
    // has not ended.
    if (x < previous_ && edge_length_ <= t_.edge_samples) {
        if (edge_length_ == 0) {
            // The edge starts from the value before the first falling sample, its top, while the
            // interval below belongs to the first falling sample itself.
            edge_start_value_ = previous_;
            edge_start_interval_ = since_beat_;
            window_count_ = t_.event_window;
        }
        ++edge_length_;
        // One sample that lies the threshold below the value slope_lag samples earlier marks the
        // edge as steep.
        if (ring_[static_cast<std::size_t>(read_index_)] - x >= threshold_) steep_ = true;
        --window_count_;
        return;
    }

    // Evaluate the last started edge (also when no new edge started since the last evaluation). The first two
    // tests reject almost every sample and stay inline.
    edge_length_ = 0;
    if (edge_start_value_ < p_.ConValR) return;
    // An edge held back here can still pass on a later sample that is not falling, once the
    // blanking has run down below the window count. As blanking_ is never negative, a passing edge
    // has at least one window sample left, and after validation the count is 0, so the same edge
    // cannot be accepted twice.
    if (blanking_ >= window_count_) return;
    EvaluateEdge();
}

void RWaveDetector::EvaluateEdge() {
    if (!steep_) {
        if (initial_phase_) return;
        // After the initial phase a flat edge is considered too, but only once zak half-samples
        // have passed since the last beat.
        if (since_beat_ < t_.zak) return;
    }
    steep_ = false;
    last_duration_ = since_beat_ - edge_start_interval_;
    last_drop_ = edge_start_value_ - previous_;

    if (initial_phase_) {
        // A mean of 0 means that there is no reference yet, so the first edge becomes its own. An
        // edge that does not match restarts the count and serves as the new reference.
        if (mean_drop_ == 0) mean_drop_ = last_drop_;
        if (CompareWithMean(last_drop_, mean_drop_) != 0) {
            ResetMeanIntervals();
            return;
        }
        if (mean_duration_ == 0) mean_duration_ = last_duration_;
        if (CompareWithMean(last_duration_, mean_duration_) != 0) {
            ResetMeanIntervals();
            return;
        }
        if (edge_start_interval_ < t_.con_time + 2) {
            ResetMeanIntervals();
            return;
        }
        Accept();
        return;
    }

    std::int64_t reference = mean_drop_;
    // After con_time a smaller drop is enough: a mean of 400 gives a reference of 300, and with
    // the tolerance of CompareWithMean the lowest accepted drop falls from 200 to 150.
    if (since_beat_ >= t_.con_time) reference = mean_drop_ / 2 + mean_drop_ / 4;
    if (CompareWithMean(last_drop_, reference) < 0) return;
    if (CompareWithMean(last_duration_, mean_duration_) < 0) return;
    Accept();
}

void RWaveDetector::Accept() {
    validating_ = true;
    since_beat_ -= edge_start_interval_;  // now counted from the beat's fiducial point
    if (!initial_phase_) UpdateMeanIntervals();
    // The position is stored before validation and is not taken back; validation only steers the
    // means, the phase and the blanking.
    beat_buffer_.push_back(position_ - since_beat_);  // the first falling sample of the edge
}

void RWaveDetector::ValidateBeat() {
    // The beat waits for the end of its event window (at least one sample is left when a beat is accepted).
    if (--window_count_ != 0) return;
    const std::int64_t rr = edge_start_interval_;
    if (initial_phase_) {
        // The initial phase needs four beats in a row: the first only counts, the second sets
        // first_rr_, and the third and fourth must match it. A mismatch starts again from zero.
        if (initial_count_ > 1) {
            if (CompareWithMean(rr, first_rr_) != 0) {
                ResetMeanIntervals();
            } else {
                mean_rr_ = (rr + mean_rr_) / 2;
                UpdateMeanIntervals();
                ++initial_count_;
                blanking_ = t_.blanking;
            }
        } else {
            // The first beat's interval, measured from the end of learning, is not used.
            if (initial_count_ == 1) {
                first_rr_ = rr;
                mean_rr_ = rr;
            }
            UpdateMeanIntervals();
            ++initial_count_;
            blanking_ = t_.blanking;
        }
        if (initial_count_ == 4) {
            initial_phase_ = false;
            // The fourth beat has just completed an average of four and emptied the sums, so the
            // longer length starts with a clean count.
            mean_length_ = 16;
        }
    } else {
        narrow_once_ = true;
        const int r = CompareWithMean(rr, mean_rr_);
        if (r == 0) {
            // Each new interval weighs half: 800, 820, 810, 790 run through 800, 810, 810 and 800,
            // which then becomes mean_rr_. Intervals outside the tolerance do not enter.
            rr_average_ = rr_average_ == 0 ? rr : (rr_average_ + rr) / 2;
            if (++rr_count_ == 4) {
                mean_rr_ = rr_average_;
                rr_average_ = 0;
                rr_count_ = 0;
            }
            blanking_ = t_.blanking;
        } else if (r > 0) {
            blanking_ = t_.blanking;
        }
    }
    validating_ = false;
}

// Gives 1, -1 or 0 for above, below or within the tolerance, limits included. It is normally +-50
// %, +-25 % in the initial phase, and narrow for the single call after narrow_once_ is set: a mean
// of 800 then allows 638 .. 962.
int RWaveDetector::CompareWithMean(std::int64_t value, std::int64_t mean) {
    std::int64_t q = mean / 4;
    std::int64_t e = q;
    if (narrow_once_) {
        narrow_once_ = false;
        e = 0;
        q = q / 2 + q / 4 + q / 16;  // about +-20 %
    } else if (initial_phase_) {
        e = 0;  // +-25 %
    }
    if (value > mean + q + e) return 1;
    if (value < mean - q - e) return -1;
    return 0;
}

void RWaveDetector::ResetMeanIntervals() {
    mean_duration_ = last_duration_;
    mean_drop_ = last_drop_;
    duration_sum_ = drop_sum_ = 0;
    initial_count_ = 0;
    mean_count_ = 0;
}

void RWaveDetector::UpdateMeanIntervals() {
    duration_sum_ += last_duration_;
    drop_sum_ += last_drop_;
    // The means change only after mean_length_ beats and then as a whole; between those points
    // they stay fixed.
    if (++mean_count_ == mean_length_) {
        mean_count_ = 0;
        mean_duration_ = duration_sum_ / mean_length_;
        mean_drop_ = drop_sum_ / mean_length_;
        duration_sum_ = drop_sum_ = 0;
    }
}

void RWaveDetector::Feed(std::span<const std::int16_t> samples) {
    // The pointer stands in the middle of the table so that a signed sample is the index itself:
    // -32768 reaches element 0.
    const std::int16_t* lut = lut_.data() + 32768;
    std::size_t i = 0;
    while (i < samples.size()) {
        // up to the end of the current block
        const std::size_t n =
            std::min<std::size_t>(samples.size() - i, static_cast<std::size_t>(kDetectorBlock - in_block_));
        for (std::size_t j = 0; j < n; ++j) Step(lut[samples[i + j]]);
        i += n;
        samples_fed_ += static_cast<std::int64_t>(n);
        in_block_ += static_cast<int>(n);
        if (in_block_ == kDetectorBlock) {
            in_block_ = 0;
            EndOfBlock();
        }
    }
}

void RWaveDetector::Finish() {
    // Beats of full blocks are already written, so without a partial block there is nothing to do,
    // and a second call has no effect.
    if (in_block_ == 0) return;
    in_block_ = 0;
    EndOfBlock();
}

}  // namespace prep
