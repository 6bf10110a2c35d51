/*
 * Checks how settings travel from the registry and five files into an AnalysisSession at the start
 * and back to the files at exit. The fixture builds a program folder in a temporary directory
 * beside an in-memory registry. LoadStartupSettings fills the session and returns a SettingsRun
 * with the notices and the system file's text; SaveSettingsAtExit needs that same run, so loading
 * comes first. The save policy decides whether everything or only the policy line is written.
 * Tables are compared by value or text and the system file often byte for byte, so line order,
 * comments and line ends count.
 */
#include "analysis/shell/settings_store.h"

#include "analysis/shell/system_ini.h"
#include "common/file_util.h"
#include "common/int_table.h"
#include "common/user_error.h"
#include "tests/common/comma_locale.h"
#include "tests/support/temp_dir.h"
#include "tests/analysis/shell/stored_entry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using shell::AnalysisSession;
using shell::SavedSettings;

// The system settings file as an installation ships it (CR LF, the policy on line 2, keys with blanks, dots and
// slashes, a comment).
std::string SystemFile(int policy) {
    // The policy is the only part that varies, so a test can compare a saved file with
    // SystemFile(n) to show that nothing else changed. Some reals use a comma and some a point,
    // and some band limits are left out, so that both spellings and missing keys are covered.
    return "[settings]\r\n"
           "savesett.=" +
           std::to_string(policy) +
           "\r\n"
           "[System]\r\n"
           "Data directory=/data/rri\r\n"
           "Results directory=/data/results\r\n"
           "default format=9\r\n"
           "screen=3\r\n"
           "Report format=1\r\n"
           "time format=1\r\n"
           "time axis=0\r\n"
           "; statistics\r\n"
           "[Statistics]\r\n"
           "NN=2\r\n"
           "NNcustom=33\r\n"
           "decimals1=1\r\n"
           "decimals2=4\r\n"
           "[CSV Format]\r\n"
           "RRI column=2\r\n"
           "offset=1\r\n"
           "gain=1,5\r\n"
           "ECG format=1\r\n"
           "[Burdick Format]\r\n"
           "remove ect=1\r\n"
           "max. dRRI=25\r\n"
           "[Mortara Format]\r\n"
           "sampling rate=180\r\n"
           "nr. RRI=8\r\n"
           "[Text Format]\r\n"
           "file exstension=dat\r\n"
           "scale=0.5\r\n"
           "[Markers]\r\n"
           "show=1\r\n"
           "[Freq. Limits]\r\n"
           "f-ulf-min=0\r\n"
           "f-ulf-max=0.003\r\n"
           "f-lf-min=0,05\r\n"
           "f-lf-max=0.15\r\n"
           "vhf-enable=1\r\n"
           "[Scale]\r\n"
           "RRI/HR=2\r\n"
           "auto=0\r\n"
           "RRImin=250\r\n"
           "RRImax=1600\r\n"
           "[AR]\r\n"
           "resolution=0.002\r\n";
}

// Entry i holds base + i, so a loaded number tells both its file and its place: 2299 is entry 299
// of the table with base 2000. The entries set below are the same for every base and tell nothing
// about the source.
std::string Table(int base) {
    std::vector<std::int32_t> v(300);
    for (int i = 0; i < 300; ++i) v[static_cast<std::size_t>(i)] = base + i;
    // Common settings that a dialog limits: keep them valid in every table of this test.
    v[4] = 120;
    v[13] = 2;
    v[14] = 3;
    v[16] = 1;
    v[42] = 2;
    v[43] = 1;
    v[70] = 400;
    v[80] = 16;
    v[2] = 10000;
    v[58] = 78125;
    v[85] = 2;
    v[86] = 3;
    // Each pair holds the lower and upper limit of an axis, and the two are checked together when
    // a table is loaded.
    v[9] = 0, v[10] = 50, v[78] = 0, v[79] = 50, v[11] = 0, v[12] = 5, v[26] = 0, v[27] = 5, v[28] = 0, v[29] = 5;
    v[61] = 0, v[62] = 5, v[63] = 0, v[64] = 5, v[65] = 0, v[66] = 5, v[72] = 0, v[73] = 5, v[75] = 0, v[76] = 5;
    return common::FormatIntTable(v);
}

