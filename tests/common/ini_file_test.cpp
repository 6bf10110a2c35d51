#include "common/ini_file.h"

#include "common/config_files.h"
#include "common/file_util.h"
#include "tests/common/comma_locale.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using common::IniFile;

// A system settings file as shipped: CR LF, comments, blank lines, keys with blanks, dots and slashes.
const std::string kSystem =
    "[settings]\r\n"
    "savesett.=1\r\n"
    "\r\n"
    "; folders\r\n"
    "[System]\r\n"
    "Data directory=C:\\Qumo\\RRIsamples\r\n"
    "Results directory = C:\\Qumo\\Results \r\n"
    "default format=1\r\n"
    "[Burdick Format]\r\n"
    "max. dRRI=20\r\n"
    "[Scale]\r\n"
    "RRI/HR=1\r\n"
    "RRImin=300\r\n"
    "[AR]\r\n"
    "resolution=0,001\r\n";

TEST(IniFile, UnchangedDocumentRoundTripsByteForByte) {
    const std::string variants[] = {
        kSystem,
        "[a]\nk=v\n",                                              // LF only
        "[a]\r\nk=v",                                              // no line end after the last line
        "junk line\r\n[a]\r\n=novalue\r\n[a]\r\nk=1\r\n\r\n\r\n",  // text, empty key, duplicate section
        "",
        "\xEF\xBB\xBF; header\r\n",  // bytes of any kind
    };
    for (const auto& text : variants) {
        IniFile ini = IniFile::Parse(text);
        EXPECT_EQ(ini.Text(), text);
        // Writing the values that are already there changes nothing either.
        for (const auto& s : ini.Sections())
            for (const auto& k : ini.Keys(s)) ini.WriteString(s, k, *ini.Get(s, k));
        EXPECT_EQ(ini.Text(), text);
        EXPECT_FALSE(ini.Modified());
    }
}

TEST(IniFile, ReadsKeysWithBlanksDotsAndSlashes) {
    const IniFile ini = IniFile::Parse(kSystem);
    EXPECT_EQ(ini.ReadInt("settings", "savesett.", -1), 1);
    EXPECT_EQ(ini.ReadString("System", "Results directory", ""), "C:\\Qumo\\Results");  // blanks around removed
    EXPECT_EQ(ini.ReadString("system", "DATA DIRECTORY", ""), "C:\\Qumo\\RRIsamples");  // names ignore case
    EXPECT_EQ(ini.ReadInt("Burdick Format", "max. dRRI", 0), 20);
    EXPECT_EQ(ini.ReadInt("Scale", "RRI/HR", 0), 1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("AR", "resolution", 0), 0.001);  // decimal comma accepted
    EXPECT_EQ(ini.ReadInt("Scale", "missing", 77), 77);
    EXPECT_EQ(ini.ReadInt("System", "Data directory", 5), 5);  // not a number: the default
    EXPECT_FALSE(ini.HasKey("Scale", "savesett."));            // keys belong to their section
    EXPECT_EQ(ini.Keys("Scale"), (std::vector<std::string>{"RRI/HR", "RRImin"}));
}

TEST(IniFile, ChangesTouchOnlyTheirLine) {
    IniFile ini = IniFile::Parse(kSystem);
    ini.WriteInt("Scale", "RRImin", 250);
    ini.WriteString("System", "Results directory", "D:\\out");
    std::string want = kSystem;
    want.replace(want.find("RRImin=300"), 10, "RRImin=250");
    want.replace(want.find("Results directory = C:\\Qumo\\Results "), 36, "Results directory = D:\\out");
    EXPECT_EQ(ini.Text(), want);
    EXPECT_TRUE(ini.Modified());
}

TEST(IniFile, NewKeysAndSectionsAreAddedInPlace) {
    IniFile ini = IniFile::Parse("[System]\r\na=1\r\n\r\n[Scale]\r\nb=2");
    ini.WriteString("System", "Data directory", "x");  // behind the last key of its section
    ini.WriteBool("Markers", "show", true);            // a new section at the end
    ini.WriteFloat("Freq. Limits", "f-lf-min", 0.04);
    EXPECT_EQ(ini.Text(),
              "[System]\r\na=1\r\nData directory=x\r\n\r\n[Scale]\r\nb=2\r\n[Markers]\r\nshow=1\r\n"
              "[Freq. Limits]\r\nf-lf-min=0.04\r\n");
    EXPECT_TRUE(ini.ReadBool("Markers", "show", false));

    IniFile lf = IniFile::Parse("[a]\nx=1\n");
    lf.WriteString("a", "y", "2");
    EXPECT_EQ(lf.Text(), "[a]\nx=1\ny=2\n");  // the document's own line end

    IniFile empty;
    empty.WriteInt("settings", "savesett.", 0);
    EXPECT_EQ(empty.Text(), "[settings]\r\nsavesett.=0\r\n");
}

TEST(IniFile, ValuesCannotAddLines) {
    IniFile ini = IniFile::Parse("[System]\r\n");
    ini.WriteString("System", "Data directory", "/tmp/a\r\n[settings]\nsavesett.=0");
    EXPECT_EQ(ini.Keys("System").size(), 1u);
    EXPECT_FALSE(ini.HasSection("settings"));
}

