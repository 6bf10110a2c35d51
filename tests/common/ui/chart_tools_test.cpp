// The shared widgets: the numeric edit's invalid-entry behaviour when the field is left, the time ticker's
// labels, and the line tool's drag on its own layer.

#include "common/ui/chart_tools.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/scripted_prompter.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QDialog>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const ::testing::Environment* const kChartToolsEnv = test_support::AddQtEnvironment("chart_tools_test");

TEST(NumericEdit, LeavingTheFieldWithAnInvalidValueBeepsReportsAndTakesTheFocusBack) {
    common_ui::ScriptedPrompter prompts;
    common_ui::ScopedPrompter scoped(prompts);
    QDialog dialog;
    auto* edit = new common_ui::NumericEdit(&dialog);
    edit->setRange(1, 10000);
    edit->setEntryName(QStringLiteral("MAXIMUM"));
    auto* other = new common_ui::NumericEdit(&dialog);
    other->setRange(0, 100);
    other->setValue(5);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(other);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());

    edit->setText(QStringLiteral("0"));
    other->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Invalid MAXIMUM entry!\nEnter a value from 1 to 10000."));
    EXPECT_EQ(prompts.messages[0].icon, common_ui::Icon::Error);
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_TRUE(edit->hasFocus());

    // A valid value (either decimal separator) leaves quietly.
    edit->setText(QStringLiteral("12,0"));
    other->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_DOUBLE_EQ(edit->value(), 12.0);
}

TEST(TimeTicker, LabelsSecondsAndClockTimes) {
    QCustomPlot plot;
    QSharedPointer<common_ui::TimeTicker> ticker(new common_ui::TimeTicker);
    QVector<double> ticks;
    QVector<QString> labels;
    ticker->generate(QCPRange(0, 1000), QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, &labels);
    EXPECT_TRUE(labels.contains(QStringLiteral("1000")));
    EXPECT_FALSE(labels.join(QString()).contains(QLatin1Char(',')));  // "###0.###": no grouping
    ticker->setDayFractions(true);
    ticks.clear();
    labels.clear();
    ticker->generate(QCPRange(22.0 / 24, 30.0 / 24), QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, &labels);
    EXPECT_TRUE(labels.contains(QStringLiteral("0:00:00")));  // past midnight the clock starts again
    EXPECT_TRUE(labels.contains(QStringLiteral("23:00:00")) || labels.contains(QStringLiteral("22:00:00")));
    EXPECT_EQ(common_ui::TimeTicker::ClockLabel((9 * 3600 + 5 * 60 + 7) / 86400.0), QStringLiteral("9:05:07"));
}

// Every label is the value of its grid line: automatic steps of 1, 2 or 5 x 10^k (never 2.5 shown as "53"), a
// fixed scale keeps the user's increment from the minimum and ends at the maximum.
TEST(ValueTicker, LabelsStateTheirValues) {
    struct Row {
        double lower, upper;
        double fixedIncrement;  // 0: automatic
        QStringList labels;
    };
    const Row rows[] = {
        {50, 67.5, 0, {"50", "52", "54", "56", "58", "60", "62", "64", "66"}},
        {0.5, 1.2, 0, {"0.5", "0.6", "0.7", "0.8", "0.9", "1", "1.1", "1.2"}},
        {400, 1600, 0, {"400", "600", "800", "1000", "1200", "1400", "1600"}},
        {45, 90, 8, {"45", "53", "61", "69", "77", "85", "90"}},
        {45, 90, 10, {"45", "55", "65", "75", "90"}},  // 85 would crowd the maximum
        {0.25, 1.5, 0.25, {"0.25", "0.5", "0.75", "1", "1.25", "1.5"}},
    };
    for (const Row& r : rows) {
        QSharedPointer<common_ui::ValueTicker> ticker(new common_ui::ValueTicker);
        ticker->setTickCount(8);
        if (r.fixedIncrement > 0) ticker->setFixedScale(r.lower, r.upper, r.fixedIncrement);
        QVector<double> ticks;
        QVector<QString> labels;
        ticker->generate(QCPRange(r.lower, r.upper), QLocale::c(), QLatin1Char('f'), 0, ticks, nullptr, &labels);
        EXPECT_EQ(QStringList(labels.begin(), labels.end()), r.labels) << r.lower << " - " << r.upper;
    }
}

