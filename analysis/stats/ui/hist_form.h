#pragma once
// The histogram page ("Histogram", THistForm): the histograms of the AWAKE (top) and SLEEP (bottom) periods over
// the same range with bars of raw counts, an optional line through the bar tops, the Gauss curve and the marks
// of mean, mean +- SD, mode and median; each period's statistics beside its chart; the bin tables; the RR / HR
// switch, the automatic or fixed horizontal scale, the class interval (TBarDlgForm) and the bar width.

#include "analysis/shell/ui/analysis_page.h"
#include "analysis/stats/histogram_text.h"
#include "analysis/stats/period_analysis.h"
#include "common/ui/report_page.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QSpinBox;
class QToolButton;

namespace common_ui {
class CrossHair;
class NumericEdit;
}  // namespace common_ui

namespace stats_ui {

class HistogramChart;

// "Set Class Interval": the width of the classes of the shown quantity, 0.1 .. 100, four decimals.
class TBarDlgForm : public QDialog {
    Q_OBJECT
public:
    TBarDlgForm(int quantity, bool fineSampling, QWidget* parent = nullptr);
    common_ui::NumericEdit* BarEdit = nullptr;
    QLabel* Label1 = nullptr;  // "* Standard=7.8125", RR only
    QLabel* Label3 = nullptr;  // "Width (ms)" / "Width (bpm)"
    void accept() override;
};

class THistForm : public shell_ui::AnalysisPageBase {
    Q_OBJECT
public:
    // The report of the paper of `reportFormat` (0 A4, 1 Letter), as Print and Print Preview show it.
    const common_ui::ReportDocument* PrepareReport(int reportFormat) override;
    void SaveResults() override;  // File > Save As
    THistForm(shell_ui::AnalysisHost& host, QWidget* parent = nullptr);
    ~THistForm() override;

    void sbRRClick();        // RR or HR as the pair of buttons says, then recompute
    void CheckYAutoClick();  // automatic or fixed horizontal scale, then recompute
    void ShowToggleClick();  // a display switch changed: redraw and store
    void Grid1Click();
    void SpinEdit1Change(int width);  // bar width in percent
    void SetBarWidth1Click();         // the class-interval dialog
    // The cursor line at axis value x in both charts and the read-out, as the mouse shows them; nullopt = outside
    // both charts (no line; the SLEEP read-out shows 0).
    void ShowCursor(std::optional<double> x);
    // The cursor line of period p's chart.
    const common_ui::CrossHair& CursorLine(int p) const { return *cursorLines_[p]; }

    int Quantity() const;
    const std::optional<stats::PeriodHistograms>& Histograms() const { return histograms_; }

    HistogramChart* ChartHist = nullptr;   // AWAKE
    HistogramChart* ChartHist2 = nullptr;  // SLEEP
    QToolButton *sbBarPlot = nullptr, *sbLinePlot = nullptr, *sbGaussPlot = nullptr, *sbStatPlot = nullptr,
                *sbTable = nullptr, *sbTseg = nullptr, *sbRR = nullptr, *sbHR = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QCheckBox* CheckYAuto = nullptr;
    // Per period: Mean, Std. Dev., Mode, Median, Dispersion, Skeweness, Kurtosis, Variability Index.
    shell::OneBased<std::array<QLabel*, 8>, 2> valueLabels{};
    shell::OneBased<QLabel*, 2> outsideLabels{};  // beats outside the drawn range
    shell::OneBased<QLabel*, 2> quantityLabels{}, midLabels{};
    QLabel* LabelFreq = nullptr;  // class interval

protected:
    void Opcija(const shell::PreferenceSet& set) override;
    QCustomPlot* PictureChart() override;
    QCustomPlot* SleepPictureChart() override;
    int PreferencesPage() const override { return shell_ui::desktop::kHistogramPage; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Recompute();
    void NarisiHist();
    void FillPanels();
    void FillTables();
    // The range of quantity q: the axis [lo, hi], and where the bins are made from (the first class is the one
    // centred on the last multiple of the class interval not above binsFrom; the last ends at or beyond hi).
    struct HistRange {
        double lo, hi, binsFrom;
    };
    HistRange RangeOf(int q) const;
    stats::HistogramTextInput TextInput() const;

    std::optional<stats::PeriodHistograms> histograms_;
    stats::HistogramFigureTable figures_{};
    bool ready_ = false;
    std::unique_ptr<HistogramChart> printAwake_, printSleep_;
    QCustomPlot* logo_ = nullptr;
    std::unique_ptr<common_ui::ReportDocument> report_;
    shell::OneBased<std::unique_ptr<common_ui::CrossHair>, 2> cursorLines_;
};

}  // namespace stats_ui
