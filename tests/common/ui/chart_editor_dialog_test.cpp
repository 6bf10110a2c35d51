// The chart editor on a real QCustomPlot: axis range, automatic range, increment, title and labels, and each
// series' colour, width and visibility; refusals and Cancel.

#include "common/ui/chart_editor_dialog.h"
#include "common/ui/chart_tools.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/scripted_prompter.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Created during static initialisation, so the environment is registered before the first test
// runs. The fixture holds a QCustomPlot, and a widget may only be built once a QApplication
// exists.
const ::testing::Environment* const kQtEnvironment =
    test_support::AddQtEnvironment("chart_editor_test", /*fixedFont=*/true);

using common_ui::ChartEditorDialog;

class ChartEditorTest : public ::testing::Test {
protected:
    // The graphs hold keys 0 to 1000 in steps of 10 and values 500 to 600, while both axes show 0
    // to 100. The value axis therefore starts well away from its data, which lets a test see
    // whether an automatic range was really computed.
    void SetUp() override {
        plot.resize(600, 400);
        line = plot.addGraph();
        line->setName(QStringLiteral("Series1"));
        line->setPen(QPen(Qt::blue, 1));
        bars = plot.addGraph();
        bars->setName(QStringLiteral("Series2"));
        bars->setPen(QPen(Qt::black, 1));
        // Half-transparent on purpose: the series test checks that alpha 128 outlives a change of
        // colour.
        bars->setBrush(QColor(0, 0, 0, 128));
        QVector<double> x, y;
        for (int i = 0; i <= 100; ++i) {
            x << i * 10.0;
            y << 500 + i;
        }
        // The last argument says the keys are already sorted. QCustomPlot then skips its own sort,
        // so the loop above must keep them ascending.
        line->setData(x, y, true);
        bars->setData(x, y, true);
        plot.xAxis->setLabel(QStringLiteral("Time (s)"));
        plot.yAxis->setLabel(QStringLiteral("RR Interval (ms)"));
        plot.xAxis->setRange(0, 100);
        plot.yAxis->setRange(0, 100);
        // A frame axis without ticks or labels is not offered.
        plot.xAxis2->setVisible(true);
        // The top axis is visible and would be offered but for these two settings. The right axis
        // is hidden by default, which leaves two axes for the editor's list.
        plot.xAxis2->setTicks(false);
        plot.xAxis2->setTickLabels(false);
    }

    // Opens the editor through the prompter and runs `body` on it.
    void Edit(std::function<void(ChartEditorDialog&)> body) {
        // Queued before the editor is opened, because the prompter runs the script while
        // ShowChartEditor is still at work. When Edit returns, the changes are applied or dropped
        // and the plot can be checked.
        prompts.dialogs.push_back([body](QDialog& d) {
            d.show();
            QApplication::processEvents();
            // The cast is unchecked, so the queued script must meet the chart editor and no other
            // dialog.
            body(static_cast<ChartEditorDialog&>(d));
            return d.result();
        });
        common_ui::ShowChartEditor(plot);
    }

