// The histogram page on the example recording: bars and statistics, the RR / HR switch with its own data range,
// the class interval, the fixed scale with the beats outside it, and the export and reports.

#include "stats_pages_fixture.h"

#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/ui/desktop_hooks.h"
#include "analysis/shell/ui/main_window_state.h"
#include "analysis/stats/histogram.h"
#include "analysis/stats/period_analysis.h"
#include "analysis/stats/stats_keys.h"
#include "analysis/stats/ui/stats_charts.h"
#include "common/ui/chart_tools.h"
#include "common/ui/numeric_edit.h"
#include "tests/support/pdf_words.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <sstream>

namespace stats_ui_test {
namespace {

namespace histKey = stats::keys::histogram;
using shell::pref::Get;
using shell::pref::Set;

using stats_ui::THistForm;

std::int64_t Sum(const std::vector<std::int64_t>& v) { return std::accumulate(v.begin(), v.end(), std::int64_t{0}); }

TEST_F(StatsPagesTest, HistogramShowsCountsAndStatisticsOfBothPeriods) {
    S().display.Quantity = 1;
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->Histograms());
    const auto& h = *page->Histograms();
    const auto& res = S().results.PeriodResults;
    for (int p = 1; p <= 2; ++p) {
        // With the automatic scale every beat of the period is in a bar.
        EXPECT_EQ(Sum(h.periods[p].counts.Counts), static_cast<std::int64_t>(res[shell::ResBeats](p, 1)));
        const stats_ui::HistogramChart* chart = p == 1 ? page->ChartHist : page->ChartHist2;
        EXPECT_EQ(chart->bars->data()->size(), h.bins.HistBarCount);
        EXPECT_EQ(chart->gauss->data()->size(), 200);
        EXPECT_EQ(page->valueLabels[p][0]->text().toStdString(), stats::Localised(res[shell::ResMean](p, 1), 3, '.'));
        EXPECT_EQ(chart->table->item(h.bins.HistBarCount + 1, 1)->text(), QString::number(h.bins.HistBarCount));
    }
    EXPECT_EQ(page->ChartHist->xAxis->label(), QStringLiteral("RR Interval (ms)"));
    // Both charts share the value scale of the tallest bar of either period.
    EXPECT_EQ(page->ChartHist->yAxis->range(), page->ChartHist2->yAxis->range());
    SavePicture(page, QStringLiteral("histogram.png"));
}

// The mouse over either chart draws the cursor line at its value in both charts and reads out the bar under it;
// outside both there is no line and the SLEEP read-out shows 0.
TEST_F(StatsPagesTest, HistogramCursorLinesAndReadOut) {
    S().display.Quantity = 1;
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->Histograms());
    const auto& h = *page->Histograms();
    const double w = h.bins.ClassInterval;
    const auto& counts = h.periods[2].counts.Counts;
    const auto tallest = std::max_element(counts.begin(), counts.end()) - counts.begin();
    const double x = h.bins.HistStart + static_cast<double>(tallest) * w;  // the middle of the tallest SLEEP bar
    page->ShowCursor(x);
    for (int p = 1; p <= 2; ++p) {
        EXPECT_TRUE(page->CursorLine(p).isShown());
        EXPECT_DOUBLE_EQ(page->CursorLine(p).key(), x);
    }
    EXPECT_EQ(page->quantityLabels[2]->text(), QString::number(counts[static_cast<std::size_t>(tallest)]));
    page->ShowCursor(std::nullopt);
    EXPECT_FALSE(page->CursorLine(1).isShown());
    EXPECT_FALSE(page->CursorLine(2).isShown());
    EXPECT_EQ(page->quantityLabels[2]->text(), QStringLiteral("0"));
    EXPECT_EQ(page->midLabels[2]->text(), QStringLiteral("0"));
}

