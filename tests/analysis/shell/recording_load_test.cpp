// Loading a recording into the session: all or nothing, what an open resets, side files and the example.

#include "analysis/shell/recording_load.h"
#include "analysis/shell/rri_file.h"
#include "common/user_error.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using test_support::ReadText;
using test_support::TempDir;
using ::testing::HasSubstr;

// Builds a recording with a date and time header, then one line per beat whose second column is
// the RR interval in milliseconds.
std::string Steady(int beats, const char* rr = "1000.00") {
    std::string s = "16.12.2026\t22:15:00\r\n";
    for (int i = 0; i < beats; ++i) s += std::string("0\t") + rr + "\r\n";
    return s;
}

TEST(RecordingLoad, FillsTheSessionAndResetsWhatAnOpenResets) {
    TempDir dir;
    const std::string rri = dir.Write("NIGHT.RRI", Steady(120));
    // The side files are found by the recording's base name. The marker lines are out of time
    // order on purpose, and the first has two label columns.
    dir.Write("NIGHT.ema", "61500\tword\tword\r\n2000\tstart\r\n");
    dir.Write("NIGHT.rec", "Doe, John\r\n4711\r\n");

    shell::AnalysisSession s;
    // With the clock display on, RecordingStart comes from the header; the elapsed display leaves
    // it at 0.
    s.display.TimeFormatActual = true;
    // The fields from here on get values a fresh session would not have, so the checks after the
    // load can tell a reset from a field that was never touched.
    s.facts.DataEdited = true;
    s.periods.PeriodBorderStart[1] = 10;
    s.periods.PeriodBorderEnd[2] = 20;
    s.periods.PeriodsPlaced = true;
    s.view.Zoomed = true;
    s.markers.EventMarkersShown = true;
    const auto before = s.Revision;

    const std::string dump = dir.File("temp.$$$");
    const shell::LoadOutcome out = shell::LoadRecording(s, {rri, 1, dump});
    EXPECT_TRUE(out.notices.empty());

    // BeatCount is the index of the last beat, not the number of lines: 120 lines give 119.
    EXPECT_EQ(s.beats.BeatCount, 119);
    EXPECT_TRUE(s.facts.RriHasHeader);
    EXPECT_EQ(s.facts.RriDateText, "16.12.2026");
    // The start is a fraction of a day: 22:15 is 22.25 hours, and 22.25 / 24 is about 0.927.
    EXPECT_NEAR(s.facts.RecordingStart, 22.25 / 24, 1e-12);
    EXPECT_EQ(s.facts.CurrentFileName, rri);
    EXPECT_EQ(s.folders.DataDir, dir.Dir());
    EXPECT_FALSE(s.facts.DataEdited);
    // One load raises the revision by exactly one, however many fields it changes.
    EXPECT_EQ(s.Revision, before + 1);
    for (int p = 1; p <= 2; ++p) {
        // -1 stands for a border that is not set.
        EXPECT_EQ(s.periods.PeriodBorderStart[p], -1);
        EXPECT_EQ(s.periods.PeriodBorderEnd[p], -1);
    }
    EXPECT_FALSE(s.periods.PeriodsPlaced);
    EXPECT_FALSE(s.view.Zoomed);

    EXPECT_EQ(s.resampled.ResampledCount, static_cast<int>(s.resampled.ResampledRR.size()));
    // 119 s at two samples per second would give at most 238. The bound is loose because the
    // series ends somewhat before the last beat.
    EXPECT_GT(s.resampled.ResampledCount, 200);
    EXPECT_DOUBLE_EQ(s.resampled.ResampledFirstTime, 1.0);
    EXPECT_DOUBLE_EQ(s.resampled.RecordingDuration, s.resampled.ResampledCount * 0.5);
    EXPECT_EQ(s.resampled.ResampledRR.front(), 1000.0f);

    EXPECT_EQ(s.markers.EventMarkerFile, dir.File("NIGHT.ema"));
    EXPECT_TRUE(s.markers.EventMarkersPresent);
    EXPECT_TRUE(s.markers.EventMarkersShown);
    ASSERT_EQ(s.markers.EventMarkerCount(), 2);
    // Marker times are in milliseconds in the file and in seconds here. 61500 was the first line
    // but lands at index 1, so the markers are sorted by time, and its two label columns are
    // joined.
    EXPECT_EQ(s.markers.EventMarkerTimes[1], 61.5);
    EXPECT_EQ(s.markers.EventMarkerLabels[1], "wordword");
    EXPECT_EQ(s.patient.PatientRecordFile, dir.File("NIGHT.rec"));
    EXPECT_EQ(s.patient.PatientRecord[1], "Doe, John");
    EXPECT_EQ(s.patient.PatientRecord[3], "");

    const std::string dumpText = ReadText(dump);
    // Two lines of 20 characters with a line break between make 42. Dump times count from the
    // first sample, so they start at 0 although that sample lies at 1.0 s.
    EXPECT_EQ(dumpText.substr(0, 42), "0.000000 1000.000000\r\n0.500000 1000.000000");
    EXPECT_EQ(std::count(dumpText.begin(), dumpText.end(), '\n'), s.resampled.ResampledCount);
}

