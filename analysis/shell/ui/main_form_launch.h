#pragma once
// The main window's side of the analysis launch, the data editor and the tachogram report. Install once after the
// main window exists:
//     shell_ui::InstallAnalysisLaunch();
// It fills the main window's hooks (analysis commands, Data Editor, Print, Print Preview, Printer Setup) and
// registers the data editor's page. The state it needs per main window (the period-check cache, the logo chart,
// the preview's busy flag) lives in a MainFormLaunch child object of that window.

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
    void ShowAnalysisPage(QWidget* page, bool hideMarkerBar) override;
    void ReturnToTachogram() override;
    void TimedomainNewplot() override;
    void TimedomainOldplot() override;
    bool Preferences(int page) override;
    void ApplyPreferenceSet(int set) override;
    void About() override;
    void HelpContents() override;
    void ExitProgram() override;
    int ReportFormat() const override;

    // SbPrintClick (preview = false) and sbPreviewClick (true): the tachogram report of the current paper.
    void PrintTachogram(bool preview);
    // FilePrintSetup: the printer dialog, then a repaint of the tachogram.
    void FilePrintSetup();
    // The logo chart (Chart3), drawn once by NarisiLogo.
    QCustomPlot* Chart3();

private:
    TMainForm& form_;
    shell::PeriodCheckCache cache_;
    QCustomPlot* chart3_ = nullptr;
    bool previewBusy_ = false;
};

// The analysis kind of a main-window command.
AnalysisKind KindOf(AnalysisCommand command);

// Fills Hooks().analysis, .dataEditor, .print and .printSetup and registers the data editor's factory.
void InstallAnalysisLaunch();

}  // namespace shell_ui
