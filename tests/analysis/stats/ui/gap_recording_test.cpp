// A Holter recording with long gaps shown as heart rate: the spline across a pause swings through intervals far
// shorter than any beat, on below 0 ms. None of that is a heart rate: every view of the resampled series leaves it
// out, and the automatic heart-rate range of the tachogram, its printed copy, the segmented statistics and the
// statistics report's tachogram ends near the fastest beat, as the data editor's and the histogram's do. A
// recording without gaps keeps the spline's ordinary overshoot between beats on its chart.

#include "stats_pages_fixture.h"

#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/ui/data_editor_form.h"
#include "analysis/stats/ui/stats_charts.h"
#include "common/numbers.h"
#include "tests/analysis/shell/beat_series.h"

#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <string>

namespace stats_ui_test {
namespace {

class GapRecordingTest : public StatsPagesTest {
protected:
    // Opens a recording of the intervals `rr` through File > Open, as heart rate on the automatic scale.
    void OpenRecording(const std::vector<float>& rr) {
        std::string text = "12.11.2026\t08:00:00\r\n";
        double sum = 0;
        for (float v : rr) {
            sum += v;
            text += common::FormatFixed(sum, 2) + "\t" + common::FormatFixed(v, 2) + "\r\n";
        }
        const fs::path file = dataDir / "holter.rri";
        test_support::WriteText(file, text);
        prompts.openFiles.push_back(QString::fromStdString(file.string()));
        prompts.openFilterIndexes.push_back(1);
        form->FileOpen();
        ASSERT_EQ(S().facts.CurrentFileName, file.string());
        SetPeriods(300, 1800, 2600, 4800);
        form->State().AutoScale = true;
        form->ShowHRClick();
        prompts.messages.clear();
    }

    // The fastest beat of the recording, as an interval (ms).
    float FastestBeat() {
        float shortest = INFINITY;
        for (float rr : S().beats.BeatRR)
            if (rr > 0) shortest = std::min(shortest, rr);
        return shortest;
    }

    // Half as fast again as the fastest beat: no heart rate on the charts goes beyond it.
    double RateLimit() { return 1.5 * 60000.0 / FastestBeat(); }