class SettingsStore : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& data) { test_support::WriteText(dir_ / name, data); }
    // A missing file gives a marker text, so a comparison fails with a readable message instead of
    // an exception.
    std::string Read(const std::string& name) const { return common::ReadWholeFile(dir_ / name).value_or("<missing>"); }

    // An installed program folder: the five files and their templates.
    void Install(int policy = 0) {
        // Each file has its own base, and each template lies 10000 above its file, so the tests
        // can see whether a value came from the file or the template. The system template keeps
        // policy 0 whatever policy is installed.
        Write("Qumostand.cfg", Table(1000));
        Write("Qumopres.cfg", Table(2000));
        Write("Qumocust.cfg", Table(3000));
        Write("Qumocomm.cfg", Table(0));
        Write("QumoSystem.cfg", SystemFile(policy));
        Write("Qumostand.tqc", Table(11000));
        Write("Qumopres.tqc", Table(12000));
        Write("Qumocust.tqc", Table(13000));
        Write("Qumocomm.tqc", Table(10000));
        Write("QumoSystem.tqc", SystemFile(0));
    }

    // A registry as the installation leaves it.
    void Register(const char* ainst) {
        // The folder is stored with a trailing separator, which loading has to remove.
        registry_.WriteString("Tarvolin/Qumo", "ProgramDir", dir_.string() + "/");
        registry_.WriteString("Tarvolin/Qumo", "Product version", "1.10.2");
        // A null argument leaves the value absent, which is a different case from "0".
        if (ainst) registry_.WriteString("Tarvolin/Qumo", "Ainst", ainst);
    }

    // Fills the session passed in; the returned run has to be kept by tests that save later.
    shell::SettingsRun Start(AnalysisSession& s) { return shell::LoadStartupSettings(registry_, dir_.string(), s); }

    // Must stay declared before dir_, because members are initialised in the order of declaration
    // and dir_ takes its path from here. Each test gets a new fixture and so an empty folder.
    test_support::TempDir tmp_{"qumo_settings"};
    const fs::path dir_ = tmp_.path();
    // Keeps the keys in memory, so the tests do not touch the registry of the machine.
    common::MemoryRegistry registry_;
};

TEST_F(SettingsStore, StartReadsRegistryTablesAndEveryKey) {
    Install();
    Register(nullptr);
    AnalysisSession s;
    auto run = Start(s);
    EXPECT_EQ(run.NoticeText(), "");
    EXPECT_TRUE(run.RegistryUsed);
    EXPECT_EQ(run.ProductVersion, "1.10.2");
    EXPECT_EQ(s.folders.ProgramDir, dir_.string());                  // trailing separator removed
    EXPECT_EQ(registry_.ReadString("Tarvolin/Qumo", "Ainst"), "0");  // written also when absent

    // Preference sets are numbered from 1: the stand, pres and cust tables go to sets 1, 2 and 3.
    EXPECT_EQ(qumo_test::Stored(s.settings.PreferenceSets[1], 0), 1000);
    EXPECT_EQ(qumo_test::Stored(s.settings.PreferenceSets[2], 299), 2299);
    EXPECT_EQ(qumo_test::Stored(s.settings.PreferenceSets[3], 5), 3005);
    EXPECT_EQ(qumo_test::Stored(s.settings.CommonSettings, 4), 120);

    EXPECT_EQ(s.system.SaveSettingsPolicy, 0);
    EXPECT_EQ(s.folders.DataDir, "/data/rri");
    EXPECT_EQ(s.folders.ResultsDir, "/data/results");
    EXPECT_EQ(s.facts.InputFormat, 9);
    EXPECT_EQ(s.settings.ActivePreferenceSet, 3);
    EXPECT_EQ(s.system.ReportFormat, 1);
    EXPECT_TRUE(s.display.TimeFormatActual);
    EXPECT_EQ(s.statistics.NNThresholdIndex, 2);
    // NNcustom fills the third threshold, and NN=2 selects that same entry by its index from 0.
    EXPECT_EQ(s.statistics.NNThresholds[2], 33);
    EXPECT_EQ(s.system.DecimalsBasic, 1);
    EXPECT_EQ(s.system.Csv.RriColumn, 2);
    // The file says "1,5": a decimal comma is accepted in the system file.
    EXPECT_DOUBLE_EQ(s.system.Csv.Gain, 1.5);
    EXPECT_TRUE(s.system.BurdickEct.RemoveEct);
    EXPECT_EQ(s.system.BurdickEct.MaxDRRI, 25);
    EXPECT_EQ(s.system.MortaraSamplingRate, 180);
    EXPECT_EQ(s.system.TextFileExtension, "dat");
    EXPECT_DOUBLE_EQ(s.system.TextScale, 0.5);
    EXPECT_TRUE(s.markers.EventMarkersShown);
    // Bands are indexed in a fixed order, with ulf at 0, lf at 2, hf at 3 and vhf at 4.
    EXPECT_DOUBLE_EQ(s.system.BandMax[0], 0.003);
    EXPECT_DOUBLE_EQ(s.system.BandMin[2], 0.05);
    EXPECT_DOUBLE_EQ(s.system.BandMax[1], 0.04);  // missing keys keep their values
    EXPECT_TRUE(s.system.BandEnabled[4]);
    EXPECT_EQ(s.display.Quantity, 2);
    EXPECT_EQ(s.system.AutoScale, 0);
    EXPECT_EQ(s.system.ScaleRRMin, 250);
    // The file stores the step and the session its reciprocal: 1 / 0.002 = 500. Saving turns it
    // round again.
    EXPECT_EQ(s.system.ARPointsPerHz, 500);
}

