/*
 * Runs the WAV import dialog from the preparation form's Open command and compares what the dialog
 * shows with what the import leaves behind. The answers are queued in prompts before Open1Click():
 * the file name, the chosen filter, and a function that receives the dialog and plays the user.
 * That function runs while Open1Click() is still working, so the tests copy values out of the
 * dialog there and check them after the call, against the settings, the work files and the RR
 * graph.
 */
#include "prep/import/ui/wav_window.h"

#include <QLabel>
#include <QPushButton>

#include <fstream>

#include "common/ui/numeric_edit.h"
#include "prep/import/ui/import_dispatcher.h"
#include "prep/shell/rr_work_file.h"
#include "tests/prep/import/heart_sound_fixture.h"
#include "tests/prep/import/ui/open_filters.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;
using prep_import_ui::TWavFileForm;

class WavWindowTest : public prep_test::PrepFormTest {
protected:
    // The dispatcher has to be in parts before Start(), so that the form's Open command can lead
    // to the import dialog.
    void SetUp() override {
        PrepFormTest::SetUp();
        prep_import_ui::InstallImportDispatcher(parts);
        Start();
    }
    // The name must belong to a QLabel of the dialog: findChild() returns null for an unknown one,
    // and the result is used at once.
    QString Label(QDialog& d, const char* name) { return d.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
};

// A 40-second phonocardiogram at 4 kHz: the window shows its facts and both charts; "Continue" hands its beats to
// the RR graph without filtering or detecting.
TEST_F(WavWindowTest, ContinueHandsTheHeartSoundBeatsToTheRrGraph) {
    const auto phono = heart_sound_fixture::MakePhono(4000, 40);
    const fs::path src =
        import_fixtures::Write(dataDir / "heart.wav", heart_sound_fixture::Wav(phono.samples, 4000, false));
    Ini().WriteInt("WAV Format", "smooth", 0);  // 0 counts as 10
    prompts.openFiles = {QString::fromStdString(src.string())};
    prompts.openFilterIndexes = {kWavFilter};
    struct Seen {
        QString caption, rate, resampling, duration, smooth;
        int original = 0, processed = 0, beatsShown = 0, beatsAfterModify = 0;
    } seen;
    prompts.dialogs = {[&](QDialog& d) {
        // The cast to a reference throws std::bad_cast when Open1Click() brings up another kind of
        // dialog.
        auto& f = dynamic_cast<TWavFileForm&>(d);
        f.show();
        seen.caption = f.windowTitle();
        seen.rate = Label(f, "LRate");
        seen.resampling = Label(f, "LResampling");
        seen.duration = Label(f, "LDuration");
        auto* smooth = f.findChild<common_ui::NumericEdit*>(QStringLiteral("SmoothEdit"));
        seen.smooth = smooth->text();
        seen.original = f.OriginalChart()->graph(0)->dataCount();
        seen.processed = f.ProcessedChart()->graph(0)->dataCount();
        seen.beatsShown = f.ProcessedChart()->graph(1)->dataCount();
        SavePicture(&f, QStringLiteral("import_wav_dialog.png"));
        // A width of 200 samples (400 ms) smears S1 and S2 into one hump per cycle: the beats stay on S1.
        smooth->setValue(200);
        f.ModifyClick();
        seen.beatsAfterModify = f.ProcessedChart()->graph(1)->dataCount();
        // Set without ModifyClick(): the 12 read back from the settings below shows that
        // Continue() stores the field as it stands.
        smooth->setValue(12);
        f.Continue();
        return f.result();
    }};
    form->Open1Click();
    EXPECT_EQ(seen.caption, QStringLiteral("WAV Format - heart.wav"));
    EXPECT_EQ(seen.rate, QStringLiteral("4000 Hz"));
    EXPECT_EQ(seen.resampling, QStringLiteral("500 Hz"));
    EXPECT_EQ(seen.duration, QStringLiteral("0:00:40"));
    EXPECT_EQ(seen.smooth, QStringLiteral("10"));
    // The charts cover the first 10 seconds only: 40000 points as recorded, and 5000 after the
    // reduction from 4000 to 500 Hz.
    EXPECT_EQ(seen.original, 10 * 4000);
    EXPECT_EQ(seen.processed, 10 * 500);
    const auto inFirst10s =
        std::count_if(phono.beatsMs.begin(), phono.beatsMs.end(), [](double t) { return t < 10000; });
    EXPECT_EQ(seen.beatsShown, inFirst10s);
    EXPECT_EQ(seen.beatsAfterModify, inFirst10s);
    EXPECT_EQ(Ini().ReadInt("WAV Format", "smooth", 0), 12);
    EXPECT_FALSE(S().settings.EcgFilterActive);
    EXPECT_EQ(S().rec.FormatCode, 21);
    const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
    // The work file holds the whole recording at the reduced rate, 20000 samples, not just the 10
    // seconds on display.
    EXPECT_EQ(info.trailer_rate, 500);
    EXPECT_EQ(info.SampleCount(), 40 * 500);
    // The RR graph shows the synthetic cycles, 700 to 1000 ms each, one per beat.
    const auto rr = form->rrSeries(1)->data();
    // N beats make N - 1 intervals. A mismatch stops the test here, because the loop indexes
    // beatsMs by the size of the graph.
    ASSERT_EQ(rr->size(), static_cast<int>(phono.beatsMs.size()) - 1);
    for (int i = 0; i < rr->size(); ++i) {
        const double expected =
            phono.beatsMs[static_cast<std::size_t>(i) + 1] - phono.beatsMs[static_cast<std::size_t>(i)];
        // 15 ms is seven and a half samples at 500 Hz, the room allowed for the placing of the two
        // beats.
        EXPECT_NEAR(rr->at(i)->value, expected, 15) << i;
    }
}

// A noisy recording with a loud murmur: the marks on the processed data are the beats the import then places in the
// shown seconds, found over the whole recording, not over the shown seconds alone.
TEST_F(WavWindowTest, MarksAreTheBeatsTheImportPlaces) {
    const heart_sound_fixture::SoundCase c = heart_sound_fixture::NoisyStenosisCases().front();
    const auto phono = heart_sound_fixture::MakeHeartSounds(c);
    const fs::path src =
        import_fixtures::Write(dataDir / "noisy.wav", heart_sound_fixture::Wav(phono.samples, c.rate, false));
    prompts.openFiles = {QString::fromStdString(src.string())};
    prompts.openFilterIndexes = {kWavFilter};
    std::vector<double> marks, marksAfterModify;
    const auto marksOf = [](TWavFileForm& f) {
        std::vector<double> t;
        // Graph 1 has one point per beat with the time in seconds as its key, while the RR work
        // file below gives milliseconds.
        const auto data = f.ProcessedChart()->graph(1)->data();
        for (auto it = data->constBegin(); it != data->constEnd(); ++it) t.push_back(it->key);
        return t;
    };
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<TWavFileForm&>(d);
        f.show();
        marks = marksOf(f);
        // Continue() runs with width 60, so the work file comes from that setting; the marks taken
        // before and after the change must both agree with it.
        f.findChild<common_ui::NumericEdit*>(QStringLiteral("SmoothEdit"))->setValue(60);
        f.ModifyClick();
        marksAfterModify = marksOf(f);
        f.Continue();
        return f.result();
    }};
    form->Open1Click();
    // The beats of the RR work file within the 10 shown seconds.
    std::ifstream in(S().paths.WorkDir / prep::kRrWorkFileName);
    std::vector<double> placed;
    // A record is a beat time and an interval. The loop ends at the first pair that cannot be
    // read, so a missing file leaves the list empty and fails the size check.
    for (double time = 0, rr = 0; in >> time >> rr;)
        if (time < 10000) placed.push_back(time / 1000);
    ASSERT_GE(placed.size(), 5u);
    ASSERT_EQ(marks.size(), placed.size());
    for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_NEAR(marks[i], placed[i], 1e-5) << i;
    EXPECT_EQ(marksAfterModify, marks);
}

