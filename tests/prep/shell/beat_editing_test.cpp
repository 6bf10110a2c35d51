/*
 * Checks the calculations behind beat editing and its displays, with no window involved. A
 * BeatList keeps two parallel lists: BeatTime in seconds, and BeatRR in milliseconds, where an
 * entry is the interval that ends at its beat. Deleting or inserting a beat therefore also changes
 * the interval of the beat after it, and the edit tests check both lists. The others cover the
 * ranges of samples and beats to show, the zoom, the markers and the time axis.
 */
#include "prep/shell/beat_editing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace prep {
namespace {

// Builds the intervals from the times. The first beat has no predecessor and takes firstRr; -1
// stands for "none yet", so times must not be negative.
BeatList Beats(std::initializer_list<double> times, double firstRr = 800) {
    BeatList b;
    double prev = -1;
    for (double t : times) {
        b.BeatTime.push_back(t);
        b.BeatRR.push_back(prev < 0 ? firstRr : (t - prev) * 1000.0);
        prev = t;
    }
    return b;
}

// At 0.5 samples per ms, 10 s are 5000 samples, and both ends count, hence 5001. For a centre of
// 199 s the window would start at 97000 and run past the end, so it moves back to 100000 - 5001 =
// 94999.
TEST(EcgWindow, StartsAtSampleZeroNearTheStartAndEndsAtTheLastSampleNearTheEnd) {
    struct Case {
        double centre;
        std::int64_t samples;
        std::int64_t first, count;
    } cases[] = {
        {1.0, 100000, 0, 5001},        // 500 - 2500 < 0: the first sample
        {100.0, 100000, 47500, 5001},  // centred
        {199.0, 100000, 94999, 5001},  // within half a window of the end: the last W + 1 samples
        {5.0, 3000, 0, 3000},          // a recording shorter than the window never starts before 0
    };
    for (const Case& c : cases) {
        const EcgWindowSpan w = EcgWindowFor(c.centre, 0.5, 10, c.samples);
        EXPECT_EQ(w.width, 5000) << c.centre;
        EXPECT_EQ(w.first, c.first) << c.centre;
        EXPECT_EQ(w.count, c.count) << c.centre;
    }
}

TEST(BeatEditor, DeleteRemovesTheNearestBeatWithin300Ms) {
    struct Case {
        const char* what;
        double click;
        std::optional<std::int64_t> removed;
    } cases[] = {
        {"nearest to 1.8 is 1.75", 1.8, 1},
        {"exactly halfway chooses the later beat", 2.0, 2},
        {"0.25 s away deletes", 2.75, 3},
        {"0.3125 s away changes nothing", 2.8125, std::nullopt},
        {"the first beat cannot be deleted", 1.05, std::nullopt},
        {"the last beat cannot be deleted", 3.45, std::nullopt},
    };
    for (const Case& c : cases) {
        BeatList b = Beats({1.0, 1.75, 2.25, 2.5, 3.5});  // exact in binary
        EXPECT_EQ(DeleteNearestBeat(b, c.click), c.removed) << c.what;
        EXPECT_EQ(b.BeatCount(), c.removed ? 4 : 5) << c.what;
    }
    BeatList b = Beats({1.0, 1.8, 2.6, 3.4});
    ASSERT_EQ(DeleteNearestBeat(b, 1.85), 1);
    EXPECT_EQ(b.BeatTime, (std::vector<double>{1.0, 2.6, 3.4}));
    // The beat at 2.6 s now follows the one at 1.0 s, so its interval grows from 800 to 1600 ms.
    EXPECT_NEAR(b.BeatRR[1], 1600.0, 1e-9);
}

TEST(BeatEditor, InsertSplitsTheIntervalBetweenTheFirstAndLastBeat) {
    BeatList b = Beats({1.0, 1.8, 2.6, 3.4});
    ASSERT_EQ(InsertBeat(b, 2.2), 2);
    EXPECT_EQ(b.BeatTime, (std::vector<double>{1.0, 1.8, 2.2, 2.6, 3.4}));
    EXPECT_NEAR(b.BeatRR[2], 400.0, 1e-9);
    // Index 3 is the old beat at 2.6 s, whose interval shrinks from 800 to 400 ms. A time equal to
    // the first or last beat is refused like one outside.
    EXPECT_NEAR(b.BeatRR[3], 400.0, 1e-9);
    for (double outside : {0.5, 1.0, 3.4, 4.0}) {
        BeatList c = Beats({1.0, 1.8, 2.6, 3.4});
        EXPECT_FALSE(InsertBeat(c, outside)) << outside;
        EXPECT_EQ(c.BeatCount(), 4);
    }
}

TEST(BeatEditor, EditsAreExactFarIntoALongRecording) {
    // 24 h of beats: the click time and the beat times keep double precision, so a click 1 ms from a beat finds it.
    BeatList b;
    for (int i = 0; i < 108000; ++i) b.BeatTime.push_back(0.8 * i + 0.2), b.BeatRR.push_back(800);
    // This beat lies at about 80000 s, where single precision has steps of nearly 8 ms and would
    // lose the 1 ms offset.
    const double t = b.BeatTime[100000];
    ASSERT_EQ(DeleteNearestBeat(b, t + 0.001), 100000);
    ASSERT_EQ(InsertBeat(b, t + 0.0001), 100000);
    EXPECT_DOUBLE_EQ(b.BeatTime[100000], t + 0.0001);
}

TEST(EcgZoom, ShowsTheMiddleThirdOrEleven15ths) {
    // The number 200 trims 10/3 s from each side of the 10 s range, 140 only 4/3 s.
    auto [a, b] = EcgZoomRange(10, 20, 200);
    EXPECT_NEAR(a, 13.333333, 1e-5);
    EXPECT_NEAR(b, 16.666667, 1e-5);
    std::tie(a, b) = EcgZoomRange(10, 20, 140);
    EXPECT_NEAR(a, 11.333333, 1e-5);
    EXPECT_NEAR(b, 18.666667, 1e-5);
}

TEST(ViewerBeats, MarksTheBeatsOfTheWindowAndTheFirstAfterIt) {
    const BeatList b = Beats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const auto r = ViewerBeats(b, 5.0, 4, 12.0);  // [3, 7] and the beat after it
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 2);
    EXPECT_EQ(r->second, 7);
    // Near the end the window moves left so that it ends 1 s before the last beat.
    const auto e = ViewerBeats(b, 11.5, 4, 12.0);
    EXPECT_EQ(e->first, 6);
    EXPECT_EQ(e->second, 11);
}

