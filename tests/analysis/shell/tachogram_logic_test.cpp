// The tachogram's time axis, the period borders (default placement, refresh, typed entry) and the view
// bookkeeping (zoom, unzoom, value range, cross-hair readout, nearest marker), without any widget.

#include "analysis/shell/input_formats.h"
#include "analysis/shell/period_borders.h"
#include "analysis/shell/resample.h"
#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/time_axis.h"
#include "tests/analysis/shell/beat_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace shell {
namespace {

ResampledSeries Series(int count, float value = 800.0f) {
    ResampledSeries r;
    r.ResampleInterval = 0.5;
    r.ResampledRR.assign(static_cast<std::size_t>(count), value);
    r.ResampledCount = count;
    r.RecordingDuration = count * 0.5;
    return r;
}

const double k2215 = (22 * 3600 + 15 * 60) / 86400.0;

TEST(TimeAxis, MapsElapsedSecondsOntoEachAxisAndBack) {
    struct Case {
        TimeAxis axis;
        double t, x;
    };
    const Case cases[] = {
        {{false, 0}, 100, 100},
        {{false, k2215}, 100, 22 * 3600 + 15 * 60 + 100},
        {{true, 0}, 43200, 0.5},
        {{true, k2215}, 3600, k2215 + 1.0 / 24},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.axis.ToAxis(c.t), c.x, 1e-9);
        EXPECT_NEAR(c.axis.ToElapsed(c.x), c.t, 1e-6);
    }
    EXPECT_EQ(ClockText(k2215 + 7.25 / 86400, true), "22:15:7:250");
    EXPECT_EQ(ClockText(1 + 5 / 86400.0), "0:0:5");  // the time of day wraps after midnight
    EXPECT_EQ(AxisValueText(450.276, false), "450.28");
    EXPECT_EQ(WindowStartText({false, 0}, 0), "0.0 s");
    EXPECT_EQ(WindowEndText({true, k2215}, 3600), "23:15:0");
}

TEST(TimeAxis, SegmentMarksUpToTheDurationAndAlwaysEnd) {
    EXPECT_EQ(SegmentMarkTimes(300, 1000), (std::vector<double>{0, 300, 600, 900}));
    EXPECT_EQ(SegmentMarkTimes(0, 3).size(), 4u);  // a damaged length is taken as 1 s
    EXPECT_EQ(SegmentMarkTimes(-5, 2).size(), 3u);
}

TEST(PeriodBorders, DefaultPeriodsOfAThousandSecondRecording) {
    Periods p;
    const TimeAxis axis{false, 0};
    const ResampledSeries r = Series(2000);
    const SeriesRange range = TachogramRange(r, axis);
    EXPECT_DOUBLE_EQ(range.firstX, 0.5);
    EXPECT_DOUBLE_EQ(range.lastX, 1000);
    ASSERT_TRUE(ZacetniDN(p, range.firstX, range.lastX));
    OsveziDN(p, axis);
    EXPECT_NEAR(p.PeriodStart[1], 100.45, 1e-9);
    EXPECT_NEAR(p.PeriodEnd[1], 450.275, 1e-9);
    EXPECT_NEAR(p.PeriodStart[2], 550.225, 1e-9);
    EXPECT_NEAR(p.PeriodEnd[2], 900.05, 1e-9);
    EXPECT_FALSE(ZacetniDN(p, 0, 1));  // placed periods stay
}

TEST(PeriodBorders, RefreshOrdersAReversedPairAndKeepsTheLinesWhereTheyWere) {
    Periods p;
    p.PeriodsPlaced = true;
    p.PeriodBorderStart[1] = 500, p.PeriodBorderEnd[1] = 200;
    p.PeriodBorderStart[2] = 600, p.PeriodBorderEnd[2] = 900;
    const auto r = OsveziDN(p, TimeAxis{false, 0});
    EXPECT_EQ(r[1].t1, "500.00");
    EXPECT_EQ(r[1].dt, "300.00");
    EXPECT_DOUBLE_EQ(r[1].lineStart, 500);
    EXPECT_DOUBLE_EQ(p.PeriodStart[1], 200);
    EXPECT_DOUBLE_EQ(p.PeriodEnd[1], 500);
}

