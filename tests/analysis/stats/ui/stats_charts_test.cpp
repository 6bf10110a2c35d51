// The Poincaré chart's pair drawing: pairs collapsed to one per pixel cover exactly the pixels that drawing every
// pair covers, whatever the order of the pairs; the ranges of pairs kept in time order.
// The histogram marks keep their labels whole inside the plot near either end of the axis.

#include "analysis/stats/ui/stats_charts.h"

#include "../../../support/qt_app.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

const auto* const kQt = test_support::AddQtEnvironment("stats_charts_test");

struct Case {
    int pointSize;
    bool antialiased;
};

// The pixels (of the chart's picture) that differ from the picture without points.
std::vector<bool> Covered(stats_ui::PoincareChart& chart) {
    chart.points->setVisible(false);
    const QImage blank = chart.toPixmap(220, 220).toImage();
    chart.points->setVisible(true);
    const QImage drawn = chart.toPixmap(220, 220).toImage();
    std::vector<bool> covered;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) covered.push_back(drawn.pixel(x, y) != blank.pixel(x, y));
    return covered;
}

TEST(PoincareChartPairs, CollapsedPairsCoverTheSamePixelsAsEveryPair) {
    for (const Case c : {Case{3, false}, Case{4, true}, Case{10, true}, Case{10, false}}) {
        SCOPED_TRACE(c.pointSize);
        stats_ui::PoincareChart chart(1);
        chart.SetRange(600, 1200);
        chart.resize(220, 220);
        chart.replot();  // lays the chart out at the size drawn below
        chart.points->setAntialiasedScatters(c.antialiased);
        stats_ui::PoincareChart::Options o;
        o.pointSize = c.pointSize;
        chart.ApplyOptions(o);
        // Many pairs on few pixels (repeats and neighbours) in no particular order.
        QVector<double> xs, ys;
        std::uint32_t seed = 7;
        const auto next = [&seed](int n) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
        };
        const QRect area = chart.axisRect()->rect();
        for (int i = 0; i < 3000; ++i) {
            const int px = area.left() + 1 + next(area.width() / 3) * 3;
            const int py = area.top() + 1 + next(area.height() / 5) * 5;
            xs.push_back(chart.xAxis->pixelToCoord(px));
            ys.push_back(chart.yAxis->pixelToCoord(py));
        }
        chart.points->setData(xs, ys);
        auto* pairs = static_cast<stats_ui::PairScatter*>(chart.points);
        pairs->SetCollapse(false);
        const std::vector<bool> every = Covered(chart);
        pairs->SetCollapse(true);
        const std::vector<bool> collapsed = Covered(chart);
        // The page's own filling keeps the pairs in their order in time; the same pixels are covered.
        pairs->SetPairs(std::vector<double>(xs.begin(), xs.end()), std::vector<double>(ys.begin(), ys.end()));
        EXPECT_EQ(Covered(chart), collapsed);
        // Pairs are stamped at their nearest pixel, so the outlines may move by up to one pixel.
        const auto near = [](const std::vector<bool>& in, std::size_t at) {
            const int x = static_cast<int>(at % 220), y = static_cast<int>(at / 220);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < 220 && y + dy >= 0 && y + dy < 220 &&
                        in[static_cast<std::size_t>((y + dy) * 220 + x + dx)])
                        return true;
            return false;
        };
        for (std::size_t i = 0; i < every.size(); ++i) {
            if (every[i]) {
                ASSERT_TRUE(near(collapsed, i)) << "pixel " << i % 220 << "," << i / 220 << " lost";
            }
            if (collapsed[i]) {
                ASSERT_TRUE(near(every, i)) << "pixel " << i % 220 << "," << i / 220 << " added";
            }
        }
        EXPECT_NE(std::count(every.begin(), every.end(), true), 0);
    }
}

// Pairs kept in time order still give the axes their true extent (the chart editor's rescale uses it).
TEST(PoincareChartPairs, RangesCoverPairsInTimeOrder) {
    stats_ui::PoincareChart chart(2);
    chart.points->SetPairs({900, 700, 1100, 800}, {650, 1000, 720, 1200});
    EXPECT_EQ(chart.points->data()->at(0)->key, 900);  // not sorted by key
    bool found = false;
    EXPECT_EQ(chart.points->getKeyRange(found), QCPRange(700, 1100));
    EXPECT_TRUE(found);
    EXPECT_EQ(chart.points->getValueRange(found), QCPRange(650, 1200));
    EXPECT_EQ(chart.points->getValueRange(found, QCP::sdBoth, QCPRange(850, 1150)), QCPRange(650, 720));
    chart.points->SetPairs({}, {});
    chart.points->getKeyRange(found);
    EXPECT_FALSE(found);
}

}  // namespace

// A mark near either end of the axis, or on it (a mode in the top class of a fixed range), shows its whole label
// inside the plot; its bar stays at the value.
TEST(HistogramChartMarks, LabelsNearTheAxisEndsStayWholeInsideThePlot) {
    stats_ui::HistogramChart chart(1);
    chart.resize(600, 300);
    chart.SetRanges(500, 1100, 100);
    chart.SetMarks({{QStringLiteral("-STd. Dev."), 503, 100, Qt::darkGreen},
                    {QStringLiteral("Mean"), 800, 118, Qt::black},
                    {QStringLiteral("+STd. Dev."), 1098, 100, Qt::darkGreen},
                    {QStringLiteral("Mode"), 1100, 106, Qt::darkGreen},
                    {QStringLiteral("Median"), 500, 112, Qt::darkGreen}},
                   Qt::white);
    chart.replot();
    const QRect plot = chart.axisRect()->rect();
    ASSERT_EQ(chart.markLabels.size(), 5u);
    for (const QCPItemText* label : chart.markLabels) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->topLeft->pixelPosition().x(), plot.left());
        EXPECT_LE(label->bottomRight->pixelPosition().x(), plot.right());
    }
    EXPECT_DOUBLE_EQ(chart.markLabels[1]->position->coords().x(), 800);  // room enough: centred on its bar
    std::vector<double> keys;
    for (auto it = chart.marks->data()->constBegin(); it != chart.marks->data()->constEnd(); ++it)
        keys.push_back(it->key);
    EXPECT_EQ(keys, (std::vector<double>{500, 503, 800, 1098, 1100}));
}
