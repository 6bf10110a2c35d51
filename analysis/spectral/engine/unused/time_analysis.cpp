/*
 * Turns the time signal of a measuring point into a new time signal: windowed, auto- or
 * cross-correlated, cosine-transformed or as a cepstrum. AnalyzeData first has Prepare make a
 * working copy (mean removal, integration or differentiation), so the point's own samples stay as
 * they are. One branch per Transform value then shapes and fills result_, and the extremes are
 * found last. Maximum, Minimum and ZeroCrossing read that result, so they need an earlier
 * analysis. Several setters ignore their value while no point is attached, which makes the points
 * the first thing to set.
 */
#include "analysis/spectral/engine/unused/time_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/fft_backend.h"
#include "common/numbers.h"

namespace engine {

namespace {

void Check(fft::Status status) {
    if (status != fft::Status::Ok) throw EngineError(std::string("Transform failed: ") + fft::StatusText(status));
}

// Correlation by definition: O(nx (hi - lo + 1)), exact summation order.
void CorrelateDirect(const double* xre, const double* xim, std::int64_t nx, const double* yre, const double* yim,
                     std::int64_t ny, std::int64_t lo, std::int64_t hi, double* out_re, double* out_im) {
    // lo must be at least 0, because a negative k would index before the start of y.
    for (std::int64_t k = lo; k <= hi; ++k) {
        // Limits the sum to terms where both x[n] and y[n + k] exist. With nx = ny = 4 and k = 3
        // one term is left, x[0] y[3]; from k = ny on the count is 0 and the lag gets 0.
        const std::int64_t count = std::clamp<std::int64_t>(ny - k, 0, nx);
        double sr = 0.0;
        double si = 0.0;
        for (std::int64_t n = 0; n < count; ++n) {
            if (xim == nullptr) {
                sr += xre[n] * yre[n + k];
            } else {  // conj(x) y
                sr += xre[n] * yre[n + k] + xim[n] * yim[n + k];
                si += xre[n] * yim[n + k] - xim[n] * yre[n + k];
            }
        }
        out_re[k - lo] = sr;
        if (out_im != nullptr) out_im[k - lo] = si;
    }
}

// The same through the FFT: conj(X) Y transformed back over a length that leaves no wrap-around.
void CorrelateFft(const double* xre, const double* xim, std::int64_t nx, const double* yre, const double* yim,
                  std::int64_t ny, std::int64_t lo, std::int64_t hi, double* out_re, double* out_im) {
    // Power of two of at least nx + ny, so nx = ny = 3 gives 8. Negative lags land at the top end
    // of the circular result, and this length keeps them clear of lags 0 .. ny-1.
    std::int64_t n = 1;
    while (n < nx + ny) n <<= 1;
    std::vector<double> ar(n, 0.0), ai(n, 0.0), br(n, 0.0), bi(n, 0.0);
    std::copy(xre, xre + nx, ar.begin());
    std::copy(yre, yre + ny, br.begin());
    if (xim != nullptr) std::copy(xim, xim + nx, ai.begin());
    if (yim != nullptr) std::copy(yim, yim + ny, bi.begin());
    std::vector<double> xr(n), xi(n), yr(n), yi(n);
    Check(fft::ComplexForward(n, ar.data(), ai.data(), xr.data(), xi.data()));
    Check(fft::ComplexForward(n, br.data(), bi.data(), yr.data(), yi.data()));
    for (std::int64_t m = 0; m < n; ++m) {
        const std::complex<double> r =
            std::conj(std::complex<double>(xr[m], xi[m])) * std::complex<double>(yr[m], yi[m]);
        xr[m] = r.real();
        xi[m] = r.imag();
    }
    Check(fft::ComplexInverse(n, xr.data(), xi.data(), ar.data(), ai.data()));
    // The inverse transform leaves a factor n in its output, which is divided out here.
    const double scale = 1.0 / static_cast<double>(n);
    for (std::int64_t k = lo; k <= hi; ++k) {
        const bool inside = k < ny;  // lags beyond the second signal have no terms
        out_re[k - lo] = inside ? ar[k] * scale : 0.0;
        if (out_im != nullptr) out_im[k - lo] = inside ? ai[k] * scale : 0.0;
    }
}

// Chooses the method by the number of products: up to 16 million, for example 4000 samples by 4000
// lags, the direct sum is used, above that the FFT. Empty inputs also go to the direct sum, which
// writes zeros for them. The product is formed in double so that it can't overflow an integer.
void Correlate(const double* xre, const double* xim, std::int64_t nx, const double* yre, const double* yim,
               std::int64_t ny, std::int64_t lo, std::int64_t hi, double* out_re, double* out_im) {
    // An empty lag range writes nothing to the outputs.
    if (hi < lo) return;
    const double work = static_cast<double>(nx) * static_cast<double>(hi - lo + 1);
    if (work <= 16.0e6 || nx == 0 || ny == 0)
        CorrelateDirect(xre, xim, nx, yre, yim, ny, lo, hi, out_re, out_im);
    else
        CorrelateFft(xre, xim, nx, yre, yim, ny, lo, hi, out_re, out_im);
}

// ResultData takes a length, duration and kind of samples.
void Shape(TTimeSignal& result, bool complex, std::int64_t length, double time) {
    // The duration is set last, so the value passed in stands whatever the length change does to
    // it.
    result.SetComplex(complex);
    result.SetLength(length);
    result.SetTime(time);
}

}  // namespace

void CorrelateReal(const double* x, std::int64_t nx, const double* y, std::int64_t ny, std::int64_t lo, std::int64_t hi,
                   double* out) {
    Correlate(x, nullptr, nx, y, nullptr, ny, lo, hi, out, nullptr);
}

void CorrelateComplex(const double* xre, const double* xim, std::int64_t nx, const double* yre, const double* yim,
                      std::int64_t ny, std::int64_t lo, std::int64_t hi, double* out_re, double* out_im) {
    Correlate(xre, xim, nx, yre, yim, ny, lo, hi, out_re, out_im);
}

// ctBiased divides each lag by n, the remaining type by n - k, the number of terms in that lag's
// sum: for n = 4, k = 3 these are 4 and 1. ctNormal leaves the raw sums.
void NormaliseAutoCorrelation(TAutoCorrType type, std::int64_t n, std::int64_t lags, double* re, double* im) {
    if (type == ctNormal) return;
    for (std::int64_t k = 0; k < lags; ++k) {
        const std::int64_t divisor = type == ctBiased ? n : n - k;
        // A lag can reach n, since AutoCorrelation asks for at least 2 lags even of a single
        // sample. The divisor n - k is then 0 and the factor 0 avoids a division by zero.
        const double factor = divisor > 0 ? 1.0 / static_cast<double>(divisor) : 0.0;
        re[k] *= factor;
        if (im != nullptr) im[k] *= factor;
    }
}

void DctForward(std::int64_t n, const double* in, double* out) {
    if (n < 1) return;
    Check(fft::DctII(n, in, out));
    // For n = 4 the factors are 0.25 and about 0.354. If DctII returns twice the cosine sum, they
    // make the transform orthonormal, and DctInverse undoes it with matching weights.
    const double c0 = std::sqrt(1.0 / static_cast<double>(n)) / 2.0;
    const double ck = std::sqrt(2.0 / static_cast<double>(n)) / 2.0;
    out[0] *= c0;
    for (std::int64_t k = 1; k < n; ++k) out[k] *= ck;
}

void DctInverse(std::int64_t n, const double* in, double* out) {
    if (n < 1) return;
    // The weights must go on before the transform, and the input is const, so they are applied to
    // a copy.
    std::vector<double> z(in, in + n);
    z[0] *= std::sqrt(1.0 / static_cast<double>(n));
    const double ck = std::sqrt(2.0 / static_cast<double>(n)) / 2.0;
    for (std::int64_t k = 1; k < n; ++k) z[k] *= ck;
    Check(fft::DctIII(n, z.data(), out));
}

// A link to the second point that the point clears when it is destroyed (the measuring point tells every
// analysis linked to it).
class TTimeAnalysis::PointLink : public TAnalysis {
public:
    // The link exists for its point pointer alone, so running it as an analysis has no effect.
    void AnalyzeData() override {}
};

TTimeAnalysis::TTimeAnalysis()
    : result_(std::make_unique<TTimeSignal>()),
      prepared_(std::make_unique<TTimeSignal>()),
      prepared_second_(std::make_unique<TTimeSignal>()),
      spoint_(std::make_unique<PointLink>()),
      cepstrum_point_(std::make_unique<TSpectrumPoint>()),
      cepstrum_fft_(std::make_unique<TFFTAnalysis>()) {
    // Goes through the setter because that derives kaiser_beta_ along with the attenuation.
    SetSidelobeAtt(40.0);
}

// Defined here because unique_ptr needs the complete PointLink type to delete it.
TTimeAnalysis::~TTimeAnalysis() = default;

TMeasuringPoint* TTimeAnalysis::SPoint() const { return spoint_->MPoint(); }
void TTimeAnalysis::SetSPoint(TMeasuringPoint* value) { spoint_->SetMPoint(value); }

// Without samples the window is dropped, and ApplyWindow then leaves the data unweighted.
void TTimeAnalysis::RebuildWindow(std::int64_t n) {
    if (n < 1) {
        window_values_.reset();
        return;
    }
    window_values_ = BuildTimeWindow(window_, n, sidelobe_att_);
}

// Ignored while no point is attached, as the window length comes from the point's signal. Passing
// the current type again is useful: it rebuilds the window if the signal length has changed since,
// and otherwise costs nothing.
void TTimeAnalysis::SetWindow(TTimeWindow value) {
    TMeasuringPoint* point = MPoint();
    if (point == nullptr) return;
    const std::int64_t n = point->TimeSignal().Length();
    const std::int64_t built = window_values_ ? static_cast<std::int64_t>(window_values_->w.size()) : 0;
    if (value == window_ && built == n && window_values_) return;
    window_ = value;
    RebuildWindow(n);
}

void TTimeAnalysis::SetSidelobeAtt(double value) {
    if (value == sidelobe_att_) return;
    Dirty = true;
    // The stored value is the limited one, so a value beyond the limits never equals it and
    // repeats the work on every call.
    sidelobe_att_ = LimitSidelobeAtt(value);
    kaiser_beta_ = engine::KaiserBeta(sidelobe_att_);
    TMeasuringPoint* point = MPoint();
    // Of the window types only these two are rebuilt for a new attenuation. SetWindow couldn't do
    // it, because it sees the same type and length and returns early.
    if (point != nullptr && (window_ == wtKaiser || window_ == wtChebyshev))
        RebuildWindow(point->TimeSignal().Length());
}

void TTimeAnalysis::SetCorrTaps1(std::int32_t value) {
    if (MPoint() == nullptr) return;
    // Keeps corr_taps1_ >= 2 and corr_taps2_ < corr_taps1_: with corr_taps2_ at 7, setting 5 here
    // pulls it down to 4. The upper limit by signal length is applied only during the analysis.
    corr_taps1_ = std::max(value, 2);
    if (corr_taps2_ >= corr_taps1_) corr_taps2_ = corr_taps1_ - 1;
}

void TTimeAnalysis::SetCorrTaps2(std::int32_t value) {
    // This bound belongs to the cross-correlation, so it is ignored until a second point is
    // attached.
    if (SPoint() == nullptr) return;
    corr_taps2_ = std::max(value, 0);
    if (corr_taps2_ >= corr_taps1_) corr_taps2_ = corr_taps1_ - 1;
}

void TTimeAnalysis::SetAverages(std::int32_t value) {
    // Zero is the one value accepted and restarts the averaging; the count itself comes from the
    // inner FFT after each cepstrum.
    if (value != 0) return;
    averages_ = 0;
    cepstrum_fft_->ResetAveraging();
}

void TTimeAnalysis::ResetAveraging() { SetAverages(0); }

// Fills p with a processed copy of source. `second` marks the second signal of a
// cross-correlation, which has its mean removed once more at the end, so also after a
// differentiation; the first signal does not.
void TTimeAnalysis::Prepare(const TTimeSignal& source, TTimeSignal& p, bool second) {
    p.Assign(&source);
    p.CopyData(&source);
    auto removeMean = [&] {
        if (!RemoveDC) return;
        p.CalcMean();
        p.RemoveMean();
    };
    auto zeroFirst = [&](std::int64_t count) {
        // Signals shorter than the requested count are zeroed completely.
        count = std::min(count, p.Length());
        for (std::int64_t i = 0; i < count; ++i) {
            p.Re()[i] = 0.0;
            if (p.Complex()) p.Im()[i] = 0.0;
        }
    };
    removeMean();
    double lr = 0, li = 0, sr = 0, si = 0;
    switch (Integration) {
        case inNone:
            break;
        case inOnce:
        case inTwice:
            for (int pass = 0; pass < (Integration == inOnce ? 1 : 2); ++pass) {
                p.Integral(0.0, 0.0, 0.0, 0.0);
                // With RemoveDC on, the mean goes out after each pass, because a constant left in
                // would become a ramp in the next integral.
                removeMean();
            }
            break;
        case diffOnce:
            p.Derivative(lr, li, sr, si);
            zeroFirst(2);  // no earlier block: the first differences are not defined
            break;
        case diffTwice:
            p.Derivative(lr, li, sr, si);
            // Clears the carried values so that the second pass starts like the first and not from
            // the end of the previous one.
            lr = li = sr = si = 0.0;
            p.Derivative(lr, li, sr, si);
            // More samples than for one derivative, since the second pass takes differences of the
            // undefined first ones.
            zeroFirst(4);
            break;
    }
    if (second) removeMean();
}

void TTimeAnalysis::AnalyzeData() {
    TMeasuringPoint* point = MPoint();
    if (point == nullptr) throw EMPointIsNil("MPoint = nil");
    // An inactive component or point returns quietly with the old result and Dirty unchanged,
    // whereas a missing point or empty signal throws.
    if (!Active || !point->Active) return;
    const TTimeSignal& source = point->TimeSignal();
    if (source.Length() == 0) throw EDataLengthIsZero("MPoint.TimeSignal.Length = 0");

    Prepare(source, *prepared_, false);
    const TTimeSignal& p = *prepared_;
    TTimeSignal& result = *result_;

    switch (Transform) {
        case ttWindow:
            Shape(result, p.Complex(), p.Length(), p.Time());
            if (mSecs) result.SetDisplayTime(result.Time() * 1000.0);
            result.CopyData(&p);
            // ScaleFactor acts in this branch only; correlations, cosine transforms and the
            // cepstrum don't use it.
            result.Scale(ScaleFactor);
            ApplyWindow();
            break;
        case ttAutoCorr:
            AutoCorrelation(p, source.Length());
            break;
        case ttCrossCorr:
            CrossCorrelation(p);
            break;
        case ttDct:
            Dct(p, false);
            break;
        case ttInverseDct:
            Dct(p, true);
            break;
        case ttCepstrum:
            Cepstrum(p);
            break;
    }
    // The window branch has already set its display time in milliseconds, so it is left out here.
    if (Transform != ttWindow && mSecs) result.SetDisplayTime(result.Time() * 1000.0);
    result.FindMaxMin();
    // Reached only on success: an exception from a transform leaves Dirty as it was.
    Dirty = false;
}

void TTimeAnalysis::ApplyWindow() {
    if (!window_values_) return;
    SetWindow(window_);  // rebuilds the window when the point's length changed
    // Tested again because SetWindow may just have dropped the window.
    if (window_ == wtRectangular || !window_values_ || MPoint() == nullptr) return;
    // Bound after the SetWindow call, since a rebuild replaces the object that holds the values.
    const std::vector<double>& w = window_values_->w;
    TTimeSignal& r = *result_;
    const std::int64_t n = std::min({MPoint()->TimeSignal().Length(), r.Length(), static_cast<std::int64_t>(w.size())});
    for (std::int64_t i = 0; i < n; ++i) {
        r.Re()[i] *= w[static_cast<std::size_t>(i)];
        if (r.Complex()) r.Im()[i] *= w[static_cast<std::size_t>(i)];
    }
}

void TTimeAnalysis::AutoCorrelation(const TTimeSignal& p, std::int64_t pointLength) {
    // The limited lag count is written back to the member, so a short signal lowers the setting
    // for later runs too.
    corr_taps1_ =
        static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(corr_taps1_, pointLength), 2));
    if (corr_taps2_ >= corr_taps1_) corr_taps2_ = corr_taps1_ - 1;
    const std::int64_t lags = corr_taps1_;
    TTimeSignal& r = *result_;
    // Keeps the sample interval: 1000 samples over 2 s and 100 lags give a duration of 0.2 s.
    Shape(r, p.Complex(), lags, static_cast<double>(lags) * p.Time() / static_cast<double>(pointLength));
    const std::int64_t n = p.Length();
    if (p.Complex())
        CorrelateComplex(p.Re(), p.Im(), n, p.Re(), p.Im(), n, 0, lags - 1, r.Re(), r.Im());
    else
        CorrelateReal(p.Re(), n, p.Re(), n, 0, lags - 1, r.Re());
    NormaliseAutoCorrelation(AutoCorrType, n, lags, r.Re(), p.Complex() ? r.Im() : nullptr);
}

