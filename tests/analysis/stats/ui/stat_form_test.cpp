// The summary statistics page: its tables, the NN threshold, the decimal places, export and reports, and the
// navigation of all four pages.

#include "stats_pages_fixture.h"

#include "analysis/stats/summary_text.h"
#include "common/ui/numeric_edit.h"
#include "tests/support/pdf_words.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace stats_ui_test {
namespace {

using stats_ui::TStatForm;

QString Cell(QTableWidget* g, int c, int r) { return g->item(r, c)->text(); }

TEST_F(StatsPagesTest, StatisticsShowsBothPeriodsAndTheirDifferences) {
    TStatForm* page = Open<TStatForm>("Statistics1");
    ASSERT_NE(page, nullptr);
    const auto& res = S().results.PeriodResults;
    EXPECT_EQ(Cell(page->SSGrid2, 1, 0), QStringLiteral(" [Awake] RRI"));
    EXPECT_EQ(Cell(page->SSGrid2, 0, 5), QStringLiteral("   Mean NN:"));
    EXPECT_EQ(Cell(page->SSGrid2, 1, 5).toStdString(),
              "  " + stats::Localised(res[shell::ResMean](1, 1), 2, '.') + "  ms");
    EXPECT_EQ(Cell(page->SSGrid2, 6, 13).toStdString(),
              "  " + stats::Localised(res[shell::ResSD](1, 2) - res[shell::ResSD](2, 2), 3, '.') + "  bpm");
    EXPECT_TRUE(Cell(page->SSGrid2, 4, 12).endsWith(QStringLiteral("bpm*bpm")));
    EXPECT_TRUE(Cell(page->SSgrid1, 1, 2).startsWith(QStringLiteral("  from ")));
    SavePicture(page, QStringLiteral("statistics.png"));
}

// The window holds the "Segmented Data" and "File Info" panels over a strip naming RRI and HR, and at ten
// decimals every cell of both grids shows its whole text (no cell ends in an ellipsis).
TEST_F(StatsPagesTest, StatisticsPanelsAndWholeCellsAtTenDecimals) {
    S().system.DecimalsBasic = 10;
    S().system.DecimalsExtended = 10;
    TStatForm* page = Open<TStatForm>("Statistics1");
    ASSERT_NE(page, nullptr);
    page->resize(1400, 900);
    QApplication::processEvents();
    QStringList titles;
    for (const QGroupBox* box : page->findChildren<QGroupBox*>()) titles << box->title();
    EXPECT_TRUE(titles.contains(QStringLiteral("Segmented Data")));
    EXPECT_TRUE(titles.contains(QStringLiteral("File Info")));
    QStringList strip;
    for (const QLabel* l : page->findChild<QFrame*>(QStringLiteral("Panel1"))->findChildren<QLabel*>())
        if (l->isVisibleTo(page)) strip << l->text();
    EXPECT_EQ(strip, (QStringList{QStringLiteral("RRI"), QStringLiteral("HR")}));
    ExpectWholeCells(page->SSGrid2);
    ExpectWholeCells(page->SSgrid1);
    EXPECT_TRUE(Cell(page->SSGrid2, 1, 5).contains(QRegularExpression(QStringLiteral("\\.\\d{10}  ms$"))));
}

TEST_F(StatsPagesTest, StatisticsNNThresholdRecomputes) {
    TStatForm* page = Open<TStatForm>("Statistics1");
    ASSERT_NE(page, nullptr);
    const double nn50 = S().results.PeriodResults[shell::ResNNCount](1, 1);
    page->RadioGroup1->button(1)->click();
    EXPECT_EQ(S().statistics.NNThresholdIndex, 1);
    EXPECT_EQ(Cell(page->SSGrid2, 0, 17), QStringLiteral("   NN27 Count:"));
    EXPECT_GT(S().results.PeriodResults[shell::ResNNCount](1, 1), nn50);
    // A new custom value takes effect when the third item is chosen; a negative entry counts as its magnitude.
    page->NEdit1->setText(QStringLiteral("-35"));
    page->NEdit1Change();
    EXPECT_EQ(page->RadioGroup1->checkedId(), -1);
    EXPECT_EQ(Cell(page->SSGrid2, 0, 18), QStringLiteral("   pNN27:"));
    page->RadioGroup1->button(2)->click();
    EXPECT_EQ(S().statistics.NNThresholds[2], 35);
    EXPECT_EQ(Cell(page->SSGrid2, 0, 17), QStringLiteral("   NN35 Count:"));
}

TEST_F(StatsPagesTest, StatisticsDecimalPlacesGovernTablesAndExport) {
    TStatForm* page = Open<TStatForm>("Statistics1");
    ASSERT_NE(page, nullptr);
    prompts.dialogs.push_back([](QDialog& d) {
        d.findChild<common_ui::NumericEdit*>(QStringLiteral("stdec1Edit"))->setText(QStringLiteral("0"));
        d.findChild<common_ui::NumericEdit*>(QStringLiteral("stdec2Edit"))->setText(QStringLiteral("1"));
        return static_cast<int>(QDialog::Accepted);
    });
    page->action(QStringLiteral("DecimalPlaces1"))->trigger();
    EXPECT_EQ(S().system.DecimalsBasic, 0);
    EXPECT_EQ(S().system.DecimalsExtended, 1);
    EXPECT_FALSE(Cell(page->SSGrid2, 1, 1).contains(QLatin1Char('.')));
    const std::string text = SaveAsText(*page, "stat.txt");
    EXPECT_EQ(text.rfind("SUMMARY STATISTICS\r\nof OVER NIGHT.RRI\r\n", 0), 0u);
    EXPECT_NE(text.find("Coef. of Variance:"), std::string::npos);
    EXPECT_EQ(text, stats::SummaryExport(page->Tables(), S().facts.CurrentFileName));
}

TEST_F(StatsPagesTest, StatisticsReportsOnA4AndLetter) {
    TStatForm* page = Open<TStatForm>("Statistics1");
    ASSERT_NE(page, nullptr);
    for (int format : {0, 1}) {
        const QString t = PdfText(ReportPdf(*page, QStringLiteral("statistics"), format));
        for (const QString& s :
             {QStringLiteral("STATISTICS"), QStringLiteral("Std. D. (SDNN):"), QStringLiteral("AWAKE Period"),
              QStringLiteral("Beats, Segments:"), QStringLiteral("d[A/S] RRI")})
            EXPECT_TRUE(t.contains(s) || t.contains(QString(s).remove(QLatin1Char(' ')))) << s.toStdString();
    }
}

// The statistics pages reach one another round the circle Statistics -> Segmented -> Histogram -> Poincare ->
// Statistics, each freeing itself once the next one opened; a spectral page that is not installed says so and the
// page stays.
// At ten decimals the values of every statistics report keep clear of their captions and of each other: no two
// words on paper are drawn over each other, on A4 and on Letter.
TEST_F(StatsPagesTest, ReportsAtTenDecimalsKeepEveryTextApart) {
    S().system.DecimalsBasic = 10;
    S().system.DecimalsExtended = 10;
    S().display.Quantity = 1;
    const auto check = [this](auto* page, const QString& base) {
        ASSERT_NE(page, nullptr);
        for (int format : {0, 1}) {
            const QString pdf = ReportPdf(*page, base + QStringLiteral("_10"), format);
            const std::vector<test_support::PdfWord> words = test_support::PdfWords(pdf);
            if (words.empty()) GTEST_SKIP() << "pdftotext -bbox is not available";
            EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                                    [](const test_support::PdfWord& w) {
                                        return w.text.contains(QRegularExpression(QStringLiteral("\\d\\.\\d{10}")));
                                    }))
                << "no value with ten decimals in " << pdf.toStdString();
            for (const auto& [a, b] : test_support::OverlappingWords(words))
                ADD_FAILURE() << pdf.toStdString() << ": '" << a.text.toStdString() << "' over '"
                              << b.text.toStdString() << "' at y " << a.yMin;
        }
        page->TachogramClick();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    check(Open<TStatForm>("Statistics1"), QStringLiteral("statistics"));
    check(Open<stats_ui::TScatForm>("Scat1"), QStringLiteral("poincare"));
    check(Open<stats_ui::THistForm>("Histogram1"), QStringLiteral("histogram"));
    check(Open<stats_ui::TSegStatForm>("EBars1"), QStringLiteral("segmented"));
}

