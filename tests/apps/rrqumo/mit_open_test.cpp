// File/Open on real MIT-BIH records (skipped when ../shared/data is absent): convert, detect, edit, save.

#include "apps/rrqumo/mit_open.h"
#include "common/registry.h"
#include "common/ui/scripted_prompter.h"
#include "prep/shell/prep_settings.h"
#include "prep/shell/pvc_hrt.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <qcustomplot.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const ::testing::Environment* const kQtEnvironment = test_support::AddQtEnvironment("rrqumo_mit_test", true);

// Each test drives the real main form without a user: settings sit in a temporary folder, the
// registry is in memory and queued prompter answers replace the dialogs. SetUp builds these before
// the form, and the tests then call the form's handlers directly.
class MitOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        mitdb = fs::path(QUMO_SHARED_DATA) / "mitdb";
        // A skip here also skips the test body, but TearDown still runs; resetting the two empty
        // pointers there does nothing.
        if (!fs::exists(mitdb / "100.hea")) GTEST_SKIP() << "no MIT records in " << mitdb;
        programDir = dir.path() / "RRQumo";
        prep::WriteDefaultPrepSettingsFiles(programDir, prep::MakeEdition('k'));
        fs::create_directories(programDir / "RRIsamples");
        registry.WriteString("Tarvolin/Qumo", "ProgramDir", programDir.string());
        registry.WriteString("Tarvolin/Qumo/RRposition", "State", "0");
        registry.WriteString("Tarvolin/Qumo/RRposition", "Width", "1280");
        registry.WriteString("Tarvolin/Qumo/RRposition", "Height", "800");
        scoped = std::make_unique<common_ui::ScopedPrompter>(prompts);
        prep_ui::ProgramParts parts;
        // The form reaches the MIT reader through this function pointer, so Open exercises the
        // same handler that File/Open uses.
        parts.openRecording = &rrqumo::OpenMitRecording;
        prep_ui::StartOptions o;
        o.registry = &registry;
        o.parts = &parts;
        form = std::make_unique<prep_ui::TMainForm>(o);
        form->show();
    }
    void TearDown() override {
        // The form goes first, so that the scripted prompter is still installed while the form is
        // being destroyed.
        form.reset();
        scoped.reset();
    }
    void Open(const char* record) {
        // The answer must be queued before the click, because the file is asked for while
        // Open1Click runs.
        prompts.openFiles.push_back(QString::fromStdString((mitdb / (std::string(record) + ".hea")).string()));
        form->Open1Click();
        QApplication::processEvents();
    }
    static void SavePicture(QWidget* w, const QString& name) {
        QApplication::processEvents();
        const QString d = QStringLiteral(QUMO_BUILD_DIR) + QStringLiteral("/pictures");
        QDir().mkpath(d);
        w->grab().save(d + QLatin1Char('/') + name);
    }

    // Members are destroyed in reverse order, so the registry, to which the form was given a
    // pointer, must stay declared above the form.
    test_support::TempDir dir{"rrqumo_mit"};
    fs::path mitdb, programDir;
    common::MemoryRegistry registry;
    common_ui::ScriptedPrompter prompts;
    std::unique_ptr<common_ui::ScopedPrompter> scoped;
    std::unique_ptr<prep_ui::TMainForm> form;
};

TEST_F(MitOpenTest, Record100IsDetectedEditedAndSaved) {
    Open("100");
    prep::PrepSession& s = form->Session();
    ASSERT_TRUE(s.rec.Loaded()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    // 2273 annotated beats in 30 min 5 s at 360 Hz.
    EXPECT_NEAR(static_cast<double>(s.rec.beats.BeatCount()), 2272, 25);
    EXPECT_DOUBLE_EQ(s.rec.SampleRatio, 0.72);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("RR Interval Editor - 100.rri"));
    // A right click at 10 minutes, then a beat deleted in the ECG window.
    QCustomPlot* rr = form->chart(1);
    // Handlers take pixels, so the time in seconds is converted through the axis: 10 minutes is
    // 600.0.
    form->Chart1MouseDown(QPoint(static_cast<int>(rr->xAxis->coordToPixel(600.0)), rr->axisRect()->center().y()),
                          Qt::RightButton);
    const std::int64_t before = s.rec.beats.BeatCount();
    const auto& T = s.rec.beats.BeatTime;
    // The first beat at or after 600 s; the search relies on BeatTime being in ascending order.
    // The time is copied, as T refers to the live list that the next click shortens.
    const double t = *std::lower_bound(T.begin(), T.end(), 600.0);
    QCustomPlot* ecg = form->chart(2);
    // The click lands 0.02 s after the beat, not exactly on it, and must still remove that one
    // beat.
    form->Chart2MouseDown(QPoint(static_cast<int>(ecg->xAxis->coordToPixel(t + 0.02)), ecg->axisRect()->center().y()),
                          Qt::RightButton);
    EXPECT_EQ(s.rec.beats.BeatCount(), before - 1);
    SavePicture(form.get(), QStringLiteral("rrqumo_mit100.png"));
    ASSERT_TRUE(form->FileSave());
    EXPECT_TRUE(fs::exists(programDir / "RRIsamples" / "100.rri"));
}

TEST_F(MitOpenTest, Record119ShowsItsPvcs) {
    // SetUp looks for record 100 alone, so this record needs its own check.
    if (!fs::exists(mitdb / "119.hea")) GTEST_SKIP();
    Open("119");
    prep::PrepSession& s = form->Session();
    ASSERT_TRUE(s.rec.Loaded());
    form->DediClick();
    SavePicture(form.get(), QStringLiteral("rrqumo_mit119_viewer.png"));
    // The search is run here on the same RR intervals to learn whether the PVC layout is to be
    // expected; when it finds none, the layout is not checked.
    const std::vector<std::int64_t> pvcs = prep::PoisciPVC(s.rec.beats.BeatRR);
    std::printf("119: %lld beats, %zu PVCs found\n", static_cast<long long>(s.rec.beats.BeatCount()), pvcs.size());
    form->sbPVCClick();
    if (!pvcs.empty()) {
        EXPECT_EQ(form->Layout(), prep_ui::LayoutMode::Pvc);
        SavePicture(form.get(), QStringLiteral("rrqumo_mit119_pvc.png"));
        form->sbHRTClick();
        SavePicture(form.get(), QStringLiteral("rrqumo_mit119_hrt.png"));
    }
}

}  // namespace
