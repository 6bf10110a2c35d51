#pragma once
// The FFT analysis component: turns the time signal of a measuring point into an amplitude, RMS, power or
// complex spectrum (mean removal, window, zero padding, real or complex FFT, window-gain correction, optional
// integration, averaging, decibels). Peak marks and spectrum measures run after each analysis through the peak
// processing hook (spectrum_measures.h installs it); without one, only the peak width is set.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "analysis/spectral/engine/analysis.h"
#include "analysis/spectral/engine/dsp.h"
#include "analysis/spectral/engine/fft_backend.h"

namespace engine {

// Ordinals are stored in form descriptions and settings: keep the order.
enum TSpectrumType : std::int32_t { stAmplt, stRMS, stPower, stComplex, stPhase, stReal, stImaginary };
enum TLogType : std::int32_t { ltAbsolute, ltRelative };
enum TLogSpan : std::int32_t { ls30, ls60, ls90, ls120, ls150, ls200, ls350 };
enum TAveraging : std::int32_t {
    avNone,
    avInfiniteLinear,
    avInfiniteExponential,
    avFiniteLinear,
    avPeakHold,
    avInfinitePeakHold
};
enum TIntegration : std::int32_t { inNone, inOnce, inTwice, diffOnce, diffTwice };
enum TPeakTrace : std::int32_t { ptNone, ptCurrent, ptLargest };
enum TInterpolation : std::int32_t {
    itNone,
    itNumeric,
    itQuadratic,
    itBarycentric,
    itQuinnFirst,
    itQuinnSecond,
    itJain
};

// Span in dB of a TLogSpan (30, 60, 90, 120, 150, 200, 350).
double LogSpanDecibels(TLogSpan span);

// Status of the last transform (fft::StatusText gives its fixed text).
using FftStatus = fft::Status;

class TFFTAnalysis : public TAnalysis {
public:
    TFFTAnalysis();
    ~TFFTAnalysis() override;

    // The analysis. No point: EMPointIsNil "MPoint = nil". Inactive component or point, an empty time signal or
    // finished finite averaging: returns without changing anything. A failed transform: EngineError
    // "RealFFTNip: <status text>". Window errors: EFloatingPointErr "AmpltAnalysis.SetTimeWindow".
    void AnalyzeData() override;
    // Inverse transform of the point's spectrum into the point's time signal, scaled so that it undoes the
    // analysis: the stComplex spectrum of a point gives back its working samples (rectangular window, no padding;
    // the Nyquist line of a real point, which the spectrum does not hold, is taken as zero), and a line of
    // amplitude A gives back a sinusoid of amplitude A (its phase follows the +90 degree convention of the
    // stored phases). A real point's time signal becomes 2 * Length samples. No point: EMPointIsNil.
    void Inverse();
    void ResetAveraging();
    // Splits the transform output buffer into Spectrum as after a real transform, without a transform.
    void AnalyzeData1();
    // Copies the settings of another analysis through the setters (not the measure switches, AutoCalculate,
    // StandardDeviation, GetStandardDeviation).
    void Assign(const TFFTAnalysis& source);

    // --- result ---
    TSpectrum& Spectrum() { return *spectrum_; }
    const TSpectrum& Spectrum() const { return *spectrum_; }

    // --- properties with behaviour on setting ---
    TSpectrumType SpectrumType() const { return spectrum_type_; }
    void SetSpectrumType(TSpectrumType value);
    TTimeWindow Window() const { return window_; }
    void SetWindow(TTimeWindow value);
    double SidelobeAtt() const { return sidelobe_att_; }
    void SetSidelobeAtt(double value);
    double KaiserBeta() const { return kaiser_beta_; }
    bool DCDump() const { return dc_dump_; }
    void SetDCDump(bool value);
    TLogType LogType() const { return log_type_; }
    void SetLogType(TLogType value);
    bool Logarithmic() const { return logarithmic_; }
    void SetLogarithmic(bool value);
    TLogSpan LogSpan() const { return log_span_; }
    void SetLogSpan(TLogSpan value);
    double LogSpanDb() const { return LogSpanDecibels(log_span_); }
    double ScaleFactor() const { return scale_factor_; }
    void SetScaleFactor(double value);
    TIntegration Integration() const { return integration_; }
    void SetIntegration(TIntegration value);
    std::int64_t ZeroPadding() const { return zero_padding_; }
    void SetZeroPadding(std::int64_t value);
    TAveraging Averaging() const { return averaging_; }
    void SetAveraging(TAveraging value);
    std::int64_t Averaged() const { return averaged_; }
    void SetAveraged(std::int64_t value);
    std::int32_t ExponentialDecay() const { return exponential_decay_; }
    void SetExponentialDecay(std::int32_t value);
    std::int32_t THDHarmonics() const { return thd_harmonics_; }
    void SetTHDHarmonics(std::int32_t value);
    std::int32_t LargestPeaks() const { return largest_peaks_; }
    void SetLargestPeaks(std::int32_t value);
    double TraceInterval() const { return trace_interval_; }
    void SetTraceInterval(double value);
    bool GetStandardDeviation() const { return get_standard_deviation_; }
    void SetGetStandardDeviation(bool value);

