/*
 * Writes RR lines to a text work file, loads them back as beats, and checks the clock texts that
 * make up the optional first line. The writer returns the path together with a flag saying whether
 * a first line was written, and the loader relies on that flag instead of inspecting the text.
 * Lines hold milliseconds, while loaded beat times are in seconds. FirstLineText joins the two
 * halves: it turns the recording's date and time texts into the line the writer can put on top, or
 * gives nothing.
 */
#include "prep/shell/rr_work_file.h"

#include "common/user_error.h"
#include "prep/shell/start_time.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace prep {
namespace {

using test_support::TempDir;

TEST(RrWorkFile, WritesTwoDecimalLinesWithCrLf) {
    TempDir dir;
    // 0.125 is exact in binary, so it is a true tie and goes to the even digit, 0.12. 1234.565 has
    // no exact binary form and is expected as 1234.57.
    const RrLine lines[] = {{3000.0, 0.0}, {3850.0, 850.0}, {1234.565, 0.125}};
    const RrWorkFile f = WriteRrWorkFile(dir / "Temp.tmp", lines, std::nullopt);
    EXPECT_FALSE(f.has_first_line);
    EXPECT_EQ(test_support::ReadText(f.path), "3000.00\t0.00\r\n3850.00\t850.00\r\n1234.57\t0.12\r\n");
    // Writing to the same path again replaces the content. The prefix compared is 18 characters: 8
    // for the date, a tab, 7 for the time, and CR LF.
    const RrWorkFile g = WriteRrWorkFile(dir / "Temp.tmp", lines, std::string("13.07.05\t9:05:03"));
    EXPECT_TRUE(g.has_first_line);
    EXPECT_EQ(test_support::ReadText(g.path).substr(0, 18), "13.07.05\t9:05:03\r\n");
}

TEST(RrWorkFile, LoadKeepsTheBeatsWithAnInterval) {
    TempDir dir;
    // The first line has RR 0: it marks a time but ends no interval, so three lines give two
    // beats. LastRrLineTime stays in milliseconds, unlike BeatTime.
    test_support::WriteText(dir / "Temp.tmp", "3000.00\t0.00\r\n3850.00\t850.00\r\n4700.00\t850.00\r\n");
    const RrWorkFileLoad l = FileNalozi(RrWorkFile{dir / "Temp.tmp", false});
    EXPECT_EQ(l.beats.BeatCount(), 2);
    EXPECT_EQ(l.beats.LastBeatIndex(), 1);
    EXPECT_DOUBLE_EQ(l.beats.BeatTime[0], 3.85);
    EXPECT_DOUBLE_EQ(l.beats.BeatTime[1], 4.7);
    EXPECT_EQ(l.beats.BeatRR, (std::vector<double>{850, 850}));
    EXPECT_DOUBLE_EQ(l.LastRrLineTime, 4700);
    EXPECT_TRUE(l.notices.empty());
}

TEST(RrWorkFile, LoadSkipsRrZeroInTheMiddleAndReadsBlankSeparatedLines) {
    TempDir dir;
    // The line at 40000 has no interval and is dropped, so beat 1 is the one at 40.8 s. It still
    // counts in lines_read, whereas the blank line at the end does not. A space separates as well
    // as a tab, and text after the second number is ignored.
    test_support::WriteText(dir / "Temp.tmp",
                            "1000.00\t0.00\r\n1800.00 800.00\r\n40000.00\t0.00\r\n40800.00\t800.00 rest\r\n\r\n");
    const RrWorkFileLoad l = FileNalozi(RrWorkFile{dir / "Temp.tmp", false});
    EXPECT_EQ(l.beats.BeatCount(), 2);
    EXPECT_DOUBLE_EQ(l.beats.BeatTime[1], 40.8);
    EXPECT_EQ(l.lines_read, 4);
    EXPECT_DOUBLE_EQ(l.LastRrLineTime, 40800);
}

TEST(RrWorkFile, FirstLineIsSkippedExactlyWhenTheFileWasWrittenWithOne) {
    // Whether a first line exists is decided when the file is written; a later change of the settings does
    // not make the reader drop a beat or read the date as a number.
    TempDir dir;
    const RrLine lines[] = {{3000.0, 0.0}, {3850.0, 850.0}, {4700.0, 850.0}};
    // The same three lines with and without a date line must load the same two beats, each through
    // the flag its own write returned.
    const RrWorkFile with = WriteRrWorkFile(dir / "a.tmp", lines, std::string("13.07.05\t9:05:03"));
    const RrWorkFile without = WriteRrWorkFile(dir / "b.tmp", lines, std::nullopt);
    EXPECT_EQ(FileNalozi(with).beats.BeatCount(), 2);
    EXPECT_EQ(FileNalozi(without).beats.BeatCount(), 2);
    // A reader that guessed wrongly would fail on the date line.
    EXPECT_THROW(FileNalozi(RrWorkFile{with.path, false}), common::UserError);
}

TEST(RrWorkFile, EmptyFileGivesNoBeatsAndBadNumbersAreReported) {
    // An empty file is a valid list of no beats, but a missing file is an error. A bad number is
    // reported with its line, counted from 1.
    TempDir dir;
    test_support::WriteText(dir / "empty.tmp", "");
    EXPECT_EQ(FileNalozi(RrWorkFile{dir / "empty.tmp", false}).beats.BeatCount(), 0);
    test_support::WriteText(dir / "bad.tmp", "3000.00\t0.00\r\n3850.00\tabc\r\n");
    try {
        FileNalozi(RrWorkFile{dir / "bad.tmp", false});
        ADD_FAILURE();
    } catch (const common::UserError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("Line 2"));
    }
    EXPECT_THROW(FileNalozi(RrWorkFile{dir / "missing.tmp", false}), common::UserError);
}

