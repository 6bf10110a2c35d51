#pragma once
// A program folder made by the test (settings files of a fresh installation), an in-memory registry that points at
// it, the synthetic ECG work file of the detector tests, scripted answers for every prompt, and the main window.

#include "common/registry.h"
#include "common/ui/scripted_prompter.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/prep_settings.h"
#include "prep/shell/ui/main_form.h"
#include "prep/shell/ui/prep_dialogs.h"
#include "tests/prep/shell/synthetic_ecg.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QToolButton>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace prep_test {

namespace fs = std::filesystem;

inline const ::testing::Environment* const kQtEnvironment =
    test_support::AddQtEnvironment("rrqumo_ui_test", /*fixedFont=*/true);

class PrepFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        programDir = dir.path() / "Program Files" / "RRQumo";
        dataDir = dir.path() / "my recordings";
        fs::create_directories(dataDir);
        fs::create_directories(programDir / "RRIsamples");
        prep::WriteDefaultPrepSettingsFiles(programDir, prep::MakeEdition(edition), savePolicy);
        registry.CreateKey("Tarvolin/Qumo");
        registry.WriteString("Tarvolin/Qumo", "ProgramDir", programDir.string() + "/");
        // A normal window of a fixed size, so pictures and pixel positions are the same on every machine.
        for (const char* product : {"Qumo", "HRT"}) {
            const std::string key = std::string("Tarvolin/") + product + "/RRposition";
            registry.WriteString(key, "State", "0");
            registry.WriteString(key, "Width", "1280");
            registry.WriteString(key, "Height", "800");
        }
        scoped = std::make_unique<common_ui::ScopedPrompter>(prompts);
    }

    void TearDown() override {
        form.reset();
        scoped.reset();
    }

    void Start(char letter = 'k') {
        prep_ui::StartOptions o;
        o.registry = &registry;
        o.edition = letter;
        o.currentDir = QString::fromStdString(dir.Dir());
        o.parts = &parts;
        form = std::make_unique<prep_ui::TMainForm>(o);
        form->show();
        QApplication::processEvents();
    }

    // The synthetic recording (30 s at `rate` Hz: 32 beats of 800 ms) as converted by an import.
    prep_ui::ConvertedEcg Synthetic(int rate = 500, double seconds = 30.0) {
        const fs::path work = dir.path() / "converted.tmp";
        prep::WriteEcgWorkFile(work, prep_test::SyntheticEcg(rate, seconds), rate);
        prep_ui::ConvertedEcg c;
        c.ecgWorkFile = work;
        c.rateHz = rate;
        c.sourceFile = dataDir / "night rec.edf";
        c.formatCode = 4;
        return c;
    }

    void StartAndDetect() {
        Start();
        ASSERT_TRUE(form->RunDetection(Synthetic()));
        prompts.messages.clear();
    }

    prep::PrepSession& S() { return form->Session(); }
    common::IniFile& Ini() { return form->Settings().File(); }
    QString Label(const char* name) const { return form->label(QString::fromLatin1(name))->text(); }
    QAction* Action(const char* name) const { return form->action(QString::fromLatin1(name)); }
    QCustomPlot* Chart(int n) const { return form->chart(n); }
    // Pixel of a time t (s) on chart n, vertically in the middle of its plot.
    QPoint PixelAt(int n, double t) const {
        QCustomPlot* c = Chart(n);
        return QPoint(static_cast<int>(std::lround(c->xAxis->coordToPixel(form->X(t)))), c->axisRect()->center().y());
    }

    static void SavePicture(QWidget* w, const QString& name) {
        QApplication::processEvents();
        const QString d = QStringLiteral(QUMO_BUILD_DIR) + QStringLiteral("/pictures");
        QDir().mkpath(d);
        w->grab().save(d + QLatin1Char('/') + name);
    }

    // Keeps the recording in the repository ("night rec.rpr") and brings it back from there.
    void SaveAndRestoreFromRepository() {
        form->Save1Click();
        prompts.dialogs.push_back([](QDialog& d) {
            dynamic_cast<prep_ui::RepositForm&>(d).Select(QStringLiteral("night rec.rpr"));
            return int(QDialog::Accepted);
        });
        form->Open2Click();
    }

    char edition = 'k';
    int savePolicy = 0;
    test_support::TempDir dir{"rrqumo_ui"};
    fs::path programDir, dataDir;
    common::MemoryRegistry registry;
    prep_ui::ProgramParts parts;  // empty unless a test installs the import windows
    common_ui::ScriptedPrompter prompts;
    std::unique_ptr<common_ui::ScopedPrompter> scoped;
    std::unique_ptr<prep_ui::TMainForm> form;
};

}  // namespace prep_test
