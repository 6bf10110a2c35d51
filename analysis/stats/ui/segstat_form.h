#pragma once
// The segmented statistics page ("Segmented Statistics", TSegStatForm): mean, SD, SE, confidence intervals and
// segment figures of both periods side by side, the AWAKE/SLEEP t value and line coefficients, and a chart of
// each period's mean and SD at its centre over the resampled tachogram with the time segments and period bands.

#include "analysis/shell/ui/analysis_page.h"
#include "analysis/stats/segmented_text.h"
#include "common/ui/report_page.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QToolButton;

namespace common_ui {
class CrossHair;
}

namespace stats_ui {

class SegmentedChart;

class TSegStatForm : public shell_ui::AnalysisPageBase {
    Q_OBJECT
public:
    // The report of the paper of `reportFormat` (0 A4, 1 Letter), as Print and Print Preview show it.
    const common_ui::ReportDocument* PrepareReport(int reportFormat) override;
    void SaveResults() override;  // File > Save As
    TSegStatForm(shell_ui::AnalysisHost& host, QWidget* parent = nullptr);
    ~TSegStatForm() override;

    void sbRRClick();         // quantity from the RR / HR pair, then refill and redraw
    void CheckSGAutoClick();  // automatic or fixed value axis
    void SwitchClick();       // a switch button or Show item changed
    void Grid1Click();
    // The cross-hair and the read-out at axis position (x, y), as the mouse shows them; outside the plot there is
    // no cross-hair and both read-outs read "0".
    void ShowCursor(bool inside, double x, double y = 0);
    const common_ui::CrossHair& CursorLine() const { return *cross_; }

    int Quantity() const;

    SegmentedChart* ChartEBars = nullptr;
    QToolButton *sbError = nullptr, *sbErrorBar = nullptr, *sbLine = nullptr, *sbSTD = nullptr,
                *sbTimeDiagram = nullptr, *sbShowSeg = nullptr, *sbAS = nullptr, *sbRR = nullptr, *sbHR = nullptr;
    QCheckBox* CheckSGAuto = nullptr;
    // Per period: Time, Mean Value, Std. Dev., Std. Err., 95 % CI, 99 % CI, No. of Segments, SDANN, SDNN Index,
    // SDASD.
    shell::OneBased<std::array<QLabel*, 10>, 2> valueLabels{};
    std::array<QLabel*, 3> comparisonLabels{};  // t Value, Coef. A, Coef. B
    QLabel* Label2 = nullptr;                   // "RR=" / "HR="
    QLabel* TempY = nullptr;
    QLabel* tempT = nullptr;

protected:
    void Opcija(const shell::PreferenceSet& set) override;
    QCustomPlot* PictureChart() override;
    int PreferencesPage() const override { return shell_ui::desktop::kSegmentedStatisticsPage; }
    // Open starts the next recording's sequential FFT on its default screen.
    void BeforeOpen() override { Session().system.SeqFftDefaultScreen = 0; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void IzracunajGraf();
    void NarisiGraf();
    stats::SegmentedInput Input() const;

    bool ready_ = false;
    std::unique_ptr<common_ui::CrossHair> cross_;
    std::unique_ptr<SegmentedChart> print_;
    QCustomPlot* logo_ = nullptr;
    std::unique_ptr<common_ui::ReportDocument> report_;
};

}  // namespace stats_ui