void TTimeAnalysis::CrossCorrelation(const TTimeSignal& p) {
    TMeasuringPoint* second = SPoint();
    if (second == nullptr) throw EMPointIsNil("SPoint = nil, no channel is attached!");
    if (second->TimeSignal().Length() == 0) throw EDataLengthIsZero("SPoint.TimeSignal.Length = 0");
    Prepare(second->TimeSignal(), *prepared_second_, true);
    const TTimeSignal& q = *prepared_second_;
    // The choice of routine below looks at p alone, so both signals must be of the same kind.
    // Throwing before Shape leaves the previous result in place.
    if (p.Complex() && !q.Complex()) throw EInvalidParameter("MPoint = Complex, SPoint <> Complex");
    if (!p.Complex() && q.Complex()) throw EInvalidParameter("MPoint <> Complex, SPoint = Complex");

    corr_taps1_ = static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(corr_taps1_, p.Length()), 2));
    corr_taps2_ = static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(corr_taps2_, q.Length()), 0));
    if (corr_taps2_ >= corr_taps1_) corr_taps2_ = corr_taps1_ - 1;  // at least one lag
    // Both end lags are included: bounds 0 and 4 give 5 values, where the autocorrelation with
    // corr_taps1_ = 4 gives lags 0 .. 3.
    const std::int64_t count = corr_taps1_ - corr_taps2_ + 1;
    TTimeSignal& r = *result_;
    Shape(r, p.Complex(), count, static_cast<double>(count) * p.Time() / static_cast<double>(p.Length()));
    if (p.Complex())
        CorrelateComplex(p.Re(), p.Im(), p.Length(), q.Re(), q.Im(), q.Length(), corr_taps2_, corr_taps1_, r.Re(),
                         r.Im());
    else
        CorrelateReal(p.Re(), p.Length(), q.Re(), q.Length(), corr_taps2_, corr_taps1_, r.Re());
}

