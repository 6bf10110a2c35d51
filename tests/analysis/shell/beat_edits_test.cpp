#include "analysis/shell/beat_edits.h"
#include "analysis/shell/recording_load.h"
#include "analysis/shell/resample.h"
#include "common/user_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace shell;

// A recording of `n` beats of `rr` ms with BeatTime by the loader's rule, resampled at 0.5 s.
AnalysisSession Recording(std::size_t n, float rr) {
    AnalysisSession s;
    s.beats.BeatRR.assign(n, rr);
    s.beats.BeatCount = static_cast<std::int32_t>(n) - 1;
    RecomputeBeatTimes(s.beats);
    s.resampled.ResampleInterval = 0.5;
    ResampleResult r = ResampleTachogram(s.beats.BeatRR, 0.5);
    s.resampled.ResampledRR = r.ResampledRR;
    s.resampled.ResampledCount = static_cast<std::int32_t>(r.ResampledRR.size());
    s.resampled.ResampledFirstTime = r.FirstSampleTime(0.5);
    s.resampled.RecordingDuration = s.resampled.ResampledCount * 0.5;
    s.Revision = 7;
    return s;
}

TEST(BeatEditor, RrDragAcceptAndUseChangesShiftLaterBeats) {
    AnalysisSession s = Recording(200, 800.0f);
    BeatEditor ed(s.beats);
    EXPECT_EQ(ed.Drag(50, 1200.0, 1), 1200.0);
    // Dragging alone moves no time; the recording is untouched until the changes are used.
    EXPECT_DOUBLE_EQ(ed.Times()[51], s.beats.BeatTime[51]);
    EXPECT_EQ(ed.Original()[50], 800.0);
    ed.Accept();
    EXPECT_EQ(ed.Original()[50], 1200.0);  // "Original Data" now shows the accepted state
    for (std::size_t k : {50u, 51u, 199u}) EXPECT_NEAR(ed.Times()[k] - s.beats.BeatTime[k], 0.4, 1e-3) << k;
    EXPECT_NEAR(ed.Times()[49], s.beats.BeatTime[49], 1e-3);
    EXPECT_FALSE(s.facts.DataEdited);

    const std::vector<float> timeBefore = s.beats.BeatTime;
    const std::vector<float> resampledBefore = s.resampled.ResampledRR;
    ApplyBeatEdits(s, ed.Modified());
    EXPECT_EQ(s.beats.BeatRR[50], 1200.0f);
    EXPECT_EQ(s.beats.BeatCount, 199);
    EXPECT_NEAR(s.beats.BeatTime[50] - timeBefore[50], 0.4, 1e-3);
    EXPECT_NEAR(s.beats.BeatTime[199] - timeBefore[199], 0.4, 1e-3);
    EXPECT_EQ(s.beats.BeatTime[49], timeBefore[49]);
    EXPECT_TRUE(s.facts.DataEdited);
    EXPECT_EQ(s.Revision, 8u);
    // The resampled series was rebuilt from the edited beats: it holds the longer interval and lasts 0.4 s more.
    EXPECT_NE(s.resampled.ResampledRR, resampledBefore);
    float top = 0;
    for (float v : s.resampled.ResampledRR) top = std::max(top, v);
    EXPECT_GT(top, 1000.0f);
    EXPECT_EQ(s.resampled.RecordingDuration, s.resampled.ResampledCount * 0.5);
}

TEST(BeatEditor, HeartRateDragIsWrittenBackAsInterval) {
    AnalysisSession s = Recording(20, 800.0f);
    BeatEditor ed(s.beats);
    EXPECT_EQ(ed.Drag(5, 50.0, 2), 50.0);
    ed.Accept();
    ApplyBeatEdits(s, ed.Modified());
    EXPECT_FLOAT_EQ(s.beats.BeatRR[5], 1200.0f);
}

TEST(BeatEditor, UndoLastAndUndoAll) {
    AnalysisSession s = Recording(20, 800.0f);
    BeatEditor ed(s.beats);
    ed.Drag(3, 900.0, 1);
    EXPECT_FALSE(ed.UndoLastEnabled());  // nothing accepted yet
    ed.Accept();
    ed.Drag(4, 950.0, 1);
    ed.Accept();
    const std::vector<double> second = ed.Modified();
    const std::vector<double> secondTimes = ed.Times();
    EXPECT_FALSE(ed.UndoLastEnabled());
    ed.Drag(5, 1000.0, 1);
    EXPECT_TRUE(ed.UndoLastEnabled());
    ed.UndoLast();
    EXPECT_EQ(ed.Modified(), second);
    EXPECT_EQ(ed.Original(), second);
    EXPECT_EQ(ed.Times(), secondTimes);
    EXPECT_FALSE(ed.UndoLastEnabled());

    ed.UndoAll();
    EXPECT_FALSE(ed.Changed());
    EXPECT_FALSE(ed.UndoAvailable());
    for (std::size_t k = 0; k < 20; ++k) EXPECT_DOUBLE_EQ(ed.Times()[k], s.beats.BeatTime[k]);
}

