#pragma once
// How the analysis pages open from the tachogram and return to it. Every analysis command goes through
// LaunchAnalysis: the checks its catalogue row asks for (the spectral length test of FFT and AR, the period check
// with the statistics of both periods, PreveriIzracun), then the page from the row's factory, shown in place of
// the tachogram. A kind without a factory says that it is not available.
//
// The main window takes part through AnalysisHost, so the launch works with any host (the tests use a stand-in).

#include "analysis/shell/period_check.h"
#include "analysis/shell/session.h"
#include "analysis/shell/ui/analysis_pages.h"

#include <QString>

#include <functional>

class QCustomPlot;
class QWidget;

namespace shell_ui {

struct MainWindowState;

// What an analysis page needs of the main window.
class AnalysisHost {
public:
    virtual ~AnalysisHost() = default;

    virtual QWidget* HostWidget() = 0;  // parent of the pages and of the message boxes
    virtual shell::AnalysisSession& Session() = 0;
    virtual shell::PeriodCheckCache& CheckCache() = 0;
    virtual MainWindowState& DisplayState() = 0;         // value-axis scale, time axis, ... as the tachogram shows them
    virtual const AnalysisCatalogue& Pages() const = 0;  // the page kinds this host offers

    // Puts `page` in place of the tachogram (tool bar hidden and disabled, panel and chart hidden); the marker
    // bar is hidden too when `hideMarkerBar`.
    virtual void ShowAnalysisPage(QWidget* page, bool hideMarkerBar) = 0;
    // Timedomainplot1Click: the tachogram face again.
    virtual void ReturnToTachogram() = 0;
    // TimedomainNewplot: the data editor's changes are in the session; resample done, redraw keeping the zoom.
    virtual void TimedomainNewplot() = 0;
    // TimedomainOldplot: the data editor was cancelled; the recording is as it was when the editor opened.
    virtual void TimedomainOldplot() = 0;

    // Services of the main window the pages reuse.
    virtual void FileOpen() = 0;                   // File Open: the Open dialog, and the chosen recording loaded
    virtual bool Preferences(int page) = 0;        // the preferences dialog on `page`; true when accepted
    virtual void ApplyPreferenceSet(int set) = 0;  // ActivePreferenceSet := set, and the tachogram follows
    virtual void About() = 0;
    // Starts the help program; when it is missing, an information box says `missingMessage`.
    virtual void HelpContents(const QString& missingMessage) = 0;
    virtual void ExitProgram() = 0;        // FileExit (asks)
    virtual int ReportFormat() const = 0;  // 0 A4, 1 Letter
};

// The command of `kind` (Statistics1Click, EBars1Click, Histogram1Click, sbScatClick, ARClick, FFT1Click,
// sbDataEditorClick). Returns the page it opened, or nullptr when a check refused the periods (its message was
// shown and the tachogram stays) or the kind is not available (an information box said so). The page carries its
// kind in the property "analysisKind" (int) while it is shown.
QWidget* LaunchAnalysis(AnalysisHost& host, AnalysisKind kind);

// A page's navigation button to another analysis: opens it and, only when it opened, frees `from`. When the new
// command is refused, `from` stays on screen (the message has been shown).
QWidget* NavigateToAnalysis(AnalysisHost& host, AnalysisKind kind, QWidget* from);

// A page's "Tachogram" button: back to the tachogram, then `from` frees itself.
void ReturnToTachogram(AnalysisHost& host, QWidget* from);

}  // namespace shell_ui
