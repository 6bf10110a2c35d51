// Start-up in the editions, the first-run restore, two instances, and the exit under the save policies.

#include "tests/prep/shell/ui/prep_form_fixture.h"

#include "common/user_error.h"
#include "prep/shell/ui/prep_dialogs.h"
#include "prep/shell/ui/work_folder.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>

#include <fstream>
#include <optional>

namespace prep_test {
namespace {

using test_support::ReadText;
using test_support::WriteText;

// Checks the main form at both ends of its life: at start-up the captions and buttons of an
// edition, the settings restored from templates, the choice and clearing of the work folder and
// the command line, and at exit which files are saved or removed. Tests that use the fixture's
// form call Start, some with an edition letter, and then look at the form, the in-memory registry
// and the files under programDir. Where a second instance or arguments are needed, TMainForm is
// built directly on the same registry. Files and registry values that start-up reads must be in
// place before the form is made, and answers for the exit before close.
bool Shown(QAction* a) { return a->isVisible(); }

TEST_F(PrepFormTest, QumoEditionStartsWithItsCaptionAndTheAnalysisButtons) {
    Start('k');
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Qumo File Preparation"));
    // With no recording loaded these buttons are visible but disabled, so the two states are
    // checked apart.
    for (const char* n : {"SpeedButton1Action", "SpeedButton4Action", "SpeedButton5Action"}) {
        EXPECT_TRUE(Shown(Action(n))) << n;
        EXPECT_FALSE(Action(n)->isEnabled()) << n;
    }
    for (const char* n : {"sbPVCAction", "sbHRTAction", "SbPrintAction", "HRT1"}) EXPECT_FALSE(Shown(Action(n))) << n;
    EXPECT_EQ(Action("Analiza1")->text(), QStringLiteral("Korvan Analysis"));
    EXPECT_EQ(Action("Analiza2")->text(), QStringLiteral("Long-Term HRV Analysis"));
    EXPECT_EQ(Action("Analiza3")->text(), QStringLiteral("Qumo"));
    EXPECT_TRUE(form->IntroPanel()->isVisible());
    EXPECT_EQ(Label("LabelPrgName"), QStringLiteral("FP"));
    EXPECT_TRUE(Label("Label31").startsWith(QStringLiteral("This is the correct Korvan module")));
    EXPECT_FALSE(Action("FileSaveItem")->isEnabled());
    // Start-up itself creates the key, under the branch of the edition: Qumo here, HRT for letter
    // 'l'.
    EXPECT_TRUE(registry.KeyExists("Tarvolin/Qumo/RRposition"));
    SavePicture(form.get(), QStringLiteral("rrqumo_start.png"));
}

TEST_F(PrepFormTest, HrtEditionShowsThePvcAndHrtButtonsInsteadOfTheAnalysisButtons) {
    Start('l');
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Heart Rate Turbulence Analysis"));
    for (const char* n : {"sbPVCAction", "sbHRTAction", "SbPrintAction", "sbPreviewAction", "HRT1"})
        EXPECT_TRUE(Shown(Action(n))) << n;
    for (const char* n : {"SpeedButton1Action", "SpeedButton4Action", "SpeedButton5Action"})
        EXPECT_FALSE(Shown(Action(n))) << n;
    EXPECT_EQ(Label("LabelPrgName"), QStringLiteral("HRT"));
    EXPECT_TRUE(registry.KeyExists("Tarvolin/HRT/RRposition"));
    // The handler must be queued before About2Click, which runs it.
    prompts.dialogs.push_back([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("About Korvan File Preparation"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LabelPrgName"))->text(), QStringLiteral("HRT"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LabelPrg"))->text(),
                  QStringLiteral("Heart Rate Turbulence Analysis"));
        return int(QDialog::Accepted);
    });
    form->About2Click();
    // The checks in the handler count only if it ran; without this line a dialog that never opened
    // would pass.
    EXPECT_EQ(prompts.dialogsRun, 1);
}