TEST_F(StatsPagesTest, NavigationBetweenThePages) {
    const auto go = [this](QWidget* from, const char* button) {
        from->findChild<QToolButton*>(QString::fromLatin1(button))->click();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    TStatForm* stat = Open<TStatForm>("Statistics1");
    ASSERT_NE(stat, nullptr);
    go(stat, "sbEBars");
    auto* seg = form->findChild<stats_ui::TSegStatForm*>();
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(form->findChild<TStatForm*>(), nullptr);
    go(seg, "sbhistogram");
    auto* hist = form->findChild<stats_ui::THistForm*>();
    ASSERT_NE(hist, nullptr);
    go(hist, "sbScat");
    auto* scat = form->findChild<stats_ui::TScatForm*>();
    ASSERT_NE(scat, nullptr);
    prompts.messages.clear();
    go(scat, "sbFFT");
    if (form->findChild<stats_ui::TScatForm*>() == scat)
        EXPECT_FALSE(prompts.messages.empty());
    else
        return;  // the spectral pages are installed in this build
    go(scat, "sbStatistics");
    EXPECT_NE(form->findChild<TStatForm*>(), nullptr);
    EXPECT_EQ(form->findChild<stats_ui::TScatForm*>(), nullptr);
}

// Every statistics page exits with Ctrl+X from its File menu, and its Help Contents (also on F1) names the missing
// help file in the pages' own words (the main window's message writes "help"); the preference sets have mnemonics.
TEST_F(StatsPagesTest, EachPageExitsWithCtrlXAndNamesTheMissingHelpFile) {
    const char* commands[] = {"Statistics1", "EBars1", "Histogram1", "Scat1"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        QAction* open = form->action(QString::fromLatin1(command));
        ASSERT_NE(open, nullptr);
        open->trigger();
        QWidget* page = Shown<shell_ui::AnalysisPageBase>();
        ASSERT_NE(page, nullptr);
        QAction* exit = page->findChild<QAction*>(QStringLiteral("Exit1"));
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
        EXPECT_EQ(exit->text(), QStringLiteral("E&xit"));
        prompts.messages.clear();
        page->findChild<QAction*>(QStringLiteral("HelpContents1"))->trigger();
        EXPECT_EQ(prompts.Texts(),
                  QStringList{QStringLiteral("Tarvolin Qumo Help file is NOT installed on this computer!")});
        // F1 reaches the page's help, not the main window's (which is off while the page is shown).
        prompts.messages.clear();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(page, Qt::Key_F1);
        EXPECT_EQ(prompts.Texts(),
                  QStringList{QStringLiteral("Tarvolin Qumo Help file is NOT installed on this computer!")});
        QStringList sets;
        for (const char* name : {"Standard1", "Presentation1", "Custom1"})
            sets << page->findChild<QAction*>(QString::fromLatin1(name))->text();
        EXPECT_EQ(sets, (QStringList{QStringLiteral("&Standard"), QStringLiteral("&Presentation"),
                                     QStringLiteral("&Custom")}));
        page->findChild<QAction*>(QStringLiteral("Close1"))->trigger();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Open on a page is the main window's Open: the chosen recording replaces this one and the tachogram shows it; the
// page is gone.
TEST_F(StatsPagesTest, OpenOnAPageLoadsTheChosenRecordingIntoTheTachogram) {
    const fs::path other = dataDir / "other.rri";
    fs::copy_file(recording, other);
    TStatForm* stat = Open<TStatForm>("Statistics1");
    ASSERT_NE(stat, nullptr);
    prompts.openFiles.push_back(QString::fromStdString(other.string()));
    prompts.openFilterIndexes.push_back(1);
    stat->findChild<QToolButton*>(QStringLiteral("SbOpen"))->click();
    EXPECT_EQ(Shown<TStatForm>(), nullptr);
    EXPECT_EQ(S().facts.CurrentFileName, other.string());
    EXPECT_TRUE(form->findChild<QWidget*>(QStringLiteral("SpeedBar"))->isVisible());
}

}  // namespace
}  // namespace stats_ui_test
