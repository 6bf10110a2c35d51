// The preferences dialog: what it shows, the preview, OK and Cancel, the detector defaults and the range checks.

#include "tests/prep/shell/ui/prep_form_fixture.h"

#include "common/ui/numeric_edit.h"
#include "prep/shell/ui/preferences_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace prep_test {
namespace {

using test_support::WriteText;

// Drives the preferences dialog through the main window and checks what reaches the session, the
// settings file and the RR graph. Each test queues its answers in `prompts` before calling
// Preferences1Click, because the queued function runs in place of a user while that call is in
// progress. The function works on the live form and returns the dialog result, and the checks
// after the call compare the state left by OK or Cancel.
TEST_F(PrepFormTest, OkWritesTheDesktopAndTheKeysInTheirOrder) {
    // A settings file with nothing but the policy line: every key the dialog writes is new, in its order.
    WriteText(programDir / "RRsystem.cfg", "[settings]\r\nsavesett.=0\r\n");
    // The fixture's SetUp has already written default settings files, so the replacement must be
    // in place before the main window is created.
    Start();
    // Answers the colour prompt that ChooseColour raises inside the dialog function below.
    prompts.colours.push_back(QColor(10, 20, 30));
    prompts.dialogs.push_back([](QDialog& d) {
        auto& f = dynamic_cast<prep_ui::TDesktopForm&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Standard Settings"));
        f.ChooseColour(prep::kRrPlot);
        f.Field("NEdit1")->setValue(12);
        f.Field("fBPhEdit")->setValue(35);
        SavePicture(&f, QStringLiteral("rrqumo_preferences.png"));
        return int(QDialog::Accepted);
    });
    form->Preferences1Click();
    // Colours are stored as one integer with red in the lowest byte: 10 + 5120 + 1966080 =
    // 1971210.
    EXPECT_EQ(S().desktops[1][prep::kRrPlot], 10 + 256 * 20 + 65536 * 30);
    EXPECT_EQ(S().settings.detector.StdDetectorParams.ConstEvNN, 12);
    EXPECT_EQ(S().settings.detector.ActiveDetectorParams.HighFreq, 35);
    const common::IniFile& ini = Ini();
    // Comparing whole vectors checks the order as well as the names; "settings" comes first
    // because the file already held it.
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"settings", "General", "System", "Text Format",
                                                        "R-wave Detector", "ECG Filter", "medNATIC Format"}));
    EXPECT_EQ(ini.Keys("General"),
              (std::vector<std::string>{"autosave RRI", "screen", "delete ADC source", "sampling rate",
                                        "show R-Wave graph", "RRIpath is ECGpath", "h:m:s leading zero", "zoomrob1",
                                        "zoomarea1", "zoomrob2", "zoomarea2"}));
    EXPECT_EQ(ini.Keys("R-wave Detector"),
              (std::vector<std::string>{"constevnn", "convalr", "zak", "contime", "constev", "scale"}));
    EXPECT_EQ(ini.Get("R-wave Detector", "constevnn"), "12");
    EXPECT_EQ(ini.Get("ECG Filter", "high freq."), "35");
    EXPECT_EQ(ini.Keys("System").front(), "ADC directory");
    EXPECT_EQ(ini.Keys("System").back(), "ECG index");
    // The new colour is on the RR graph.
    EXPECT_EQ(form->rrSeries(1)->pen().color(), QColor(10, 20, 30));
}

TEST_F(PrepFormTest, CancelKeepsThePreviewOnTheGraphButNotInTheDesktop) {
    Start();
    // Taken before the dialog opens, so the check after Cancel has the untouched value to compare
    // with.
    const std::int32_t before = S().desktops[1][prep::kRrPlot];
    prompts.colours.push_back(QColor(200, 100, 0));
    prompts.dialogs.push_back([](QDialog& d) {
        dynamic_cast<prep_ui::TDesktopForm&>(d).ChooseColour(prep::kRrPlot);
        return int(QDialog::Rejected);
    });
    form->Preferences1Click();
    EXPECT_EQ(S().desktops[1][prep::kRrPlot], before);
    // Cancel does not repaint the graph: the previewed colour stays on the pen although the
    // desktop still holds the old one.
    EXPECT_EQ(form->rrSeries(1)->pen().color(), QColor(200, 100, 0));
    form->Standard1Click();  // the desktop applied again
    EXPECT_NE(form->rrSeries(1)->pen().color(), QColor(200, 100, 0));
}

TEST_F(PrepFormTest, DefaultForMedNaticChangesOnlyItsDetectorSet) {
    Start();
    S().settings.FormatCode = prep::kMedNaticFormatCode;
    // A copy, not a reference, so it keeps the values from before the dialog changes anything.
    const prep::TDetectorParams active = S().settings.detector.ActiveDetectorParams;
    prompts.dialogs.push_back([](QDialog& d) {
        auto& f = dynamic_cast<prep_ui::TDesktopForm&>(d);
        f.ButtonDefClick();
        std::vector<double> shown;
        for (const char* n : {"NEdit1", "NEdit2", "NEdit3", "NEdit4", "NEdit5", "NEdit6"})
            shown.push_back(f.Field(n)->value());
        // The second field is ConValR, so its -800 is the value looked for below in the medNATIC
        // set and its file section.
        EXPECT_EQ(shown, (std::vector<double>{4, -800, 50, 50, 32, 3}));
        return int(QDialog::Accepted);
    });
    form->Preferences1Click();
    EXPECT_EQ(S().settings.detector.MedNaticDetectorParams.ConValR, -800);
    EXPECT_EQ(S().settings.detector.ActiveDetectorParams.ConValR, active.ConValR);
    EXPECT_EQ(Ini().Get("medNATIC Format", "convalr"), "-800");
}

TEST_F(PrepFormTest, OutOfRangeCutOffsAreRefusedAndTheRriPathSwitchGreysTheFolder) {
    Start();
    prompts.dialogs.push_back([](QDialog& d) {
        auto& f = dynamic_cast<prep_ui::TDesktopForm&>(d);
        f.Field("fBPlEdit")->setValue(0);
        // Called directly so that the range check runs while the form is still open; the refusal
        // leaves the result unaccepted and the form usable for the next checks.
        f.accept();
        EXPECT_FALSE(f.result() == QDialog::Accepted);
        f.Check("CheckBoxRRIpath")->setChecked(true);
        EXPECT_FALSE(f.findChild<QLineEdit*>(QStringLiteral("RRDirEdit"))->isEnabled());
        EXPECT_FALSE(f.Button("RRIpathBtn")->isEnabled());
        return int(QDialog::Rejected);
    });
    form->Preferences1Click();
    // An ASSERT, since indexing an empty message list on the next line would be undefined
    // behaviour.
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("Invalid Low Frequency entry!\r\n(Value must be in the range of 0 to 5 Hz)"));
}

}  // namespace
}  // namespace prep_test
