#include "analysis/spectral/engine/spectrum.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <new>
#include <numbers>

#include "analysis/spectral/engine/exceptions.h"

namespace engine {
namespace {

constexpr std::int64_t kSpare = 4;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

// The arc tangent of Cephes: t + t^3 P(t^2) / Q(t^2) on |t| <= 0.66 (peak relative error 2.6e-18).
inline double AtanKernel(double t) {
    const double z = t * t;
    const double p = (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z -
                       7.500855792314704667340e1) * z - 1.228866684490136173410e2) * z - 6.485021904942025371773e1;
    const double q = ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z +
                       4.328810604912902668951e2) * z + 4.853903996359136964868e2) * z + 1.945506571482613964425e2;
    return t * (z * p / q) + t;
}

constexpr double kMoreBits = 6.123233995736765886130e-17;  // pi/2 minus its double

}  // namespace

double FastAtan(double x) {
    constexpr double kT3P8 = 2.41421356237309504880;  // tan(3 pi / 8)
    const double ax = std::fabs(x);
    double r = 0.0;
    if (ax > kT3P8)
        r = std::numbers::pi / 2.0 + (AtanKernel(-1.0 / ax) + kMoreBits);
    else if (ax > 0.66)
        r = std::numbers::pi / 4.0 + (AtanKernel((ax - 1.0) / (ax + 1.0)) + 0.5 * kMoreBits);
    else
        r = AtanKernel(ax);
    return x < 0.0 ? -r : r;
}

// Written with selects rather than branches: the quadrants of a noisy spectrum are random, and mispredicted
// branches cost more than the arithmetic in the loop over 2^19 bins (the largest part of a spectrum after the FFT).
[[gnu::always_inline]] inline double AngleDegreesInline(double re, double im) {
    const double ax = std::fabs(re);
    const double ay = std::fabs(im);
    const double mx = ax > ay ? ax : ay;
    const double mn = ax > ay ? ay : ax;
    // t = mn / mx in [0, 1]; above 0.66 it is reduced to (t - 1) / (t + 1) around pi/4.
    const bool mid = mn > 0.66 * mx;
    const double num = mid ? mn - mx : mn;
    const double den = mid ? mn + mx : (mx > 0.0 ? mx : 1.0);
    double r = AtanKernel(num / den);
    r = mid ? std::numbers::pi / 4.0 + (r + 0.5 * kMoreBits) : r;
    r = ay > ax ? std::numbers::pi / 2.0 - r : r;
    r = re < 0.0 ? std::numbers::pi - r : r;
    r = im < 0.0 ? 2.0 * std::numbers::pi - r : r;
    return r * kDegPerRad;
}

double AngleDegrees(double re, double im) { return AngleDegreesInline(re, im); }

namespace {

double Log(double x, double base) { return base == 10.0 ? std::log10(x) : std::log(x) / std::log(base); }

}  // namespace

TSpectrum::TSpectrum() = default;

void TSpectrum::SetLength(std::int64_t N) {
    if (N == length_) return;
    if (N < 0) throw EngineError("Invalid memory size: " + std::to_string(N));
    if (N > INT64_MAX - kSpare) throw EOutOfMemory(INT64_MAX);
    AlignedBuffer a;
    AlignedBuffer p;
    try {
        a.Allocate(N + kSpare);
        p.Allocate(N + kSpare);
    } catch (const std::bad_alloc&) {
        // The program keeps running: the caller shows the text, no unsaved work is lost.
        throw EOutOfMemory(BufferBytes(N + kSpare));
    }
    amplt_ = std::move(a);
    phase_ = std::move(p);
    if (length_ > 0) time_ = time_ / static_cast<double>(length_) * static_cast<double>(N);
    length_ = N;
    SetTime(time_);
}

void TSpectrum::SetTime(double T) {
    time_ = T;
    fmin_ = 0.0;
    if (T > 0.0 && length_ > 0) {
        const double len = static_cast<double>(length_);
        fmax_ = len / T;
        freq_scale_ = 2.0 * len / T;
        df_ = (len / T) / len;
    } else {
        fmax_ = 0.0;
        freq_scale_ = 0.0;
        df_ = 0.0;
    }
}

void TSpectrum::CopyData(const TSpectrum& source) {
    if (&source == this) return;
    const std::int64_t n = std::min(length_, source.length_);
    if (n <= 0) return;
    std::copy_n(source.Amplt(), n, Amplt());
    std::copy_n(source.Phase(), n, Phase());
}