    // --- plain stores ---
    bool SINAD = false;
    bool SFDR = false;
    bool SNR = false;
    bool THD = false;
    bool THDNoise = false;
    bool NF = false;
    bool AutoCalculate = false;
    bool StandardDeviation = false;
    std::int64_t Averages = 0;
    TPeakTrace PeakTrace = ptNone;
    TInterpolation Interpolation = itNone;

    // --- internals the peak analysis and the measures work on ---
    TSpectrum& AveragedSpectrum() { return *average_spectrum_; }
    const TSpectrum& AveragedSpectrum() const { return *average_spectrum_; }
    TSpectrum& DeviationSpectrum() { return *deviation_; }
    const TSpectrum& DeviationSpectrum() const { return *deviation_; }
    TTimeSignal& WorkSignal() { return *work_; }  // padded, windowed, reversed copy
    const TTimeSignal& WorkSignal() const { return *work_; }
    TTimeSignal& TransformOutput() { return *fft_out_; }   // packed result of the real transform
    TTimeSignal& ComplexWork() { return *complex_work_; }  // complex copy for Goertzel evaluations
    const TTimeSignal& ComplexWork() const { return *complex_work_; }
    // The current window's values (nullptr while none was set with a linked point, and for wtRectangular).
    std::shared_ptr<const WindowValues> CurrentWindow() const { return window_values_; }
    double WindowGain() const { return window_gain_; }  // gain of the current window (1 rectangular)
    bool GoertzelReadyReal() const { return goertzel_ready_real_; }
    bool GoertzelReadyComplex() const { return goertzel_ready_complex_; }
    void SetGoertzelReady(bool real, bool complex) {
        goertzel_ready_real_ = real;
        goertzel_ready_complex_ = complex;
    }
    FftStatus LastStatus() const { return last_status_; }
    std::string LastStatusText() const { return fft::StatusText(last_status_); }

    // Steps shared with the peak analysis' preparation: the point's mean (DCDump), the working signal of
    // L * ZeroPadding samples over ZeroPadding * Time with the samples reversed at its end, the mean removed
    // from them, and the window applied. Needs a linked point with samples.
    void PrepareWorkSignal();

    // Peak processing after each analysis: marks (by PeakTrace) and the switched-on measures; PeakWidth has been
    // set (UpdatePeakWidth) before it is called. `marks_only` is true when only the marks are to be re-evaluated
    // as with ptNone (after Logarithmic changes).
    using PeakProcessing = std::function<void(TFFTAnalysis&, bool marks_only)>;
    void SetPeakProcessing(PeakProcessing processing) { peak_processing_ = std::move(processing); }
    // Sets Spectrum().PeakWidth from the window and SidelobeAtt (6, raised for Kaiser and Chebyshev).
    void UpdatePeakWidth();

private:
    void ReAnalyse() {
        if (AutoCalculate) AnalyzeData();
    }
    void RebuildWindow(std::int64_t n, const char* context);
    void PrepareWork(double* copy);  // window values and gain at n samples
    void ApplyIntegration();
    void Average();
    void AnalyzePeaks(bool marks_only);
    void RealTransform(std::int64_t n);
    void ComplexTransform(std::int64_t n);
    // Keeps the outcome of a transform; anything but Ok raises EngineError(prefix + its text).
    void CheckStatus(FftStatus status, const char* prefix);

    std::unique_ptr<TSpectrum> spectrum_;
    std::unique_ptr<TSpectrum> average_spectrum_;
    std::unique_ptr<TSpectrum> deviation_;
    std::unique_ptr<TSpectrum> previous_;
    std::unique_ptr<TTimeSignal> work_;
    std::unique_ptr<TTimeSignal> fft_out_;
    std::unique_ptr<TTimeSignal> complex_work_;
    std::shared_ptr<const WindowValues> window_values_;
    std::int64_t window_length_ = 0;  // length the window was built for
    bool window_set_ = false;         // a window was set while a point was linked

    TSpectrumType spectrum_type_ = stAmplt;
    TTimeWindow window_ = wtRectangular;
    double sidelobe_att_ = 0.0;
    double kaiser_beta_ = 0.0;
    double window_gain_ = 1.0;  // gain of the built window
    bool dc_dump_ = true;
    TLogType log_type_ = ltAbsolute;
    bool logarithmic_ = false;
    TLogSpan log_span_ = ls120;
    double scale_factor_ = 1.0;
    TIntegration integration_ = inNone;
    std::int64_t zero_padding_ = 1;
    TAveraging averaging_ = avNone;
    std::int64_t averaged_ = 0;
    std::int32_t exponential_decay_ = 5;
    std::int32_t thd_harmonics_ = 25;
    std::int32_t largest_peaks_ = 1;
    double trace_interval_ = 0.0;
    bool get_standard_deviation_ = false;
    bool goertzel_ready_real_ = false;
    bool goertzel_ready_complex_ = false;
    FftStatus last_status_ = FftStatus::Ok;
    PeakProcessing peak_processing_;
};

}  // namespace engine
