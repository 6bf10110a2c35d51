#include "analysis/spectral/engine/unused/spectrum_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/measuring_point.h"

namespace engine {
namespace {

// A spectrum of `bins` bins of 1 Hz filled with a flat floor, with marks (frequency, amplitude) added in the
// given order; the mark bins carry their amplitudes.
void MakeSpectrum(TSpectrum& s, std::int64_t bins, double floor, const std::vector<std::pair<double, double>>& marks) {
    s.SetLength(bins);
    s.SetTime(1.0);  // Df = 1 Hz
    for (std::int64_t i = 0; i < bins; ++i) s.Amplt()[i] = floor;
    s.MarkList().ClearMarks();
    for (const auto& [f, a] : marks) {
        s.Amplt()[static_cast<std::int64_t>(f)] = a;
        TMark mark;
        mark.Freq = f;
        mark.Amplt = a;
        s.MarkList().AddMark(mark);
    }
    s.SetPeakWidth(6);  // h = 3 bins
}

std::vector<double> Freqs(const TSpectrum& s) {
    std::vector<double> f;
    for (const TMark& m : s.MarkList().Marks()) f.push_back(m.Freq);
    return f;
}

// 512 bins of floor e = 0.001 with marks at 100 Hz (1), 50 Hz (0.1) and 150 Hz (0.05), h = 3 bins. By hand:
// noise bins 0..46, 53..97, 103..147 and 153..511 (47 + 45 + 45 + 359 = 496); narrower for SINAD: 0..46, 54..96,
// 104..146, 154..511 (47 + 43 + 43 + 358 = 491). NF: a = 47 + 44 + 44 = 135, b = 153, 497 noise bins summed over
// 0..47, 53..97, 103..147, 153..511, divided by Amax (512 + a - b - 1) = 493.
TEST(SpectrumMeasures, HarmonicMixByHand) {
    TSpectrum s;
    const double e = 0.001;
    MakeSpectrum(s, 512, e, {{100, 1.0}, {50, 0.1}, {150, 0.05}});
    struct Row {
        const char* name;
        void (*measure)(TSpectrum&);
        double TSpectrum::*result;
        double expected;
    };
    const Row rows[] = {
        // Marks sorted by frequency: the fundamental is the lowest mark (0.1 at 50 Hz).
        {"THD", [](TSpectrum& sp) { CalcTHD(sp, 25); }, &TSpectrum::THDValue, std::sqrt(1.0 + 0.0025) * 100 / 0.1},
        {"THD+N", CalcTHDNoise, &TSpectrum::THDNValue, std::sqrt(496 * e * e + 0.01 + 0.0025) * 100},
        {"SNR", CalcSNR, &TSpectrum::SNRValue, 20 * std::log10(1.15 / (496 * e))},
        {"SINAD", CalcSINAD, &TSpectrum::SINADValue, 20 * std::log10(1.0 / (491 * e + 0.15))},
        {"SFDR", CalcSFDR, &TSpectrum::SFDRValue, 20.0},
        {"NF", CalcNF, &TSpectrum::NFValue, 20 * std::log10(497 * e / 493.0)},
    };
    for (const Row& row : rows) {
        row.measure(s);
        EXPECT_NEAR(s.*row.result, row.expected, 1e-9 * std::abs(row.expected)) << row.name;
    }
}

TEST(SpectrumMeasures, ThdAndSfdrOfSimpleMarkSets) {
    TSpectrum s;
    MakeSpectrum(s, 512, 0.0, {{150, 0.05}, {50, 1.0}, {100, 0.1}});
    CalcTHD(s, 25);
    EXPECT_NEAR(s.THDValue, 11.1803398875, 1e-9);
    EXPECT_EQ(Freqs(s), (std::vector<double>{50, 100, 150}));  // left sorted by frequency
    CalcTHD(s, 2);                                             // the fundamental and one harmonic
    EXPECT_NEAR(s.THDValue, 10.0, 1e-12);

    MakeSpectrum(s, 512, 0.0, {{30, 1.0}, {70, 0.01}});
    CalcSFDR(s);
    EXPECT_NEAR(s.SFDRValue, 40.0, 1e-12);
    MakeSpectrum(s, 512, 0.0, {{30, 1.0}});
    CalcSFDR(s);
    EXPECT_EQ(s.SFDRValue, 0.0);
}

// Nothing to measure, or a measure that would divide by zero or take the logarithm of zero: 0, never NaN or inf.
TEST(SpectrumMeasures, DegenerateInputsGiveZero) {
    auto all = [](TSpectrum& s) {
        s.THDValue = s.THDNValue = s.SNRValue = s.SINADValue = s.SFDRValue = s.NFValue = -1.0;
        CalcTHD(s, 25);
        CalcTHDNoise(s);
        CalcSNR(s);
        CalcSINAD(s);
        CalcSFDR(s);
        CalcNF(s);
        return std::vector<double>{s.THDValue, s.THDNValue, s.SNRValue, s.SINADValue, s.SFDRValue, s.NFValue};
    };
    const std::vector<double> zeros(6, 0.0);
    TSpectrum s;
    MakeSpectrum(s, 64, 0.5, {});
    EXPECT_EQ(all(s), zeros) << "empty list";
    MakeSpectrum(s, 64, 0.0, {{10, 0.0}, {20, 0.0}});
    EXPECT_EQ(all(s), zeros) << "zero amplitudes and no noise";
    MakeSpectrum(s, 64, 0.5, {{10, 1.0}, {20, 0.5}});
    s.SetTime(0.0);  // no bin width
    const std::vector<double> noWidth = all(s);
    for (int i : {1, 2, 3, 5}) EXPECT_EQ(noWidth[i], 0.0) << i;
    for (double v : noWidth) EXPECT_TRUE(std::isfinite(v));
    // Marks far outside the spectrum read no bins beyond it.
    MakeSpectrum(s, 64, 0.5, {{10, 1.0}});
    TMark far;
    far.Freq = 1e9;
    far.Amplt = 0.5;
    s.MarkList().AddMark(far);
    for (double v : all(s)) EXPECT_TRUE(std::isfinite(v));
}

TEST(PeakMarks, LargestPeaks) {
    TSpectrum s;
    s.SetLength(12);
    s.SetTime(1.0);
    // Local maxima 3 (bin 2), 7 (bin 5) and 5 (bin 8); larger values at bins 0 and 11 are never marked.
    const double a[12] = {9, 1, 3, 2, 4, 7, 6, 1, 5, 2, 1, 9};
    std::copy(a, a + 12, s.Amplt());
    MarkLargestPeaks(s, 1);
    ASSERT_EQ(s.MarkList().Count(), 1);
    EXPECT_EQ(s.MarkList()[0].Freq, 5.0);
    EXPECT_EQ(s.MarkList()[0].Amplt, 7.0);
    MarkLargestPeaks(s, 10);
    EXPECT_EQ(Freqs(s), (std::vector<double>{2, 8, 5}));  // ascending amplitude
    MarkLargestPeaks(s, 0);
    EXPECT_EQ(s.MarkList().Count(), 0);

    // Peak search within TraceInterval / 200 * Fmax of F (Fmax = 12 Hz).
    EXPECT_EQ(FindPeakBin(s, 0.0, 3.3), 3.3);
    EXPECT_EQ(FindPeakBin(s, 100.0, 3.0), 0.0);   // bins 0 .. 9 searched: 9 at bin 0 wins
    EXPECT_EQ(FindPeakBin(s, 100.0, 8.0), 11.0);  // bins 2 .. 11
    EXPECT_EQ(FindPeakBin(s, 20.0, 8.0), 8.0);    // bins 7 .. 9
    EXPECT_EQ(HillClimb(s, 4.0), 5.0);
    EXPECT_EQ(HillClimb(s, 10.0), 8.0);
}

TEST(PeakMarks, InterpolationBetweenBins) {
    TSpectrum s;
    s.SetLength(16);
    s.SetTime(2.0);  // Df = 0.5 Hz
    for (int i = 0; i < 16; ++i) s.Amplt()[i] = 0.0;
    s.Amplt()[5] = 0.5;
    s.Amplt()[6] = 1.0;
    s.Amplt()[7] = 0.5;
    EXPECT_EQ(QuadraticPeak(s, 3.0), 3.0);  // A- = A+: the bin itself
    EXPECT_EQ(BarycentricPeak(s, 3.0), 3.0);
    s.Amplt()[7] = 0.25;
    EXPECT_NEAR(QuadraticPeak(s, 3.0), 3.0 + 0.5 * (0.25 - 0.5) / (2 - 0.5 - 0.25), 1e-15);
    EXPECT_NEAR(BarycentricPeak(s, 3.0), 3.0 + 0.5 * (0.25 - 0.5) / 1.75, 1e-15);
    // Jain with A- > A+ moves towards the lower bin: (5 + a / (a + 1)) Df with a = 1 / 0.5.
    EXPECT_NEAR(JainPeak(s, 3.0), (5 + 2.0 / 3.0) * 0.5, 1e-15);
    // A flat neighbourhood gives no division by zero.
    s.Amplt()[5] = s.Amplt()[6] = s.Amplt()[7] = 0.0;
    EXPECT_EQ(BarycentricPeak(s, 3.0), 3.0);
    EXPECT_EQ(JainPeak(s, 3.0), 3.0);
}

TEST(PeakMarks, GoertzelIsTheDftAtAnyFrequency) {
    const int n = 64;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = std::cos(0.3 * i) + 0.1 * i;
    for (double nu : {0.0, 5.0 / n, 0.123, 0.5}) {
        long double re = 0, im = 0;
        for (int i = 0; i < n; ++i) {
            re += x[i] * std::cos(2 * std::numbers::pi * nu * i);
            im -= x[i] * std::sin(2 * std::numbers::pi * nu * i);
        }
        const std::complex<double> g = GoertzelReal(x.data(), n, nu);
        EXPECT_NEAR(g.real(), static_cast<double>(re), 1e-11) << nu;
        EXPECT_NEAR(g.imag(), static_cast<double>(im), 1e-11) << nu;
    }
}

// The whole path after an FFT analysis: a harmonic mix analysed with a Hanning window, the three largest peaks
// marked and THD computed from them; then the peaks are filtered out of the signal.
struct Analysed {
    TSpectrumPoint point;
    TFFTAnalysis fft;