// The heart-rate range comes from the heart-rate data, not from values an earlier display left behind.
TEST_F(StatsPagesTest, HistogramHeartRateRangeFromItsOwnData) {
    S().display.Quantity = 1;
    form->State().AutoScale = true;
    form->State().QuantityMin[2] = 1;
    form->State().QuantityMax[2] = 2;
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    page->sbHR->click();
    EXPECT_EQ(page->Quantity(), 2);
    EXPECT_EQ(S().display.Quantity, 2);
    EXPECT_EQ(page->ChartHist->xAxis->label(), QStringLiteral("Heart Rate (bpm)"));
    const auto [lo, hi] = std::minmax_element(S().beats.BeatRR.begin(), S().beats.BeatRR.end());
    EXPECT_DOUBLE_EQ(page->ChartHist->xAxis->range().lower, 60000.0 / *hi);
    // One class above the largest heart rate, so that its class is drawn whole.
    EXPECT_DOUBLE_EQ(page->ChartHist->xAxis->range().upper, 60000.0 / *lo + S().statistics.ClassInterval[2]);
    // Every beat of both periods lies in a bar.
    for (int p = 1; p <= 2; ++p) EXPECT_EQ(page->Histograms()->periods[p].counts.Outside, 0);
    EXPECT_EQ(page->ChartHist->table->item(0, 0)->text(), QStringLiteral("   HR"));
    // Pressing RR brings the intervals back: one set of bars, no leftovers of the HR computation.
    page->sbRR->click();
    EXPECT_EQ(page->ChartHist->bars->data()->size(), page->Histograms()->bins.HistBarCount);
}

// RR and HR are a radio pair, as on the main window: one of them is always down, and pressing the one that is
// down changes nothing.
TEST_F(StatsPagesTest, HistogramQuantityPairKeepsOneButtonDown) {
    S().display.Quantity = 1;
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    for (QToolButton* pressed : {page->sbRR, page->sbHR, page->sbHR, page->sbRR}) {
        const int q = pressed == page->sbRR ? 1 : 2;
        SCOPED_TRACE(pressed->objectName().toStdString());
        const bool wasDown = pressed->isChecked();
        const QCPRange before = page->ChartHist->xAxis->range();
        pressed->click();
        EXPECT_TRUE(pressed->isChecked());
        EXPECT_NE(page->sbRR->isChecked(), page->sbHR->isChecked());
        EXPECT_EQ(page->Quantity(), q);
        EXPECT_EQ(S().display.Quantity, q);
        EXPECT_EQ(page->ChartHist->xAxis->label(),
                  q == 1 ? QStringLiteral("RR Interval (ms)") : QStringLiteral("Heart Rate (bpm)"));
        if (wasDown) {
            EXPECT_EQ(page->ChartHist->xAxis->range(), before);
        }
    }
}