TEST(PeriodBorders, SwitchingAxesKeepsTheElapsedTimes) {
    Periods p;
    p.PeriodBorderStart[1] = 100, p.PeriodBorderEnd[1] = 450;
    p.PeriodBorderStart[2] = 550, p.PeriodBorderEnd[2] = 900;
    const TimeAxis seconds{false, 0}, hms{true, k2215}, actualSeconds{false, k2215};
    ConvertBorders(p, seconds, hms);
    ConvertBorders(p, hms, actualSeconds);
    ConvertBorders(p, actualSeconds, seconds);
    EXPECT_NEAR(p.PeriodBorderStart[1], 100, 1e-6);
    EXPECT_NEAR(p.PeriodBorderEnd[2], 900, 1e-6);
}

TEST(PeriodEntry, RefusalStatesTheAllowedRange) {
    struct Row {
        bool hms;
        double start, duration;
        const char* text;
    };
    const Row rows[] = {
        {true, 0.0, 29537.4, "Enter a time from 0:00:00 to 8:12:17."},
        {true, (22 * 3600 + 15 * 60) / 86400.0, 29537.4, "Enter a time from 22:15:00 to 6:27:17."},  // past midnight
        {false, 0.0, 1000.0, "Enter a time from 0 to 1000 s."},
        {false, 0.5, 1000.0, "Enter a time from 43200 to 44200 s."},  // axis seconds from the clock start
    };
    for (const Row& r : rows) EXPECT_EQ(AllowedRangeText(r.hms, TimeAxis{r.hms, r.start}, r.duration), r.text);
}

TEST(PeriodEntry, ChecksTypedPeriods) {
    const TimeAxis seconds{false, 0};
    PeriodEntry e;
    e.fromSeconds = 100, e.toSeconds = 100;
    auto r = AcceptPeriodEntry(e, 1, seconds, 1000);
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_EQ(std::get<std::string>(r), "Invalid AWAKE Period Settings entry!   (Tmax < Tmin)");
    e.toSeconds = 1000.5;  // duration + 0.5 s is accepted (whole seconds are typed; 1000.5 rounds to 1000)
    EXPECT_TRUE(std::holds_alternative<AcceptedPeriod>(AcceptPeriodEntry(e, 1, seconds, 1000)));
    e.toSeconds = 1001;
    r = AcceptPeriodEntry(e, 2, seconds, 1000);
    EXPECT_EQ(std::get<std::string>(r),
              "Invalid SLEEP Period Settings entry!   (entry<Tmin or entry>Tmax)\nEnter a time from 0 to 1000 s.");
    EXPECT_TRUE(std::holds_alternative<AcceptedPeriod>(AcceptPeriodEntry(e, 2, seconds, 1000.5)));

    // h:m:s from midnight: 0:0:0 .. 0:10:0 is 0 .. 600 s.
    PeriodEntry h;
    h.hms = true;
    h.toM = 10;
    auto a = std::get<AcceptedPeriod>(AcceptPeriodEntry(h, 1, TimeAxis{true, 0}, 1000));
    EXPECT_DOUBLE_EQ(a.enteredStart, 0);
    EXPECT_DOUBLE_EQ(a.enteredEnd, 600);

    // An overnight recording from 22:15: 23:00 .. 01:30 lies after midnight of the next day.
    h.fromH = 23, h.fromM = 0, h.toH = 1, h.toM = 30;
    a = std::get<AcceptedPeriod>(AcceptPeriodEntry(h, 2, TimeAxis{true, k2215}, 8 * 3600));
    EXPECT_NEAR(a.enteredStart, 45 * 60, 1e-6);
    EXPECT_NEAR(a.enteredEnd, 3 * 3600 + 15 * 60, 1e-6);
    EXPECT_NEAR(a.borderEnd, k2215 + (3 * 3600 + 15 * 60) / 86400.0, 1e-12);
    // ... and one past the end of the recording is refused.
    h.toH = 7;
    EXPECT_TRUE(std::holds_alternative<std::string>(AcceptPeriodEntry(h, 2, TimeAxis{true, k2215}, 8 * 3600)));

    // A field left as prefilled keeps its border exactly, not the whole second it shows; a typed one is taken.
    for (const TimeAxis axis : {TimeAxis{false, 0}, TimeAxis{false, k2215}, TimeAxis{true, k2215}}) {
        Periods p;
        p.PeriodBorderStart[1] = axis.ToAxis(30101.4);
        p.PeriodBorderEnd[1] = axis.ToAxis(40000.6);
        PeriodEntry e = PeriodEntryFromBorders(p, 1, axis);
        auto kept = std::get<AcceptedPeriod>(AcceptPeriodEntry(e, 1, axis, 50000));
        EXPECT_EQ(kept.borderStart, p.PeriodBorderStart[1]);
        EXPECT_EQ(kept.borderEnd, p.PeriodBorderEnd[1]);
        EXPECT_NEAR(kept.enteredEnd - kept.enteredStart, 9899.2, 1e-6);
        e.toUnchanged = false;
        e.toSeconds = axis.OffsetSeconds() + 45000, e.toH = 10, e.toM = 45, e.toS = 0;  // 22:15 + 12.5 h
        kept = std::get<AcceptedPeriod>(AcceptPeriodEntry(e, 1, axis, 50000));
        EXPECT_EQ(kept.borderStart, p.PeriodBorderStart[1]);
        EXPECT_NEAR(kept.enteredEnd, 45000, 1e-6);
    }
}

