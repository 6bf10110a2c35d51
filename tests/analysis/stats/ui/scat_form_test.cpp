// The Poincaré page on the example recording: what it shows, its switches and their storage, the three export
// forms and the reports.

#include "stats_pages_fixture.h"

#include "analysis/shell/ui/desktop_hooks.h"
#include "analysis/stats/period_analysis.h"
#include "analysis/stats/poincare_text.h"
#include "analysis/stats/stats_keys.h"
#include "analysis/stats/ui/stats_charts.h"
#include "common/ui/chart_editor_dialog.h"
#include "tests/support/pdf_words.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace stats_ui_test {
namespace {

namespace scatKey = stats::keys::scatter;
using shell::pref::Get;

using stats_ui::TScatForm;

TEST_F(StatsPagesTest, PoincareShowsBothPeriodsFigures) {
    TScatForm* page = Open<TScatForm>("Scat1");
    ASSERT_NE(page, nullptr);
    const auto results = stats::PoincareOfPeriods(S());
    const int d = S().system.DecimalsExtended;
    for (int p = 1; p <= 2; ++p) {
        EXPECT_EQ(page->valueLabels[p][0]->text().toStdString(), stats::Fixed(results[p].SD1, d));
        EXPECT_EQ(page->valueLabels[p][3]->text().toStdString(), stats::Fixed(stats::Csi(results[p]), d));
        const stats_ui::PoincareChart* chart = p == 1 ? page->AwakeChart : page->SleepChart;
        EXPECT_EQ(chart->points->data()->size(),
                  static_cast<int>(stats::ScatterPoints(stats::PeriodRR(S(), p)).x.size()));
        EXPECT_GT(chart->upperRising->data()->size(), 100);
    }
    EXPECT_GT(results[1].SD1, 1.0);
    EXPECT_EQ(page->ScatSGrid->item(1, 0)->text(), QStringLiteral("SD1 (ms)"));
    EXPECT_EQ(page->ScatSGrid->item(0, 2)->text(), QStringLiteral("SLEEP"));
    // Both charts share one square scale.
    EXPECT_EQ(page->AwakeChart->xAxis->range(), page->SleepChart->yAxis->range());
    SavePicture(page, QStringLiteral("poincare.png"));
}

// Auto Scale spans the plotted pairs, not the resampled curve, which overshoots far at signal gaps.
TEST_F(StatsPagesTest, PoincareAutoScaleSpansThePlottedPairs) {
    ASSERT_TRUE(form->State().AutoScale);
    S().resampled.ResampledRR[100] = 680381.0f;  // an overshoot of the curve
    S().resampled.ResampledRR[200] = -5095.0f;
    TScatForm* page = Open<TScatForm>("Scat1");
    ASSERT_NE(page, nullptr);
    double lo = 1e9, hi = -1e9;
    for (int p = 1; p <= 2; ++p) {
        const auto points = stats::ScatterPoints(stats::PeriodRR(S(), p));
        for (const auto* c : {&points.x, &points.y})
            for (double v : *c) lo = std::min(lo, v), hi = std::max(hi, v);
    }
    const QCPRange range = page->AwakeChart->xAxis->range();
    EXPECT_LE(range.lower, lo);
    EXPECT_GE(range.upper, hi);
    EXPECT_LT(range.size(), 1.5 * (hi - lo));
}

// At ten decimals the results table shows every figure whole.
TEST_F(StatsPagesTest, PoincareTableShowsWholeFiguresAtTenDecimals) {
    S().system.DecimalsExtended = 10;
    auto* page = Open<stats_ui::TScatForm>("Scat1");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->ScatSGrid->item(1, 1)->text().contains(QRegularExpression(QStringLiteral("\\.\\d{10}$"))));
    ExpectWholeCells(page->ScatSGrid);
}