TEST(Markers, NearestMarkerByMidpointsAndListLines) {
    MarkerList m;
    m.MarkerTimes = {10, 20, 40};
    m.MarkerLabels = {"a", "b", "c"};
    m.MarkersPresent = true;
    // The midpoints are 15 and 30, so 14 belongs to the first marker, 16 to the second and 31 to
    // the third.
    EXPECT_EQ(NearestMarker(m, 14), 0);
    EXPECT_EQ(NearestMarker(m, 16), 1);
    EXPECT_EQ(NearestMarker(m, 31), 2);
    MarkerList one;
    one.MarkerTimes = {5};
    one.MarkerLabels = {"x"};
    EXPECT_EQ(NearestMarker(one, 1000), 0);

    MarkerList l;
    l.MarkerTimes = {3661.5};
    l.MarkerLabels = {"Apnoea"};
    // 36000 + 3661.5 s is 11 h, 1 min, 1 s and 500 ms, printed without leading zeros.
    EXPECT_EQ(MarkerListLine(l, 0, PrepTimeAxis{36000, true}), "  11:1:1:500\t-  Apnoea");
    EXPECT_EQ(MarkerListLine(l, 0, PrepTimeAxis{0, false}), "  3661.5\t-  Apnoea");
}

TEST(TimeAxis, ActualTimeOnlyWithAKnownStartOutsideTheRepository) {
    RecordingStartInfo s;
    s.StartTimeKnown = true;
    s.RecordingTimeText = "10:00:00";
    EXPECT_DOUBLE_EQ(RecordingStartSeconds(true, s), 36000);
    EXPECT_DOUBLE_EQ(RecordingStartSeconds(false, s), 0);
    s.FromRepository = true;
    EXPECT_DOUBLE_EQ(RecordingStartSeconds(true, s), 0);
    const PrepTimeAxis hms{36000, true};
    // X() and T() must undo each other, or a position on the axis would lead back to another time.
    EXPECT_NEAR(hms.T(hms.X(12.5)), 12.5, 1e-9);
}

}  // namespace
}  // namespace prep
