// Measuring point, time signal and spectrum: sizing, time axis, conversions and their failures.

#include "analysis/spectral/engine/measuring_point.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "analysis/spectral/engine/exceptions.h"
#include "analysis/spectral/engine/fft_analysis.h"
#include "analysis/spectral/engine/random.h"

#if defined(__SANITIZE_ADDRESS__)
// The out-of-memory tests ask for more than any machine has; the sanitizer must report that as a failed
// allocation (as the normal allocator does) instead of stopping the program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace engine {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;

TEST(SpectrumPoint, LengthIsRoundedUpToAPowerOfTwo) {
    struct Case {
        std::int64_t request;
        bool complex;
        std::int64_t length;
        std::int64_t bins;
    };
    // A real signal gets half as many bins as samples, a complex one as many as samples. Length 1
    // is the edge case: halving would give 0 bins, yet one is kept. A request that is already a
    // power of two, such as 1024, stays as it is.
    for (const Case c : {Case{3, false, 4, 2}, Case{1, false, 1, 1}, Case{1000, false, 1024, 512},
                         Case{1000, true, 1024, 1024}, Case{1024, false, 1024, 512}}) {
        SCOPED_TRACE(c.request);
        TSpectrumPoint p;
        p.SetComplex(c.complex);
        p.SetLength(c.request);
        EXPECT_EQ(p.Length(), c.length);
        EXPECT_EQ(p.TimeSignal().Length(), c.length);
        EXPECT_EQ(p.Spectrum().Length(), c.bins);
        EXPECT_EQ(p.TimeSignal().Complex(), c.complex);
    }
    // 200,000,000 lies between 2^27 = 134,217,728 and 2^28 = 268,435,456, so it goes up to the
    // latter.
    EXPECT_EQ(RoundUpToPowerOfTwo(200'000'000), 268'435'456);
}

TEST(SpectrumPoint, ZeroLengthChangesNothingAndNegativeIsRefused) {
    TSpectrumPoint p;
    p.SetLength(8);
    // The marker value and the saved pointer show a reallocation or a clearing that the length
    // alone would hide.
    p.TimeSignal().Re()[3] = 42.0;
    const double* buffer = p.TimeSignal().Re();
    p.SetLength(0);
    p.SetLength(8);
    EXPECT_EQ(p.Length(), 8);
    EXPECT_EQ(p.TimeSignal().Re(), buffer);  // same length: buffers and contents stay
    EXPECT_EQ(p.TimeSignal().Re()[3], 42.0);
    // The negative length must be rejected before any state changes; the length is read again
    // afterwards to confirm it.
    EXPECT_THROW(p.SetLength(-5), EFloatingPointErr);
    EXPECT_EQ(p.Length(), 8);
}

TEST(SpectrumPoint, SampleTimeSetsBothTimeAxes) {
    TSpectrumPoint p;
    p.SetLength(1024);
    // One call has to keep both axes consistent. 1024 samples over a time of 256 are 0.25 apart, a
    // rate of 4; the bin spacing is 1 / 256, and 512 bins times that spacing give Fmax = 2, half
    // the sample rate.
    p.SetSampleTime(256.0);
    EXPECT_EQ(p.SampleTime(), 256.0);
    EXPECT_EQ(p.Spectrum().Df(), 1.0 / 256.0);
    EXPECT_EQ(p.Spectrum().Fmax(), 2.0);
    EXPECT_EQ(p.Spectrum().Fmin(), 0.0);
    EXPECT_EQ(p.TimeSignal().SampleInterval(), 0.25);
    EXPECT_EQ(p.TimeSignal().SampleRate(), 4.0);
}

TEST(SpectrumPoint, AssignCopiesPropertiesNotSamples) {
    TSpectrumPoint a, b;
    a.SetLength(16);
    a.SetSampleTime(8.0);
    a.SensorUnits = "ms";
    a.Dirty = true;
    a.TimeSignal().Re()[0] = 5.0;
    // Marks count as properties here: they travel with Assign, while samples need the separate
    // CopyData call.
    a.Spectrum().MarkList().AddMark(TMark{1.0, 2.0});
    b.Assign(a);
    EXPECT_EQ(b.Length(), 16);
    EXPECT_EQ(b.SampleTime(), 8.0);
    EXPECT_EQ(b.SensorUnits, "ms");
    EXPECT_TRUE(b.Dirty);
    EXPECT_EQ(b.Spectrum().MarkList().Count(), 1);
    // Overwriting the sample first ensures that the 5.0 read below was brought by CopyData.
    b.TimeSignal().Re()[0] = 0.0;
    b.CopyData(a);
    EXPECT_EQ(b.TimeSignal().Re()[0], 5.0);
}

