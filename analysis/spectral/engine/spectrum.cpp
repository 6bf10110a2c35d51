#include "analysis/spectral/engine/spectrum.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/stream_store.h"

namespace engine {
namespace {

constexpr std::int64_t kSpectrumSpare = 4;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

// The arc tangent of Cephes: t + t^3 P(t^2) / Q(t^2) on |t| <= 0.66 (peak relative error 2.6e-18).
inline double AtanKernel(double t) {
    const double z = t * t;
    const double p =
        (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z - 7.500855792314704667340e1) * z -
         1.228866684490136173410e2) *
            z -
        6.485021904942025371773e1;
    const double q =
        ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z + 4.328810604912902668951e2) * z +
         4.853903996359136964868e2) *
            z +
        1.945506571482613964425e2;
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

// The angle in three stages, so that a loop over many bins can run each stage over a block (see PolarBlocks):
// the argument of the arc tangent kernel, the kernel, and the quadrant. Written with selects rather than
// branches: the quadrants of a noisy spectrum are random, and mispredicted branches cost more than the arithmetic.
//
// Stage 1: t = mn / mx in [0, 1], reduced to (mn - mx) / (mn + mx) around pi/4 above 0.66 (mid); 0 for (0, 0).
// One division serves both ranges: x - 0 and 0 + x are exact, so the operands are those of
// mid ? (mn - mx) / (mn + mx) : mn / (mx > 0 ? mx : 1) (mid implies mx > 0).
[[gnu::always_inline]] inline double AngleArgument(double re, double im) {
    const double ax = std::fabs(re);
    const double ay = std::fabs(im);
    const double mx = ax > ay ? ax : ay;
    const double mn = ax > ay ? ay : ax;
    const bool mid = mn > 0.66 * mx;
    const double num = mn - (mid ? mx : 0.0);
    const double den = (mid ? mn : 0.0) + (mx > 0.0 ? mx : 1.0);
    return num / den;
}

// Stage 3: the kernel's value `k` for AngleArgument(re, im) brought into the quadrant of (re, im), in degrees.
[[gnu::always_inline]] inline double AngleFromKernel(double re, double im, double k) {
    const double ax = std::fabs(re);
    const double ay = std::fabs(im);
    const double mx = ax > ay ? ax : ay;
    const double mn = ax > ay ? ay : ax;
    const bool mid = mn > 0.66 * mx;
    double r = mid ? std::numbers::pi / 4.0 + (k + 0.5 * kMoreBits) : k;
    r = ay > ax ? std::numbers::pi / 2.0 - r : r;
    r = re < 0.0 ? std::numbers::pi - r : r;
    r = im < 0.0 ? 2.0 * std::numbers::pi - r : r;
    return r * kDegPerRad;
}

[[gnu::always_inline]] inline double AngleDegreesInline(double re, double im) {
    return AngleFromKernel(re, im, AtanKernel(AngleArgument(re, im)));
}

double AngleDegrees(double re, double im) { return AngleDegreesInline(re, im); }

namespace {

double Log(double x, double base) { return base == 10.0 ? std::log10(x) : std::log(x) / std::log(base); }

}  // namespace

TSpectrum::TSpectrum() = default;