TEST_F(SettingsStore, FirstStartCreatesTheKeyAsAnInstallerWould) {
    EXPECT_TRUE(shell::CreateInstallRegistry(registry_, dir_.string(), "1.0"));
    EXPECT_EQ(registry_.ReadString("Tarvolin/Qumo", "ProgramDir"), dir_.string() + "/");
    EXPECT_EQ(registry_.ReadString("Tarvolin/Qumo", "Product version"), "1.0");
    EXPECT_EQ(registry_.ReadString("Tarvolin/Qumo", "Ainst"), "0");
    // The result tells whether the key was created. A second call must not overwrite anything, or
    // a later start would replace the recorded folder and version.
    EXPECT_FALSE(shell::CreateInstallRegistry(registry_, "/elsewhere", "2.0"));  // an existing key stays
    EXPECT_EQ(registry_.ReadString("Tarvolin/Qumo", "Product version"), "1.0");
}

TEST_F(SettingsStore, ARecordedProgramFolderThatIsNotTheRunningProgramsIsReplaced) {
    Install();
    registry_.WriteString("Tarvolin/Qumo", "ProgramDir", "/an/old/checkout/build/");
    AnalysisSession s;
    Start(s);
    // The folder of the running program wins over the recorded one and is also written back, with
    // its trailing separator.
    EXPECT_EQ(s.folders.ProgramDir, dir_.string());
    EXPECT_EQ(registry_.ReadString("Tarvolin/Qumo", "ProgramDir"), dir_.string() + "/");
}

TEST_F(SettingsStore, WithoutTheMakerKeyTheRegistryIsLeftAlone) {
    Install();
    AnalysisSession s;
    auto run = shell::LoadStartupSettings(registry_, dir_.string(), s);
    EXPECT_FALSE(run.RegistryUsed);
    EXPECT_EQ(s.folders.ProgramDir, dir_.string());
    EXPECT_FALSE(registry_.KeyExists("Tarvolin"));
    // Setting up the window state also refuses to create the key, so a program that was never
    // registered leaves no trace in the registry.
    EXPECT_FALSE(shell::InitWindowStateRegistry(registry_));

    registry_.CreateKey("Tarvolin/Qumo");
    EXPECT_TRUE(shell::InitWindowStateRegistry(registry_));
    EXPECT_EQ(registry_.ReadString("Tarvolin/Qumo", "State"), "2");
    registry_.WriteString("Tarvolin/Qumo", "State", "0");
    shell::InitWindowStateRegistry(registry_);
    // The default "2" is written only when no state is stored; a stored "0" survives the call.
    EXPECT_EQ(registry_.ReadString("Tarvolin/Qumo", "State"), "0");

    EXPECT_EQ(shell::TrimProgramDir("C:\\Qumo\\"), "C:\\Qumo");
    EXPECT_EQ(shell::TrimProgramDir("/opt/qumo"), "/opt/qumo");  // nothing cut without a trailing separator
}