// A plot whose axis rectangle is the whole widget, `length` pixels wide, with the x range `range`; replotted
// twice, as tickers that keep labels apart measure the axis of the last layout.
struct BarePlot {
    QCustomPlot plot;
    BarePlot(int length, QCPRange range, QSharedPointer<QCPAxisTicker> ticker) {
        plot.axisRect()->setAutoMargins(QCP::msNone);
        plot.axisRect()->setMargins(QMargins(0, 0, 0, 0));
        plot.xAxis->setTicker(ticker);
        plot.xAxis->setRange(range);
        plot.resize(length, 120);
        plot.show();
        QApplication::processEvents();
        plot.replot();
        plot.replot();
    }
    // The labels in range, and whether neighbours leave at least a blank between them.
    QStringList Labels(bool* apart) const {
        const QFontMetricsF fm(plot.xAxis->tickLabelFont());
        QStringList texts;
        double lastRight = -1e9;
        *apart = true;
        for (int i = 0; i < plot.xAxis->tickVector().size(); ++i) {
            const double t = plot.xAxis->tickVector()[i];
            if (!plot.xAxis->range().contains(t)) continue;
            const QString text = plot.xAxis->tickVectorLabels()[i];
            const double w = fm.horizontalAdvance(text), x = plot.xAxis->coordToPixel(t);
            if (x - w / 2 - lastRight < fm.horizontalAdvance(QLatin1Char(' '))) *apart = false;
            lastRight = x + w / 2;
            texts << text;
        }
        return texts;
    }
};