void TSpectrum::SetLength(std::int64_t N) {
    if (N == length_) return;
    if (N < 0) throw EngineError("Invalid memory size: " + std::to_string(N));
    if (N > INT64_MAX - kSpectrumSpare) throw EOutOfMemory(INT64_MAX);
    AlignedBuffer a;
    AlignedBuffer p;
    try {
        a.Allocate(N + kSpectrumSpare);
        p.Allocate(N + kSpectrumSpare);
    } catch (const std::bad_alloc&) {
        // The program keeps running: the caller shows the text, no unsaved work is lost.
        throw EOutOfMemory(BufferBytes(N + kSpectrumSpare));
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
namespace {

[[gnu::always_inline]] inline double StoredPhase(double angle_degrees, double shift) {
    double p = 450.0 - angle_degrees + shift;
    // Minus 360 q with q = Round(p) div 360 (Round half to even); the shift stays below 180, so p lies in
    // (90, 630) and q is 0 or 1 (p >= 359.5 rounds to 360 or more).
    p = p >= 359.5 ? p - 360.0 : p;
    return p < 0.0 ? p + 360.0 : p;
}

}  // namespace

double TSpectrum::PolarPhaseOf(double shift, double re, double im) {
    return StoredPhase(AngleDegreesInline(re, im), shift);
}

// Turns the (re, im) pairs held in Amplt/Phase into phase and magnitude (or squared magnitude for power).
void TSpectrum::RectToPolar(bool power) {
    double* a = Amplt();
    double* ph = Phase();
    const double step = PhaseStep();
    for (std::int64_t i = 0; i < length_; ++i) {
        const double re = a[i];
        const double im = ph[i];
        ph[i] = PolarPhaseOf(step * static_cast<double>(i), re, im);
        const double squared = re * re + im * im;
        a[i] = power ? squared : std::sqrt(squared);
    }
}

void TSpectrum::RectToAmplt() { RectToPolar(false); }

namespace {

using Pair = double __attribute__((vector_size(16)));

// Running extremes as FindMaxMin keeps them (v > max ? v : max from the first bin on), in two lanes that
// vectorise. The order of the comparisons changes nothing unless an extreme is a zero (+0 and -0 compare equal,
// so the order decides which of them is kept): callers redo those with FindMaxMin. A NaN first bin stays the
// result, as in FindMaxMin; later NaNs are never taken.
struct RunningExtremes {
    Pair mx;
    Pair mn;

    explicit RunningExtremes(double first) : mx{first, first}, mn{first, first} {}
    [[gnu::always_inline]] void Add(const double* v, std::int32_t count) {
        std::int32_t j = 0;
        for (; j + 2 <= count; j += 2) {
            Pair x;
            std::memcpy(&x, v + j, sizeof x);
            mx = x > mx ? x : mx;
            mn = x < mn ? x : mn;
        }
        for (; j < count; ++j) {
            mx[0] = v[j] > mx[0] ? v[j] : mx[0];
            mn[0] = v[j] < mn[0] ? v[j] : mn[0];
        }
    }
    double Max() const { return std::max(mx[0], mx[1]); }
    double Min() const { return std::min(mn[0], mn[1]); }
};

// The polar conversion of a packed transform: the bins' magnitudes (scaled and, for `kSquare`, squared as
// SquareValues does) to `a`, their stored phases to `ph`, the same to `a2` and `ph2` when they are not null, and
// the magnitudes' extremes.
//
// One bin's phase is a long chain of dependent operations (two divisions, two polynomials, a row of selects);
// in one loop the processor can overlap only a few bins' chains and mostly waits. So the bins go in blocks that
// stay in L1, each in three passes over the stages of the angle, whose shorter chains overlap well: the same
// operations on the same values as one loop, so the same results, in markedly less time. The finished blocks
// are streamed past the caches (a spectrum of 2^19 bins does not stay in them anyway; this keeps the data the
// next analysis needs there).
constexpr std::int32_t kPolarBlock = 256;

template <bool kSquare>
[[gnu::always_inline]] inline RunningExtremes PolarBlocks(std::int64_t n, const double* packed, double factor,
                                                          double step, double* a, double* ph, double* a2, double* ph2) {
    alignas(64) double t[kPolarBlock];
    alignas(64) double mag[kPolarBlock];
    alignas(64) double phase[kPolarBlock];
    RunningExtremes extremes(0.0);
    const auto count = static_cast<std::int32_t>(n);  // at most 2^28 bins; int32 indices vectorise
    for (std::int32_t b = 0; b < count; b += kPolarBlock) {
        const std::int32_t m = std::min(kPolarBlock, count - b);
        const double* in = packed + 2 * static_cast<std::int64_t>(b);
        for (std::int32_t j = 0; j < m; ++j) {
            const double re = in[2 * j];
            const double im = in[2 * j + 1];
            t[j] = AngleArgument(re, im);
            double v = std::sqrt(re * re + im * im) * factor;
            if (kSquare) {
                const double f = static_cast<double>(static_cast<float>(v));
                v = f * f;
            }
            mag[j] = v;
        }
        for (std::int32_t j = 0; j < m; ++j) t[j] = AtanKernel(t[j]);
        for (std::int32_t j = 0; j < m; ++j) {
            const double re = in[2 * j];
            const double im = in[2 * j + 1];
            phase[j] = StoredPhase(AngleFromKernel(re, im, t[j]), step * static_cast<double>(b + j));
        }
        if (b == 0) extremes = RunningExtremes(mag[0]);
        extremes.Add(mag, m);
        StreamCopy(mag, m, a + b);
        StreamCopy(phase, m, ph + b);
        if (a2 != nullptr) {
            StreamCopy(mag, m, a2 + b);
            StreamCopy(phase, m, ph2 + b);
        }
    }
    StreamFence();
    return extremes;
}

// Compiled twice (AVX2 and the baseline), chosen at run time: the same IEEE operations in wider registers (no
// contraction), so the results are identical either way.
[[gnu::target_clones("avx2", "default")]] RunningExtremes PolarLoopAmplitude(std::int64_t n, const double* packed,
                                                                             double factor, double step, double* a,
                                                                             double* ph, double* a2, double* ph2) {
    return PolarBlocks<false>(n, packed, factor, step, a, ph, a2, ph2);
}

[[gnu::target_clones("avx2", "default")]] RunningExtremes PolarLoopPower(std::int64_t n, const double* packed,
                                                                         double factor, double step, double* a,
                                                                         double* ph, double* a2, double* ph2) {
    return PolarBlocks<true>(n, packed, factor, step, a, ph, a2, ph2);
}

}  // namespace

void TSpectrum::PolarFromPacked(const double* packed, double factor, bool square_single, TSpectrum* copy) {
    double* a2 = copy != nullptr ? copy->Amplt() : nullptr;
    double* ph2 = copy != nullptr ? copy->Phase() : nullptr;
    const RunningExtremes extremes =
        square_single ? PolarLoopPower(length_, packed, factor, PhaseStep(), Amplt(), Phase(), a2, ph2)
                      : PolarLoopAmplitude(length_, packed, factor, PhaseStep(), Amplt(), Phase(), a2, ph2);
    MaxValue = extremes.Max();
    MinValue = extremes.Min();
    if (length_ <= 0 || MaxValue == 0.0 || MinValue == 0.0) FindMaxMin();  // see RunningExtremes
    if (copy != nullptr) {
        copy->MaxValue = MaxValue;
        copy->MinValue = MinValue;
    }
}

void TSpectrum::RectToPower() { RectToPolar(true); }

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
    // Four running extremes, lane l taking bins 1 + l, 5 + l, ... (independent comparisons, held as two pairs
    // that vectorise), merged at the end.
    const double* a = Amplt();
    Pair mx[2] = {{a[0], a[0]}, {a[0], a[0]}};
    Pair mn[2] = {mx[0], mx[0]};
    std::int64_t i = 1;
    for (; i + 4 <= length_; i += 4)
        for (int h = 0; h < 2; ++h) {
            Pair v;
            std::memcpy(&v, a + i + 2 * h, sizeof v);
            mx[h] = v > mx[h] ? v : mx[h];
            mn[h] = v < mn[h] ? v : mn[h];
        }
    for (; i < length_; ++i) {
        mx[0][0] = a[i] > mx[0][0] ? a[i] : mx[0][0];
        mn[0][0] = a[i] < mn[0][0] ? a[i] : mn[0][0];
    }
    MaxValue = std::max(std::max(mx[0][0], mx[0][1]), std::max(mx[1][0], mx[1][1]));
    MinValue = std::min(std::min(mn[0][0], mn[0][1]), std::min(mn[1][0], mn[1][1]));
}

TSpectrum& TSpectrum::SelectMarkList(int index) {
    if (index >= 0 && index <= 2) mark_index_ = index;
    return *this;
}

void TSpectrum::SetPeakWidth(std::int32_t n) { peak_width_ = std::clamp<std::int32_t>(n, 2, 100); }

}  // namespace engine
