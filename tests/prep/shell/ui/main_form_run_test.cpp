// The detection run from a converted ECG work file, its failures, saving the RRI file and starting the analysis
// program.

#include "tests/prep/shell/ui/prep_form_fixture.h"

#include "prep/shell/rr_work_file.h"
#include "prep/shell/ui/prep_dialogs.h"

#include <QAction>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

namespace prep_test {
namespace {

using test_support::ReadText;
using test_support::WriteText;

TEST_F(PrepFormTest, DetectionRunShowsTheRrGraphOverTheEcgEditor) {
    Start();
    ASSERT_TRUE(form->RunDetection(Synthetic()));
    EXPECT_EQ(form->rrSeries(1)->data()->size(), 34);  // the last beats lie in the final partial block
    EXPECT_DOUBLE_EQ(form->rrSeries(1)->data()->at(0)->value, 800.0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("RR Interval Editor - night rec.rri"));
    for (const char* n : {"FileSaveItem", "FileSaveAsItem", "Save1", "Clear1", "SbSaveAsAction", "SbEDIAction",
                          "sbDediAction", "SpeedButton5Action", "Analiza3"})
        EXPECT_TRUE(Action(n)->isEnabled()) << n;
    EXPECT_TRUE(Action("SbEDIAction")->isChecked());
    EXPECT_EQ(form->Layout(), prep_ui::LayoutMode::Editor);
    EXPECT_TRUE(Chart(1)->isVisible());
    EXPECT_TRUE(Chart(2)->isVisible());
    EXPECT_FALSE(Chart(3)->isVisible());
    EXPECT_FALSE(form->IntroPanel()->isVisible());
    // The ECG window shows the first 10 s (editor length) with an R mark on each beat in it.
    EXPECT_EQ(form->EcgWindowFirstSample(), 0);
    EXPECT_EQ(form->ecgTrace()->data()->size(), 5001);
    EXPECT_GT(form->rMarkCount(), 0);
    EXPECT_EQ(S().paths.RriFilePath, programDir / "RRIsamples" / "night rec.rri");
    SavePicture(form.get(), QStringLiteral("rrqumo_editor.png"));
}

TEST_F(PrepFormTest, WhileTheDetectorRunsTheCaptionNamesTheNewRecording) {
    StartAndDetect();
    ASSERT_EQ(form->windowTitle(), QStringLiteral("RR Interval Editor - night rec.rri"));
    for (const bool graph : {true, false}) {
        S().settings.ShowRWaveGraph = graph;
        prep_ui::ConvertedEcg next = Synthetic();
        next.sourceFile = dataDir / (graph ? "day rec.edf" : "noon rec.edf");
        next.filter = !graph;  // the caption holds from the filter step on
        // The caption as the window shows it while the run keeps it responsive.
        QStringList during;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, form.get(), [&] { during << form->windowTitle(); });
        watch.start(0);
        ASSERT_TRUE(form->RunDetection(next));
        watch.stop();
        const QString expected = graph ? QStringLiteral("day rec.rri") : QStringLiteral("noon rec.rri");
        ASSERT_FALSE(during.isEmpty());
        for (const QString& t : during) EXPECT_EQ(t, QStringLiteral("R-Wave Detector - ") + expected);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("RR Interval Editor - ") + expected);
    }
}

TEST_F(PrepFormTest, TheDetectorGraphShowsTheIntervalsTheDetectorFinds) {
    Start();
    for (const bool graph : {true, false}) {
        S().settings.ShowRWaveGraph = graph;
        ASSERT_TRUE(form->RunDetection(Synthetic()));
        QCPGraph* series5 = Chart(3)->graph(0);
        ASSERT_EQ(series5->name(), QStringLiteral("Series5"));
        if (!graph) {
            EXPECT_TRUE(series5->data()->isEmpty());
            continue;
        }
        // Every interval of the RR list, at its beat's time; the automatic value axis shows them.
        ASSERT_EQ(series5->data()->size(), S().rec.beats.BeatCount());
        for (int i : {0, 16, 32}) {
            EXPECT_NEAR(series5->data()->at(i)->key, S().rec.beats.BeatTime[static_cast<std::size_t>(i)], 1e-9);
            EXPECT_NEAR(series5->data()->at(i)->value, 800.0, 1e-6);
        }
        EXPECT_TRUE(Chart(3)->yAxis->range().contains(800.0));
    }
}

