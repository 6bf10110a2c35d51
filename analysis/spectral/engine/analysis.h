#pragma once
// Base of the analysis components: the link to a measuring point.

#include "analysis/spectral/engine/measuring_point.h"

namespace engine {

class TAnalysis {
public:
    TAnalysis() = default;
    virtual ~TAnalysis();
    TAnalysis(const TAnalysis&) = delete;
    TAnalysis& operator=(const TAnalysis&) = delete;

    virtual void AnalyzeData() = 0;

    TMeasuringPoint* MPoint() const { return mpoint_; }
    // Links the point (or none); the point tells this component when it is destroyed.
    virtual void SetMPoint(TMeasuringPoint* value);

    bool Dirty = true;
    bool Active = true;

protected:
    // The linked point's time signal (nullptr without a point).
    TTimeSignal* PointSignal() const { return mpoint_ != nullptr ? &mpoint_->TimeSignal() : nullptr; }
    // Called when the linked point is being destroyed, after MPoint has become empty.
    virtual void PointRemoved() {}

private:
    friend class TMeasuringPoint;
    void SetMPointLink(TMeasuringPoint* value);
    void Notification(TMeasuringPoint* removed);
    TMeasuringPoint* mpoint_ = nullptr;
};

}  // namespace engine
