/*
 * Keeps a point's spectrum and time signal matched in length and duration: changes go through the
 * virtual setters, which pass them on to both. Assign carries over settings and sizes, CopyData
 * the contents, so a full copy needs Assign first.
 */
#include "analysis/spectral/engine/measuring_point.h"

#include <algorithm>

#include "analysis/spectral/engine/analysis.h"
#include "analysis/spectral/engine/exceptions.h"
#include "common/numbers.h"

namespace engine {

TMeasuringPoint::TMeasuringPoint() = default;

TMeasuringPoint::~TMeasuringPoint() {
    // Linked analyses lose their point (and do not touch it afterwards).
    const std::vector<TAnalysis*> listeners = listeners_;
    // Runs over a copy, so a Notification that changes listeners_ cannot upset the loop; both
    // signals still exist here.
    for (TAnalysis* a : listeners) a->Notification(this);
}

void TMeasuringPoint::SetComplex(bool value) {
    complex_ = value;
    if (time_signal_) time_signal_->SetComplex(value);
    SetLength(length_);
}

void TMeasuringPoint::Assign(const TMeasuringPoint& source) {
    if (&source == this) return;
    SetLength(source.length_);
    SetSampleTime(source.sample_time_);
    SensorUnits = source.SensorUnits;
    Active = source.Active;
    Dirty = source.Dirty;
    // Set after SetLength, which therefore sized the spectrum by the old flag; the spectrum's
    // Assign below then takes the source's bin count.
    complex_ = source.complex_;
    if (spectrum_) spectrum_->Assign(source.Spectrum());
    if (time_signal_) time_signal_->Assign(&source.TimeSignal());
}

void TMeasuringPoint::CopyData(const TMeasuringPoint& source) {
    if (&source == this) return;
    if (time_signal_) time_signal_->CopyData(&source.TimeSignal());
    if (spectrum_) spectrum_->CopyData(source.Spectrum());
}

std::int64_t RoundUpToPowerOfTwo(std::int64_t value) {
    std::int64_t p = 1;
    while (p < value) p <<= 1;
    return p;
}

TSpectrumPoint::TSpectrumPoint() {
    spectrum_ = std::make_unique<TSpectrum>();
    time_signal_ = std::make_unique<TTimeSignal>();
}

void TSpectrumPoint::SetLength(std::int64_t value) {
    constexpr std::int64_t kLimit = 200'000'000;
    if (value < 0) throw EFloatingPointErr(kFloatingPointText);  // the logarithm of a negative length
    if (value == 0) return;
    // Limited before rounding, so the largest length is 268,435,456 (2^28), above kLimit.
    value = std::min(value, kLimit);
    const std::int64_t length = RoundUpToPowerOfTwo(value);
    time_signal_->SetLength(length);
    // A real point of length 1 gives 0.6, which rounds to one bin; 1024 gives 512.
    spectrum_->SetLength(complex_ ? length : common::Round(static_cast<double>(length) / 2.0 + 0.1));
    length_ = length;
}

void TSpectrumPoint::SetSampleTime(double value) {
    sample_time_ = value;
    spectrum_->SetTime(value);
    time_signal_->SetTime(value);
}

}  // namespace engine