// Equal fixed limits stand on the histogram for the class holding the value and one whole class either side:
// the axis ends on the outer classes' edges, so that every class the page counts lies whole on it, and the bars,
// the Mode, the table, the export and the beats outside the range all speak of the drawn range. The value is the
// one of a kept pair (900 ms, 70 bpm), the AWAKE Mode of the automatic range (so that the class holding it is the
// Mode there too) and a value near the edge between two classes.
TEST_F(StatsPagesTest, HistogramEqualFixedLimitsCountWholeClassesOnTheAxis) {
    struct Case {
        int q;
        int value;  // 0: the automatic AWAKE Mode plus `offset`
        double offset;
    } const cases[] = {
        {1, 900, 0},                         // 7.8125 ms classes: 900 is no class centre
        {1, 0, 0},   {1, 0, 4}, {2, 70, 0},  // 1 bpm classes: 70 is a class centre
        {2, 0, 0},
    };
    shell_ui::MainWindowState& st = form->State();
    const auto leave = [](THistForm* page) {
        page->TachogramClick();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q << " " << c.value << " +" << c.offset);
        S().display.Quantity = c.q;
        st.AutoScale = true;
        THistForm* page = Open<THistForm>("Histogram1");
        ASSERT_NE(page, nullptr);
        const double autoMode = page->Histograms()->Figures(1).HistMode;
        ASSERT_TRUE(std::isfinite(autoMode));
        leave(page);

        const std::int32_t value = c.value ? c.value : static_cast<std::int32_t>(std::lround(autoMode + c.offset));
        st.AutoScale = false;
        (c.q == 1 ? st.ScaleRRMin : st.ScaleHRMin) = value;
        (c.q == 1 ? st.ScaleRRMax : st.ScaleHRMax) = value;
        page = Open<THistForm>("Histogram1");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->Histograms().has_value());
        const stats::PeriodHistograms& h = *page->Histograms();
        const stats::HistogramBins& b = h.bins;
        const double w = b.ClassInterval;
        const auto B = static_cast<std::size_t>(b.HistBarCount);
        const QCPRange axis = page->ChartHist->xAxis->range();
        EXPECT_EQ(page->ChartHist2->xAxis->range(), axis);
        const double tol = 1e-9 * value;
        // The axis ends on the edges of the outer classes: every counted class lies whole on it.
        ASSERT_GE(B, 3u);
        EXPECT_NEAR(axis.lower, b.Centres[0] - w / 2, tol);
        EXPECT_NEAR(axis.upper, b.Centres[B - 1] + w / 2, tol);
        EXPECT_EQ(page->ChartHist->bars->data()->size(), static_cast<int>(B));
        // At least one whole class either side of the class holding the value.
        std::size_t holding = B;
        for (std::size_t i = 0; i < B; ++i)
            if (b.Centres[i] - w / 2 <= value && value < b.Centres[i] + w / 2) holding = i;
        EXPECT_GE(holding, 1u);
        EXPECT_LE(holding + 2, B);
        for (int p = 1; p <= 2; ++p) {
            SCOPED_TRACE(p);
            // The Mode names a class on the axis.
            const double mode = h.Figures(p).HistMode;
            if (std::isfinite(mode)) {
                EXPECT_GE(mode - w / 2, axis.lower - tol);
                EXPECT_LE(mode + w / 2, axis.upper + tol);
            }
            // "Outside range": the period's beats outside what is drawn; every other beat is in a bar.
            const std::span<const float> rr = stats::PeriodRR(S(), p);
            const auto outside = std::count_if(rr.begin(), rr.end(), [&](float x) {
                const double v = stats::QuantityValue(x, c.q);
                return v < axis.lower || v > axis.upper;
            });
            EXPECT_EQ(h.periods[p].counts.Outside, outside);
            EXPECT_EQ(page->outsideLabels[p]->text(), QString::number(outside));
            EXPECT_EQ(Sum(h.periods[p].counts.Counts) + outside, static_cast<std::int64_t>(rr.size()));
            // The table lists those classes.
            const QTableWidget* table = (p == 1 ? page->ChartHist : page->ChartHist2)->table;
            ASSERT_EQ(table->rowCount(), static_cast<int>(B) + 2);
            EXPECT_EQ(table->item(1, 0)->text().toStdString(), stats::LowerEdgeText(b.Centres[0], w, '.'));
        }
        if (c.offset == 0 && c.value == 0) {
            EXPECT_DOUBLE_EQ(h.Figures(1).HistMode, autoMode);
        }
        // The export lists the same classes: each lower edge on the axis, a class's width below its end.
        const std::string text = SaveAsText(*page, "equal.txt");
        EXPECT_NE(text.find("No. of Bars = " + std::to_string(B) + "\r\n"), std::string::npos);
        const std::size_t head = text.find(c.q == 1 ? "RR\t\t" : "HR\t");
        ASSERT_NE(head, std::string::npos);
        std::istringstream rows(text.substr(text.find('\n', head) + 1));
        std::size_t listed = 0;
        for (std::string row; std::getline(rows, row) && row.find('\t') != std::string::npos; ++listed) {
            const double edge = std::stod(row.substr(0, row.find('\t')));
            EXPECT_GE(edge, axis.lower - tol) << row;
            EXPECT_LE(edge + w, axis.upper + tol) << row;
        }
        EXPECT_EQ(listed, B);
        leave(page);
    }
}

