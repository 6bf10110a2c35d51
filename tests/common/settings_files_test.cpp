// Integer tables, version texts, the registry interface and the small file helpers.
#include "common/file_util.h"
#include "common/int_table.h"
#include "common/numbers.h"
#include "common/registry.h"
#include "common/version.h"
#include "tests/common/comma_locale.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class TableFiles : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& data) { test_support::WriteText(dir_ / name, data); }
    static std::string Lines(int n, int start) {
        std::string s;
        for (int i = 0; i < n; ++i) s += std::to_string(start + i) + "\r\n";
        return s;
    }
    test_support::TempDir tmp_{"qumo_tables"};
    const fs::path dir_ = tmp_.path();
};

TEST_F(TableFiles, WholeTableReadsCleanAndWritesBackIdentically) {
    std::string text = Lines(299, 0) + "-2147483648\r\n";
    Write("t.cfg", text);
    const auto load = common::LoadIntTable(dir_ / "t.cfg", 300);
    EXPECT_TRUE(load.Clean());
    EXPECT_EQ(load.Message("t.cfg"), "");
    EXPECT_EQ(load.values[10], 10);
    EXPECT_EQ(load.values[299], INT32_MIN);
    common::WriteIntTable(dir_ / "copy.cfg", load.values);
    EXPECT_EQ(common::ReadWholeFile(dir_ / "copy.cfg"), text);
}

TEST_F(TableFiles, DamagedLinesTakeTheTemplateValueElseZero) {
    // Template: 280 good lines of 1000 + i, then nothing.
    Write("t.tqc", Lines(280, 1000));
    // File: 290 lines, line 5 not a number, line 6 out of the 32-bit range, line 7 with text behind the number.
    std::string text = Lines(290, 0);
    test_support::ReplaceLine(text, 5, "x12");
    test_support::ReplaceLine(text, 6, "4294967296");
    test_support::ReplaceLine(text, 7, "12 13");
    Write("t.cfg", text);

    const auto load = common::LoadIntTable(dir_ / "t.cfg", 300, dir_ / "t.tqc");
    ASSERT_EQ(load.values.size(), 300u);
    EXPECT_FALSE(load.fileMissing);
    EXPECT_EQ(load.values[3], 3);
    EXPECT_EQ(load.values[4], 1004);  // line 5 from the template
    EXPECT_EQ(load.values[5], 1005);
    EXPECT_EQ(load.values[6], 1006);
    EXPECT_EQ(load.values[289], 289);
    EXPECT_EQ(load.values[290], 0);  // beyond the file, and beyond the template
    EXPECT_EQ(load.repairedLines.size(), 3u + 10u);
    EXPECT_EQ(load.Message("Qumocomm.cfg"),
              "The settings file Qumocomm.cfg is damaged: 13 lines (from line 5) are missing or not a whole "
              "number; default values are used for them.");
}

TEST_F(TableFiles, MissingFileGivesFullSizeDefaultsAndOneMessage) {
    Write("t.tqc", Lines(300, 7));
    const auto withTemplate = common::LoadIntTable(dir_ / "t.cfg", 300, dir_ / "t.tqc");
    EXPECT_TRUE(withTemplate.fileMissing);
    EXPECT_EQ(withTemplate.values[299], 306);
    EXPECT_EQ(withTemplate.Message("Qumostand.cfg"),
              "The settings file Qumostand.cfg cannot be read; default values are used.");
    const auto bare = common::LoadIntTable(dir_ / "none.cfg", 300, dir_ / "none.tqc");
    EXPECT_EQ(bare.values, std::vector<std::int32_t>(300, 0));
    const auto folder = common::LoadIntTable(dir_, 300);
    EXPECT_TRUE(folder.fileMissing);
}

TEST_F(TableFiles, NumbersDoNotFollowTheLocale) {
    qumo_test::ScopedCommaLocale comma;
    if (!comma.ok()) GTEST_SKIP() << "no ',' locale available";
    Write("t.cfg", "1500\r\n-3\r\n");
    const auto load = common::LoadIntTable(dir_ / "t.cfg", 2);
    EXPECT_TRUE(load.Clean());
    EXPECT_EQ(common::FormatIntTable(load.values), "1500\r\n-3\r\n");
    EXPECT_DOUBLE_EQ(common::StrToFloatAnySep("0,15"), 0.15);
    EXPECT_EQ(common::FormatShortest(0.0033), "0.0033");
}

TEST(StrToFloatAnySep, EitherSeparator) {
    struct Case {
        const char* text;
        double want;
    };
    const Case cases[] = {
        {"0,15", 0.15}, {"0.15", 0.15},  {" 12.5 ", 12.5},
        {"-800", -800}, {"1e-3", 0.001}, {"1,234.5", 0},  // both separators: a number in neither form
        {"abc", 0},     {"", 0},         {"1.2.3", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(common::StrToFloatAnySep(c.text), c.want) << c.text;
}

TEST(Versions, CompareComponentsAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int want;
    };
    const Case cases[] = {
        {"1.10", "1.9.1", 1},
        {"1.9.1", "1.10", -1},
        {"1.2", "1.2.0", 0},
        {"01.2", "1.2", 0},
        {"2", "1.99.99", 1},
        {"1.4.2", "1.4.2", 0},
        {"123456789012345678901", "99", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(common::CompareDottedVersions(c.a, c.b), c.want) << c.a << " vs " << c.b;
    for (const char* bad : {"", "1..2", "1.a", "v1", "1."})
        EXPECT_FALSE(common::CompareDottedVersions(bad, "1")) << bad;
}

TEST(MemoryRegistry, KeysValuesAndCase) {
    common::MemoryRegistry reg;
    EXPECT_FALSE(reg.KeyExists("Tarvolin"));
    reg.WriteString("Tarvolin\\Qumo\\", "Product version", "1.2");
    EXPECT_TRUE(reg.KeyExists("Tarvolin"));  // a key with a key below it exists
    EXPECT_TRUE(reg.KeyExists("tarvolin/qumo"));
    EXPECT_FALSE(reg.KeyExists("Tarvol"));
    EXPECT_EQ(reg.ReadString("TARVOLIN/Qumo", "product VERSION"), "1.2");
    EXPECT_FALSE(reg.ReadString("Tarvolin/Qumo", "Ainst"));
    reg.CreateKey("Other");
    EXPECT_TRUE(reg.KeyExists("other"));
    EXPECT_FALSE(reg.ReadString("Other", "x"));
}

TEST_F(TableFiles, FileCanOpen) {
    Write("a.ema", "1\t2\r\n");
    EXPECT_TRUE(common::FileCanOpen((dir_ / "a.ema").string()));
    EXPECT_FALSE(common::FileCanOpen(""));
    EXPECT_FALSE(common::FileCanOpen((dir_ / "b.ema").string()));
    EXPECT_FALSE(common::FileCanOpen(dir_.string()));  // a folder
    ASSERT_EQ(::mkfifo((dir_ / "pipe.ema").c_str(), 0600), 0);
    EXPECT_FALSE(common::FileCanOpen((dir_ / "pipe.ema").string()));  // refused at once, no wait for a writer
    if (::geteuid() != 0) {                                           // root reads anything
        ::chmod((dir_ / "a.ema").c_str(), 0);
        EXPECT_FALSE(common::FileCanOpen((dir_ / "a.ema").string()));
    }
}

}  // namespace
