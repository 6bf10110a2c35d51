#include "analysis/spectral/engine/fft_analysis.h"

#include <algorithm>
#include <cmath>

#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/stream_store.h"
#include "common/numbers.h"

namespace engine {
namespace {

// The working samples of a real point in one pass: sample k of `s` goes to position L-1-k of `work` and of
// `copy`, less `mean` when `dc`, times w[k] when `w` is set. The transform runs on `copy` next, so it is stored
// the ordinary way; `work` is read only by later evaluations and is streamed past the caches.
void WriteWorkingSamples(const double* s, const double* w, std::int64_t L, bool dc, double mean, double* work,
                         double* copy) {
    auto value = [&](std::int64_t k) {
        double v = s[k];
        if (dc) v -= mean;
        if (w != nullptr) v *= w[k];
        return v;
    };
    std::int64_t j = 0;  // position; it receives sample L-1-j
#if defined(__SSE2__)
    for (; j < L && reinterpret_cast<std::uintptr_t>(work + j) % 16 != 0; ++j) work[j] = copy[j] = value(L - 1 - j);
    const __m128d m = _mm_set1_pd(mean);
    for (; j + 2 <= L; j += 2) {
        const std::int64_t k = L - 2 - j;  // samples k + 1 and k go to positions j and j + 1
        const __m128d x = _mm_loadu_pd(s + k);
        __m128d v = _mm_shuffle_pd(x, x, 1);
        if (dc) v = _mm_sub_pd(v, m);
        if (w != nullptr) {
            const __m128d y = _mm_loadu_pd(w + k);
            v = _mm_mul_pd(v, _mm_shuffle_pd(y, y, 1));
        }
        _mm_storeu_pd(copy + j, v);
        _mm_stream_pd(work + j, v);
    }
    StreamFence();
#endif
    for (; j < L; ++j) work[j] = copy[j] = value(L - 1 - j);
}

}  // namespace

double LogSpanDecibels(TLogSpan span) {
    switch (span) {
        case ls30:
            return 30.0;
        case ls60:
            return 60.0;
        case ls90:
            return 90.0;
        case ls120:
            return 120.0;
        case ls150:
            return 150.0;
        case ls200:
            return 200.0;
        case ls350:
            return 350.0;
    }
    return 120.0;
}

TFFTAnalysis::TFFTAnalysis()
    : spectrum_(std::make_unique<TSpectrum>()),
      average_spectrum_(std::make_unique<TSpectrum>()),
      deviation_(std::make_unique<TSpectrum>()),
      previous_(std::make_unique<TSpectrum>()),
      work_(std::make_unique<TTimeSignal>()),
      fft_out_(std::make_unique<TTimeSignal>()),
      complex_work_(std::make_unique<TTimeSignal>()) {
    SetSidelobeAtt(40.0);
}

TFFTAnalysis::~TFFTAnalysis() = default;

// ---------------------------------------------------------------------------------------------------------------
// Window

void TFFTAnalysis::RebuildWindow(std::int64_t n, const char* context) {
    try {
        if (window_ == wtRectangular || n == 0) {
            // Rectangular: nothing to multiply. An empty point has nothing to window yet.
            window_values_.reset();
            window_gain_ = window_ == wtRectangular ? 1.0 : window_gain_;
        } else {
            auto built = BuildTimeWindow(window_, n, sidelobe_att_);
            window_values_ = std::move(built);
            window_gain_ = window_values_->gain;
        }
        window_length_ = n;
    } catch (const EOutOfMemory&) {
        throw;
    } catch (const std::exception&) {
        // The window stays unusable until it is built again; no analysis runs with stale values.
        window_values_.reset();
        window_length_ = -1;
        throw EFloatingPointErr(context);
    }
}

void TFFTAnalysis::SetWindow(TTimeWindow value) {
    TMeasuringPoint* point = MPoint();
    if (point == nullptr) return;
    if (value < wtRectangular || value > wtExponent) throw EFloatingPointErr("AmpltAnalysis.SetTimeWindow");
    const std::int64_t n = point->TimeSignal().Length();
    window_set_ = true;
    if (value != window_ || n != window_length_) {
        window_ = value;
        RebuildWindow(n, "AmpltAnalysis.SetTimeWindow");
    }
    ReAnalyse();
}

void TFFTAnalysis::SetSidelobeAtt(double value) {
    if (value == sidelobe_att_) {
        ReAnalyse();
        return;
    }
    Dirty = true;
    const double att = LimitSidelobeAtt(value);
    kaiser_beta_ = engine::KaiserBeta(att);
    sidelobe_att_ = att;
    if (TMeasuringPoint* point = MPoint(); point != nullptr && (window_ == wtKaiser || window_ == wtChebyshev))
        RebuildWindow(point->TimeSignal().Length(), "AmpltAnalysis.SetSidelobeAtt");
    ReAnalyse();
}

// ---------------------------------------------------------------------------------------------------------------
// Properties

void TFFTAnalysis::SetSpectrumType(TSpectrumType value) {
    if (value == spectrum_type_) return;
    spectrum_type_ = value;
    averaged_ = 0;
    Dirty = true;
    ReAnalyse();
}

void TFFTAnalysis::SetDCDump(bool value) {
    if (value == dc_dump_) return;
    dc_dump_ = value;
    Dirty = true;
    ReAnalyse();
}

void TFFTAnalysis::SetLogType(TLogType value) {
    if (value == log_type_) return;
    log_type_ = value;
    Dirty = true;
    ReAnalyse();
}

void TFFTAnalysis::SetScaleFactor(double value) {
    if (value == scale_factor_) return;
    scale_factor_ = value;
    Dirty = true;
    ReAnalyse();
}

void TFFTAnalysis::SetLogSpan(TLogSpan value) {
    if (value == log_span_) return;
    log_span_ = value;
    Dirty = true;
    ReAnalyse();
}

void TFFTAnalysis::SetIntegration(TIntegration value) {
    integration_ = value;
    ReAnalyse();
}

void TFFTAnalysis::SetZeroPadding(std::int64_t value) {
    constexpr std::int64_t kLimit = 200'000'000;
    zero_padding_ = value <= 0 ? 1 : RoundUpToPowerOfTwo(std::min(value, kLimit));
    ReAnalyse();
}

void TFFTAnalysis::SetAveraging(TAveraging value) {
    if (value == averaging_) return;
    averaging_ = value;
    averaged_ = 0;
    Dirty = true;
}

void TFFTAnalysis::SetAveraged(std::int64_t value) {
    if (value == averaged_) return;
    averaged_ = std::max<std::int64_t>(value, 0);
    Dirty = true;
}

void TFFTAnalysis::SetExponentialDecay(std::int32_t value) {
    const std::int32_t v = std::max(value, 1);
    if (v == exponential_decay_) return;
    exponential_decay_ = v;
    Dirty = true;
}

void TFFTAnalysis::SetTHDHarmonics(std::int32_t value) { thd_harmonics_ = std::max(value, 2); }

void TFFTAnalysis::SetLargestPeaks(std::int32_t value) { largest_peaks_ = std::max(value, 0); }

void TFFTAnalysis::SetTraceInterval(double value) {
    trace_interval_ = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 100.0);
}

