#include "common/platform/drives.h"
#include "common/platform/file_info.h"
#include "common/platform/memory.h"
#include "common/platform/process.h"
#include "common/platform/qsettings_registry.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

class PlatformFiles : public ::testing::Test {
protected:
    test_support::TempDir tmp_{"qumo_platform"};
    const fs::path dir_ = tmp_.path();
};

using QSettingsRegistryTest = PlatformFiles;

TEST_F(QSettingsRegistryTest, MakerAndProductKeysAndValuesSurviveANewInstance) {
    {
        platform::QSettingsRegistry reg(dir_);
        EXPECT_FALSE(reg.KeyExists("Tarvolin"));
        EXPECT_FALSE(reg.KeyExists("Tarvolin\\Qumo"));
        reg.CreateKey("Tarvolin");
        EXPECT_TRUE(reg.KeyExists("Tarvolin"));
        EXPECT_FALSE(reg.KeyExists("Tarvolin/Qumo"));

        reg.WriteString("Tarvolin/Qumo", "Product version", "1.10.0");
        reg.WriteString("Tarvolin/Qumo", "ProgramDir", "C:\\Program Files\\Qumo\\");
        reg.WriteString("tarvolin/Qumo/YebList", "File0", "/data/a, b.rri");
        EXPECT_TRUE(reg.KeyExists("Tarvolin/Qumo"));
        EXPECT_TRUE(reg.KeyExists("Tarvolin/Qumo/YebList"));
        EXPECT_FALSE(reg.KeyExists("Tarvolin/Qumo/Other"));
        EXPECT_FALSE(reg.KeyExists("Tarvolin/RRQumo"));
        EXPECT_FALSE(reg.KeyExists("Elsewhere"));
        EXPECT_THROW(reg.WriteString("Elsewhere/Qumo", "x", "y"), std::invalid_argument);
    }
    platform::QSettingsRegistry again(dir_);
    EXPECT_EQ(again.ReadString("Tarvolin/Qumo", "product version"), "1.10.0");  // names ignore case
    EXPECT_EQ(again.ReadString("Tarvolin/Qumo", "ProgramDir"), "C:\\Program Files\\Qumo\\");
    EXPECT_EQ(again.ReadString("TARVOLIN/QUMO/yeblist", "File0"), "/data/a, b.rri");
    EXPECT_FALSE(again.ReadString("Tarvolin/Qumo", "Ainst"));
    // Rewriting with another spelling of the name keeps one value.
    again.WriteString("Tarvolin/Qumo", "PRODUCT VERSION", "1.11");
    EXPECT_EQ(again.ReadString("Tarvolin/Qumo", "Product version"), "1.11");
}

// The preparation program reads the folders of its sibling products and, in the HRT edition, keeps its window
// placement under a product of its own: every product key of the maker is read and written.
TEST_F(QSettingsRegistryTest, EveryProductOfTheMakerIsReadAndWritten) {
    {
        platform::QSettingsRegistry installer(dir_);
        installer.WriteString("Tarvolin/Korvan", "ProgramDir", "/opt/korvan/");
        installer.WriteString("Tarvolin/LT-Korvan", "ProgramDir", "/opt/lt-korvan/");
    }
    platform::QSettingsRegistry reg(dir_);
    EXPECT_EQ(reg.ReadString("Tarvolin/Korvan", "ProgramDir"), "/opt/korvan/");
    EXPECT_EQ(reg.ReadString("Tarvolin/lt-korvan", "programdir"), "/opt/lt-korvan/");
    EXPECT_FALSE(reg.ReadString("Tarvolin/SA-Korvan", "ProgramDir"));
    EXPECT_FALSE(reg.KeyExists("Tarvolin/SA-Korvan"));

    reg.WriteString("Tarvolin/HRT/RRposition", "Left", "40");
    reg.WriteString("Tarvolin/Korvan", "Binst", "0");
    platform::QSettingsRegistry again(dir_);
    EXPECT_TRUE(again.KeyExists("Tarvolin/HRT/RRposition"));
    EXPECT_EQ(again.ReadString("Tarvolin/HRT/RRposition", "Left"), "40");
    EXPECT_EQ(again.ReadString("Tarvolin/Korvan", "Binst"), "0");
    EXPECT_EQ(again.ReadString("Tarvolin/Korvan", "ProgramDir"), "/opt/korvan/");
    // One file per product, under the spelling first written.
    EXPECT_TRUE(fs::is_regular_file(dir_ / "Tarvolin" / "LT-Korvan.ini"));
    EXPECT_FALSE(fs::exists(dir_ / "Tarvolin" / "lt-korvan.ini"));
}