TEST(SpectrumPoint, DestroyedPointUnlinksItsAnalyses) {
    TFFTAnalysis analysis;
    {
        // The inner scope ends the point's life before the analysis. The point's destruction has
        // to reset the pointer the analysis holds, or it would dangle; after that, analysing
        // raises EMPointIsNil instead of reading freed memory.
        TSpectrumPoint p;
        analysis.SetMPoint(&p);
        EXPECT_EQ(analysis.MPoint(), &p);
    }
    EXPECT_EQ(analysis.MPoint(), nullptr);
    EXPECT_THROW(analysis.AnalyzeData(), EMPointIsNil);
}

TEST(TimeSignal, NewLengthKeepsTheSampleInterval) {
    TTimeSignal s;
    s.SetLength(100);
    s.SetTime(10.0);
    // The interval is what survives a change of length, and the total time is derived from it: 10
    // / 100 = 0.1, then 200 * 0.1 = 20.
    s.SetLength(200);
    EXPECT_EQ(s.Time(), 20.0);
    EXPECT_EQ(s.SampleInterval(), 0.1);
    // Zero and negative times are ignored without an exception, unlike a negative length.
    // TSpectrum treats a zero time differently and clears its axis.
    s.SetTime(0.0);
    s.SetTime(-1.0);
    EXPECT_EQ(s.Time(), 20.0);
    EXPECT_EQ(s.DisplayTime(), 20.0);
    // The message text is part of the contract, so the exception is caught by hand; FAIL covers
    // the case where nothing is thrown.
    try {
        s.SetLength(-3);
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_STREQ(e.what(), "Invalid memory size: -3");
    }
    EXPECT_EQ(s.Length(), 200);
}

TEST(TimeSignal, ExhaustedMemoryRaisesAndKeepsTheSignal) {
    TTimeSignal s;
    s.SetLength(4);
    s.Re()[0] = 1.5;
    // 2^59 doubles take 2^62 bytes, which still fits a signed 64-bit count, so the request reaches
    // the allocator and fails there. The expected text shows that the buffer asks for four
    // elements more than the length: (2^59 + 4) * 8 bytes.
    const std::int64_t huge = std::int64_t{1} << 59;
    try {
        s.SetLength(huge);
        FAIL();
    } catch (const EOutOfMemory& e) {
        EXPECT_EQ(std::string(e.what()), "Out of memory! Attempted to allocate " +
                                             std::to_string((huge + 4) * std::int64_t{8}) +
                                             " bytes. You should close the applications and restart the computer!");
    }
    // A failed allocation must leave the old buffer in place, so the new one has to be obtained
    // before the old one is given up.
    EXPECT_EQ(s.Length(), 4);
    EXPECT_EQ(s.Re()[0], 1.5);
}

TEST(Spectrum, ExhaustedMemoryRaisesInsteadOfTerminating) {
    TSpectrum s;
    s.SetLength(8);
    s.SetTime(4.0);
    // 2^60 doubles would need 2^63 bytes, one more than a signed 64-bit integer can hold. That too
    // must end in EOutOfMemory, with the length of 8 and Df = 1 / 4 untouched.
    EXPECT_THROW(s.SetLength(std::int64_t{1} << 60), EOutOfMemory);
    EXPECT_EQ(s.Length(), 8);
    EXPECT_EQ(s.Df(), 0.25);
}

TEST(TimeSignal, ReversePackAndUnpack) {
    TTimeSignal src, dst;
    src.SetLength(3);
    for (int i = 0; i < 3; ++i) src.Re()[i] = i + 1;
    dst.SetLength(5);
    dst.Clear();
    // The reversed copy is aligned to the end of the longer target: source sample i lands at index
    // 4 - i, so 1, 2, 3 go to indices 4, 3, 2 and the first two slots are zero.
    dst.CopyReversed(&src);
    EXPECT_THAT(std::vector<double>(dst.Re(), dst.Re() + 5), ElementsAre(0, 0, 3, 2, 1));

    TTimeSignal c;
    c.SetComplex(true);
    c.SetLength(2);
    c.Re()[0] = 1, c.Im()[0] = 2, c.Re()[1] = 3, c.Im()[1] = 4;
    TTimeSignal packed;
    // Packing interleaves real and imaginary parts, so the real signal needs twice the complex
    // length: 4 samples for 2.
    packed.SetLength(4);
    packed.PackComplex(c);
    EXPECT_THAT(std::vector<double>(packed.Re(), packed.Re() + 4), ElementsAre(1, 2, 3, 4));
    TTimeSignal back;
    back.SetComplex(true);
    back.SetLength(2);
    back.UnpackComplex(packed);
    EXPECT_THAT(std::vector<double>(back.Im(), back.Im() + 2), ElementsAre(2, 4));
}

