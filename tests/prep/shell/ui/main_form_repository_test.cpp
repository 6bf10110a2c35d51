// The repository: save the current recording, restore it, save the RR file after a restore, delete entries.

#include "tests/prep/shell/ui/prep_form_fixture.h"

#include "prep/shell/rr_work_file.h"
#include "prep/shell/ui/prep_dialogs.h"

#include <QAction>

namespace prep_test {
namespace {

using test_support::ReadText;
using test_support::WriteText;

// Drives the main form through storing a recording in the Repository, opening the entry again and
// deleting it, and checks both the files on disk and the state of the form. Every test starts from
// SaveMarkedRecording, which leaves an entry "night rec" and a recording of 33 beats in hand.
// Dialogs and questions are scripted: the handler or answer must be pushed into prompts before the
// call that needs it, and the texts shown are read from prompts.messages afterwards.
class RepositoryFormTest : public PrepFormTest {
protected:
    // A failed ASSERT ends only this helper; the calling test runs on and reports follow-up
    // failures.
    void SaveMarkedRecording() {
        Start();
        prep_ui::ConvertedEcg c = Synthetic();
        c.markerFile = dir.path() / "markers.ema";
        WriteText(c.markerFile, "10000\tLights off\r\n");
        ASSERT_TRUE(form->RunDetection(c));
        // Detection finds 34 beats, so 33 marks the edited list and tells a restored entry from a
        // fresh run.
        ASSERT_TRUE(S().DeleteBeat(S().rec.beats.BeatTime[4]));  // an edit the entry keeps
        form->Save1Click();
        // Drops what the save reported, so the tests count messages from zero.
        prompts.messages.clear();
    }
    fs::path Repo() const { return programDir / "Repository"; }
    // The name is captured by value, so the handler can run after the caller's string is gone. The
    // cast is to a reference: another dialog in its place throws std::bad_cast.
    static std::function<int(QDialog&)> Choose(const QString& name) {
        return [name](QDialog& d) {
            auto& f = dynamic_cast<prep_ui::RepositForm&>(d);
            f.Select(name);
            return int(QDialog::Accepted);
        };
    }
};

TEST_F(RepositoryFormTest, SaveWritesTheEntryAndAsksBeforeReplacingIt) {
    SaveMarkedRecording();
    for (const char* ext : {".rpr", ".rpd", ".rpe"}) EXPECT_TRUE(fs::exists(Repo() / ("night rec" + std::string(ext))));
    const std::string first = ReadText(Repo() / "night rec.rpr");
    // 34 detected beats less the deleted one give 33 line ends.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 33);
    // A second edit makes the list in hand differ from the stored entry, so a refused save and an
    // accepted one leave different text.
    ASSERT_TRUE(S().DeleteBeat(S().rec.beats.BeatTime[8]));
    prompts.answers.push_back(common_ui::No);
    form->Save1Click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The entry is named as it is written, like the RRI file.
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Repository file ") +
                                            QString::fromStdString((Repo() / "night rec.rpr").string()) +
                                            QStringLiteral(" already exists!\r\n\r\nDo you want to replace it?"));
    EXPECT_EQ(ReadText(Repo() / "night rec.rpr"), first);
    prompts.answers.push_back(common_ui::Yes);
    form->Save1Click();
    EXPECT_EQ(prompts.messages.back().text, QStringLiteral("Data successfully saved to the Repository."));
    EXPECT_NE(ReadText(Repo() / "night rec.rpr"), first);
}

TEST_F(RepositoryFormTest, OpenRestoresTheEntryAndSavingGoesToTheRrFolder) {
    SaveMarkedRecording();
    // This run has 34 beats and no markers, so the 33 beats and the markers found after opening
    // can only come from the entry.
    ASSERT_TRUE(form->RunDetection(Synthetic()));  // another recording in hand
    ASSERT_EQ(S().rec.beats.BeatCount(), 34);
    prompts.dialogs.push_back(Choose(QStringLiteral("night rec.rpr")));
    form->Open2Click();
    EXPECT_EQ(S().rec.beats.BeatCount(), 33);
    EXPECT_TRUE(S().rec.start.FromRepository);
    EXPECT_TRUE(S().rec.markers.MarkersPresent);
    EXPECT_DOUBLE_EQ(S().rec.SampleRatio, 1.0);
    EXPECT_EQ(form->Layout(), prep_ui::LayoutMode::Editor);
    EXPECT_TRUE(Action("SbEDIAction")->isChecked());
    EXPECT_EQ(form->rrSeries(1)->data()->size(), 33);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("RR Interval Editor - night rec.rpr"));