TEST(View, ZoomAndUnzoomBookkeeping) {
    const ResampledSeries r = Series(2000);
    Periods p;
    p.PeriodBorderStart[1] = 100, p.PeriodBorderEnd[1] = 450;
    p.PeriodBorderStart[2] = 550, p.PeriodBorderEnd[2] = 900;
    View v = ZoomedView(p, TimeAxis{false, 0}, r);
    EXPECT_TRUE(v.Zoomed);
    EXPECT_EQ(v.ViewFirstSample, 199);
    EXPECT_EQ(v.ViewLastSample, 1799);
    EXPECT_EQ(v.ViewSampleCount, 1601);
    EXPECT_FALSE(v.ViewEndClamped);
    // On a clock axis the window is still kept in elapsed seconds.
    Periods c = p;
    ConvertBorders(c, TimeAxis{false, 0}, TimeAxis{true, k2215});
    const View vc = ZoomedView(c, TimeAxis{true, k2215}, r);
    EXPECT_NEAR(vc.ZoomStart, 100, 1e-6);
    EXPECT_NEAR(vc.ZoomEnd, 900, 1e-6);
    EXPECT_EQ(vc.ViewFirstSample, 199);

    const View u = UnzoomedView(r);
    EXPECT_DOUBLE_EQ(u.ZoomEnd, 1000);
    EXPECT_EQ(u.ViewSampleCount, 2000);
    EXPECT_TRUE(u.ViewEndClamped);
    EXPECT_EQ(u.ViewLastSample, 1999);
}

TEST(View, ValueAxisRangeAndYScaleCheck) {
    const ValueRange fixed = ValueAxisRange(false, 600, 1100, 300, 1500);
    EXPECT_DOUBLE_EQ(fixed.min, 300);
    EXPECT_DOUBLE_EQ(fixed.increment, 120);
    const ValueRange automatic = ValueAxisRange(true, 600, 1105, 300, 1500);
    EXPECT_DOUBLE_EQ(automatic.max, 1105);
    EXPECT_DOUBLE_EQ(automatic.increment, 50);  // Round(50.5) = 50, half to even
    const ValueRange flat = ValueAxisRange(false, 0, 0, 900, 900);
    EXPECT_LT(flat.min, flat.max);
    // Fixed limits kept the wrong way round span the two values.
    const ValueRange reversed = ValueAxisRange(false, 600, 1100, 1500, 300);
    EXPECT_DOUBLE_EQ(reversed.min, 300);
    EXPECT_DOUBLE_EQ(reversed.max, 1500);
    EXPECT_DOUBLE_EQ(reversed.increment, 120);
    EXPECT_TRUE(CheckYScale(YScale{false, 900, 900, 40, 200}).has_value());
    EXPECT_TRUE(CheckYScale(YScale{false, 300, 1500, 90, 80}).has_value());
    EXPECT_FALSE(CheckYScale(YScale{false, 300, 1500, 40, 200}).has_value());
    // With the automatic range the limits are not in use and are not checked.
    EXPECT_FALSE(CheckYScale(YScale{true, 900, 900, 90, 80}).has_value());
}