TEST_F(StatsPagesTest, HistogramClassIntervalIsStoredAndRecomputes) {
    S().display.Quantity = 1;
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    prompts.dialogs.push_back([](QDialog& d) {
        auto* edit = d.findChild<common_ui::NumericEdit*>(QStringLiteral("BarEdit"));
        EXPECT_TRUE(d.findChild<QLabel*>(QStringLiteral("Label1"))->isVisibleTo(&d));  // "* Standard=7.8125"
        edit->setText(QStringLiteral("7.8125"));
        return static_cast<int>(QDialog::Accepted);
    });
    page->sbTseg->click();
    EXPECT_EQ(Get(S().settings.CommonSettings, histKey::ClassIntervalRR), 7.8125);
    EXPECT_DOUBLE_EQ(S().statistics.ClassInterval[1], 7.8125);
    EXPECT_DOUBLE_EQ(page->Histograms()->bins.ClassInterval, 7.8125);
    EXPECT_EQ(page->LabelFreq->text(), QStringLiteral("7.812"));  // half to even
    // Cancelled: nothing changes.
    const double hrBefore = Get(S().settings.CommonSettings, histKey::ClassIntervalHR);
    prompts.dialogs.push_back([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    page->sbHR->click();
    page->sbTseg->click();
    EXPECT_EQ(Get(S().settings.CommonSettings, histKey::ClassIntervalHR), hrBefore);
}

// A fixed scale that cuts the data: the beats outside the range are counted and shown; a class interval too
// small for the range is refused with a message.
TEST_F(StatsPagesTest, HistogramFixedScaleCountsBeatsOutside) {
    S().display.Quantity = 1;
    shell_ui::MainWindowState& st = form->State();
    st.AutoScale = false;
    st.ScaleRRMin = 800;
    st.ScaleRRMax = 900;
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->CheckYAuto->isChecked());
    const auto& h = *page->Histograms();
    for (int p = 1; p <= 2; ++p) {
        const auto beats = static_cast<std::int64_t>(S().results.PeriodResults[shell::ResBeats](p, 1));
        EXPECT_EQ(Sum(h.periods[p].counts.Counts) + h.periods[p].counts.Outside, beats);
        EXPECT_TRUE(page->outsideLabels[p]->isVisibleTo(page));
        EXPECT_EQ(page->outsideLabels[p]->text(), QString::number(h.periods[p].counts.Outside));
    }
    EXPECT_GT(h.periods[1].counts.Outside, 0);

    st.ScaleRRMax = 20000;
    st.ScaleRRMin = 0;
    prompts.dialogs.push_back([](QDialog& d) {
        d.findChild<common_ui::NumericEdit*>(QStringLiteral("BarEdit"))->setText(QStringLiteral("0.1"));
        return static_cast<int>(QDialog::Accepted);
    });
    const double before = S().statistics.ClassInterval[1];
    const double storedBefore = Get(S().settings.CommonSettings, histKey::ClassIntervalRR);
    const int barsBefore = page->ChartHist->bars->data()->size();
    page->sbTseg->click();
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().text, QStringLiteral("Class interval too small for this range"));
    // The refused interval is not adopted: the previous one stays in force and stored, the bars as they were.
    EXPECT_EQ(S().statistics.ClassInterval[1], before);
    EXPECT_EQ(Get(S().settings.CommonSettings, histKey::ClassIntervalRR), storedBefore);
    EXPECT_EQ(page->ChartHist->bars->data()->size(), barsBefore);
    EXPECT_GT(barsBefore, 0);
    EXPECT_EQ(page->LabelFreq->text().toStdString(), stats::Localised(before, 3, '.'));
}

