/*
 * Checks that settings written through a SettingsBinding are found again under the same keys. A
 * test changes fields of the session's settings, calls the binding's write methods, and then reads
 * back, either through a second session started on the same folder or through the same binding.
 * The folder is the one thing two sessions share, so a value that comes back in the second must
 * have gone through the files. Load has to run after the edition and program folder are set.
 */
#include "prep/shell/settings_binding.h"

#include "common/atomic_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace prep {
namespace {

class SettingsBindingTest : public ::testing::Test {
protected:
    // Every test begins with a full set of default files, written for the same edition that Start
    // gives its session.
    void SetUp() override { WriteDefaultPrepSettingsFiles(dir.path(), MakeEdition('k')); }

    // A session of the program folder and its binding, the settings read as at a start.
    struct Program {
        // The binding reads and writes this very session, so s is declared before b and is built
        // first. Start keeps the pair on the heap, where its address does not change.
        PrepSession s;
        SettingsBinding b{s};
    };
    std::unique_ptr<Program> Start() {
        auto p = std::make_unique<Program>();
        p->s.edition = MakeEdition('k');
        p->s.paths.ProgramDir = dir.path();
        p->b.Load();
        return p;
    }

    test_support::TempDir dir{"prep_settings_binding"};
};

// Every key a command stores at once is the key the next start reads it from.
TEST_F(SettingsBindingTest, WhatTheCommandsStoreComesBackAtTheNextStart) {
    const auto program = Start();
    SettingsBinding& b = program->b;
    PrepSettings& st = program->s.settings;
    // The desktop is set as text here and comes back as the number 3 in ActiveDesktop. The
    // switches are flipped rather than set, so a write that stores nothing leaves the old value
    // and fails the comparison.
    st.ActiveDesktopText = "3";
    st.TimeAxisHMS = !st.TimeAxisHMS;
    st.TimeFormatActual = !st.TimeFormatActual;
    st.ShowMarkers = !st.ShowMarkers;
    st.ScaleRRMin = 420, st.ScaleRRMax = 1180, st.AutoScale = !st.AutoScale;
    st.FormatCode = 6;
    st.AdcDir = "/data/adc";
    st.ConverterDeleteSource = 0;
    st.DeleteAdcSource = 2, st.AdcEcgChannel = 3, st.AdcInvert = !st.AdcInvert;
    // Index 7 is the eighth channel, as the array counts from 0.
    st.AdcChannelDirs[7] = "/data/ch8", st.AdcChannelExts[7] = "c8";
    for (void (SettingsBinding::*write)() :
         {&SettingsBinding::WriteScreen, &SettingsBinding::WriteTimeAxisFormat, &SettingsBinding::WriteTimeFormat,
          &SettingsBinding::WriteMarkersShown, &SettingsBinding::WriteYScale, &SettingsBinding::WriteDefaultFormat,
          &SettingsBinding::WriteAdcDirectory, &SettingsBinding::WriteConverterDeleteSource,
          &SettingsBinding::WriteAdcSeparatorChoices})
        (b.*write)();
    b.SaveAtExit([](const std::string&) { return true; });

    // The settings are copied because the Program that Start returns is destroyed at the end of
    // this statement; a reference into it would dangle.
    const PrepSettings again = Start()->s.settings;
    EXPECT_EQ(again.ActiveDesktop, 3);
    EXPECT_EQ(again.TimeAxisHMS, st.TimeAxisHMS);
    EXPECT_EQ(again.TimeFormatActual, st.TimeFormatActual);
    EXPECT_EQ(again.ShowMarkers, st.ShowMarkers);
    EXPECT_EQ(again.ScaleRRMin, 420);
    EXPECT_EQ(again.ScaleRRMax, 1180);
    EXPECT_EQ(again.AutoScale, st.AutoScale);
    EXPECT_EQ(again.FormatCode, 6);
    EXPECT_EQ(again.AdcDir, "/data/adc");
    EXPECT_EQ(again.ConverterDeleteSource, 0);
    EXPECT_EQ(again.DeleteAdcSource, 2);
    EXPECT_EQ(again.AdcEcgChannel, 3);
    EXPECT_EQ(again.AdcInvert, st.AdcInvert);
    EXPECT_EQ(again.AdcChannelDirs[7], "/data/ch8");
    EXPECT_EQ(again.AdcChannelExts[7], "c8");
}

// The import sections as the file holds them: what the windows read, and what their "Continue" and "Back" store.
TEST_F(SettingsBindingTest, ImportSectionsReadAndWriteTheirKeys) {
    // Replaces the default file before Start, since Load reads it there. Several keys are left out
    // on purpose to show what a missing one reads as.
    common::WriteFileAtomic(dir.path() / "RRsystem.cfg",
                            "[settings]\r\nsavesett.=0\r\n[WAV Format]\r\ntime window 2=40\r\n"
                            "[DynaVision Format]\r\nbaseline=100\r\n[Europe]\r\nRRI format=2\r\nRRI first line=1\r\n");
    const auto program = Start();
    SettingsBinding& b = program->b;
    PrepSettings& st = program->s.settings;
    // Just the second window is in the file, so the first and third read as 0.
    EXPECT_EQ(b.WavTimeWindows("WAV Format"), (std::array<int, 3>{0, 40, 0}));
    EXPECT_EQ(b.DynaBaseline("DynaVision Format"), 100);
    EXPECT_EQ(b.DynaBaseline("WAV Format"), 0);
    EXPECT_EQ(b.SourceDirectory("Europe"), "");
    EXPECT_EQ(b.ReadEdfOptions("Europe").offset, 0.0);
    EXPECT_TRUE(b.ReadEdfOptions("Europe").littleEndian);

    b.WriteSourceDirectory("Europe", "/data/edf");
    // The first-line switch is not among the options passed to WriteEdfOptions but is taken from
    // the settings, so it must be set before the call.
    st.WriteRriFirstLine = false;
    b.WriteEdfOptions("Europe", {2.5, false});
    // Keys already in the section keep their places, and new ones follow in the order they were
    // written.
    EXPECT_EQ(b.File().Keys("Europe"), (std::vector<std::string>{"RRI format", "RRI first line", "source directory",
                                                                 "offset", "little endian"}));
    EXPECT_EQ(b.File().Get("Europe", "RRI format"), "2");  // kept as it was
    EXPECT_EQ(b.SourceDirectory("Europe"), "/data/edf");
    EXPECT_EQ(b.ReadEdfOptions("Europe").offset, 2.5);
    EXPECT_FALSE(b.ReadEdfOptions("Europe").littleEndian);

    // Set opposite to the stored value, so that the restore has something to change.
    st.WriteRriFirstLine = true;
    b.RestoreEdfRriFirstLine("Europe");
    EXPECT_FALSE(st.WriteRriFirstLine);
}

}  // namespace
}  // namespace prep