// The About box is wide enough for its caption in the bold title font beside the window icon and three buttons
// (each at least a square of the title's height), whatever the edition's caption.
TEST_F(PrepFormTest, TheAboutBoxIsAsWideAsItsCaptionNeeds) {
    for (const char letter : {'k', 'l', 'a', 'f'}) {
        Start(letter);
        int width = 0, needed = 0;
        QString caption;
        prompts.dialogs.push_back([&](QDialog& d) {
            // The dialog is shown and its events processed first, so that the width read below is
            // the one it has on screen.
            d.show();
            QApplication::processEvents();
            caption = d.windowTitle();
            QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
            bold.setBold(true);
            const QFontMetrics title(bold);
            // One title height for the icon and three for the buttons: a caption of 200 pixels in
            // a font 20 high needs 200 + 4 * 20 = 280.
            needed = title.horizontalAdvance(caption) + 4 * title.height();
            width = d.width();
            return int(QDialog::Accepted);
        });
        form->About2Click();
        EXPECT_TRUE(caption.startsWith(QStringLiteral("About "))) << letter;
        EXPECT_GE(width, needed) << letter << " " << caption.toStdString();
    }
}

TEST_F(PrepFormTest, FirstRunRestoresTheSettingsFilesFromTheirTemplates) {
    WriteText(programDir / "RRsystem.tqc", "[settings]\r\nsavesett.=1\r\n[Markers]\r\nshow=0\r\n");
    // Binst "1" requests the restore, and start-up sets it to "0". Template and flag must both
    // exist before Start.
    registry.WriteString("Tarvolin/Qumo", "Binst", "1");
    Start();
    // The values come from the template: show=0 turns the markers off and savesett.=1 becomes save
    // policy 1.
    EXPECT_FALSE(S().settings.ShowMarkers);
    EXPECT_EQ(S().settings.SettingsSavePolicy, 1);
    EXPECT_EQ(registry.ReadString("Tarvolin/Qumo", "Binst"), "0");
    // The desktop files had no template and stay as they were.
    EXPECT_EQ(S().desktops[1][prep::kEditorWindowLength], 10);
}

TEST_F(PrepFormTest, ASecondInstanceWorksInItsOwnFolder) {
    Start();
    ASSERT_TRUE(form->RunDetection(Synthetic()));
    // Both forms use one registry and so find the same program folder. The first one holds it,
    // which sends the second to "Instance 2".
    prep_ui::StartOptions o;
    o.registry = &registry;
    auto second = std::make_unique<prep_ui::TMainForm>(o);
    EXPECT_EQ(form->WorkDir(), programDir);
    EXPECT_EQ(second->WorkDir(), programDir / "Instance 2");
    const std::string firstRr = ReadText(programDir / "Temp.tmp");
    // Other arguments than in the first run, so that a write into the first instance's Temp.tmp
    // would show as changed text.
    ASSERT_TRUE(second->RunDetection(Synthetic(1000, 40.0)));
    EXPECT_EQ(ReadText(programDir / "Temp.tmp"), firstRr);
    EXPECT_TRUE(fs::exists(programDir / "Instance 2" / "Temp.tmp"));
    // Closing removes the work files of its own folder only; the first instance still needs its
    // Temp.tmp.
    second->close();
    EXPECT_FALSE(fs::exists(programDir / "Instance 2" / "Temp.tmp"));
    EXPECT_TRUE(fs::exists(programDir / "Temp.tmp"));
}