// Under the automatic range every value is counted in the class whose edges hold it, the largest one too, for
// class intervals that put the largest value in the upper half of a class of the bare range.
TEST_F(StatsPagesTest, HistogramAutomaticRangeCountsTheLargestValueInItsOwnClass) {
    S().display.Quantity = 1;
    form->State().AutoScale = true;
    const float largest = *std::max_element(S().beats.BeatRR.begin(), S().beats.BeatRR.end());
    int tried = 0;
    for (const double w : {3.0, 7.0, 10.0, 11.0, 13.0, 17.0}) {
        const double r = std::fmod(static_cast<double>(largest), w);
        if (r < 0.6 * w || r > 0.9 * w) continue;  // the value in the upper half of its class, clear of an edge
        ++tried;
        SCOPED_TRACE(w);
        S().statistics.ClassInterval[1] = w;
        THistForm* page = Open<THistForm>("Histogram1");
        ASSERT_NE(page, nullptr);
        const stats::HistogramBins& b = page->Histograms()->bins;
        const std::int64_t last = b.HistBarCount - 1;
        ASSERT_GE(last, 0);
        EXPECT_GT(b.Centres[static_cast<std::size_t>(last)] + w / 2, static_cast<double>(largest));
        for (int p = 1; p <= 2; ++p) {
            const auto& c = page->Histograms()->periods[p].counts;
            EXPECT_EQ(c.Counts, stats::CountBinsByEdges(b, stats::PeriodRR(S(), p), 1).Counts);
            EXPECT_EQ(c.Outside, 0);
        }
        page->TachogramClick();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(tried, 0);
}

// The count axis is labelled on whole counts only, however few beats a bar holds.
TEST_F(StatsPagesTest, HistogramCountAxisHasWholeTicks) {
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    page->resize(1200, 900);
    QApplication::processEvents();
    for (const double top : {3.0, 15.0, 18.75, 1250.0}) {
        page->ChartHist->yAxis->setRange(0, top);
        page->ChartHist->replot();
        const QVector<double> ticks = page->ChartHist->yAxis->tickVector();
        ASSERT_FALSE(ticks.isEmpty());
        for (double t : ticks) EXPECT_EQ(t, std::round(t)) << top;
    }
}

// The value axis says the value of every tick, at the smallest main window, in HR (classes of 2.5 bpm) and in RR:
// ticks at 42.5, 45, 47.5 were once labelled 43, 45, 48. The copy that the report and the bitmap draw says the
// same at its own size.
TEST_F(StatsPagesTest, HistogramValueLabelsStateTheirTicks) {
    S().display.Quantity = 2;
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    ShrinkToSmallest();
    const auto expectTrueLabels = [](QCPAxis* axis, const char* where) {
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        ASSERT_EQ(ticks.size(), labels.size());
        EXPECT_GE(ticks.size(), 3) << where;
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            bool ok = false;
            const double value = axis->parentPlot()->locale().toDouble(labels[i], &ok);
            EXPECT_TRUE(ok && std::abs(value - ticks[i]) < 1e-9 * std::max(1.0, std::abs(ticks[i])))
                << where << ": tick " << ticks[i] << " labelled " << labels[i].toStdString();
        }
    };
    struct Row {
        double lower, upper;
    };
    // The page's own range, then ranges whose usual steps fall between whole numbers.
    const QCPRange own = page->ChartHist->xAxis->range();
    for (const Row& r : {Row{own.lower, own.upper}, Row{41, 61}, Row{42.5, 67.5}, Row{50, 67.5}, Row{0.3, 0.9}}) {
        SCOPED_TRACE(r.lower);
        page->ChartHist->xAxis->setRange(r.lower, r.upper);
        page->ChartHist->replot();
        expectTrueLabels(page->ChartHist->xAxis, "window");
        stats_ui::HistogramChart copy(1);
        stats_ui::CopyChartLook(*page->ChartHist, copy);
        QPixmap paper(390, 300);
        QCPPainter painter(&paper);
        copy.toPainter(&painter, 390, 300);
        expectTrueLabels(copy.xAxis, "copy");
    }
}

