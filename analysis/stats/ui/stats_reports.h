#pragma once
// The printed reports of the four statistics windows, one page each on A4 or Letter (portrait): the logo strip
// with the program line, the report title and the file name, the window's charts drawn as vectors, the result
// tables of the core texts, a foot rule and the time of printing.

#include "analysis/shell/session.h"
#include "analysis/stats/histogram_text.h"
#include "analysis/stats/poincare_text.h"
#include "analysis/stats/segmented_text.h"
#include "analysis/stats/summary_text.h"
#include "common/ui/report_page.h"

#include <QDateTime>
#include <QString>

class QCustomPlot;

namespace stats_ui {

// Texts of every report's head and foot.
struct ReportHead {
    QString programLine;  // ProgramName + " - " + ProgramTitle + " / " + VersionText
    QString fileName;     // file name of CurrentFileName without folder, upper case
    QString printed;      // date and time of printing
};
ReportHead ReportHeadOf(const shell::AnalysisSession& session, const QDateTime& printed);

// Poincaré ("POINCARE ANALYSIS"): both charts on the left, each period's times and sixteen figures on the right.
struct PoincareReportInput {
    shell::OneBased<stats::PeriodTimes, 2> times{};
    shell::OneBased<std::vector<stats::ResultLine>, 2> lines{};
    QCustomPlot* awake = nullptr;
    QCustomPlot* sleep = nullptr;
};
common_ui::ReportDocument PoincareReport(common_ui::Paper paper, const ReportHead& head, const PoincareReportInput& in,
                                         QCustomPlot* logo);

// Histogram ("HISTOGRAM"): both charts, then the table of both periods in both quantities with the differences.
common_ui::ReportDocument HistogramReport(common_ui::Paper paper, const ReportHead& head,
                                          const stats::HistogramReportTable& table, QCustomPlot* awake,
                                          QCustomPlot* sleep, QCustomPlot* logo);

// Segmented statistics: the window's chart, the summary block and the table.
common_ui::ReportDocument SegmentedReport(common_ui::Paper paper, const ReportHead& head,
                                          const stats::SegmentedReportTexts& texts, QCustomPlot* chart,
                                          QCustomPlot* logo);

// Summary statistics ("STATISTICS"): the time diagram, the period block and the table of the window's grids.
common_ui::ReportDocument SummaryReport(common_ui::Paper paper, const ReportHead& head,
                                        const stats::SummaryReportTexts& texts, QCustomPlot* timeDiagram,
                                        QCustomPlot* logo);

}  // namespace stats_ui