// A run that fails or finds no beat leaves the recording in hand as it was: its edits, markers, work files, paths,
// caption and view. The new recording was converted and detected beside it, in the import folder, which is emptied;
// its source, which the import chose to delete, stays, as the run did not commit.
TEST_F(PrepFormTest, AFailedRunKeepsTheRecordingInHandWithItsEditsAndWorkFiles) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> ecg;  // the new recording, at 500 Hz
        common_ui::Icon icon;
        const char* said;  // a part of the message
    };
    const Case cases[] = {
        {"too short for the detector", prep_test::SyntheticEcg(500, 1.0), common_ui::Icon::Error, "too short"},
        {"no R wave", std::vector<std::int16_t>(15000, 0), common_ui::Icon::Information,
         "No R waves were found in this recording.\n\nCheck the polarity, the gain and the filter settings of the "
         "import and convert it again.\n\nThe recording loaded before stays as it was."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAndDetect();
        ASSERT_TRUE(S().DeleteBeat(S().rec.beats.BeatTime[5]));
        const fs::path work = form->WorkDir();
        const std::string ecgBefore = ReadText(work / prep::kEcgWorkFileName);
        const std::string rrBefore = ReadText(work / prep::kRrWorkFileName);
        const QString caption = form->windowTitle();
        prep_ui::ConvertedEcg next = Synthetic();
        next.sourceFile = dataDir / "flat.edf";
        WriteText(next.sourceFile, "0 header");
        next.deleteSourceOnCommit = next.sourceFile;
        prep::WriteEcgWorkFile(next.ecgWorkFile, c.ecg, 500);
        EXPECT_FALSE(form->RunDetection(next));
        EXPECT_TRUE(fs::exists(next.sourceFile));
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].icon, c.icon);
        EXPECT_TRUE(prompts.messages[0].text.contains(QString::fromLatin1(c.said)))
            << prompts.messages[0].text.toStdString();

        EXPECT_EQ(S().rec.beats.BeatCount(), 33);
        EXPECT_TRUE(S().rec.edited);
        EXPECT_EQ(S().paths.SourceFilePath, dataDir / "night rec.edf");
        EXPECT_EQ(S().paths.RriFilePath, programDir / "RRIsamples" / "night rec.rri");
        EXPECT_EQ(ReadText(work / prep::kEcgWorkFileName), ecgBefore);
        EXPECT_EQ(ReadText(work / prep::kRrWorkFileName), rrBefore);
        EXPECT_FALSE(fs::exists(work / prep::kImportFolderName));
        EXPECT_EQ(form->windowTitle(), caption);
        EXPECT_EQ(form->Layout(), prep_ui::LayoutMode::Editor);
        EXPECT_TRUE(Chart(1)->isVisible());
        EXPECT_TRUE(Chart(2)->isVisible());
        EXPECT_FALSE(Chart(3)->isVisible());
        EXPECT_FALSE(form->IntroPanel()->isVisible());
        EXPECT_EQ(form->rrSeries(1)->data()->size(), 34);
        for (const char* n : {"FileSaveItem", "SbEDIAction", "SpeedButton5Action"})
            EXPECT_TRUE(Action(n)->isEnabled()) << n;
        // The recording in hand is still the one saved.
        ASSERT_TRUE(form->FileSave());
        const std::string rri = ReadText(programDir / "RRIsamples" / "night rec.rri");
        EXPECT_EQ(std::count(rri.begin(), rri.end(), '\n'), 33);
        fs::remove(programDir / "RRIsamples" / "night rec.rri");
        form.reset();
        prompts.messages.clear();
    }
}

TEST_F(PrepFormTest, AnUnreadableSourceStopsTheRunBeforeAnythingIsAnalysed) {
    Start();
    prep_ui::ConvertedEcg c = Synthetic();
    c.ecgWorkFile = dataDir / "missing.tmp";
    EXPECT_FALSE(form->RunDetection(c));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, common_ui::Icon::Error);
    EXPECT_FALSE(S().rec.Loaded());
}

TEST_F(PrepFormTest, ARunWithoutBeatsFromTheStartSuggestsPolarityGainOrFilterAndShowsTheStartState) {
    Start();
    prep_ui::ConvertedEcg c = Synthetic();
    prep::WriteEcgWorkFile(c.ecgWorkFile, std::vector<std::int16_t>(15000, 0), 500);
    EXPECT_FALSE(form->RunDetection(c));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, common_ui::Icon::Information);
    // Nothing was loaded before, so nothing stays.
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("No R waves were found in this recording.\n\nCheck the polarity, the gain and the filter "
                             "settings of the import and convert it again."));
    EXPECT_FALSE(Action("FileSaveItem")->isEnabled());
    EXPECT_FALSE(S().rec.Loaded());
    // The intro panels and the edition's caption, as at start.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Qumo File Preparation"));
    EXPECT_TRUE(form->IntroPanel()->isVisible());
    for (int n : {1, 2, 3}) EXPECT_FALSE(Chart(n)->isVisible()) << n;
    EXPECT_FALSE(fs::exists(form->WorkDir() / prep::kRrWorkFileName));
}