    explicit Analysed(const std::vector<double>& x, double T) {
        point.SetLength(static_cast<std::int64_t>(x.size()));
        point.SetSampleTime(T);
        std::copy(x.begin(), x.end(), point.TimeSignal().Re());
        fft.SetMPoint(&point);
        InstallPeakAnalysis(fft);
    }
};

std::vector<double> HarmonicMix(int n, int bin, double a1, double a2, double a3) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        const double w = 2 * std::numbers::pi * bin * i / n;
        x[i] = a1 * std::sin(w + 0.3) + a2 * std::sin(2 * w + 1.1) + a3 * std::sin(3 * w - 0.7);
    }
    return x;
}

TEST(PeakMarks, ThdOfAHarmonicMixThroughTheAnalysis) {
    Analysed a(HarmonicMix(1024, 40, 1.0, 0.1, 0.05), 512.0);  // dt = 0.5 s
    a.fft.SetWindow(wtHanning);
    a.fft.PeakTrace = ptLargest;
    a.fft.SetLargestPeaks(3);
    a.fft.THD = true;
    a.fft.SFDR = true;
    a.fft.AnalyzeData();
    const TSpectrum& s = a.fft.Spectrum();
    EXPECT_EQ(s.PeakWidth(), 6);
    ASSERT_EQ(s.MarkList().Count(), 3);
    EXPECT_EQ(Freqs(s), (std::vector<double>{40.0 / 512, 80.0 / 512, 120.0 / 512}));
    EXPECT_NEAR(s.THDValue, std::sqrt(0.01 + 0.0025) * 100, 1e-6);
    EXPECT_NEAR(s.SFDRValue, 20.0, 1e-6);

    // Removing each marked sinusoid leaves (almost) nothing of those lines.
    FilterPeaks(a.fft);
    const TTimeSignal& x = a.point.TimeSignal();
    double residual = 0.0;
    for (std::int64_t i = 0; i < x.Length(); ++i) residual = std::max(residual, std::abs(x.Re()[i]));
    EXPECT_LT(residual, 1e-6);

    EXPECT_THROW(FilterPeak(a.fft, 3), EngineError);
}