// Tickers that keep their labels apart take the next readable step where neighbours would touch: a value axis
// goes from 200 to 250 (not to 500, where one label would be left), a seconds axis and a clock axis thin out on a
// narrow chart and keep their usual steps on a wide one.
TEST(Tickers, KeepingLabelsApartTakesTheNextReadableStep) {
    {
        QCustomPlot probe;
        const QFontMetricsF fm(probe.xAxis->tickLabelFont());
        const QCPRange range(442, 1495);
        // Room for labels 250 ms apart, not for 200 ms.
        const int length = static_cast<int>(std::ceil((fm.horizontalAdvance(QStringLiteral("1000")) + fm.height()) *
                                                      range.size() / 250)) +
                           2;
        QSharedPointer<common_ui::ValueTicker> ticker(new common_ui::ValueTicker);
        ticker->setTickCount(8);
        BarePlot bare(length, range, ticker);
        ticker->setKeepLabelsApart(bare.plot.xAxis);
        bare.plot.replot();
        bare.plot.replot();
        bool apart = false;
        EXPECT_EQ(bare.Labels(&apart).join(QLatin1Char(' ')).toStdString(), "500 750 1000 1250") << length;
        EXPECT_TRUE(apart);
    }
    struct Row {
        bool clock;
        QCPRange range;
        int length;
        int leastLabels;
    };
    const Row rows[] = {
        {false, {0, 30000}, 150, 2},
        {false, {0, 30000}, 300, 3},
        {false, {0, 30000}, 1400, 7},
        {true, {22.0 / 24, 30.0 / 24}, 150, 2},
        {true, {22.0 / 24, 30.0 / 24}, 1400, 7},
    };
    for (const Row& r : rows) {
        QSharedPointer<common_ui::TimeTicker> ticker(new common_ui::TimeTicker);
        ticker->setTickCount(8);
        ticker->setDayFractions(r.clock);
        BarePlot bare(r.length, r.range, ticker);
        ticker->setKeepLabelsApart(bare.plot.xAxis);
        bare.plot.replot();
        bare.plot.replot();
        bool apart = false;
        const QStringList labels = bare.Labels(&apart);
        EXPECT_TRUE(apart) << r.length << ": " << labels.join(QLatin1Char(' ')).toStdString();
        EXPECT_GE(labels.size(), r.leastLabels) << r.length << ": " << labels.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(LineTool, DraggingALineReportsItsPositionAndReplotsOnlyTheToolLayers) {
    QCustomPlot plot;
    plot.resize(600, 400);
    plot.xAxis->setRange(0, 100);
    common_ui::LineTool tool(&plot);
    const int line = tool.addLine(QPen(Qt::red, 3));
    const int band = tool.addBand(Qt::yellow, QPen(Qt::yellow));
    tool.setLinePosition(line, 20);
    tool.setBand(band, 20, 50);
    plot.show();
    plot.replot();
    EXPECT_EQ(tool.layer()->mode(), QCPLayer::lmBuffered);
    EXPECT_EQ(tool.bandLayer()->mode(), QCPLayer::lmBuffered);
    EXPECT_LT(plot.layer(QStringLiteral("main"))->index(), tool.layer()->index());
    EXPECT_GT(plot.layer(QStringLiteral("main"))->index(), tool.bandLayer()->index());

    std::vector<std::pair<double, bool>> events;
    QObject::connect(&tool, &common_ui::LineTool::lineDragged,
                     [&](int, double key, bool finished) { events.emplace_back(key, finished); });
    const int y = plot.axisRect()->rect().center().y();
    const QPoint from(static_cast<int>(plot.xAxis->coordToPixel(20)), y);
    const QPoint to(static_cast<int>(plot.xAxis->coordToPixel(70)), y);
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&plot, to);
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_GE(events.size(), 2u);
    EXPECT_FALSE(events.front().second);
    EXPECT_TRUE(events.back().second);
    EXPECT_NEAR(events.back().first, 70, 0.5);
    EXPECT_NEAR(tool.linePosition(line), 70, 0.5);

    // A press away from every line drags nothing.
    events.clear();
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_TRUE(events.empty());
}

TEST(CrossHair, MovingTheCursorLeavesNoTrail) {
    QCustomPlot plot;
    plot.resize(400, 300);
    plot.xAxis->setRange(0, 100);
    plot.yAxis->setRange(0, 100);
    common_ui::CrossHair cross(&plot);
    cross.setPen(QPen(QColor(255, 0, 0), 3));
    plot.show();
    plot.replot();
    const int y = static_cast<int>(plot.yAxis->coordToPixel(50));
    auto red = [&](double key) {
        const QImage image = plot.grab().toImage();
        const QColor c = image.pixelColor(static_cast<int>(std::lround(plot.xAxis->coordToPixel(key))), y);
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    };
    cross.showAt(30, 50);
    EXPECT_TRUE(red(30));
    cross.showAt(60, 50);
    EXPECT_TRUE(red(60));
    EXPECT_FALSE(red(30));  // the old line is gone
    cross.hide();
    EXPECT_FALSE(red(60));
    EXPECT_EQ(cross.layer()->mode(), QCPLayer::lmBuffered);
}

// A period band and full-height marks cover the plot from its bottom row to its top whatever the value axis shows
// (negative, far beyond any value they hold, reversed), and an axis rescaled to its plottables leaves them out.
TEST(FullHeightGraphs, FillThePlotsHeightWhateverTheValueAxis) {
    QCustomPlot plot;
    plot.xAxis->setRange(0, 100);
    plot.xAxis->setTicks(false);  // no tick marks on the columns looked at
    auto* line = plot.addGraph();
    line->setData({0, 100}, {600, 1200});
    auto* band = new common_ui::PeriodBand(plot.xAxis, plot.yAxis);
    band->setBrush(QColor(0, 200, 0));
    band->SetPeriod(20, 50);
    auto* marks = new common_ui::FullHeightMarks(plot.xAxis, plot.yAxis);
    marks->setPen(QPen(QColor(0, 0, 255), 1));
    marks->setAntialiased(false);
    marks->SetMarks({80, 70});
    ASSERT_EQ(marks->dataCount(), 2);
    EXPECT_EQ(marks->data()->constBegin()->key, 70);

    plot.yAxis->rescale(true);
    EXPECT_EQ(plot.yAxis->range(), QCPRange(600, 1200));

    const struct {
        double lower, upper;
        bool reversed;
    } axes[] = {{-5, -1, false}, {600, 1200, false}, {-20000, 500000, false}, {0, 1, true}};
    for (const auto& a : axes) {
        SCOPED_TRACE(testing::Message() << a.lower << ".." << a.upper << (a.reversed ? " reversed" : ""));
        plot.yAxis->setRange(a.lower, a.upper);
        plot.yAxis->setRangeReversed(a.reversed);
        const QImage image = plot.toPixmap(400, 300).toImage();
        const QRect r = plot.axisRect()->rect();
        const int bandX = static_cast<int>(plot.xAxis->coordToPixel(35));
        const int markX = static_cast<int>(std::lround(plot.xAxis->coordToPixel(70)));
        for (const int y : {r.top(), r.center().y(), r.bottom() - 2}) {  // the axis line lies on the last
            EXPECT_EQ(image.pixelColor(bandX, y), QColor(0, 200, 0)) << "band at row " << y;
            bool marked = false;
            for (int dx = -1; dx <= 1; ++dx) marked = marked || image.pixelColor(markX + dx, y) == QColor(0, 0, 255);
            EXPECT_TRUE(marked) << "mark at row " << y;
        }
    }
}

}  // namespace