TEST_F(WavWindowTest, BackRestoresTheSectionAndReturnsToTheOpenDialog) {
    const auto phono = heart_sound_fixture::MakePhono(2000, 20);
    const fs::path src =
        import_fixtures::Write(dataDir / "heart.wav", heart_sound_fixture::Wav(phono.samples, 2000, false));
    Ini().WriteInt("WAV Format", "smooth", 30);
    // Two answers for one import: Back brings up the open dialog again, and the empty name ends
    // that second round.
    prompts.openFiles = {QString::fromStdString(src.string()), QString()};
    prompts.openFilterIndexes = {kWavFilter};
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<TWavFileForm&>(d);
        f.findChild<common_ui::NumericEdit*>(QStringLiteral("SmoothEdit"))->setValue(50);
        f.ModifyClick();
        f.reject();
        return f.result();
    }};
    form->Open1Click();
    ASSERT_EQ(prompts.openFilterShown.size(), 2u);
    EXPECT_EQ(prompts.openFilterShown.back(), kWavFilter);
    // ModifyClick() had applied 50, yet Back leaves the 30 that stood in the settings before the
    // dialog opened.
    EXPECT_EQ(Ini().ReadInt("WAV Format", "smooth", 0), 30);
    EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
    EXPECT_FALSE(fs::exists(S().paths.WorkDir / prep::kRrWorkFileName));
}

}  // namespace
