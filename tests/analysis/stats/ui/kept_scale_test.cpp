// A value-axis pair kept the wrong way round or equal (the Y-scale error box closed without Retry) means one range
// on every page that reads it, after a restart as before: the range the tachogram draws. The histogram computes
// its bins and figures over that range, exactly as over the same range entered the right way round.

#include "stats_pages_fixture.h"

#include "analysis/shell/ui/data_editor_form.h"
#include "analysis/shell/ui/yscale_dialog.h"
#include "analysis/stats/ui/stats_charts.h"

#include <QCheckBox>

namespace stats_ui_test {
namespace {

using stats_ui::THistForm;

struct KeptPair {
    int quantity;             // 1 RR, 2 HR
    int min, max;             // as entered and kept
    double from, to;          // the range every page shows
    double histFrom, histTo;  // and the histogram, where equal limits stand for the value's class and one either side
};

class KeptScaleTest : public StatsPagesTest {
protected:
    // Y Axis Scale with Auto Scale off and the pair entered for the displayed quantity; `box` answers the error
    // box when there is one.
    void EnterYScale(int quantity, int min, int max, common_ui::Button box = common_ui::Cancel) {
        if (S().display.Quantity != quantity) quantity == 1 ? form->ShowRRClick() : form->ShowHRClick();
        ASSERT_EQ(S().display.Quantity, quantity);
        prompts.dialogs.push_back([=](QDialog& d) {
            auto& dlg = static_cast<shell_ui::YScaleDialog&>(d);
            dlg.CheckYAuto->setChecked(false);
            (quantity == 1 ? dlg.minEdit : dlg.minEdit1)->setValue(min);
            (quantity == 1 ? dlg.maxEdit : dlg.maxEdit1)->setValue(max);
            return QDialog::Accepted;
        });
        if (min >= max) prompts.answers.push_back(box);
        form->Yscale1Click();
        EXPECT_TRUE(prompts.dialogs.empty());
        prompts.messages.clear();
    }

    void Restart() {
        ASSERT_TRUE(form->close());
        form.reset();
        prompts.messages.clear();
        StartWithRecording();
        SetPeriods(300, 4200, 9000, 20000);
        S().system.DecimalsBasic = 10;
        S().system.DecimalsExtended = 10;
        prompts.messages.clear();
    }

    void Leave(shell_ui::AnalysisPageBase* page) {
        page->TachogramClick();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the histogram shows and writes: the panels of both periods and the whole text export.
    std::string HistogramFigures(const char* file, QCPRange* axis = nullptr) {
        THistForm* page = Open<THistForm>("Histogram1");
        EXPECT_NE(page, nullptr);
        if (!page) return {};
        EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(page->Histograms().has_value());
        std::string figures;
        for (int p = 1; p <= 2; ++p) {
            for (QLabel* l : page->valueLabels[p]) figures += l->text().toStdString() + "|";
            figures += page->outsideLabels[p]->text().toStdString() + "\n";
        }
        if (axis) *axis = page->ChartHist->xAxis->range();
        EXPECT_EQ(page->ChartHist2->xAxis->range(), page->ChartHist->xAxis->range());
        figures += SaveAsText(*page, file);
        Leave(page);
        return figures;
    }
};

const KeptPair kPairs[] = {
    {2, 70, 70, 69, 71, 68.5, 71.5},                // equal: one unit either side, as the tachogram draws it; on the
                                                    // histogram the 1 bpm class of the value and one either side
    {2, 150, 60, 60, 150, 60, 150},                 // reversed: spans the two values
    {1, 1400, 400, 400, 1400, 400, 1400},           // reversed RR
    {1, 900, 900, 899, 901, 886.71875, 910.15625},  // equal RR: the 7.8125 ms class of the value (894.53125 ..
                                                    // 902.34375) and one either side, on the histogram
};

TEST_F(KeptScaleTest, AKeptPairIsOneRangeOnEveryPageAfterARestart) {
    for (const KeptPair& k : kPairs) {
        SCOPED_TRACE(testing::Message() << "q=" << k.quantity << " " << k.min << "/" << k.max);
        // The same range entered the right way round: what the histogram computes over it.
        EnterYScale(k.quantity, static_cast<int>(k.from), static_cast<int>(k.to));
        Restart();
        QCPRange entered;
        const std::string reference = HistogramFigures("entered.txt", &entered);
        EXPECT_EQ(entered, QCPRange(k.from, k.to));

        EnterYScale(k.quantity, k.min, k.max);
        Restart();
        ASSERT_FALSE(form->State().AutoScale);
        ASSERT_EQ(S().display.Quantity, k.quantity);
        const QCPRange range(k.from, k.to);
        EXPECT_EQ(Chart()->yAxis->range(), range);

        // Histogram: the range on both charts, and bins and figures (Mode, Variability Index, beats outside) at
        // ten decimals as over the pair entered the right way round (where the histogram reads that range); no
        // refusal of the class interval.
        QCPRange shown;
        const std::string kept = HistogramFigures("kept.txt", &shown);
        EXPECT_EQ(shown, QCPRange(k.histFrom, k.histTo));
        if (shown == range) {
            EXPECT_EQ(kept, reference);
        }

        auto* seg = Open<stats_ui::TSegStatForm>("EBars1");
        ASSERT_NE(seg, nullptr);
        EXPECT_EQ(seg->ChartEBars->yAxis->range(), range);
        Leave(seg);

        auto* stat = Open<stats_ui::TStatForm>("Statistics1");
        ASSERT_NE(stat, nullptr);
        stat->PrepareReport(0);
        auto* diagram = stat->findChild<QCustomPlot*>(QStringLiteral("Chart1"));
        ASSERT_NE(diagram, nullptr);
        EXPECT_EQ(diagram->yAxis->range(), range);  // the report's tachogram
        Leave(stat);

        if (k.quantity == 1) {  // the Poincaré plot reads the RR pair
            auto* scat = Open<stats_ui::TScatForm>("Scat1");
            ASSERT_NE(scat, nullptr);
            EXPECT_EQ(scat->AwakeChart->xAxis->range(), range);
            EXPECT_EQ(scat->SleepChart->yAxis->range(), range);
            Leave(scat);
        }

        auto* editor = Open<shell_ui::TDataEditorForm>("DataEditor1");
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Chart()->yAxis->range(), range);
        Leave(editor);

        // The printed tachogram: its axis, and time-segment marks up to the top of it.
        QCustomPlot* copy = form->NarisiTimeDiagram();
        EXPECT_EQ(copy->yAxis->range(), range);
        for (int i = 0; i < copy->graphCount(); ++i) {
            QCPGraph* g = copy->graph(i);
            if (g->lineStyle() != QCPGraph::lsImpulse || g->data()->isEmpty()) continue;
            EXPECT_EQ(g->data()->constBegin()->value, k.to);
        }
        EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    }
}

}  // namespace
}  // namespace stats_ui_test
