#pragma once
// The analysis program's main window (TMainForm): start-up and shutdown, opening a recording, the tachogram with
// its periods, segments and markers, navigation, and the main-window commands. The analysis windows of other
// parts of the program replace the tachogram face as child pages (ShowChildPage / Timedomainplot1Click).

#include "analysis/shell/period_borders.h"
#include "analysis/shell/session.h"
#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/time_axis.h"
#include "analysis/shell/ui/main_form_hooks.h"
#include "analysis/shell/ui/tachogram_chart.h"
#include "analysis/shell/ui/main_window_state.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QCustomPlot;
class QFrame;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace common {
class Registry;
}

namespace shell_ui {

class PeriodDialog;
class YScaleDialog;
class SegmentDialog;
class PatientDialog;
class MarkerDialog;
class SettingsBinding;

struct StartOptions {
    common::Registry* registry = nullptr;  // the per-user registry (required)
    QStringList arguments;                 // command-line arguments after the program name
    char edition = 'k';                    // EditionSelector
    QString currentDir;                    // ProgramDir when the maker key is missing (default: the working folder)
    ProgramParts* parts = nullptr;         // hooks and page catalogue (default: the window's own, with no hooks)
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(const StartOptions& options, QWidget* parent = nullptr);
    ~TMainForm() override;

    shell::AnalysisSession& Session() { return session_; }
    const shell::AnalysisSession& Session() const { return session_; }
    MainWindowState& State() { return state_; }
    const MainWindowState& State() const { return state_; }
    TachogramChart* Chart() const { return chart_; }
    shell::TimeAxis Axis() const;
    SettingsBinding& Settings() { return *settings_; }
    MainFormHooks& Hooks() { return parts_->hooks; }
    const AnalysisCatalogue& Pages() const { return parts_->pages; }
    // The rows of the Open dialog's file types, with the text format's extension in force.
    std::vector<shell::InputFormatInfo> Formats() const;

    // ---- opening and loading
    void FileOpen();
    // Loads an RRI file with its side files and draws it. Transactional: a refused file leaves everything as it
    // was and shows the message. Returns true when the file was loaded.
    bool FileNalozi(const QString& fileName, int inputFormat = 1);
    void HistoryListClick(const QString& fileName);
    QStringList RecentFiles() const { return recent_; }

    // ---- tachogram
    void FileNarisi();
    // Makes `view` the visible window: the session's view, the window texts and the chart's time range.
    void ShowTimeWindow(const shell::View& view);
    void Opcija();
    // Builds the print copy (Chart2); it shares the data of the screen chart.
    QCustomPlot* NarisiTimeDiagram();
    void sbRRClick();
    void ShowRRClick();
    void ShowHRClick();
    void Seconds1Click();
    void HMS1Click();
    void Elapsed1Click();
    void Actual1Click();
    void Grid1Click();

    // ---- navigation
    void sbEdZoomClick();
    void Unzoom1Click();
    void Yscale1Click();
    void CheckYAutoClick();
    // The cross-hair readout for a mouse position over the chart (pixels of the chart widget).
    void Chart1MouseMove(const QPoint& pixel);

    // ---- periods and segments
    void OsveziDN();
    void ZacetniDN();
    void sbDanClick();
    void sbNocClick();
    void NarisiSegmente();
    void ShowTimeSegments1Click();
    void TimeSegments1Click();

    // ---- markers and patient record
    void sbShowMarClick();
    void NarisiMarkerje();
    void SpeedButton1Click();
    void sbPatientClick();

    // ---- commands
    void FileSaveAs();
    void SaveAsBMP1Click();
    void CopytoClipboard1Click();
    void ChartEditor2Click();
    void HelpContents1Click();
    // The help program, or an information box with `missingMessage` when it is not installed.
    void StartHelp(const QString& missingMessage);
    void About2Click();
    void SetInputFormat(int format);  // w0Click .. w13Click
    void VrstaVhoda();
    void SetPreferenceSet(int set);  // Standard1Click, Presentation2Click, Custom2Click
    void Preferences1Click();
    void System1Click();
    void NapisiUvod();
    void FileExit();

    // ---- analysis windows (child pages)
    // The command of a page kind of the catalogue: its checks, then its page in place of the tachogram. Nothing
    // happens while a page of that kind is open.
    void OpenAnalysisPage(AnalysisKind kind);
    void ShowChildPage(QWidget* page);
    void Timedomainplot1Click();

    // Enables the commands after a recording is drawn.
    void NerediVidneUkaze();
    // Enables the commands from the state: those that need a recording once one is drawn.
    void UpdateCommands();

