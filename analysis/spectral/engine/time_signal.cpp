/*
 * Holds sampled data in place and does the block arithmetic on it: resizing, copying,
 * interleaving, statistics, scaling, differentiation and integration. SetLength allocates the
 * buffers and then passes the duration through SetTime, which derives sample rate and interval, so
 * length, time and rate move together. SetComplex and Assign set the complex flag first and let
 * SetLength allocate or release the imaginary buffer to match. The copy and pack methods never
 * resize; they fill what fits and leave the remaining samples as they were. RemoveMean depends on
 * the means stored by an earlier CalcMean.
 */
#include "analysis/spectral/engine/time_signal.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/spectrum.h"

namespace engine {
namespace {

// Buffers carry four spare elements beyond their length.
constexpr std::int64_t kSignalSpare = 4;

}  // namespace

TTimeSignal::TTimeSignal() : marks_{TMarkList(3), TMarkList(3), TMarkList(3)} {}

void TTimeSignal::SetLength(std::int64_t N) {
    if (N < 0) throw EngineError("Invalid memory size: " + std::to_string(N));
    // Keeps N + kSignalSpare below from overflowing; a length this large could not be allocated
    // anyway.
    if (N > INT64_MAX - kSignalSpare) throw EOutOfMemory(INT64_MAX);
    // Allocate first so that a failure changes nothing.
    const bool new_re = re_.empty() || N != length_;
    const bool new_im = complex_ && (im_.empty() || N != length_);
    AlignedBuffer re;
    AlignedBuffer im;
    try {
        if (new_re) re.Allocate(N + kSignalSpare);
        if (new_im) im.Allocate(N + kSignalSpare);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(BufferBytes(N + kSignalSpare));
    }
    if (new_re) re_ = std::move(re);
    if (new_im) im_ = std::move(im);
    if (!complex_) im_.Release();
    // Keeps the sample interval: 1000 samples over 2 s cut to 500 give 1 s, still 500 samples per
    // second. From length 0 there is no interval to keep, so a time set beforehand stays and the
    // rate is derived from it below.
    if (length_ != 0) time_ = time_ / static_cast<double>(length_) * static_cast<double>(N);
    length_ = N;
    // Also sets the display time back to the duration when that is positive, even if the length is
    // unchanged.
    SetTime(time_);
}

void TTimeSignal::SetTime(double T) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!(T > 0.0)) {
        // Ignored, but the derived values still follow a changed length.
        if (length_ == 0) {
            sample_rate_ = 0.0;
            sample_interval_ = 0.0;
        }
        return;
    }
    time_ = T;
    display_time_ = T;
    if (length_ > 0) {
        sample_rate_ = static_cast<double>(length_) / T;
        sample_interval_ = T / static_cast<double>(length_);
    } else {
        sample_rate_ = 0.0;
        sample_interval_ = 0.0;
    }
}

void TTimeSignal::SetComplex(bool value) {
    // Must come before SetLength, which reads the flag to decide whether the imaginary buffer is
    // allocated or released. The length stays the same, so existing real samples are kept.
    complex_ = value;
    SetLength(length_);
}

void TTimeSignal::CopyData(const TTimeSignal* source) {
    if (source == nullptr || source == this) return;
    const std::int64_t n = std::min(length_, source->length_);
    if (n <= 0) return;
    std::copy_n(source->Re(), n, Re());
    if (complex_ && source->complex_) std::copy_n(source->Im(), n, Im());
}

void TTimeSignal::CopyReversed(const TTimeSignal* source) {
    if (source == nullptr || source == this) return;
    const std::int64_t n = std::min(length_, source->length_);
    if (n <= 0) return;
    const double* s = source->Re();
    // Aligns the result to the end of this buffer. With length 5 and a source of 3, d starts at
    // index 2, source sample 0 lands at 4 and sample 2 at 2, while indices 0 and 1 keep their
    // values.
    double* d = Re() + (length_ - n);
    for (std::int64_t j = 0; j < n; ++j) d[n - 1 - j] = s[j];
    if (complex_ && source->complex_) {
        const double* si = source->Im();
        double* di = Im() + (length_ - n);
        for (std::int64_t j = 0; j < n; ++j) di[n - 1 - j] = si[j];
    }
}

