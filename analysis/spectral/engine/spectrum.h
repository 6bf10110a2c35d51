#pragma once
// A spectrum: two bin buffers with the duration of the time signal it describes. Right after a transform Amplt
// and Phase hold real and imaginary parts; after a rectangular-to-polar conversion the magnitude (amplitude, RMS
// or power) and the phase in degrees. Buffers hold Length + 4 elements and are not cleared when allocated.

#include <array>
#include <cstdint>
#include <string>

#include "analysis/spectral/engine/aligned_buffer.h"
#include "analysis/spectral/engine/mark_list.h"

namespace engine {

// Arc tangent (within 2 ulp of std::atan).
double FastAtan(double x);
// The angle of (re, im) in degrees in [0, 360): 0 for im = 0 and re >= 0, 180 for im = 0 and re < 0, 90 or 270
// for re = 0, otherwise atan(im / re) brought into its quadrant.
double AngleDegrees(double re, double im);

class TSpectrum {
public:
    TSpectrum();
    TSpectrum(const TSpectrum&) = delete;
    TSpectrum& operator=(const TSpectrum&) = delete;

    std::int64_t Length() const { return length_; }
    double Time() const { return time_; }             // duration in s of the time signal described
    double Df() const { return df_; }                 // bin width in Hz = 1 / Time
    double Fmax() const { return fmax_; }             // Length / Time
    double Fmin() const { return fmin_; }             // frequency of bin 0 (0)
    double FreqScale() const { return freq_scale_; }  // 2 Length / Time, used by the phase rule
    // Frequency of bin i.
    double BinFrequency(std::int64_t i) const { return length_ > 0 ? fmin_ + i * fmax_ / length_ : 0.0; }

    double* Amplt() { return amplt_.data(); }
    const double* Amplt() const { return amplt_.data(); }
    double* Phase() { return phase_.data(); }
    const double* Phase() const { return phase_.data(); }

    // Re-sizes to N bins (same N: nothing). Exhausted memory raises EOutOfMemory and changes nothing; N < 0
    // raises EngineError "Invalid memory size: N".
    void SetLength(std::int64_t N);
    void SetTime(double T);
    void CopyData(const TSpectrum& source);  // first min(lengths) bins of both buffers
    void Assign(const TSpectrum& source);    // properties and mark lists, not bins

    void RectToAmplt();
    // SplitComplex of the first Length pairs of `packed`, RectToAmplt, ScaleAmplt(factor), when
    // `square_single` SquareValues, and FindMaxMin, in one pass with the same results. `copy` (or nullptr), a
    // spectrum of at least Length bins, receives the same bins, MaxValue and MinValue in that pass.
    void PolarFromPacked(const double* packed, double factor, bool square_single, TSpectrum* copy = nullptr);
    void RectToPower();
    void RectToRMS();
    void AmpltToRect();
    void PowerToRect();
    void RMSToRect();
    void IntegrateFreq();
    void DifferentiateFreq();
    // Decibels: RelativeToMax -> reference MaxValue, floor -Span; else reference 1, floor 20 log(MaxValue) - Span.
    // MaxValue must be current. Stops silently at the first invalid value (non-positive MaxValue in the second
    // case, a negative bin); bins not yet converted keep their values. Never leaves NaN or inf.
    void ToDecibel(bool RelativeToMax, double Span, double Base);
    void SqrtAmplt();
    void Scale(double factor);       // both buffers; nothing for exactly 1
    void ScaleAmplt(double factor);  // Amplt only; nothing for exactly 1
    void FindMaxMin();

    TSpectrum& SelectMarkList(int index);  // 0 .. 2; other values are ignored
    int MarkListIndex() const { return mark_index_; }
    TMarkList& MarkList() { return marks_[static_cast<std::size_t>(mark_index_)]; }
    const TMarkList& MarkList() const { return marks_[static_cast<std::size_t>(mark_index_)]; }
    TMarkList& MarkListAt(int index) { return marks_[static_cast<std::size_t>(index)]; }
    const TMarkList& MarkListAt(int index) const { return marks_[static_cast<std::size_t>(index)]; }

    std::int32_t PeakWidth() const { return peak_width_; }
    void SetPeakWidth(std::int32_t n);  // clamped to 2 .. 100

    double MaxValue = 0.0;
    double MinValue = 0.0;
    std::int64_t AveragesDone = 0;  // spectra averaged by the last FFT analysis
    // Results of the spectrum measures (percent for THD and THD+N, dB for the others).
    double THDValue = 0.0;
    double THDNValue = 0.0;
    double SNRValue = 0.0;
    double SINADValue = 0.0;
    double SFDRValue = 0.0;
    double NFValue = 0.0;
    // Descriptive slots that only Assign copies.
    std::array<double, 3> ReservedValues{};
    std::array<std::string, 4> ReservedTexts{};

private:
    // Phase shift per bin of the phase rule (180 / Length degrees).
    double PhaseStep() const;
    void RectToPolar(bool power);

public:
    // Stored phase of the rectangular-to-polar conversions from a bin's real and imaginary parts and its shift
    // i * 180 / Length: 450 - angle + shift brought into [0, 360) (degrees).
    [[gnu::always_inline]] static inline double PolarPhaseOf(double shift, double re, double im);

private:
    std::int64_t length_ = 0;
    double time_ = 0.0;
    double df_ = 0.0;
    double fmax_ = 0.0;
    double fmin_ = 0.0;
    double freq_scale_ = 0.0;
    AlignedBuffer amplt_;
    AlignedBuffer phase_;
    std::array<TMarkList, 3> marks_;
    int mark_index_ = 0;
    std::int32_t peak_width_ = 8;
};

}  // namespace engine