void TTimeAnalysis::Dct(const TTimeSignal& p, bool inverse) {
    TTimeSignal& r = *result_;
    Shape(r, p.Complex(), p.Length(), p.Time());
    auto transform = inverse ? DctInverse : DctForward;
    transform(p.Length(), p.Re(), r.Re());
    if (p.Complex()) transform(p.Length(), p.Im(), r.Im());
    // Coefficient 0 is proportional to the sum of the samples, so an inverse of this result
    // returns the real part without its mean.
    if (!inverse) r.Re()[0] = 0.0;
}

void TTimeAnalysis::Cepstrum(const TTimeSignal& p) {
    TMeasuringPoint& point = *MPoint();
    TSpectrumPoint& inner = *cepstrum_point_;
    const std::int64_t length = point.TimeSignal().Length();
    inner.Assign(point);
    inner.SetLength(length);
    // Uses the length read back from the inner point, which keeps the sample interval even if
    // SetLength settled on another length.
    inner.SetSampleTime(point.TimeSignal().Time() / static_cast<double>(length) * static_cast<double>(inner.Length()));
    inner.TimeSignal().Clear();
    inner.TimeSignal().CopyData(&p);

    // The FFT object lives as long as this one, so a running average continues from call to call.
    // Its settings are passed on again each time to follow changes made here.
    TFFTAnalysis& fft = *cepstrum_fft_;
    fft.SetDCDump(true);
    fft.SetMPoint(&inner);
    fft.SetLogarithmic(false);
    fft.SetZeroPadding(1);
    fft.SetWindow(window_);
    fft.SetSidelobeAtt(sidelobe_att_);
    fft.SetAveraging(Averaging);
    fft.SetLogType(ltRelative);
    fft.SetSpectrumType(stPower);
    fft.AnalyzeData();
    averages_ = static_cast<std::int32_t>(fft.Averages);

    // Natural logarithm of the power, floored 15 nepers below its largest value.
    TSpectrum& spectrum = fft.Spectrum();
    spectrum.ToDecibel(false, 300.0, 2.7182818);
    // 0.05 is 1/20 and takes out the decibel factor, which also turns the range of 300 into the 15
    // nepers.
    spectrum.ScaleAmplt(0.05);

    TTimeSignal& r = *result_;
    Shape(r, false, p.Length(), p.Time());
    // Here the duration is set before the length, the reverse of Shape, so that shortening to the
    // spectrum's length scales it down as well.
    r.SetTime(p.Time() / 2.0);
    r.SetLength(spectrum.Length());  // halves the duration again
    DctForward(spectrum.Length(), spectrum.Amplt(), r.Re());
    // The first two coefficients hold the level and the broadest slope of the log spectrum, which
    // could otherwise outweigh the peaks of interest.
    r.Re()[0] = 0.0;
    if (r.Length() > 1) r.Re()[1] = 0.0;
}