TEST(TimeSignal, MeanExtremesAndScale) {
    TTimeSignal s;
    // Both calls run on an empty signal first: the mean must come out as 0 instead of a division
    // by a zero count.
    s.FindMaxMin();
    s.CalcMean();
    EXPECT_EQ(s.MaxValue, 0.0);
    EXPECT_EQ(s.MeanRe, 0.0);
    s.SetLength(4);
    const double v[4] = {1, -2, 5, 0};
    std::copy(v, v + 4, s.Re());
    s.CalcMean();
    s.FindMaxMin();
    EXPECT_EQ(s.MeanRe, 1.0);
    EXPECT_EQ(s.MaxValue, 5.0);
    EXPECT_EQ(s.MinValue, -2.0);
    // The mean of 1 is taken off before the doubling: -2 becomes (-2 - 1) * 2 = -6 and 5 becomes
    // (5 - 1) * 2 = 8.
    s.RemoveMean();
    s.Scale(2.0);
    EXPECT_THAT(std::vector<double>(s.Re(), s.Re() + 4), ElementsAre(0, -6, 8, -2));
}

TEST(TimeSignal, DerivativeCarriesTheBlockEnds) {
    TTimeSignal s;
    s.SetLength(4);
    s.SetTime(2.0);  // dt = 0.5
    const double x[4] = {1, 4, 9, 16};
    std::copy(x, x + 4, s.Re());
    // These stand for the two samples before the block, x[-1] = 0.5 and x[-2] = 0.25. As 2 dt = 1,
    // the results are plain differences: 1 - 0.25 = 0.75, 4 - 0.5 = 3.5, 9 - 1 = 8 and 16 - 4 =
    // 12.
    double last = 0.5, last_im = 0, second = 0.25, second_im = 0;
    s.Derivative(last, last_im, second, second_im);
    // y[k] = (x[k] - x[k-2]) / (2 dt); y[1] uses the carried last, y[0] the carried second-to-last.
    EXPECT_THAT(std::vector<double>(s.Re(), s.Re() + 4), ElementsAre(0.75, 3.5, 8, 12));
    // The carried values come back as the last two input samples, not as derivatives, although the
    // signal is overwritten in place. Passing them to the next block continues the derivative
    // without a seam.
    EXPECT_EQ(last, 16.0);
    EXPECT_EQ(second, 9.0);
}

TEST(TimeSignal, IntegralOfAConstantGrowsLinearly) {
    TTimeSignal s;
    s.SetLength(4);
    s.SetTime(4.0);  // dt = 1
    std::fill_n(s.Re(), 4, 6.0);
    // Every step adds 6 * dt = 6. With 6.0 passed for both real arguments the first sample already
    // holds a full step, so there is no start-up error.
    s.Integral(6.0, 0.0, 6.0, 0.0);
    EXPECT_THAT(std::vector<double>(s.Re(), s.Re() + 4), ElementsAre(6, 12, 18, 24));
}

TEST(Spectrum, PolarConversionAndItsPhaseRule) {
    TSpectrum s;
    s.SetLength(4);
    s.SetTime(4.0);
    // (re, im) per bin: zero bin 0, (0, 2), (-3, 0), (1, -1)
    const double re[4] = {0, 0, -3, 1}, im[4] = {0, 2, 0, -1};
    // Amplt and Phase are plain storage whose meaning depends on the last conversion: here they
    // hold real and imaginary parts, and RectToAmplt replaces them in place.
    std::copy(re, re + 4, s.Amplt());
    std::copy(im, im + 4, s.Phase());
    // Bin 1 has angle 90, so 450 - 90 + 180 * 1 / 4 = 405, which wraps to 45. Bin 2 has angle 180
    // and gives 360, which wraps to 0. Bin 3 has angle 315 and gives 450 - 315 + 135 = 270.
    s.RectToAmplt();
    EXPECT_THAT(std::vector<double>(s.Amplt(), s.Amplt() + 4), ElementsAre(0, 2, 3, DoubleNear(std::sqrt(2.0), 1e-15)));
    // P = 450 - angle + 180 i / Length, into [0, 360): a zero bin 0 gives 90.
    EXPECT_THAT(std::vector<double>(s.Phase(), s.Phase() + 4),
                ElementsAre(90, DoubleNear(45, 1e-12), DoubleNear(0, 1e-12), DoubleNear(270, 1e-12)));
    // The two conversions are therefore not inverses of each other: bin 1 started with a real part
    // of 0 and returns as 2 cos 45 = 1.414.
    s.AmpltToRect();  // the stored phase taken as it stands
    EXPECT_NEAR(s.Amplt()[1], 2 * std::cos(45 * std::numbers::pi / 180), 1e-12);
}

