// The segmented statistics page: its boxes and chart, switches and their storage, segment figures of a period
// without two whole segments, the spectral buttons' checks, and the export and reports.

#include "stats_pages_fixture.h"

#include "analysis/stats/segmented_text.h"
#include "analysis/stats/stats_keys.h"
#include "analysis/stats/ui/stats_charts.h"
#include "common/ui/chart_tools.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace stats_ui_test {
namespace {

namespace segKey = stats::keys::segmented;
using shell::pref::Get;

using stats_ui::TSegStatForm;

TEST_F(StatsPagesTest, SegmentedShowsResultsAndChart) {
    S().display.Quantity = 1;
    TSegStatForm* page = Open<TSegStatForm>("EBars1");
    ASSERT_NE(page, nullptr);
    const auto& res = S().results.PeriodResults;
    EXPECT_EQ(page->valueLabels[1][1]->text().toStdString(), stats::Localised(res[shell::ResMean](1, 1), 2, '.'));
    EXPECT_EQ(page->valueLabels[2][7]->text().toStdString(), stats::Localised(res[shell::ResSDANN](2, 1), 3, '.'));
    EXPECT_EQ(page->valueLabels[2][6]->text().toStdString(),
              stats::Localised(res[shell::ResSegments](2, 1), 0, '.') + " x 300 s");
    EXPECT_EQ(page->comparisonLabels[0]->text().toStdString(), stats::Fixed(S().results.AwakeSleepTValue[1], 6));
    EXPECT_EQ(page->ChartEBars->tachogram->data()->size(), S().resampled.ResampledCount);
    EXPECT_EQ(page->ChartEBars->mean->data()->size(), 2);
    EXPECT_TRUE(page->ChartEBars->TitleElement()->text().startsWith(QStringLiteral("Analysis from ")));
    SavePicture(page, QStringLiteral("segmented.png"));

    // The automatic value scale keeps its margin of a few pixels at the chart's size, whenever that is set.
    if (!page->sbSTD->isChecked()) page->sbSTD->click();
    if (!page->CheckSGAuto->isChecked()) page->CheckSGAuto->click();
    page->ChartEBars->resize(900, 500);
    page->ChartEBars->replot();
    const QCPRange y = page->ChartEBars->yAxis->range();
    const double lowest = std::min(res[shell::ResSD](1, 1), res[shell::ResSD](2, 1));  // the SD points
    EXPECT_LT(y.lower, lowest);
    EXPECT_GT(y.lower, lowest - y.size() * 15 / page->ChartEBars->axisRect()->height());

    // HR: every box shows the heart-rate column, the segment count still comes from the RR column.
    page->sbHR->click();
    EXPECT_EQ(S().display.Quantity, 2);
    EXPECT_EQ(page->valueLabels[1][1]->text().toStdString(), stats::Localised(res[shell::ResMean](1, 2), 2, '.'));
    EXPECT_EQ(page->ChartEBars->yAxis->label(), QStringLiteral("Heart Rate (bpm)"));
    EXPECT_EQ(page->Label2->text(), QStringLiteral("HR="));
}

// The mouse over the plot draws the cross-hair where it is and the read-outs follow it; outside the plot there is
// no cross-hair and the read-outs show 0.
TEST_F(StatsPagesTest, SegmentedCrossHairFollowsTheMouse) {
    TSegStatForm* page = Open<TSegStatForm>("EBars1");
    ASSERT_NE(page, nullptr);
    page->resize(1200, 800);
    QApplication::processEvents();
    page->ChartEBars->replot();
    EXPECT_FALSE(page->CursorLine().isShown());
    const auto move = [page](QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, page->ChartEBars->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(page->ChartEBars, &e);
    };
    const QPointF inside = page->ChartEBars->axisRect()->rect().center();
    move(inside);
    ASSERT_TRUE(page->CursorLine().isShown());
    EXPECT_NEAR(page->CursorLine().key(), page->ChartEBars->xAxis->pixelToCoord(inside.x()), 1e-9);
    EXPECT_NE(page->tempT->text(), QStringLiteral("0"));
    move(QPointF(2, 2));
    EXPECT_FALSE(page->CursorLine().isShown());
    EXPECT_EQ(page->tempT->text(), QStringLiteral("0"));
    move(inside);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(page->ChartEBars, &leave);
    EXPECT_FALSE(page->CursorLine().isShown());
}

// With ten decimals the value boxes of the segmented and the histogram panels still show every digit: the panel
// widens to its widest number.
TEST_F(StatsPagesTest, ValueBoxesShowTheirWholeNumberAtTenDecimals) {
    S().system.DecimalsBasic = 10;
    S().system.DecimalsExtended = 10;
    S().display.Quantity = 1;
    // The SLEEP period over the ten minutes of the longest intervals, so that its mean has four digits before the
    // point as in a slow night.
    const shell::ResampledSeries& r = S().resampled;
    const auto samples = static_cast<std::int64_t>(600 / r.ResampleInterval);
    double best = 0, bestStart = 0;
    for (std::int64_t i = static_cast<std::int64_t>(5000 / r.ResampleInterval); i + samples < r.ResampledCount;
         i += samples / 4) {
        double sum = 0;
        for (std::int64_t k = i; k < i + samples; ++k) sum += r.ResampledRR[static_cast<std::size_t>(k)];
        if (sum / static_cast<double>(samples) > best) {
            best = sum / static_cast<double>(samples);
            bestStart = static_cast<double>(i) * r.ResampleInterval;
        }
    }
    ASSERT_GT(best, 1000);
    SetPeriods(300, 4200, bestStart, bestStart + 600);
    for (const char* command : {"EBars1", "Histogram1"}) {
        SCOPED_TRACE(command);
        form->action(QString::fromLatin1(command))->trigger();
        auto* page = Shown<shell_ui::AnalysisPageBase>();
        ASSERT_NE(page, nullptr);
        page->resize(1280, 800);
        page->show();
        QApplication::processEvents();
        int checked = 0;
        for (QLabel* box : page->findChildren<QLabel*>()) {
            if (box->frameShadow() != QFrame::Sunken || !box->isVisibleTo(page) || box->text().isEmpty()) continue;
            ++checked;
            EXPECT_GE(box->contentsRect().width() - 2 * box->margin(),
                      box->fontMetrics().horizontalAdvance(box->text()))
                << box->objectName().toStdString() << " " << box->text().toStdString();
        }
        EXPECT_GT(checked, 16);
        page->TachogramClick();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The legend under the plot is drawn whole, its frame inside the chart, at the window's size and at the
// report's.
TEST_F(StatsPagesTest, SegmentedLegendIsWhole) {
    TSegStatForm* page = Open<TSegStatForm>("EBars1");
    ASSERT_NE(page, nullptr);
    stats_ui::SegmentedChart* chart = page->ChartEBars;
    for (const QSize size : {QSize(1040, 720), QSize(641, 488), QSize(641, 428)}) {
        SCOPED_TRACE(size.width());
        chart->resize(size);
        chart->replot();
        const QRect legend = chart->legend->outerRect();
        EXPECT_GT(legend.left(), 0);
        EXPECT_GT(legend.top(), chart->axisRect()->outerRect().bottom());
        EXPECT_LT(legend.right(), size.width() - 1);
        EXPECT_LT(legend.bottom(), size.height() - 1);
        EXPECT_GE(legend.width(), chart->legend->minimumOuterSizeHint().width());
        EXPECT_GE(legend.height(), chart->legend->minimumOuterSizeHint().height());
    }
}

TEST_F(StatsPagesTest, SegmentedSwitchesAreStored) {
    TSegStatForm* page = Open<TSegStatForm>("EBars1");
    ASSERT_NE(page, nullptr);
    const bool meanSD = page->sbError->isChecked();
    page->sbError->click();
    EXPECT_EQ(Get(S().settings.CommonSettings, segKey::ShowMeanSD), !meanSD);
    EXPECT_EQ(page->ChartEBars->meanSD->visible(), !meanSD);
    const bool periods = page->sbAS->isChecked();
    page->action(QStringLiteral("ASPeriods1"))->trigger();
    EXPECT_EQ(page->action(QStringLiteral("ASPeriods1"))->text(), QStringLiteral("AWAKE/SLEEP Periods"));
    EXPECT_EQ(Get(S().settings.Active(), segKey::ShowPeriods), !periods);
    EXPECT_EQ(page->ChartEBars->awakeBand->visible(), !periods);
    page->action(QStringLiteral("Grid1"))->trigger();
    EXPECT_TRUE(Get(S().settings.Active(), segKey::ShowGrid));
    EXPECT_TRUE(page->ChartEBars->xAxis->grid()->visible());
}

// A period without two whole segments shows 0 for SDANN, SDNN index and SDASD, never figures of another period.
TEST_F(StatsPagesTest, SegmentedShowsZeroWithoutTwoSegments) {
    S().periods.SegmentLength = 3000;  // AWAKE lasts 3900 s: fewer than two segments
    TSegStatForm* page = Open<TSegStatForm>("EBars1");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(S().periods.SegmentsValid[1]);
    EXPECT_TRUE(S().periods.SegmentsValid[2]);
    for (std::size_t i : {7u, 8u, 9u}) EXPECT_EQ(page->valueLabels[1][i]->text(), QStringLiteral("0.000"));
    EXPECT_NE(page->valueLabels[2][7]->text(), QStringLiteral("0.000"));
    const common_ui::ReportPage& report = page->PrepareReport(0)->pages.front();
    EXPECT_EQ(report.Find(QStringLiteral("QRMemo6_8"))->text, QStringLiteral("- ms"));  // no SDANN difference
    EXPECT_EQ(report.Find(QStringLiteral("QRMemo2_8"))->text, QStringLiteral("0.000 ms"));
}

// The spectral buttons run the period check of the other pages: a period too short for a spectrum is refused
// with its warning and the page stays, with the main window's tool bar still hidden behind it.
TEST_F(StatsPagesTest, SegmentedSpectralButtonKeepsThePageWhenRefused) {
    TSegStatForm* page = Open<TSegStatForm>("EBars1");
    ASSERT_NE(page, nullptr);
    SetPeriods(300, 320, 9000, 20000);
    prompts.messages.clear();
    page->findChild<QToolButton*>(QStringLiteral("SbAR"))->click();
    QApplication::processEvents();
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_TRUE(prompts.messages.front().text.startsWith(QStringLiteral("Selected AWAKE Period is too short")));
    EXPECT_EQ(Shown<TSegStatForm>(), page);
    EXPECT_FALSE(Chart()->isVisible());
    // Back to the tachogram: the main window's face returns.
    page->TachogramClick();
    QApplication::processEvents();
    EXPECT_TRUE(Chart()->isVisible());
}

TEST_F(StatsPagesTest, SegmentedExportAndReports) {
    S().display.Quantity = 1;
    TSegStatForm* page = Open<TSegStatForm>("EBars1");
    ASSERT_NE(page, nullptr);
    const std::string text = SaveAsText(*page, "seg.txt");
    EXPECT_EQ(text.rfind("Segmented Statistics\r\nof OVER NIGHT.RRI from ", 0), 0u);
    EXPECT_NE(text.find("\r\nSegment Length=300 s\r\n"), std::string::npos);
    for (int format : {0, 1}) {
        const QString t = PdfText(ReportPdf(*page, QStringLiteral("segmented"), format));
        for (const QString& s : {QStringLiteral("Segmented Statistics"), QStringLiteral("SDNN Index:"),
                                 QStringLiteral("T value:"), QStringLiteral("[Sleep] HR")})
            EXPECT_TRUE(t.contains(s)) << s.toStdString();
    }
}

}  // namespace
}  // namespace stats_ui_test