// Moves T to a local maximum near it, not the largest of the signal. With dt = 0.5, T = 1.2 and
// samples 0, 1, 3, 5, 4 it starts at index 2, climbs to 3 and returns 1.5. Equal neighbours stop
// the climb, and index 0 is never chosen.
void TTimeAnalysis::Maximum(double& T) {
    const TTimeSignal& r = *result_;
    const double dt = r.SampleInterval();
    // T stays unchanged when there is nothing to search or no valid time step.
    if (r.Length() < 2 || !(dt > 0.0)) return;
    const double* x = r.Re();
    const double q = T / dt;
    // Limiting before rounding keeps a huge quotient out of the integer conversion; a NaN or
    // infinite one starts at index 1.
    std::int64_t k = std::isfinite(q) ? common::Round(std::clamp(q, 1.0, static_cast<double>(r.Length() - 1))) : 1;
    while (k > 1 && x[k - 1] > x[k]) --k;
    while (k < r.Length() - 1 && x[k + 1] > x[k]) ++k;
    T = dt * static_cast<double>(k);
}

// Same walk as Maximum with the comparisons reversed, so it descends to a nearby local minimum.
void TTimeAnalysis::Minimum(double& T) {
    const TTimeSignal& r = *result_;
    const double dt = r.SampleInterval();
    if (r.Length() < 2 || !(dt > 0.0)) return;
    const double* x = r.Re();
    const double q = T / dt;
    std::int64_t k = std::isfinite(q) ? common::Round(std::clamp(q, 1.0, static_cast<double>(r.Length() - 1))) : 1;
    while (k > 1 && x[k - 1] < x[k]) --k;
    while (k < r.Length() - 1 && x[k + 1] < x[k]) ++k;
    T = dt * static_cast<double>(k);
}