// Every page reads a fixed pair by one rule: a reversed pair spans its values, an equal one stands for a small
// range around the value, and no pair gives an empty range.
TEST(View, SpanOfLimitsNeverEmpty) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double min, max, half;
        double from, to;
    } const cases[] = {
        {300, 1500, 1, 300, 1500},                        // as entered
        {150, 60, 1, 60, 150},                            // reversed
        {70, 70, 1, 69, 71},                              // equal
        {0.3, 0.3, 0.01, 0.29, 0.31}, {nan, 5, 1, 0, 1},  // damaged
    };
    for (const Case& c : cases) {
        const LimitSpan s = SpanOfLimits(c.min, c.max, c.half);
        EXPECT_DOUBLE_EQ(s.min, c.from) << c.min << "/" << c.max;
        EXPECT_DOUBLE_EQ(s.max, c.to) << c.min << "/" << c.max;
    }
    // The tachogram's axis reads a fixed pair the same way; equal limits leave the label spacing to the axis.
    const ValueRange equal = ValueAxisRange(false, 600, 1100, 70, 70);
    EXPECT_DOUBLE_EQ(equal.min, 69);
    EXPECT_DOUBLE_EQ(equal.max, 71);
    EXPECT_DOUBLE_EQ(equal.increment, 0);
}

// The resampled series of a beat list as the loader keeps it, at 0.5 s.
ResampledSeries Resampled(const std::vector<float>& beats) {
    ResampleResult spline = ResampleTachogram(beats, 0.5);
    ResampledSeries r;
    r.ResampledRR = std::move(spline.ResampledRR);
    r.SwingSamples = std::move(spline.SwingSamples);
    r.ResampledCount = static_cast<std::int32_t>(r.ResampledRR.size());
    r.RecordingDuration = r.ResampledCount * 0.5;
    return r;
}

