#pragma once
// The time analysis component: prepares a copy of a measuring point's time signal (mean removal, integration or
// differentiation) and then windows it, correlates it (with itself or with a second point), takes its discrete
// cosine transform or the inverse, or its cepstrum. The result is a time signal (ResultData) on which maximum,
// minimum and zero-crossing searches run.

#include <cstdint>
#include <memory>

#include "analysis/spectral/engine/analysis.h"
#include "analysis/spectral/engine/dsp.h"
#include "analysis/spectral/engine/fft_analysis.h"

namespace engine {

// Ordinals as stored in form descriptions.
enum TAutoCorrType : std::int32_t { ctNormal, ctBiased, ctUnbiased };
enum TTimeTransform : std::int32_t { ttWindow, ttAutoCorr, ttCrossCorr, ttDct, ttInverseDct, ttCepstrum };

// Correlation r[k] = sum_n conj(x[n]) y[n + k] (conj only for complex signals), for k = lo .. hi (0 <= lo <= hi);
// terms outside y are 0. Auto-correlation is x = y; ctBiased divides lag k by n, ctUnbiased by n - k (lags beyond
// the signal stay 0). Long signals are correlated through the FFT, short ones directly.
void CorrelateReal(const double* x, std::int64_t nx, const double* y, std::int64_t ny, std::int64_t lo, std::int64_t hi,
                   double* out);
void CorrelateComplex(const double* xre, const double* xim, std::int64_t nx, const double* yre, const double* yim,
                      std::int64_t ny, std::int64_t lo, std::int64_t hi, double* out_re, double* out_im);
void NormaliseAutoCorrelation(TAutoCorrType type, std::int64_t n, std::int64_t lags, double* re, double* im);

// Orthonormal discrete cosine transform (DCT-II, y[k] = c_k sum_j x[j] cos(pi k (2j + 1) / (2n)), c_0 = sqrt(1/n),
// c_k = sqrt(2/n)) and its inverse (DCT-III with the same factors): the inverse undoes the forward exactly.
void DctForward(std::int64_t n, const double* in, double* out);
void DctInverse(std::int64_t n, const double* in, double* out);

class TTimeAnalysis : public TAnalysis {
public:
    TTimeAnalysis();
    ~TTimeAnalysis() override;

    // Prepares the point's signal and computes the Transform into ResultData. No point: EMPointIsNil
    // "MPoint = nil"; an empty signal: EDataLengthIsZero "MPoint.TimeSignal.Length = 0"; inactive component or
    // point: nothing. The cross-correlation needs SPoint (EMPointIsNil "SPoint = nil, no channel is attached!",
    // EDataLengthIsZero "SPoint.TimeSignal.Length = 0", EInvalidParameter when only one point is complex).
    void AnalyzeData() override;
    void ProcessData() { AnalyzeData(); }
    // Multiplies ResultData by the window (nothing before a window was ever built, nor for the rectangular one).
    void ApplyWindow();
    void ResetAveraging();
    // Local extremum of ResultData near T (hill climb over the samples); T := its time.
    void Maximum(double& T);
    void Minimum(double& T);
    // The zero crossing of ResultData nearest T in the direction the signal runs there, by linear interpolation
    // between the two samples around it. Empty result: EDataLengthIsZero "ResultData.Length = 0"; duration 0:
    // ESampleTimeIsZero "ResultData.SampleTime = 0". Without a crossing T stays and V is the sample at T.
    void ZeroCrossing(double& T, double& V);
    // Copies the settings (and the links) of another time analysis.
    void Assign(const TTimeAnalysis& source);

    const TTimeSignal& ResultData() const { return *result_; }
    TTimeSignal& ResultData() { return *result_; }

    // Second point for the cross-correlation; it is dropped when that point is destroyed.
    TMeasuringPoint* SPoint() const;
    void SetSPoint(TMeasuringPoint* value);

    // Window of ttWindow and the cepstrum; only with a linked point (rebuilt when kind or length change).
    // Window errors propagate (EFloatingPointErr). Neither setter re-analyses.
    TTimeWindow Window() const { return window_; }
    void SetWindow(TTimeWindow value);
    double SidelobeAtt() const { return sidelobe_att_; }  // 13 .. 300 dB
    void SetSidelobeAtt(double value);
    double KaiserBeta() const { return kaiser_beta_; }

    // Number of lags (upper lag of the cross-correlation), at least 2; only with a linked point.
    std::int32_t CorrTaps1() const { return corr_taps1_; }
    void SetCorrTaps1(std::int32_t value);
    // Lower lag of the cross-correlation, 0 .. CorrTaps1 - 1; only with an SPoint.
    std::int32_t CorrTaps2() const { return corr_taps2_; }
    void SetCorrTaps2(std::int32_t value);
    std::int32_t WindowSize() const { return window_size_; }
    void SetWindowSize(std::int32_t value) { window_size_ = value < 8 ? 8 : value; }
    std::int32_t Averages() const { return averages_; }
    void SetAverages(std::int32_t value);  // only 0 has an effect: resets the cepstrum's averaging

    // Plain stores.
    bool RemoveDC = false;
    TAutoCorrType AutoCorrType = ctNormal;
    TAveraging Averaging = avNone;  // handed to the cepstrum's FFT
    bool mSecs = true;              // show the result duration in milliseconds
    double ScaleFactor = 1.0;       // multiplies the windowed result
    TTimeTransform Transform = ttWindow;
    TIntegration Integration = inNone;

private:
    // Prepared copy of a point's signal: mean removal, integration or differentiation.
    void Prepare(const TTimeSignal& source, TTimeSignal& prepared, bool second);
    void RebuildWindow(std::int64_t n);
    void AutoCorrelation(const TTimeSignal& p, std::int64_t pointLength);
    void CrossCorrelation(const TTimeSignal& p);
    void Dct(const TTimeSignal& p, bool inverse);
    void Cepstrum(const TTimeSignal& p);

    class PointLink;
    std::unique_ptr<TTimeSignal> result_;
    std::unique_ptr<TTimeSignal> prepared_;
    std::unique_ptr<TTimeSignal> prepared_second_;
    std::unique_ptr<PointLink> spoint_;
    std::unique_ptr<TSpectrumPoint> cepstrum_point_;
    std::unique_ptr<TFFTAnalysis> cepstrum_fft_;
    std::shared_ptr<const WindowValues> window_values_;

    TTimeWindow window_ = wtRectangular;
    double sidelobe_att_ = 0.0;
    double kaiser_beta_ = 0.0;
    std::int32_t corr_taps1_ = 100;
    std::int32_t corr_taps2_ = 0;
    std::int32_t window_size_ = 0;
    std::int32_t averages_ = 0;
};

}  // namespace engine
