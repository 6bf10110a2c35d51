#pragma once
// A program folder made by the test (settings files and templates), an in-memory registry that points at it, the
// example recording copied to a folder whose path has blanks, scripted answers for every prompt, and the main
// window started on that.

#include "analysis/shell/default_settings.h"
#include "common/numbers.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/tachogram_chart.h"
#include "common/registry.h"
#include "common/ui/scripted_prompter.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

namespace qumo_test {

namespace fs = std::filesystem;

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "qumo_ui_test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(9);
        QApplication::setFont(font);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

inline const ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root = fs::temp_directory_path() / ("qumo_ui_" + std::to_string(rd()));
        programDir = root / "Program Files" / "Qumo";
        dataDir = root / "my recordings";
        fs::create_directories(dataDir);
        shell::WriteDefaultSettingsFiles(programDir, savePolicy);
        registry.CreateKey("Tarvolin/Qumo");
        registry.WriteString("Tarvolin/Qumo", "ProgramDir", programDir.string() + "/");
        // A normal window of a fixed size, so pictures and pixel positions are the same on every machine.
        registry.WriteString("Tarvolin/Qumo", "State", "0");
        registry.WriteString("Tarvolin/Qumo", "Width", "1280");
        registry.WriteString("Tarvolin/Qumo", "Height", "800");
        const fs::path examples = fs::path(QUMO_SOURCE_DIR) / "examples";
        recording = dataDir / "over night.rri";
        fs::copy_file(examples / "overnight.rri", recording);
        fs::copy_file(examples / "overnight.ema", dataDir / "over night.ema");
        fs::copy_file(examples / "overnight.rec", dataDir / "over night.rec");
        scoped = std::make_unique<common_ui::ScopedPrompter>(prompts);
    }

    void TearDown() override {
        form.reset();
        scoped.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Starts the window; the path is passed split at its blank, as a shell passes an unquoted path.
    void Start(const QStringList& arguments) {
        shell_ui::StartOptions options;
        options.registry = &registry;
        options.arguments = arguments;
        options.edition = 'k';
        options.currentDir = QString::fromStdString(root.string());
        form = std::make_unique<shell_ui::TMainForm>(options);
        form->show();
        QApplication::processEvents();
    }
    void StartWithRecording() {
        Start(QString::fromStdString(recording.string()).split(QLatin1Char(' ')));
    }

    QString Label(const char* name) const { return form->label(QString::fromLatin1(name))->text(); }
    shell::AnalysisSession& S() { return form->Session(); }
    shell_ui::TachogramChart* Chart() { return form->Chart(); }

    // Saves a picture of a widget into the build folder for a person to look at.
    static void SavePicture(QWidget* w, const QString& name) {
        QApplication::processEvents();
        const QString dir = QStringLiteral(QUMO_BUILD_DIR) + QStringLiteral("/pictures");
        QDir().mkpath(dir);
        w->grab().save(dir + QLatin1Char('/') + name);
    }

    int savePolicy = 0;
    fs::path root, programDir, dataDir, recording;
    common::MemoryRegistry registry;
    common_ui::ScriptedPrompter prompts;
    std::unique_ptr<common_ui::ScopedPrompter> scoped;
    std::unique_ptr<shell_ui::TMainForm> form;
};

}  // namespace qumo_test