// At the smallest main window and ten decimals, every value box and caption of the four statistics pages shows
// its whole text (the Poincare boxes once lost their leading digits there: "30.9159..." for 230.9159...): where
// the texts need more room, the window's smallest width grows.
TEST_F(StatsPagesTest, EveryBoxIsWholeAtTheSmallestWindowAndTenDecimals) {
    S().system.DecimalsBasic = 10;
    S().system.DecimalsExtended = 10;
    for (const char* command : {"Statistics1", "EBars1", "Histogram1", "Scat1"}) {
        SCOPED_TRACE(command);
        form->action(QString::fromLatin1(command))->trigger();
        auto* page = Shown<shell_ui::AnalysisPageBase>();
        ASSERT_NE(page, nullptr);
        if (auto* scat = qobject_cast<TScatForm*>(page)) {
            // The read-out of the pair under the mouse as well, with its widest figures.
            if (scat->sbResults->isChecked()) scat->sbResults->click();
            scat->ShowCursor(true, 1021.123456789, 1009.987654321);
            EXPECT_TRUE(
                scat->valueLabels[1][0]->text().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d{10}$"))));
        }
        ShrinkToSmallest();
        EXPECT_LT(form->width(), 1280);  // a screen of 1280 pixels still holds it
        EXPECT_GT(ExpectWholeLabels(page), 1);
        SavePicture(form.get(), QStringLiteral("smallest_%1.png").arg(QString::fromLatin1(command)));
        page->TachogramClick();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A long recording with signal gaps of minutes: four-digit SD values and a scale up to 200 000 ms. The window
    // still fits a screen of 1280 pixels; where it is narrow the values are drawn smaller, and whole.
    std::vector<float>& rr = S().beats.BeatRR;
    for (std::size_t k = 1000; k < rr.size(); k += 4000) rr[k] = 195000.0f;
    TScatForm* scat = Open<TScatForm>("Scat1");
    ASSERT_NE(scat, nullptr);
    if (scat->sbResults->isChecked()) scat->sbResults->click();
    scat->ShowCursor(true, 201234.123456789, 199999.987654321);
    ASSERT_GE(scat->valueLabels[1][0]->text().indexOf(QLatin1Char('.')), 4);
    ShrinkToSmallest();
    EXPECT_LT(form->width(), 1280);
    EXPECT_GT(ExpectWholeLabels(scat), 10);
    SavePicture(form.get(), QStringLiteral("smallest_poincare_gaps.png"));
}

// At the smallest main window both axes of both Poincare charts keep more than one label, apart from each other
// (the RRn axis once showed "1000" alone: its step went from 200 to 500 ms where 250 ms would do).
TEST_F(StatsPagesTest, PoincareAxesKeepSeveralLabelsAtTheSmallestWindow) {
    TScatForm* page = Open<TScatForm>("Scat1");
    ASSERT_NE(page, nullptr);
    ShrinkToSmallest();
    for (stats_ui::PoincareChart* chart : {page->AwakeChart, page->SleepChart}) {
        chart->replot();
        for (const QCPAxis* axis : {chart->xAxis, chart->yAxis}) {
            SCOPED_TRACE(axis == chart->xAxis ? "RRn" : "RRn+1");
            EXPECT_GE(ExpectAxisLabelsApart(axis), 2)
                << chart->axisRect()->width() << " px, " << axis->range().lower << " .. " << axis->range().upper;
        }
    }
}

// At the smallest main window and at a window 400 pixels high the results table shows every row, R-squared and SEE
// at its end included, whole inside the chart panel (the table has no scroll bar; its last rows were once hidden).
TEST_F(StatsPagesTest, PoincareResultTableShowsEveryRowAtTheSmallestWindow) {
    TScatForm* page = Open<TScatForm>("Scat1");
    ASSERT_NE(page, nullptr);
    if (!page->sbResults->isChecked()) page->sbResults->click();
    QTableWidget* grid = page->ScatSGrid;
    ASSERT_TRUE(grid->item(grid->rowCount() - 1, 0)->text().contains(QStringLiteral("SEE")));
    for (const int height : {1, 400}) {
        SCOPED_TRACE(height);
        ShrinkToSmallest();
        form->resize(form->width(), height);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ASSERT_TRUE(grid->isVisible());
        EXPECT_GE(grid->y(), 0);
        EXPECT_LE(grid->y() + grid->height(), grid->parentWidget()->height()) << form->height();
        const int last = grid->rowCount() - 1;
        EXPECT_LE(grid->rowViewportPosition(last) + grid->rowHeight(last), grid->viewport()->height());
    }
}

TEST_F(StatsPagesTest, PoincareSwitchesAreStoredAndTheNextPageStartsFromThem) {
    TScatForm* page = Open<TScatForm>("Scat1");
    ASSERT_NE(page, nullptr);
    const bool points = page->sbPikaPlot->isChecked(), results = page->sbResults->isChecked();
    const bool ellipse = page->sbEll->isChecked();
    const shell::CommonTable& cs = S().settings.CommonSettings;
    const bool grid = Get(cs, scatKey::ShowGrid);
    page->sbPikaPlot->click();
    page->sbResults->click();
    page->SpinEdit1->setValue(4);
    page->action(QStringLiteral("Grid1"))->trigger();
    EXPECT_EQ(page->AwakeChart->points->visible(), !points);
    EXPECT_EQ(page->ScatSGrid->isVisible(), !results);
    EXPECT_EQ(page->SleepChart->xAxis->grid()->visible(), !grid);
    EXPECT_EQ(Get(cs, scatKey::ShowPoints), !points);
    EXPECT_EQ(Get(cs, scatKey::ResultsShown), !results);
    EXPECT_EQ(Get(cs, scatKey::PointSize), 4);
    EXPECT_EQ(Get(cs, scatKey::ShowGrid), !grid);
    // The Show menu item inverts the switch and the button follows.
    page->action(QStringLiteral("Ellipse"))->trigger();
    EXPECT_EQ(page->sbEll->isChecked(), !ellipse);
    EXPECT_EQ(page->SleepChart->lowerFalling->visible(), !ellipse);
}

// With the results table shown the mouse shows no read-out; without it the pair under the mouse is read out.
TEST_F(StatsPagesTest, PoincareCursorReadOut) {
    TScatForm* page = Open<TScatForm>("Scat1");
    ASSERT_NE(page, nullptr);
    if (page->sbResults->isChecked()) page->sbResults->click();
    page->ShowCursor(true, 812.5, 799);
    EXPECT_EQ(page->Label4->text(), QStringLiteral("812.500"));
    EXPECT_EQ(page->Label2->text(), QStringLiteral("799.000"));
    page->ShowCursor(false, 0, 0);
    EXPECT_EQ(page->Label4->text(), QStringLiteral("0"));
}

// The result table follows the mouse while dragged; its place is stored when released, and the next page puts it
// at the layout's place again.
TEST_F(StatsPagesTest, PoincareResultTableDrags) {
    TScatForm* page = Open<TScatForm>("Scat1");
    ASSERT_NE(page, nullptr);
    if (!page->sbResults->isChecked()) page->sbResults->click();
    const QPoint home = page->ScatSGrid->pos();
    QWidget* grip = page->ScatSGrid->viewport();
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(grip->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(grip, QPoint(50, 30));
    EXPECT_EQ(page->ScatSGrid->pos(), home + QPoint(30, 10));
    // The table has moved under the mouse: (60, 40) in it is the same screen point as (90, 50) was before.
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(60, 40));
    const QPoint dropped = home + QPoint(70, 30);
    EXPECT_EQ(page->ScatSGrid->pos(), dropped);
    EXPECT_EQ(grip->cursor().shape(), Qt::ArrowCursor);
    const shell::CommonTable& cs = S().settings.CommonSettings;
    EXPECT_EQ(Get(cs, scatKey::TableLeft), dropped.x());
    EXPECT_EQ(Get(cs, scatKey::TableTop), dropped.y());
    // The next page places the table by its layout.
    form->action(QStringLiteral("Histogram1"))->trigger();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(form->findChild<TScatForm*>(), nullptr);
    TScatForm* next = Open<TScatForm>("Scat1");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->ScatSGrid->pos(), home);
}

// Options > Preferences on the Custom set opens the page's own tab of the preferences dialog; what is confirmed there
// is stored in the Custom set and restyles the charts.
TEST_F(StatsPagesTest, PreferencesOpenThePagesOwnTab) {
    shell_ui::InstallDesktopHooks(parts.hooks);
    struct Case {
        const char* command;
        const char* tab;
    };
    for (const Case c : {Case{"Statistics1", "Statistics"}, Case{"EBars1", "Segmented Statistics"},
                         Case{"Histogram1", "Histogram"}, Case{"Scat1", "Scatterogram"}}) {
        SCOPED_TRACE(c.command);
        Open<shell_ui::AnalysisPageBase>(c.command);
        auto* page = Shown<shell_ui::AnalysisPageBase>();
        ASSERT_NE(page, nullptr);
        page->action(QStringLiteral("Custom1"))->trigger();
        QString tab;
        bool wider = false;
        prompts.dialogs.push_back([&](QDialog& d) {
            d.show();
            QApplication::processEvents();
            auto* tabs = d.findChild<QTabWidget*>();
            tab = tabs->tabText(tabs->currentIndex());
            if (auto* box = d.findChild<QCheckBox*>(QStringLiteral("CheckBox6")); box && box->isVisibleTo(&d)) {
                wider = !box->isChecked();
                box->setChecked(wider);
            }
            d.findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
            const int result = d.result();
            d.hide();
            return result;
        });
        page->action(QStringLiteral("Preferences1"))->trigger();
        EXPECT_EQ(tab, QString::fromLatin1(c.tab));
        EXPECT_EQ(S().settings.ActivePreferenceSet, 3);
        if (auto* scat = qobject_cast<TScatForm*>(page)) {
            EXPECT_EQ(Get(S().settings.PreferenceSets[3], shell::pref::scatter::WiderSdLine), wider);
            EXPECT_EQ(scat->AwakeChart->sd1->pen().width(), wider ? 2 : 1);
            EXPECT_EQ(scat->SleepChart->sd2->pen().width(), wider ? 2 : 1);
        }
    }
}

TEST_F(StatsPagesTest, ChartEditorAndPrinterSetupOnEveryStatisticsPage) {
    struct Case {
        const char* command;
        std::function<QCustomPlot*(shell_ui::AnalysisPageBase*)> chart;  // the chart the editor works on
    };
    const Case cases[] = {
        {"Statistics1", [](shell_ui::AnalysisPageBase*) -> QCustomPlot* { return nullptr; }},
        {"EBars1",
         [](shell_ui::AnalysisPageBase* p) -> QCustomPlot* {
             return qobject_cast<stats_ui::TSegStatForm*>(p)->ChartEBars;
         }},
        {"Histogram1",
         [](shell_ui::AnalysisPageBase* p) -> QCustomPlot* {
             return qobject_cast<stats_ui::THistForm*>(p)->ChartHist;
         }},
        {"Scat1",
         [](shell_ui::AnalysisPageBase* p) -> QCustomPlot* { return qobject_cast<TScatForm*>(p)->AwakeChart; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Open<shell_ui::AnalysisPageBase>(c.command);
        auto* page = Shown<shell_ui::AnalysisPageBase>();
        ASSERT_NE(page, nullptr);

        QString title;
        prompts.dialogs.push_back([&](QDialog& d) {
            title = d.windowTitle();
            return int(QDialog::Rejected);
        });
        QAction* setup = page->action(QStringLiteral("FilePrintSetupItem"));
        ASSERT_NE(setup, nullptr);
        setup->trigger();
        EXPECT_EQ(title, QStringLiteral("Printer Setup"));

        QCustomPlot* chart = c.chart(page);
        QAction* editor = page->action(QStringLiteral("ChartEditor2"));
        if (!chart) {
            EXPECT_EQ(editor, nullptr);  // the summary statistics have no chart on the screen
            continue;
        }
        ASSERT_NE(editor, nullptr);
        QCustomPlot* edited = nullptr;
        prompts.dialogs.push_back([&](QDialog& d) {
            auto* e = qobject_cast<common_ui::ChartEditorDialog*>(&d);
            if (e && !e->Axes().empty()) edited = e->Axes().front().axis->parentPlot();
            return int(QDialog::Rejected);
        });
        editor->trigger();
        EXPECT_EQ(edited, chart);
    }
}

TEST_F(StatsPagesTest, PagesOfTwoChartsNameWhichChartAPictureCommandTakes) {
    for (const char* command : {"Histogram1", "Scat1"}) {
        SCOPED_TRACE(command);
        Open<shell_ui::AnalysisPageBase>(command);
        auto* page = Shown<shell_ui::AnalysisPageBase>();
        ASSERT_NE(page, nullptr);
        QStringList texts;
        for (QAction* a : page->FileMenu()->actions())
            if (!a->isSeparator()) texts << a->text();
        const QStringList pictures = {
            QStringLiteral("Save Awake Graph as BMP File"), QStringLiteral("Save Sleep Graph as BMP File"),
            QStringLiteral("Copy Awake Graph to Clipboard"), QStringLiteral("Copy Sleep Graph to Clipboard")};
        const qsizetype first = texts.indexOf(pictures.front());
        ASSERT_GE(first, 0) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(texts.mid(first, pictures.size()), pictures) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(texts.indexOf(QStringLiteral("&Save As...")), first - 1);
    }
}

TEST_F(StatsPagesTest, PoincareSaveAsWritesTheChosenForm) {
    TScatForm* page = Open<TScatForm>("Scat1");
    ASSERT_NE(page, nullptr);
    const fs::path file = root / "pairs.txt";
    prompts.saveFiles.push_back(QString::fromStdString(file.string()));
    prompts.saveFilterIndexes.push_back(2);
    page->action(QStringLiteral("SaveAs1"))->trigger();
    const std::string text = ReadText(file);
    EXPECT_EQ(text.rfind("POINCARE ANALYSIS\r\nof OVER NIGHT.RRI from ", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("AWAKE Period\r\n from 300.00 s to 4200.00 s\r\n duration= 3900.00 s\r\n"), std::string::npos);
    EXPECT_EQ(Get(S().settings.CommonSettings, scatKey::ExportForm), 2);
    // The next Save As offers the form chosen last; a cancelled dialog writes nothing.
    page->action(QStringLiteral("SaveAs1"))->trigger();
    EXPECT_EQ(prompts.saveFilterShown.back(), 2);
}

TEST_F(StatsPagesTest, PoincareReportsOnA4AndLetter) {
    TScatForm* page = Open<TScatForm>("Scat1");
    ASSERT_NE(page, nullptr);
    const auto results = stats::PoincareOfPeriods(S());
    const QString sd1 = QString::fromStdString(stats::Fixed(results[1].SD1, S().system.DecimalsExtended));
    for (int format : {0, 1}) {
        const QString text = PdfText(ReportPdf(*page, QStringLiteral("poincare"), format));
        for (const QString& t : {QStringLiteral("POINCARE ANALYSIS"), QStringLiteral("OVER NIGHT.RRI"),
                                 QStringLiteral("SD1 abs.:"), QStringLiteral("Ellipse Area:"), sd1,
                                 QStringLiteral("from 300.00 s to 4200.00 s"), QStringLiteral("SLEEP Period")})
            EXPECT_TRUE(text.contains(t)) << t.toStdString();
    }
}

// On a recording whose automatic scale reaches about 200 000 ms (a 25-hour Holter series with a long gap), the
// printed axes keep their labels apart: each is a number of the scale, at least a little more than a blank from
// the next on its line (they once ran together as "100000125000150000").
TEST_F(StatsPagesTest, PoincareReportAxisLabelsStandApartAtWideScales) {
    ASSERT_TRUE(form->State().AutoScale);
    std::vector<float>& rr = S().beats.BeatRR;
    const auto gap =
        std::find_if(S().beats.BeatTime.begin(), S().beats.BeatTime.end(), [](float t) { return t > 2000; });
    ASSERT_NE(gap, S().beats.BeatTime.end());
    rr[static_cast<std::size_t>(gap - S().beats.BeatTime.begin())] = 195000.0f;
    TScatForm* page = Open<TScatForm>("Scat1");
    ASSERT_NE(page, nullptr);
    const double top = page->AwakeChart->xAxis->range().upper;
    ASSERT_GT(top, 195000);
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        const QString pdf = ReportPdf(*page, QStringLiteral("poincare_wide"), format);
        // The numbers left of the tables (x < 130 mm) are the axis labels of the two charts.
        std::map<int, std::vector<test_support::PdfWord>> lines;  // by the top of the line, in points
        for (const test_support::PdfWord& w : test_support::PdfWords(pdf)) {
            if (w.xMax > 130 / 25.4 * 72 || w.yMin < 40 / 25.4 * 72) continue;
            if (!w.text.contains(QRegularExpression(QStringLiteral("^\\d+$")))) continue;
            EXPECT_LE(w.text.toDouble(), top) << w.text.toStdString();
            lines[static_cast<int>(std::lround(w.yMin))].push_back(w);
        }
        int bottomAxes = 0;
        for (auto& [y, words] : lines) {
            if (words.size() < 3) continue;  // a label of the upright axis
            ++bottomAxes;
            std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
            for (std::size_t i = 1; i < words.size(); ++i)
                EXPECT_GT(words[i].xMin - words[i - 1].xMax, 3.0)
                    << words[i - 1].text.toStdString() << " " << words[i].text.toStdString();
        }
        EXPECT_EQ(bottomAxes, 2);
    }
}

}  // namespace
}  // namespace stats_ui_test