TEST_F(SettingsStore, AinstRestoresAllFiveFilesOnceFromTheirTemplates) {
    Install();
    // A short template: 250 lines give a file of 300 lines whose last 50 are empty.
    std::string shortTpl;
    // The lines hold 500 to 749, so entry 249 of the restored set must be 749 and entry 250 has
    // nothing to read.
    for (int i = 0; i < 250; ++i) shortTpl += std::to_string(500 + i) + "\r\n";
    Write("Qumopres.tqc", shortTpl);
    Register("1");
    AnalysisSession s;
    auto run = Start(s);
    // Reset once the files are restored. If it stayed "1", each start would throw away the user's
    // settings.
    EXPECT_EQ(registry_.ReadString("Tarvolin/Qumo", "Ainst"), "0");
    EXPECT_EQ(Read("Qumostand.cfg"), Table(11000));
    EXPECT_EQ(Read("Qumocust.cfg"), Table(13000));
    EXPECT_EQ(Read("Qumocomm.cfg"), Table(10000));
    EXPECT_EQ(Read("QumoSystem.cfg"), SystemFile(0));
    std::string padded = shortTpl;
    for (int i = 0; i < 50; ++i) padded += "\r\n";
    EXPECT_EQ(Read("Qumopres.cfg"), padded);
    // 11000 and not 1000: the files are restored before they are read, so this start already uses
    // the new values.
    EXPECT_EQ(qumo_test::Stored(s.settings.PreferenceSets[1], 0), 11000);
    EXPECT_EQ(qumo_test::Stored(s.settings.PreferenceSets[2], 249), 749);
    EXPECT_EQ(qumo_test::Stored(s.settings.PreferenceSets[2], 250), 0);  // empty lines: no template value either
    ASSERT_EQ(run.Notices.size(), 1u);
    // The short template is the only one reported; restoring complete ones gives no notice.
    EXPECT_NE(run.Notices[0].find("Qumopres.cfg"), std::string::npos);

    // The next start leaves the files alone.
    Write("Qumostand.cfg", Table(7000));
    AnalysisSession again;
    Start(again);
    // The value 7000 differs from both the installed 1000 and the template's 11000, so it can only
    // come from the file just written.
    EXPECT_EQ(qumo_test::Stored(again.settings.PreferenceSets[1], 0), 7000);
}

TEST_F(SettingsStore, MissingFilesGiveOneMessageEachAndFullSizeDefaults) {
    Write("Qumocomm.tqc", Table(10000));  // only a template of the common settings is there
    AnalysisSession s;
    auto run = shell::LoadStartupSettings(registry_, dir_.string(), s);
    // A file replaced by its template still counts as missing, so the common settings are reported
    // too. The notices follow the loading order, with the system file last.
    ASSERT_EQ(run.Notices.size(), 5u);
    EXPECT_EQ(run.Notices[4], "The settings file QumoSystem.cfg cannot be read; default values are used.");
    EXPECT_EQ(s.settings.PreferenceSets[3], shell::PreferenceSet{});
    EXPECT_EQ(qumo_test::Stored(s.settings.CommonSettings, 0), 10000);  // from the template
    EXPECT_EQ(s.folders.DataDir, (dir_ / "RRIsamples").string());
    EXPECT_EQ(s.system.ARPointsPerHz, 1000);
    EXPECT_EQ(s.settings.ActivePreferenceSet, 1);
    EXPECT_FALSE(run.NoticeText().empty());

    // Closing under the default policy writes complete files.
    EXPECT_EQ(shell::SaveSettingsAtExit(run, s, nullptr), SavedSettings::Everything);
    EXPECT_EQ(common::LoadIntTable(dir_ / "Qumocust.cfg", 300).Clean(), true);
    const auto ini = common::IniFile::Load(dir_ / "QumoSystem.cfg");
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->Text().substr(0, 25), "[settings]\r\nsavesett.=0\r\n");
    EXPECT_EQ(ini->ReadString("AR", "resolution", ""), "0.001");
}