void TTimeSignal::PackComplex(const TTimeSignal& source) {
    if (!source.complex_ || complex_ || &source == this) return;
    // Limits the count to whole pairs that fit: length 5 with 3 source samples gives 2 pairs, and
    // element 4 is left untouched.
    const std::int64_t pairs = length_ < 2 * source.length_ ? length_ / 2 : source.length_;
    for (std::int64_t i = 0; i < pairs; ++i) {
        re_[2 * i] = source.re_[i];
        re_[2 * i + 1] = source.im_[i];
    }
}

// Takes both bin buffers as they stand, without converting, so they are real and imaginary parts
// only if the spectrum is in that form at the time.
void TTimeSignal::PackSpectrum(const TSpectrum& spectrum) {
    if (complex_) return;
    const std::int64_t pairs = length_ < 2 * spectrum.Length() ? length_ / 2 : spectrum.Length();
    const double* a = spectrum.Amplt();
    const double* p = spectrum.Phase();
    for (std::int64_t i = 0; i < pairs; ++i) {
        re_[2 * i] = a[i];
        re_[2 * i + 1] = p[i];
    }
}

void TTimeSignal::UnpackComplex(const TTimeSignal& source) {
    if (source.complex_ || !complex_ || &source == this) return;
    // An odd last element of the source has no partner and is dropped: 7 values give at most 3
    // pairs.
    const std::int64_t pairs = 2 * length_ < source.length_ ? length_ : source.length_ / 2;
    for (std::int64_t i = 0; i < pairs; ++i) {
        re_[i] = source.re_[2 * i];
        im_[i] = source.re_[2 * i + 1];
    }
}

void TTimeSignal::Clear() {
    if (length_ <= 0) return;
    std::fill_n(Re(), length_, 0.0);
    if (complex_) std::fill_n(Im(), length_, 0.0);
}

namespace {

// Sum in four interleaved partial sums: independent additions run in parallel (a single running sum waits on
// each addition) and the rounding error grows more slowly. The order is fixed, so the result is reproducible.
double Sum(const double* x, std::int64_t n) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    std::int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += x[i];
        s1 += x[i + 1];
        s2 += x[i + 2];
        s3 += x[i + 3];
    }
    // Up to three leftover elements go into the first partial sum; for n = 6, s0 holds x[0] + x[4]
    // + x[5].
    for (; i < n; ++i) s0 += x[i];
    return (s0 + s1) + (s2 + s3);
}

}  // namespace

void TTimeSignal::CalcMean() {
    MeanRe = 0.0;
    MeanIm = 0.0;
    if (length_ <= 0) return;
    MeanRe = Sum(Re(), length_) / static_cast<double>(length_);
    if (complex_) MeanIm = Sum(Im(), length_) / static_cast<double>(length_);
}

// Subtracts the stored means and leaves them unchanged, so a second call without a new CalcMean
// would subtract them again.
void TTimeSignal::RemoveMean() {
    for (std::int64_t i = 0; i < length_; ++i) re_[i] -= MeanRe;
    if (complex_)
        for (std::int64_t i = 0; i < length_; ++i) im_[i] -= MeanIm;
}

// Looks at the real part only, also for a complex signal. A NaN after the first sample is passed
// over, because comparisons with it are false, but a NaN in the first sample stays as both
// results.
void TTimeSignal::FindMaxMin() {
    if (length_ < 1) {
        MaxValue = 0.0;
        MinValue = 0.0;
        return;
    }
    double mx = re_[0];
    double mn = re_[0];
    for (std::int64_t i = 1; i < length_; ++i) {
        mx = std::max(mx, re_[i]);
        mn = std::min(mn, re_[i]);
    }
    MaxValue = mx;
    MinValue = mn;
}

