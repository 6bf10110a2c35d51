#pragma once
// How the analysis pages open from the tachogram and return to it. Every analysis command goes through
// LaunchAnalysis: the spectral length test (FFT, AR), the period check with the statistics of both periods
// (PreveriIzracun), then the page of that kind from the registry, shown in place of the tachogram. The windows of
// the analyses register their factory here; a kind without one says that it is not available.
//
// The main window takes part through AnalysisHost, so the launch works with any host (the tests use a stand-in).

#include "analysis/shell/period_check.h"
#include "analysis/shell/session.h"

#include <QString>

#include <functional>

class QCustomPlot;
class QWidget;

namespace shell_ui {

struct MainWindowState;

enum class AnalysisKind { Statistics, Segmented, Histogram, Poincare, Autoregressive, FFT, DataEditor };

// What an analysis page needs of the main window.
class AnalysisHost {
public:
    virtual ~AnalysisHost() = default;

    virtual QWidget* HostWidget() = 0;  // parent of the pages and of the message boxes
    virtual shell::AnalysisSession& Session() = 0;
    virtual shell::PeriodCheckCache& CheckCache() = 0;
    virtual MainWindowState& DisplayState() = 0;  // value-axis scale, time axis, ... as the tachogram shows them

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
    virtual bool Preferences(int page) = 0;        // the preferences dialog on `page`; true when accepted
    virtual void ApplyPreferenceSet(int set) = 0;  // ActivePreferenceSet := set, and the tachogram follows
    virtual void About() = 0;
    virtual void HelpContents() = 0;
    virtual void ExitProgram() = 0;        // FileExit (asks)
    virtual int ReportFormat() const = 0;  // 0 A4, 1 Letter
};

// The caption of each kind ("Statistics", "Segmented Statistics", "Histogram", "Poincare Plot",
// "Autoregressive Spectrum", "FFT Spectrum", "Data Editor").
QString AnalysisTitle(AnalysisKind kind);

// Creates the page of a kind; the page belongs to the host widget and frees itself when it leaves.
using AnalysisFactory = std::function<QWidget*(AnalysisHost& host)>;

class AnalysisRegistry {
public:
    static AnalysisRegistry& Instance();
    void Register(AnalysisKind kind, AnalysisFactory factory);
    void Unregister(AnalysisKind kind);
    const AnalysisFactory* Find(AnalysisKind kind) const;

private:
    std::function<QWidget*(AnalysisHost&)> factories_[7];
};

// The command of `kind` (Statistics1Click, EBars1Click, Histogram1Click, sbScatClick, ARClick, FFT1Click,
// sbDataEditorClick). Returns the page it opened, or nullptr when a check refused the periods (its message was
// shown and the tachogram stays) or the kind is not available (an information box said so).
QWidget* LaunchAnalysis(AnalysisHost& host, AnalysisKind kind);

// A page's navigation button to another analysis: opens it and, only when it opened, frees `from`. When the new
// command is refused, `from` stays on screen (the message has been shown).
QWidget* NavigateToAnalysis(AnalysisHost& host, AnalysisKind kind, QWidget* from);

// A page's "Tachogram" button: back to the tachogram, then `from` frees itself.
void ReturnToTachogram(AnalysisHost& host, QWidget* from);

}  // namespace shell_ui