TEST_F(SettingsStore, DamagedTableTakesTemplateValuesAndCommonRangesAreChecked) {
    Install();
    std::string comm = Table(0);
    // Lines 5 (segment length) and 81 (model order) out of range, line 10 of the axis pair 10/11 below its range,
    // and the table ends after 290 lines with a non-number on line 290.
    test_support::ReplaceLine(comm, 5, "0");
    test_support::ReplaceLine(comm, 81, "500");
    test_support::ReplaceLine(comm, 10, "-80");
    test_support::ReplaceLine(comm, 11, "20");
    test_support::ReplaceLine(comm, 290, "abc");
    std::size_t cut = 0;
    for (int i = 0; i < 290; ++i) cut = comm.find("\r\n", cut) + 2;
    comm.resize(cut);
    Write("Qumocomm.cfg", comm);
    std::string tpl = Table(10000);
    Write("Qumocomm.tqc", tpl);

    AnalysisSession s;
    auto run = Start(s);
    const auto& c = s.settings.CommonSettings;
    EXPECT_EQ(qumo_test::Stored(c, 289), 10289);  // invalid line: template
    EXPECT_EQ(qumo_test::Stored(c, 299), 10299);  // missing line: template
    EXPECT_EQ(qumo_test::Stored(c, 4), 120);      // out of range: the template's valid value
    EXPECT_EQ(qumo_test::Stored(c, 80), 16);
    EXPECT_EQ(qumo_test::Stored(c, 9), 0);  // a value of the pair out of range: the template's pair
    EXPECT_EQ(qumo_test::Stored(c, 10), 50);
    ASSERT_EQ(run.Notices.size(), 1u);
    EXPECT_NE(run.Notices[0].find("Qumocomm.cfg is damaged: 11 lines (from line 290)"), std::string::npos);
    // Range errors share the notice with the damaged lines. Single values are listed before the
    // pairs, so 10 and 11 come after 81.
    EXPECT_NE(run.Notices[0].find("lines 5, 81, 10, 11"), std::string::npos);

    // Without a usable template the fixed defaults apply.
    shell::CommonTable bad{};
    qumo_test::Stored(bad, 4) = -1;
    qumo_test::Stored(bad, 13) = 9;
    qumo_test::Stored(bad, 80) = 0;
    shell::CheckCommonSettingsRanges(bad, std::nullopt);
    EXPECT_EQ(qumo_test::Stored(bad, 4), 300);
    EXPECT_EQ(qumo_test::Stored(bad, 13), 3);
    EXPECT_EQ(qumo_test::Stored(bad, 80), 10);
    EXPECT_EQ(qumo_test::Stored(bad, 2), 10000);
}

TEST_F(SettingsStore, OutOfRangeKeysGetTheirDefaultsAndOneMessage) {
    Install();
    std::string text = SystemFile(7);  // policy 7 does not exist
    // Replaces the first match only. A text that is not found makes replace throw
    // std::out_of_range, so a changed key in SystemFile fails the test at once.
    auto set = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
    set("default format=9", "default format=99");
    set("screen=3", "screen=0");
    set("NN=2", "NN=5");
    set("max. dRRI=25", "max. dRRI=x");
    set("sampling rate=180", "sampling rate=0");
    set("file exstension=dat", "file exstension=data");
    set("f-lf-min=0,05", "f-lf-min=5,5");  // above 5 Hz
    set("RRImin=250", "RRImin=20000");     // above 10000 ms
    set("resolution=0.002", "resolution=0");
    Write("QumoSystem.cfg", text);
    Register(nullptr);

    AnalysisSession s;
    auto run = Start(s);
    EXPECT_EQ(s.system.SaveSettingsPolicy, 0);
    EXPECT_EQ(s.facts.InputFormat, 1);
    EXPECT_EQ(s.settings.ActivePreferenceSet, 1);
    EXPECT_EQ(s.statistics.NNThresholdIndex, 0);
    // The value "x" is no number and is treated like one outside the range.
    EXPECT_EQ(s.system.BurdickEct.MaxDRRI, 20);
    EXPECT_EQ(s.system.MortaraSamplingRate, 200);
    // The default is the same text as in the installed file, so this line alone does not show that
    // "data" was refused; the entry in the notice does.
    EXPECT_EQ(s.system.TextFileExtension, "dat");
    EXPECT_DOUBLE_EQ(s.system.BandMin[2], 0.04);
    EXPECT_EQ(s.system.ScaleRRMin, 300);
    EXPECT_EQ(s.system.ARPointsPerHz, 1000);
    ASSERT_EQ(run.Notices.size(), 1u);
    // All refused keys share one notice, as section/key in the order of the file. Compared as a
    // whole, so a key added to the list or moved shows up here.
    EXPECT_EQ(run.Notices[0],
              "The settings file QumoSystem.cfg holds values outside their allowed range (settings/savesett., "
              "System/default format, System/screen, Statistics/NN, Burdick Format/max. dRRI, "
              "Mortara Format/sampling rate, Text Format/file exstension, Freq. Limits/f-lf-min, "
              "Scale/RRImin, AR/resolution); "
              "default values are used for them.");
    // The repaired values are what a full save writes.
    EXPECT_EQ(run.SystemIni.ReadInt("System", "default format", 0), 1);
    EXPECT_EQ(run.SystemIni.ReadString("AR", "resolution", ""), "0.001");
}

