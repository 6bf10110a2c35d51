#pragma once
// What the FFT and the autoregressive spectrum pages share on top of the analysis page base: the AWAKE and SLEEP
// charts with their band tables, the right-hand panel with the period ratios and the cursor readout, the switches
// both pages have (normalised units, band areas, band tables, axis grid), the band-limits command, the chart
// editor, the export dialog and the report. Each page adds its own controls and computation.

#include "analysis/shell/ui/analysis_page.h"
#include "analysis/spectral/band_texts.h"
#include "analysis/spectral/bands.h"
#include "analysis/spectral/spectral_export.h"
#include "analysis/spectral/ui/spectral_report.h"
#include "analysis/spectral/ui/spectrum_chart.h"

#include <QLabel>

#include <array>
#include <functional>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QFrame;
class QToolButton;
class QVBoxLayout;

namespace spectral_ui {

// The preference keys of a spectrum page's chart style: the FFT and AR pages keep the same fields under their own
// numbers. The FFT page's bars and smoothed line are read by the page itself.
struct SpectrumStyleKeys {
    shell::pref::ColourKey line, panel, endColour, grid, axis, cursor, plot1Back, plot2Back;
    std::array<shell::pref::ColourKey, spectral::kBandCount> bands;
    std::array<shell::pref::PatternKey, spectral::kBandCount> patterns;
    shell::pref::FlagKey gradientVisible, noBack, widerPlotLine;
    shell::pref::DirectionKey gradientDirection;
};

class SpectrumPage : public shell_ui::AnalysisPageBase {
    Q_OBJECT
public:
    SpectrumPage(shell_ui::AnalysisHost& host, shell_ui::AnalysisKind kind, bool withBars, bool withSmooth,
                 QWidget* parent);
    ~SpectrumPage() override;

    SpectrumChart* Chart(int period) const { return charts_[static_cast<std::size_t>(period - 1)]; }
    // The ratio labels of a period: LF/HF, lf/(lf+hf), hf/(lf+hf), CCVLF, CCVHF.
    const std::array<QLabel*, 5>& RatioLabels(int period) const {
        return ratios_[static_cast<std::size_t>(period - 1)];
    }
    QLabel* FreqLabel() const { return freqLabel_; }
    QLabel* SpectrumLabel(int period) const { return spectrumLabels_[static_cast<std::size_t>(period - 1)]; }
    QLabel* SmoothLabel(int period) const { return smoothLabels_[static_cast<std::size_t>(period - 1)]; }
    // The cursor readout at a frequency (what a mouse move over either chart shows).
    void ShowReadout(double frequency);
    // The cursor lines of both charts taken away and the readout cleared (the mouse left the plots).
    void HideCursor();

    // The report of the page on a paper (0 A4, 1 Letter), as Print and Preview build it.
    const common_ui::ReportDocument* BuildReport(int reportFormat) { return PrepareReport(reportFormat); }

    // Shared commands.
    void AreaLimitsClick();
    void NormalizedClick(bool on);  // sbNU / Units1
    void AreasClick(bool on);       // sbAreaPlot / View2
    void ResultsClick(bool on);     // sbRes / Results1
    void GridClick();               // Grid1
    void ChartEditorClick();        // ChartEditor2
    void PrinterSetupClick();       // FilePrintSetupItem

protected:
    // ---- what each page provides
    virtual void Recompute() = 0;  // computes both periods and redraws
    virtual bool Normalized() const = 0;
    virtual void SetNormalized(bool on) = 0;
    virtual double ReadoutValue(int period, double frequency) const = 0;
    virtual double SmoothReadoutValue(int, double) const { return spectral::kUndefined; }
    virtual bool ComposedBandMessages() const = 0;
    virtual shell::pref::CommonFlagKey GridKey() const = 0;
    virtual shell::pref::CommonIntKey TableLeftKey() const = 0;
    virtual shell::pref::CommonIntKey TableTopKey() const = 0;
    virtual shell::pref::CommonFlagKey ResultsKey() const = 0;
    // The export text of a form; the report's fields.
    virtual std::string ExportText(spectral::ExportForm form) = 0;
    virtual shell::pref::CommonIntKey ExportFormKey() const = 0;
    virtual SpectrumReportFields ReportFields() const = 0;
    virtual SpectrumReportGeometry ReportGeometry(common_ui::Paper paper) const = 0;

