/*
 * Computes distortion and noise figures from the marks of a spectrum, refines peak frequencies
 * between bins, and subtracts marked components from the time signal. InstallPeakAnalysis hands
 * AnalyzePeaks to the FFT analysis as a callback; it refreshes, traces or rebuilds the marks,
 * updates the peak width and then runs the enabled measures, which depend on both. The mark list
 * is shared state that the measures re-sort, by frequency to find the gaps between marks and by
 * amplitude to find the largest. A numeric failure ends as a 0 measure or an unrefined frequency.
 */
#include "analysis/spectral/engine/unused/spectrum_measures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "analysis/spectral/engine/exceptions.h"
#include "common/numbers.h"

namespace engine {

namespace {

// A measure step that produced no finite number; the measure then stores 0.
struct NumericFailure {};

double Checked(double value) {
    if (!std::isfinite(value)) throw NumericFailure{};
    return value;
}

// bin(x) = round(x / Df); fails for a spectrum without bin width or a position beyond any index.
std::int64_t Bin(const TSpectrum& s, double x) {
    // The negated test also rejects a NaN bin width. The limit on q keeps the rounded value well
    // inside 64 bits; Df 0.5 and x 10.2 give 20.4, which is bin 20.
    if (!(s.Df() > 0.0)) throw NumericFailure{};
    const double q = x / s.Df();
    if (!std::isfinite(q) || std::abs(q) > 1e15) throw NumericFailure{};
    return common::Round(q);
}

// Sums over the bins lo .. hi (inclusive), limited to the spectrum; an empty range gives 0.
double SumAbs(const TSpectrum& s, std::int64_t lo, std::int64_t hi) {
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min<std::int64_t>(hi, s.Length() - 1);
    double sum = 0.0;
    for (std::int64_t i = lo; i <= hi; ++i) sum += std::abs(s.Amplt()[i]);
    return sum;
}

// Has the same limits and signature as SumAbs, so either can be the sum argument of NoiseSum.
double SumSquares(const TSpectrum& s, std::int64_t lo, std::int64_t hi) {
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min<std::int64_t>(hi, s.Length() - 1);
    double sum = 0.0;
    for (std::int64_t i = lo; i <= hi; ++i) sum += s.Amplt()[i] * s.Amplt()[i];
    return sum;
}

// Half the width of a mark in the unit of Df: a PeakWidth of 4 bins with Df 0.5 excludes 1.0 on
// either side of the mark. The value is current only after UpdatePeakWidth.
double HalfPeak(const TSpectrum& s) { return s.PeakWidth() * s.Df() / 2.0; }

// Runs a measure body; an empty list or a numeric failure gives 0, anything else must be finite.
template <class Body>
double Measure(const TSpectrum& s, Body body) {
    // Returning here lets the measure bodies index the first and last mark without a check of
    // their own.
    if (s.MarkList().Count() == 0) return 0.0;
    try {
        return Checked(body());
    } catch (const NumericFailure&) {
        return 0.0;
    }
}

// Sum of f(noise range) over the bins outside the marks: below the first mark, between neighbours, above the last.
// `inset` narrows the gaps between marks and the range above the last mark by one bin at each inner end.
template <class Sum>
double NoiseSum(const TSpectrum& s, Sum sum, std::int64_t inset) {
    // Needs at least one mark and frequency order. With Df 1, PeakWidth 4, marks at 10 and 20 and
    // 32 bins, h is 2 and inset 0 sums bins 0..7, 12..18 and 22..31; inset 1 makes the last two
    // 13..17 and 23..31. Marks closer than their widths give a reversed range, which adds 0.
    const TMarkList& list = s.MarkList();
    const double h = HalfPeak(s);
    const std::int64_t m = list.Count();
    double noise = sum(s, 0, Bin(s, list[0].Freq - h) - 1);
    for (std::int64_t j = 0; j + 1 < m; ++j)
        noise += sum(s, Bin(s, list[j].Freq + h) + inset, Bin(s, list[j + 1].Freq - h) - inset);
    noise += sum(s, Bin(s, list[m - 1].Freq + h) + inset, s.Length() - 1);
    return Checked(noise);
}

// The measures read entry 0 as the lowest frequency under the first order and the last entry as
// the largest under the second, so they rely on both being ascending.
constexpr std::uint8_t kByFreq = 0;
constexpr std::uint8_t kByAmplt = 1;

// The noise between the marks (in frequency order), taken before the marks are re-sorted by amplitude; with no
// marks it is 0. The flag is false when the sum could not be formed.
template <class Sum>
std::pair<double, bool> NoiseBesideMarks(TSpectrum& spectrum, Sum sum, std::int64_t inset) {
    // The list stays in frequency order afterwards, so a caller that needs the largest mark has to
    // sort again.
    spectrum.MarkList().SetSortOrder(kByFreq);
    if (spectrum.MarkList().Count() == 0) return {0.0, true};
    try {
        return {NoiseSum(spectrum, sum, inset), true};
    } catch (const NumericFailure&) {
        // The failure is returned as a flag because this runs before Measure, where an exception
        // would not be caught. The callers throw it again inside their measure body.
        return {0.0, false};
    }
}

}  // namespace

// Takes the mark of lowest frequency as the fundamental and the following ones as its harmonics,
// by position only. Amplitudes 1, 0.03 and 0.04 with Harmonics 3 give sqrt(0.0025) * 100 = 5
// percent.
void CalcTHD(TSpectrum& spectrum, int Harmonics) {
    TMarkList& list = spectrum.MarkList();
    list.SetSortOrder(kByFreq);
    spectrum.THDValue = Measure(spectrum, [&] {
        const double a1 = std::abs(list[0].Amplt);
        if (!(a1 > 0.0)) throw NumericFailure{};
        // Harmonics counts the fundamental too, so 3 adds at most two further marks.
        const std::int64_t last = std::min<std::int64_t>(Harmonics, list.Count());
        double sum = 0.0;
        for (std::int64_t j = 1; j < last; ++j) sum += list[j].Amplt * list[j].Amplt;
        return std::sqrt(Checked(sum)) * 100.0 / a1;
    });
}

// Relates the root of the summed squares of noise and lesser marks to the largest mark, in
// percent. The noise has to be taken first, since the gaps need frequency order and the rest
// amplitude order; the list is left sorted by amplitude.
void CalcTHDNoise(TSpectrum& spectrum) {
    TMarkList& list = spectrum.MarkList();
    const auto [noise, noiseOk] = NoiseBesideMarks(spectrum, SumSquares, 0);
    list.SetSortOrder(kByAmplt);
    spectrum.THDNValue = Measure(spectrum, [&] {
        if (!noiseOk) throw NumericFailure{};
        const std::int64_t m = list.Count();
        double sum = noise;
        // Stops before the last entry, the largest mark, which is the reference. A smaller mark of
        // 0.06, noise squares of 0.0064 and a largest mark of 2 give sqrt(0.01) * 100 / 2 = 5.
        for (std::int64_t j = 0; j + 1 < m; ++j) sum += list[j].Amplt * list[j].Amplt;
        const double amax = std::abs(list[m - 1].Amplt);
        if (!(amax > 0.0)) throw NumericFailure{};
        return std::sqrt(Checked(sum)) * 100.0 / amax;
    });
}

// Counts all marks as signal and compares plain sums of magnitudes, not of squares: a signal of 10
// over noise of 0.1 gives 40 dB.
void CalcSNR(TSpectrum& spectrum) {
    TMarkList& list = spectrum.MarkList();
    list.SetSortOrder(kByFreq);
    spectrum.SNRValue = Measure(spectrum, [&] {
        const double noise = NoiseSum(spectrum, SumAbs, 0);
        double signal = 0.0;
        for (const TMark& mark : list.Marks()) signal += std::abs(mark.Amplt);
        if (!(noise > 0.0) || !(signal > 0.0)) throw NumericFailure{};
        return 20.0 * std::log10(signal / noise);
    });
}

// Here only the largest mark is signal; the other marks join the noise. The inset of 1 leaves out
// the bins at the inner edges of the marks, and frequency order is restored at the end.
void CalcSINAD(TSpectrum& spectrum) {
    TMarkList& list = spectrum.MarkList();
    const auto [noise, noiseOk] = NoiseBesideMarks(spectrum, SumAbs, 1);
    list.SetSortOrder(kByAmplt);
    spectrum.SINADValue = Measure(spectrum, [&] {
        if (!noiseOk) throw NumericFailure{};
        const std::int64_t m = list.Count();
        double sum = noise;
        for (std::int64_t j = 0; j + 1 < m; ++j) sum += std::abs(list[j].Amplt);
        const double amax = std::abs(list[m - 1].Amplt);
        if (!(sum > 0.0) || !(amax > 0.0)) throw NumericFailure{};
        return 20.0 * std::log10(amax / sum);
    });
    list.SetSortOrder(kByFreq);
}

void CalcSFDR(TSpectrum& spectrum) {
    TMarkList& list = spectrum.MarkList();
    list.SetSortOrder(kByAmplt);
    spectrum.SFDRValue = Measure(spectrum, [&] {
        const std::int64_t m = list.Count();
        // With a single mark there is nothing to compare, so the result is 0 dB. Otherwise the two
        // largest marks are compared: 1 and 0.01 give 40 dB.
        if (m < 2) return 0.0;
        const double amax = list[m - 1].Amplt;
        const double a2 = list[m - 2].Amplt;
        const double ratio = amax / a2;
        if (!(a2 != 0.0) || !(ratio > 0.0)) throw NumericFailure{};
        return 20.0 * std::log10(ratio);
    });
    list.SetSortOrder(kByFreq);
}

// Gives the mean noise per bin relative to the largest mark, in decibels. It keeps its own loop
// instead of NoiseSum because it also needs the widths of the ranges, which a and b carry into the
// denominator.
void CalcNF(TSpectrum& spectrum) {
    TMarkList& list = spectrum.MarkList();
    list.SetSortOrder(kByFreq);
    double noise = 0.0;
    std::int64_t a = 0;
    std::int64_t b = 0;
    bool noiseOk = true;
    if (list.Count() > 0) {
        try {
            const double h = HalfPeak(spectrum);
            const std::int64_t m = list.Count();
            a = Bin(spectrum, list[0].Freq - h);
            noise = SumAbs(spectrum, 0, a);
            for (std::int64_t j = 0; j + 1 < m; ++j) {
                const std::int64_t lo = Bin(spectrum, list[j].Freq + h);
                const std::int64_t hi = Bin(spectrum, list[j + 1].Freq - h);
                noise += SumAbs(spectrum, lo, hi);
                // Each range counts as its upper minus its lower index. With 32 bins, marks at 10
                // and 20 and h 2, a is 8 + 6 = 14 and b is 22, so the divisor is 32 + 14 - 22 - 1
                // = 23.
                a += hi - lo;
            }
            b = Bin(spectrum, list[m - 1].Freq + h);
            noise += SumAbs(spectrum, b, spectrum.Length() - 1);
        } catch (const NumericFailure&) {
            noiseOk = false;
        }
    }
    list.SetSortOrder(kByAmplt);
    spectrum.NFValue = Measure(spectrum, [&] {
        if (!noiseOk) throw NumericFailure{};
        const double amax = list[list.Count() - 1].Amplt;
        const double denominator = amax * static_cast<double>(spectrum.Length() + a - b - 1);
        if (!(noise > 0.0) || !(denominator > 0.0)) throw NumericFailure{};
        return 20.0 * std::log10(noise / denominator);
    });
}

// Clears the list before testing the count, so a count below 1 leaves no marks. Phase is not
// filled in here; FindLargestPeaks does that after refining the frequency.
void MarkLargestPeaks(TSpectrum& spectrum, std::int64_t largest) {
    TMarkList& list = spectrum.MarkList();
    list.ClearMarks();
    if (largest < 1) return;
    const double* a = spectrum.Amplt();
    for (std::int64_t i = 1; i + 1 < spectrum.Length(); ++i) {
        // The unequal comparisons mark a flat top once, at its right end: 1, 3, 3, 1 marks the
        // second 3. The first and last bins cannot be peaks because they lack a neighbour.
        if (a[i - 1] <= a[i] && a[i] > a[i + 1]) {
            TMark mark;
            mark.Freq = static_cast<double>(i) * spectrum.Df();
            mark.Amplt = a[i];
            list.AddMark(mark);
        }
    }
    // Puts the smallest peak at index 0, so deleting from the front leaves the largest ones.
    list.SetSortOrder(kByAmplt);
    while (list.Count() > largest) list.DeleteMark(0);
}

double FindPeakBin(const TSpectrum& spectrum, double TraceInterval, double F) {
    if (TraceInterval == 0.0 || spectrum.Length() < 1) return F;
    try {
        // TraceInterval is the full window width in percent of Fmax, so half goes to each side: 2
        // with Fmax 1000 searches F - 10 to F + 10. Equal bins keep the lower one.
        const double r = TraceInterval / 200.0 * spectrum.Fmax();
        const std::int64_t last = spectrum.Length() - 1;
        const std::int64_t lo = std::clamp<std::int64_t>(Bin(spectrum, F - r), 0, last);
        const std::int64_t hi = std::clamp<std::int64_t>(Bin(spectrum, F + r), 0, last);
        std::int64_t best = lo;
        for (std::int64_t i = lo + 1; i <= hi; ++i)
            if (spectrum.Amplt()[i] > spectrum.Amplt()[best]) best = i;
        return spectrum.Df() * static_cast<double>(best);
    } catch (const NumericFailure&) {
        return F;
    }
}

// Walks from the bin at F up the steeper side to the nearest local maximum and stops on a plateau.
// The result lies in bins 1 to length - 2, so the interpolating methods find a neighbour on both
// sides.
double HillClimb(const TSpectrum& spectrum, double F) {
    const std::int64_t length = spectrum.Length();
    if (length < 3) return F;
    std::int64_t k = 0;
    try {
        k = std::clamp<std::int64_t>(Bin(spectrum, F), 1, length - 1);
    } catch (const NumericFailure&) {
        return F;
    }
    const double* a = spectrum.Amplt();
    while (k > 1 && a[k - 1] > a[k]) --k;
    while (k < length - 1 && a[k + 1] > a[k]) ++k;
    return spectrum.Df() * static_cast<double>(std::min(k, length - 2));
}

namespace {

// Magnitudes of the bins around f0; false when one of them lies outside the spectrum.
bool Neighbours(const TSpectrum& s, double f0, std::int64_t& k, double& below, double& at, double& above) {
    try {
        k = Bin(s, f0);
    } catch (const NumericFailure&) {
        return false;
    }
    if (k < 1 || k + 1 >= s.Length()) return false;
    below = s.Amplt()[k - 1];
    at = s.Amplt()[k];
    above = s.Amplt()[k + 1];
    return true;
}

// A denominator close to 0 can make delta infinite or NaN; the unrefined frequency is then kept.
double Refined(double f0, double delta, double Df) {
    const double f = f0 + delta * Df;
    return std::isfinite(f) ? f : f0;
}

}  // namespace

double QuadraticPeak(const TSpectrum& spectrum, double f0) {
    std::int64_t k = 0;
    double am = 0, a0 = 0, ap = 0;
    if (!Neighbours(spectrum, f0, k, am, a0, ap)) return f0;
    const double den = 2.0 * a0 - am - ap;
    // The denominator is 0 when the three bins lie on a straight line, which has no vertex.
    if (den == 0.0) return f0;
    return Refined(f0, (ap - am) / den, spectrum.Df());
}

// Shifts f0 by the centre of gravity of the three magnitudes, in bins: 0.2, 1.0 and 0.8 give 0.6 /
// 2.0 = 0.3.
double BarycentricPeak(const TSpectrum& spectrum, double f0) {
    std::int64_t k = 0;
    double am = 0, a0 = 0, ap = 0;
    if (!Neighbours(spectrum, f0, k, am, a0, ap)) return f0;
    const double den = am + a0 + ap;
    if (den == 0.0) return f0;
    return Refined(f0, (ap - am) / den, spectrum.Df());
}

double JainPeak(const TSpectrum& spectrum, double f0) {
    std::int64_t k = 0;
    double am = 0, a0 = 0, ap = 0;
    if (!Neighbours(spectrum, f0, k, am, a0, ap)) return f0;
    double a = 0.0;
    std::int64_t base = k;
    // Uses the two larger bins, counting from the lower of them: 0.9 at k and 0.6 above give a =
    // 2/3 and a / (a + 1) = 0.4, so the peak is at k + 0.4. The position starts from the bin
    // index, not from f0.
    if (am > ap) {
        a = a0 / am;
        base = k - 1;
    } else {
        a = ap / a0;
    }
    const double f = (static_cast<double>(base) + a / (a + 1.0)) * spectrum.Df();
    return std::isfinite(f) ? f : f0;
}

namespace {

// Gives two estimates of the offset from the centre in bins, one from each neighbour. For a true
// offset of 0.2 the ratios are 1/6 below and -1/4 above, and both estimates are 0.2.
void QuinnDeltas(std::complex<double> below, std::complex<double> at, std::complex<double> above, double& d1,
                 double& d2) {
    const double a1 = (below / at).real();
    const double a2 = (above / at).real();
    d1 = a1 / (1.0 - a1);
    d2 = -a2 / (1.0 - a2);
}

// Called with squares only, so x is at least 0 and the arguments of both logarithms stay positive.
double Tau(double x) {
    const double r = std::sqrt(2.0 / 3.0);
    return 0.25 * std::log(3.0 * x * x + 6.0 * x + 1.0) -
           std::sqrt(6.0) / 24.0 * std::log((x + 1.0 - r) / (x + 1.0 + r));
}

}  // namespace

double QuinnFirstPeak(double f0, double Df, std::complex<double> below, std::complex<double> at,
                      std::complex<double> above) {
    double d1 = 0, d2 = 0;
    QuinnDeltas(below, at, above, d1, d2);
    // The upper estimate is used only when both point upward; in every other case the lower one
    // decides.
    return Refined(f0, (d1 > 0.0 && d2 > 0.0) ? d2 : d1, Df);
}

double QuinnSecondPeak(double f0, double Df, std::complex<double> below, std::complex<double> at,
                       std::complex<double> above) {
    double d1 = 0, d2 = 0;
    QuinnDeltas(below, at, above, d1, d2);
    // The mean of both estimates plus a correction that cancels when they have equal magnitude.
    return Refined(f0, (d1 + d2) / 2.0 + Tau(d2 * d2) - Tau(d1 * d1), Df);
}

namespace {

// e^(-2 pi i nu k) with nu k reduced to (-0.5, 0.5] in extended precision first.
std::complex<double> Twiddle(double nu, std::int64_t k) {
    long double cycles = static_cast<long double>(nu) * static_cast<long double>(k);
    // Whole turns do not change the result, and removing them before the multiplication by 2 pi
    // keeps the digits of a large k: nu 0.3 and k 4 give 1.2 cycles, reduced to 0.2.
    cycles -= std::nearbyint(cycles);
    const double angle = -2.0 * std::numbers::pi * static_cast<double>(cycles);
    return {std::cos(angle), std::sin(angle)};
}

}  // namespace

// Sums the transform directly at nu cycles per sample, which need not fall on a bin. Each call
// goes through all n samples, so callers that search over frequency pay that cost at every step.
std::complex<double> GoertzelReal(const double* x, std::int64_t n, double nu) {
    std::complex<double> sum;
    for (std::int64_t k = 0; k < n; ++k) sum += x[k] * Twiddle(nu, k);
    return sum;
}

std::complex<double> GoertzelComplex(const double* re, const double* im, std::int64_t n, double nu) {
    std::complex<double> sum;
    for (std::int64_t k = 0; k < n; ++k) sum += std::complex<double>(re[k], im[k]) * Twiddle(nu, k);
    return sum;
}

// ---- Peak marks of an FFT analysis ----

namespace {

// Index of the bin at F, limited to the spectrum (F above Fmax reads the last bin); -1 for an empty spectrum.
std::int64_t BinAt(const TSpectrum& s, double F) {
    if (s.Length() < 1) return -1;
    try {
        // Limiting F first keeps a frequency far above Fmax from failing in Bin and being read at
        // bin 0.
        return std::clamp<std::int64_t>(Bin(s, std::min(F, s.Fmax())), 0, s.Length() - 1);
    } catch (const NumericFailure&) {
        return 0;
    }
}

// True when Amplt and Phase read the result bins rather than evaluating the working signal.
bool ReadsBins(const TFFTAnalysis& a) { return a.Averaging() != avNone || a.Interpolation == itNone; }

// Angle of re + i im in degrees by the rule of the rectangular-to-polar conversion, then P = 450 - angle + extra
// brought into [0, 360).
double StoredPhase(double re, double im, double extra) {
    double phi = 0.0;
    // atan covers only half a turn, so the signs choose the quadrant. Values on an axis are
    // handled apart, which also avoids dividing by a zero re.
    if (re != 0.0 && im != 0.0) {
        const double a = std::atan(im / re) * 57.29577951308232;
        if (re > 0.0 && im > 0.0)
            phi = a;
        else if (re < 0.0)
            phi = a + 180.0;
        else
            phi = a + 360.0;
    } else if (re == 0.0 && im != 0.0) {
        phi = im > 0.0 ? 90.0 : 270.0;
    } else {
        phi = re >= 0.0 ? 0.0 : 180.0;
    }
    double p = 450.0 - phi + extra;
    if (!std::isfinite(p)) return 0.0;
    // Rounding before counting turns can take one too many: 359.7 counts as a full turn and leaves
    // -0.3, which the next line brings back to 359.7.
    p -= 360.0 * std::trunc(std::nearbyint(p) / 360.0);
    if (p < 0.0) p += 360.0;
    return p;
}

// Amplitude at F in the given type, integration and scale (see Amplt).
double AmpltAs(const TFFTAnalysis& a, double F, TSpectrumType type, TIntegration integration, bool logarithmic) {
    const TSpectrum& s = a.Spectrum();
    // The bins already hold the analysis's own type, integration and scale, so the arguments for
    // these have no effect on this path.
    if (ReadsBins(a)) {
        const std::int64_t k = BinAt(s, F);
        return k < 0 ? 0.0 : s.Amplt()[k];
    }
    const std::complex<double> x = Complex(a, F);
    const double n = static_cast<double>(a.WorkSignal().Length());
    // Padding lengthens the working signal without adding signal, so its factor is taken out
    // again: 1000 samples padded four times give 2 * 4 / 4000 = 2 / 1000.
    const double scale = a.WindowGain() * 2.0 * static_cast<double>(a.ZeroPadding()) / n;
    const double re = scale * x.real();
    const double im = scale * x.imag();
    double v = 0.0;
    switch (type) {
        case stAmplt:
            v = std::sqrt(re * re + im * im);
            break;
        case stRMS:
            v = std::sqrt(re * re + im * im) * 0.70710678;
            break;
        case stPower:
            v = re * re + im * im;
            break;
        default:
            v = 0.0;
            break;
    }
    // Integrating a sine divides its amplitude by w and differentiating multiplies it by w. At F =
    // 0 the division has no result, so the value stays as it is.
    if (F > 0.0) {
        const double w = 2.0 * std::numbers::pi * F;
        switch (integration) {
            case inOnce:
                v /= w;
                break;
            case inTwice:
                v /= w * w;
                break;
            case diffOnce:
                v *= w;
                break;
            case diffTwice:
                v *= w * w;
                break;
            case inNone:
                break;
        }
    }
    if (logarithmic) {
        const double span = a.LogSpanDb();
        double m = a.AveragedSpectrum().MaxValue;
        if (type == stPower) {  // decibels of power are those of the amplitude, as in the spectrum itself
            v = std::sqrt(v);
            m = std::sqrt(m);
        }
        double reference = 1.0;
        double floor = -span;
        // With a maximum of 10 and a span of 60, ltRelative measures against 1 and ends at 20 - 60
        // = -40 dB; otherwise the maximum is 0 dB and the floor is -60. A value of 1 reads 0 dB in
        // the first case and -20 dB in the second.
        if (a.LogType() == ltRelative)
            floor = 20.0 * std::log10(m) - span;
        else
            reference = m;
        if (!std::isfinite(floor) || !(reference > 0.0)) return 0.0;  // no valid scale: nothing to show
        v = v == 0.0 ? floor : std::max(20.0 * std::log10(v / reference), floor);
    }
    return std::isfinite(v) ? v : 0.0;
}

// Amplt and Phase of every mark of one list at its own frequency.
void RefreshList(TFFTAnalysis& a, TMarkList& list) {
    for (std::int64_t i = 0; i < list.Count(); ++i) {
        TMark mark = list[i];
        mark.Amplt = Amplt(a, mark.Freq);
        mark.Phase = Phase(a, mark.Freq);
        list.ReplaceMark(i, mark);
    }
}

}  // namespace

// Evaluates the working signal at exactly F, between bins as well, and returns the unscaled sum;
// AmpltAs applies the scale. A missing point is treated as real. The ready flag for the kind of
// signal must be set, otherwise this throws.
std::complex<double> Complex(const TFFTAnalysis& a, double F) {
    const TTimeSignal& work = a.WorkSignal();
    const TMeasuringPoint* point = a.MPoint();
    const bool complexPoint = point != nullptr && point->Complex();
    if (complexPoint ? !a.GoertzelReadyComplex() : !a.GoertzelReadyReal())
        throw ENotInitialized("Goertz not initalized!");
    const double fmax = a.Spectrum().Fmax();
    if (complexPoint) {
        // The complex spectrum spans the whole sampling rate (Fmax): nu = F / Fmax over the N working samples.
        if (work.Im() == nullptr || !(fmax > 0.0)) return {};
        const double nu = std::clamp(F / fmax, 0.0, 1.0);
        return GoertzelComplex(work.Re(), work.Im(), work.Length(), nu);
    }
    if (!(fmax > 0.0)) return {};
    // A real spectrum ends at half the sampling rate, so the rate is 2 Fmax: F 100 with Fmax 500
    // gives nu 0.1.
    const double nu = std::clamp(F / (2.0 * fmax), 0.0, 0.5);
    return GoertzelReal(work.Re(), work.Length(), nu);
}

double Amplt(const TFFTAnalysis& a, double F) {
    return AmpltAs(a, F, a.SpectrumType(), a.Integration(), a.Logarithmic());
}

double Phase(const TFFTAnalysis& a, double F) {
    const TSpectrum& s = a.Spectrum();
    if (ReadsBins(a)) {
        const std::int64_t k = BinAt(s, F);
        return k < 0 ? 0.0 : s.Phase()[k];
    }
    const std::complex<double> x = Complex(a, F);
    const double rate = a.MPoint() != nullptr ? a.MPoint()->TimeSignal().SampleRate() : 0.0;
    return StoredPhase(x.real(), x.imag(), rate > 0.0 ? 360.0 * F / rate : 0.0);
}

void FindPeak(const TFFTAnalysis& a, double& F) { F = FindPeakBin(a.Spectrum(), a.TraceInterval(), F); }

// Climbs to the local maximum near F, then refines it by the chosen interpolation. The Quinn cases
// call Complex and throw when the working signal is not ready.
double PeakApproximate(const TFFTAnalysis& a, double F) {
    const TSpectrum& s = a.Spectrum();
    const double df = s.Df();
    const double f0 = HillClimb(s, F);
    switch (a.Interpolation) {
        case itNone: {
            try {
                return df * static_cast<double>(Bin(s, f0));
            } catch (const NumericFailure&) {
                return f0;
            }
        }
        case itNumeric: {
            const double length = static_cast<double>(s.Length());
            if (!(length > 0.0) || !(s.Fmax() > 0.0)) return F;
            // Searches from F itself, not from the climbed bin. The step starts at an eighth of
            // Fmax / length and is halved down to about 1e-8 of it; only a strict gain moves f, so
            // each level ends at a point no worse than where it began.
            double f = F;
            double current = Amplt(a, f);
            // Each level climbs at most a few bins' worth of steps; the cap guards against a flat plateau.
            for (double step = s.Fmax() * 0.125 / length; step > s.Fmax() / (length * 1e8); step /= 2.0) {
                for (int i = 0; i < 100000; ++i) {
                    const double up = Amplt(a, f + step);
                    if (!(up > current)) break;
                    f += step;
                    current = up;
                }
                for (int i = 0; i < 100000; ++i) {
                    const double down = Amplt(a, f - step);
                    if (!(down > current)) break;
                    f -= step;
                    current = down;
                }
            }
            return f;
        }
        case itQuadratic:
            return QuadraticPeak(s, f0);
        case itBarycentric:
            return BarycentricPeak(s, f0);
        case itQuinnFirst:
            return QuinnFirstPeak(f0, df, Complex(a, f0 - df), Complex(a, f0), Complex(a, f0 + df));
        case itQuinnSecond:
            return QuinnSecondPeak(f0, df, Complex(a, f0 - df), Complex(a, f0), Complex(a, f0 + df));
        case itJain:
            return JainPeak(s, f0);
    }
    return f0;
}

// Discards the marks of the main list and fills it with the strongest local maxima. The frequency
// is refined before amplitude and phase are read, so all three describe the same point.
void FindLargestPeaks(TFFTAnalysis& a) {
    TSpectrum& s = a.Spectrum();
    MarkLargestPeaks(s, a.LargestPeaks());
    TMarkList& list = s.MarkList();
    for (std::int64_t i = 0; i < list.Count(); ++i) {
        TMark mark = list[i];
        mark.Freq = PeakApproximate(a, mark.Freq);
        mark.Amplt = Amplt(a, mark.Freq);
        mark.Phase = Phase(a, mark.Freq);
        list.ReplaceMark(i, mark);
    }
}

// Moves the marks of all three lists in two stages: FindPeak picks the largest bin inside the
// trace interval, and PeakApproximate refines it from there.
void Trace(TFFTAnalysis& a) {
    TSpectrum& s = a.Spectrum();
    for (int l = 0; l < 3; ++l) {
        TMarkList& list = s.MarkListAt(l);
        for (std::int64_t i = 0; i < list.Count(); ++i) {
            TMark mark = list[i];
            double f = mark.Freq;
            FindPeak(a, f);
            mark.Freq = PeakApproximate(a, f);
            mark.Amplt = Amplt(a, mark.Freq);
            mark.Phase = Phase(a, mark.Freq);
            list.ReplaceMark(i, mark);
        }
    }
}

// With marks_only the frequencies stay fixed and only amplitude and phase are read again; tracing
// and the measures are skipped.
void AnalyzePeaks(TFFTAnalysis& a, bool marks_only) {
    TSpectrum& s = a.Spectrum();
    if (marks_only || a.PeakTrace == ptNone) {
        for (int l = 0; l < 3; ++l) RefreshList(a, s.MarkListAt(l));
    } else if (a.PeakTrace == ptCurrent) {
        Trace(a);
    } else {
        FindLargestPeaks(a);
    }
    if (marks_only) return;
    // Has to come after the marks are settled and before the measures, which cut each mark out of
    // the noise by this width.
    a.UpdatePeakWidth();
    if (a.THD) CalcTHD(s, a.THDHarmonics());
    if (a.THDNoise) CalcTHDNoise(s);
    if (a.SNR) CalcSNR(s);
    if (a.SINAD) CalcSINAD(s);
    if (a.SFDR) CalcSFDR(s);
    if (a.NF) CalcNF(s);
}

void InstallPeakAnalysis(TFFTAnalysis& analysis) {
    // The callback captures nothing and works on the analysis it is given, so it holds no
    // reference to this one.
    analysis.SetPeakProcessing([](TFFTAnalysis& a, bool marks_only) { AnalyzePeaks(a, marks_only); });
}

// Changes the samples of the measuring point in place and does not run the analysis again; the
// caller does that, as FilterPeaks shows.
void FilterPeak(TFFTAnalysis& a, std::int64_t Index) {
    TMarkList& list = a.Spectrum().MarkList();
    if (Index < 0 || Index >= list.Count()) throw EngineError("Mark index out of range!");
    TMeasuringPoint* point = a.MPoint();
    if (point == nullptr) throw EMPointIsNil("MPoint = nil");
    if (point->Complex()) throw EInvalidParameter("Peaks cannot be filtered out of a complex signal.");

    // The amplitude in linear units without integration: the result bins are re-derived without decibels
    // while it is read, the Goertzel path is asked for that form directly.
    const bool logarithmic = a.Logarithmic();
    if (logarithmic) a.SetLogarithmic(false);
    const double f = list[Index].Freq;
    double amplitude = 0.0;
    double phase = 0.0;
    try {
        amplitude = AmpltAs(a, f, stAmplt, inNone, false);
        phase = Phase(a, f);
    } catch (...) {
        if (logarithmic) a.SetLogarithmic(true);
        throw;
    }
    if (logarithmic) a.SetLogarithmic(true);

    TTimeSignal& signal = point->TimeSignal();
    const double rate = signal.SampleRate();
    if (!(rate > 0.0)) return;
    double* x = signal.Re();
    for (std::int64_t k = 0; k < signal.Length(); ++k)
        x[k] -= amplitude *
                std::sin(2.0 * std::numbers::pi * f * static_cast<double>(k) / rate + phase * std::numbers::pi / 180.0);
}

// Runs the analysis once, after the last mark, so the marks are not rebuilt while the loop still
// uses their indexes. If a mark throws, the earlier ones have already been taken out of the
// samples.
void FilterPeaks(TFFTAnalysis& a) {
    const std::int64_t count = a.Spectrum().MarkList().Count();
    for (std::int64_t i = 0; i < count; ++i) FilterPeak(a, i);
    a.AnalyzeData();
}

void InitPeakAnalysis(TFFTAnalysis& a) {
    // The largest peaks come from a finished spectrum, so this mode needs the full analysis. The
    // other modes only prepare the working signal and the spectrum's dimensions for evaluation at
    // single frequencies.
    if (a.PeakTrace == ptLargest) {
        a.AnalyzeData();
        return;
    }
    TMeasuringPoint* point = a.MPoint();
    if (point == nullptr) throw EMPointIsNil("MPoint = nil");
    if (!a.Active || !point->Active || point->TimeSignal().Length() == 0) return;
    TSpectrum& s = a.Spectrum();
    s.SetLength(point->Spectrum().Length());
    s.SetTime(point->Spectrum().Time());
    a.PrepareWorkSignal();
    const std::int64_t length = point->TimeSignal().Length();
    const std::int64_t n = length * a.ZeroPadding();
    // A complex signal keeps one bin for each padded sample, a real one half as many: 1000 samples
    // with padding 4 give 4000 or 2000 bins, and the time is four times as long in both cases.
    s.SetLength(point->Complex() ? n : common::Round(static_cast<double>(n) / 2.0));
    s.SetTime(static_cast<double>(a.ZeroPadding()) * point->TimeSignal().Time());
    // The complex evaluation reads the working signal's own Re and Im, so no packed copy is kept.
    a.ComplexWork().SetLength(0);
    // Set last, because Complex relies on these flags to mean that the working signal and Fmax are
    // in place.
    a.SetGoertzelReady(true, true);
}

}  // namespace engine
