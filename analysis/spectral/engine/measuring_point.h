#pragma once
// A measuring point holds one measured signal twice over: as a time signal and as a spectrum. Analysis
// components link to a point (TAnalysis::SetMPoint) and are told when it is destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/spectral/engine/spectrum.h"
#include "analysis/spectral/engine/time_signal.h"

namespace engine {

class TAnalysis;

class TMeasuringPoint {
public:
    TMeasuringPoint();
    virtual ~TMeasuringPoint();
    TMeasuringPoint(const TMeasuringPoint&) = delete;
    TMeasuringPoint& operator=(const TMeasuringPoint&) = delete;

    std::int64_t Length() const { return length_; }     // number of time samples
    double SampleTime() const { return sample_time_; }  // duration in s of the whole sample buffer
    bool Complex() const { return complex_; }
    void SetComplex(bool value);  // time signal follows, then SetLength(Length) again

    virtual void SetLength(std::int64_t value) = 0;
    virtual void SetSampleTime(double value) = 0;

    // Properties (SetLength, SetSampleTime, SensorUnits, flags) and the spectrum's and time signal's properties;
    // samples and bins are not copied.
    virtual void Assign(const TMeasuringPoint& source);
    // Samples and bins (the first min(lengths) of each).
    virtual void CopyData(const TMeasuringPoint& source);

    TSpectrum& Spectrum() { return *spectrum_; }
    const TSpectrum& Spectrum() const { return *spectrum_; }
    TTimeSignal& TimeSignal() { return *time_signal_; }
    const TTimeSignal& TimeSignal() const { return *time_signal_; }

    std::string SensorUnits;
    bool Active = true;  // an analysis ignores an inactive point
    bool Dirty = false;  // stored and copied, not interpreted

protected:
    std::int64_t length_ = 0;
    double sample_time_ = 0.0;
    bool complex_ = false;
    std::unique_ptr<TSpectrum> spectrum_;
    std::unique_ptr<TTimeSignal> time_signal_;

private:
    friend class TAnalysis;
    std::vector<TAnalysis*> listeners_;  // analyses linked to this point, told when it goes away
};

class TSpectrumPoint : public TMeasuringPoint {
public:
    TSpectrumPoint();

    // Length := the smallest power of two >= value (value limited to 200,000,000; 0 changes nothing); sizes the
    // time signal to Length and the spectrum to Length (complex) or round(Length / 2 + 0.1) bins.
    // A negative value raises EFloatingPointErr and changes nothing.
    void SetLength(std::int64_t value) override;
    void SetSampleTime(double value) override;
};

// The power of two that TSpectrumPoint::SetLength (and the analysis' ZeroPadding) round a positive value up to.
std::int64_t RoundUpToPowerOfTwo(std::int64_t value);

}  // namespace engine