// Beside a gap the spline swings through intervals far shorter than any beat (down to a few ms, thousands of bpm),
// across a pause of minutes on below 0. None of that is a heart rate: the tachogram neither draws nor reads it out,
// and its automatic heart-rate range ends near the fastest beat, as the beats' own views do. The pauses' own slow
// rates stay.
TEST(View, TheHeartRateBesideAGapIsNoneFasterThanItsBeats) {
    const struct {
        const char* name;
        std::vector<float> beats;
    } cases[] = {{"pauses of 5 and 7.5 minutes", shell_test::WithLongGaps()},
                 {"gaps of 10 and 20 s", shell_test::WithShortGaps()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ResampledSeries r = Resampled(c.beats);
        const float fastest = *std::min_element(c.beats.begin(), c.beats.end());
        const double limit = 1.5 * 60000.0 / fastest;  // half as fast again as the fastest beat
        const auto swing = std::count_if(r.ResampledRR.begin(), r.ResampledRR.end(),
                                         [&](float v) { return v > 0 && 60000.0 / v > limit; });
        ASSERT_GT(swing, 0);  // the fixture swings so

        const SeriesRange range = TachogramRange(r, TimeAxis{false, 0});
        EXPECT_LE(range.hrMax, limit);
        EXPECT_GT(range.hrMax, 60000.0 / 900);  // the rhythm of 67 .. 86 bpm lies inside the range
        EXPECT_DOUBLE_EQ(range.hrMin, 60000.0 / *std::max_element(r.ResampledRR.begin(), r.ResampledRR.end()));
        EXPECT_EQ(range.rrMin, *std::min_element(r.ResampledRR.begin(), r.ResampledRR.end()));  // RR keeps them all

        int noRate = 0;
        for (std::size_t i = 0; i < r.ResampledRR.size(); ++i) {
            const double hr = SampleHeartRate(r, i);
            const double x = (static_cast<double>(i) + 0.5) * 0.5;  // the cross-hair over sample i
            EXPECT_DOUBLE_EQ(*CursorValue(r, TimeAxis{false, 0}, x, 1), r.ResampledRR[i]);
            const auto shown = CursorValue(r, TimeAxis{false, 0}, x, 2);
            if (std::isnan(hr)) {
                ++noRate;
                EXPECT_FALSE(shown.has_value()) << i;
                continue;
            }
            ASSERT_LE(hr, limit) << i << " " << r.ResampledRR[i];
            ASSERT_TRUE(shown.has_value());
            EXPECT_DOUBLE_EQ(*shown, hr);
        }
        EXPECT_GE(noRate, swing);
    }
    EXPECT_DOUBLE_EQ(HeartRateOf(750), 80);
    EXPECT_TRUE(std::isnan(HeartRateOf(0)));
    EXPECT_TRUE(std::isnan(HeartRateOf(-5094.8)));
}

// Without gaps every sample above 0 ms is a heart rate: the spline's ordinary overshoot between beats (here to 1.28
// times the fastest beat's rate, beside a long interval followed by a short one) stays the tachogram's own.
TEST(View, ARecordingWithoutGapsKeepsEverySampleAsItsHeartRate) {
    const std::vector<float> beats = shell_test::WithoutGaps();
    const ResampledSeries r = Resampled(beats);
    EXPECT_TRUE(r.SwingSamples.empty());
    const auto [lo, hi] = std::minmax_element(r.ResampledRR.begin(), r.ResampledRR.end());
    ASSERT_GT(*lo, 0.0f);
    const SeriesRange range = TachogramRange(r, TimeAxis{false, 0});
    EXPECT_DOUBLE_EQ(range.hrMin, 60000.0 / *hi);
    EXPECT_DOUBLE_EQ(range.hrMax, 60000.0 / *lo);
    EXPECT_GT(range.hrMax, 1.25 * 60000.0 / *std::min_element(beats.begin(), beats.end()));
}

// Which samples are the swing beside a gap: those within reach of a gap that are shorter than every beat there
// other than the gaps; an interval three times the rhythm's is no gap, a longer one is.
TEST(View, SwingBesideGapsIsFasterThanTheBeatsAroundTheGap) {
    std::vector<float> beats(60, 800.0f);
    beats[20] = 700;
    const std::vector<float> samples = [] {
        std::vector<float> v(80, 800.0f);
        v[30] = 750, v[31] = 690, v[32] = 350, v[33] = -5, v[34] = 699.9f;
        return v;
    }();
    // Beats 1.. at 0.8 s apart: sample i (grid point i) at 0.5 i s; beat 25 closes the gap.
    for (const float gap : {2400.0f, 2401.0f}) {
        std::vector<float> b = beats;
        b[25] = gap;
        const std::vector<std::int32_t> swing = SwingBesideGaps(b, samples, 0, 0.5);
        if (gap == 2400.0f)
            EXPECT_TRUE(swing.empty());
        else
            EXPECT_EQ(swing, (std::vector<std::int32_t>{31, 32, 33, 34}));
    }
}

TEST(View, CursorValueAndNearestMarker) {
    ResampledSeries r = Series(4, 800);
    r.ResampledRR[1] = 1000;
    r.ResampledRR[2] = 0;
    const TimeAxis axis{false, 0};
    EXPECT_DOUBLE_EQ(*CursorValue(r, axis, 0.7, 1), 1000);
    EXPECT_DOUBLE_EQ(*CursorValue(r, axis, 0.7, 2), 60);
    EXPECT_FALSE(CursorValue(r, axis, 1.2, 2).has_value());  // 60000 / 0 is not shown
    EXPECT_FALSE(CursorValue(r, axis, 2.0, 1).has_value());  // at the end of the recording
    EXPECT_FALSE(CursorValue(r, axis, -0.1, 1).has_value());

    const std::vector<double> markers{100, 300};
    EXPECT_EQ(NearestMarker(markers, axis, 199), 0);
    EXPECT_EQ(NearestMarker(markers, axis, 201), 1);
    EXPECT_EQ(NearestMarker(markers, TimeAxis{true, k2215}, k2215 + 201 / 86400.0), 1);
    EXPECT_EQ(NearestMarker({}, axis, 5), -1);
}

TEST(InputFormats, OneTableForTheFilterAndTheMenu) {
    const auto formats = InputFormats("dat");
    ASSERT_EQ(formats.size(), 14u);
    EXPECT_EQ(formats[7].title, "Mortara\u2122 holter files (*.TXT)");
    EXPECT_EQ(formats[12].title, "Text Files (*.dat)");
    const auto filters = OpenDialogFilters("dat");
    EXPECT_EQ(filters[0], "Tarvolin\u2122 RRI files (*.RRI *.rri)");
    EXPECT_EQ(filters[6], "Mini Mitter\u2122 ML2000 series files (*.HR_ *.hr_)");
    EXPECT_EQ(filters[12], "Text Files (*.DAT *.dat)");
}

}  // namespace
}  // namespace shell