TEST(RecordingLoad, ElapsedDisplayKeepsRecordingStartAtZeroAndANewFileDropsOldSideFiles) {
    TempDir dir;
    const std::string first = dir.Write("a.rri", Steady(50));
    dir.Write("a.ema", "1000\tm\r\n");
    dir.Write("a.rec", "Doe\r\n");
    const std::string second = dir.Write("b.rri", Steady(60, "800.00"));
    shell::AnalysisSession s;
    shell::LoadRecording(s, {first});
    EXPECT_EQ(s.facts.RecordingStart, 0.0);
    // The file's own start time is kept even though the elapsed display does not use it.
    ASSERT_TRUE(s.facts.FileStartTime.has_value());
    ASSERT_EQ(s.markers.EventMarkerCount(), 1);

    // The second recording has no side files, so markers and patient lines left over from the
    // first would show up here.
    shell::LoadRecording(s, {second});
    EXPECT_EQ(s.beats.BeatCount, 59);
    EXPECT_FALSE(s.markers.EventMarkersPresent);
    EXPECT_EQ(s.markers.EventMarkerCount(), 0);
    EXPECT_EQ(s.patient.PatientRecord[1], "");
}

struct FailCase {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    std::string message;
};

class RecordingLoadFailures : public ::testing::TestWithParam<FailCase> {};