void TFFTAnalysis::SetGetStandardDeviation(bool value) {
    get_standard_deviation_ = value;
    if (averaged_ != 0 && StandardDeviation) {
        spectrum_->Assign(*deviation_);
        spectrum_->CopyData(*deviation_);
    }
}

// Re-derives the display values from the last linear average, without a new transform.
void TFFTAnalysis::SetLogarithmic(bool value) {
    logarithmic_ = value;
    spectrum_->CopyData(*average_spectrum_);
    if (value && spectrum_type_ == stPower) spectrum_->SqrtAmplt();
    spectrum_->FindMaxMin();
    if (value && spectrum_type_ != stComplex && spectrum_type_ != stReal && spectrum_type_ != stImaginary) {
        spectrum_->ToDecibel(log_type_ == ltAbsolute, LogSpanDb(), 10.0);
        spectrum_->FindMaxMin();
    }
    Dirty = true;
    AnalyzePeaks(true);
}

void TFFTAnalysis::ResetAveraging() {
    averaged_ = 0;
    ReAnalyse();
}

void TFFTAnalysis::Assign(const TFFTAnalysis& source) {
    if (&source == this) return;
    Active = source.Active;
    SetMPoint(source.MPoint());
    spectrum_->Assign(*source.spectrum_);
    SetSidelobeAtt(source.sidelobe_att_);
    SetZeroPadding(source.zero_padding_);
    SetSpectrumType(source.spectrum_type_);
    SetLogType(source.log_type_);
    logarithmic_ = source.logarithmic_;
    SetLogSpan(source.log_span_);
    SetDCDump(source.dc_dump_);
    SetScaleFactor(source.scale_factor_);
    SetAveraging(source.averaging_);
    Averages = source.Averages;
    SetIntegration(source.integration_);
    SetExponentialDecay(source.exponential_decay_);
    SetWindow(source.window_);
    SetTraceInterval(source.trace_interval_);
    PeakTrace = source.PeakTrace;
    SetTHDHarmonics(source.thd_harmonics_);
    THD = source.THD;
    THDNoise = source.THDNoise;
    SetLargestPeaks(source.largest_peaks_);
    Interpolation = source.Interpolation;
}

