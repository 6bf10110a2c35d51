// The page base as a page built on it shows it: navigation from the catalogue, the preference sets, the
// preferences dialog, print preview, the results grid, the marker toggle and Exit, on a stand-in main window.

#include "stand_in_host.h"

#include "analysis/shell/ui/analysis_page.h"
#include "analysis/shell/ui/marker_bar.h"
#include "common/ui/print_preview.h"
#include "common/ui/report_page.h"
#include "common/ui/scripted_prompter.h"
#include "tests/support/qt_app.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using shell_ui::AnalysisKind;
using shell_ui::PagePart;

const ::testing::Environment* const kPageEnv = test_support::AddQtEnvironment("qumo_page_test");

// A page with every shared part; it remembers which preference set it was styled with.
class ProbePage : public shell_ui::AnalysisPageBase {
public:
    ProbePage(shell_ui::AnalysisHost& host, AnalysisKind kind)
        : AnalysisPageBase(host, kind, PagePart::Standard | PagePart::ResultsGrid, host.HostWidget()) {
        Content()->addWidget(ResultsGrid(), 1);
        report_.title = QStringLiteral("Probe report");
        report_.pages.emplace_back();
        report_.pages.back().AddText(QStringLiteral("Title"), QRectF(10, 10, 100, 10), QStringLiteral("Probe"),
                                     common_ui::ReportFont{});
        FinishFrame();
    }
    const shell::PreferenceSet* styledWith = nullptr;

protected:
    void Opcija(const shell::PreferenceSet& set) override { styledWith = &set; }
    const common_ui::ReportDocument* PrepareReport(int) override { return &report_; }
    int PreferencesPage() const override { return 6; }

private:
    common_ui::ReportDocument report_;
};

class AnalysisPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        qumo_test::MakeRecording(host.session);
        qumo_test::SetPeriods(host.session, 100.2, 600.2, 1000, 1500);
        for (const auto& row : host.pages.Rows()) {
            const AnalysisKind kind = row.kind;
            host.pages.SetFactory(kind,
                                  [kind](shell_ui::AnalysisHost& h) -> QWidget* { return new ProbePage(h, kind); });
        }
    }
    ProbePage* Open(AnalysisKind kind) { return static_cast<ProbePage*>(shell_ui::LaunchAnalysis(host, kind)); }
    static void Settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static QToolButton* Button(QWidget* page, const char* name) {
        return page->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    qumo_test::StandInHost host;
    common_ui::ScriptedPrompter prompts;
    common_ui::ScopedPrompter scoped{prompts};
};

TEST_F(AnalysisPageTest, NavigationButtonsFollowTheCatalogueAndLeaveOnlyWhenTheNextPageOpens) {
    QPointer<ProbePage> hist = Open(AnalysisKind::Histogram);
    ASSERT_TRUE(hist);
    EXPECT_EQ(hist->windowTitle(), QStringLiteral("Histogram"));
    for (const char* name : {"sbTD", "sbStatistics", "sbEBars", "sbhistogram", "sbScat", "SbAR", "sbFFT"}) {
        ASSERT_NE(Button(hist, name), nullptr) << name;
        EXPECT_TRUE(Button(hist, name)->isVisible()) << name;
    }
    EXPECT_EQ(Button(hist, "sbDataEditor"), nullptr);  // the editor is not an analysis of the Analyse menu
    EXPECT_TRUE(Button(hist, "sbhistogram")->isChecked());
    EXPECT_FALSE(Button(hist, "sbStatistics")->isChecked());
    EXPECT_TRUE(hist->action(QStringLiteral("Histogram1"))->isChecked());
    EXPECT_FALSE(Button(hist, "sbHRVres")->isVisible());

    // Refused periods: the message is shown and this page stays.
    qumo_test::SetPeriods(host.session, 100, 600, 500, 1200);
    Button(hist, "sbFFT")->click();
    Settle();
    ASSERT_TRUE(hist);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("The AWAKE and SLEEP periods may not overlap!"));
    EXPECT_EQ(host.current, hist);

    // Accepted: the next page replaces this one, through the menu as through the button.
    qumo_test::SetPeriods(host.session, 100.2, 600.2, 1000, 1500);
    hist->action(QStringLiteral("Statistics1"))->trigger();
    Settle();
    EXPECT_FALSE(hist);
    QPointer<QWidget> stats = host.current;
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->windowTitle(), QStringLiteral("Statistics"));

    Button(stats, "sbTD")->click();
    Settle();
    EXPECT_FALSE(stats);
    EXPECT_EQ(host.returns, 1);
    EXPECT_TRUE(host.tachogram->isVisible());
}