TEST_P(RecordingLoadFailures, LeaveTheSessionUntouched) {
    TempDir dir;
    const std::string good = dir.Write("good.rri", Steady(100));
    dir.Write("good.ema", "1000\tm\r\n");
    const std::string bad = dir.Write("bad.rri", GetParam().text);
    // A marker file beside the bad recording shows up a load that takes over side files before the
    // recording itself is accepted.
    dir.Write("bad.ema", "5000\tother\r\n");
    const std::string dump = dir.File("temp.$$$");

    shell::AnalysisSession s;
    shell::LoadRecording(s, {good, 1, dump});
    // These changes make the session differ from a freshly loaded one, so clearing or reloading it
    // would be noticed as well.
    s.facts.DataEdited = true;
    s.beats.BeatRR[5] = 1234.0f;  // an edit
    s.periods.PeriodBorderStart[1] = 10;
    s.periods.PeriodsPlaced = true;
    // Both loads use the same dump path, so a refused recording must not overwrite the dump of the
    // good one.
    const std::string dumpBefore = ReadText(dump);
    const auto beats = s.beats.BeatRR;
    const auto resampled = s.resampled.ResampledRR;
    const auto revision = s.Revision;

    // A try block is used instead of EXPECT_THROW because the message is checked too. Any other
    // exception type escapes and fails the test.
    try {
        shell::LoadRecording(s, {bad, 1, dump});
        FAIL() << "accepted";
    } catch (const common::UserError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
    EXPECT_EQ(s.beats.BeatRR, beats);
    EXPECT_EQ(s.resampled.ResampledRR, resampled);
    EXPECT_EQ(s.facts.CurrentFileName, good);
    EXPECT_TRUE(s.facts.DataEdited);
    EXPECT_EQ(s.periods.PeriodBorderStart[1], 10);
    EXPECT_TRUE(s.periods.PeriodsPlaced);
    EXPECT_EQ(s.markers.EventMarkerLabels.at(0), "m");
    EXPECT_EQ(s.Revision, revision);
    EXPECT_EQ(ReadText(dump), dumpBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Load, RecordingLoadFailures,
    ::testing::Values(FailCase{"NegativeInterval", "0 800\r\n0 800\r\n0 -800\r\n", "Line 3: negative RR interval"},
                      FailCase{"SingleBeat", "0 800\r\n", "holds too few beats: a single beat gives no RR interval"},
                      FailCase{"Empty", "", "no usable RR intervals"},
                      FailCase{"NoResampledSample",
                               [] {
                                   // Each interval is 80,000 s long. The lines are read as beats,
                                   // and the load fails only because resampling yields no sample.
                                   std::string t;
                                   for (int i = 0; i < 40; ++i) t += "0 80000000\r\n";
                                   return t;
                               }(),
                               "gives no tachogram"},
                      FailCase{"BadHeaderTime", "date\t99:00\r\n0 800\r\n", "'99:00' is not a valid time"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordingLoad, MissingFileIsRefused) {
    shell::AnalysisSession s;
    EXPECT_THROW(shell::LoadRecording(s, {"/nonexistent/x.rri"}), common::UserError);
    EXPECT_EQ(s.Revision, 0u);
}

TEST(RecordingLoad, NoticesComeBackAsData) {
    TempDir dir;
    const std::string rri = dir.Write("n.rri", Steady(40));
    dir.Write("n.ema", "x\ty\r\n1000\tok\r\n");
    shell::AnalysisSession s;
    // Two things go wrong without stopping the load: the marker line whose time is x, and a dump
    // path in a folder that does not exist.
    const auto out = shell::LoadRecording(s, {rri, 1, dir.File("no/such/folder/temp.$$$")});
    ASSERT_EQ(out.notices.size(), 2u);  // the skipped marker line and the dump that could not be written
    EXPECT_THAT(out.notices[0], HasSubstr("skipped"));
    EXPECT_EQ(s.beats.BeatCount, 39);  // the recording is loaded all the same
}

TEST(RecordingLoad, FreezeFramerValuesAreTheResampledSeries) {
    TempDir dir;
    const std::string rri = dir.Write("ff.rri", "0.5 810.5\r\n1.0 820\r\n1.5 830\r\n");
    const std::string dump = dir.File("temp.$$$");
    shell::AnalysisSession s;
    shell::LoadRecording(s, {rri, shell::kInputFormatFreezeFramer, dump});
    // With this format the values are taken over as they are, without a spline. The dump is
    // tab-separated with unpadded numbers, and its times are shifted so that 0.5 s becomes 0.
    EXPECT_EQ(s.resampled.ResampledCount, 3);
    EXPECT_EQ(s.resampled.ResampledRR, s.beats.BeatRR);
    EXPECT_EQ(ReadText(dump), "0\t810.5\r\n0.5\t820\r\n1\t830\r\n");
}

TEST(RecordingLoad, TheBundledExampleLoads) {
    const std::string path = std::string(QUMO_SOURCE_DIR) + "/examples/overnight.rri";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    shell::AnalysisSession s;
    const auto out = shell::LoadRecording(s, {path});
    EXPECT_TRUE(out.notices.empty());
    EXPECT_TRUE(s.facts.RriHasHeader);
    EXPECT_EQ(s.facts.RriTimeText, "22:15:00");
    const double hours = s.beats.BeatTime.back() / 3600.0;
    EXPECT_GT(hours, 7.9);
    EXPECT_LT(hours, 8.1);
    // Eight hours at two samples per second are 57,600.
    EXPECT_GT(s.resampled.ResampledCount, 57000);
    EXPECT_GE(s.markers.EventMarkerCount(), 3);
    EXPECT_FALSE(s.patient.PatientRecord[1].empty());

    // Awake (first hour) faster than asleep (02:00 to 03:00), and a few premature beats.
    auto meanRR = [&](double from, double to) {
        // Averages the beats from the first time up to, but not including, the second. A span
        // without beats gives 0/0, a NaN, and the comparison below then fails instead of passing
        // by accident.
        double sum = 0;
        int n = 0;
        for (int k = 0; k <= s.beats.BeatCount; ++k)
            if (s.beats.BeatTime[k] >= from && s.beats.BeatTime[k] < to) sum += s.beats.BeatRR[k], ++n;
        return sum / n;
    };
    // Times count from the start at 22:15, so the later span runs from 02:15 to 03:15 by the
    // clock. The means must differ by more than 100 ms.
    EXPECT_LT(meanRR(0, 3600), meanRR(4 * 3600, 5 * 3600) - 100);
    int premature = 0;
    // A beat counts as premature when its interval is under three quarters of the one before, such
    // as 740 after 1000. The loop starts at 1 because beat 0 has no predecessor.
    for (int k = 1; k <= s.beats.BeatCount; ++k) premature += s.beats.BeatRR[k] < 0.75 * s.beats.BeatRR[k - 1];
    EXPECT_GE(premature, 3);
    EXPECT_LE(premature, 10);
}

}  // namespace