// ---------------------------------------------------------------------------------------------------------------
// Analysis

void TFFTAnalysis::PrepareWorkSignal() { PrepareWork(nullptr); }

// `copy` (or nullptr) receives the working signal's real part as well, in the same pass.
void TFFTAnalysis::PrepareWork(double* copy) {
    TMeasuringPoint* point = MPoint();
    if (point == nullptr) throw EMPointIsNil("MPoint = nil");
    TTimeSignal& source = point->TimeSignal();
    const std::int64_t L = source.Length();
    const std::int64_t N = L * zero_padding_;
    const double T = static_cast<double>(zero_padding_) * source.Time();
    if (dc_dump_) source.CalcMean();
    work_->Assign(&source);
    work_->SetLength(N);
    work_->SetTime(T);
    if (zero_padding_ > 1) work_->Clear();
    // The window as it is to be applied (rebuilt when the point's length changed).
    const double* w = nullptr;
    if (window_set_) {
        if (L != window_length_) RebuildWindow(L, "AmpltAnalysis.SetTimeWindow");
        if (window_ != wtRectangular && window_values_) w = window_values_->w.data();
    }
    // In one pass: sample k of the point goes reversed to position N-1-k, loses the mean (over the real samples
    // only, not over the padding; the imaginary part keeps its mean) and is multiplied by w[k].
    const double mean = work_->MeanRe;
    const double* s = source.Re();
    double* d = work_->Re() + (N - L);
    if (copy != nullptr) {
        std::copy_n(work_->Re(), N - L, copy);  // the padding
        WriteWorkingSamples(s, w, L, dc_dump_, mean, d, copy + (N - L));
    } else if (dc_dump_ && w != nullptr) {
        for (std::int64_t k = 0; k < L; ++k) d[L - 1 - k] = (s[k] - mean) * w[k];
    } else if (dc_dump_) {
        for (std::int64_t k = 0; k < L; ++k) d[L - 1 - k] = s[k] - mean;
    } else if (w != nullptr) {
        for (std::int64_t k = 0; k < L; ++k) d[L - 1 - k] = s[k] * w[k];
    } else {
        for (std::int64_t k = 0; k < L; ++k) d[L - 1 - k] = s[k];
    }
    if (work_->Complex() && source.Complex()) {
        const double* si = source.Im();
        double* di = work_->Im() + (N - L);
        if (w != nullptr)
            for (std::int64_t k = 0; k < L; ++k) di[L - 1 - k] = si[k] * w[k];
        else
            for (std::int64_t k = 0; k < L; ++k) di[L - 1 - k] = si[k];
    }
}