TEST_F(PrepFormTest, ClosingTheWindowDuringTheRunClosesItAfterTheRun) {
    Start();
    // The close arrives while the run keeps the window responsive, as a click on the title bar's close box would.
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    ASSERT_TRUE(form->RunDetection(Synthetic()));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(S().rec.beats.BeatCount(), 34);
    EXPECT_TRUE(fs::exists(S().paths.WorkDir / prep::kEcgWorkFileName));
    EXPECT_TRUE(fs::exists(S().paths.WorkDir / prep::kRrWorkFileName));
    QApplication::processEvents();  // the close that waited
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(fs::exists(S().paths.WorkDir / prep::kRrWorkFileName));
}

TEST_F(PrepFormTest, FileSaveWritesTheEditedListAndAsksBeforeReplacing) {
    StartAndDetect();
    const double t = S().rec.beats.BeatTime[5];
    ASSERT_TRUE(S().DeleteBeat(t));
    ASSERT_TRUE(form->FileSave());
    const fs::path rri = programDir / "RRIsamples" / "night rec.rri";
    const std::string text = ReadText(rri);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 33);
    EXPECT_NE(text.find("\t1600.00\r\n"), std::string::npos);
    // Saving again asks; No keeps the file as it is.
    WriteText(rri, "kept");
    prompts.answers.push_back(common_ui::No);
    EXPECT_FALSE(form->FileSave());
    EXPECT_EQ(ReadText(rri), "kept");
    // The file is named as it is written: in capitals it would be another file here.
    EXPECT_EQ(prompts.messages.back().text, QStringLiteral("RRI file ") + QString::fromStdString(rri.string()) +
                                                QStringLiteral(" already exists!\r\n\r\nDo you want to replace it?"));
}

// A stand-in for the analysis program that writes its arguments, one per line, into a file beside it.
fs::path WriteStub(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path stub = folder / "Qumo";
    WriteText(stub,
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
              "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    ::chmod(stub.c_str(), 0755);
    return stub;
}

// The stand-in installed as the analysis program: the registry names its folder, which is also this program's
// folder there (its settings files and RRI folder go there too). Returns the folder.
fs::path InstallQumo(common::MemoryRegistry& registry, const fs::path& folder) {
    WriteStub(folder);
    registry.WriteString("Tarvolin/Qumo", "ProgramDir", folder.string() + "/");
    prep::WriteDefaultPrepSettingsFiles(folder, prep::MakeEdition('k'));
    fs::create_directories(folder / "RRIsamples");
    return folder;
}

// What the stand-in was started with, once it has written it.
std::string QumoArguments(const fs::path& folder) {
    const fs::path args = folder / "args.txt";
    for (int i = 0; i < 200 && !fs::exists(args); ++i) QThread::msleep(25);
    return ReadText(args);
}

TEST_F(PrepFormTest, QumoStartsWithTheRriPathAsItsOnlyArgumentBlanksIncluded) {
    const fs::path qumoDir = InstallQumo(registry, dir.path() / "Qumo Folder");
    StartAndDetect();
    form->SpeedButton5Click();
    const fs::path rri = qumoDir / "RRIsamples" / "night rec.rri";
    EXPECT_EQ(QumoArguments(qumoDir), rri.string() + "\n");
    EXPECT_TRUE(fs::exists(rri));
}

TEST_F(PrepFormTest, AMissingAnalysisProgramIsReportedAndNothingIsSaved) {
    registry.WriteString("Tarvolin/Qumo", "ProgramDir", (dir.path() / "nowhere").string() + "/");
    StartAndDetect();
    form->SpeedButton5Click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("Tarvolin Qumo (Pelmaris) software\r\n is NOT installed on this computer!"));
    EXPECT_GE(prompts.beeps, 1);
    EXPECT_FALSE(fs::exists(S().paths.RriFilePath));
}

TEST_F(PrepFormTest, QumoIsStartedEvenWhenTheUserKeepsTheOldRriFile) {
    const fs::path qumoDir = InstallQumo(registry, dir.path() / "Qumo Folder");
    StartAndDetect();
    const fs::path rri = qumoDir / "RRIsamples" / "night rec.rri";
    WriteText(rri, "old");
    prompts.answers.push_back(common_ui::No);
    form->SpeedButton5Click();
    EXPECT_EQ(QumoArguments(qumoDir), rri.string() + "\n");
    EXPECT_EQ(ReadText(rri), "old");
}

TEST_F(PrepFormTest, QumoAfterARestoreGetsTheRriFileNotTheRepositoryEntry) {
    const fs::path qumoDir = InstallQumo(registry, dir.path() / "Qumo Folder");
    StartAndDetect();
    SaveAndRestoreFromRepository();
    ASSERT_TRUE(S().rec.start.FromRepository);
    const fs::path rri = qumoDir / "RRIsamples" / "night rec.rri";
    WriteText(rri, "old");
    prompts.answers.push_back(common_ui::No);  // keep the old RRI file
    form->SpeedButton5Click();
    EXPECT_EQ(QumoArguments(qumoDir), rri.string() + "\n");
    EXPECT_EQ(ReadText(rri), "old");
}

}  // namespace
}  // namespace prep_test
