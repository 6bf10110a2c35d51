// The report page: chart copies that share their data, page sizes, rendering to PDF with page ranges.

#include "common/ui/report_page.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <qcustomplot.h>

#include <gtest/gtest.h>

namespace {

const ::testing::Environment* const kReportEnv = test_support::AddQtEnvironment("report_page_test");

TEST(ReportPage, CopyChartSeriesSharesTheDataAndNamesTheCopies) {
    QCustomPlot source;
    QCPGraph* a = source.addGraph();
    a->setName(QStringLiteral("Series2"));
    a->setData(QVector<double>{1, 2, 3}, QVector<double>{4, 5, 6}, true);
    a->setPen(QPen(Qt::red, 2));
    QCPGraph* b = source.addGraph();
    b->setName(QStringLiteral("Series5"));
    b->setVisible(false);
    source.xAxis->setRange(0, 10);
    source.yAxis->setLabel(QStringLiteral("RR Interval (ms)"));

    QCustomPlot report;
    for (int run = 0; run < 2; ++run) {  // copied anew each time, never accumulating
        common_ui::CopyChartSeries(source, report);
        // Fatal, because the lines below index both graphs.
        ASSERT_EQ(report.graphCount(), 2);
        EXPECT_EQ(report.graph(0)->name(), QStringLiteral("Series2copy"));
        EXPECT_EQ(report.graph(1)->name(), QStringLiteral("Series5copy"));
        // Compares the addresses of the two data containers, not their contents. Equal addresses
        // mean that the copy holds the source's own container, so a later change to the source's
        // data shows in the report as well.
        EXPECT_EQ(report.graph(0)->data().data(), a->data().data());
        EXPECT_EQ(report.graph(0)->pen(), a->pen());
        EXPECT_FALSE(report.graph(1)->visible());
        EXPECT_EQ(report.xAxis->range(), source.xAxis->range());
        EXPECT_EQ(report.yAxis->label(), QStringLiteral("RR Interval (ms)"));
    }
}

TEST(ReportPage, PageRangeAndCopiesChooseThePagesDrawn) {
    common_ui::ReportDocument doc;
    for (int i = 1; i <= 3; ++i) {
        common_ui::ReportPage page(common_ui::Paper::Letter);
        page.AddText(QStringLiteral("n"), QRectF(20, 20, 0, 10), QStringLiteral("Page %1").arg(i),
                     common_ui::ReportFont{});
        doc.pages.push_back(page);
    }
    // Letter is 8.5 inches wide: 8.5 x 25.4 = 215.9 mm.
    EXPECT_NEAR(doc.pages[0].SizeMm().width(), 215.9, 0.1);
    EXPECT_NEAR(doc.pages[0].Find(QStringLiteral("n"))->mm.right(), 215.9, 0.1);  // width 0: to the page edge
    struct Case {
        int first, last, copies, pages;
    } cases[] = {{0, 0, 1, 3}, {2, 3, 1, 2}, {2, 2, 3, 3}, {0, 0, 2, 6}, {3, 9, 1, 1}};
    for (const Case& c : cases) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The writer lives in its own block because the PDF is finished only when it is
            // destroyed; the buffer must not be read before that.
            QPdfWriter writer(&buffer);
            writer.setPageSize(common_ui::PageSizeOf(doc.paper()));
            ASSERT_TRUE(common_ui::RenderDocument(doc, writer, c.first, c.last, c.copies));
        }
        // Each page object of the PDF carries "/Type /Page" followed by a separator.
        const QByteArray pdf = buffer.data();
        // Without the separator the search would also count "/Type /Pages", the page tree's own
        // object.
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), c.pages)
            << c.first << ".." << c.last << " x" << c.copies;
    }
}

}  // namespace