    // Taken before FileSave to show that saving a restored recording writes to RRIsamples and
    // leaves the entry alone.
    const std::string entry = ReadText(Repo() / "night rec.rpr");
    ASSERT_TRUE(form->FileSave());
    const fs::path rri = programDir / "RRIsamples" / "night rec.rri";
    EXPECT_TRUE(fs::exists(rri));
    EXPECT_TRUE(fs::exists(programDir / "RRIsamples" / "night rec.ema"));
    EXPECT_EQ(ReadText(Repo() / "night rec.rpr"), entry);
    EXPECT_FALSE(fs::exists(Repo() / "night rec.ema"));
}

TEST_F(RepositoryFormTest, AnEntryWithoutMarkersHasNoMarkerFileAndIsRestored) {
    SaveMarkedRecording();
    ASSERT_TRUE(form->RunDetection(Synthetic()));  // the same source again, now without markers
    // Yes replaces an entry that had a .rpe file. That file has to go too, or the old markers
    // would come back with the new beats.
    prompts.answers.push_back(common_ui::Yes);
    form->Save1Click();
    EXPECT_TRUE(fs::exists(Repo() / "night rec.rpd"));
    EXPECT_FALSE(fs::exists(Repo() / "night rec.rpe"));

    prompts.messages.clear();
    prompts.dialogs.push_back(Choose(QStringLiteral("night rec.rpr")));
    form->Open2Click();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(S().rec.start.FromRepository);
    EXPECT_EQ(S().rec.beats.BeatCount(), 34);
    EXPECT_FALSE(S().rec.markers.MarkersPresent);
    EXPECT_FALSE(fs::exists(form->WorkDir() / prep::kMarkerWorkFileName));
    EXPECT_FALSE(Action("sbShowMarAction")->isChecked());
    EXPECT_FALSE(form->MarkerBar()->isVisible());
}

TEST_F(RepositoryFormTest, ABrokenEntryLeavesTheCurrentRecording) {
    SaveMarkedRecording();
    // The .rpr file stays, so the entry can still be selected, but one of its parts is gone.
    fs::remove(Repo() / "night rec.rpd");
    prompts.dialogs.push_back(Choose(QStringLiteral("night rec.rpr")));
    // The failure may arrive as a message or as an exception. The catch turns the second into the
    // first, so one set of checks covers both.
    try {
        form->Open2Click();
    } catch (const std::exception& e) {
        prompts.messages.push_back({common_ui::Icon::Error, {}, QString::fromUtf8(e.what()), 0, common_ui::Ok});
    }
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("is missing")));
    // Still the edited list, not marked as restored: the failed open replaced nothing.
    EXPECT_EQ(S().rec.beats.BeatCount(), 33);
    EXPECT_FALSE(S().rec.start.FromRepository);
    EXPECT_TRUE(Chart(1)->isVisible());
    EXPECT_TRUE(Action("FileSaveItem")->isEnabled());
}

TEST_F(RepositoryFormTest, DeleteInTheBrowserRemovesTheEntryAfterTheQuestion) {
    SaveMarkedRecording();
    // Same base name but a foreign extension, so deleting by base name alone would take it as
    // well.
    WriteText(Repo() / "night rec.txt", "someone else's file");
    prompts.dialogs.push_back([](QDialog& d) {
        auto& f = dynamic_cast<prep_ui::RepositForm&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Repository"));
        EXPECT_EQ(f.Entries(), QStringList{QStringLiteral("night rec.rpr")});
        f.Select(QStringLiteral("night rec.rpr"));
        f.DeleteClick();
        EXPECT_TRUE(f.Entries().isEmpty());
        // The entry is already gone after DeleteClick; rejecting closes the browser without
        // opening anything.
        return int(QDialog::Rejected);
    });
    // Queued before Clear1Click because the question comes up inside DeleteClick, while the dialog
    // handler is running.
    prompts.answers.push_back(common_ui::Yes);
    form->Clear1Click();
    EXPECT_EQ(prompts.messages.at(0).text,
              QStringLiteral("Are you sure you want to delete night rec.rpr in the Repository?"));
    for (const char* ext : {".rpr", ".rpd", ".rpe"})
        EXPECT_FALSE(fs::exists(Repo() / ("night rec" + std::string(ext))));
    EXPECT_TRUE(fs::exists(Repo() / "night rec.txt"));
}

}  // namespace
}  // namespace prep_test
