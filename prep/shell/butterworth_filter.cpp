/*
 * Designs Butterworth filters as cascades of second-order sections, fourth-order for band-pass and
 * band-stop, and runs samples through them. The design functions check the sampling interval and
 * cut-offs and return coefficients; IirFilter adds the sample history. Its Process calls go
 * through Run and RunKind to one of two kernels with the same history layout, so a signal can be
 * fed in blocks and the state carries on. FilterBuffer does this for a signal in memory,
 * FilterWorkFile for an ECG work file.
 */
#include "prep/shell/butterworth_filter.h"

#include "common/numbers.h"
#include "common/user_error.h"
#include "prep/shell/ecg_work_file.h"

#include <cmath>
#include <numbers>
#include <string>

namespace prep {

namespace {

std::string Hz(double f) { return common::FormatFixed(f, 2) + " Hz"; }

void CheckInterval(int n, double T) {
    if (n < 1 || n > kMaxFilterSections)
        throw common::UserError("The filter needs 1 to " + std::to_string(kMaxFilterSections) + " sections.");
    // Written as a negation so that NaN fails too. A rate of 0 gives an infinite 1 / rate, which
    // the second test catches.
    if (!(T > 0.0) || !std::isfinite(T))
        throw common::UserError("The sampling rate must be above 0 Hz to filter the ECG.");
}

// A cut-off must lie strictly between 0 and half the sampling rate: at or beyond it the prewarped frequency
// has no meaning and the sections become unstable.
void CheckCutoff(double f, double T, const char* which) {
    const double nyquist = 0.5 / T;
    if (!(f > 0.0) || !std::isfinite(f))
        throw common::UserError(std::string("The ") + which + " cut-off frequency must be above 0 Hz.");
    if (f >= nyquist)
        throw common::UserError(std::string("The ") + which + " cut-off frequency (" + Hz(f) +
                                ") must be below half the sampling rate (" + Hz(nyquist) + ").");
}

void CheckBand(double f1, double f2, double T) {
    CheckCutoff(f1, T, "lower");
    CheckCutoff(f2, T, "upper");
    // Equal cut-offs would make the bandwidth 0 and with it the band-pass numerator.
    if (f1 >= f2)
        throw common::UserError("The lower cut-off frequency (" + Hz(f1) +
                                ") must be below the upper cut-off frequency (" + Hz(f2) + ").");
}

// tan(pi f T), which makes up for the frequency warping of the bilinear transform so that the
// cut-off lands on f. A quarter of the sampling rate gives tan(pi / 4) = 1.
double Prewarp(double f, double T) {
    const double a = std::numbers::pi * f * T;
    return std::sin(a) / std::cos(a);
}

// Cosine of the k-th pole angle of a Butterworth filter of order 2n. For k = 1 .. n the angle lies
// between pi / 2 and pi, so the result is negative and the terms with -ck enlarge the
// denominators: n = 4, k = 1 gives cos(9 pi / 16), about -0.195.
double SectionCos(int n, int k) { return std::cos((2.0 * (n + k) - 1.0) * std::numbers::pi / (4.0 * n)); }

// Bilinear transform of one pole pair per section. A scales the numerator, B and C weigh the
// outputs one and two samples back; D and E stay empty, which the kernels test for. For a low-pass
// with n = 1 and w = 1, ck is -0.7071, so A = 0.2929, B = 0 and C = 0.1716.
FilterDesign DesignLowHigh(FilterKind kind, int n, double f, double T) {
    CheckInterval(n, T);
    CheckCutoff(f, T, kind == FilterKind::LowPass ? "upper" : "lower");
    FilterDesign d;
    d.kind = kind;
    const double w = Prewarp(f, T);
    for (int k = 1; k <= n; ++k) {
        const double ck = SectionCos(n, k);
        const double Dk = 1.0 / (w * w + 1.0 - 2.0 * w * ck);
        d.A.push_back(kind == FilterKind::LowPass ? w * w * Dk : Dk);
        d.B.push_back(2.0 * (w * w - 1.0) * Dk);
        d.C.push_back((w * w + 1.0 + 2.0 * w * ck) * Dk);
    }
    return d;
}

// Applies the band transformation to the low-pass sections, which doubles their order; hence the
// extra feedback weights D and E. w1 * w2 is the square of the prewarped centre frequency, bw the
// prewarped width.
FilterDesign DesignBand(FilterKind kind, int n, double f1, double f2, double T) {
    CheckInterval(n, T);
    CheckBand(f1, f2, T);
    FilterDesign d;
    d.kind = kind;
    const double w1 = Prewarp(f1, T);
    const double w2 = Prewarp(f2, T);
    const double bw = w2 - w1;
    const double G = bw * bw + 2.0 * w1 * w2;
    const double H = w1 * w1 * w2 * w2;
    const double P = 1.0 + w1 * w2;
    // The band-stop numerator is (1 + s z^-1 + z^-2) squared, with its zeros at the centre
    // frequency. When w1 * w2 is 1, P is 2 and s is 0, which puts the notch at a quarter of the
    // sampling rate.
    if (kind == FilterKind::BandStop) d.s = (2.0 * P - 4.0) / P;
    for (int k = 1; k <= n; ++k) {
        const double ck = SectionCos(n, k);
        const double O = -2.0 * bw * ck;
        const double Q = O * w1 * w2;
        // Dividing by R makes the weight of the current output 1, so that weight need not be
        // stored.
        const double R = 1.0 + O + G + Q + H;
        d.A.push_back(kind == FilterKind::BandPass ? bw * bw / R : P * P / R);
        d.B.push_back((-4.0 - 2.0 * O + 2.0 * Q + 4.0 * H) / R);
        d.C.push_back((6.0 - 2.0 * G + 6.0 * H) / R);
        d.D.push_back((2.0 * O - 4.0 - 2.0 * Q + 4.0 * H) / R);
        d.E.push_back((1.0 - O + G - Q + H) / R);
    }
    return d;
}

// One section's output for the input history x[0..taps-1] (oldest first) and the output history y (oldest
// first). The feedback terms are summed apart from the numerator, so the recursion waits on one multiply and two
// additions per sample and the four sections of the cascade overlap; the result equals the textbook evaluation
// order up to rounding in the last bits.
template <FilterKind K>
inline double SectionOut(double s, const double* x, const double* y, double A, double B, double C, double D, double E) {
    // The last slot of x is the current input; the last slot of y is the one being computed and is
    // not read. So C goes with y[0], two samples back, and B with y[1].
    if constexpr (K == FilterKind::LowPass) {
        return A * (x[2] + (2.0 * x[1] + x[0])) - (C * y[0] + B * y[1]);
    } else if constexpr (K == FilterKind::HighPass) {
        return A * (x[2] + (x[0] - 2.0 * x[1])) - (C * y[0] + B * y[1]);
    } else if constexpr (K == FilterKind::BandPass) {
        return A * (x[4] + (x[0] - 2.0 * x[2])) - (E * y[0] + D * y[1] + C * y[2] + B * y[3]);
    } else {
        return A * (x[4] + (2.0 * s * x[3] + (s * s + 2.0) * x[2] + 2.0 * s * x[1] + x[0])) -
               (E * y[0] + D * y[1] + C * y[2] + B * y[3]);
    }
}

// Fixed-size kernel: with the section count and taps known at compile time the history stays in registers
// (or close to them) and the shifts cost register moves only.
template <FilterKind K, int N, class In, class Out, class Conv>
void RunFixed(const FilterDesign& d, double* hist, const In* in, Out* out, std::size_t count, Conv conv) {
    constexpr int T = (K == FilterKind::BandPass || K == FilterKind::BandStop) ? 5 : 3;
    // Row k is the input history of section k and the output history of section k - 1, counted
    // from 0; row 0 holds the filter input.
    double h[N + 1][T];
    double A[N], B[N], C[N], D[N], E[N];
    for (int k = 0; k < N; ++k) {
        A[k] = d.A[k];
        B[k] = d.B[k];
        C[k] = d.C[k];
        D[k] = d.D.empty() ? 0.0 : d.D[k];
        E[k] = d.E.empty() ? 0.0 : d.E[k];
    }
    const double s = d.s;
    for (int r = 0; r <= N; ++r)
        for (int j = 0; j < T; ++j) h[r][j] = hist[r * T + j];
    for (std::size_t i = 0; i < count; ++i) {
        // in[i] is read before out[i] is written, so both may be the same buffer, as in
        // FilterWorkFile.
        h[0][T - 1] = static_cast<double>(in[i]);
        // The sections must run in order: section k + 1 needs the value section k has just stored.
        for (int k = 0; k < N; ++k) h[k + 1][T - 1] = SectionOut<K>(s, h[k], h[k + 1], A[k], B[k], C[k], D[k], E[k]);
        const double y = h[N][T - 1];
        for (int r = 0; r <= N; ++r)
            for (int j = 0; j < T - 1; ++j) h[r][j] = h[r][j + 1];
        out[i] = conv(y);
    }
    // Hands the history back so that the next call continues where this one ended.
    for (int r = 0; r <= N; ++r)
        for (int j = 0; j < T; ++j) hist[r * T + j] = h[r][j];
}

// The same recursion for any section count, directly on hist with T slots per row. A change to the
// arithmetic or the layout has to be made in RunFixed as well, or the result would depend on the
// section count.
template <FilterKind K, class In, class Out, class Conv>
void RunGeneric(const FilterDesign& d, double* hist, int n, const In* in, Out* out, std::size_t count, Conv conv) {
    constexpr int T = (K == FilterKind::BandPass || K == FilterKind::BandStop) ? 5 : 3;
    for (std::size_t i = 0; i < count; ++i) {
        hist[T - 1] = static_cast<double>(in[i]);
        for (int k = 0; k < n; ++k) {
            const double D = d.D.empty() ? 0.0 : d.D[k];
            const double E = d.E.empty() ? 0.0 : d.E[k];
            hist[(k + 1) * T + T - 1] =
                SectionOut<K>(d.s, hist + k * T, hist + (k + 1) * T, d.A[k], d.B[k], d.C[k], D, E);
        }
        const double y = hist[n * T + T - 1];
        for (int r = 0; r <= n; ++r)
            for (int j = 0; j < T - 1; ++j) hist[r * T + j] = hist[r * T + j + 1];
        out[i] = conv(y);
    }
}

template <FilterKind K, class In, class Out, class Conv>
void RunKind(const FilterDesign& d, double* hist, int n, const In* in, Out* out, std::size_t count, Conv conv) {
    if (n == kFilterSections)
        RunFixed<K, kFilterSections>(d, hist, in, out, count, conv);
    else
        RunGeneric<K>(d, hist, n, in, out, count, conv);
}

}  // namespace

FilterDesign DesignLowPass(int n, double f, double T) { return DesignLowHigh(FilterKind::LowPass, n, f, T); }
FilterDesign DesignHighPass(int n, double f, double T) { return DesignLowHigh(FilterKind::HighPass, n, f, T); }
FilterDesign DesignBandPass(int n, double f1, double f2, double T) {
    return DesignBand(FilterKind::BandPass, n, f1, f2, T);
}
FilterDesign DesignBandStop(int n, double f1, double f2, double T) {
    return DesignBand(FilterKind::BandStop, n, f1, f2, T);
}

// cutoff serves low-pass and high-pass, low and high the two band kinds; the values a kind does
// not need are ignored without a check.
FilterDesign DesignFilter(FilterKind kind, double cutoff, double low, double high, double T, int n) {
    switch (kind) {
        case FilterKind::LowPass:
            return DesignLowPass(n, cutoff, T);
        case FilterKind::HighPass:
            return DesignHighPass(n, cutoff, T);
        case FilterKind::BandPass:
            return DesignBandPass(n, low, high, T);
        case FilterKind::BandStop:
            return DesignBandStop(n, low, high, T);
    }
    throw common::UserError("Unknown filter kind.");
}

std::int16_t FilterOutputToSample(double y) {
    if (!(y > -32767.0)) return -32767;  // also catches NaN
    if (y > 32767.0) return 32767;
    // Adding and removing 1.5 x 2^52 rounds to an integer half to even (the default rounding mode) without a
    // library call; exact for |y| < 2^51.
    constexpr double kRound = 6755399441055744.0;
    // 2.5 becomes 2 and 3.5 becomes 4. This needs the sum evaluated as written; an option such as
    // -ffast-math may fold it to y.
    const double r = (y + kRound) - kRound;
    return static_cast<std::int16_t>(r > 32767.0 ? 32767.0 : (r < -32767.0 ? -32767.0 : r));
}

// The parameter has been moved from, so the later members are computed from design_. The history
// has one row for the input and one per section: 4 sections with 5 taps take 25 values.
IirFilter::IirFilter(FilterDesign design)
    : design_(std::move(design)),
      taps_(design_.Taps()),
      n_(design_.Sections()),
      h_(static_cast<std::size_t>((n_ + 1) * taps_), 0.0) {
    if (n_ < 1 || n_ > kMaxFilterSections) throw common::UserError("The filter has no sections.");
}

// Counts as a start, so Run keeps the zero history and the output shows the transient from 0 to
// the first sample.
void IirFilter::ResetToZero() {
    std::fill(h_.begin(), h_.end(), 0.0);
    started_ = true;
}

void IirFilter::StartAt(double x0) {
    // In the steady state of a constant input every section passes its input times its DC gain
    // A * (sum of the numerator weights) / (1 + sum of the feedback weights).
    const FilterDesign& d = design_;
    // The constant level that enters the next section. Low-pass and band-stop sections pass it on
    // with gain 1 up to rounding; high-pass and band-pass make it 0 from the first section on.
    double c = x0;
    for (int j = 0; j < taps_; ++j) h_[static_cast<std::size_t>(j)] = c;
    for (int k = 0; k < n_; ++k) {
        double num = 0.0, den = 1.0 + d.B[k] + d.C[k];
        switch (d.kind) {
            case FilterKind::LowPass:
                // Numerator weights 1 + 2 + 1. With the coefficients for n = 1 and w = 1 the gain
                // is 0.2929 x 4 / 1.1716 = 1.
                num = 4.0;
                break;
            case FilterKind::HighPass:
                num = 0.0;
                break;
            case FilterKind::BandPass:
                num = 0.0;
                break;
            case FilterKind::BandStop:
                num = 1.0 + 2.0 * d.s + (d.s * d.s + 2.0) + 2.0 * d.s + 1.0;
                break;
        }
        if (taps_ == 5) den += d.D[k] + d.E[k];
        c = (num == 0.0 || den == 0.0) ? 0.0 : d.A[k] * num / den * c;
        for (int j = 0; j < taps_; ++j) h_[static_cast<std::size_t>((k + 1) * taps_ + j)] = c;
    }
    started_ = true;
}

template <class In, class Out, class Conv>
void IirFilter::Run(std::span<const In> in, std::span<Out> out, Conv conv) {
    if (out.size() < in.size()) throw common::UserError("Filter output buffer too small.");
    // Returns before in[0] is read, and leaves the filter unstarted so that the first real sample
    // sets the steady state.
    if (in.empty()) return;
    if (!started_) StartAt(static_cast<double>(in[0]));
    switch (design_.kind) {
        case FilterKind::LowPass:
            RunKind<FilterKind::LowPass>(design_, h_.data(), n_, in.data(), out.data(), in.size(), conv);
            break;
        case FilterKind::HighPass:
            RunKind<FilterKind::HighPass>(design_, h_.data(), n_, in.data(), out.data(), in.size(), conv);
            break;
        case FilterKind::BandPass:
            RunKind<FilterKind::BandPass>(design_, h_.data(), n_, in.data(), out.data(), in.size(), conv);
            break;
        case FilterKind::BandStop:
            RunKind<FilterKind::BandStop>(design_, h_.data(), n_, in.data(), out.data(), in.size(), conv);
            break;
    }
}

double IirFilter::Step(double x) {
    double y = 0.0;
    Process(std::span<const double>(&x, 1), std::span<double>(&y, 1));
    return y;
}

void IirFilter::Process(std::span<const double> in, std::span<double> out) {
    Run(in, out, [](double y) { return y; });
}

void IirFilter::Process(std::span<const std::int16_t> in, std::span<std::int16_t> out) {
    // The conversion applies to the output alone; the recursion feeds back the unrounded value, so
    // rounding does not build up.
    Run(in, out, [](double y) { return FilterOutputToSample(y); });
}

// Filters in double precision and rounds in a second pass, so out receives whole numbers within
// the 16-bit sample range. Elements beyond in.size() are left as they were.
void FilterBuffer(FilterKind kind, std::span<const double> in, std::span<double> out, double cutoff, double low,
                  double high, double sample_interval) {
    IirFilter f(DesignFilter(kind, cutoff, low, high, sample_interval));
    if (out.size() < in.size()) throw common::UserError("Filter output buffer too small.");
    f.Process(in, out.first(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = FilterOutputToSample(out[i]);
}

void FilterWorkFile(FilterKind kind, const std::filesystem::path& input, const std::filesystem::path& output,
                    double cutoff, double low, double high, double fallback_rate_hz,
                    const std::function<void(double)>& progress) {
    EcgWorkFileReader reader(input);
    const EcgFileInfo info = reader.Info();
    double rate = 0;
    // A rate in the file takes precedence; fallback_rate_hz is looked at when the file has none.
    if (info.trailer_rate) {
        rate = *info.trailer_rate;
        if (rate <= 0)
            throw common::UserError("The ECG work file gives a sampling rate of " + std::to_string(*info.trailer_rate) +
                                    " Hz; it cannot be filtered.");
    } else {
        rate = fallback_rate_hz;
        if (rate <= 0)
            throw common::UserError("The ECG work file has no sampling-rate trailer and the ADC sampling rate is " +
                                    common::FormatFixed(rate, 0) + " Hz; set the sampling rate before filtering.");
    }
    // Designed before the writer is created, so an invalid cut-off throws while the output is
    // still untouched.
    IirFilter filter(DesignFilter(kind, cutoff, low, high, 1.0 / rate));
    // The last kTrailerWords words bypass the filter and are copied unchanged after the loop.
    const std::int64_t n = info.word_count - kTrailerWords;

    EcgWorkFileWriter writer(output);
    std::vector<std::int16_t> block(1 << 16);
    std::int64_t done = 0;
    while (done < n) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::int64_t>(n - done, static_cast<std::int64_t>(block.size())));
        const std::size_t got = reader.Read(std::span<std::int16_t>(block.data(), want));
        if (got != want) throw common::UserError("Cannot read file " + input.string() + ": unexpected end of file");
        std::span<std::int16_t> part(block.data(), got);
        // Works in place, with one filter for all blocks; a new one per block would restart from a
        // steady state every 65536 samples.
        filter.Process(std::span<const std::int16_t>(part), part);
        writer.Append(std::span<const std::int16_t>(part));
        done += static_cast<std::int64_t>(got);
        if (progress) progress(static_cast<double>(done) / static_cast<double>(n));
    }
    std::int16_t tail[kTrailerWords];
    if (reader.Read(std::span<std::int16_t>(tail, kTrailerWords)) != kTrailerWords)
        throw common::UserError("Cannot read file " + input.string() + ": unexpected end of file");
    writer.Append(std::span<const std::int16_t>(tail, kTrailerWords));
    // The tail has gone out with Append, so the writer is not to add a trailer of its own.
    writer.FinishWithoutTrailer();
}

}  // namespace prep