TEST(Spectrum, FastAtanStaysWithinTwoUlpOfTheLibrary) {
    RandomGenerator rng(5);
    for (int i = 0; i < 200000; ++i) {
        // A random power of ten spreads the arguments over many magnitudes, which a uniform draw
        // would not. The bound is relative to the reference, so small arguments are held to the
        // same precision as large ones.
        const double x = (rng.Uniform() - 0.5) * std::pow(10.0, rng.Uniform(-8.0, 8.0));
        const double ref = std::atan(x);
        ASSERT_LE(std::fabs(FastAtan(x) - ref), 2 * std::numeric_limits<double>::epsilon() * std::fabs(ref)) << x;
    }
    EXPECT_EQ(FastAtan(0.0), 0.0);
    // Doubles near pi / 4 are about 1.1e-16 apart, so this tolerance accepts just the nearest one.
    EXPECT_NEAR(FastAtan(1.0), std::numbers::pi / 4, 1e-16);
    EXPECT_NEAR(FastAtan(-1e300), -std::numbers::pi / 2, 1e-16);
}

TEST(Spectrum, AngleInDegreesByQuadrant) {
    // The origin and the axes are compared exactly. The zero vector has no direction and is
    // defined as 0.
    EXPECT_EQ(AngleDegrees(0, 0), 0.0);
    EXPECT_EQ(AngleDegrees(2, 0), 0.0);
    EXPECT_EQ(AngleDegrees(-2, 0), 180.0);
    EXPECT_EQ(AngleDegrees(0, 3), 90.0);
    EXPECT_EQ(AngleDegrees(0, -3), 270.0);
    EXPECT_NEAR(AngleDegrees(1, 1), 45.0, 1e-13);
    EXPECT_NEAR(AngleDegrees(-1, -1), 225.0, 1e-13);
    RandomGenerator rng(6);
    for (int i = 0; i < 200000; ++i) {
        const double re = rng.Gaussian() * std::pow(10.0, rng.Uniform(-5.0, 5.0));
        const double im = rng.Gaussian() * std::pow(10.0, rng.Uniform(-5.0, 5.0));
        double ref = std::atan2(im, re) * 180.0 / std::numbers::pi;
        // atan2 covers -180 to 180, while AngleDegrees uses 0 to 360: -90 has to become 270 before
        // the comparison.
        if (ref < 0) ref += 360.0;
        ASSERT_NEAR(AngleDegrees(re, im), ref, 1e-12) << re << " " << im;
    }
}

TEST(Spectrum, PowerAndRmsConversions) {
    TSpectrum s;
    s.SetLength(1);
    s.SetTime(1.0);
    s.Amplt()[0] = 3, s.Phase()[0] = 4;
    // Power is the squared magnitude, 3 * 3 + 4 * 4 = 25, and PowerToRect takes the root again, 5.
    s.RectToPower();
    EXPECT_EQ(s.Amplt()[0], 25.0);
    s.PowerToRect();
    s.RectToRMS();
    // The eight-digit factor is deliberate in the expectation: with the full 1 / sqrt(2) the value
    // would differ by about 6e-9, far above the tolerance.
    EXPECT_NEAR(s.Amplt()[0], 5 * 0.70710678, 1e-12);
}

TEST(Spectrum, TimeOfZeroClearsTheFrequencyAxis) {
    TSpectrum s;
    s.SetLength(512);
    s.SetTime(256.0);
    EXPECT_EQ(s.Df(), 1.0 / 256);
    EXPECT_EQ(s.Fmax(), 2.0);
    s.SetTime(0.0);
    EXPECT_EQ(s.Df(), 0.0);
    EXPECT_EQ(s.Fmax(), 0.0);
}

TEST(Spectrum, IntegrationLeavesBinZeroDifferentiationClearsIt) {
    TSpectrum s;
    s.SetLength(4);
    s.SetTime(1.0);  // bin c at c Hz
    std::fill_n(s.Amplt(), 4, 1.0);
    // Integration divides bin c by 2 pi f, so bin 2 becomes 1 / (4 pi). Bin 0 has f = 0 and is
    // left alone to avoid dividing by zero.
    s.IntegrateFreq();
    EXPECT_EQ(s.Amplt()[0], 1.0);
    EXPECT_NEAR(s.Amplt()[2], 1.0 / (4 * std::numbers::pi), 1e-15);
    // Multiplying by 2 pi f restores bin 2 to 1 but wipes bin 0, so the pair does not preserve the
    // constant part.
    s.DifferentiateFreq();
    EXPECT_EQ(s.Amplt()[0], 0.0);
    EXPECT_NEAR(s.Amplt()[2], 1.0, 1e-15);
}