// With the table shown, the count axis' labels stay whole beside it, at the smallest main window and at a large
// one, with counts of a long recording ("3000" once read "30" under the table).
TEST_F(StatsPagesTest, HistogramTableLeavesTheCountLabelsReadable) {
    S().display.Quantity = 2;
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    page->sbTable->click();
    ASSERT_TRUE(page->sbTable->isChecked());
    const auto expectLabelsClear = [](stats_ui::HistogramChart& chart, const char* where) {
        ASSERT_TRUE(chart.table->isVisible()) << where;
        const QRect table = chart.table->geometry();
        const QCPAxis* axis = chart.yAxis;
        const QFontMetrics fm(axis->tickLabelFont());
        // Tick labels stand right-aligned left of the axis, past its offset, the ticks outside and the padding.
        const int right =
            chart.axisRect()->left() - axis->offset() - std::max(0, axis->tickLengthOut()) - axis->tickLabelPadding();
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        int shown = 0;
        for (qsizetype i = 0; i < ticks.size() && i < labels.size(); ++i) {
            if (!axis->range().contains(ticks[i])) continue;
            ++shown;
            const int width = fm.horizontalAdvance(labels[i]);
            const int y = static_cast<int>(axis->coordToPixel(ticks[i]));
            const QRect label(right - width, y - fm.height() / 2, width, fm.height());
            EXPECT_FALSE(label.intersects(table)) << where << ": \"" << labels[i].toStdString() << "\" under the table";
        }
        EXPECT_GE(shown, 2) << where;
        // The table itself stays inside the chart.
        EXPECT_TRUE(chart.rect().contains(table)) << where;
    };
    for (const QSize size : {QSize(), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        if (size.isEmpty()) {
            ShrinkToSmallest();
        } else {
            form->resize(size);
            for (int i = 0; i < 10; ++i) QApplication::processEvents();
        }
        for (stats_ui::HistogramChart* chart : {page->ChartHist, page->ChartHist2}) {
            for (const double top : {chart->yAxis->range().upper, 3750.0, 37500.0}) {
                SCOPED_TRACE(top);
                chart->yAxis->setRange(0, top);
                chart->replot();
                expectLabelsClear(*chart, chart->objectName().toUtf8().constData());
            }
        }
    }
    page->sbTable->click();
}

// The -STd. Dev. and +STd. Dev. labels stand side by side, apart, when the two marks are close (a narrow spread),
// in the window and in the report.
TEST_F(StatsPagesTest, HistogramSdLabelsStandApartWhenTheMarksAreClose) {
    S().display.Quantity = 1;
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    ShrinkToSmallest();
    for (int p = 1; p <= 2; ++p) S().results.PeriodResults[shell::ResSD](p, 1) = 0.5;
    page->ShowToggleClick();
    QApplication::processEvents();
    const auto expectApart = [](stats_ui::HistogramChart& chart, const char* where) {
        std::vector<QRectF> sd;
        for (QCPItemText* label : chart.markLabels)
            if (label->text().endsWith(QStringLiteral("STd. Dev.")))
                sd.emplace_back(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition());
        ASSERT_EQ(sd.size(), 2u) << where;
        EXPECT_FALSE(sd[0].intersects(sd[1])) << where;
        const QRect plot = chart.axisRect()->rect();
        for (const QRectF& r : sd) EXPECT_TRUE(QRectF(plot).contains(r)) << where;
    };
    for (stats_ui::HistogramChart* chart : {page->ChartHist, page->ChartHist2}) {
        chart->replot();
        expectApart(*chart, "window");
        stats_ui::HistogramChart copy(1);
        stats_ui::CopyChartLook(*chart, copy);
        QPixmap paper(390, 260);
        QCPPainter painter(&paper);
        copy.toPainter(&painter, 390, 260);
        expectApart(copy, "copy");
    }
    for (int format : {0, 1}) {
        const QString pdf = ReportPdf(*page, QStringLiteral("histogram_close_sd"), format);
        const auto words = test_support::PdfWords(pdf);
        ASSERT_FALSE(words.empty());
        for (const auto& [a, b] : test_support::OverlappingWords(words))
            ADD_FAILURE() << "\"" << a.text.toStdString() << "\" over \"" << b.text.toStdString() << "\"";
    }
}

// Mean, median and mode within a class or two of each other: their labels, at heights only a few pixels apart on
// a small chart, stand apart and whole inside the plot (above or beside each other), in the window at its
// smallest, in a copy of the chart (BMP file, report) and on paper. They once touched or lay over each other.
TEST_F(StatsPagesTest, HistogramMeanMedianModeLabelsStandApartWhenTheMarksAreClose) {
    S().display.Quantity = 1;
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    ShrinkToSmallest();
    const auto& h = *page->Histograms();
    const double w = h.bins.ClassInterval;
    std::array<double, 3> modes{};
    for (int p = 1; p <= 2; ++p) {
        const auto& counts = h.periods[p].counts.Counts;
        modes[p] =
            h.bins.HistStart + static_cast<double>(std::max_element(counts.begin(), counts.end()) - counts.begin()) * w;
    }
    // `places`: where the mean, median and mode stand (in classes from the mode).
    const auto expectApart = [](stats_ui::HistogramChart& chart, const char* where,
                                const std::map<QString, double>& places) {
        std::vector<std::pair<QString, QRectF>> boxes;
        for (QCPItemText* label : chart.markLabels)
            boxes.emplace_back(label->text(),
                               QRectF(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition()));
        ASSERT_EQ(boxes.size(), 5u) << where;
        const QRectF plot(chart.axisRect()->rect());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(plot.contains(boxes[i].second)) << where << " " << boxes[i].first.toStdString();
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].second.intersects(boxes[j].second))
                    << where << " " << boxes[i].first.toStdString() << " / " << boxes[j].first.toStdString();
        }
        // Side by side, labels keep the order of their marks.
        for (const auto& [a, boxA] : boxes)
            for (const auto& [b, boxB] : boxes) {
                const bool sideBySide = boxA.top() < boxB.bottom() && boxB.top() < boxA.bottom();
                if (sideBySide && places.count(a) && places.count(b) && places.at(a) < places.at(b)) {
                    EXPECT_LT(boxA.center().x(), boxB.center().x())
                        << where << " " << a.toStdString() << " left of " << b.toStdString();
                }
            }
    };
    struct Row {
        double mean, median, sd;  // mean and median in classes from the mode; SD in classes, 0: the recording's
    };
    for (const Row& r : {Row{0.5, 1, 0}, Row{0, 0, 0}, Row{-1, 0.5, 0}, Row{1, -1, 1}}) {
        SCOPED_TRACE(testing::Message() << r.mean << " " << r.median << " " << r.sd);
        for (int p = 1; p <= 2; ++p) {
            S().results.PeriodResults[shell::ResMean](p, 1) = modes[p] + r.mean * w;
            S().results.PeriodResults[shell::ResMedian](p, 1) = modes[p] + r.median * w;
            if (r.sd > 0) S().results.PeriodResults[shell::ResSD](p, 1) = r.sd * w;
        }
        page->ShowToggleClick();
        QApplication::processEvents();
        const std::map<QString, double> places{
            {QStringLiteral("Mean"), r.mean}, {QStringLiteral("Median"), r.median}, {QStringLiteral("Mode"), 0}};
        for (stats_ui::HistogramChart* chart : {page->ChartHist, page->ChartHist2}) {
            chart->replot();
            expectApart(*chart, "window", places);
            stats_ui::HistogramChart copy(1);
            stats_ui::CopyChartLook(*chart, copy);
            QPixmap paper(390, 260);
            QCPPainter painter(&paper);
            copy.toPainter(&painter, 390, 260);
            expectApart(copy, "copy", places);
        }
        for (int format : {0, 1}) {
            const QString pdf = ReportPdf(*page, QStringLiteral("histogram_close_marks"), format);
            std::vector<test_support::PdfWord> marks;
            for (const test_support::PdfWord& word : test_support::PdfWords(pdf))
                if (QStringList{QStringLiteral("Mean"), QStringLiteral("Median"), QStringLiteral("Mode")}.contains(
                        word.text))
                    marks.push_back(word);
            ASSERT_EQ(marks.size(), 6u) << format;  // three labels on each chart
            for (std::size_t i = 0; i < marks.size(); ++i)
                for (std::size_t j = i + 1; j < marks.size(); ++j) {
                    const test_support::PdfWord& a = marks[i];
                    const test_support::PdfWord& b = marks[j];
                    // More than the frames around the texts apart (touching frames leave about 1 pt).
                    constexpr double kApart = 2.5;
                    const bool apart = std::max(b.xMin - a.xMax, a.xMin - b.xMax) >= kApart ||
                                       std::max(b.yMin - a.yMax, a.yMin - b.yMax) >= kApart;
                    EXPECT_TRUE(apart) << format << " \"" << a.text.toStdString() << "\" touches \""
                                       << b.text.toStdString() << "\"";
                }
        }
    }
}