void TFFTAnalysis::RealTransform(std::int64_t n) {
    // The working signal stays as it is (the peak evaluations read it); the transform runs in place on the copy
    // that PrepareWork left in the output buffer.
    CheckStatus(fft::RealForwardInPlace(n, fft_out_->Re()), "RealFFTNip: ");
}

void TFFTAnalysis::ComplexTransform(std::int64_t n) {
    CheckStatus(fft::ComplexForward(n, work_->Re(), work_->Im(), spectrum_->Amplt(), spectrum_->Phase()),
                "ComplexFFT: ");
}

void TFFTAnalysis::CheckStatus(FftStatus status, const char* prefix) {
    last_status_ = status;
    if (status != FftStatus::Ok) throw EngineError(prefix + LastStatusText());
}

void TFFTAnalysis::ApplyIntegration() {
    switch (integration_) {
        case inNone:
            break;
        case inOnce:
            spectrum_->IntegrateFreq();
            break;
        case inTwice:
            spectrum_->IntegrateFreq();
            spectrum_->IntegrateFreq();
            break;
        case diffOnce:
            spectrum_->DifferentiateFreq();
            break;
        case diffTwice:
            spectrum_->DifferentiateFreq();
            spectrum_->DifferentiateFreq();
            break;
    }
}

void TFFTAnalysis::Average() {
    TSpectrum& ave = *average_spectrum_;
    TSpectrum& cur = *spectrum_;
    const std::int64_t n = std::min(ave.Length(), cur.Length());
    double* const a[2] = {ave.Amplt(), ave.Phase()};
    const double* const c[2] = {cur.Amplt(), cur.Phase()};
    switch (averaging_) {
        case avNone:
            averaged_ = 1;
            ave.CopyData(cur);
            return;
        case avInfiniteLinear:
        case avInfiniteExponential:
        case avFiniteLinear: {
            if (averaged_ == 0) {
                ave.CopyData(cur);
                // The deviation starts from nothing (its buffer is not cleared when it is allocated).
                std::fill_n(deviation_->Amplt(), deviation_->Length(), 0.0);
                std::fill_n(deviation_->Phase(), deviation_->Length(), 0.0);
            } else {
                const double w = averaging_ == avInfiniteExponential ? static_cast<double>(exponential_decay_)
                                                                     : static_cast<double>(averaged_ + 1);
                const bool sd = StandardDeviation && averaging_ != avFiniteLinear;
                if (sd) {
                    previous_->Assign(ave);
                    previous_->CopyData(ave);
                }
                for (int b = 0; b < 2; ++b)
                    for (std::int64_t i = 0; i < n; ++i) a[b][i] = ((w - 1.0) * a[b][i] + c[b][i]) / w;
                if (sd) {
                    const double cnt = static_cast<double>(averaged_);
                    const double* const p[2] = {previous_->Amplt(), previous_->Phase()};
                    double* const s[2] = {deviation_->Amplt(), deviation_->Phase()};
                    const std::int64_t m = std::min(n, deviation_->Length());
                    for (int b = 0; b < 2; ++b)
                        for (std::int64_t i = 0; i < m; ++i) {
                            const double dp = p[b][i] - a[b][i];
                            const double dc = c[b][i] - a[b][i];
                            s[b][i] = std::sqrt((cnt * dp * dp + (cnt - 1.0) * s[b][i] * s[b][i] + dc * dc) / cnt);
                        }
                }
            }
            ++averaged_;
            return;
        }
        case avPeakHold:
        case avInfinitePeakHold:
            if (averaged_ == 0) {
                ave.CopyData(cur);
            } else {
                for (int b = 0; b < 2; ++b)
                    for (std::int64_t i = 0; i < n; ++i) a[b][i] = std::max(a[b][i], c[b][i]);
            }
            ++averaged_;
            return;
    }
}