TEST(IniFile, RealsAreWrittenWithAPointInEitherLocale) {
    auto check = [](const char* where) {
        IniFile ini = IniFile::Parse("[AR]\r\nresolution=0,001\r\n[Freq. Limits]\r\nf-lf-min=0.04\r\n");
        EXPECT_DOUBLE_EQ(ini.ReadFloat("AR", "resolution", 0), 0.001) << where;
        EXPECT_DOUBLE_EQ(ini.ReadFloat("Freq. Limits", "f-lf-min", 0), 0.04) << where;
        ini.WriteFloat("AR", "resolution", 0.0025);
        EXPECT_EQ(ini.ReadString("AR", "resolution", ""), "0.0025") << where;
    };
    check("'.' locale");
    qumo_test::ScopedCommaLocale comma;
    if (!comma.ok()) GTEST_SKIP() << "no ',' locale available";
    check("',' locale");
}

TEST(SaveSettingsLine, ReplacesTheKeyAndKeepsEveryOtherLine) {
    // More than 200 lines, and the key not on line 2: every line stays, only the key changes.
    std::string original = "; shipped settings\r\n[settings]\r\nsavesett.=1\r\n";
    for (int i = 0; i < 250; ++i) original += "key " + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    std::string want = original;
    want.replace(want.find("savesett.=1"), 11, "savesett.=2");
    EXPECT_EQ(common::RewriteSaveSettingsLine(original, 2), want);

    // Section without the key: the key becomes its first line.
    EXPECT_EQ(common::RewriteSaveSettingsLine("[settings]\r\nother=1\r\n", 1),
              "[settings]\r\nsavesett.=1\r\nother=1\r\n");
    // No section: header and key become lines 1 and 2.
    EXPECT_EQ(common::RewriteSaveSettingsLine("[System]\r\nscreen=3\r\n", 0),
              "[settings]\r\nsavesett.=0\r\n[System]\r\nscreen=3\r\n");
    EXPECT_EQ(common::RewriteSaveSettingsLine("", 1), "[settings]\r\nsavesett.=1\r\n");
}

class FolderTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& data) { test_support::WriteText(dir_ / name, data); }
    std::string Read(const std::string& name) { return common::ReadWholeFile(dir_ / name).value_or("<missing>"); }
    test_support::TempDir tmp_{"qumo_ini"};
    const fs::path dir_ = tmp_.path();
};

using IniFileOnDisk = FolderTest;

TEST_F(IniFileOnDisk, LoadSaveRoundTripAndMissingFile) {
    Write("QumoSystem.cfg", kSystem);
    auto ini = IniFile::Load(dir_ / "QumoSystem.cfg");
    ASSERT_TRUE(ini);
    ini->Save(dir_ / "copy.cfg");
    EXPECT_EQ(Read("copy.cfg"), kSystem);
    EXPECT_FALSE(IniFile::Load(dir_ / "absent.cfg"));
    EXPECT_FALSE(IniFile::Load(dir_));  // a folder is no file
}

using TemplateRestore = FolderTest;

TEST_F(TemplateRestore, TableTemplateGivesExactly300Lines) {
    EXPECT_EQ(common::TemplateNameFor("Qumostand.cfg"), "Qumostand.tqc");
    EXPECT_EQ(common::TemplateNameFor("a.b.cfg"), "a.tqc");
    EXPECT_EQ(common::TemplateNameFor("noext"), "noext.tqc");

    std::string tpl;
    for (int i = 0; i < 250; ++i) tpl += std::to_string(i) + "\n";
    Write("Qumostand.tqc", tpl);
    Write("Qumostand.cfg", "old\r\n");
    ASSERT_TRUE(common::RestoreConfigFromTemplate(dir_, "Qumostand.cfg", common::TemplateCopy::Table300));
    std::string want;
    for (int i = 0; i < 250; ++i) want += std::to_string(i) + "\r\n";
    for (int i = 0; i < 50; ++i) want += "\r\n";
    EXPECT_EQ(Read("Qumostand.cfg"), want);

    std::string longTpl;
    for (int i = 0; i < 320; ++i) longTpl += "7\r\n";
    Write("Qumocomm.tqc", longTpl);
    ASSERT_TRUE(common::RestoreConfigFromTemplate(dir_, "Qumocomm.cfg", common::TemplateCopy::Table300));
    EXPECT_EQ(Read("Qumocomm.cfg").size(), 300u * 3);
}

TEST_F(TemplateRestore, MissingTemplateLeavesTheFileAndIniTemplateIsCopiedWhole) {
    Write("Qumocust.cfg", "keep\r\n");
    EXPECT_FALSE(common::RestoreConfigFromTemplate(dir_, "Qumocust.cfg", common::TemplateCopy::Table300));
    EXPECT_EQ(Read("Qumocust.cfg"), "keep\r\n");

    std::string ini = "[settings]\r\nsavesett.=0\r\n";
    for (int i = 0; i < 400; ++i) {
        ini += 'k';
        ini += std::to_string(i);
        ini += "=1\r\n";
    }
    Write("QumoSystem.tqc", ini);
    ASSERT_TRUE(common::RestoreConfigFromTemplate(dir_, "QumoSystem.cfg", common::TemplateCopy::Whole));
    EXPECT_EQ(Read("QumoSystem.cfg"), ini);
}

}  // namespace