// Confirming Preferences applies the Custom set and computes the histogram again, so that a change of how the
// line is drawn (stairs) shows at once.
TEST_F(StatsPagesTest, HistogramPreferencesRecompute) {
    shell_ui::InstallDesktopHooks(form->Hooks());
    S().settings.ActivePreferenceSet = 3;
    Set(S().settings.PreferenceSets[3], shell::pref::histogram::Stairs, false);
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ChartHist->line->lineStyle(), QCPGraph::lsLine);
    prompts.dialogs.push_back([](QDialog& d) {
        d.findChild<QCheckBox*>(QStringLiteral("CheckPV"))->setChecked(true);
        return static_cast<int>(QDialog::Accepted);
    });
    page->action(QStringLiteral("Preferences1"))->trigger();
    EXPECT_TRUE(Get(S().settings.PreferenceSets[3], shell::pref::histogram::Stairs));
    EXPECT_EQ(page->ChartHist->line->lineStyle(), QCPGraph::lsStepRight);
    EXPECT_EQ(page->ChartHist2->line->lineStyle(), QCPGraph::lsStepRight);
}

TEST_F(StatsPagesTest, HistogramExportAndReports) {
    S().display.Quantity = 1;
    THistForm* page = Open<THistForm>("Histogram1");
    ASSERT_NE(page, nullptr);
    const std::string text = SaveAsText(*page, "hist.txt");
    EXPECT_EQ(text.rfind("HISTOGRAM ANALYSIS\r\n", 0), 0u);
    EXPECT_NE(text.find("RR\t\tAWAKE\tSLEEP\r\n"), std::string::npos);
    EXPECT_NE(text.find("No. of Bars = " + std::to_string(page->Histograms()->bins.HistBarCount) + "\r\n"),
              std::string::npos);

    for (int format : {0, 1}) {
        const QString pdf = ReportPdf(*page, QStringLiteral("histogram"), format);
        const QString pdfText = PdfText(pdf);
        for (const QString& t : {QStringLiteral("HISTOGRAM"), QStringLiteral("[Awake] RRI"),
                                 QStringLiteral("d[A/S] HR"), QStringLiteral("Variability Index:")})
            EXPECT_TRUE(pdfText.contains(t)) << t.toStdString();
        // The statistic marks of the charts are labelled in small print, as on screen.
        const QString words = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const QRegularExpression median(
            QStringLiteral(R"re(yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">Median<)re"));
        int labels = 0;
        for (auto m = median.globalMatch(words); m.hasNext(); ++labels) {
            const QRegularExpressionMatch word = m.next();
            EXPECT_LT(word.captured(2).toDouble() - word.captured(1).toDouble(), 12.0);  // points
        }
        EXPECT_EQ(labels, 2);
    }
    // Mode and variability index of the quantity not shown are computed for the report too.
    const common_ui::ReportPage& report = page->PrepareReport(0)->pages.front();
    for (const char* cell : {"QRMemo3_5", "QRMemo3_12", "QRMemo5_5", "QRMemo5_12"}) {
        const auto* e = report.Find(QString::fromLatin1(cell));
        ASSERT_NE(e, nullptr) << cell;
        EXPECT_NE(e->text, QStringLiteral("-")) << cell;
        EXPECT_FALSE(e->text.startsWith(QStringLiteral("0"))) << cell;
    }
}

}  // namespace
}  // namespace stats_ui_test
