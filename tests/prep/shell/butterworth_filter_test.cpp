/*
 * Exercises the Butterworth filters in three layers: the design of section coefficients, the
 * filter that runs them sample by sample, and the drivers that filter a whole buffer or ECG work
 * file. Designs are judged partly against fixed coefficients and partly by the amplitude that Gain
 * measures on a long sine. An IirFilter carries its history from call to call and starts in the
 * steady state of its first input unless ResetToZero is called before, and several tests rest on
 * that difference. The design functions take the sample period in seconds, while the helpers here
 * take the rate in Hz.
 */
#include "prep/shell/butterworth_filter.h"

#include "common/user_error.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace prep {
namespace {

using test_support::TempDir;

// The ECG band-pass (four sections, 0.5-40 Hz) at `rate`.
FilterDesign EcgBand(double rate = 500) { return DesignBandPass(4, 0.5, 40.0, 1.0 / rate); }

// amplitude x sin(2 pi f t) + offset at `rate`, `n` samples.
std::vector<double> Sine(std::size_t n, double amplitude, double f, double rate, double offset = 0) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = amplitude * std::sin(2 * std::numbers::pi * f * static_cast<double>(i) / rate) + offset;
    return x;
}

// The same rounded into 16-bit samples.
std::vector<std::int16_t> SineSamples(std::size_t n, double amplitude, double f, double rate, double offset = 0) {
    std::vector<std::int16_t> s;
    // lround rounds halves away from zero, and the cast does not limit, so amplitude plus offset
    // must stay within the 16-bit range.
    for (double v : Sine(n, amplitude, f, rate, offset)) s.push_back(static_cast<std::int16_t>(std::lround(v)));
    return s;
}

// Reference coefficients of the 0.5-40 Hz band-pass at 500 Hz (four sections), computed independently from the
// closed-form design equations.
TEST(ButterworthDesign, BandPassCoefficientsAt500Hz) {
    const FilterDesign d = EcgBand();
    // A mismatch has to end the test here, because the loop below indexes the coefficient arrays
    // up to section 4.
    ASSERT_EQ(d.Sections(), 4);
    struct Row {
        int section;
        double A, B, C, D, E;
    };
    const Row rows[] = {
        {1, 0.055212116707, -3.60331153435, 5.03715788798, -3.2638151649, 0.829977747422},
        {4, 0.0411303676094, -3.19356761702, 3.75244000766, -1.92211101307, 0.363245279434},
    };
    for (const Row& r : rows) {
        // The table counts sections from 1 and the arrays from 0, so section 4 reads index 3.
        const int k = r.section - 1;
        EXPECT_NEAR(d.A[k], r.A, 1e-11) << r.section;
        // The references carry about 12 significant digits. For B, C and D, with values up to
        // about 5, that alone leaves an error of up to 5e-12, so their tolerance is wider than
        // that of the smaller A and E.
        EXPECT_NEAR(d.B[k], r.B, 1e-10) << r.section;
        EXPECT_NEAR(d.C[k], r.C, 1e-10) << r.section;
        EXPECT_NEAR(d.D[k], r.D, 1e-10) << r.section;
        EXPECT_NEAR(d.E[k], r.E, 1e-11) << r.section;
    }
}