// An import killed mid-conversion leaves its partial file in the import folder of its work folder. The next instance
// that takes that folder's lock clears it at start; a second instance, started while the first works, leaves the
// first one's import folder alone and clears its own.
TEST_F(PrepFormTest, AtStartTheImportFolderIsClearedOfWhatAKilledRunLeft) {
    const fs::path firstImport = programDir / prep::kImportFolderName;
    const fs::path secondImport = programDir / "Instance 2" / prep::kImportFolderName;
    for (const fs::path& d : {firstImport / "nested", secondImport}) fs::create_directories(d);
    WriteText(firstImport / "Temp1.tmp.k3Xq9z.tmp", std::string(1000, 'e'));
    // A file one level down shows that the folder is cleared with its subfolders.
    WriteText(firstImport / "nested" / "Temp.tmp", "rr");
    WriteText(secondImport / "Temp1.tmp.old.tmp", "partial");
    WriteText(programDir / "Temp1.tmp", "the work file of the folder");
    Start();
    EXPECT_FALSE(fs::exists(firstImport));
    EXPECT_EQ(ReadText(programDir / "Temp1.tmp"), "the work file of the folder");  // only the import folder goes
    EXPECT_TRUE(fs::exists(secondImport / "Temp1.tmp.old.tmp"));                   // no instance took that folder yet

    // The first instance converts now; a second one starts meanwhile.
    fs::create_directories(firstImport);
    WriteText(firstImport / "Temp1.tmp.running.tmp", "partial");
    prep_ui::StartOptions o;
    o.registry = &registry;
    // Constructing the form is enough to take the second folder and clear its import folder; no
    // run is needed.
    auto second = std::make_unique<prep_ui::TMainForm>(o);
    ASSERT_EQ(second->WorkDir(), programDir / "Instance 2");
    EXPECT_EQ(ReadText(firstImport / "Temp1.tmp.running.tmp"), "partial");
    EXPECT_FALSE(fs::exists(secondImport));
}

// A folder in which no file can be made: a read-only folder, or (for root, whom permissions do not stop) sysfs.
std::optional<fs::path> UnwritableFolder(const fs::path& scratch) {
    // Tries to create a file instead of reading the permission bits, which say nothing about root.
    // The error_code overload keeps remove from throwing in a folder that refuses changes.
    auto writable = [](const fs::path& d) {
        const fs::path probe = d / "probe.tmp";
        const bool made = std::ofstream(probe).good();
        std::error_code ec;
        fs::remove(probe, ec);
        return made;
    };
    const fs::path readOnly = scratch / "read only";
    fs::create_directories(readOnly);
    // Replaces all permissions: the folder can still be read and entered, but nothing can be
    // created in it.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    if (!writable(readOnly)) return readOnly;
    std::error_code ec;
    if (fs::is_directory("/sys", ec) && !writable("/sys")) return fs::path("/sys");
    // Happens for a root user where /sys is absent or writable; the caller then skips its test.
    return std::nullopt;
}

TEST(WorkFolderLock, AProgramFolderThatCannotBeWrittenIsNamedAsSuch) {
    test_support::TempDir scratch{"rrqumo_work_folder"};
    const auto folder = UnwritableFolder(scratch.path());
    if (!folder) GTEST_SKIP() << "every folder can be written here";
    try {
        prep_ui::WorkFolderLock lock(*folder);
        // Reached only when the constructor did not throw.
        ADD_FAILURE() << "a lock in " << *folder;
    } catch (const common::UserError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The folder " + folder->string() + " cannot be written: RRQumo keeps its work files there.");
    }
    // UnwritableFolder makes this folder even when it returns /sys, so the path exists in both
    // cases. Access is given back before scratch goes out of scope, as nothing inside a folder
    // without write permission could be deleted.
    fs::permissions(scratch.path() / "read only", fs::perms::owner_all);
}

TEST_F(PrepFormTest, AnEdfFileOnTheCommandLineIsKeptForTheOpenerOtherFilesAreIgnored) {
    // The extension is in capitals, so the form has to accept it whatever its case.
    const fs::path edf = dataDir / "night rec.EDF";
    WriteText(edf, "0       ");
    WriteText(dataDir / "notes.txt", "text");
    // The first case splits at the blank in "night rec.EDF", so the form must join the arguments
    // again to find the file. The others fail for different reasons: notes.txt exists but is no
    // EDF file, and missing.edf has the right extension but does not exist.
    struct Case {
        QStringList args;
        QString pending;
    } cases[] = {
        // An unquoted path with a blank arrives as two arguments.
        {QString::fromStdString(edf.string()).split(QLatin1Char(' ')), QString::fromStdString(edf.string())},
        {{QString::fromStdString((dataDir / "notes.txt").string())}, QString()},
        {{QString::fromStdString((dataDir / "missing.edf").string())}, QString()},
    };
    for (const Case& c : cases) {
        prep_ui::StartOptions o;
        o.registry = &registry;
        o.arguments = c.args;
        prep_ui::TMainForm f(o);
        EXPECT_EQ(f.CommandLineFile(), c.pending) << c.args.join(QLatin1Char(' ')).toStdString();
    }
}

