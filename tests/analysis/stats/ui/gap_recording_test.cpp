// A Holter recording with long gaps shown as heart rate: the spline across a pause dips below 0 ms, and such a
// sample has no heart rate; beside the crossing it passes through a few ms, faster than any beat of the recording.
// Every reader of the automatic heart-rate range keeps the rhythm on its chart and fills the chart with it: the
// tachogram and its printed copy, the data editor, the segmented statistics, the statistics report's tachogram
// and the histogram.

#include "stats_pages_fixture.h"

#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/ui/data_editor_form.h"
#include "analysis/stats/ui/stats_charts.h"
#include "common/numbers.h"
#include "tests/analysis/shell/beat_series.h"

#include <QToolButton>

#include <cmath>
#include <string>

namespace stats_ui_test {
namespace {

class GapRecordingTest : public StatsPagesTest {
protected:
    // Opens the recording with gaps through File > Open, as heart rate on the automatic scale.
    void OpenGapRecording() {
        std::string text = "12.11.2026\t08:00:00\r\n";
        double sum = 0;
        for (float rr : shell_test::WithLongGaps()) {
            sum += rr;
            text += common::FormatFixed(sum, 2) + "\t" + common::FormatFixed(rr, 2) + "\r\n";
        }
        const fs::path file = dataDir / "holter with gaps.rri";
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

    // The heart-rate range of the samples that are a heart rate, from the resampled series itself: none more than
    // twice as fast as the fastest beat.
    QCPRange RhythmRange() {
        const float fastest = FastestBeat();
        double lo = INFINITY, hi = -INFINITY;
        for (float rr : S().resampled.ResampledRR) {
            if (!(rr >= 0.5f * fastest)) continue;
            lo = std::min(lo, 60000.0 / rr);
            hi = std::max(hi, 60000.0 / rr);
        }
        return QCPRange(lo, hi);
    }

    void Leave(shell_ui::AnalysisPageBase* page) {
        page->TachogramClick();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every drawn value of `g` up to twice the fastest beat's rate lies inside `range`; the spline's swing beside a
    // crossing of 0 ms, faster than that, is drawn as it was and runs off the top; samples without a heart rate
    // are not drawn (NaN).
    void ExpectDrawnInside(const QCPGraph* g, const QCPRange& range) {
        const double fastestRate = 2 * 60000.0 / FastestBeat();
        int drawn = 0, gaps = 0;
        double fastestDrawn = 0;
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
            if (std::isnan(it->value)) {
                ++gaps;
                continue;
            }
            ++drawn;
            fastestDrawn = std::max(fastestDrawn, it->value);
            if (it->value <= fastestRate) {
                ASSERT_TRUE(range.contains(it->value)) << it->key << " " << it->value;
            }
        }
        EXPECT_GT(drawn, 0);
        EXPECT_GT(gaps, 0);
        EXPECT_GT(fastestDrawn, 1000);
    }
};

TEST_F(GapRecordingTest, TheRhythmIsOnEveryAutomaticHeartRateChart) {
    OpenGapRecording();
    float lowest = 0;
    for (float rr : S().resampled.ResampledRR) lowest = std::min(lowest, rr);
    ASSERT_LT(lowest, 0.0f);  // the recording is the one of the fault: the spline swings below 0 ms
    const QCPRange rhythm = RhythmRange();
    ASSERT_LT(rhythm.lower, 60.0);
    ASSERT_GT(rhythm.upper, 85.0);
    ASSERT_LE(rhythm.upper, 2 * 60000.0 / FastestBeat());

    // The tachogram: the range of the samples that are a heart rate; the others are drawn above it or not at all.
    EXPECT_EQ(Chart()->yAxis->range(), rhythm);
    EXPECT_DOUBLE_EQ(form->State().DisplayMin, rhythm.lower);
    EXPECT_DOUBLE_EQ(form->State().DisplayMax, rhythm.upper);
    ExpectDrawnInside(Chart()->hrGraph(), rhythm);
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
    EXPECT_LT(diagram->yAxis->range().upper, 200);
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
    EXPECT_LT(segRange.upper, 200);  // the rhythm, not the spline's swing of thousands of bpm, fills the chart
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

}  // namespace
}  // namespace stats_ui_test