// Steady-state amplitude of a sine of amplitude 1000 after the band-pass (the first 40 s discarded).
double Gain(const FilterDesign& design, double f, double rate) {
    IirFilter filter(design);
    filter.ResetToZero();
    // 60 s of signal, of which the last 20 s are measured: even at 0.5 Hz that still covers ten
    // full periods.
    const std::vector<double> x = Sine(static_cast<std::size_t>(rate * 60), 1000.0, f, rate);
    double peak = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double y = filter.Step(x[i]);
        // The absolute value lets troughs count as well as crests, which halves the chance spacing
        // between a sample and the true peak when a period holds few samples, such as 12.5 at 40
        // Hz and 500 Hz.
        if (static_cast<double>(i) > rate * 40) peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

// Three decibels down means the amplitude is divided by the square root of 2, so 1000 becomes
// 707.1 at exactly 0.5 and 40 Hz.
TEST(ButterworthDesign, BandPassIsThreeDecibelsDownAtBothCutOffs) {
    const FilterDesign d = EcgBand();
    EXPECT_NEAR(Gain(d, 0.5, 500), 707.1, 2.0);
    EXPECT_NEAR(Gain(d, 40.0, 500), 707.1, 2.0);
    EXPECT_NEAR(Gain(d, 5.0, 500), 1000.0, 5.0);  // pass band
    EXPECT_LT(Gain(d, 120.0, 500), 20.0);         // stop band
}

// The low-pass and high-pass are pinned at their cut-off by the same 707.1, and then probed on one
// side only. The band-stop is probed in the middle of its band and far below it.
TEST(ButterworthDesign, OtherKindsBehaveAsTheirNames) {
    const double T = 1.0 / 500;
    EXPECT_NEAR(Gain(DesignLowPass(4, 40.0, T), 40.0, 500), 707.1, 2.0);
    EXPECT_NEAR(Gain(DesignLowPass(4, 40.0, T), 2.0, 500), 1000.0, 2.0);
    EXPECT_NEAR(Gain(DesignHighPass(4, 5.0, T), 5.0, 500), 707.1, 2.0);
    EXPECT_LT(Gain(DesignHighPass(4, 5.0, T), 0.5, 500), 5.0);
    const FilterDesign notch = DesignBandStop(4, 45.0, 55.0, T);
    EXPECT_LT(Gain(notch, 50.0, 500), 10.0);
    EXPECT_NEAR(Gain(notch, 5.0, 500), 1000.0, 5.0);
}

TEST(ButterworthDesign, PrewarpsWithTheTangent) {
    // w1 = tan(0.001 pi), w2 = tan(0.08 pi) give bw^2 / R as A of a section; checked through section 1's A.
    const double w1 = std::tan(0.001 * std::numbers::pi), w2 = std::tan(0.08 * std::numbers::pi);
    // 9 pi / 16 is the first left-half-plane pole angle of an eighth-order Butterworth prototype,
    // two orders for each of the four sections. Its cosine is about -0.195, so O comes out
    // positive.
    const double bw = w2 - w1, ck = std::cos(9 * std::numbers::pi / 16);
    const double O = -2 * bw * ck;
    const double R = 1 + O + bw * bw + 2 * w1 * w2 + O * w1 * w2 + w1 * w1 * w2 * w2;
    // In numbers: w1 = 0.00314, w2 = 0.2568, bw = 0.2536 and R = 1.165 give 0.0643 / 1.165 =
    // 0.0552, the A of section 1 in the reference table. Without the tangent the result would miss
    // the 1e-15 tolerance by far.
    EXPECT_NEAR(EcgBand().A[0], bw * bw / R, 1e-15);
}

// Equal band limits and a cut-off exactly at half the rate are refused too, so both bounds are
// strict. The figures in the messages also check the computed limit: a rate of 64 Hz must report
// 32.00 Hz.
TEST(ButterworthDesign, RefusesUnstableOrMeaninglessCutOffs) {
    // The band kinds use low and high, the low-pass and high-pass use cutoff; the fields that a
    // kind does not use are 0.
    struct Case {
        FilterKind kind;
        double cutoff, low, high, rate;
        const char* message_part;
    };
    const Case cases[] = {
        {FilterKind::BandPass, 0, 40.0, 0.5, 500, "must be below the upper"},  // passed as (high, low)
        {FilterKind::BandPass, 0, 10.0, 10.0, 500, "must be below the upper"},
        {FilterKind::BandPass, 0, 0.0, 40.0, 500, "lower cut-off frequency must be above 0"},
        {FilterKind::BandStop, 0, -1.0, 40.0, 500, "lower cut-off frequency must be above 0"},
        {FilterKind::BandPass, 0, 0.5, 250.0, 500, "below half the sampling rate (250.00 Hz)"},
        {FilterKind::BandPass, 0, 0.5, 40.0, 64, "below half the sampling rate (32.00 Hz)"},
        {FilterKind::HighPass, 0.0, 0, 0, 500, "lower cut-off frequency must be above 0"},
        {FilterKind::LowPass, 300.0, 0, 0, 500, "below half the sampling rate"},
        {FilterKind::BandPass, 0, 0.5, 40.0, 0, "sampling rate must be above 0"},
    };
    for (const Case& c : cases) {
        try {
            // A rate of 0 is handed over as a period of 0, so the refusal comes from the design
            // and not from a division in the test.
            DesignFilter(c.kind, c.cutoff, c.low, c.high, c.rate > 0 ? 1.0 / c.rate : 0.0);
            ADD_FAILURE() << "accepted " << c.low << " " << c.high << " at " << c.rate;
        } catch (const common::UserError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message_part));
        }
    }
}