    // Window parts tests and other windows look at.
    QAction* action(const QString& objectName) const;  // the first of that name, an open page's included
    // The main window's own command of that name, never one of an open page or the data editor.
    QAction* OwnAction(const QString& objectName) const;
    QLabel* label(const QString& objectName) const;
    QWidget* IntroPanel() const { return Uvod_; }
    QWidget* MarkerBar() const { return SpeedBarMar_; }
    QWidget* ReadoutPanel() const { return Panel5_; }
    QCheckBox* YAutoCheck() const { return CheckYAuto_; }
    PeriodDialog* PeriodDlg() const { return periodDlg_; }
    YScaleDialog* YScaleDlg() const { return yscaleDlg_; }
    SegmentDialog* SegmentDlg() const { return segmentDlg_; }
    PatientDialog* PatientDlg() const { return patientDlg_; }
    MarkerDialog* MarkerDlg() const { return markerDlg_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const StartOptions& options);
    void BuildMenus();
    void BuildToolBar();
    void BuildCentral();
    void ApplyEditionFlags();
    QString Verzija();
    void ApplyValueRange();
    void ApplyQuantityWidgets();
    // Segment length and divisor from the common settings (the divisor counts only in the edition without
    // navigation).
    void ApplySegmentSettings();
    void UpdateTimeChecks();
    // The time axis in seconds or as hours:minutes:seconds; the period borders follow the axis.
    void SwitchTimeAxis(bool hms);
    bool ActualTimeShown() const;
    void RefreshReadouts(const shell::OneBased<shell::PeriodReadout, 2>& readouts);
    void OnBorderDragged(int line, double axisValue, bool finished);
    void RedrawMarkersIfShown();
    void ShowLoadedFace(bool visible);
    bool FormClose();  // false: the user kept the program open
    // Unsaved data-editor changes: asks whether to save them (Yes saves through Save As; `savedTo` gets the file
    // written). False: keep the current recording (Cancel, or the save did not happen).
    bool SettleUnsavedEdits(QString* savedTo = nullptr);
    bool SaveRri(bool wholeRecording, QString* savedTo = nullptr);  // false: cancelled or failed
    // FileNalozi once the unsaved edits are settled.
    bool LoadSettled(const QString& fileName, int inputFormat);
    // Whether a conversion of `source` may replace `savedTo`, where the edits were just saved.
    bool ReplaceSavedEdits(const QString& savedTo, const QString& source);
    void RunPeriodDialog(int period);
    void AddRecent(const QString& fileName);
    void LoadRecentFromRegistry();
    void SaveRecentToRegistry();
    void RestorePlacement();
    void SavePlacement();
    // Notes the frame offset while the window is shown at its normal place (not maximised or minimised).
    void NoteNormalFrame();
    void ShowCommandPlaceholder(const QString& command);
    void UpdateMarkerBar();
    QString CaptionText() const;
    // A command that works only once a recording is drawn (enabled by UpdateCommands).
    QAction* NeedsRecording(QAction* a);

    ChartStyle CurrentStyle() const;

    std::unique_ptr<ProgramParts> ownParts_;
    ProgramParts* parts_ = nullptr;
    shell::AnalysisSession session_;
    MainWindowState state_;
    shell::SeriesRange seriesRange_;
    std::unique_ptr<SettingsBinding> settings_;
    common::Registry* registry_ = nullptr;

    QStackedWidget* pages_ = nullptr;
    QWidget* face_ = nullptr;
    TachogramChart* chart_ = nullptr;
    QCustomPlot* chart2_ = nullptr;
    QWidget* Panel5_ = nullptr;
    QFrame* Uvod_ = nullptr;
    QWidget* introHolder_ = nullptr;
    QWidget* SpeedBarMar_ = nullptr;
    QCheckBox* CheckYAuto_ = nullptr;
    QToolBar* SpeedBar_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* analyseMenu_ = nullptr;
    QStringList recent_;
    std::vector<QAction*> formatItems_;  // one per row of the input-format table

    PeriodDialog* periodDlg_ = nullptr;
    YScaleDialog* yscaleDlg_ = nullptr;
    SegmentDialog* segmentDlg_ = nullptr;
    PatientDialog* patientDlg_ = nullptr;
    MarkerDialog* markerDlg_ = nullptr;
    std::vector<QAction*> recordingCommands_;
    bool recordingShown_ = false;
    bool closing_ = false;
    // Placement: the normal place read at start (frame position, client size), and the normal window's frame
    // offset once it has been shown normal in this run.
    QRect restoredPlace_;
    std::optional<QPoint> normalFrameOffset_;
};

}  // namespace shell_ui