TEST_F(AnalysisPageTest, SharedMenuCommandsReachTheHostAndThePage) {
    QPointer<ProbePage> page = Open(AnalysisKind::Poincare);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->styledWith, &host.session.settings.PreferenceSets[1]);
    EXPECT_FALSE(page->action(QStringLiteral("Preferences1"))->isEnabled());

    // The Custom set: the host switches, the page restyles, Preferences opens the page's own dialog page.
    page->action(QStringLiteral("Custom1"))->trigger();
    EXPECT_EQ(host.session.settings.ActivePreferenceSet, 3);
    EXPECT_EQ(page->styledWith, &host.session.settings.PreferenceSets[3]);
    EXPECT_TRUE(page->action(QStringLiteral("Custom1"))->isChecked());
    EXPECT_FALSE(page->action(QStringLiteral("Standard1"))->isChecked());
    EXPECT_TRUE(page->action(QStringLiteral("Preferences1"))->isEnabled());
    page->action(QStringLiteral("Preferences1"))->trigger();
    EXPECT_EQ(host.preferencesPage, 6);
    EXPECT_EQ(host.state.DesktopPage, 6);

    // Print Preview shows the page's report.
    int previewPages = 0;
    prompts.dialogs.push_back([&previewPages](QDialog& d) {
        if (auto* p = qobject_cast<common_ui::TfrmNetScapePreview*>(&d)) previewPages = p->PageCount();
        return int(QDialog::Accepted);
    });
    page->action(QStringLiteral("PrintPreview1"))->trigger();
    EXPECT_EQ(prompts.dialogsRun, 1);
    EXPECT_EQ(previewPages, 1);

    // Results grid: what the page puts in is what the user reads.
    page->SetResults({{QString(), QStringLiteral("AWAKE"), QStringLiteral("SLEEP")},
                      {QStringLiteral("Mean RR (ms)"), QStringLiteral("800.0")}});
    QTableWidget* grid = page->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("Mean RR (ms)"));
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("SLEEP"));

    // A recording without markers: the toggle says so and the bar stays hidden.
    page->ToggleMarkersClick();
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("No Event Markers in this file!"));
    EXPECT_FALSE(page->Markers()->isVisible());

    // Exit: back to the tachogram first, then the program's own Exit.
    page->action(QStringLiteral("Exit1"))->trigger();
    Settle();
    EXPECT_FALSE(page);
    EXPECT_EQ(host.returns, 1);
    EXPECT_EQ(host.exits, 1);
}

// Open: the main window's Open first, then the tachogram, and the page goes; from the menu (Ctrl+O, first in File)
// or from the button after Exit.
TEST_F(AnalysisPageTest, OpenHandsOverToTheMainWindowsOpenThenReturnsToTheTachogram) {
    QPointer<ProbePage> page = Open(AnalysisKind::Statistics);
    ASSERT_TRUE(page);
    QAction* open = page->action(QStringLiteral("Open1"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(page->FileMenu()->actions().front(), open);
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    open->trigger();
    Settle();
    EXPECT_FALSE(page);
    EXPECT_EQ(host.opens, 1);
    EXPECT_EQ(host.returns, 1);
    EXPECT_TRUE(host.tachogram->isVisible());

    page = Open(AnalysisKind::FFT);
    ASSERT_TRUE(page);
    auto* bar = static_cast<QHBoxLayout*>(Button(page, "SbExit")->parentWidget()->layout());
    EXPECT_EQ(bar->indexOf(Button(page, "SbOpen")), bar->indexOf(Button(page, "SbExit")) + 1);
    Button(page, "SbOpen")->click();
    Settle();
    EXPECT_FALSE(page);
    EXPECT_EQ(host.opens, 2);
    EXPECT_EQ(host.returns, 2);
}

}  // namespace
