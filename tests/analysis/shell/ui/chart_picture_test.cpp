// Pictures of a chart (Save as BMP File, Copy to Clipboard) show the chart without the cursor line that follows
// the mouse, and the cursor stays on the screen.

#include "analysis/shell/ui/chart_picture.h"
#include "common/ui/chart_tools.h"
#include "common/ui/scripted_prompter.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const ::testing::Environment* const kPictureEnv = test_support::AddQtEnvironment("qumo_picture_test");

// Pixels in the cursor's pure red.
int RedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++n;
        }
    return n;
}

TEST(ChartPictureTest, PicturesLeaveOutTheCursorLine) {
    QCustomPlot chart;
    chart.resize(300, 200);
    chart.xAxis->setRange(0, 10);
    chart.yAxis->setRange(0, 10);
    common_ui::CrossHair cross(&chart);
    cross.setPen(QPen(Qt::red, 2));
    cross.setHorizontal(true);
    chart.show();
    chart.replot();
    cross.showAt(5, 5);
    ASSERT_GT(RedPixels(chart.toPixmap(300, 200).toImage()), 100);  // the chart as the screen shows it

    shell_ui::CopyChartToClipboard(chart, QStringLiteral("Chart"));
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(RedPixels(copied), 0);

    QTemporaryDir dir;
    common_ui::ScriptedPrompter prompts;
    common_ui::ScopedPrompter scoped(prompts);
    const QString file = dir.filePath(QStringLiteral("chart.bmp"));
    prompts.saveFiles.push_back(file);
    shell_ui::SaveChartAsBmp(chart, dir.path(), nullptr);
    const QImage saved(file);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(RedPixels(saved), 0);

    EXPECT_TRUE(cross.isShown());
    EXPECT_TRUE(cross.layer()->visible());
}

}  // namespace