// A drag can never make an interval below 1 ms or a rate below 1 bpm (an interval of 0 or less broke the beat
// times and gave an infinite heart rate).
TEST(BeatEditor, DraggedValuesStayWithinTheirLimits) {
    struct Case {
        int quantity;
        double dragged, shown, interval;
    } cases[] = {
        {1, 0.0, 1.0, 1.0},          {1, -250.0, 1.0, 1.0},       {1, 0.4, 1.0, 1.0},
        {1, std::nan(""), 1.0, 1.0}, {1, 1500.0, 1500.0, 1500.0}, {2, 0.0, 1.0, 60000.0},
        {2, -3.0, 1.0, 60000.0},     {2, 0.5, 1.0, 60000.0},      {2, 120.0, 120.0, 500.0},
    };
    for (const Case& c : cases) {
        AnalysisSession s = Recording(10, 800.0f);
        BeatEditor ed(s.beats);
        EXPECT_DOUBLE_EQ(ed.Drag(4, c.dragged, c.quantity), c.shown) << c.quantity << " " << c.dragged;
        EXPECT_DOUBLE_EQ(ed.Modified()[4], c.interval) << c.quantity << " " << c.dragged;
        ed.Accept();
        EXPECT_GT(ed.Times()[5], ed.Times()[4]);
    }
    AnalysisSession s = Recording(10, 800.0f);
    BeatEditor ed(s.beats);
    EXPECT_TRUE(std::isnan(ed.Drag(10, 900.0, 1)));  // beyond the last beat: nothing changes
    EXPECT_FALSE(ed.Changed());
}

// After the changes are used, BeatTime follows the loader's single-precision running sum, as after a load of the
// same intervals; the editor's double-precision point times would differ from it on a long recording.
TEST(BeatEditor, UsedChangesRebuildBeatTimeByTheLoadersRule) {
    AnalysisSession s = Recording(40000, 813.37f);
    BeatEditor ed(s.beats);
    ed.Drag(100, 700.0, 1);
    ed.Accept();
    ApplyBeatEdits(s, ed.Modified());
    float t = 0;
    bool differsFromDouble = false;
    for (std::size_t k = 1; k < s.beats.BeatRR.size(); ++k) {
        t = static_cast<float>(static_cast<double>(t) + static_cast<double>(s.beats.BeatRR[k]) / 1000.0);
        ASSERT_EQ(s.beats.BeatTime[k], t) << k;
        differsFromDouble = differsFromDouble || static_cast<float>(ed.Times()[k]) != t;
    }
    EXPECT_EQ(s.beats.BeatTime[0], 0.0f);
    EXPECT_TRUE(differsFromDouble);
}

TEST(BeatEditor, RefusedEditsLeaveTheRecordingAlone) {
    AnalysisSession s = Recording(10, 800.0f);
    const std::vector<float> rr = s.beats.BeatRR;
    std::vector<double> bad(10, 800.0);
    bad[3] = 0.0;
    EXPECT_THROW(ApplyBeatEdits(s, bad), common::UserError);
    EXPECT_THROW(ApplyBeatEdits(s, std::vector<double>(9, 800.0)), common::UserError);
    EXPECT_EQ(s.beats.BeatRR, rr);
    EXPECT_FALSE(s.facts.DataEdited);
    EXPECT_EQ(s.Revision, 7u);
}

// A Freeze-Framer recording's values are its samples: after an edit they stay the resampled series, as a load
// would make them.
TEST(BeatEditor, FreezeFramerValuesStayTheSamples) {
    AnalysisSession s = Recording(10, 800.0f);
    s.facts.InputFormat = kInputFormatFreezeFramer;
    std::vector<double> rr(10, 800.0);
    rr[2] = 640.0;
    ApplyBeatEdits(s, rr);
    ASSERT_EQ(s.resampled.ResampledCount, 10);
    EXPECT_EQ(s.resampled.ResampledRR[2], 640.0f);
    EXPECT_DOUBLE_EQ(s.resampled.RecordingDuration, 5.0);
}

}  // namespace