TEST(RrWorkFile, LoadingStopsAtTheBeatCapacityWithANotice) {
    TempDir dir;
    std::vector<RrLine> lines;
    lines.reserve(static_cast<std::size_t>(kBeatCapacity) + 3);
    // One line without an interval and kBeatCapacity + 2 beats follow, so exactly two beats do not
    // fit. They are left out with a single notice, yet LastRrLineTime still comes from the file's
    // last line, so reading goes on past the capacity.
    lines.push_back({0.0, 0.0});
    for (std::int64_t i = 1; i <= kBeatCapacity + 2; ++i) lines.push_back({static_cast<double>(i) * 500.0, 500.0});
    const RrWorkFile f = WriteRrWorkFile(dir / "Temp.tmp", lines, std::nullopt);
    const RrWorkFileLoad l = FileNalozi(f);
    EXPECT_EQ(l.beats.BeatCount(), kBeatCapacity);
    EXPECT_DOUBLE_EQ(l.beats.BeatTime.back(), static_cast<double>(kBeatCapacity) * 0.5);
    EXPECT_DOUBLE_EQ(l.LastRrLineTime, static_cast<double>(kBeatCapacity + 2) * 500.0);
    ASSERT_EQ(l.notices.size(), 1u);
    EXPECT_THAT(l.notices[0], testing::HasSubstr("1000001"));
}

// Time texts as the imports leave them, normalised to H:MM:SS; 12 AM is hour 0, 12 PM hour 12.
TEST(StartTime, ParsesTimeTextsIntoTheirParts) {
    // Blanks around the colons, a missing seconds part and AM/PM in either case, with or without
    // dots, are accepted. Fractions do not show in the formatted text.
    const std::pair<const char*, const char*> cases[] = {
        {"9:05:03 AM", "9:05:03"},    {"1:07:09 PM", "13:07:09"},      {"12:30:00 PM", "12:30:00"},
        {"14:22:10.250", "14:22:10"}, {"12:05:00 AM", "0:05:00"},      {"11:05:00 PM", "23:05:00"},
        {"12:10:00 PM", "12:10:00"},  {"09 : 15 : 30.125", "9:15:30"}, {"7:45 pm", "19:45:00"},
        {"23:59:59", "23:59:59"},     {"00:00:00", "0:00:00"},         {"1:10:00 p.m.", "13:10:00"},
        {"1:2:3", "1:02:03"},
    };
    for (const auto& [in, out] : cases) {
        const auto t = ParseClockTime(in);
        ASSERT_TRUE(t) << in;
        EXPECT_EQ(FormatClockTime(*t), out) << in;
    }
    EXPECT_EQ(ParseClockTime("14:22:10.250")->millisecond, 250);
    // With AM or PM the hour must lie in 1 to 12, so 13 PM and 0 AM fail. A lone hour and a
    // three-digit minute fail too.
    for (const char* bad : {"", "25:00:00", "13:00:00 PM", "0:00 AM", "12:60:00", "12:00:61", "noon", "12", "1:234"})
        EXPECT_FALSE(ParseClockTime(bad)) << bad;
}

TEST(StartTime, FirstLineOnlyWhenWantedAndDateAndTimeAreValid) {
    RecordingStartInfo s;
    s.WriteRriFirstLine = true;
    s.StartTimeKnown = true;
    s.RecordingDateText = "13.07.05";
    s.RecordingTimeText = "11:59:58 PM";
    EXPECT_EQ(FirstLineText(s), "13.07.05\t23:59:58");
    // 23:59:58 plus 3.604 s is 1.604 s past midnight; the fraction is cut off, as rounding would
    // give 0:00:02.
    EXPECT_EQ(FirstLineText(s, 3.604), "13.07.05\t0:00:01");  // the clock wraps at midnight

    // Each variant below starts from the valid settings and spoils one condition, so that
    // condition alone suppresses the line.
    RecordingStartInfo bad_time = s;
    bad_time.RecordingTimeText = "??";
    EXPECT_FALSE(FirstLineText(bad_time));
    RecordingStartInfo bad_date = s;
    bad_date.RecordingDateText = "";
    EXPECT_FALSE(FirstLineText(bad_date));
    // Text that is present but is a time, not a date, so a check for emptiness would not be
    // enough.
    bad_date.RecordingDateText = "10:00";
    EXPECT_FALSE(FirstLineText(bad_date));
    RecordingStartInfo off = s;
    off.WriteRriFirstLine = false;
    EXPECT_FALSE(FirstLineText(off));
    RecordingStartInfo repo = s;
    repo.FromRepository = true;
    EXPECT_FALSE(FirstLineText(repo));
}

}  // namespace
}  // namespace prep