    // ---- helpers for the pages
    // The chart style of a preference set; `more` adds the page's own fields. Applies it to both charts, each
    // with its own background.
    void ApplyChartStyle(const shell::PreferenceSet& set, const SpectrumStyleKeys& keys,
                         const std::function<void(SpectrumChartStyle&)>& more = {});
    // A checkable tool-bar button of the page (its toggled state is the setting).
    // A checkable button of the page (its state is the setting), in the tool bar or in `into`.
    QToolButton* ToggleButton(const char* name, const QString& text, const QString& hint, QBoxLayout* into = nullptr);
    // Runs a command; a failure is shown and the page carries on.
    void Guard(const std::function<void()>& command);
    shell::CommonTable& Common() const { return Session().settings.CommonSettings; }
    spectral::BandTable Bands() const { return spectral::BandTableOf(Session().system); }
    double TotalPowerLimit() const;
    spectral::ExportHeader Header() const;
    QVBoxLayout* PanelLayout() const { return panelLayout_; }  // the right-hand panel, below the readout
    QMenu* AreaMenu() const { return areaMenu_; }
    QMenu* ViewMenu() const { return viewMenu_; }
    QToolButton* NUButton() const { return sbNU_; }
    QToolButton* AreaButton() const { return sbAreaPlot_; }
    QToolButton* ResultsButton() const { return sbRes_; }
    // The checks of the shared switches follow the stored state.
    void SyncSharedControls();
    // After a computation: ratio labels, band tables and area visibility of a period (nullptr: no results).
    void ShowPeriodResults(int period, const std::array<spectral::BandResult, spectral::kBandCount>* bands,
                           const spectral::BandTotals& totals, const spectral::Ratios& ratios,
                           const std::string& powerHeader);
    // Fills a period's band areas from the spectrum values the walk ran on (x(i), y(i) over the band's points).
    template <class X, class Y>
    void FillAreas(int period, const std::array<spectral::BandResult, spectral::kBandCount>& bands, X x, Y y);
    void ApplyAreaVisibility();
    void ShowComputationMessages(const QStringList& messages);

    const common_ui::ReportDocument* PrepareReport(int reportFormat) override;
    void SaveResults() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QCustomPlot* PictureChart() override { return Chart(1); }
    QCustomPlot* SleepPictureChart() override { return Chart(2); }

private:
    void BuildPanel(QWidget* panel);

    std::array<SpectrumChart*, 2> charts_{};
    std::array<std::array<QLabel*, 5>, 2> ratios_{};
    QLabel* freqLabel_ = nullptr;
    std::array<QLabel*, 2> spectrumLabels_{};
    std::array<QLabel*, 2> smoothLabels_{};
    QVBoxLayout* panelLayout_ = nullptr;
    QMenu* areaMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QToolButton *sbNU_ = nullptr, *sbAreaPlot_ = nullptr, *sbRes_ = nullptr;
    QAction *units1_ = nullptr, *view2_ = nullptr, *results1_ = nullptr, *grid1_ = nullptr;
    // The report's print copies of the charts and its layout (alive until the next report).
    std::unique_ptr<QCustomPlot> printCopies_[3];
    std::unique_ptr<SpectrumReportLayout> report_;
};

template <class X, class Y>
void SpectrumPage::FillAreas(int period, const std::array<spectral::BandResult, spectral::kBandCount>& bands, X x,
                             Y y) {
    for (int b = 0; b < spectral::kBandCount; ++b) {
        const spectral::BandResult& r = bands[static_cast<std::size_t>(b)];
        QVector<double> keys, values;
        if (r.enabled && r.HasPoints()) {
            keys.reserve(static_cast<int>(r.lastPoint - r.firstPoint + 1));
            values.reserve(keys.capacity());
            for (std::int64_t i = r.firstPoint; i <= r.lastPoint; ++i) {
                keys.push_back(x(i));
                values.push_back(y(i));
            }
        }
        Chart(period)->Area(b)->setData(keys, values, true);
    }
}

}  // namespace spectral_ui