void TSpectrum::Assign(const TSpectrum& source) {
    if (&source == this) return;
    SetLength(source.length_);
    SetTime(source.time_);
    fmin_ = source.fmin_;
    fmax_ = source.fmax_;
    MaxValue = source.MaxValue;
    MinValue = source.MinValue;
    ReservedValues = source.ReservedValues;
    ReservedTexts = source.ReservedTexts;
    for (std::size_t i = 0; i < marks_.size(); ++i) marks_[i].CopyMarks(source.marks_[i]);
}

// Stored phase: 450 - angle + 180 i / Length, brought into [0, 360). The analysis transforms its samples in
// reverse order; with this rule the phase is that of the samples in recorded order plus 90 degrees.
double TSpectrum::PhaseStep() const {
    return freq_scale_ != 0.0 ? df_ * 360.0 / freq_scale_ : 180.0 / static_cast<double>(length_);
}

// Stored phase: 450 - angle + 180 i / Length (shift = i * PhaseStep()), brought into [0, 360). The analysis
// transforms its samples in reverse order; with this rule the phase is that of the samples in recorded order
// plus 90 degrees.
double TSpectrum::PolarPhaseOf(double shift, double re, double im) {
    double p = 450.0 - AngleDegreesInline(re, im) + shift;
    // Minus 360 q with q = Round(p) div 360 (Round half to even); the shift stays below 180, so p lies in
    // (90, 630) and q is 0 or 1 (p >= 359.5 rounds to 360 or more).
    p = p >= 359.5 ? p - 360.0 : p;
    return p < 0.0 ? p + 360.0 : p;
}

void TSpectrum::RectToAmplt() {
    double* a = Amplt();
    double* ph = Phase();
    const double step = PhaseStep();
    for (std::int64_t i = 0; i < length_; ++i) {
        const double re = a[i];
        const double im = ph[i];
        ph[i] = PolarPhaseOf(step * static_cast<double>(i), re, im);
        a[i] = std::sqrt(re * re + im * im);
    }
}

namespace {

// The polar conversion of a packed transform. Compiled twice (AVX2 and the baseline), chosen at run time: the
// same IEEE operations in wider registers (no contraction), so the results are identical either way.
#define QUMO_POLAR_LOOP_BODY(SQUARE)                                                          \
    const auto count = static_cast<std::int32_t>(n); /* at most 2^28 bins; vectorises */     \
    for (std::int32_t i = 0; i < count; ++i) {                                                \
        const double re = packed[2 * i];                                                      \
        const double im = packed[2 * i + 1];                                                  \
        ph[i] = TSpectrum::PolarPhaseOf(step * static_cast<double>(i), re, im);               \
        double v = std::sqrt(re * re + im * im) * factor;                                     \
        if (SQUARE) {                                                                         \
            const double f = static_cast<double>(static_cast<float>(v));                      \
            v = f * f;                                                                        \
        }                                                                                     \
        a[i] = v;                                                                             \
    }

[[gnu::target_clones("avx2", "default")]] void PolarLoopAmplitude(std::int64_t n, const double* packed,
                                                                    double factor, double step, double* a,
                                                                    double* ph) {
    QUMO_POLAR_LOOP_BODY(false)
}

[[gnu::target_clones("avx2", "default")]] void PolarLoopPower(std::int64_t n, const double* packed, double factor,
                                                                double step, double* a, double* ph) {
    QUMO_POLAR_LOOP_BODY(true)
}

#undef QUMO_POLAR_LOOP_BODY

}  // namespace

void TSpectrum::PolarFromPacked(const double* packed, double factor, bool square_single) {
    if (square_single)
        PolarLoopPower(length_, packed, factor, PhaseStep(), Amplt(), Phase());
    else
        PolarLoopAmplitude(length_, packed, factor, PhaseStep(), Amplt(), Phase());
}

void TSpectrum::RectToPower() {
    double* a = Amplt();
    double* ph = Phase();
    const double step = PhaseStep();
    for (std::int64_t i = 0; i < length_; ++i) {
        const double re = a[i];
        const double im = ph[i];
        ph[i] = PolarPhaseOf(step * static_cast<double>(i), re, im);
        a[i] = re * re + im * im;
    }
}

void TSpectrum::RectToRMS() {
    RectToAmplt();
    ScaleAmplt(0.70710678);
}

namespace {

template <typename Magnitude>
void PolarToRect(std::int64_t n, double* a, double* ph, Magnitude magnitude) {
    for (std::int64_t i = 0; i < n; ++i) {
        const double theta = ph[i] * kRadPerDeg;
        const double m = magnitude(a[i]);
        a[i] = m * std::cos(theta);
        ph[i] = m * std::sin(theta);
    }
}

}  // namespace

