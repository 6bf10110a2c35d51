#pragma once
// The Poincaré page ("Poincare Plot", TScatForm): the return maps of the AWAKE (left) and SLEEP (right) periods
// with the identity and 3 SD1 lines, the SD1 and SD2 lines and the ellipse; SD1, SD2, SD1/SD2, CSI and CVI of each
// period under its chart; the table of sixteen figures; the read-out of the RR pair under the mouse. Its export
// has three forms (results, pairs with or without header) and its report shows both charts and both tables.

#include "analysis/shell/ui/analysis_page.h"
#include "analysis/stats/poincare.h"
#include "common/ui/report_page.h"

#include <QEvent>
#include <QPoint>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace common_ui {
class CrossHair;
}

namespace stats_ui {

class PoincareChart;

class TScatForm : public shell_ui::AnalysisPageBase {
    Q_OBJECT
public:
    // The report of the paper of `reportFormat` (0 A4, 1 Letter), as Print and Print Preview show it.
    const common_ui::ReportDocument* PrepareReport(int reportFormat) override;
    void SaveResults() override;  // File > Save As
    TScatForm(shell_ui::AnalysisHost& host, QWidget* parent = nullptr);
    ~TScatForm() override;

    // Display switches as the buttons and the Show menu set them (stored at once in the common settings).
    void sbPikaPlotClick();
    void sbLinePlotClick();
    void sbSDAClick();
    void sbEllClick();
    void Grid1Click();
    void sbResultsClick();
    void SpinEdit1Change(int size);
    void CheckSGAutoClick();
    // The read-out for a pair of axis values (what the mouse over a chart shows); nothing shown when outside.
    void ShowCursor(bool inside, double x, double y);
    // One step of dragging the result table with the mouse (press, move, release at a screen position); on release
    // its place is stored. The layout puts it back at its own place on the next resize.
    void DragTable(QEvent::Type type, QPoint globalPos);

    const shell::OneBased<stats::PoincareResult, 2>& Results() const { return results_; }

    PoincareChart* AwakeChart = nullptr;  // traced as "Chart3"
    PoincareChart* SleepChart = nullptr;  // traced as "Chart2"
    QTableWidget* ScatSGrid = nullptr;
    QToolButton *sbPikaPlot = nullptr, *sbLinePlot = nullptr, *sbSDA = nullptr, *sbEll = nullptr, *sbResults = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QCheckBox* CheckSGAuto = nullptr;
    shell::OneBased<std::array<QLabel*, 5>, 2> valueLabels{};  // SD1, SD2, SD1/SD2, CSI, CVI per period
    QLabel* Label2 = nullptr;                                  // RRn+1 read-out
    QLabel* Label4 = nullptr;                                  // RRn read-out

protected:
    void Opcija(const shell::PreferenceSet& set) override;
    QCustomPlot* PictureChart() override;
    QCustomPlot* SleepPictureChart() override;
    int PreferencesPage() const override { return shell_ui::desktop::kScatterPage; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void NafilajSerije();
    void NarisiTabelo();
    void NarisiGraf();
    void LayoutCharts();

    shell::OneBased<stats::PoincareResult, 2> results_{};
    double scaleLo_ = 0, scaleHi_ = 1;  // range of the plotted pairs in ms, for the automatic scale
    QWidget* chartPanel_ = nullptr;
    QWidget* readout_ = nullptr;
    std::unique_ptr<PoincareChart> printAwake_, printSleep_;
    QCustomPlot* logo_ = nullptr;
    std::unique_ptr<common_ui::ReportDocument> report_;
    std::unique_ptr<common_ui::CrossHair> awakeCross_, sleepCross_;
    bool ready_ = false;
    bool dragging_ = false;
    QPoint dragFrom_;
};

}  // namespace stats_ui
