#pragma once
// A time signal: a buffer of samples (real, or real and imaginary) with the duration of the whole buffer.
// Buffers hold Length + 4 elements (the spare elements are written by some operations) and are not cleared when
// they are allocated; the same length again keeps buffers and contents.

#include <array>
#include <cstdint>
#include <string>

#include "analysis/spectral/engine/aligned_buffer.h"
#include "analysis/spectral/engine/mark_list.h"

namespace engine {

class TSpectrum;

class TTimeSignal {
public:
    TTimeSignal();
    TTimeSignal(const TTimeSignal&) = delete;
    TTimeSignal& operator=(const TTimeSignal&) = delete;

    std::int64_t Length() const { return length_; }
    bool Complex() const { return complex_; }
    double Time() const { return time_; }                       // duration of the buffer in s
    double SampleRate() const { return sample_rate_; }          // Length / Time (0 while Length is 0)
    double SampleInterval() const { return sample_interval_; }  // Time / Length (0 while Length is 0)
    double DisplayTime() const { return display_time_; }

    double* Re() { return re_.data(); }
    const double* Re() const { return re_.data(); }
    double* Im() { return im_.data(); }  // nullptr while the signal is real
    const double* Im() const { return im_.data(); }

    // Re-sizes to N samples; a new length rescales Time so that the sample interval stays. N < 0 raises
    // EngineError "Invalid memory size: N"; exhausted memory raises EOutOfMemory. Neither changes anything.
    void SetLength(std::int64_t N);
    void SetTime(double T);       // T <= 0 is ignored; also sets DisplayTime
    void SetComplex(bool value);  // allocates or frees Im
    void SetDisplayTime(double value) { display_time_ = value; }

    void CopyData(const TTimeSignal* source);       // first min(lengths) samples (Im when both complex)
    void CopyReversed(const TTimeSignal* source);   // source sample j to position Length-1-j
    void PackComplex(const TTimeSignal& source);    // interleaves a complex source into this real Re
    void PackSpectrum(const TSpectrum& spectrum);   // interleaves Amplt/Phase into this real Re
    void UnpackComplex(const TTimeSignal& source);  // splits a real interleaved source into this complex signal
    void Clear();
    void CalcMean();
    void RemoveMean();
    void FindMaxMin();
    void Scale(double factor);
    void Assign(const TTimeSignal* source);  // properties and mark lists, not samples
    // Block-wise differentiation / integration carrying the block ends (see the .cpp for the formulas).
    void Derivative(double& LastRe, double& LastIm, double& SecondLastRe, double& SecondLastIm);
    void Integral(double PrevRe, double PrevIm, double NextRe, double NextIm);

    void SelectMarkList(int index);  // 0 .. 2; other values are ignored
    int MarkListIndex() const { return mark_index_; }
    TMarkList& MarkList() { return marks_[static_cast<std::size_t>(mark_index_)]; }
    const TMarkList& MarkList() const { return marks_[static_cast<std::size_t>(mark_index_)]; }
    TMarkList& MarkListAt(int index) { return marks_[static_cast<std::size_t>(index)]; }
    const TMarkList& MarkListAt(int index) const { return marks_[static_cast<std::size_t>(index)]; }

    // Last results of CalcMean and FindMaxMin.
    double MeanRe = 0.0;
    double MeanIm = 0.0;
    double MinValue = 0.0;
    double MaxValue = 0.0;
    // Descriptive slots that only Assign copies.
    std::array<double, 2> ReservedValues{};
    std::array<std::string, 4> ReservedTexts{};

private:
    std::int64_t length_ = 0;
    bool complex_ = false;
    double time_ = 0.0;
    double sample_rate_ = 0.0;
    double sample_interval_ = 0.0;
    double display_time_ = 0.0;
    AlignedBuffer re_;
    AlignedBuffer im_;
    std::array<TMarkList, 3> marks_;
    int mark_index_ = 0;
};

}  // namespace engine
