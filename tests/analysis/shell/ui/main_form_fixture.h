#pragma once
// A program folder made by the test (settings files and templates), an in-memory registry that points at it, the
// example recording copied to a folder whose path has blanks, scripted answers for every prompt, and the main
// window started on that.

#include "analysis/shell/default_settings.h"
#include "common/numbers.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/main_form_launch.h"
#include "analysis/shell/ui/tachogram_chart.h"
#include "common/registry.h"
#include "common/ui/scripted_prompter.h"
#include "common/ui/text_width.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace qumo_test {

namespace fs = std::filesystem;

inline const ::testing::Environment* const kQtEnvironment =
    test_support::AddQtEnvironment("qumo_ui_test", /*fixedFont=*/true);

using test_support::ReadText;
using test_support::WriteText;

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
        options.currentDir = QString::fromStdString(programDir.string());  // the running program's folder
        options.parts = &parts;
        form = std::make_unique<shell_ui::TMainForm>(options);
        form->show();
        QApplication::processEvents();
    }
    void StartWithRecording() { Start(QString::fromStdString(recording.string()).split(QLatin1Char(' '))); }

    QString Label(const char* name) const { return form->label(QString::fromLatin1(name))->text(); }
    shell::AnalysisSession& S() { return form->Session(); }
    // Both periods in recording seconds (AWAKE a0..a1, SLEEP s0..s1), their borders on the shown time axis.
    void SetPeriods(double a0, double a1, double s0, double s1) {
        const shell::TimeAxis axis = form->Axis();
        shell::Periods& p = S().periods;
        const double v[2][2] = {{a0, a1}, {s0, s1}};
        for (int i = 1; i <= 2; ++i) {
            p.PeriodStart[i] = v[i - 1][0];
            p.PeriodEnd[i] = v[i - 1][1];
            p.PeriodBorderStart[i] = axis.ToAxis(v[i - 1][0]);
            p.PeriodBorderEnd[i] = axis.ToAxis(v[i - 1][1]);
        }
    }
    shell_ui::TachogramChart* Chart() { return form->Chart(); }

    // Saves a picture of a widget into the build folder for a person to look at.
    static void SavePicture(QWidget* w, const QString& name) {
        QApplication::processEvents();
        const QString dir = QStringLiteral(QUMO_BUILD_DIR) + QStringLiteral("/pictures");
        QDir().mkpath(dir);
        w->grab().save(dir + QLatin1Char('/') + name);
    }

    // The main window made as small as it lets itself be (its layout's minimum size). A changed text reaches the
    // window's minimum one widget level per pass of the event loop: a few passes let it arrive.
    void ShrinkToSmallest() {
        form->showNormal();
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        form->resize(1, 1);
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    }

    // The tick labels of `axis`, as its last replot placed them, stand at least a blank apart on their line (an
    // upright axis: a label's height apart). Returns how many labels lie in the axis' range.
    static int ExpectAxisLabelsApart(const QCPAxis* axis) {
        const QFontMetricsF fm(axis->tickLabelFont());
        const bool across = axis->orientation() == Qt::Horizontal;
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        std::vector<std::pair<double, double>> spans;  // centre and extent along the axis, in pixels
        for (int i = 0; i < ticks.size() && i < labels.size(); ++i)
            if (axis->range().contains(ticks[i]))
                spans.emplace_back(axis->coordToPixel(ticks[i]),
                                   across ? fm.horizontalAdvance(labels[i]) : fm.height());
        std::sort(spans.begin(), spans.end());
        for (std::size_t i = 1; i < spans.size(); ++i)
            EXPECT_GE(spans[i].first - spans[i - 1].first - (spans[i].second + spans[i - 1].second) / 2,
                      fm.horizontalAdvance(QLatin1Char(' ')))
                << labels[0].toStdString() << ", " << labels.size() << " labels";
        return static_cast<int>(spans.size());
    }

    // Every shown label of `w` is at least as wide as its text (with its margin and the indent a frame gives):
    // nothing is cut, in the page's tool bar as well. Returns how many labels were checked.
    static int ExpectWholeLabels(QWidget* w) {
        int checked = 0;
        for (QLabel* l : w->findChildren<QLabel*>()) {
            if (!l->isVisibleTo(w) || l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText ||
                l->text().contains(QLatin1Char('\n')))
                continue;
            ++checked;
            if (const auto* value = dynamic_cast<const common_ui::ValueLabel*>(l)) {
                // A value box may draw its text smaller where the window is narrow, but whole.
                const QFont drawn = value->DrawnFont();
                EXPECT_LE(QFontMetrics(drawn).horizontalAdvance(l->text()), value->TextRoom())
                    << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\"";
                EXPECT_GE(drawn.pointSizeF(), l->font().pointSizeF() * common_ui::ValueLabel::kSmallestScale - 0.01);
                continue;
            }
            const QFontMetrics fm = l->fontMetrics();
            const int indent = l->indent() >= 0      ? l->indent()
                               : l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2
                                                     : 0;
            EXPECT_GE(l->contentsRect().width() - 2 * l->margin() - indent, fm.horizontalAdvance(l->text()))
                << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\" in "
                << w->objectName().toStdString();
        }
        return checked;
    }

    int savePolicy = 0;
    fs::path root, programDir, dataDir, recording;
    common::MemoryRegistry registry;
    shell_ui::ProgramParts parts;  // hooks and page catalogue of this window
    common_ui::ScriptedPrompter prompts;
    std::unique_ptr<common_ui::ScopedPrompter> scoped;
    std::unique_ptr<shell_ui::TMainForm> form;
};

// The window started on the example recording with the analysis pages installed, and the messages of the start
// forgotten, so a test sees only what its own commands show.
class LaunchedMainFormTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        shell_ui::InstallAnalysisLaunch(parts);
        StartWithRecording();
        prompts.messages.clear();
    }
};

}  // namespace qumo_test
