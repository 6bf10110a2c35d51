#pragma once
// The autoregressive spectrum page (TARAnForm): the Burg spectra of the AWAKE and SLEEP periods on the frequency
// grid with the five band areas, the model order, normalised units, band limits and axis scales. A period whose
// model cannot be fitted stays undrawn and the page says why.

#include "analysis/spectral/ar_spectrum.h"
#include "analysis/spectral/spectral_settings.h"
#include "analysis/spectral/ui/spectrum_page.h"

class QCheckBox;
class QSpinBox;

namespace spectral_ui {

class TARAnForm : public SpectrumPage {
    Q_OBJECT
public:
    TARAnForm(shell_ui::AnalysisHost& host, QWidget* parent);
    ~TARAnForm() override;

    const spectral::ARPeriodResult& Result(int period) const { return results_[period]; }
    const spectral::AROptions& Options() const { return options_; }

    void SpinEdit1Change(int order);
    void SeyIndex1Click();  // the model-order dialog
    void YAxisScaleClick();
    void CheckYAutoClick(bool on);

    QSpinBox* SpinEdit1 = nullptr;
    QCheckBox* CheckYAuto = nullptr;

protected:
    void Opcija(const shell::PreferenceSet& set) override;
    int PreferencesPage() const override { return shell_ui::desktop::kArPage; }
    void Recompute() override;
    bool Normalized() const override { return options_.ARNormalized; }
    void SetNormalized(bool on) override;
    double ReadoutValue(int period, double frequency) const override { return results_[period].ReadoutAt(frequency); }
    bool ComposedBandMessages() const override { return true; }
    shell::pref::CommonFlagKey GridKey() const override { return spectral::key::ARShowGrid; }
    shell::pref::CommonIntKey TableLeftKey() const override { return spectral::key::ARTableLeft; }
    shell::pref::CommonIntKey TableTopKey() const override { return spectral::key::ARTableTop; }
    shell::pref::CommonFlagKey ResultsKey() const override { return spectral::key::ARShowResults; }
    std::string ExportText(spectral::ExportForm form) override;
    shell::pref::CommonIntKey ExportFormKey() const override { return spectral::key::ARExportForm; }
    SpectrumReportFields ReportFields() const override;
    SpectrumReportGeometry ReportGeometry(common_ui::Paper paper) const override { return ARReportGeometry(paper); }

private:
    void Redraw();
    void GrafAxe();

    shell::OneBased<spectral::ARPeriodResult, 2> results_{};
    spectral::AROptions options_;
    spectral::ARAxisScales scales_;
    bool syncing_ = false;
};

void InstallARPage(shell_ui::AnalysisCatalogue& pages);

}  // namespace spectral_ui
