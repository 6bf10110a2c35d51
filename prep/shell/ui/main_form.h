#pragma once
// The preparation program's main window (TMainForm): start-up and shutdown, the detection run with its progress
// graph, the RR graph over the ECG window with the beat editor, event markers, the PVC and HRT views, saving the
// RRI file, the repository and the launch of the analysis program.
//
// Seam for the import of recordings:
//  - File/Open calls the open step of the ProgramParts the window was started with (the program entry passes the
//    import dispatcher's). The step receives the window, asks for a file, converts the chosen channel into the ECG
//    work file of the import folder, prep::ImportWorkDir(Session().paths.WorkDir) (or any other file), and, on
//    success, calls RunDetection. It reads and writes the import sections of the system settings file through
//    Settings() and uses Session().paths.ProgramDir. The conversion makes the import folder; the step removes it
//    when it returns (prep::RemoveImportWorkDir), and so do the start and the end of the program.
//  - RunDetection(ConvertedEcg) is the one entry into the detection run: it takes the converted ECG work file with
//    its sampling rate and the source it came from, and in the import folder loads the markers, filters (when
//    asked) and detects the R waves (a heart-sound import, format code 21, has left its beat list in the import
//    folder's RR work file). When beats were found, the new work files replace those of the work folder and the
//    window shows the RR graph and the ECG editor; only then is a source the import chose to delete deleted. It
//    returns false (after its message) when the run failed or found no beat; the recording in hand, its work files,
//    markers and edits, and the import's source file then stay as they were.

#include "prep/shell/r_wave_detector.h"
#include "prep/shell/session.h"
#include "prep/shell/settings_binding.h"
#include "prep/shell/ui/work_folder.h"

#include <QFrame>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <utility>
#include <memory>
#include <span>
#include <vector>

class QAction;
class QActionGroup;
class QCustomPlot;
class QCPGraph;
class QCPItemStraightLine;
class QCPRange;
class QDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace common {
class Registry;
}
namespace common_ui {
class CrossHair;
}

namespace prep_ui {

class TMainForm;
class TDesktopForm;

// File/Open: the "open recording" step.
using OpenRecordingFn = std::function<void(TMainForm&)>;

// Adds the File menu's "Default Input Format" items (the import layer knows the formats); called while the
// menus are built, after "Save RR File As...".
using FileMenuFn = std::function<void(TMainForm&, QMenu& file)>;

// The parts of the program the main window is given: the program entry fills one ProgramParts and passes it in
// StartOptions::parts; the tests build their own. Without an open step File/Open says that no import is installed.
struct ProgramParts {
    OpenRecordingFn openRecording;
    FileMenuFn fileMenu;
};

struct StartOptions {
    common::Registry* registry = nullptr;  // the per-user registry (required)
    QStringList arguments;                 // command-line arguments after the program name
    char edition = 'k';                    // EditionSelector
    QString currentDir;                    // ProgramDir when the maker key is missing
    QString qumoDirFallback;               // folder of the analysis program when the registry names none
    const ProgramParts* parts = nullptr;   // open step and File-menu extension (copied; none when null)
};

// A recording converted by an import: what the detection run needs.
struct ConvertedEcg {
    std::filesystem::path ecgWorkFile;  // samples with (or, for format codes 1 and 21, without) the rate trailer
    int rateHz = 500;                   // the sampling rate, used when the file has no trailer
    std::filesystem::path sourceFile;   // the recording the user opened (names the RRI file and repository entry)
    int formatCode = 2;                 // FormatCode of the source
    int sourceKind = 1;                 // 0: raw channel samples
    bool filter = false;                // band-pass the work file before detection (the import's filter box)
    std::filesystem::path markerFile;   // marker work file written by the import (empty: none)
    bool holdsSourceBytes = false;      // the work file's samples are the source's bytes unchanged (a raw
                                        // recording among them loses its headers before detection)
    prep::RecordingStartInfo start;     // date and time texts when the source carries them
    // The file the import's "Delete Source File" chose to delete (empty: none). It goes only once the new recording
    // has beats and its work files have replaced those of the recording in hand; a run that fails leaves it.
    std::filesystem::path deleteSourceOnCommit;
};

enum class LayoutMode { Intro = 0, Editor = 1, Pvc = 2, Hrt = 3 };

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(const StartOptions& options, QWidget* parent = nullptr);
    ~TMainForm() override;

