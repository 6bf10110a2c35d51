#pragma once
// The main window on the example recording (8 h from 22:15) with the statistics pages installed and two periods
// placed: AWAKE 300 .. 4200 s, SLEEP 9000 .. 20000 s. Helpers open a page by its menu command and write reports
// as PDF files into the build folder.

#include "analysis/stats/ui/hist_form.h"
#include "analysis/stats/ui/scat_form.h"
#include "analysis/stats/ui/segstat_form.h"
#include "analysis/stats/ui/stat_form.h"
#include "analysis/stats/ui/stats_pages.h"
#include "common/ui/report_page.h"
#include "tests/analysis/shell/ui/main_form_fixture.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QProcess>
#include <QTableWidget>

namespace stats_ui_test {

namespace fs = std::filesystem;
using test_support::ReadText;

class StatsPagesTest : public qumo_test::MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        shell_ui::InstallAnalysisLaunch(parts);
        stats_ui::InstallStatisticsPages(parts);
        StartWithRecording();
        SetPeriods(300, 4200, 9000, 20000);
        prompts.messages.clear();
    }

    // The page opened by the main window's command `action`, or nullptr.
    template <class Page>
    Page* Open(const char* action) {
        form->action(QString::fromLatin1(action))->trigger();
        QApplication::processEvents();
        return form->findChild<Page*>();
    }

    // The page of type Page that is shown now (not one that is leaving).
    template <class Page>
    Page* Shown() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Page* shown = nullptr;
        for (Page* p : form->findChildren<Page*>())
            if (!p->isHidden()) shown = p;
        return shown;
    }

    // Writes the report as a PDF into the build folder; returns its path.
    static QString WriteReport(const common_ui::ReportDocument& doc, const QString& name) {
        const QString dir = QStringLiteral(QUMO_BUILD_DIR) + QStringLiteral("/reports");
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name;
        common_ui::WritePdf(doc, path);
        return path;
    }

    // File > Save As on `page`, confirmed with `name` in the test folder; returns what was written.
    template <class Page>
    std::string SaveAsText(Page& page, const char* name) {
        const fs::path file = root / name;
        prompts.saveFiles.push_back(QString::fromStdString(file.string()));
        page.action(QStringLiteral("SaveAs1"))->trigger();
        return ReadText(file);
    }

    // The page's report on A4 (format 0) or Letter (1), written as "<base>_a4.pdf" or "<base>_letter.pdf" with its
    // paper size checked; returns its path.
    template <class Page>
    static QString ReportPdf(Page& page, const QString& base, int format) {
        const QString pdf =
            WriteReport(*page.PrepareReport(format),
                        base + (format == 0 ? QStringLiteral("_a4.pdf") : QStringLiteral("_letter.pdf")));
        const QString size = PageSize(pdf);
        EXPECT_TRUE(size.contains(format == 0 ? QStringLiteral("A4") : QStringLiteral("letter"))) << size.toStdString();
        return pdf;
    }

    // Every cell of a results grid shows its whole text (none is cut to an ellipsis) and every column is seen.
    static void ExpectWholeCells(const QTableWidget* g) {
        SCOPED_TRACE(g->objectName().toStdString());
        int total = 0;
        for (int c = 0; c < g->columnCount(); ++c) {
            total += g->columnWidth(c);
            for (int r = 0; r < g->rowCount(); ++r) {
                const QTableWidgetItem* item = g->item(r, c);
                if (!item) continue;
                const int needed = QFontMetrics(item->font()).horizontalAdvance(item->text());
                EXPECT_LE(needed + 6, g->columnWidth(c)) << r << "," << c << " " << item->text().toStdString();
            }
        }
        EXPECT_LE(total, g->viewport()->width());
    }

    static QString Run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // "595.276 x 841.89 pts (A4)" or the Letter size, from pdfinfo.
    static QString PageSize(const QString& pdf) {
        for (const QString& line : Run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Page size:"))) return line.mid(10).trimmed();
        return {};
    }
    static QString PdfText(const QString& pdf) {
        return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
};

}  // namespace stats_ui_test
