#pragma once
// The FFT spectrum page (TFFTAnForm): the FFT spectra of the AWAKE and SLEEP periods as bars, line and smoothed
// line with the five band areas, spectrum type (amplitude, RMS, power), window function, normalised units, the
// source of the band areas (original or smoothed spectrum), the smoothing index, band limits and axis scales.
// Every setting is written to the common settings the moment it changes, so the next page opens the same way.

#include "analysis/spectral/fft_spectrum.h"
#include "analysis/spectral/spectral_settings.h"
#include "analysis/spectral/ui/spectrum_page.h"

class QActionGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;

namespace spectral_ui {

class TFFTAnForm : public SpectrumPage {
    Q_OBJECT
public:
    TFFTAnForm(shell_ui::AnalysisHost& host, QWidget* parent);
    ~TFFTAnForm() override;

    const spectral::FftSpectra& Spectra() const { return spectra_; }
    const spectral::FftOptions& Options() const { return options_; }

    // Commands as the controls call them.
    void SpectrumTypeClick(int type);  // sbA / sbR / sbP, Amplitude1 / RMS1 / Power1
    void WindowClick(int index);       // ComboBox1, W0 .. w11
    void AreaSourceClick(int source);  // ComboCalc, Original1 / Smoothed1
    void SmoothIndexChange(int k);     // SpinEdit1
    void SeyIndex1Click();             // the Smooth Index dialog
    void BarsClick(bool on);
    void LineClick(bool on);
    void SmoothClick(bool on);
    void YAxisScaleClick();
    void AutoScaleClick(int type, bool on);  // CheckBox2 / CheckBox1 / CheckYAuto

    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboCalc = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    std::array<QToolButton*, 3> TypeButtons{};  // sbA, sbR, sbP
    QToolButton *sbBarPlot = nullptr, *sbLinePlot = nullptr, *sbSmootPlot = nullptr;
    std::array<QCheckBox*, 3> AutoChecks{};  // CheckBox2 (amplitude), CheckBox1 (RMS), CheckYAuto (power)

protected:
    void Opcija(const shell::PreferenceSet& set) override;
    int PreferencesPage() const override { return shell_ui::desktop::kFftPage; }
    void Recompute() override;
    bool Normalized() const override { return options_.FFTNormalized; }
    void SetNormalized(bool on) override;
    double ReadoutValue(int period, double frequency) const override;
    double SmoothReadoutValue(int period, double frequency) const override;
    bool ComposedBandMessages() const override { return false; }
    shell::pref::CommonFlagKey GridKey() const override { return spectral::key::FFTShowGrid; }
    shell::pref::CommonIntKey TableLeftKey() const override { return spectral::key::FFTGridLeft; }
    shell::pref::CommonIntKey TableTopKey() const override { return spectral::key::FFTGridTop; }
    shell::pref::CommonFlagKey ResultsKey() const override { return spectral::key::FFTShowResults; }
    std::string ExportText(spectral::ExportForm form) override;
    shell::pref::CommonIntKey ExportFormKey() const override { return spectral::key::FFTExportForm; }
    SpectrumReportFields ReportFields() const override;
    SpectrumReportGeometry ReportGeometry(common_ui::Paper paper) const override { return FftReportGeometry(paper); }

private:
    void SyncControls();
    void Redraw();
    void GrafAxe();
    bool Flag(shell::pref::CommonSwitchKey key) const { return shell::pref::Get(Common(), key); }
    bool Flag(shell::pref::CommonFlagKey key) const { return shell::pref::Get(Common(), key); }

    spectral::FftSpectra spectra_;
    spectral::FftOptions options_;
    spectral::FftAxisScales scales_;
    std::array<QAction*, 3> typeActions_{};
    std::array<QAction*, spectral::kWindowCount> windowActions_{};
    QAction *bar1_ = nullptr, *line1_ = nullptr, *smooth1_ = nullptr, *original1_ = nullptr, *smoothed1_ = nullptr;
    bool syncing_ = false;
};

// Sets the FFT page's factory into the catalogue of the program.
void InstallFftPage(shell_ui::AnalysisCatalogue& pages);

}  // namespace spectral_ui