    prep::PrepSession& Session() { return s_; }
    const prep::PrepSession& Session() const { return s_; }
    // The system settings file: the typed settings live in Session().settings, the file behind them here.
    prep::SettingsBinding& Settings() { return settings_; }

    // ---- start-up, desktops, layout
    void Opcija();
    void Velikost();
    void NapisiUvod();
    void Standard1Click();
    void Custom2Click();
    void Preferences1Click();
    // Shows the colours of `desktop` on the charts without storing them (the preview of the preferences dialog).
    void PreviewColours(const prep::Desktop& desktop);
    void About2Click();
    void FileExit();

    // ---- opening and the detection run
    void Open1Click();
    bool RunDetection(const ConvertedEcg& ecg);
    // Holds a close of the window while a step that keeps the window responsive writes the work files (an
    // import's conversion, the detection run): a close asked for meanwhile is carried out when the last hold ends.
    class CloseHold {
    public:
        explicit CloseHold(TMainForm& form);
        ~CloseHold();
        CloseHold(const CloseHold&) = delete;
        CloseHold& operator=(const CloseHold&) = delete;

    private:
        TMainForm& form_;
    };
    // The EDF file named on the command line, until the opener takes it (empty when none is pending). The window
    // calls Open1Click once, when it is first shown, while one is pending.
    QString CommandLineFile() const { return commandLineFile_; }
    QString TakeCommandLineFile() { return std::exchange(commandLineFile_, QString()); }

    // ---- saving and launching
    bool FileSave();
    void FileSaveAs();
    void SpeedButton1Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void HelpContents1Click();

    // ---- RR graph
    void SbZoomClick();
    void Unzoom1Click();
    void Yscale1Click();
    void Grid1Click();
    void Seconds1Click();
    void HMS1Click();
    void Elapsed1Click();
    void Actual1Click();
    void Chart1MouseMove(const QPoint& pixel);
    void Chart1MouseDown(const QPoint& pixel, Qt::MouseButton button);

    // ---- event markers
    void sbShowMarClick();
    void SpeedButton3Click();

    // ---- ECG window and beat editor
    void NaloziSource();
    void Chart2MouseMove(const QPoint& pixel);
    void Chart2MouseDown(const QPoint& pixel, Qt::MouseButton button);
    void BitBtn1Click();  // zoom
    void BitBtn2Click();  // unzoom
    void BitBtn3Click();  // ">>"
    void BitBtn4Click();  // "<<"
    void EDIClick();
    void DediClick();
    void ECGWindow1Click();
    void ECGWindow2Click();
    void Grid2Click();

    // ---- PVC and HRT
    void sbPVCClick();
    void sbHRTClick();
    void FirstbtClick();
    void PrevbtClick();
    void NextbtClick();
    void LastbtClick();

    // ---- repository
    void Open2Click();
    void Save1Click();
    void Clear1Click();