void TFFTAnalysis::AnalyzeData() {
    TMeasuringPoint* point = MPoint();
    if (point == nullptr) throw EMPointIsNil("MPoint = nil");
    if (!Active || !point->Active || point->TimeSignal().Length() == 0) return;
    if ((averaging_ == avFiniteLinear || averaging_ == avPeakHold) && averaged_ >= Averages) return;

    const bool complex = point->Complex() && point->TimeSignal().Complex();
    const std::int64_t L = point->TimeSignal().Length();
    const std::int64_t N = L * zero_padding_;
    const double T = static_cast<double>(zero_padding_) * point->TimeSignal().Time();

    if (complex) {
        PrepareWork(nullptr);
    } else {
        fft_out_->SetLength(N);  // N + 4 elements hold the N/2 + 1 pairs
        PrepareWork(fft_out_->Re());
    }

    spectrum_->SetLength(complex ? N : common::Round(static_cast<double>(N) / 2.0));
    spectrum_->SetTime(T);
    if (average_spectrum_->Length() != spectrum_->Length()) averaged_ = 0;
    average_spectrum_->Assign(*spectrum_);
    deviation_->Assign(*spectrum_);

    // Undo the window's attenuation and the transform's growth: a sine of amplitude A at a bin reads A.
    const double K =
        window_gain_ * static_cast<double>(zero_padding_) * scale_factor_ / static_cast<double>(spectrum_->Length());
    const bool magnitude =
        spectrum_type_ == stAmplt || spectrum_type_ == stPhase || spectrum_type_ == stRMS || spectrum_type_ == stPower;
    const double magnitude_factor = spectrum_type_ == stRMS ? K * 0.707106781 : K;
    bool averaged_in_pass = false;  // the average already holds this spectrum (no averaging)
    if (complex) {
        ComplexTransform(N);
    } else {
        RealTransform(N);
        if (magnitude && integration_ == inNone) {
            // Split, polar conversion, scaling and squaring in one pass (the pair at N/2 is dropped). Without
            // averaging the average is this spectrum: it is filled in the same pass instead of copied after.
            averaged_in_pass = averaging_ == avNone;
            spectrum_->PolarFromPacked(fft_out_->Re(), magnitude_factor, spectrum_type_ == stPower,
                                       averaged_in_pass ? average_spectrum_.get() : nullptr);
        } else {
            SplitComplex(spectrum_->Length(), fft_out_->Re(), spectrum_->Amplt(), spectrum_->Phase());
        }
    }
    if (complex || !magnitude || integration_ != inNone) {
        if (magnitude) {
            spectrum_->RectToAmplt();
            spectrum_->ScaleAmplt(magnitude_factor);
            ApplyIntegration();
            if (spectrum_type_ == stPower) SquareValues(spectrum_->Length(), spectrum_->Amplt());
        } else {
            spectrum_->Scale(K);
            ApplyIntegration();
        }
    }

    if (averaged_in_pass) {
        averaged_ = 1;  // the average holds this spectrum and its extremes already
    } else {
        Average();
        average_spectrum_->FindMaxMin();
    }
    spectrum_->Assign(*average_spectrum_);
    if (get_standard_deviation_)
        spectrum_->CopyData(*deviation_);
    else if (averaging_ != avNone)
        spectrum_->CopyData(*average_spectrum_);

    if (logarithmic_ && spectrum_type_ == stPower) {
        spectrum_->SqrtAmplt();
        spectrum_->FindMaxMin();
    }
    if (logarithmic_ && spectrum_type_ != stComplex && spectrum_type_ != stReal && spectrum_type_ != stImaginary) {
        spectrum_->ToDecibel(log_type_ == ltAbsolute, LogSpanDb(), 10.0);
        spectrum_->FindMaxMin();
    }

    spectrum_->AveragesDone = averaged_;
    Dirty = false;
    goertzel_ready_real_ = true;
    goertzel_ready_complex_ = true;
    AnalyzePeaks(false);
}