// Moves T to a zero crossing near it and sets V to the interpolated value there. If none is found,
// V is the sample nearest T, and T changes only in that a negative value becomes 0.
void TTimeAnalysis::ZeroCrossing(double& T, double& V) {
    const TTimeSignal& r = *result_;
    if (r.Length() == 0) throw EDataLengthIsZero("ResultData.Length = 0");
    if (r.Time() == 0.0) throw ESampleTimeIsZero("ResultData.SampleTime = 0");
    const std::int64_t length = r.Length();
    const double dt = r.SampleInterval();
    const double* x = r.Re();
    if (T < 0.0) T = 0.0;
    const double q = T / dt;
    const std::int64_t a = std::isfinite(q) ? common::Round(std::min(q, static_cast<double>(length - 1))) : length - 1;
    V = x[a];
    if (length < 3) return;
    // Leaves room for a neighbour on both sides, so x[b + 1] exists.
    std::int64_t b = std::clamp<std::int64_t>(a, 1, length - 2);
    const double c = x[b];
    const double next = x[b + 1];
    // Both tests include 0, so a sample that is exactly zero counts as a crossing.
    auto rising = [&](std::int64_t i) { return x[i] <= 0.0 && 0.0 <= x[i + 1]; };
    auto falling = [&](std::int64_t i) { return x[i] >= 0.0 && 0.0 >= x[i + 1]; };
    bool found = false;
    // The searches move the shared b; on success it is the left sample of the pair around the
    // crossing.
    auto forwards = [&](auto test) {
        for (; b + 1 < length; ++b)
            if (test(b)) return true;
        return false;
    };
    auto backwards = [&](auto test) {
        for (; b >= 0; --b)
            if (test(b)) return true;
        return false;
    };
    // Heading towards zero searches forwards, heading away searches backwards: -1 then -0.5 looks
    // ahead for a rising crossing, 2 then 3 looks back for the one it came from. Two equal samples
    // give no direction and no search.
    if (c <= 0.0 && c < next)
        found = forwards(rising);
    else if (c >= 0.0 && c > next)
        found = forwards(falling);
    else if (c >= 0.0 && c < next)
        found = backwards(rising);
    else if (c < 0.0 && c > next)
        found = backwards(falling);
    if (!found) return;

    // The line v = h + g t through (b dt, x[b]) and ((b + 1) dt, x[b + 1]).
    const double g = (x[b + 1] - x[b]) / dt;
    // With dt = 0.5, b = 2 and samples -1 and 3, g is 8 and h is -9, so T becomes 1.125, a quarter
    // of the way from 1.0 to 1.5.
    const double h = x[b] - g * static_cast<double>(b) * dt;
    T = g != 0.0 ? -h / g : 0.0;
    V = h + g * T;
}

void TTimeAnalysis::Assign(const TTimeAnalysis& source) {
    if (&source == this) return;
    // Points come first because the setters for the lags and the window ignore their value without
    // one.
    SetSPoint(source.SPoint());
    SetMPoint(source.MPoint());
    result_->Assign(source.result_.get());
    RemoveDC = source.RemoveDC;
    AutoCorrType = source.AutoCorrType;
    // Before corr_taps2_, which its setter holds below the current corr_taps1_.
    SetCorrTaps1(source.corr_taps1_);
    SetCorrTaps2(source.corr_taps2_);
    SetSidelobeAtt(source.sidelobe_att_);
    Averaging = source.Averaging;
    // Copied directly, as SetAverages accepts nothing but 0.
    averages_ = source.averages_;
    mSecs = source.mSecs;
    ScaleFactor = source.ScaleFactor;
    // After the attenuation, so that a newly built window already uses it.
    SetWindow(source.window_);
    Transform = source.Transform;
    Integration = source.Integration;
    SetWindowSize(source.window_size_);
}

}  // namespace engine