TEST(ButterworthFilter, OutputIsRoundedHalfToEvenAndLimitedTo16BitsWithoutWrap) {
    const std::pair<double, int> cases[] = {{-40000, -32767}, {40000, 32767},     {32767.6, 32767},
                                            {32767.5, 32767}, {-32768.0, -32767}, {2.5, 2},
                                            {3.5, 4},         {-2.5, -2},         {-0.4, 0}};
    for (const auto& [y, out] : cases) EXPECT_EQ(FilterOutputToSample(y), out) << y;
}

TEST(ButterworthFilter, ConstantInputGivesZeroFromTheFirstSample) {
    // The filter starts in the steady state of its first value: a DC offset makes no start transient.
    IirFilter f(EcgBand());
    std::vector<std::int16_t> in(5000, 1500), out(5000);
    f.Process(std::span<const std::int16_t>(in), std::span<std::int16_t>(out));
    for (std::int16_t v : out) ASSERT_EQ(v, 0);

    // From zero history (the old start) the same input rings for seconds and then decays to 0.
    IirFilter z(EcgBand());
    z.ResetToZero();
    std::vector<std::int16_t> outz(20000);
    std::vector<std::int16_t> inz(20000, 1500);
    z.Process(std::span<const std::int16_t>(inz), std::span<std::int16_t>(outz));
    // The first 1000 samples are 2 s at 500 Hz; the last of the 20000 lies at 40 s, when the
    // ringing has fallen below half a unit and rounds to 0.
    EXPECT_GT(*std::max_element(outz.begin(), outz.begin() + 1000), 500);
    EXPECT_EQ(outz.back(), 0);
}

TEST(ButterworthFilter, SteadyStartMatchesTheZeroStartOnceTheTransientHasDied) {
    // The offset of 300 is what the two starts treat differently: one removes it at once, the
    // other sees it as a step.
    const std::vector<double> x = Sine(30000, 800, 4, 500, 300);
    std::vector<double> a(x.size()), b(x.size());
    IirFilter steady(EcgBand());
    steady.Process(std::span<const double>(x), std::span<double>(a));
    IirFilter zero(EcgBand());
    zero.ResetToZero();
    zero.Process(std::span<const double>(x), std::span<double>(b));
    // Comparison begins at 50 s and on rounded output, since the unrounded values may still differ
    // by a tiny remainder of the transient.
    for (std::size_t i = 25000; i < x.size(); ++i)
        ASSERT_EQ(FilterOutputToSample(a[i]), FilterOutputToSample(b[i])) << i;
}

TEST(ButterworthFilter, BlockByBlockEqualsOneCall) {
    std::vector<std::int16_t> x(10007);
    // A repeatable scatter of values from -2000 to 2000, with large jumps between neighbours.
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<std::int16_t>((i * 7919) % 4001) - 2000;
    std::vector<std::int16_t> whole(x.size()), pieces(x.size());
    IirFilter a(EcgBand(360));
    a.Process(std::span<const std::int16_t>(x), std::span<std::int16_t>(whole));
    IirFilter b(EcgBand(360));
    for (std::size_t i = 0; i < x.size(); i += 1000) {
        // The 10007 samples make ten blocks of 1000 and a last one of 7. Only the first block may
        // set the steady start; if later calls set it again, their output would jump at each block
        // border.
        const std::size_t n = std::min<std::size_t>(1000, x.size() - i);
        b.Process(std::span<const std::int16_t>(x.data() + i, n), std::span<std::int16_t>(pieces.data() + i, n));
    }
    EXPECT_EQ(whole, pieces);
}