// A minimum at or above its maximum is what the axis-scale and band-limits dialogs keep when their error box is
// closed without Retry: such pairs are read back as stored, with no message.
TEST_F(SettingsStore, LimitPairsTheWrongWayRoundAreReadAsStored) {
    Install();
    std::string text = SystemFile(0);
    auto set = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
    set("f-lf-min=0,05", "f-lf-min=0,5");  // above f-lf-max
    set("RRImin=250", "RRImin=2000");      // above RRImax
    Write("QumoSystem.cfg", text);
    std::string comm = Table(0);
    // Line numbers count from 1. Each value is allowed on its own, and only the order within the
    // pair is unusual; the pair 50/50 covers equal limits.
    const std::pair<int, const char*> lines[] = {{10, "80"},     {11, "20"},    // FFT frequency axis
                                                 {79, "50"},     {80, "50"},    // AR frequency axis
                                                 {12, "90000"},  {13, "100"},   // FFT amplitude axis
                                                 {73, "700000"}, {74, "-30"}};  // AR value axis
    for (const auto& [line, value] : lines) test_support::ReplaceLine(comm, line, value);
    Write("Qumocomm.cfg", comm);
    Register(nullptr);

    AnalysisSession s;
    auto run = Start(s);
    EXPECT_EQ(run.NoticeText(), "");
    EXPECT_DOUBLE_EQ(s.system.BandMin[2], 0.5);
    EXPECT_DOUBLE_EQ(s.system.BandMax[2], 0.15);
    EXPECT_EQ(s.system.ScaleRRMin, 2000);
    EXPECT_EQ(s.system.ScaleRRMax, 1600);
    for (const auto& [line, value] : lines)
        EXPECT_EQ(qumo_test::Stored(s.settings.CommonSettings, line - 1), std::stoi(value)) << "line " << line;
    // The loaded text keeps the stored limit as well, so a save does not swap or repair it.
    EXPECT_EQ(run.SystemIni.ReadInt("Scale", "RRImin", 0), 2000);
}

TEST_F(SettingsStore, PolicyZeroWritesEverything) {
    Install(0);
    Register(nullptr);
    AnalysisSession s;
    auto run = Start(s);
    qumo_test::Stored(s.settings.PreferenceSets[3], 7) = -42;
    qumo_test::Stored(s.settings.CommonSettings, 4) = 600;
    s.statistics.NNThresholdIndex = 1;
    s.system.BandMin[3] = 0.16;
    s.system.ARPointsPerHz = 250;
    // The question function fails the test when it is called: policy 0 has to save without asking.
    EXPECT_EQ(shell::SaveSettingsAtExit(run, s,
                                        [](const std::string&) -> bool {
                                            ADD_FAILURE();
                                            return false;
                                        }),
              SavedSettings::Everything);
    EXPECT_EQ(common::LoadIntTable(dir_ / "Qumocust.cfg", 300).values[7], -42);
    EXPECT_EQ(common::LoadIntTable(dir_ / "Qumocomm.cfg", 300).values[4], 600);
    const std::string after = Read("QumoSystem.cfg");
    // The line ends on both sides make this match a whole line, so "NNcustom" or a longer number
    // cannot satisfy it.
    EXPECT_NE(after.find("\r\nNN=1\r\n"), std::string::npos);
    EXPECT_NE(after.find("f-hf-min=0.16\r\n"), std::string::npos);
    // 250 points per Hz are written as 1 / 250 = 0.004.
    EXPECT_NE(after.find("resolution=0.004\r\n"), std::string::npos);
    // A search from the end limited to position 0 returns 0 only if the text starts with these
    // lines.
    EXPECT_EQ(after.rfind("[settings]\r\nsavesett.=0\r\n[System]\r\n", 0), 0u);  // the rest in place
    EXPECT_NE(after.find("; statistics\r\n[Statistics]\r\n"), std::string::npos);
}

