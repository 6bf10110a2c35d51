// RRI reader and writer: the line forms, separators, leading and trailing lines, refusals and capacities.

#include "analysis/shell/rri_file.h"
#include "common/user_error.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

using shell::ParseRRIText;
using shell::RriContents;
using test_support::ReadText;
using test_support::TempDir;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Gives a clock time as a fraction of a day, the unit FileStartTime is compared in: 22:15:00 is
// 80100 s, and 80100 / 86400 is about 0.927083. Seconds are a double so that a case can carry
// milliseconds.
double Hms(int h, int m, double s) { return ((h * 60.0 + m) * 60.0 + s) / 86400.0; }

// Fields a case leaves out take these defaults, which describe a plain elapsed-time file: no
// header, no clock times, empty date and time texts, no start time. The cases fill the fields by
// position, so a new field belongs at the end.
struct ReadCase {
    const char* name;
    std::string text{};
    std::vector<float> rr{};
    bool header = false;
    bool clock = false;
    std::string date{}, time{};
    std::optional<double> start{};
};

class RriReadCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RriReadCases, ReadsBeatsAndFileFacts) {
    const ReadCase& c = GetParam();
    const RriContents r = ParseRRIText(c.text);
    EXPECT_THAT(r.beats.BeatRR, ElementsAreArray(c.rr));
    // BeatCount is the index of the last beat, not the number of beats: three intervals give a
    // count of 2. Loops over the beats therefore run up to and including BeatCount.
    EXPECT_EQ(r.beats.BeatCount, static_cast<int>(c.rr.size()) - 1);
    ASSERT_EQ(r.beats.BeatTime.size(), c.rr.size());
    // Time starts at beat 0, so the first interval is kept in BeatRR but adds nothing to the
    // times.
    EXPECT_EQ(r.beats.BeatTime[0], 0.0f);
    EXPECT_EQ(r.RriHasHeader, c.header);
    EXPECT_EQ(r.RriClockTimes, c.clock);
    EXPECT_EQ(r.RriDateText, c.date);
    EXPECT_EQ(r.RriTimeText, c.time);
    // Fatal on a mismatch, because the comparison below dereferences both optionals.
    ASSERT_EQ(r.FileStartTime.has_value(), c.start.has_value());
    if (c.start) {
        EXPECT_NEAR(*r.FileStartTime, *c.start, 1e-12);
    }
    // Dropping leading zeros, titles or one trailing empty line is normal reading and must not
    // raise a notice.
    EXPECT_TRUE(r.notices.empty());
}