TEST(ButterworthFilter, SectionCountOtherThanFourTakesTheGeneralPath) {
    // Two designs of the same order cannot be compared directly; a one-section band-pass must still pass its
    // centre frequency and reject DC.
    const FilterDesign d = DesignBandPass(1, 5.0, 20.0, 1.0 / 500);
    // The centre of a band-pass is the geometric mean of its limits, here the root of 5 x 20 = 10
    // Hz.
    EXPECT_GT(Gain(d, 10.0, 500), 900.0);
    IirFilter f(d);
    std::vector<double> in(3000, 100.0), out(3000);
    f.Process(std::span<const double>(in), std::span<double>(out));
    EXPECT_NEAR(out.back(), 0.0, 1e-9);
}

TEST(FilterBufferDriver, FiltersOnlyTheGivenCountIntoWholeNumbers) {
    const std::vector<double> in = Sine(4000, 1000, 10, 500, 0.3);
    // The filler -1 beyond the span of 4000 shows any write past the given count.
    std::vector<double> out(10000, -1.0);
    FilterBuffer(FilterKind::BandPass, in, std::span<double>(out.data(), 4000), 0, 0.5, 40.0, 1.0 / 500);
    for (std::size_t i = 0; i < 4000; ++i) ASSERT_EQ(out[i], std::nearbyint(out[i]));
    EXPECT_EQ(out[4000], -1.0);
    EXPECT_THROW(FilterBuffer(FilterKind::BandPass, in, std::span<double>(out.data(), 4000), 0, 40.0, 0.5, 1.0 / 500),
                 common::UserError);
}

TEST(FilterWorkFileDriver, FiltersSamplesAndCopiesTheTrailerInPlace) {
    TempDir dir;
    const auto p = dir / "Temp1.tmp";
    WriteEcgWorkFile(p, SineSamples(6000, 700, 10, 500, 2000), 500);
    // The fallback rate, the last argument, is 0 here, so the design can only work with the 500 Hz
    // of the trailer. It is a rate in Hz, whereas FilterBuffer takes a period in that place.
    FilterWorkFile(FilterKind::BandPass, p, p, 0, 0.5, 40.0, 0);
    const auto w = ReadAllWords(p);
    ASSERT_EQ(w.size(), 6004u);
    EXPECT_EQ(std::vector<std::int16_t>(w.end() - 4, w.end()), (std::vector<std::int16_t>{500, 500, 11, 111}));
    // The DC offset of 2000 is gone from the start; the 10 Hz sine passes.
    EXPECT_LT(std::abs(w[0]), 5);
    EXPECT_NEAR(*std::max_element(w.begin() + 3000, w.end() - 4), 700, 15);
    // Source and target are the same path, so a count of one also shows that no temporary file
    // stays behind.
    EXPECT_EQ(test_support::FileCount(dir.path()), 1u);
}

TEST(FilterWorkFileDriver, FileWithoutTrailerUsesTheFallbackRateOrIsRefused) {
    TempDir dir;
    const auto p = dir / "chan.bin";
    const std::vector<std::int16_t> s = SineSamples(3000, 700, 50, 1000);
    {
        EcgWorkFileWriter w(p);
        w.Append(s);
        w.FinishWithoutTrailer();
    }
    const std::string before = test_support::ReadText(p);
    // With neither a trailer nor a fallback rate there is nothing to design for, and the refusal
    // must leave the bytes of the file untouched.
    EXPECT_THROW(FilterWorkFile(FilterKind::BandPass, p, p, 0, 0.5, 40.0, 0), common::UserError);
    EXPECT_EQ(test_support::ReadText(p), before);

    // At 1000 Hz a 50 Hz sine lies above the 40 Hz cut-off; the last four samples are copied unfiltered.
    FilterWorkFile(FilterKind::BandPass, p, dir / "out.bin", 0, 0.5, 40.0, 1000);
    const auto w = ReadAllWords(dir / "out.bin");
    ASSERT_EQ(w.size(), s.size());
    // Taken at 500 Hz, the same samples would be a 25 Hz sine and pass at almost 700, so a peak
    // below 600 shows that the fallback of 1000 was used.
    EXPECT_LT(*std::max_element(w.begin() + 2000, w.end() - 4), 600);
    EXPECT_TRUE(std::equal(w.end() - 4, w.end(), s.end() - 4));
}

}  // namespace
}  // namespace prep