// Marks placed by the user follow each analysis: re-evaluated where they are (ptNone) or traced to the largest
// bin near them (ptCurrent), in every mark list.
TEST(PeakMarks, MarksFollowTheSpectrum) {
    const double df = 1.0 / 512;
    for (TPeakTrace trace : {ptNone, ptCurrent}) {
        Analysed a(HarmonicMix(1024, 40, 1.0, 0, 0), 512.0);
        a.fft.SetWindow(wtHanning);
        a.fft.PeakTrace = trace;
        a.fft.SetTraceInterval(10.0);  // +- 5 % of Fmax = 25.6 bins
        TMark mark;
        mark.Freq = (trace == ptNone ? 40 : 37) * df;
        a.fft.Spectrum().MarkListAt(0).AddMark(mark);
        mark.Freq = (trace == ptNone ? 39 : 52) * df;
        a.fft.Spectrum().MarkListAt(2).AddMark(mark);
        a.fft.AnalyzeData();
        const TMark& first = a.fft.Spectrum().MarkListAt(0)[0];
        const TMark& other = a.fft.Spectrum().MarkListAt(2)[0];
        EXPECT_EQ(first.Freq, 40 * df) << trace;
        EXPECT_NEAR(first.Amplt, 1.0, 1e-9) << trace;
        EXPECT_EQ(other.Freq, (trace == ptNone ? 39 : 40) * df) << trace;
        EXPECT_NEAR(other.Amplt, trace == ptNone ? 0.5 : 1.0, 1e-9) << trace;  // Hanning: half at the next bin
        EXPECT_EQ(a.fft.Spectrum().MarkListIndex(), 0);
    }
}

