// The RRI and event-marker files written by the preparation program, read by the analysis program's readers:
// the same intervals, and every marker on the same beat.

#include "analysis/shell/rri_file.h"
#include "analysis/shell/side_files.h"
#include "prep/shell/detection_run.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/rri_writer.h"
#include "tests/prep/shell/synthetic_ecg.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace prep {
namespace {

using test_support::TempDir;

struct Written {
    BeatList beats;
    MarkerList markers;
};

// Detects the synthetic recording (360 Hz, so beat times are not whole milliseconds) and places markers:
// one before the first written beat, three exactly on beats, one between two beats.
Written DetectAndMark(const TempDir& dir) {
    WriteEcgWorkFile(dir / "Temp1.tmp", prep_test::SyntheticEcg(360, 60.0), 360);
    DetectionRunSettings s;
    s.ProgramDir = dir.path();
    s.ActiveDetectorParams = DefaultStdDetectorParams();
    Written w;
    w.beats = RR(s).load.beats;
    w.markers.MarkersPresent = true;
    w.markers.MarkerTimes = {0.5, w.beats.BeatTime[0], w.beats.BeatTime[7], w.beats.BeatTime[30],
                             (w.beats.BeatTime[40] + w.beats.BeatTime[41]) / 2};
    w.markers.MarkerLabels = {"early", "first", "seven", "thirty", "between"};
    return w;
}

TEST(RriReadback, SameIntervalsAndMarkersOnTheSameBeats) {
    TempDir dir;
    const Written w = DetectAndMark(dir);
    ASSERT_GT(w.beats.BeatCount(), 50);
    RecordingStartInfo start;
    start.WriteRriFirstLine = true;
    start.StartTimeKnown = true;
    start.RecordingDateText = "13.07.05";
    start.RecordingTimeText = "11:59:58 PM";
    FileSave(dir / "night.rri", dir / "night.ema", w.beats, w.markers, start);

    const shell::RriContents rri = shell::ReadRRIFile((dir / "night.rri").string());
    ASSERT_EQ(rri.beats.Size(), w.beats.BeatCount());
    for (std::int64_t k = 0; k < w.beats.BeatCount(); ++k)
        ASSERT_NEAR(rri.beats.BeatRR[static_cast<std::size_t>(k)], w.beats.BeatRR[static_cast<std::size_t>(k)], 0.005)
            << k;

    // The header gives the clock time of the first written beat (the recording started at 23:59:58; the clock
    // wraps at midnight).
    ASSERT_TRUE(rri.RriHasHeader);
    ASSERT_TRUE(rri.FileStartTime);
    const double first_clock = std::fmod(86398.0 + w.beats.BeatTime[0], 86400.0);
    EXPECT_NEAR(*rri.FileStartTime * 86400.0, std::floor(first_clock), 1e-3);

    const shell::MarkerFileContents m = shell::ReadEventMarkerFile((dir / "night.ema").string());
    ASSERT_EQ(m.times.size(), 5u);
    // The analysis program's beat k lies at BeatTime[k] (elapsed from its first beat).
    auto beat_at = [&](double t) {
        std::int64_t best = 0;
        for (std::int64_t k = 0; k < rri.beats.Size(); ++k)
            if (std::fabs(rri.beats.BeatTime[static_cast<std::size_t>(k)] - t) <
                std::fabs(rri.beats.BeatTime[static_cast<std::size_t>(best)] - t))
                best = k;
        return best;
    };
    EXPECT_EQ(m.times[0], 0.0);  // before the first written beat
    EXPECT_EQ(beat_at(m.times[1]), 0);
    EXPECT_EQ(beat_at(m.times[2]), 7);
    EXPECT_EQ(beat_at(m.times[3]), 30);
    EXPECT_NEAR(m.times[3], rri.beats.BeatTime[30], 0.001);
    EXPECT_GT(m.times[4], rri.beats.BeatTime[40]);
    EXPECT_LT(m.times[4], rri.beats.BeatTime[41]);
}

TEST(RriReadback, FileWithoutHeaderReadsTheSame) {
    TempDir dir;
    const Written w = DetectAndMark(dir);
    WriteRriFile(dir / "plain.rri", w.beats, RecordingStartInfo{});
    const shell::RriContents rri = shell::ReadRRIFile((dir / "plain.rri").string());
    EXPECT_FALSE(rri.RriHasHeader);
    ASSERT_EQ(rri.beats.Size(), w.beats.BeatCount());
    EXPECT_NEAR(rri.beats.BeatTime.back(), w.beats.BeatTime.back() - w.beats.BeatTime.front(), 0.01);
}

}  // namespace
}  // namespace prep
