/*
 * Holds the drag, accept and undo states of an RR edit and writes the finished intervals back into
 * a session. Each drag is clamped in the shown unit, then stored in ms; the beat times stay as
 * they are until Accept rebuilds them. The undo flags guard the accepted copies, which are empty
 * until a first Accept. ApplyBeatEdits takes the final intervals, checks them and builds new beats
 * and samples before it changes the session.
 */
#include "analysis/shell/beat_edits.h"

#include "analysis/shell/recording_load.h"
#include "analysis/shell/resample.h"
#include "common/user_error.h"

#include <cmath>
#include <limits>
#include <utility>

namespace shell {

double IntervalOfValue(double value, int quantity) { return quantity == 2 ? 60000.0 / value : value; }

double ClampEditedValue(double value, int quantity) {
    const double limit = quantity == 2 ? kMinEditedRate : kMinEditedInterval;
    // Positive infinity becomes the largest finite double, while NaN and negative infinity fall to
    // the limit, so IntervalOfValue gets a finite value of at least 1.
    if (!std::isfinite(value)) return std::isinf(value) && value > 0 ? std::numeric_limits<double>::max() : limit;
    return value < limit ? limit : value;
}

std::vector<double> RebuildBeatTimes(const std::vector<double>& rr, double firstTime) {
    std::vector<double> t(rr.size());
    if (rr.empty()) return t;
    t[0] = firstTime;
    // rr[0] moves no beat: with firstTime 0.5, intervals 800, 900 and 1000 give 0.5, 1.4 and 2.4
    // s.
    for (std::size_t k = 1; k < rr.size(); ++k) t[k] = t[k - 1] + rr[k] / 1000.0;
    return t;
}

void RecomputeBeatTimes(BeatSeries& beats) {
    beats.BeatTime.resize(beats.BeatRR.size());
    float t = 0;
    for (std::size_t k = 0; k < beats.BeatRR.size(); ++k) {
        // The sum goes back to float after each beat; a double running sum could drift from the
        // loader's values.
        if (k > 0) t = static_cast<float>(static_cast<double>(t) + static_cast<double>(beats.BeatRR[k]) / 1000.0);
        beats.BeatTime[k] = t;
    }
}

BeatEditor::BeatEditor(const BeatSeries& beats) {
    opening_.assign(beats.BeatRR.begin(), beats.BeatRR.end());
    openingTimes_.assign(beats.BeatTime.begin(), beats.BeatTime.end());
    // One time per interval: missing times become 0 and surplus ones are cut.
    openingTimes_.resize(opening_.size(), 0.0);
    UndoAll();
}

bool BeatEditor::Changed() const { return modified_ != opening_; }

double BeatEditor::Drag(std::size_t k, double value, int quantity) {
    if (k >= modified_.size()) return std::numeric_limits<double>::quiet_NaN();
    const double v = ClampEditedValue(value, quantity);
    modified_[k] = IntervalOfValue(v, quantity);
    // Before an Accept, accepted_ is empty and UndoLast would wipe the series.
    if (undoAvailable_) undoLastEnabled_ = true;
    return v;
}

void BeatEditor::Accept() {
    undoLastEnabled_ = false;
    undoAvailable_ = true;
    const double first = times_.empty() ? 0.0 : times_.front();
    times_ = RebuildBeatTimes(modified_, first);
    accepted_ = modified_;
    acceptedTimes_ = times_;
    original_ = modified_;
}

void BeatEditor::UndoLast() {
    if (!undoLastEnabled_) return;
    // One level only; undoAvailable_ stays set, so the next drag enables it again.
    undoLastEnabled_ = false;
    modified_ = accepted_;
    original_ = accepted_;
    times_ = acceptedTimes_;
}

void BeatEditor::UndoAll() {
    modified_ = opening_;
    original_ = opening_;
    times_ = openingTimes_;
    accepted_.clear();
    acceptedTimes_.clear();
    undoAvailable_ = false;
    undoLastEnabled_ = false;
}

std::vector<std::string> ApplyBeatEdits(AnalysisSession& session, const std::vector<double>& rr) {
    if (rr.size() != session.beats.BeatRR.size()) {
        throw common::UserError("The edited series does not match the loaded recording.");
    }
    BeatSeries beats;
    beats.BeatRR.resize(rr.size());
    for (std::size_t k = 0; k < rr.size(); ++k) {
        const float v = static_cast<float>(rr[k]);
        // Tested after the cast, since a tiny positive double can become 0 as a float.
        if (!(std::isfinite(v) && v > 0))
            throw common::UserError("Beat " + std::to_string(k) + ": invalid RR interval.");
        beats.BeatRR[k] = v;
    }
    beats.BeatCount = static_cast<std::int32_t>(rr.size()) - 1;
    RecomputeBeatTimes(beats);

    // Built aside and swapped in only when complete.
    std::vector<std::string> notices;
    // The copy keeps ResampleInterval, which both branches leave as it is.
    ResampledSeries resampled = session.resampled;
    const double dt = resampled.ResampleInterval;
    if (session.facts.InputFormat == kInputFormatFreezeFramer) {
        resampled.ResampledRR = beats.BeatRR;
        resampled.ResampledFirstTime = 0;
        resampled.SwingSamples.clear();
    } else {
        ResampleResult r = ResampleTachogram(beats.BeatRR, dt);
        if (r.CapacityReached) notices.push_back(ResampleCapacityNotice());
        resampled.ResampledFirstTime = r.FirstSampleTime(dt);
        resampled.ResampledRR = std::move(r.ResampledRR);
        resampled.SwingSamples = std::move(r.SwingSamples);
    }
    resampled.ResampledCount = static_cast<std::int32_t>(resampled.ResampledRR.size());
    resampled.RecordingDuration = resampled.ResampledCount * dt;

    session.beats = std::move(beats);
    session.resampled = std::move(resampled);
    session.facts.DataEdited = true;
    ++session.Revision;
    return notices;
}

}  // namespace shell