// One row of the exit table: the two policies, the scripted answers and the files expected
// afterwards.
struct ExitCase {
    const char* what;
    // For the settings: 0 saves them at exit, 1 leaves the files as they are, 2 asks.
    int policy;
    // The same scale for the RRI file: 0 writes it, 1 does not, 2 asks.
    int autosave;
    // Used up in order, the settings question first and the RRI question second; empty when
    // neither policy is 2.
    std::vector<common_ui::Button> answers;
    bool settingsSaved;
    bool rriWritten;
};

class ExitTest : public PrepFormTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, SettingsAndRriFileFollowThePolicies) {
    const ExitCase& c = GetParam();
    // The policy is written into the settings file before Start, which loads it from there.
    // AutosaveRri is instead set directly on the loaded settings below.
    prep::WriteDefaultPrepSettingsFiles(programDir, prep::MakeEdition('k'), c.policy);
    Start();
    // Read after Start, so that whatever start-up writes is not taken for a change made at exit.
    const std::string startup = ReadText(programDir / "RRsystem.cfg");
    S().settings.AutosaveRri = c.autosave;
    ASSERT_TRUE(form->RunDetection(Synthetic()));
    form->Grid1Click();                         // a desktop change
    // The change is not in RRsystem.cfg until the exit saves it, which is why the file can still
    // equal startup when saving is off or refused.
    Ini().WriteBool("Markers", "show", false);  // a settings change
    for (common_ui::Button b : c.answers) prompts.answers.push_back(b);
    form->close();
    const std::string after = ReadText(programDir / "RRsystem.cfg");
    if (c.settingsSaved) {
        // One policy governs both files: show=0 must be in RRsystem.cfg, and the grid switched
        // from 1 to 0 in RRstand.cfg.
        EXPECT_NE(after.find("show=0"), std::string::npos) << c.what;
        EXPECT_EQ(prep::LoadDesktop(programDir / "RRstand.cfg")[prep::kRrGridShown], 0) << c.what;
    } else {
        EXPECT_EQ(after, startup) << c.what;
        EXPECT_EQ(prep::LoadDesktop(programDir / "RRstand.cfg")[prep::kRrGridShown], 1) << c.what;
    }
    EXPECT_EQ(fs::exists(programDir / "RRIsamples" / "night rec.rri"), c.rriWritten) << c.what;
    // The work files go in all cases, also when neither settings nor RRI file are saved.
    for (const char* work : {"Temp.tmp", "Temp1.tmp", "Temp.ema"}) EXPECT_FALSE(fs::exists(programDir / work)) << work;
}

// The two asking rows give opposite answers, Yes/No and No/Yes, so questions asked in the wrong
// order would fail both.
INSTANTIATE_TEST_SUITE_P(
    Policies, ExitTest,
    ::testing::Values(
        ExitCase{"save everything, write the RRI file", 0, 0, {}, true, true},
        ExitCase{"keep the settings file, no RRI file", 1, 1, {}, false, false},
        ExitCase{"ask: Yes to settings, No to the RRI file", 2, 2, {common_ui::Yes, common_ui::No}, true, false},
        ExitCase{"ask: No to settings, Yes to the RRI file", 2, 2, {common_ui::No, common_ui::Yes}, false, true}));

TEST_F(PrepFormTest, ClosingWithoutARecordingAsksNoRriQuestion) {
    // Policy 1 keeps the settings from raising a question, so any message could only be the RRI
    // question, which AutosaveRri 2 would ask if a recording were loaded.
    prep::WriteDefaultPrepSettingsFiles(programDir, prep::MakeEdition('k'), 1);
    Start();
    S().settings.AutosaveRri = 2;
    form->close();
    EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace prep_test