    template <class T>
    static T* Child(QWidget& w, const char* name) {
        // Searches all descendants by object name, so the names used in these tests must match
        // those set in the dialog. ASSERT cannot be used in a function that returns a value; a
        // missing child is recorded and the null pointer goes back to the caller.
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void Ok(QDialog& d) { Child<QPushButton>(d, "OKButton")->click(); }

    QCustomPlot plot;
    // Both graphs belong to the plot, which deletes them.
    QCPGraph* line = nullptr;
    QCPGraph* bars = nullptr;
    common_ui::ScriptedPrompter prompts;
    // Declared after the prompter it refers to, so it is destroyed first.
    common_ui::ScopedPrompter scoped{prompts};
};

// Asks the ticker directly for the axis's current range, so no replot is needed beforehand.
std::vector<double> Ticks(QCPAxis* axis) {
    QVector<double> ticks;
    axis->ticker()->generate(axis->range(), QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, nullptr);
    return {ticks.begin(), ticks.end()};
}

TEST_F(ChartEditorTest, AxisRangeIncrementTitleAndLabelsAreApplied) {
    Edit([this](ChartEditorDialog& d) {
        auto* axes = Child<QListWidget>(d, "AxisList");
        // A failed ASSERT leaves only this lambda; the checks after Edit still run.
        ASSERT_EQ(axes->count(), 2);  // bottom and left; the frame axis is left out
        EXPECT_EQ(axes->item(0)->text(), QStringLiteral("Bottom Axis (Time (s))"));
        axes->setCurrentRow(0);
        EXPECT_EQ(Child<QLineEdit>(d, "AxisMinimum")->text().toDouble(), 0.0);
        // Until the next line both limits read 100, a pair the editor refuses on OK. Setting the
        // text must not raise that message yet, as the test expects none at all.
        Child<QLineEdit>(d, "AxisMinimum")->setText(QStringLiteral("100"));
        Child<QLineEdit>(d, "AxisMaximum")->setText(QStringLiteral("400"));
        Child<QLineEdit>(d, "AxisIncrement")->setText(QStringLiteral("50"));
        Child<QLineEdit>(d, "AxisTitle")->setText(QStringLiteral("Elapsed"));
        // The same fields serve both axes, so changing the row has to store the bottom axis's
        // entries before the left axis's are shown.
        axes->setCurrentRow(1);
        Child<QCheckBox>(d, "AxisLabels")->setChecked(false);
        Child<QCheckBox>(d, "AxisAutomatic")->setChecked(true);
        // Back on the first axis its edits are still there.
        axes->setCurrentRow(0);
        EXPECT_EQ(Child<QLineEdit>(d, "AxisTitle")->text(), QStringLiteral("Elapsed"));
        Ok(d);
    });
    EXPECT_EQ(plot.xAxis->range(), QCPRange(100, 400));
    EXPECT_EQ(plot.xAxis->label(), QStringLiteral("Elapsed"));
    // The increment is counted from the minimum and reaches the maximum: 100 + 6 x 50 = 400, seven
    // ticks.
    EXPECT_EQ(Ticks(plot.xAxis), (std::vector<double>{100, 150, 200, 250, 300, 350, 400}));
    EXPECT_FALSE(plot.yAxis->tickLabels());
    // Automatic: the value axis follows the data of the visible series.
    EXPECT_DOUBLE_EQ(plot.yAxis->range().lower, 500);
    // The time axis now shows 100 to 400, where the values run only from 510 to 540. The expected
    // 500 to 600 means that the whole data counts, not just the part in view.
    EXPECT_DOUBLE_EQ(plot.yAxis->range().upper, 600);
    EXPECT_TRUE(prompts.messages.empty());

    // Increment 0 hands the spacing back to the chart's own ticker.
    Edit([](ChartEditorDialog& d) {
        // No row is chosen here or in the later axis edits, so the editor must open with the
        // bottom axis selected.
        Child<QLineEdit>(d, "AxisIncrement")->setText(QStringLiteral("0"));
        Ok(d);
    });
    EXPECT_FALSE(plot.xAxis->ticker().dynamicCast<common_ui::IncrementTicker>());
}

TEST_F(ChartEditorTest, IncrementKeepsClockTimeLabelsAndIgnoresAbsurdSteps) {
    QSharedPointer<common_ui::TimeTicker> time(new common_ui::TimeTicker);
    time->setDayFractions(true);
    plot.xAxis->setTicker(time);
    plot.xAxis->setRange(0.5, 0.5 + 2.0 / 24);  // 12:00 to 14:00
    Edit([](ChartEditorDialog& d) {
        Child<QLineEdit>(d, "AxisIncrement")->setText(QStringLiteral("0.0208333333"));  // half an hour
        Ok(d);
    });
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    QVector<double> ticks;
    QVector<QString> labels;
    plot.xAxis->ticker()->generate(plot.xAxis->range(), QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, &labels);
    ASSERT_GE(labels.size(), 3) << QStringList(labels.begin(), labels.end()).join(QLatin1Char(' ')).toStdString();
    // The typed step is slightly less than 1/48 day, so its tick falls a hair before 12:30. The
    // label has to round to the nearest second; cutting off would give 12:29:59.
    EXPECT_TRUE(labels.contains(QStringLiteral("12:30:00")));

    // A step that would draw millions of ticks falls back to the ticker's own spacing.
    auto inc = plot.xAxis->ticker().dynamicCast<common_ui::IncrementTicker>();
    ASSERT_TRUE(inc);
    // Set on the ticker itself, past the editor. The range of 2/24 day divided by 1e-9 would be
    // about 83 million ticks.
    inc->setIncrement(1e-9);
    ticks.clear();
    plot.xAxis->ticker()->generate(plot.xAxis->range(), QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, nullptr);
    EXPECT_LT(ticks.size(), 100);
}

TEST_F(ChartEditorTest, SeriesColourWidthAndVisibilityAreApplied) {
    // The colour button asks the prompter for its colour, so the answer must be queued before the
    // click.
    prompts.colours.push_back(QColor(200, 10, 10));
    Edit([](ChartEditorDialog& d) {
        auto* list = Child<QListWidget>(d, "SeriesList");
        ASSERT_EQ(list->count(), 2);
        list->setCurrentRow(1);
        Child<QPushButton>(d, "SeriesColour")->click();
        Child<QSpinBox>(d, "SeriesWidth")->setValue(3);
        list->setCurrentRow(0);
        // Still 1 after Series2 was given 3, so the shared width field is reloaded for each
        // series.
        EXPECT_EQ(Child<QSpinBox>(d, "SeriesWidth")->value(), 1);
        Child<QCheckBox>(d, "SeriesVisible")->setChecked(false);
        Ok(d);
    });
    EXPECT_FALSE(line->visible());
    EXPECT_EQ(line->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(bars->pen().color(), QColor(200, 10, 10));
    EXPECT_EQ(bars->pen().width(), 3);
    // The fill takes the colour and keeps its transparency.
    EXPECT_EQ(bars->brush().color(), QColor(200, 10, 10, 128));
    EXPECT_TRUE(bars->visible());
}

TEST_F(ChartEditorTest, MinimumNotBelowMaximumIsRefusedAndCancelChangesNothing) {
    Edit([](ChartEditorDialog& d) {
        Child<QLineEdit>(d, "AxisMinimum")->setText(QStringLiteral("80"));
        Child<QLineEdit>(d, "AxisMaximum")->setText(QStringLiteral("80"));
        Child<QLineEdit>(d, "AxisTitle")->setText(QStringLiteral("changed"));
        Ok(d);
        // A refused OK leaves the editor open, so the script has to cancel it to end the dialog.
        EXPECT_TRUE(d.isVisible());
        Child<QPushButton>(d, "CancelButton")->click();
    });
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Invalid MAXIMUM entry!")));
    EXPECT_EQ(plot.xAxis->range(), QCPRange(0, 100));
    EXPECT_EQ(plot.xAxis->label(), QStringLiteral("Time (s)"));

    // Emptied so that the count below covers the second editor alone.
    prompts.messages.clear();
    Edit([](ChartEditorDialog& d) {
        Child<QLineEdit>(d, "AxisMaximum")->setText(QStringLiteral("abc"));
        Ok(d);
        EXPECT_TRUE(d.isVisible());
        Child<QPushButton>(d, "CancelButton")->click();
    });
    ASSERT_EQ(prompts.messages.size(), 1u);
    // Text that is no number is answered with the permitted range.
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Invalid MAXIMUM entry!\nEnter a value from ")));
}

TEST_F(ChartEditorTest, PictureOfTheEditor) {
    Edit([](ChartEditorDialog& d) {
        // QUMO_BUILD_DIR must be a string literal, since QStringLiteral works on nothing else.
        const QString dir = QStringLiteral(QUMO_BUILD_DIR) + QStringLiteral("/pictures");
        QDir().mkpath(dir);
        d.grab().save(dir + QStringLiteral("/chart_editor_axis.png"));
        d.findChild<QTabWidget*>()->setCurrentIndex(1);
        // Lets the newly shown tab lay itself out and paint before it is grabbed.
        QApplication::processEvents();
        d.grab().save(dir + QStringLiteral("/chart_editor_series.png"));
        Child<QPushButton>(d, "CancelButton")->click();
    });
}

}  // namespace
