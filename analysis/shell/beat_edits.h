#pragma once
// The data editor's model: single RR intervals of the loaded recording corrected by value (the number of beats
// never changes). The editor works on its own copy of the intervals taken when it opens, so the recording is
// touched only when the changes are used; cancelling simply drops the copy.
//
// States, as the editor shows them:
//   modified  the values being dragged;
//   original  the values at opening, or at the last Accept;
//   accepted  the last accepted state (what Undo Last returns to).
// Values are kept as RR intervals in ms; the heart-rate view shows 60000 / RR.

#include "analysis/shell/session.h"

#include <cstddef>
#include <string>
#include <vector>

namespace shell {

// Limits of a dragged value: no interval below 1 ms (RR view) and no rate below 1 bpm (HR view).
inline constexpr double kMinEditedInterval = 1.0;  // ms
inline constexpr double kMinEditedRate = 1.0;      // bpm

// The interval (ms) of a value shown in quantity 1 (RR, ms) or 2 (HR, bpm).
double IntervalOfValue(double value, int quantity);
// A dragged value held to its limit; a value that is not a number gives the limit.
double ClampEditedValue(double value, int quantity);

// Beat times rebuilt from the intervals: the first beat keeps `firstTime`, each next beat lies its interval
// (ms / 1000) after the one before (double precision, as the editor's chart shows them).
std::vector<double> RebuildBeatTimes(const std::vector<double>& rr, double firstTime);

// BeatTime by the loader's rule: BeatTime[0] = 0, BeatTime[k] = float(BeatTime[k-1] + BeatRR[k] / 1000).
void RecomputeBeatTimes(BeatSeries& beats);

class BeatEditor {
public:
    // Opening: every state holds the recording's intervals and beat times.
    explicit BeatEditor(const BeatSeries& beats);

    std::size_t Size() const { return modified_.size(); }
    const std::vector<double>& Modified() const { return modified_; }
    const std::vector<double>& Original() const { return original_; }
    const std::vector<double>& Accepted() const { return accepted_; }
    // Times of the shown points (elapsed s); the modified and original series share them.
    const std::vector<double>& Times() const { return times_; }

    bool UndoAvailable() const { return undoAvailable_; }  // an Accept has been made since opening / Undo All
    bool UndoLastEnabled() const { return undoLastEnabled_; }
    // Any value differs from the recording as it was at opening.
    bool Changed() const;

    // Drags beat k to `value` in `quantity`; returns the value actually set (held to its limit). Out of range k
    // changes nothing and returns NaN.
    double Drag(std::size_t k, double value, int quantity);
    // Commits the drags: times rebuilt from the modified values; original and accepted become the modified state.
    void Accept();
    // Back to the last accepted state (only after a drag that followed an Accept).
    void UndoLast();
    // Back to the state at opening.
    void UndoAll();

private:
    std::vector<double> opening_, openingTimes_;
    std::vector<double> modified_, original_, accepted_, acceptedTimes_, times_;
    bool undoAvailable_ = false;
    bool undoLastEnabled_ = false;
};

// "< Use changes": writes the intervals into the recording (BeatRR = float(rr)), recomputes BeatTime by the
// loader's rule, sets DataEdited, bumps Revision and rebuilds the resampled series as a load does (a Freeze-Framer
// recording's values are its samples). Throws common::UserError when the sizes differ or a value is not a
// positive finite interval; the session is unchanged then. Returns the notices to show (capacity stop).
std::vector<std::string> ApplyBeatEdits(AnalysisSession& session, const std::vector<double>& rr);

}  // namespace shell
