// Event-marker and patient-record side files.

#include "analysis/shell/side_files.h"
#include "common/user_error.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using test_support::ReadText;
using test_support::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The cut goes by length alone: "/data/NIGHT.RRI" loses "RRI" and keeps its dot and upper-case
// stem, while "ab", shorter than three characters, leaves just the new ending.
TEST(SideFiles, NamesReplaceTheLastThreeCharactersInLowerCase) {
    EXPECT_EQ(shell::SideFilePath("/data/NIGHT.RRI", "ema"), "/data/NIGHT.ema");
    EXPECT_EQ(shell::SideFilePath("/data/night.rri", "rec"), "/data/night.rec");
    EXPECT_EQ(shell::SideFilePath("ab", "rec"), "rec");
}

TEST(EventMarkers, LineFormsAndLabels) {
    const std::string longLabel(100, 'x');
    // Times stand in the text as milliseconds and come out as seconds, so 61500 becomes 61.5. The
    // latest event comes first here, so the checks below also show that each label moves with its
    // time when sorted.
    const auto m = shell::ParseEventMarkers(
        "61500\tword\tword\r\n"
        "1000\tLights off\r\n"
        "\r\n"
        "2500.5\t" +
        longLabel +
        "\r\n"
        "  3000\t leading blank kept\n");
    EXPECT_THAT(m.times, ElementsAre(1.0, 2.5005, 3.0, 61.5));  // sorted by time
    ASSERT_EQ(m.labels.size(), 4u);
    EXPECT_EQ(m.labels[0], "Lights off");
    EXPECT_EQ(m.labels[1], std::string(79, 'x'));  // 80 characters read, the TAB among them removed
    EXPECT_EQ(m.labels[2], " leading blank kept");
    // Both TABs of the line go, the one between the two words too, which joins them.
    EXPECT_EQ(m.labels[3], "wordword");
    // The blank line in the input is passed over without counting as a line lacking a time.
    EXPECT_TRUE(m.notices.empty());
}

// 80 characters are 80 characters in UTF-8 labels too (as EDF+ annotations bring them): no letter is cut in two.
// 8-bit labels count bytes.
TEST(EventMarkers, LabelLimitCountsCharactersNotBytes) {
    std::string utf8;
    for (int k = 0; k < 100; ++k) utf8 += "\xC4\x8D";  // U+010D
    const auto m = shell::ParseEventMarkers("1000\t" + utf8 + "\r\n2000\t" + std::string(100, '\xE8') + "\r\n");
    ASSERT_EQ(m.labels.size(), 2u);
    // Each letter takes two bytes, so 79 letters are 158 bytes. A limit of 80 bytes, less the TAB,
    // would end after 39 letters and half of the next.
    EXPECT_EQ(m.labels[0], utf8.substr(0, 2 * 79));
    EXPECT_EQ(m.labels[1], std::string(79, '\xE8'));
}

TEST(EventMarkers, LinesWithoutATimeAreSkippedInOneNotice) {
    const auto m = shell::ParseEventMarkers("Time\tLabel\r\n1000\tA\r\nabc\tB\r\n2000\tC\r\n");
    EXPECT_THAT(m.labels, ElementsAre("A", "C"));
    ASSERT_EQ(m.notices.size(), 1u);
    // The heading and the "abc" line both count.
    EXPECT_THAT(m.notices[0], HasSubstr("2 lines"));
}

TEST(EventMarkers, StopAtTheCapacityWithOneNotice) {
    std::string text;
    // Times fall from 1200 s to 1 s, so the first 1000 lines hold 1200 down to 201. Sorting before
    // the cut would keep 1 to 1000 instead.
    for (int i = 1200; i > 0; --i) text += std::to_string(i * 1000) + "\tm\r\n";
    const auto m = shell::ParseEventMarkers(text);
    ASSERT_EQ(m.times.size(), static_cast<std::size_t>(shell::kMarkerCapacity));
    EXPECT_EQ(m.times.front(), 201.0);  // the first 1000 lines, then sorted
    EXPECT_EQ(m.times.back(), 1200.0);
    ASSERT_EQ(m.notices.size(), 1u);
    EXPECT_THAT(m.notices[0], HasSubstr("1000"));
}

TEST(PatientRecord, ReadsTwelveLinesAndLeavesMissingOnesEmpty) {
    const auto r = shell::ParsePatientRecord("Doe, John\r\n4711\r\n1960-01-01\r\n");
    EXPECT_EQ(r[1], "Doe, John");
    EXPECT_EQ(r[3], "1960-01-01");
    EXPECT_EQ(r[4], "");
    EXPECT_EQ(r[12], "");
    std::string many;
    // Two lines more than the record holds: f13 and f14 must not disturb entry 12.
    for (int i = 1; i <= 14; ++i) {
        many += 'f';
        many += std::to_string(i);
        many += '\n';
    }
    EXPECT_EQ(shell::ParsePatientRecord(many)[12], "f12");
}

TEST(PatientRecord, WritesExactlyTwelveLinesAndReadsBack) {
    TempDir dir;
    shell::OneBased<std::string, 12> r{};
    r[1] = "Doe, John";
    r[6] = "M";
    // CR and LF each become one blank when written. Left in, they would split the field over two
    // lines and shift every later one on reading.
    r[9] = "two\r\nlines";
    const std::string path = dir.File("night.rec");
    shell::WritePatientRecordFile(path, r);
    EXPECT_EQ(ReadText(path), "Doe, John\r\n\r\n\r\n\r\n\r\nM\r\n\r\n\r\ntwo  lines\r\n\r\n\r\n\r\n");
    const auto back = shell::ReadPatientRecordFile(path);
    EXPECT_EQ(back[1], "Doe, John");
    EXPECT_EQ(back[6], "M");
    EXPECT_EQ(back[9], "two  lines");
    EXPECT_EQ(back[10], "");
}

}  // namespace