TEST(CdRomRedirect, JeCDRedirectsOnlyDiscPathsAndInformsWhenAsked) {
    EXPECT_TRUE(platform::IsCdRomFileSystem("iso9660"));
    EXPECT_TRUE(platform::IsCdRomFileSystem("UDF"));
    EXPECT_FALSE(platform::IsCdRomFileSystem("ext4"));
    EXPECT_FALSE(platform::IsOnCdRom(fs::temp_directory_path().string()));
    EXPECT_FALSE(platform::IsOnCdRom(""));

    auto onDisc = [](const std::string& p) { return p.rfind("/media/cdrom", 0) == 0; };
    std::vector<std::string> shown;
    auto inform = [&](const std::string& m) { shown.push_back(m); };

    EXPECT_EQ(platform::JeCD("/home/u/rec.txb", true, "/home/u/results", inform, onDisc), "/home/u/rec.txb");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(platform::JeCD("/media/cdrom/data/rec.txb", false, "/home/u/results", inform, onDisc),
              "/home/u/results/rec.txb");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(platform::JeCD("/media/cdrom/data/rec.txb", true, "/home/u/results", inform, onDisc),
              "/home/u/results/rec.txb");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "A data file from the CD-ROM drive was selected!\r\nThe RRI file will be written on /home/u/results"
              "\r\n(The Results File Path can be modified in the Options/System/Results menu)");
}

using FileInfoTest = PlatformFiles;

TEST_F(FileInfoTest, DateAndTimeFollowTheGivenLocale) {
    const fs::path file = dir_ / "rec.rri";
    std::ofstream(file) << "800\r\n";
    QFile f(QString::fromStdString(file.string()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime when(QDate(2026, 3, 4), QTime(22, 15, 30));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();

    const auto us = platform::GetFileInfo(file.string(), QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(us);
    EXPECT_EQ(us->date, "3/4/26");
    EXPECT_NE(us->time.find("10:15:30"), std::string::npos);
    EXPECT_NE(us->time.find("PM"), std::string::npos);

    const auto de = platform::GetFileInfo(file.string(), QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(de);
    EXPECT_EQ(de->date, "04.03.26");
    EXPECT_EQ(de->time, "22:15:30");  // no time-zone name

    EXPECT_FALSE(platform::GetFileInfo((dir_ / "none.rri").string()));
}

TEST(Memory, ParsesMeminfoAndReadsTheMachine) {
    const auto s = platform::ParseMemInfo("MemTotal:        524288 kB\nMemFree:  1000 kB\nMemAvailable:   131072 kB\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->TotalPhysicalBytes, 524288ull * 1024);
    EXPECT_EQ(s->AvailablePhysicalBytes, 131072ull * 1024);
    EXPECT_EQ(s->MemoryLoadPercent, 75);
    const auto old = platform::ParseMemInfo("MemTotal: 1000 kB\nMemFree: 500 kB\n");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->MemoryLoadPercent, 50);
    EXPECT_FALSE(platform::ParseMemInfo("garbage"));

    const auto here = platform::GetMemoryStatus();
    EXPECT_GT(here.TotalPhysicalBytes, 0u);
    EXPECT_LE(here.MemoryLoadPercent, 100);
}

using ProcessTest = PlatformFiles;

TEST_F(ProcessTest, StartsWithoutShellAndKeepsArgumentsWhole) {
    // An argument with blanks, quotes and shell characters reaches the program as one argument.
    const fs::path target = dir_ / "a b;'$(x)'.txt";
    ASSERT_TRUE(platform::StartDetached("/usr/bin/touch", {target.string()}));
    for (int i = 0; i < 100 && !fs::exists(target); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(platform::StartDetached((dir_ / "no-such-program").string()));
    EXPECT_FALSE(platform::StartDetached(""));
}

}  // namespace