void TSpectrum::AmpltToRect() {
    PolarToRect(length_, Amplt(), Phase(), [](double v) { return v; });
}

void TSpectrum::PowerToRect() {
    PolarToRect(length_, Amplt(), Phase(), [](double v) { return std::sqrt(v); });
}

void TSpectrum::RMSToRect() {
    PolarToRect(length_, Amplt(), Phase(), [](double v) { return v * 1.4142136; });
}

void TSpectrum::IntegrateFreq() {
    if (length_ <= 0) return;
    double* a = Amplt();
    const double step = (fmax_ - fmin_) / static_cast<double>(length_);
    for (std::int64_t c = 0; c < length_; ++c) {
        const double f = step * static_cast<double>(c);
        if (f != 0.0) a[c] = a[c] / (2.0 * std::numbers::pi * f);
    }
}

void TSpectrum::DifferentiateFreq() {
    if (length_ <= 0) return;
    double* a = Amplt();
    const double step = (fmax_ - fmin_) / static_cast<double>(length_);
    for (std::int64_t c = 0; c < length_; ++c) a[c] = a[c] * (2.0 * std::numbers::pi * (step * static_cast<double>(c)));
}

void TSpectrum::ToDecibel(bool RelativeToMax, double Span, double Base) {
    if (!(Base > 0.0) || Base == 1.0 || !std::isfinite(Base)) return;
    double reference = 1.0;
    double floor = -Span;
    if (RelativeToMax) {
        reference = MaxValue;
    } else {
        if (!(MaxValue > 0.0)) return;
        floor = 20.0 * Log(MaxValue, Base) - Span;
    }
    if (reference == 0.0 || !std::isfinite(reference) || !std::isfinite(floor)) return;
    double* a = Amplt();
    for (std::int64_t i = 0; i < length_; ++i) {
        const double v = a[i];
        if (v == 0.0) {
            a[i] = floor;
            continue;
        }
        const double ratio = v / reference;
        if (!(ratio > 0.0) || !std::isfinite(ratio)) return;  // the conversion ends here, as on a float error
        const double db = 20.0 * Log(ratio, Base);
        if (!std::isfinite(db)) return;
        a[i] = db < floor ? floor : db;
    }
}

void TSpectrum::SqrtAmplt() {
    double* a = Amplt();
    for (std::int64_t i = 0; i < length_; ++i) a[i] = std::sqrt(a[i]);
}

void TSpectrum::Scale(double factor) {
    if (factor == 1.0) return;
    double* a = Amplt();
    double* p = Phase();
    for (std::int64_t i = 0; i < length_; ++i) {
        a[i] *= factor;
        p[i] *= factor;
    }
}

void TSpectrum::ScaleAmplt(double factor) {
    if (factor == 1.0) return;
    double* a = Amplt();
    for (std::int64_t i = 0; i < length_; ++i) a[i] *= factor;
}

void TSpectrum::FindMaxMin() {
    if (length_ <= 0) {
        MaxValue = 0.0;
        MinValue = 0.0;
        return;
    }
    // Four independent running extremes (the comparisons of one chain wait on each other), merged at the end.
    const double* a = Amplt();
    double mx[4] = {a[0], a[0], a[0], a[0]};
    double mn[4] = {a[0], a[0], a[0], a[0]};
    std::int64_t i = 1;
    for (; i + 4 <= length_; i += 4)
        for (int l = 0; l < 4; ++l) {
            mx[l] = a[i + l] > mx[l] ? a[i + l] : mx[l];
            mn[l] = a[i + l] < mn[l] ? a[i + l] : mn[l];
        }
    for (; i < length_; ++i) {
        mx[0] = a[i] > mx[0] ? a[i] : mx[0];
        mn[0] = a[i] < mn[0] ? a[i] : mn[0];
    }
    MaxValue = std::max(std::max(mx[0], mx[1]), std::max(mx[2], mx[3]));
    MinValue = std::min(std::min(mn[0], mn[1]), std::min(mn[2], mn[3]));
}

TSpectrum& TSpectrum::SelectMarkList(int index) {
    if (index >= 0 && index <= 2) mark_index_ = index;
    return *this;
}

void TSpectrum::SetPeakWidth(std::int32_t n) { peak_width_ = std::clamp<std::int32_t>(n, 2, 100); }

}  // namespace engine