TEST(Spectrum, ToDecibelCases) {
    struct Case {
        bool relative_to_max;
        double span;
        double max_value;
        std::vector<double> in;
        std::vector<double> out;
    };
    // Levels are 20 log10 of the amplitude, cut off at the span below the maximum. Relative to the
    // maximum, 0.001 gives -60 and 0 gets the floor of -120. In the absolute case a maximum of 10
    // is 20 dB, so the floor is 20 - 60 = -40; 0.001 would be -60 and is raised to it.
    for (const Case& c :
         {Case{true, 120, 1, {1, 0.001, 0}, {0, -60, -120}}, Case{false, 60, 10, {10, 0.001, 0}, {20, -40, -40}},
          Case{true, 30, 1, {1, 1e-9}, {0, -30}}}) {
        TSpectrum s;
        s.SetLength(static_cast<std::int64_t>(c.in.size()));
        std::copy(c.in.begin(), c.in.end(), s.Amplt());
        s.MaxValue = c.max_value;
        s.ToDecibel(c.relative_to_max, c.span, 10);
        for (std::size_t i = 0; i < c.in.size(); ++i) EXPECT_NEAR(s.Amplt()[i], c.out[i], 1e-12) << i;
    }
}

TEST(Spectrum, ToDecibelStopsAtInvalidValuesWithoutNaN) {
    TSpectrum s;
    s.SetLength(3);
    // The conversion runs in place and ends at the first negative value: the leading 1 becomes 0
    // dB, while -1 and the 1 after it keep their linear values.
    const double v[3] = {1, -1, 1};
    std::copy(v, v + 3, s.Amplt());
    s.MaxValue = 1;
    s.ToDecibel(true, 120, 10);
    EXPECT_THAT(std::vector<double>(s.Amplt(), s.Amplt() + 3), ElementsAre(0, -1, 1));
    s.MaxValue = 0;  // a non-positive maximum in the absolute case: nothing converts
    s.ToDecibel(false, 60, 10);
    EXPECT_THAT(std::vector<double>(s.Amplt(), s.Amplt() + 3), ElementsAre(0, -1, 1));
}

TEST(Spectrum, PeakWidthAndMarkListSelection) {
    TSpectrum s;
    EXPECT_EQ(s.PeakWidth(), 8);
    // Widths outside 2 to 100 are clamped to the nearer limit, not refused.
    s.SetPeakWidth(1);
    EXPECT_EQ(s.PeakWidth(), 2);
    s.SetPeakWidth(500);
    EXPECT_EQ(s.PeakWidth(), 100);
    s.SelectMarkList(2);
    // An index out of range is ignored here, so the earlier selection of 2 stays.
    s.SelectMarkList(3);
    EXPECT_EQ(s.MarkListIndex(), 2);
}

TEST(MarkList, SortsAscendingByItsOrderAndIgnoresBadIndices) {
    // Order 1 sorts by amplitude, giving 3, 5, 7; order 0 sorts by frequency.
    TMarkList list(1);
    list.AddMark({10, 3});
    list.AddMark({20, 7});
    list.AddMark({30, 5});
    list.SortMarks();
    EXPECT_EQ(list[0].Amplt, 3);
    EXPECT_EQ(list[2].Amplt, 7);
    // Changing the order sorts at once, without a call to SortMarks: by amplitude index 1 held
    // frequency 30, by frequency it holds 20.
    list.SetSortOrder(0);
    EXPECT_EQ(list[1].Freq, 20);
    TMark m{-1, -1};
    // A bad index leaves the caller's mark untouched, so callers should initialise it, as the -1
    // values do here.
    list.GetMark(5, m);
    EXPECT_EQ(m.Freq, -1);
    list.DeleteMark(7);
    EXPECT_EQ(list.Count(), 3);
    list.SetSortOrder(4);  // unsorted order: left as it is
    // Sorting by frequency would move 99 behind 20 and 30; its staying at index 0 shows that order
    // 4 does not sort.
    list.ReplaceMark(0, {99, 0});
    list.SortMarks();
    EXPECT_EQ(list[0].Freq, 99);
}

}  // namespace
}  // namespace engine
