/*
 * Pins down, byte for byte, the text that beat lists and event markers become on disk, and how
 * marker files are read back. Beat times go in as seconds and intervals as milliseconds, while
 * both columns come out in milliseconds with two decimals and CRLF line ends. The first beat with
 * a non-zero interval matters throughout: the clock line and the marker times both count from it.
 * Tests that touch files work in their own TempDir and compare the whole content.
 */
#include "prep/shell/rri_writer.h"

#include "common/user_error.h"
#include "prep/shell/markers.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace prep {
namespace {

using test_support::TempDir;

BeatList Beats(std::vector<double> t, std::vector<double> rr) { return BeatList{std::move(t), std::move(rr)}; }

// Both flags are set, so whether a first line appears depends on the two texts alone; a default
// RecordingStartInfo gives none.
RecordingStartInfo Start(const char* date, const char* time) {
    RecordingStartInfo s;
    s.WriteRriFirstLine = true;
    s.StartTimeKnown = true;
    s.RecordingDateText = date;
    s.RecordingTimeText = time;
    return s;
}

TEST(RriWriter, WritesTheBeatsWithAnIntervalInOrder) {
    TempDir dir;
    const RriText t =
        WriteRriFile(dir / "a.rri", Beats({3.85, 4.7, 5.0, 5.55}, {850, 850, 0, 550}), RecordingStartInfo{});
    // The beat at 5.0 s has interval 0 and is left out, so three of four are written. The last
    // interval stays 550 as given, although 850 ms separate the written beats.
    EXPECT_EQ(test_support::ReadText(dir / "a.rri"), "3850.00\t850.00\r\n4700.00\t850.00\r\n5550.00\t550.00\r\n");
    EXPECT_EQ(t.beats_written, 3);
    EXPECT_FALSE(t.has_first_line);
}

TEST(RriWriter, FirstLineCarriesTheClockTimeOfTheFirstWrittenBeat) {
    // The analysis program puts time 0 at the first written beat; its clock time is the start plus 3.404 s.
    const RriText t = FormatRriText(Beats({3.404, 4.204}, {800, 800}), Start("13.07.05", "12:10:00 PM"));
    EXPECT_EQ(t.text, "13.07.05\t12:10:03\r\n3404.00\t800.00\r\n4204.00\t800.00\r\n");
    // The 18 characters are date (8), tab, time (8) and the carriage return. 1:10:00 PM becomes
    // 13:10:00, plus 1.0 s for the beat.
    EXPECT_EQ(FormatRriText(Beats({1.0}, {800}), Start("13.07.05", "1:10:00 PM")).text.substr(0, 18),
              "13.07.05\t13:10:01\r");
    // An invalid time or date writes no first line (the analysis program could not open the file).
    EXPECT_EQ(FormatRriText(Beats({1.0}, {800}), Start("13.07.05", "25:00")).text, "1000.00\t800.00\r\n");
    EXPECT_EQ(FormatRriText(Beats({1.0}, {800}), Start("", "10:00:00")).text, "1000.00\t800.00\r\n");
}

TEST(RriWriter, EmptyListIsRefusedAndTheOldFileKept) {
    TempDir dir;
    test_support::WriteText(dir / "a.rri", "old\r\n");
    // Both intervals are 0, so no line would remain. The refusal has to come before the target is
    // touched, or the old content would be lost.
    EXPECT_THROW(WriteRriFile(dir / "a.rri", Beats({1.0, 2.0}, {0, 0}), RecordingStartInfo{}), common::UserError);
    EXPECT_EQ(test_support::ReadText(dir / "a.rri"), "old\r\n");
}

TEST(RriWriter, PathsOfSaveAndMarkers) {
    EXPECT_EQ(SavePathFor("/p/Repository/night.rpr", "/rr"), std::filesystem::path("/rr/night.rri"));
    // An .rri source keeps its own folder and ignores the second argument; the .rpr source above
    // takes the folder and changes extension.
    EXPECT_EQ(SavePathFor("/rr/night.rri", "/other"), std::filesystem::path("/rr/night.rri"));
    EXPECT_EQ(MarkerPathFor("/rr/night.rri", "/out"), std::filesystem::path("/out/night.ema"));
}

TEST(RriWriter, FileSaveWritesMarkersRelativeToTheFirstWrittenBeat) {
    TempDir dir;
    MarkerList m;
    m.MarkersPresent = true;
    m.MarkerTimes = {1.0, 3.404, 10.0};
    m.MarkerLabels = {"before", "on first", "later"};
    const FileSaveResult r =
        FileSave(dir / "n.rri", dir / "n.ema", Beats({3.404, 4.204}, {800, 800}), m, RecordingStartInfo{});
    EXPECT_TRUE(r.markers_written);
    // 10.0 - 3.404 = 6.596 s gives 6596.00. The marker at 1.0 s lies before the first beat and is
    // held at 0 instead of going negative.
    EXPECT_EQ(test_support::ReadText(dir / "n.ema"), "0.00\tbefore\r\n0.00\ton first\r\n6596.00\tlater\r\n");

    MarkerList none;
    const FileSaveResult r2 = FileSave(dir / "m.rri", dir / "m.ema", Beats({3.404}, {800}), none, RecordingStartInfo{});
    EXPECT_FALSE(r2.markers_written);
    EXPECT_FALSE(std::filesystem::exists(dir / "m.ema"));
}

TEST(MarkerWorkFile, LoadsTimesInSecondsAndFilteredLabels) {
    TempDir dir;
    // Point and comma both serve as decimal sign, the blank line makes no marker, and a line
    // without a tab gets an empty label.
    test_support::WriteText(dir / "Temp.ema", "12500.5\tApnea [start]\r\n12500,5\tx_y\r\n\r\n300\r\n");
    const MarkerLoad l = LoadMarkerWorkFile(dir / "Temp.ema");
    EXPECT_TRUE(l.markers.MarkersPresent);
    ASSERT_EQ(l.markers.MarkerCount(), 3);
    EXPECT_DOUBLE_EQ(l.markers.MarkerTimes[0], 12.5005);
    EXPECT_EQ(l.markers.MarkerLabels[0], "Apnea start");
    EXPECT_DOUBLE_EQ(l.markers.MarkerTimes[1], 12.5005);
    EXPECT_EQ(l.markers.MarkerLabels[1], "xy");
    EXPECT_EQ(l.markers.MarkerLabels[2], "");
    EXPECT_FALSE(LoadMarkerWorkFile(dir / "none.ema").markers.MarkersPresent);
}

TEST(MarkerWorkFile, StopsAt255MarkersWithANotice) {
    TempDir dir;
    std::string text;
    // The times rise with the number, so m255 as the last label shows that the first 255 lines are
    // kept.
    for (int i = 1; i <= 300; ++i) text += std::to_string(i * 1000) + "\tm" + std::to_string(i) + "\r\n";
    test_support::WriteText(dir / "Temp.ema", text);
    const MarkerLoad l = LoadMarkerWorkFile(dir / "Temp.ema");
    EXPECT_EQ(l.markers.MarkerCount(), 255);
    EXPECT_EQ(l.markers.MarkerLabels.back(), "m255");
    ASSERT_EQ(l.notices.size(), 1u);
    EXPECT_THAT(l.notices[0], testing::HasSubstr("255"));
}

}  // namespace
}  // namespace prep
