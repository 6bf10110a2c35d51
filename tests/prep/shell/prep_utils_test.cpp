/*
 * Checks small helpers for lenient number parsing, version text, file copying and file facts such
 * as date, size and line count. Text helpers answer odd input with a fallback value, while the
 * file helpers throw a UserError when the source is missing.
 */
#include "prep/shell/prep_utils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/user_error.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder, as the framework builds a new fixture object per test. It shares
// its name with the support class it wraps, which is why that one is written with its namespace.
class TempDir : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const std::string& bytes) {
        test_support::WriteText(dir_ / name, bytes);
        return dir_ / name;
    }
    static std::string Read(const fs::path& p) { return test_support::ReadText(p); }
    test_support::TempDir tmp_{"prep_utils"};
    // Must stay declared after tmp_: members are initialised in declaration order, and this one
    // reads the path from it.
    const fs::path dir_ = tmp_.path();
};

// Blanks are dropped even inside a number, so " 2 000 " gives 2000, and a lone comma is a decimal
// separator. Text that is no number yields 0 instead of an exception.
TEST(StrToFloatLenient, EitherSeparatorAndBlanksAnywhere) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5}, {"12 .5", 12.5}, {"12,5", 12.5}, {"1,5", 1.5},   {" 2 000 ", 2000}, {"-800", -800},
        {"1e3", 1000},  {"", 0},         {"abc", 0},     {"1.234,5", 0},  // both separators: a number in neither form
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(prep::StrToFloatLenient(c.text), c.value) << c.text;
}

// Text without a dot is returned whole, and empty text gives a readable message.
TEST(Verzija, DropsTheLastDottedPart) {
    EXPECT_EQ(prep::Verzija("1.4.2.17"), "1.4.2");
    EXPECT_EQ(prep::Verzija("7"), "7");
    EXPECT_EQ(prep::Verzija(""), "No version information found");
}

TEST_F(TempDir, CopyFileTXTCopiesEveryByteAndKeepsTheTargetOnFailure) {
    std::string data;
    // As 7 is odd, the low byte runs through all 256 values, line breaks included, so any text
    // translation while copying would show.
    for (int i = 0; i < 200000; ++i) data.push_back(static_cast<char>(i * 7));  // crosses block borders, has NULs
    const auto src = Write("src.bin", data);
    prep::CopyFileTXT(src, dir_ / "dst.bin");
    EXPECT_EQ(Read(dir_ / "dst.bin"), data);

    prep::CopyFileTXT(Write("empty", ""), dir_ / "dst_empty");
    EXPECT_TRUE(fs::exists(dir_ / "dst_empty"));
    EXPECT_EQ(fs::file_size(dir_ / "dst_empty"), 0u);

    // A source that cannot be read has to be noticed before the target is emptied; otherwise the
    // old content would be lost.
    const auto old = Write("old.txt", "keep me");
    EXPECT_THROW(prep::CopyFileTXT(dir_ / "missing", old), common::UserError);
    EXPECT_THROW(prep::CopyFileTXT(dir_, old), common::UserError);  // a folder is no source
    EXPECT_EQ(Read(old), "keep me");
}

// A line counts once it has a break or at least one character: "one" and "one\r\n" both give 1,
// while "\n\n" gives 2 empty lines.
TEST_F(TempDir, GetFileDateAndLinesCountsALastLineWithoutBreak) {
    struct Case {
        const char* text;
        std::int64_t lines;
    } cases[] = {
        {"", 0}, {"one", 1}, {"one\r\n", 1}, {"one\r\ntwo", 2}, {"a\nb\nc\n", 3}, {"\n\n", 2},
    };
    int k = 0;
    for (const auto& c : cases) {
        const auto p = Write(std::to_string(k++) + ".txt", c.text);
        const auto r = prep::GetFileDateAndLines(p);
        EXPECT_EQ(r.lines, c.lines) << c.text;
        ASSERT_TRUE(r.modified);
        // The file was written a moment ago, so an earlier year would point to a wrong epoch in
        // the time conversion.
        EXPECT_GE(r.modified->year, 2000);
    }
    EXPECT_THROW(prep::GetFileDateAndLines(dir_ / "missing"), common::UserError);
}

TEST_F(TempDir, GetFileDateAndSizeAndTheLongDateText) {
    const auto p = Write("adc.bin", std::string(12345, 'x'));
    fs::permissions(p, fs::perms::owner_write, fs::perm_options::remove);  // a read-only file still has its date
    const auto r = prep::GetFileDateAndSize(p);
    EXPECT_EQ(r.size, 12345);
    EXPECT_TRUE(r.modified);
    EXPECT_THROW(prep::GetFileDateAndSize(dir_ / "missing"), common::UserError);

    // The hour follows the 12-hour clock: 15 becomes 03 PM, 0 becomes 12 AM and 12 stays 12 PM.
    // Hour and minute are padded to two digits, the day is not.
    EXPECT_EQ(prep::FormatLongFileDate({2024, 3, 5, 15, 7, 0}), "March 5. 2024 - 03:07 PM");
    EXPECT_EQ(prep::FormatLongFileDate({1999, 12, 31, 0, 30, 0}), "December 31. 1999 - 12:30 AM");
    EXPECT_EQ(prep::FormatLongFileDate({2001, 1, 1, 12, 0, 0}), "January 1. 2001 - 12:00 PM");
}

}  // namespace
