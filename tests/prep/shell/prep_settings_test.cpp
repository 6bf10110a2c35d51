/*
 * Checks the start-up configuration: the names an edition letter selects, the settings read from
 * INI text, and the registry entries for installation and window state. Settings are laid over an
 * already filled structure, and the registry functions do nothing until the registry holds the
 * maker's key.
 */
#include "prep/shell/prep_settings.h"

#include "common/registry.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

// The small-animal letters f and g share a system file of their own. Letter l is the one row whose
// placement product differs from its registry product: it uses Korvan for the one and HRT for the
// other.
TEST(Editions, LettersSelectCaptionsProductsAndKeys) {
    struct Case {
        char letter;
        const char* caption;
        const char* product;
        const char* placement;
        const char* systemFile;
    } cases[] = {
        {'a', "Korvan File Preparation", "Korvan", "Korvan", "RRsystem.cfg"},
        {'b', "LT-Korvan File Preparation", "LT-Korvan", "LT-Korvan", "RRsystem.cfg"},
        {'f', "Small Animal Korvan File Preparation", "SA-Korvan", "SA-Korvan", "saRRsys.cfg"},
        {'g', "Small Animal LTKorvan File Preparation", "SA-LTKorvan", "SA-LTKorvan", "saRRsys.cfg"},
        {'k', "Qumo File Preparation", "Qumo", "Qumo", "RRsystem.cfg"},
        {'l', "Heart Rate Turbulence Analysis", "Korvan", "HRT", "RRsystem.cfg"},
    };
    for (const Case& c : cases) {
        const Edition e = MakeEdition(c.letter);
        EXPECT_EQ(e.Caption(), c.caption) << c.letter;
        EXPECT_EQ(e.RegistryProduct(), c.product) << c.letter;
        EXPECT_EQ(e.PlacementProduct(), c.placement) << c.letter;
        EXPECT_EQ(e.SystemFileName(), c.systemFile) << c.letter;
    }
    // An unknown letter is no error; it gives an edition with all four flags off.
    const Edition unknown = MakeEdition('z');
    EXPECT_FALSE(unknown.EditionLongTerm || unknown.EditionSmallAnimal || unknown.EditionQumo || unknown.EditionHRT);
}

TEST(PrepSettingsFile, ReadsCommaAndPointRealsAndKeepsMissingKeys) {
    const common::IniFile ini = common::IniFile::Parse(
        "[settings]\r\nsavesett.=2\r\n[General]\r\nscreen=3\r\n[ECG Filter]\r\nlow freq.=2,5\r\nhigh freq.=35.5\r\n"
        "[Y scale]\r\nminimum=400\r\n");
    PrepSettings s;
    // The text has a minimum but no maximum for the Y scale, so this preset must survive the read.
    s.ScaleRRMax = 1234;
    ReadPrepSettings(ini, s, false);
    EXPECT_EQ(s.SettingsSavePolicy, 2);
    EXPECT_EQ(s.ActiveDesktop, 3);
    // The low limit is checked in the standard parameters and the high one in the active
    // parameters, so the filter section has to reach both sets.
    EXPECT_DOUBLE_EQ(s.detector.StdDetectorParams.LowFreq, 2.5);
    EXPECT_DOUBLE_EQ(s.detector.ActiveDetectorParams.HighFreq, 35.5);
    EXPECT_EQ(s.ScaleRRMin, 400);
    EXPECT_EQ(s.ScaleRRMax, 1234);
}

TEST(PrepRegistry, NothingIsReadOrWrittenWithoutTheMakerKey) {
    test_support::TempDir dir;
    common::MemoryRegistry r;
    // These calls must come first, while the registry is still empty; the entry written below
    // opens the gate for the same two functions.
    EXPECT_FALSE(ReadInstallRegistry(r, MakeEdition('k'), dir.path()));
    InitWindowStateRegistry(r, MakeEdition('k'));
    EXPECT_FALSE(r.KeyExists("Tarvolin"));
    r.WriteString("Tarvolin/Qumo", "ProgramDir", "/opt/qumo/");
    // The trailing slash of the stored folder is dropped from the result.
    EXPECT_EQ(ReadInstallRegistry(r, MakeEdition('k'), dir.path()), "/opt/qumo");
    // Nothing here wrote Binst, so ReadInstallRegistry also writes to the registry when it finds
    // the key.
    EXPECT_EQ(r.ReadString("Tarvolin/Qumo", "Binst"), "0");
    InitWindowStateRegistry(r, MakeEdition('k'));
    EXPECT_EQ(r.ReadString("Tarvolin/Qumo/RRposition", "State"), "2");
}

}  // namespace
}  // namespace prep