void TFFTAnalysis::AnalyzeData1() {
    TMeasuringPoint* point = MPoint();
    if (point == nullptr) throw EMPointIsNil("MPoint = nil");
    const std::int64_t n = point->TimeSignal().Length();
    fft_out_->SetLength(n);
    const std::int64_t pairs = std::min(spectrum_->Length(), (n + 4) / 2);
    SplitComplex(pairs, fft_out_->Re(), spectrum_->Amplt(), spectrum_->Phase());
}

void TFFTAnalysis::UpdatePeakWidth() {
    std::int32_t width = 6;
    if (window_ == wtKaiser || window_ == wtChebyshev) {
        static constexpr struct {
            double above;
            std::int32_t width;
        } kSteps[] = {{55, 8},   {90, 9},   {100, 10}, {115, 12}, {130, 14}, {145, 16},
                      {160, 17}, {175, 18}, {190, 19}, {205, 21}, {230, 23}};
        for (const auto& step : kSteps)
            if (sidelobe_att_ > step.above) width = step.width;
    }
    spectrum_->SetPeakWidth(width);
}

void TFFTAnalysis::AnalyzePeaks(bool marks_only) {
    if (!marks_only) UpdatePeakWidth();
    if (peak_processing_) peak_processing_(*this, marks_only);
}

// Inverse transform of the point's spectrum into its time signal. The backend's inverse is unscaled (a forward
// then inverse transform multiplies by N), so the factor that brings the analysis' scaling back is:
//   complex point: the bins carry 1/N (rectangular window) -> factor 1;
//   real point: the N/2 bins carry 2/N, and the packed inverse counts each bin but 0 twice -> factor 1/2.
// With these, the stComplex spectrum of a point gives back the analysed samples (in the analysis' working order,
// which is reversed) and a line of amplitude A gives back a sinusoid of amplitude A. The Nyquist pair, which the
// spectrum does not hold, is taken as zero.
void TFFTAnalysis::Inverse() {
    TMeasuringPoint* point = MPoint();
    if (point == nullptr) throw EMPointIsNil("MPoint = nil");
    if (!Active || !point->Active || point->Spectrum().Length() == 0) return;
    spectrum_->SetLength(point->Spectrum().Length());
    spectrum_->CopyData(point->Spectrum());
    switch (spectrum_type_) {
        case stAmplt:
            spectrum_->AmpltToRect();
            break;
        case stRMS:
            spectrum_->RMSToRect();
            break;
        case stPower:
            spectrum_->PowerToRect();
            break;
        default:
            break;  // taken as real and imaginary parts
    }
    TTimeSignal& ts = point->TimeSignal();
    const std::int64_t m = spectrum_->Length();
    if (point->Complex() && ts.Complex()) {
        ts.SetLength(m);
        CheckStatus(fft::ComplexInverse(m, spectrum_->Amplt(), spectrum_->Phase(), ts.Re(), ts.Im()), "ComplexFFT: ");
    } else {
        const std::int64_t n = 2 * m;
        ts.SetLength(n);
        ts.PackSpectrum(*spectrum_);
        ts.Re()[n] = 0.0;  // the Nyquist pair (spare elements of the buffer)
        ts.Re()[n + 1] = 0.0;
        CheckStatus(fft::RealInverse(n, ts.Re(), ts.Re()), "RealFFTNip: ");
        ts.Scale(0.5);
    }
}

}  // namespace engine