    void Leave(shell_ui::AnalysisPageBase* page) {
        page->TachogramClick();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every drawn value of `g` lies inside `range` and within RateLimit; the samples without a heart rate (the
    // spline's swing beside the pauses, those at or below 0 ms) are not drawn (NaN).
    void ExpectDrawnInside(const QCPGraph* g, const QCPRange& range) {
        int drawn = 0, gaps = 0;
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
            if (std::isnan(it->value)) {
                ++gaps;
                continue;
            }
            ++drawn;
            ASSERT_TRUE(range.contains(it->value) && it->value <= RateLimit()) << it->key << " " << it->value;
        }
        EXPECT_GT(drawn, 0);
        EXPECT_GT(gaps, 0);
    }
};

TEST_F(GapRecordingTest, TheRhythmIsOnEveryAutomaticHeartRateChart) {
    OpenRecording(shell_test::WithLongGaps());
    // The recording is the one of the fault: beside the pauses the spline swings below 0 ms and, on its way there,
    // through intervals faster than half as fast again as any beat.
    std::vector<double> swing;  // axis values of those samples
    float lowest = 0;
    const shell::ResampledSeries& r = S().resampled;
    for (std::size_t i = 0; i < r.ResampledRR.size(); ++i) {
        lowest = std::min(lowest, r.ResampledRR[i]);
        if (r.ResampledRR[i] > 0 && 60000.0 / r.ResampledRR[i] > RateLimit())
            swing.push_back(form->Axis().ToAxis(static_cast<double>(i + 1) * r.ResampleInterval));
    }
    ASSERT_LT(lowest, 0.0f);
    ASSERT_FALSE(swing.empty());

    // The tachogram: its automatic range holds the rhythm (67 .. 86 bpm) and the pauses' own slow rates, and ends
    // near the fastest beat; nothing drawn lies outside it.
    const QCPRange rhythm = Chart()->yAxis->range();
    EXPECT_LE(rhythm.upper, RateLimit());
    EXPECT_GT(rhythm.upper, 85.0);
    EXPECT_LT(rhythm.lower, 1.0);
    EXPECT_DOUBLE_EQ(form->State().DisplayMin, rhythm.lower);
    EXPECT_DOUBLE_EQ(form->State().DisplayMax, rhythm.upper);
    ExpectDrawnInside(Chart()->hrGraph(), rhythm);
    // The cross-hair over the swing, pixel by pixel: no read-out beyond the limit.
    const int y = Chart()->axisRect()->rect().center().y();
    Chart()->xAxis->setRange(swing.front() - 2, swing.front() + 5);  // the first pause's swing
    Chart()->replot();
    int overSwing = 0;
    QStringList beyond;  // read-outs faster than the limit
    for (int px = Chart()->axisRect()->left() + 1; px < Chart()->axisRect()->right(); ++px) {
        form->Chart1MouseMove(QPoint(px, y));
        const double x = Chart()->xAxis->pixelToCoord(px);
        const auto i = static_cast<std::size_t>(form->Axis().ToElapsed(x) / r.ResampleInterval);
        if (i < r.ResampledRR.size() && r.ResampledRR[i] > 0 && 60000.0 / r.ResampledRR[i] > RateLimit()) ++overSwing;
        const QString shown = Label("TempY");
        if (!shown.isEmpty() && shown.toDouble() > RateLimit()) beyond << shown;
    }
    EXPECT_GT(overSwing, 0);
    EXPECT_TRUE(beyond.isEmpty()) << beyond.size() << " read-outs beyond the limit, e.g. "
                                  << beyond.value(0).toStdString();
    form->Unzoom1Click();
    // Its printed copy: the same axis, segment marks up to its top.
    QCustomPlot* copy = form->NarisiTimeDiagram();
    EXPECT_EQ(copy->yAxis->range(), rhythm);
    for (int i = 0; i < copy->graphCount(); ++i) {
        const QCPGraph* g = copy->graph(i);
        if (g->lineStyle() == QCPGraph::lsImpulse && !g->data()->isEmpty()) {
            EXPECT_DOUBLE_EQ(g->data()->constBegin()->value, rhythm.upper);
        }
    }

    // The statistics report's tachogram: its automatic range runs a twentieth beyond the heart rates.
    auto* stat = Open<stats_ui::TStatForm>("Statistics1");
    ASSERT_NE(stat, nullptr);
    stat->PrepareReport(0);
    auto* diagram = stat->findChild<QCustomPlot*>(QStringLiteral("Chart1"));
    ASSERT_NE(diagram, nullptr);
    const double margin = rhythm.size() / 20;
    EXPECT_DOUBLE_EQ(diagram->yAxis->range().lower, rhythm.lower - margin);
    EXPECT_DOUBLE_EQ(diagram->yAxis->range().upper, rhythm.upper + margin);
    Leave(stat);

    // The segmented statistics with the tachogram shown: a finite range that holds the heart rates.
    ASSERT_TRUE(form->action(QStringLiteral("EBars1"))->isEnabled());
    auto* seg = Open<stats_ui::TSegStatForm>("EBars1");
    ASSERT_NE(seg, nullptr) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    if (!seg->ChartEBars->tachogram->visible()) seg->findChild<QToolButton*>(QStringLiteral("sbTimeDiagram"))->click();
    ASSERT_TRUE(seg->ChartEBars->tachogram->visible());
    const QCPRange segRange = seg->ChartEBars->yAxis->range();
    EXPECT_TRUE(std::isfinite(segRange.lower) && std::isfinite(segRange.upper));
    ExpectDrawnInside(seg->ChartEBars->tachogram, segRange);
    EXPECT_LE(segRange.lower, rhythm.lower);
    EXPECT_GE(segRange.upper, rhythm.upper);
    EXPECT_LT(segRange.upper, RateLimit());
    Leave(seg);

    // The data editor and the histogram read the beats, which are all heart rates (the pauses' beats at 0.2 and
    // 0.13 bpm among them): their axes hold the rhythm and the pauses, and nothing of the spline's swing.
    auto* editor = Open<shell_ui::TDataEditorForm>("DataEditor1");
    ASSERT_NE(editor, nullptr);
    const QCPRange editorRange = editor->Chart()->yAxis->range();
    EXPECT_TRUE(editorRange.contains(60000.0 / 450000) && editorRange.contains(85.5));
    EXPECT_GT(editorRange.lower, -5);
    EXPECT_LT(editorRange.upper, 100);
    editor->btCancel->click();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* hist = Open<stats_ui::THistForm>("Histogram1");
    ASSERT_NE(hist, nullptr);
    EXPECT_GT(hist->ChartHist->xAxis->range().lower, 0);
    EXPECT_TRUE(hist->ChartHist->xAxis->range().contains(70) && hist->ChartHist->xAxis->range().contains(85));
    EXPECT_LT(hist->ChartHist->xAxis->range().upper, 200);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
}

// Without gaps the tachogram's automatic heart-rate range is what it always was: from the slowest to the fastest
// sample, the spline's overshoot beside a long interval followed by a short one (1.28 times the fastest beat's
// rate) included, and every sample is drawn.
TEST_F(GapRecordingTest, ARecordingWithoutGapsKeepsItsWholeTachogram) {
    OpenRecording(shell_test::WithoutGaps());
    const std::vector<float>& rr = S().resampled.ResampledRR;
    const auto [shortest, longest] = std::minmax_element(rr.begin(), rr.end());
    ASSERT_GT(*shortest, 0.5f * FastestBeat());  // nothing any earlier rule left out
    ASSERT_GT(60000.0 / *shortest, 1.25 * 60000.0 / FastestBeat());
    const QCPRange range = Chart()->yAxis->range();
    EXPECT_DOUBLE_EQ(range.lower, 60000.0 / *longest);
    EXPECT_DOUBLE_EQ(range.upper, 60000.0 / *shortest);
    const auto* hr = Chart()->hrGraph();
    EXPECT_EQ(hr->dataCount(), static_cast<int>(rr.size()));
    for (auto it = hr->data()->constBegin(); it != hr->data()->constEnd(); ++it) ASSERT_FALSE(std::isnan(it->value));
}

// The segmented statistics shade each period over the plot's whole height, whatever the value axis: here RR on the
// automatic scale of a recording with pauses, which runs from below 0 to beyond 450,000 ms.
TEST_F(GapRecordingTest, TheSegmentedPeriodsShadeThePlotsWholeHeight) {
    OpenRecording(shell_test::WithLongGaps());
    form->ShowRRClick();
    auto* seg = Open<stats_ui::TSegStatForm>("EBars1");
    ASSERT_NE(seg, nullptr) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    if (!seg->CheckSGAuto->isChecked()) seg->CheckSGAuto->click();
    stats_ui::SegmentedChart* chart = seg->ChartEBars;
    ASSERT_TRUE(chart->awakeBand->visible() && chart->sleepBand->visible());
    chart->replot();
    EXPECT_LT(chart->yAxis->range().lower, 0);
    EXPECT_GT(chart->yAxis->range().upper, 450000);
    const QImage picture = chart->grab().toImage();
    const QRect plot = chart->axisRect()->rect();
    // A quarter into each period, clear of the pauses, the segment marks and the mean and SD at the centres.
    const struct {
        double t;
        QColor colour;
    } bands[] = {{675, QColor(255, 255, 198)}, {3150, QColor(206, 255, 255)}};
    for (const auto& band : bands) {
        const int x = static_cast<int>(chart->xAxis->coordToPixel(form->Axis().ToAxis(band.t)));
        for (const double height : {0.02, 0.5, 0.9}) {
            const int y = plot.bottom() - static_cast<int>(height * plot.height());
            EXPECT_EQ(picture.pixelColor(x, y), band.colour) << band.t << " s at " << height << " of the height";
        }
    }
    SavePicture(seg, QStringLiteral("segmented_pauses_rr.png"));
}

// Each period band and each vertical mark (time segments, event markers) fills the plot's height whatever the value
// axis shows: here RR on the automatic scale of a recording with pauses, from below 0 to about 450,000 ms, where a
// band or an impulse drawn from 0 to 10000 would cover only a strip at the bottom. Checked on the pixels of each
// chart as drawn: the tachogram, its printed copy, the statistics report's tachogram and the segmented statistics.
TEST_F(GapRecordingTest, BandsAndMarksFillThePlotsHeight) {
    test_support::WriteText(dataDir / "holter.ema", "1000000\tLights off\r\n3900000\tLights on\r\n");
    OpenRecording(shell_test::WithLongGaps());
    form->ShowRRClick();
    if (!form->State().ShowTimeSegments) form->ShowTimeSegments1Click();
    ASSERT_TRUE(S().markers.EventMarkersShown);
    ASSERT_EQ(Chart()->markerGraph()->dataCount(), 2);

    // The chart's graphs of each kind as `chart` names them: its period bands (a brush) and its vertical marks
    // (impulses), drawn at the size of a report's chart.
    const auto expectFullHeight = [](const char* where, QCustomPlot* chart, int bands, int marks) {
        SCOPED_TRACE(where);
        std::vector<QCPGraph*> bandGraphs, markGraphs;
        for (int i = 0; i < chart->graphCount(); ++i) {
            QCPGraph* g = chart->graph(i);
            if (!g->visible() || g->data()->isEmpty()) continue;
            if (g->lineStyle() == QCPGraph::lsImpulse) markGraphs.push_back(g);
            if (g->brush().style() != Qt::NoBrush) bandGraphs.push_back(g);
        }
        ASSERT_EQ(static_cast<int>(bandGraphs.size()), bands);
        ASSERT_EQ(static_cast<int>(markGraphs.size()), marks);
        const QSize size(900, 500);
        for (QCPGraph* g : markGraphs) g->setVisible(false);
        const QImage unmarked = chart->toPixmap(size.width(), size.height()).toImage();
        for (QCPGraph* g : markGraphs) g->setVisible(true);
        const QImage marked = chart->toPixmap(size.width(), size.height()).toImage();
        const QRect plot = chart->axisRect()->rect();  // as laid out for the pictures
        EXPECT_LT(chart->yAxis->range().lower, 0);
        EXPECT_GT(chart->yAxis->range().upper, 400000);
        const int strip = plot.height() / 20;
        // A band's colour a quarter into its period (clear of the pauses), above the tachogram's line up to the
        // plot's top row.
        for (const QCPGraph* band : bandGraphs) {
            const double from = band->data()->constBegin()->key, to = (band->data()->constEnd() - 1)->key;
            const int x = static_cast<int>(chart->xAxis->coordToPixel(from + (to - from) / 4));
            for (const int y : {plot.bottom() - plot.height() / 4, plot.center().y(), plot.top() + plot.height() / 4,
                                plot.top() + 1}) {
                EXPECT_EQ(unmarked.pixelColor(x, y), band->brush().color())
                    << band->name().toStdString() << " at row " << y << " of " << plot.top() << ".." << plot.bottom();
            }
        }
        // A mark in the middle of the recording changes pixels of its column in the plot's lowest and highest
        // twentieth.
        for (const QCPGraph* g : markGraphs) {
            const int x = static_cast<int>(chart->xAxis->coordToPixel(g->data()->at(g->dataCount() / 2)->key));
            const auto changed = [&](int top, int bottom) {
                int n = 0;
                for (int y = top; y <= bottom; ++y)
                    for (int dx = -2; dx <= 2; ++dx) n += unmarked.pixel(x + dx, y) != marked.pixel(x + dx, y);
                return n;
            };
            EXPECT_GT(changed(plot.top(), plot.top() + strip), 0) << g->name().toStdString() << " at the top";
            EXPECT_GT(changed(plot.bottom() - strip, plot.bottom()), 0) << g->name().toStdString() << " at the bottom";
        }
    };

    expectFullHeight("tachogram", Chart(), 0, 2);  // its bands are the border tool's, always whole
    expectFullHeight("printed tachogram", form->NarisiTimeDiagram(), 2, 1);

    auto* stat = Open<stats_ui::TStatForm>("Statistics1");
    ASSERT_NE(stat, nullptr);
    stat->PrepareReport(0);
    auto* diagram = stat->findChild<QCustomPlot*>(QStringLiteral("Chart1"));
    ASSERT_NE(diagram, nullptr);
    expectFullHeight("statistics report", diagram, 2, 1);
    Leave(stat);

    auto* seg = Open<stats_ui::TSegStatForm>("EBars1");
    ASSERT_NE(seg, nullptr) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    if (!seg->CheckSGAuto->isChecked()) seg->CheckSGAuto->click();
    expectFullHeight("segmented statistics", seg->ChartEBars, 2, 1);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace stats_ui_test