TEST_F(SettingsStore, PolicyOneLeavesEveryLineButThePolicy) {
    Install(1);
    Register(nullptr);
    AnalysisSession s;
    auto run = Start(s);
    EXPECT_EQ(s.system.SaveSettingsPolicy, 1);
    s.statistics.NNThresholdIndex = 0;  // changed during the run, not saved
    s.system.BandMin[2] = 0.07;
    qumo_test::Stored(s.settings.CommonSettings, 4) = 999;
    // The session was changed in three places, yet the files must equal the installed ones byte
    // for byte, including the comma in "0,05" that a full save would rewrite.
    EXPECT_EQ(shell::SaveSettingsAtExit(run, s, nullptr), SavedSettings::SystemLineOnly);
    EXPECT_EQ(Read("QumoSystem.cfg"), SystemFile(1));
    EXPECT_EQ(Read("Qumocomm.cfg"), Table(0));

    // The System command switched to "Ask me!": only the policy line changes.
    s.system.SaveSettingsPolicy = 2;
    // Copies the new policy from the session into the loaded text. The save then has to write that
    // line even though the answer is no, or the choice would be lost at the next start.
    shell::WriteSystemCommandSettings(run.SystemIni, s);
    EXPECT_EQ(shell::SaveSettingsAtExit(run, s, [](const std::string&) { return false; }),
              SavedSettings::SystemLineOnly);
    EXPECT_EQ(Read("QumoSystem.cfg"), SystemFile(2));
}

TEST_F(SettingsStore, PolicyOneKeepsLongFilesAndInsertsAMissingPolicyLine) {
    Install(1);
    std::string text = SystemFile(1);
    // Takes the file well past the 300 lines of the number tables, so a save that handled the
    // system file like a table would cut it.
    for (int i = 0; i < 300; ++i) text += "extra " + std::to_string(i) + "=v\r\n";
    Write("QumoSystem.cfg", text);
    AnalysisSession s;
    auto run = shell::LoadStartupSettings(registry_, dir_.string(), s);
    shell::SaveSettingsAtExit(run, s, nullptr);
    EXPECT_EQ(Read("QumoSystem.cfg"), text);

    // The policy line moved away from line 2 and then missing: found by key, or put back as line 2.
    std::string moved = text;
    moved.replace(0, std::string("[settings]\r\nsavesett.=1\r\n").size(), "[settings]\r\nother=1\r\nsavesett.=1\r\n");
    Write("QumoSystem.cfg", moved);
    AnalysisSession s2;
    auto run2 = shell::LoadStartupSettings(registry_, dir_.string(), s2);
    s2.system.SaveSettingsPolicy = 1;
    shell::SaveSettingsAtExit(run2, s2, nullptr);
    EXPECT_EQ(Read("QumoSystem.cfg"), moved);

    // Removes the section line along with the policy line, so the file starts with the next
    // section and both lines have to come back at the top.
    std::string none = text.substr(std::string("[settings]\r\nsavesett.=1\r\n").size());
    Write("QumoSystem.cfg", none);
    AnalysisSession s3;
    auto run3 = shell::LoadStartupSettings(registry_, dir_.string(), s3);
    // Set by hand because the key is missing: the default policy is 0, which would save everything
    // and change other lines.
    s3.system.SaveSettingsPolicy = 1;
    shell::SaveSettingsAtExit(run3, s3, nullptr);
    EXPECT_EQ(Read("QumoSystem.cfg"), "[settings]\r\nsavesett.=1\r\n" + none);
}

TEST_F(SettingsStore, PolicyTwoAsksAndFollowsTheAnswer) {
    for (bool yes : {true, false}) {
        // Installs afresh for each answer; otherwise the values saved in the first round would
        // still be there in the second.
        Install(2);
        AnalysisSession s;
        auto run = shell::LoadStartupSettings(registry_, dir_.string(), s);
        qumo_test::Stored(s.settings.CommonSettings, 4) = 777;
        s.statistics.NNThresholdIndex = 1;
        std::vector<std::string> asked;
        const auto saved = shell::SaveSettingsAtExit(run, s, [&](const std::string& q) {
            asked.push_back(q);
            return yes;
        });
        // Exactly one question is asked for all files together.
        EXPECT_EQ(asked, std::vector<std::string>{"Save Setting Changes?"});
        EXPECT_EQ(saved, yes ? SavedSettings::Everything : SavedSettings::SystemLineOnly);
        // 777 is the changed value and 120 the installed one, so the answer no must leave the
        // table as it was.
        EXPECT_EQ(common::LoadIntTable(dir_ / "Qumocomm.cfg", 300).values[4], yes ? 777 : 120);
        if (yes)
            EXPECT_NE(Read("QumoSystem.cfg").find("\r\nNN=1\r\n"), std::string::npos);
        else
            EXPECT_EQ(Read("QumoSystem.cfg"), SystemFile(2));
    }
}

