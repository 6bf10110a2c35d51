/*
 * Keeps mpoint_ and the linked point's listeners_ in step through linking, relinking and
 * destruction.
 */
#include "analysis/spectral/engine/analysis.h"

#include <algorithm>

namespace engine {

TAnalysis::~TAnalysis() { SetMPointLink(nullptr); }

void TAnalysis::SetMPoint(TMeasuringPoint* value) { SetMPointLink(value); }

void TAnalysis::SetMPointLink(TMeasuringPoint* value) {
    if (value == mpoint_) return;
    // Must precede the assignment below, because the old point is reached through mpoint_.
    if (mpoint_ != nullptr) std::erase(mpoint_->listeners_, this);
    mpoint_ = value;
    if (mpoint_ != nullptr) mpoint_->listeners_.push_back(this);
}

void TAnalysis::Notification(TMeasuringPoint* removed) {
    if (removed != mpoint_) return;
    std::erase(mpoint_->listeners_, this);
    mpoint_ = nullptr;
    PointRemoved();
}

}  // namespace engine