// The expected intervals come from the last field of each line; the fields before it never reach
// BeatRR. Zero and negative intervals are dropped only until the first usable beat, and a later
// zero stays as a beat. One trailing empty line is dropped, so with two of them the other is read
// as a beat of 0. The last case needs float rounding: 1e-47 is below half the smallest positive
// float (about 1.4e-45), so it becomes 0 and counts as a leading zero.
INSTANTIATE_TEST_SUITE_P(
    Rri, RriReadCases,
    ::testing::Values(
        ReadCase{"DateTabTimeHeader",
                 "16.12.2026\t22:15:00\r\n812.00\t812.00\r\n1590.00\t778.00\r\n2400.50\t810.50\r\n",
                 {812.0f, 778.0f, 810.5f},
                 true,
                 false,
                 "16.12.2026",
                 "22:15:00",
                 Hms(22, 15, 0)},
        ReadCase{"HeaderWithFractionOfSecond",
                 "16.12.2026 22:15:00.5\r\n812.00 812.00\r\n1590.00 778.00\r\n",
                 {812.0f, 778.0f},
                 true,
                 false,
                 "16.12.2026",
                 "22:15:00.5",
                 Hms(22, 15, 0.5)},
        ReadCase{"ClockTimeLines",
                 "22:15:00.812 812.00\r\n22:15:01.590 778.00\r\n22:15:02.400 810.00\r\n",
                 {812.0f, 778.0f, 810.0f},
                 false,
                 true,
                 "xx/xx/xx",
                 "22:15:00.812",
                 Hms(22, 15, 0.812)},
        ReadCase{"BlankRunsTabsAndMixedSeparatorsReadTheSame",
                 "   812.00     812.00  \r\n1590.00 \t 778.00\r\n2400.00\t810.00\r\n3200.00\t800.00\t\r\n",
                 {812.0f, 778.0f, 810.0f, 800.0f}},
        ReadCase{"OnlyTheLastFieldCounts",
                 "1 812.00 700.00\r\n2 1590.00 650.00\r\n3\t2400.00\t600.25\r\n",
                 {700.0f, 650.0f, 600.25f}},
        ReadCase{"LeadingZerosAndTitlesDroppedMiddleZeroKept",
                 "\r\n0.00 0.00\r\n0.00 -5.00\r\n812.00 812.00\r\n1590.00 778.00\r\n1590.00 0.00\r\n2400.00 810.00\r\n",
                 {812.0f, 778.0f, 0.0f, 810.0f}},
        ReadCase{"OneTrailingEmptyLineIsDropped", "812.00 812.00\r\n1590.00 778.00\r\n\r\n", {812.0f, 778.0f}},
        ReadCase{"TwoTrailingEmptyLinesKeepOneZeroBeat",
                 "812.00 812.00\r\n1590.00 778.00\r\n\r\n\r\n",
                 {812.0f, 778.0f, 0.0f}},
        ReadCase{"NoFinalLineBreak", "812.00 812.00\r\n1590.00 778.00", {812.0f, 778.0f}},
        ReadCase{"LfLineEnds", "812.00 812.00\n1590.00 778.00\n", {812.0f, 778.0f}},
        ReadCase{"BlankLinesBeforeTheHeaderAreSkipped",
                 "\r\n  \r\n16.12.2026\t22:15:00\r\n\r\n812.00\t812.00\r\n1590.00\t778.00\r\n",
                 {812.0f, 778.0f},
                 true,
                 false,
                 "16.12.2026",
                 "22:15:00",
                 Hms(22, 15, 0)},
        ReadCase{"BlankLineBeforeClockLinesIsNoHeader",
                 "\r\n22:15:00.812 812.00\r\n22:15:01.590 778.00\r\n",
                 {812.0f, 778.0f},
                 false,
                 true,
                 "xx/xx/xx",
                 "22:15:00.812",
                 Hms(22, 15, 0.812)},
        ReadCase{"AGapOfMinutesIsKept", "812 812\r\n600812 600000\r\n601590 778\r\n", {812.0f, 600000.0f, 778.0f}},
        ReadCase{
            "ALeadingIntervalThatIsZeroAsAFloatIsDropped", "0 1e-47\r\n812 812\r\n1590 778\r\n", {812.0f, 778.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Times are summed from the intervals and not taken from the first column: beat 3 lies at 0.778 +
// 0.810 = 1.588 s although its line says 2400. A zero interval adds nothing, so beats 1 and 2
// share a time, and code working on BeatTime cannot count on it rising strictly.
TEST(RriRead, AZeroIntervalInTheMiddleKeepsTheTimeOfTheBeatBefore) {
    const RriContents r = ParseRRIText("812 812\r\n1590 778\r\n1590 0\r\n2400 810\r\n");
    ASSERT_EQ(r.beats.BeatCount, 3);
    EXPECT_EQ(r.beats.BeatTime[2], r.beats.BeatTime[1]);
    EXPECT_FLOAT_EQ(r.beats.BeatTime[3], 0.778f + 0.810f);
}

// The message may be just a part of the full text, since the test looks for it as a substring.
struct RefuseCase {
    const char* name;
    std::string text;
    std::string message;
};

class RriRefuseCases : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(RriRefuseCases, RefusesWithAMessage) {
    try {
        ParseRRIText(GetParam().text);
        // Reached only when the text was accepted. Another exception type is not caught here and
        // fails the test as well.
        FAIL() << "accepted";
    } catch (const common::UserError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rri, RriRefuseCases,
    ::testing::Values(
        RefuseCase{"BadHeaderTime", "16.12.2026\t25:15:00\r\n812.00\t812.00\r\n",
                   "Line 1: '25:15:00' is not a valid time."},
        RefuseCase{
            "NoTimeAtAll", "Recording of\tmonday\r\n812.00\t812.00\r\n",
            "The file is not an RR interval file: line 1 holds no time and RR interval ('Recording of monday')."},
        RefuseCase{"EmptyFile", "", "no usable RR intervals"},
        RefuseCase{"OnlyZeros", "0 0\r\n0 0\r\n", "no usable RR intervals"},
        RefuseCase{"OneColumn", "812.00\r\n778.00\r\n810.00\r\n", "each line needs a time and an RR interval"},
        RefuseCase{"NegativeAfterTheFirstBeat", "812 812\r\n1590 778\r\n1000 -590\r\n",
                   "Line 3: negative RR interval."},
        RefuseCase{"LongerThanADay", "812 812\r\n1590 5e19\r\n",
                   "Line 2: RR interval of 5e19 ms is longer than a day."},
        RefuseCase{"FirstLongerThanADay", "0 0\r\n3 9e7\r\n", "Line 2: RR interval of 9e7 ms is longer than a day."},
        RefuseCase{"BinaryBytesAreQuotedAsQuestionMarks", std::string("812 812\r\n\x01\x02 ab\xff") + '\0' + "c\r\n",
                   "Line 2: '?? ab??c' holds no valid RR interval."},
        RefuseCase{"QuotesAtMost40Characters", "812 812\r\n0 " + std::string(60, 'y'),
                   "Line 2: '0 " + std::string(38, 'y') + "...' holds no valid RR interval."},
        RefuseCase{"NegativeAfterAHeaderCountsFileLines", "16.12.2026\t22:15:00\r\n812 812\r\n200 -612\r\n",
                   "Line 3: negative RR interval."},
        RefuseCase{"NotANumberAfterTheFirstBeat", "812 812\r\n1590 778,5\r\n",
                   "Line 2: '1590 778,5' holds no valid RR interval."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RriRead, MissingFileNamesThePath) {
    try {
        // The path does not exist, so the refusal has to come from opening the file, before any
        // text is parsed.
        shell::ReadRRIFile("/nonexistent/folder/x.rri");
        FAIL();
    } catch (const common::UserError& e) {
        EXPECT_THAT(e.what(), HasSubstr("/nonexistent/folder/x.rri"));
    }
}

// Messages about a file on disk name it; the inputs found by fuzzing the reader are refused or read soundly.
TEST(RriRead, MessagesNameTheFile) {
    TempDir dir;
    // QUMO_TEST_DIR has to be a string literal supplied by the build, as it is turned straight
    // into a std::string.
    const std::string fixtures = std::string(QUMO_TEST_DIR) + "/fixtures/rri/";
    struct Row {
        std::string path, message;
    };
    // Reading from disk puts the bare file name into the message, without its folder. A refused
    // line gets a first sentence with the name and then the line message after a line break, while
    // the messages about the whole file take the name as their subject.
    const Row rows[] = {
        {fixtures + "clock-form-save-as-ms-overflow",
         "'clock-form-save-as-ms-overflow' cannot be opened.\nLine 2: RR interval of 35137830302070280302 ms is longer "
         "than a day."},
        {fixtures + "header-form-save-as-ms-overflow",
         "'header-form-save-as-ms-overflow' cannot be opened.\nLine 3: RR interval of 5e19 ms is longer than a day."},
        {fixtures + "first-interval-underflows-to-zero",
         "'first-interval-underflows-to-zero' holds no usable RR intervals."},
        {(dir / "world.rri").string(),
         "'world.rri' is not an RR interval file: line 1 holds no time and RR interval "
         "('hello world')."},
    };
    // The rows above hold only the path of this file, so it is enough to create it before the loop
    // reads it.
    test_support::WriteText(dir / "world.rri", "hello world\r\n");
    for (const Row& r : rows) {
        try {
            shell::ReadRRIFile(r.path);
            ADD_FAILURE() << r.path << " accepted";
        } catch (const common::UserError& e) {
            // Compares the whole message, unlike the substring checks above, so a change of
            // wording or line break shows up here.
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
}

// Pins the rounding of the time sum as well as its value. Intervals between 550.00 and 1250.00 ms
// average about 900 ms, so 100000 beats last about 90000 s, long enough for the float error to
// build up.
TEST(RriRead, BeatTimeIsTheSinglePrecisionRunningSumOver100000Beats) {
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> centi(55000, 125000);
    std::string text;
    std::vector<float> rr;
    for (int i = 0; i < 100000; ++i) {
        const int c = centi(rng);
        rr.push_back(static_cast<float>(c / 100.0));
        // Writes hundredths with two digits: 55007 becomes "550.07", where the plain remainder
        // would give "550.7". The leading "0" is a time column that the reader does not use for
        // the sum.
        text += "0 " + std::to_string(c / 100) + "." + (c % 100 < 10 ? "0" : "") + std::to_string(c % 100) + "\r\n";
    }
    const RriContents r = ParseRRIText(text);
    ASSERT_EQ(r.beats.BeatCount, 99999);
    float t = 0;
    double exact = 0;
    for (int k = 1; k <= r.beats.BeatCount; ++k) {
        ASSERT_EQ(r.beats.BeatRR[k], rr[k]);
        // The addition is done in double and rounded to float after each beat. Summing in double
        // and rounding once at the end gives other values, and the exact comparison below would
        // fail.
        t = static_cast<float>(t + static_cast<double>(rr[k]) / 1000.0);
        exact += static_cast<double>(rr[k]) / 1000.0;
        ASSERT_EQ(r.beats.BeatTime[k], t) << "beat " << k;
    }
    // Over about 25 hours the float sum has drifted measurably from the exact one: results follow the float sum.
    EXPECT_GT(std::abs(r.beats.BeatTime.back() - exact), 0.01);
}

std::string Lines(long long count, const char* line) {
    std::string s;
    // Ten bytes a line is more than the seven of "0 800\r\n", so a text of about a million lines
    // is built without reallocating.
    s.reserve(static_cast<std::size_t>(count) * 10);
    for (long long i = 0; i < count; ++i) s += line;
    return s;
}

TEST(RriRead, StopsAtTheBeatCapacityWithOneNotice) {
    // Five lines too many must give one notice for the file, not one for each line. The beats up
    // to the capacity are kept, and the last index is one below it.
    const RriContents r = ParseRRIText(Lines(shell::kBeatCapacity + 5, "0 800\r\n"));
    EXPECT_EQ(r.beats.BeatCount, shell::kBeatCapacity - 1);
    EXPECT_EQ(r.beats.BeatRR.size(), static_cast<std::size_t>(shell::kBeatCapacity));
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_THAT(r.notices[0], HasSubstr("1,000,001"));
}

TEST(RriRead, AFullFileWithItsFinalEmptyLineGivesNoNotice) {
    // The empty line comes after the last beat that fits. It has to be recognised as the trailing
    // line before the capacity is checked, or a file that fits exactly would be reported as cut.
    const RriContents r = ParseRRIText(Lines(shell::kBeatCapacity, "0 800\r\n") + "\r\n");
    EXPECT_EQ(r.beats.BeatCount, shell::kBeatCapacity - 1);
    EXPECT_TRUE(r.notices.empty());
}

TEST(RriClock, TimeTextsParseAndRefuse) {
    // Seconds may be missing and the hour may have one digit. The result is a fraction of a day.
    EXPECT_NEAR(*shell::ParseTimeOfDay("22:15"), Hms(22, 15, 0), 1e-12);
    EXPECT_NEAR(*shell::ParseTimeOfDay("7:05:09.25"), Hms(7, 5, 9.25), 1e-12);
    EXPECT_NEAR(*shell::ParseTimeOfDay("0:00:00"), 0.0, 1e-12);
    // Each text breaks one rule: too few or too many fields, an hour of 24, 60 minutes or seconds,
    // a point without digits after it, a letter or an empty field.
    for (const char* bad : {"", "22", "24:00:00", "12:60", "12:00:60", "12:00:00.", "12:00:00:00", "a:b", "12::00"})
        EXPECT_FALSE(shell::ParseTimeOfDay(bad).has_value()) << bad;
}

TEST(RriClock, ClockTextsRoundToWholeMillisecondsFirst) {
    // The arguments are the start as a fraction of a day and the elapsed seconds. 59.9996 s is
    // 59999.6 ms, which rounds to 60000 and carries into the minute; rounding only the seconds
    // field could print 60.000.
    EXPECT_EQ(shell::ClockTextHMSms(0.0, 59.9996), "0:01:00.000");
    EXPECT_EQ(shell::ClockTextHMSms(Hms(22, 15, 0), 0.812), "22:15:00.812");
    // 80100 + 3599.9996 s rounds to 83700.000 s, so the text is 23:15:00. Cutting off the fraction
    // without rounding first would give 23:14:59.
    EXPECT_EQ(shell::ClockTextHMS(Hms(22, 15, 0), 3599.9996), "23:15:00");
    EXPECT_EQ(shell::ClockTextHMS(Hms(23, 59, 59), 2.0), "0:00:01");  // wraps at midnight
    // Times far beyond any integer count of milliseconds still give the time of day they stand for.
    EXPECT_EQ(shell::ClockTextHMSms(0.0, 1e16), "17:46:40.000");  // 1e19 ms, 1e19 mod 86400000 = 64000000
    // A negative time counts back from midnight: 86400000 - 64000000 = 22400000 ms, which is
    // 6:13:20.
    EXPECT_EQ(shell::ClockTextHMSms(0.0, -1e16), "6:13:20.000");
}

// ---- Writer ----

shell::RecordingFacts FactsOf(const RriContents& r) {
    // Carries over the facts that decide which form the writer uses: header, clock times or plain
    // elapsed times.
    shell::RecordingFacts f;
    f.FileStartTime = r.FileStartTime;
    f.RriHasHeader = r.RriHasHeader;
    f.RriClockTimes = r.RriClockTimes;
    f.RriDateText = r.RriDateText;
    f.RriTimeText = r.RriTimeText;
    return f;
}

// The third line says 2400.00 although the intervals add up to 2400.25, so a writer that copied
// the time column instead of using the beat times would be noticed.
const char* const kElapsed = "812.00\t812.00\r\n1590.00\t778.00\r\n2400.00\t810.25\r\n3176.00\t776.00\r\n";

TEST(RriWrite, ElapsedFormIsByteExact) {
    const RriContents r = ParseRRIText(kElapsed);
    // The time column is the beat time in milliseconds from beat 0: 0, 778, 778 + 810.25 =
    // 1588.25, and 1588.25 + 776 = 2364.25. An empty selection argument means not zoomed, so all
    // beats are written.
    EXPECT_EQ(shell::FormatRRIFile(r.beats, FactsOf(r), {}),
              "0.00 812.00\r\n778.00 778.00\r\n1588.25 810.25\r\n2364.25 776.00\r\n");
}

TEST(RriWrite, HeaderFormCarriesTheClockTimeOfTheFirstWrittenBeat) {
    const RriContents r = ParseRRIText(std::string("16.12.2026\t22:15:00\r\n") + kElapsed);
    const shell::RriSelection zoom{true, 1.0, 2.0};  // beats 2 (1.588 s) and 3 (2.364 s is outside)
    std::int64_t written = 0;
    // The header moves to the first written beat: 22:15:00 + 1.588 s, shown in whole seconds as
    // 22:15:01. The time column does not restart and still counts from beat 0 of the recording.
    // The tab of the input becomes a blank.
    EXPECT_EQ(shell::FormatRRIFile(r.beats, FactsOf(r), zoom, &written), "16.12.2026 22:15:01\r\n1588.25 810.25\r\n");
    EXPECT_EQ(written, 1);
}

TEST(RriWrite, ClockFormWritesMilliseconds) {
    const RriContents r = ParseRRIText("22:15:00.812 812.00\r\n22:15:01.590 778.00\r\n22:15:02.400 810.00\r\n");
    // The start belongs to beat 0, so the next lines are 0.812 + 0.778 = 1.590 s and 1.590 + 0.810
    // = 2.400 s after 22:15:00.
    EXPECT_EQ(shell::FormatRRIFile(r.beats, FactsOf(r), {}),
              "22:15:00.812 812.00\r\n22:15:01.590 778.00\r\n22:15:02.400 810.00\r\n");
}

struct FormCase {
    const char* name;
    std::string text;
};

class RriWriteForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(RriWriteForms, ReadsBackToTheSameIntervalsAndForm) {
    TempDir dir;
    const RriContents r = ParseRRIText(GetParam().text);
    const std::string out = dir.File("out.rri");
    const std::int64_t written = shell::WriteRRIFile(out, r.beats, FactsOf(r), {});
    EXPECT_EQ(written, r.beats.BeatCount + 1);  // unzoomed: every beat, beat 0 and the first second included
    const RriContents back = shell::ReadRRIFile(out);
    // Compared without a tolerance: the intervals have at most two decimals, which is what the
    // writer prints, and equal intervals lead to equal time sums.
    EXPECT_EQ(back.beats.BeatRR, r.beats.BeatRR);
    EXPECT_EQ(back.beats.BeatTime, r.beats.BeatTime);
    EXPECT_EQ(back.RriHasHeader, r.RriHasHeader);
    EXPECT_EQ(back.RriClockTimes, r.RriClockTimes);
    EXPECT_EQ(back.RriDateText, r.RriDateText);
    ASSERT_EQ(back.FileStartTime.has_value(), r.FileStartTime.has_value());
    if (r.FileStartTime) {
        // The allowed difference is half a millisecond as a fraction of a day, because clock lines
        // carry whole milliseconds.
        EXPECT_NEAR(*back.FileStartTime, *r.FileStartTime, 0.5e-3 / 86400);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rri, RriWriteForms,
    ::testing::Values(FormCase{"Elapsed", kElapsed},
                      FormCase{"Header", std::string("16.12.2026\t22:15:00\r\n") + kElapsed},
                      FormCase{"Clock", "22:15:00.812 812.37\r\n22:15:01.590 778.01\r\n22:15:02.400 810.99\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RriWrite, ZoomedViewWritesTheBeatsInsideTheViewInclusive) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "0 1000\r\n";  // beat k at k seconds
    const RriContents r = ParseRRIText(text);
    std::int64_t written = 0;
    const std::string out = shell::FormatRRIFile(r.beats, FactsOf(r), {true, 2.0, 5.0}, &written);
    EXPECT_EQ(written, 4);  // beats at 2, 3, 4 and 5 s
    EXPECT_EQ(out, "2000.00 1000.00\r\n3000.00 1000.00\r\n4000.00 1000.00\r\n5000.00 1000.00\r\n");
    // The selection is in elapsed seconds whatever the resampling interval: the view itself carries it.
    shell::View view;
    view.Zoomed = true;
    view.ViewStart = 0.0;
    view.ViewEnd = 0.5;
    // Only the count matters here. Beat 1 lies at 1 s, outside 0 to 0.5 s, so one beat is left.
    shell::FormatRRIFile(r.beats, FactsOf(r), shell::SelectionOfView(view), &written);
    EXPECT_EQ(written, 1);  // beat 0 is written
}

TEST(RriWrite, AnEmptySelectionWritesNothing) {
    TempDir dir;
    const RriContents r = ParseRRIText(kElapsed);
    const std::string out = dir.File("out.rri");
    // The last beat lies at 2.36425 s, so nothing falls between 100 and 200 s. The refusal has to
    // come before the file is created, which the next check looks at.
    EXPECT_THROW(shell::WriteRRIFile(out, r.beats, FactsOf(r), {true, 100.0, 200.0}), common::UserError);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(RriWrite, ReplacesAnExistingFileWhole) {
    TempDir dir;
    const std::string out = dir.File("out.rri");
    { std::ofstream(out) << std::string(5000, 'x'); }
    const RriContents r = ParseRRIText(kElapsed);
    shell::WriteRRIFile(out, r.beats, FactsOf(r), {});
    // The old content is 5000 bytes and the new text only 60, so writing over it without cutting
    // the file would leave a tail of 'x'.
    EXPECT_EQ(ReadText(out), shell::FormatRRIFile(r.beats, FactsOf(r), {}));
}

}  // namespace