TEST_F(SettingsStore, AFailedSaveIsReportedAndLeavesOldFilesWhole) {
    Install(0);
    AnalysisSession s;
    auto run = shell::LoadStartupSettings(registry_, dir_.string(), s);
    // The common-settings file cannot be replaced: a non-empty folder stands in its place.
    fs::remove(dir_ / "Qumocomm.cfg");
    // A file cannot be moved over a folder that still has content, so writing this file fails on
    // purpose. Loading is already done at this point and is not affected.
    fs::create_directories(dir_ / "Qumocomm.cfg" / "x");
    qumo_test::Stored(s.settings.PreferenceSets[3], 0) = 5;
    // Changes a key of the system file, so that the comparison with SystemFile(0) below would fail
    // if that file had been written.
    s.statistics.NNThresholdIndex = 1;
    EXPECT_THROW(shell::SaveSettingsAtExit(run, s, nullptr), common::UserError);
    // The save does not undo files written before the failure: the custom table already has its
    // new value, while the system file, written after the common settings, keeps its old text.
    EXPECT_EQ(common::LoadIntTable(dir_ / "Qumocust.cfg", 300).values[0], 5);  // written before, whole
    EXPECT_EQ(Read("QumoSystem.cfg"), SystemFile(0));                          // not reached, unchanged
    // Temporary files must be gone after the failure too, for the table that could not be replaced
    // as well as for the others.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_NE(e.path().extension(), ".tmp") << "left behind: " << e.path();
}

TEST_F(SettingsStore, SettingsFolderOtherThanTheProgramFolder) {
    Install(0);
    const fs::path user = dir_ / "user";
    AnalysisSession s;
    // The function receives the default folder and returns the one to use. The returned folder
    // does not exist yet, so reading falls back to the installed files without a notice.
    auto run = shell::LoadStartupSettings(registry_, dir_.string(), s, [&](const fs::path&) { return user; });
    EXPECT_EQ(run.NoticeText(), "");  // the installed copies are read
    EXPECT_EQ(qumo_test::Stored(s.settings.PreferenceSets[1], 0), 1000);
    qumo_test::Stored(s.settings.PreferenceSets[1], 0) = 1;
    // The folder is not passed again: the save uses the one chosen while loading and creates it
    // when needed.
    shell::SaveSettingsAtExit(run, s, nullptr);
    EXPECT_EQ(common::LoadIntTable(user / "Qumostand.cfg", 300).values[0], 1);
    EXPECT_EQ(Read("Qumostand.cfg"), Table(1000));  // the installed copy stays
}

TEST_F(SettingsStore, RealsReadAndWriteTheSameUnderACommaLocale) {
    Install(0);
    // Switched on before loading and active until the end of the test, so both reading and writing
    // run under it. Where the system has no such locale the test is skipped, not failed.
    qumo_test::ScopedCommaLocale comma;
    if (!comma.ok()) GTEST_SKIP() << "no ',' locale available";
    AnalysisSession s;
    auto run = shell::LoadStartupSettings(registry_, dir_.string(), s);
    // The file says "0,05" here and "0.5" for the scale. Both must be read whatever the locale's
    // decimal sign is.
    EXPECT_DOUBLE_EQ(s.system.BandMin[2], 0.05);
    EXPECT_DOUBLE_EQ(s.system.TextScale, 0.5);
    EXPECT_EQ(s.system.ARPointsPerHz, 500);
    shell::SaveSettingsAtExit(run, s, nullptr);
    const std::string after = Read("QumoSystem.cfg");
    // Written with a point, although the locale uses a comma and the file had one before, so the
    // saved file does not depend on the machine's language.
    EXPECT_NE(after.find("f-lf-min=0.05\r\n"), std::string::npos);
    EXPECT_NE(after.find("resolution=0.002\r\n"), std::string::npos);
}

}  // namespace
