#pragma once
// The main window's side of the analysis launch, the data editor and the tachogram report. Install into the
// program's parts before the main window is made:
//     shell_ui::InstallAnalysisLaunch(parts);
// It fills the hooks of Print, Print Preview and Printer Setup and sets the data editor's factory in the page
// catalogue. The state the launch needs per main window (the period-check cache, the logo chart, the preview's
// busy flag) lives in a MainFormLaunch child object of that window.

#include "analysis/shell/ui/analysis_launch.h"
#include "analysis/shell/ui/main_form_hooks.h"

#include <QObject>

class QCustomPlot;

namespace shell_ui {

class TMainForm;

class MainFormLaunch : public QObject, public AnalysisHost {
    Q_OBJECT
public:
    explicit MainFormLaunch(TMainForm& form);
    // The one of `form`, created on first use.
    static MainFormLaunch& Of(TMainForm& form);

    // AnalysisHost.
    QWidget* HostWidget() override;
    shell::AnalysisSession& Session() override;
    shell::PeriodCheckCache& CheckCache() override { return cache_; }
    MainWindowState& DisplayState() override;
    const AnalysisCatalogue& Pages() const override;
    void ShowAnalysisPage(QWidget* page, bool hideMarkerBar) override;
    void ReturnToTachogram() override;
    void TimedomainNewplot() override;
    void TimedomainOldplot() override;
    void FileOpen() override;
    bool Preferences(int page) override;
    void ApplyPreferenceSet(int set) override;
    void About() override;
    void HelpContents(const QString& missingMessage) override;
    void ExitProgram() override;
    int ReportFormat() const override;

    // SbPrintClick (preview = false) and sbPreviewClick (true): the tachogram report of the current paper.
    void PrintTachogram(bool preview);
    // FilePrintSetup: the printer dialog, then a repaint of the tachogram.
    void FilePrintSetup();
    // The logo chart (traced as "Chart3"), drawn once by NarisiLogo.
    QCustomPlot* LogoChart();

private:
    TMainForm& form_;
    shell::PeriodCheckCache cache_;
    QCustomPlot* logoChart_ = nullptr;
    bool previewBusy_ = false;
};

// Fills parts.hooks.print and .printSetup and sets the data editor's factory in parts.pages.
void InstallAnalysisLaunch(ProgramParts& parts);

}  // namespace shell_ui
