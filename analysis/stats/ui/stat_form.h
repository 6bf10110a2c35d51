#pragma once
// The summary statistics page ("Statistics", TStatForm): every time-domain result of both periods in both
// quantities with the AWAKE - SLEEP differences, the period information, the NN threshold choice and the decimal
// places; its text export and its report with the time diagram. Also the "Decimal Places" dialog (TStatDlgForm).

#include "analysis/shell/ui/analysis_page.h"
#include "analysis/stats/summary_text.h"
#include "common/ui/report_page.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCustomPlot;
class QLabel;
class QTableWidget;

namespace common_ui {
class NumericEdit;
}

namespace stats_ui {

class StatChart;

class TStatDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TStatDlgForm(QWidget* parent = nullptr);
    common_ui::NumericEdit* stdec1Edit = nullptr;  // basic decimals, 0..10
    common_ui::NumericEdit* stdec2Edit = nullptr;  // extended decimals, 0..10
    void accept() override;
};

class TStatForm : public shell_ui::AnalysisPageBase {
    Q_OBJECT
public:
    // The report of the paper of `reportFormat` (0 A4, 1 Letter), as Print and Print Preview show it.
    const common_ui::ReportDocument* PrepareReport(int reportFormat) override;
    void SaveResults() override;  // File > Save As
    TStatForm(shell_ui::AnalysisHost& host, QWidget* parent = nullptr);
    ~TStatForm() override;

    void NarisiStat();                // fills both grids from the period results
    void RadioGroup1Click(int item);  // 0 NN50, 1 NN27, 2 the custom threshold of NEdit1
    void NEdit1Change();              // a new custom value clears the choice until the item is chosen again
    void DecimalPlaces1Click();       // the Decimal Places dialog
    const stats::SummaryTables& Tables() const { return tables_; }

    QTableWidget* SSGrid2 = nullptr;  // the main table, 7 x 22
    QTableWidget* SSgrid1 = nullptr;  // the period information, 3 x 3
    QButtonGroup* RadioGroup1 = nullptr;
    common_ui::NumericEdit* NEdit1 = nullptr;

protected:
    void Opcija(const shell::PreferenceSet& set) override;
    int PreferencesPage() const override { return shell_ui::desktop::kStatisticsPage; }

private:
    stats::SummaryInput Input() const;
    void FillGrids();

    stats::SummaryTables tables_;
    bool ready_ = false;
    StatChart* timeDiagram_ = nullptr;  // Chart1, only for the report
    QCustomPlot* logo_ = nullptr;
    std::unique_ptr<common_ui::ReportDocument> report_;
    QWidget* panels_ = nullptr;
};

}  // namespace stats_ui