    // Parts that tests and other windows look at.
    QAction* action(const QString& objectName) const;
    QToolButton* button(const QString& objectName) const;
    QLabel* label(const QString& objectName) const;
    QCustomPlot* chart(int n) const;  // 1 RR graph, 2 ECG window, 3 detector graph, 4 PVC chart, 5 HRT chart
    QCPGraph* rrSeries(int n) const;  // Series1, Series3, Series4, Series7, Series8
    QCPGraph* ecgTrace() const { return ecgTrace_; }
    int rMarkCount() const;  // R marks drawn in the ECG window
    QWidget* IntroPanel() const { return introPanel_; }
    QWidget* MarkerBar() const { return SpeedBarMar_; }
    QWidget* ReadoutPanel() const { return readoutPanel_; }
    QWidget* PvcPanel() const { return pvcPanel_; }
    LayoutMode Layout() const { return layout_; }
    int ViewMode() const { return viewMode_; }
    bool EcgZoomed() const { return ecgZoomed_; }
    std::int64_t EcgWindowFirstSample() const { return ecgSpan_.first; }
    std::int64_t CurrentPvc() const { return currentPvc_; }
    const std::vector<std::int64_t>& PvcBeats() const { return pvcBeats_; }
    TDesktopForm* DesktopForm() const { return desktopForm_; }
    std::filesystem::path WorkDir() const { return s_.paths.WorkDir; }
    // x of a time t on the RR graph and the ECG window.
    double X(double t) const { return s_.Axis().X(t); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SwitchTimeAxis(bool& setting, void (prep::SettingsBinding::*store)(), bool on);
    void FormCreate(const StartOptions& options);
    void BuildMenus();
    void BuildToolBar();
    void BuildCentral();
    void BuildCharts();
    void ApplyEditionButtons();
    int ReadoutPanelWidth() const;  // wide enough for the read-outs and the procedure notes unwrapped
    int PvcPanelWidth() const;      // wide enough for the PVC and HRT result texts
    void ReadCommandLine(const QStringList& args);
    void FormClose();
    void RestorePlacement();
    void SavePlacement();
    void ApplyChartColours();
    void ApplyChartColours(const prep::Desktop& d);
    void SetTimeTickers();

    // detection run helpers
    // Shows the detector graph over the length of `ecgFile` on runAxis_; returns that length in whole seconds.
    std::int64_t RisiRR(bool filtering, const std::filesystem::path& ecgFile);
    void DetectionProgress(const char* stage, double fraction);
    void DetectorLines(std::span<const prep::RrLine> lines);
    void PripraviGrafe();
    void FileNarisi();
    void NerediVidneUkaze();
    void FillRrSeries();
    void RedrawEcgMarker();
    void EnableRecordingCommands();
    void ResetRecordingView();
    void ShowStartState();  // after a run that shows nothing: the intro panels and the edition caption
    void LoadMarkers(const std::filesystem::path& file);
    void SetWindowCaption(const QString& prefix);

    // RR graph helpers
    bool InPlot(QCustomPlot* c, const QPoint& pixel) const;
    QString XText(double x) const;
    void NarisiDelRR();
    void NarisiMarkerje();
    void SetRrValueAxis();
    QCPRange RrValueRange(bool& found) const;  // values of the RR series, the edited one included
    // The RR axis over the values with a tenth of their span (at least 10 ms) above and below.
    static void SetPaddedRrAxis(QCustomPlot* chart, const QCPRange& values);

    // ECG helpers
    void NarisiCrtice();
    void maliEDI();
    void ScrollEcgWindow(int direction);
    int WindowLength() const;

    // PVC helpers
    void NarisiPVC();
    void ShowNoPvc();

    bool ExecDialog(QDialog& dialog);
    void LaunchSibling(const std::string& folder, const std::string& exe, bool qumo);

    prep::PrepSession s_;
    prep::SettingsBinding settings_{s_};
    ProgramParts parts_;
    common::Registry* registry_ = nullptr;
    std::unique_ptr<WorkFolderLock> lock_;
    LayoutMode layout_ = LayoutMode::Intro;
    int viewMode_ = 0;  // 2 detected, 3 editor, 4 viewer
    bool editorMode_ = false;
    bool viewerMode_ = false;
    bool ecgZoomed_ = false;
    bool rrZoomed_ = false;  // a zoom rectangle was drawn on the RR graph since it last showed everything
    bool rrGridVisible_ = true;
    bool ecgGridVisible_ = true;
    int closeHolds_ = 0;          // CloseHold objects alive (a conversion or the detection run is under way)
    bool closeAfterRun_ = false;  // the window was closed during a hold
    double lastProgress_ = -1;
    prep::PrepTimeAxis runAxis_;  // the time axis of the recording being detected
    double rrSeriesMin_ = 0, rrSeriesMax_ = 0;
    prep::EcgWindowSpan ecgSpan_;
    double ecgXMin_ = 0, ecgXMax_ = 0;
    int EditorZoomFactor_ = 200, ViewerZoomFactor_ = 140;
    std::vector<std::int64_t> pvcBeats_;
    std::int64_t currentPvc_ = 0;
    QString commandLineFile_;
    bool activated_ = false;

    // Widgets, named by their role; each keeps its traced object name (in parentheses) for the tests.
    QWidget* central_ = nullptr;
    QWidget* SpeedBarMar_ = nullptr;
    QFrame* introPanel_ = nullptr;               // program name, version, memory ("Uvod")
    QFrame* moduleHintPanel_ = nullptr;          // which module to use for which files ("Uvod1")
    QFrame* readoutPanel_ = nullptr;             // cursor read-out, ECG window buttons, procedure ("Panel5")
    QFrame* pvcPanel_ = nullptr;                 // PVC navigation and values ("Panel8")
    QLabel* processingNotice_ = nullptr;         // "Processing Data ..." over the detector graph ("Panel7")
    QPlainTextEdit* editorProcedure_ = nullptr;  // "Memo1"
    QPlainTextEdit* viewerProcedure_ = nullptr;  // "Memo2"
    QCustomPlot* rrChart_ = nullptr;             // RR graph ("Chart1")
    QCustomPlot* ecgChart_ = nullptr;            // ECG window ("Chart2")
    QCustomPlot* detectorChart_ = nullptr;       // detector progress graph ("Chart3")
    QCustomPlot* pvcChart_ = nullptr;            // zoom chart of the PVC view ("Chart4")
    QCustomPlot* hrtChart_ = nullptr;            // heart-rate-turbulence chart ("Chart5")
    // RR graph
    QCPGraph* rrLine_ = nullptr;         // RR ("Series1")
    QCPGraph* editedRrLine_ = nullptr;   // RR after editing ("Series3")
    QCPGraph* viewerBeats_ = nullptr;    // beats of the viewer window ("Series4")
    QCPGraph* ecgWindowMark_ = nullptr;  // ECG window position ("Series7")
    QCPGraph* pvcShownMark_ = nullptr;   // PVC shown ("Series8")
    QCPGraph* pvcMarks_ = nullptr;       // PVC marks of the HRT view, impulses ("Series9")
    // ECG window
    QCPGraph* ecgTrace_ = nullptr;    // ECG samples ("FastLineSeries1")
    QCPGraph* rMarks_ = nullptr;      // R marks, impulses ("Series2")
    QCPGraph* centreLine_ = nullptr;  // centre line ("Series6")
    // detector graph
    QCPGraph* detectorLine_ = nullptr;  // RR as detected ("Series5")
    QCPGraph* detectorDone_ = nullptr;  // the part done ("Progress")
    // PVC zoom chart
    QCPGraph* pvcBar_ = nullptr;          // bar over coupling interval and pause ("LineSeries1")
    QCPGraph* pvcIntervals_ = nullptr;    // the 20 intervals around the PVC ("LineSeries2")
    QCPGraph* pvcLevelBefore_ = nullptr;  // level before the PVC ("Series10")
    QCPGraph* pvcLevelAfter_ = nullptr;   // level after the PVC ("Series11")
    QCPGraph* pvcTsLine_ = nullptr;       // TS regression line ("Series12")
    // HRT chart
    QCPGraph* hrtAverage_ = nullptr;      // averaged tachogram ("Series13")
    QCPGraph* hrtLevelBefore_ = nullptr;  // level before ("Series15")
    QCPGraph* hrtLevelAfter_ = nullptr;   // level after ("Series16")
    QCPGraph* hrtTsLine_ = nullptr;       // TS regression line ("Series17")
    std::vector<QCPItemStraightLine*> markerLines_;
    std::unique_ptr<common_ui::CrossHair> rrCursor_;
    std::unique_ptr<common_ui::CrossHair> ecgCursor_;
    TDesktopForm* desktopForm_ = nullptr;
};

}  // namespace prep_ui
