/*
 * Drives the signal generator through a measuring point and compares the samples it leaves in the
 * point's time signal with closed-form values. A small fixture owns both objects and fills the
 * signal with a marker, so a test can tell samples that were written from samples left alone. The
 * usual order is to size the signal, link the point, set the parameters, run ProcessData or
 * AnalyzeData, then copy the samples out. Failures take two forms here: missing entry data throws,
 * while unusable noise parameters set ParameterError and leave the signal as it was.
 */
#include "analysis/spectral/engine/unused/signal_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/measuring_point.h"

namespace engine {
namespace {

// Far outside the values the tests expect, so a sample still equal to it was not written.
constexpr double kUnwritten = -777.0;

// A point whose time signal holds n samples over T seconds, pre-filled with a marker value.
struct GeneratedPoint {
    TSpectrumPoint point;
    TSignal generator;

    // Length comes before Fill, which loops up to Length() and would mark nothing on an empty
    // signal.
    GeneratedPoint(std::int64_t n, double T) {
        point.TimeSignal().SetLength(n);
        point.TimeSignal().SetTime(T);
        Fill(kUnwritten);
        // The generator works on this address in later calls, so a copied or moved fixture would
        // still be linked to the old point. Declaring point before generator also means the
        // generator is destroyed first.
        generator.SetMPoint(&point);
    }
    void Fill(double value) {
        for (std::int64_t i = 0; i < point.TimeSignal().Length(); ++i) point.TimeSignal().Re()[i] = value;
    }
    // Returns a copy, so a result taken before another ProcessData call survives the overwrite.
    std::vector<double> Samples() const {
        const TTimeSignal& s = point.TimeSignal();
        return std::vector<double>(s.Re(), s.Re() + s.Length());
    }
    // Exact comparison is fine because the marker is stored and read back without arithmetic. A
    // zero-length signal would also count as unwritten.
    bool Unwritten() const {
        for (double v : Samples())
            if (v != kUnwritten) return false;
        return true;
    }
};

TEST(SignalGenerator, SineComponentsAndOffsets) {
    GeneratedPoint f(100, 1.0);
    f.generator.SetSA1(2.0);
    f.generator.ProcessData();
    EXPECT_NEAR(f.Samples()[25], 2.0, 1e-12);  // a quarter period of 1 Hz
    EXPECT_NEAR(f.Samples()[75], -2.0, 1e-12);

    // Three components with phases and the offsets; Harmonic puts 2 and 3 at 2 SF1 and 3 SF1; FDV divides.
    f.generator.SetSF1(4.0);
    f.generator.SetSP1(30.0);
    f.generator.SetSA2(0.5);
    f.generator.SetSF2(99.0);  // replaced by 2 SF1
    f.generator.SetSA3(0.25);
    f.generator.SetSP3(-45.0);
    f.generator.SetDC1(1.0);
    f.generator.SetDC2(0.5);
    f.generator.SetDC3(-0.25);
    f.generator.SetHarmonic(true);
    // FDV divides SF1 to 4 / 2 = 2 Hz, and Harmonic then gives 4 and 6 Hz. The offsets add up to 1
    // + 0.5 - 0.25 = 1.25.
    f.generator.SetFDV(2.0);
    f.generator.AnalyzeData();
    for (int i : {0, 7, 33, 99}) {
        const double t = i / 100.0;
        const double expected = 2.0 * std::sin(2 * std::numbers::pi * 2.0 * t + std::numbers::pi / 6) +
                                0.5 * std::sin(2 * std::numbers::pi * 4.0 * t) +
                                0.25 * std::sin(2 * std::numbers::pi * 6.0 * t - std::numbers::pi / 4) + 1.25;
        EXPECT_NEAR(f.Samples()[i], expected, 1e-12) << i;
    }
    // A zero divisor is stored as 1, which leaves the frequencies undivided.
    f.generator.SetFDV(0.0);
    EXPECT_EQ(f.generator.FDV(), 1.0);
}

// Real-time mode continues the waveform: two calls of 50 samples equal one of 100 at the same interval; without
// it every call starts again at SP1.
TEST(SignalGenerator, RealTimeContinuesTheWaveform) {
    for (TSignalType type : {stSine, stTriangle, stSquare, stChirp, stMultiply, stImpuls}) {
        // Both have the same sample interval, 1.0 / 100 = 0.5 / 50 = 0.01 s; otherwise the samples
        // could not be compared index by index.
        GeneratedPoint whole(100, 1.0);
        GeneratedPoint half(50, 0.5);
        for (TSignal* g : {&whole.generator, &half.generator}) {
            g->SetSignalType(type);
            g->SetSF1(3.0);
            g->SetSA2(0.5);
            g->SetSF2(7.0);
            g->SetSA3(type == stChirp ? 0.0 : 0.2);
            g->SetSF3(1.0);
            g->SetSP1(20.0);
            g->SetRealTime(true);
        }
        // For the chirp, SA3 is relative to the block: 1.0 x 1 s and 2.0 x 0.5 s are the same
        // sweep length.
        if (type == stChirp) {  // chirp length = the whole block, so both runs sweep over the same 100 samples
            whole.generator.SetSA3(1.0);
            half.generator.SetSA3(2.0);
        }
        whole.generator.ProcessData();
        half.generator.ProcessData();
        const std::vector<double> first = half.Samples();
        half.generator.ProcessData();
        const std::vector<double> second = half.Samples();
        const std::vector<double> expected = whole.Samples();
        for (int i = 1; i < 50; ++i) {
            EXPECT_NEAR(first[i], expected[i], 1e-12) << type << " sample " << i;
            EXPECT_NEAR(second[i], expected[50 + i], 1e-12) << type << " sample " << 50 + i;
        }
        // Index 0 of the second block is the join: it must follow on from sample 49 instead of
        // restarting at SP1.
        EXPECT_NEAR(second[0], expected[50], 1e-12) << type;  // also where the sinc has its undefined point
        // The counter has advanced by 50 samples in both calls; without real-time mode, below, it
        // stays at 0.
        EXPECT_EQ(half.generator.Counter(), 100);
    }

    GeneratedPoint f(50, 0.5);
    f.generator.SetSP1(90.0);
    f.generator.ProcessData();
    const std::vector<double> first = f.Samples();
    f.generator.ProcessData();
    EXPECT_EQ(f.Samples(), first);
    EXPECT_DOUBLE_EQ(first[0], 1.0);
    EXPECT_EQ(f.generator.Counter(), 0);
}

TEST(SignalGenerator, WaveformSamples) {
    struct Row {
        TSignalType type;
        std::vector<double> expected;
    };
    // n = 8 over 1 s, SF1 = 1 Hz: the wave angle advances 45 degrees per sample.
    const Row rows[] = {
        {stTriangle, {0, 0.5, 1, 0.5, 0, -0.5, -1, -0.5}},
        {stSquare, {1.5, 1.5, 1.5, 1.5, -0.5, -0.5, -0.5, -0.5}},  // SA1 1, DC1 0.5
        {stDelta, {4, 0, 0, 0, 0, 0, 0, 0}},                       // n SA1 / 2 at sample 0
        {stCenteredDelta, {0, 0, 0, 0, 4, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        GeneratedPoint f(8, 1.0);
        f.generator.SetSignalType(row.type);
        // The offset shifts the square wave's +1 and -1 to 1.5 and -0.5; the other shapes are
        // checked without one.
        f.generator.SetDC1(row.type == stSquare ? 0.5 : 0.0);
        f.generator.ProcessData();
        const std::vector<double> x = f.Samples();
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(x[i], row.expected[i], 1e-12) << row.type << " sample " << i;
    }

    // A negative phase continues the triangle rather than leaving samples unwritten.
    GeneratedPoint f(8, 1.0);
    f.generator.SetSignalType(stTriangle);
    // The angle starts at -90 degrees, the trough, and two steps of 45 degrees bring it to the
    // zero crossing at sample 2.
    f.generator.SetSP1(-90.0);
    f.generator.ProcessData();
    EXPECT_NEAR(f.Samples()[0], -1.0, 1e-12);
    EXPECT_NEAR(f.Samples()[2], 0.0, 1e-12);
}

TEST(SignalGenerator, ChirpSincAndProduct) {
    // Sweep from 0 to 10 Hz over 1 s: phase 2 pi integral of 10 t dt = 10 pi t^2.
    GeneratedPoint chirp(1000, 1.0);
    chirp.generator.SetSignalType(stChirp);
    chirp.generator.SetSF1(0.0);
    chirp.generator.SetDC1(0.25);  // SF1 0 alone would mean "no signal"
    chirp.generator.SetSF2(10.0);
    chirp.generator.SetSA2(1.0);
    chirp.generator.ProcessData();
    // At i = 100, t = 0.1 s and the phase is 0.1 pi, so the sample is 0.309 + 0.25 = 0.559.
    for (int i : {0, 100, 333, 999}) {
        const double t = i / 1000.0;
        EXPECT_NEAR(chirp.Samples()[i], std::sin(10 * std::numbers::pi * t * t) + 0.25, 1e-9) << i;
    }

    // sin(x) / x with x = 2 pi SF1 t; zero frequencies of the other components become 1 (stored).
    GeneratedPoint sinc(64, 2.0);
    sinc.generator.SetSignalType(stImpuls);
    sinc.generator.SetSF1(0.75);
    sinc.generator.ProcessData();
    // At x = 0 the quotient is 0 / 0; the generator writes 0 there, not the limit 1, so the loop
    // below starts past it.
    EXPECT_EQ(sinc.Samples()[0], 0.0);
    for (int i : {1, 10, 63}) {
        const double x = 2 * std::numbers::pi * 0.75 * i * 2.0 / 64;
        EXPECT_NEAR(sinc.Samples()[i], std::sin(x) / x, 1e-12) << i;
    }
    EXPECT_EQ(sinc.generator.SF2(), 1.0);
    EXPECT_EQ(sinc.generator.SF3(), 1.0);

    GeneratedPoint product(100, 1.0);
    product.generator.SetSignalType(stMultiply);
    product.generator.SetSA1(2.0);
    product.generator.SetSF1(3.0);
    product.generator.SetSA2(0.5);
    product.generator.SetSF2(11.0);
    // stMultiply yields the product plus both components. The product term alone is 8 Hz and 14 Hz
    // at amplitude 0.5, beside the 3 Hz and 11 Hz lines.
    product.generator.ProcessData();
    for (int i : {3, 41}) {
        const double s1 = std::sin(2 * std::numbers::pi * 3.0 * i / 100.0);
        const double s2 = std::sin(2 * std::numbers::pi * 11.0 * i / 100.0);
        EXPECT_NEAR(product.Samples()[i], 2.0 * 0.5 * s1 * s2 + 2.0 * s1 + 0.5 * s2, 1e-12);
    }
}

TEST(SignalGenerator, NoiseAndItsParameters) {
    GeneratedPoint gauss(65536, 1.0);
    // The fixed seed makes the statistics repeatable. For Gaussian noise DC1 is the mean and DC2
    // the standard deviation; the mean of 65536 samples has a standard error of 2 / 256 = 0.008,
    // well inside the 0.05 tolerance.
    gauss.generator.SeedRandom(11);
    gauss.generator.SetSignalType(stGaussNoise);
    gauss.generator.SetDC1(3.0);
    gauss.generator.SetDC2(2.0);
    gauss.generator.ProcessData();
    double mean = 0.0, square = 0.0;
    for (double v : gauss.Samples()) mean += v;
    mean /= 65536.0;
    for (double v : gauss.Samples()) square += (v - mean) * (v - mean);
    EXPECT_NEAR(mean, 3.0, 0.05);
    EXPECT_NEAR(std::sqrt(square / 65536.0), 2.0, 0.05);
    EXPECT_FALSE(gauss.generator.ParameterError());

    GeneratedPoint uniform(4096, 1.0);
    uniform.generator.SetSignalType(stRandomNoise);
    // For uniform noise DC1 and DC2 are the lower and upper limits, the upper one excluded. The
    // bounds hold for any sequence, so no seed is set.
    uniform.generator.SetDC1(-1.0);
    uniform.generator.SetDC2(0.5);
    uniform.generator.ProcessData();
    for (double v : uniform.Samples()) {
        ASSERT_GE(v, -1.0);
        ASSERT_LT(v, 0.5);
    }

    // Invalid noise parameters write nothing and report it.
    GeneratedPoint flat(64, 1.0);
    flat.generator.SetSignalType(stRandomNoise);
    flat.generator.SetDC1(0.5);
    // Equal limits leave an empty range. ProcessData does not throw for this, so a caller learns
    // of it from ParameterError.
    flat.generator.SetDC2(0.5);
    flat.generator.ProcessData();
    EXPECT_TRUE(flat.Unwritten());
    EXPECT_TRUE(flat.generator.ParameterError());
    GeneratedPoint noDeviation(64, 1.0);
    noDeviation.generator.SetSignalType(stGaussNoise);
    noDeviation.generator.SetDC1(1.0);
    noDeviation.generator.SetDC2(-1.0);
    noDeviation.generator.ProcessData();
    EXPECT_TRUE(noDeviation.Unwritten());
    EXPECT_TRUE(noDeviation.generator.ParameterError());
}

TEST(SignalGenerator, NothingToGenerate) {
    for (TSignalType type : {stSine, stTriangle, stDelta, stGaussNoise, stChirp}) {
        GeneratedPoint f(16, 1.0);
        f.generator.SetSignalType(type);
        f.generator.SetSF1(0.0);
        f.generator.SetDC1(0.0);
        // DC2 = 1 is a valid deviation for the Gaussian case, so what stops it is SF1 and DC1 both
        // being zero, not a parameter error. Old samples stay in place; they are not cleared.
        f.generator.SetDC2(1.0);
        f.generator.ProcessData();
        EXPECT_TRUE(f.Unwritten()) << type;
    }
    GeneratedPoint inactive(16, 1.0);
    inactive.point.Active = false;
    inactive.generator.ProcessData();
    EXPECT_TRUE(inactive.Unwritten());

    GeneratedPoint adjusted(16, 1.0);
    adjusted.generator.SetSignalType(stDelta);
    // Without the adjustment stDelta puts its pulse at sample 0 and zeros after it; with it,
    // sample 8, the middle of 16, holds 0.001.
    adjusted.generator.SetAdjustPhase(true);
    adjusted.generator.ProcessData();
    EXPECT_DOUBLE_EQ(adjusted.Samples()[8], 0.001);
}

TEST(SignalGenerator, EntryErrors) {
    // Returns the text so that the exact message can be compared. A missing throw shows up as "no
    // error", and any other exception type escapes and fails the test.
    auto message = [](TSignal& g) {
        try {
            g.ProcessData();
        } catch (const EEntryInvalid& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    TSignal unlinked;
    EXPECT_EQ(message(unlinked), "TimeSignal = nil!");
    EXPECT_TRUE(unlinked.ParameterError());

    // Length without time here, and time without length below, so each check is reached on its
    // own.
    TSpectrumPoint noTime;
    noTime.TimeSignal().SetLength(8);
    TSignal g1;
    g1.SetMPoint(&noTime);
    EXPECT_EQ(message(g1), "Sample time is zero!");

    TSpectrumPoint empty;
    empty.TimeSignal().SetTime(1.0);
    TSignal g2;
    g2.SetMPoint(&empty);
    EXPECT_EQ(message(g2), "Time signal length is zero!");
}

}  // namespace
}  // namespace engine