TEST(PeakMarks, PeakWidthFollowsTheWindow) {
    struct Row {
        TTimeWindow window;
        double attenuation;
        int width;
    };
    const Row rows[] = {{wtHanning, 200, 6},   {wtKaiser, 40, 6},      {wtKaiser, 60, 8},
                        {wtChebyshev, 100, 9}, {wtChebyshev, 101, 10}, {wtKaiser, 300, 23}};
    for (const Row& row : rows) {
        Analysed a(HarmonicMix(256, 10, 1, 0, 0), 256.0);
        a.fft.SetWindow(row.window);
        a.fft.SetSidelobeAtt(row.attenuation);
        a.fft.AnalyzeData();
        EXPECT_EQ(a.fft.Spectrum().PeakWidth(), row.width) << row.window << " " << row.attenuation;
        EXPECT_EQ(a.fft.Spectrum().MarkList().Count(), 0);  // no marks were asked for
    }
}

// Between bins, the interpolating estimators find a sine's frequency and the single-frequency DFT its amplitude.
TEST(PeakMarks, RefinedPeakOfASineBetweenBins) {
    const int n = 1024;
    const double T = 1024.0;  // Df = 1/1024 Hz, rate 1 Hz
    const double bin = 100.3;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = 2.0 * std::sin(2 * std::numbers::pi * bin * i / n + 0.4);
    struct Row {
        TInterpolation interpolation;
        double tolerance;  // in bins
    };
    const Row rows[] = {{itNone, 0.5}, {itQuinnSecond, 0.01}, {itNumeric, 0.01}};
    for (const Row& row : rows) {
        Analysed a(x, T);
        a.fft.Interpolation = row.interpolation;
        a.fft.PeakTrace = ptLargest;
        a.fft.AnalyzeData();
        ASSERT_EQ(a.fft.Spectrum().MarkList().Count(), 1);
        const TMark& mark = a.fft.Spectrum().MarkList()[0];
        EXPECT_NEAR(mark.Freq * T, row.interpolation == itNone ? 100.0 : bin, row.tolerance) << row.interpolation;
        if (row.interpolation != itNone) {
            EXPECT_NEAR(mark.Amplt, 2.0, 0.01) << row.interpolation;
        }
    }
}

// Evaluated between bins, the amplitude is scaled like the spectrum: decibels relative to 1 or to the largest bin,
// the same for amplitude and power spectra.
TEST(PeakMarks, EvaluatedAmplitudeInDecibels) {
    struct Row {
        TSpectrumType type;
        TLogType log;
        double expected;
    };
    const double db2 = 20 * std::log10(2.0);
    const Row rows[] = {
        {stAmplt, ltAbsolute, 0.0}, {stAmplt, ltRelative, db2}, {stPower, ltAbsolute, 0.0}, {stPower, ltRelative, db2}};
    for (const Row& row : rows) {
        Analysed a(HarmonicMix(256, 16, 2.0, 0, 0), 256.0);
        a.fft.Interpolation = itBarycentric;
        a.fft.SetSpectrumType(row.type);
        a.fft.SetLogType(row.log);
        a.fft.SetLogarithmic(true);
        a.fft.AnalyzeData();
        EXPECT_NEAR(Amplt(a.fft, 16.0 / 256), row.expected, 1e-6) << row.type << " " << row.log;
        EXPECT_NEAR(a.fft.Spectrum().Amplt()[16], row.expected, 1e-6) << row.type << " " << row.log;
    }
}

TEST(PeakMarks, GoertzelNeedsAPreparedSignal) {
    TFFTAnalysis fft;
    fft.Interpolation = itQuadratic;
    try {
        Complex(fft, 1.0);
        FAIL();
    } catch (const ENotInitialized& e) {
        EXPECT_STREQ(e.what(), "Goertz not initalized!");
    }
    EXPECT_THROW(InitPeakAnalysis(fft), EMPointIsNil);

    // Prepared without a transform, the values at a bin frequency are those of the analysis.
    Analysed a(HarmonicMix(256, 16, 1.5, 0, 0), 256.0);
    a.fft.Interpolation = itQuadratic;
    InitPeakAnalysis(a.fft);
    EXPECT_NEAR(Amplt(a.fft, 16.0 / 256), 1.5, 1e-12);
}

}  // namespace
}  // namespace engine