// The stored mean, maximum and minimum are not scaled along; they need recalculating afterwards.
void TTimeSignal::Scale(double factor) {
    if (factor == 1.0) return;
    for (std::int64_t i = 0; i < length_; ++i) re_[i] *= factor;
    if (complex_)
        for (std::int64_t i = 0; i < length_; ++i) im_[i] *= factor;
}

void TTimeSignal::Assign(const TTimeSignal* source) {
    if (source == nullptr || source == this) return;
    complex_ = source->complex_;
    SetLength(source->length_);
    SetTime(source->time_);
    MaxValue = source->MaxValue;
    MinValue = source->MinValue;
    MeanRe = source->MeanRe;
    MeanIm = source->MeanIm;
    sample_rate_ = source->sample_rate_;
    // Copied after SetTime, which would otherwise overwrite a separately set display time with the
    // duration.
    display_time_ = source->display_time_;
    ReservedValues = source->ReservedValues;
    ReservedTexts = source->ReservedTexts;
    for (std::size_t i = 0; i < marks_.size(); ++i) marks_[i].CopyMarks(source->marks_[i]);
}

// Central differences over two samples: y[k] = (x[k] - x[k-2]) / (2 dt), the first two samples using the end of
// the previous block. Needs at least two samples.
void TTimeSignal::Derivative(double& LastRe, double& LastIm, double& SecondLastRe, double& SecondLastIm) {
    if (length_ < 2) return;
    const double dt = time_ / static_cast<double>(length_);
    auto run = [&](double* x, double& last, double& second_last) {
        // The block ends are saved before the loop overwrites them, since the next block needs the
        // original samples.
        const double keep_last = x[length_ - 1];
        const double keep_second = x[length_ - 2];
        // Runs backwards so that x[k - 2] is still an input sample when it is read. With dt = 1,
        // block 1, 4, 9, 16 and previous samples 1, 0 (second last, last), the result is 0, 2, 4,
        // 6. Each value is the slope at the sample before it, so the output lags by one sample.
        for (std::int64_t k = length_ - 1; k >= 2; --k) x[k] = (x[k] - x[k - 2]) * 0.5 / dt;
        x[1] = (x[1] - last) * 0.5 / dt;
        x[0] = (x[0] - second_last) * 0.5 / dt;
        last = keep_last;
        second_last = keep_second;
    };
    run(Re(), LastRe, SecondLastRe);
    if (complex_) run(Im(), LastIm, SecondLastIm);
}

// Running Simpson-like sum: y[i] = y[i-1] + dt (x[i-1] + 4 x[i] + x[i+1]) / 6, with the neighbours of the block
// supplied by the caller. Needs at least two samples.
void TTimeSignal::Integral(double PrevRe, double PrevIm, double NextRe, double NextIm) {
    if (length_ < 2) return;
    const double dt = time_ / static_cast<double>(length_);
    auto run = [&](double* x, double prev, double next) {
        // Stays inside the buffer only because of the spare elements allocated beyond the length.
        x[length_] = 0.0;      // the element just past the last sample (a spare element)
        double before = prev;  // x[i-1] as it was before the operation
        double y = 0.0;
        for (std::int64_t i = 0; i < length_; ++i) {
            const double cur = x[i];
            const double after = i + 1 < length_ ? x[i + 1] : next;
            const double step = dt * (before + 4.0 * cur + after) / 6.0;
            // The sum starts afresh in each call; no total is carried over from the previous
            // block. With dt = 1, samples 3, 6, prev 0 and next 9, the steps are (0 + 12 + 6) / 6
            // = 3 and (3 + 24 + 9) / 6 = 6, giving 3, 9.
            y = i == 0 ? step : y + step;
            x[i] = y;
            before = cur;
        }
    };
    run(Re(), PrevRe, NextRe);
    if (complex_) run(Im(), PrevIm, NextIm);
}

void TTimeSignal::SelectMarkList(int index) {
    // The range check keeps mark_index_ valid for MarkList(), which indexes the array without
    // checking.
    if (index >= 0 && index <= 2) mark_index_ = index;
}

}  // namespace engine
