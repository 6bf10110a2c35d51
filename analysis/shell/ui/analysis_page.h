#pragma once
// AnalysisPageBase: the frame every analysis page of the analysis program is built on. It gives the parts the
// pages share once (menu bar with the three preference sets, tool bar with Exit / Save As / Print / Print Preview
// and the navigation buttons, the event-marker bar, print and preview, copy and bitmap of a chart, Save As, the
// results grid) and leaves the charts, controls and computation to the page.
//
// How to write a new analysis page
// --------------------------------
// 1. Derive from AnalysisPageBase and pass the host, the page's kind and the parts it has:
//
//        class THistogramForm : public AnalysisPageBase {
//        public:
//            THistogramForm(AnalysisHost& host, QWidget* parent)
//                : AnalysisPageBase(host, AnalysisKind::Histogram, PagePart::Standard | PagePart::ResultsGrid,
//                                   parent) {
//                setObjectName("HistogramForm");
//                ToolBarLayout()->addWidget(...);          // the page's own tool-bar controls
//                QMenu* view = AddMenu("&View");           // menus of its own, placed before Analyse
//                Content()->addWidget(chart_, 1);          // charts and panels, below the marker bar
//                Content()->addWidget(ResultsGrid());      // when the page has a results grid
//                FinishFrame();                            // last: applies the preference set (calls Opcija)
//                Compute();                                // the first computation
//            }
//        protected:
//            void Opcija(const shell::PreferenceSet& set) override;              // colours, fonts, pens
//            const common_ui::ReportDocument* PrepareReport(int reportFormat) override;   // Print, Preview
//            void SaveResults() override;                                         // File > Save As
//            QCustomPlot* PictureChart() override { return chart_; }             // Copy, Save as BMP
//            int PreferencesPage() const override { return desktop::kHistogramPage; }  // its preferences page
//            void MarkersChanged() override;                                     // redraw marker lines
//        };
//
//    Only Opcija is needed by every page; the others have defaults (no report, no Save As, no picture,
//    the Tachogram preferences page, nothing to redraw). Call the base's commands (SetPreferenceSet, PrintClick,
//    PreviewClick, ...) from tests as a user's click would.
// 2. Register it: one row in StandardAnalysisPages() (analysis_pages.cpp) says its command, shortcut, tool-bar
//    button, caption, checks and editions; the window's library sets the factory into the program's catalogue,
//        parts.pages.SetFactory(AnalysisKind::Histogram,
//                               [](AnalysisHost& h) -> QWidget* { return new THistogramForm(h, h.HostWidget()); });
//    in its Install function, which apps/qumo/main.cpp calls. The launch runs the row's checks (period check,
//    spectral length) before the factory, so a page starts on accepted periods and fresh PeriodResults.
// 3. Leaving: the navigation buttons, the Analyse menu, "Tachogram" (Ins) and "Clo&se" (Ctrl+Q) are handled by
//    the base (NavigateToAnalysis / ReturnToTachogram); the page frees itself after it has left.
//
// Object names of the shared parts (tests find them by these): menus "File1", "Analyse1", "Options1", "Help1";
// items "SaveAs1", "SaveAsBMP1", "CopytoClipboard1", "Print1", "PrintPreview1", "Close1", "Exit1", "Tachogram1",
// the catalogue's action names (the own kind checked), "Results2", "Standard1", "Presentation1", "Custom1",
// "Preferences1", "HelpContents1", "About1"; tool bar "SpeedBar" with "SbExit", "SbSaveAs", "SbPrint",
// "sbPreview", "sbTD", the catalogue's button names and "sbHRVres"; the marker bar "SpeedBarMar"; the results
// grid "StringGrid1".

#include "analysis/shell/session.h"
#include "analysis/shell/time_axis.h"
#include "analysis/shell/ui/analysis_launch.h"
#include "analysis/shell/ui/analysis_pages.h"
#include "analysis/shell/ui/desktop_pages.h"

#include <QFlags>
#include <QWidget>

class QAction;
class QCustomPlot;
class QHBoxLayout;
class QMenu;
class QMenuBar;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace common_ui {
struct ReportDocument;
}

namespace shell_ui {

class MarkerBar;

enum class PagePart {
    Navigation = 0x01,   // Analyse menu and navigation buttons to the other analyses and back to the tachogram
    Print = 0x02,        // Print and Print Preview (PrepareReport)
    SaveAs = 0x04,       // File > Save As and its button (SaveResults)
    Picture = 0x08,      // Save as BMP File and Copy to Clipboard (PictureChart)
    MarkerBar = 0x10,    // the event-marker bar
    ResultsGrid = 0x20,  // a results grid (ResultsGrid)
    ExitButton = 0x40,   // the Exit button at the left of the tool bar
    Open = 0x80,         // File > Open and its button: the main window's Open, then back to the tachogram
    Standard = Navigation | Print | SaveAs | Picture | MarkerBar | ExitButton | Open,
};
Q_DECLARE_FLAGS(PageParts, PagePart)
Q_DECLARE_OPERATORS_FOR_FLAGS(PageParts)

class AnalysisPageBase : public QWidget {
    Q_OBJECT
public:
    AnalysisPageBase(AnalysisHost& host, AnalysisKind kind, PageParts parts, QWidget* parent = nullptr);
    ~AnalysisPageBase() override;

    AnalysisKind Kind() const { return kind_; }
    PageParts Parts() const { return parts_; }

    // ---- shared commands (what the menu items and buttons call)
    void SetPreferenceSet(int set);  // Standard1Click, Presentation1Click, Custom1Click
    void Preferences1Click();        // the preferences dialog on PreferencesPage(); Custom set on OK
    void About1Click();
    void HelpContents1Click();
    void PrintClick();    // the report straight to the chosen printer, or through the printer dialog
    void PreviewClick();  // the report in the preview; a second press while it is open does nothing
    void SaveAsClick();
    void SaveAsBmpClick();
    void CopyClick();
    void ChartEditorClick();              // Options > Chart Editor on the picture chart
    void PrinterSetupClick();             // File > Printer Setup, then the picture chart repainted
    void OpenClick();                     // SbOpen, "Open": the main window's Open, then back to the tachogram
    void TachogramClick();                // sbTD, "Tachogram", "Clo&se": back to the tachogram
    void NavigateClick(AnalysisKind to);  // a navigation button or Analyse item of another page
    void ExitClick();                     // back to the tachogram, then the program's Exit (which asks)
    void ToggleMarkersClick();            // Show Event Markers
    void MarkerListClick();               // List of Event Markers

    // ---- shared parts
    QMenuBar* MenuBar() const { return menuBar_; }
    QMenu* FileMenu() const { return fileMenu_; }
    QWidget* ToolBar() const { return toolBar_; }
    MarkerBar* Markers() const { return markerBar_; }
    // The results grid (object name "StringGrid1", read-only), made on first use; the page places it.
    QTableWidget* ResultsGrid();
    // Fills the grid: the first row is the heading; every row is padded to the widest.
    void SetResults(const QList<QStringList>& rows);
    QAction* action(const QString& objectName) const;
    shell::TimeAxis Axis() const { return axis_; }

protected:
    // ---- for the page's constructor
    AnalysisHost& Host() const { return host_; }
    shell::AnalysisSession& Session() const { return host_.Session(); }
    QVBoxLayout* Content() const { return content_; }           // charts and panels, below the marker bar
    QHBoxLayout* ToolBarLayout() const { return toolLayout_; }  // the page's own controls, before navigation
    QMenu* AddMenu(const QString& title);                       // a menu of the page, before Analyse / Options
    // A menu item of the page connected to a member of the page; guarded (no exception leaves it).
    template <typename Page>
    QAction* AddAction(QMenu* menu, const char* name, const QString& text, void (Page::*slot)(),
                       const QKeySequence& key = QKeySequence());
    // A tool-bar button of the page, appended to ToolBarLayout().
    template <typename Page>
    QToolButton* AddToolButton(const char* name, const QString& text, const QString& hint, void (Page::*slot)());
    // Ends construction: the File menu's shared items follow the page's own, the preference set is applied
    // (Opcija) and the marker bar follows the markers.
    void FinishFrame();

    // ---- what a page provides
    // Opcija: applies the active preference set to the page's charts (colours, fonts, pens, grid).
    virtual void Opcija(const shell::PreferenceSet& set) = 0;
    // The report of the page on the paper of `reportFormat` (0 A4, 1 Letter); it stays owned by the page and
    // alive until the next call. nullptr: nothing to print.
    virtual const common_ui::ReportDocument* PrepareReport(int reportFormat);
    virtual void SaveResults() {}                            // File > Save As
    virtual QCustomPlot* PictureChart() { return nullptr; }  // the chart that Copy and Save as BMP take
    // A page of an AWAKE and a SLEEP chart returns the SLEEP one: its picture commands then name the chart they
    // take, and each SLEEP command follows its AWAKE one.
    virtual QCustomPlot* SleepPictureChart() { return nullptr; }
    virtual int PreferencesPage() const { return desktop::kTachogramPage; }  // its page of the preferences dialog
    virtual void MarkersChanged() {}  // the markers were shown or hidden: redraw their lines
    // Leaving for the tachogram: the host's return by default (the data editor cancels its edits instead).
    virtual void ReturnToHost();
    // Just before Open hands over to the main window's Open.
    virtual void BeforeOpen() {}

    // Shows or hides the marker bar as the markers are present and shown, and the Show Event Markers checks.
    void UpdateMarkerBar();
    // Frees the page after its handler returns; it is no longer counted as an open page of its kind.
    void Leave();
    bool Leaving() const { return leaving_; }

private:
    void BuildMenus();
    void BuildToolBar();
    QAction* AddItem(QMenu* menu, const char* name, const QString& text, std::function<void()> slot,
                     const QKeySequence& key = QKeySequence());
    QToolButton* AddButton(QHBoxLayout* layout, const QString& name, const QString& text, const QString& hint,
                           std::function<void()> slot);
    void ApplyPreferenceChecks();

    AnalysisHost& host_;
    AnalysisKind kind_;
    PageParts parts_;
    shell::TimeAxis axis_;
    QMenuBar* menuBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* pageMenusEnd_ = nullptr;  // the page's own menus go before this
    QWidget* toolBar_ = nullptr;
    QHBoxLayout* toolLayout_ = nullptr;
    MarkerBar* markerBar_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QToolButton* markerButton_ = nullptr;
    bool previewBusy_ = false;
    bool leaving_ = false;
};

template <typename Page>
QAction* AnalysisPageBase::AddAction(QMenu* menu, const char* name, const QString& text, void (Page::*slot)(),
                                     const QKeySequence& key) {
    auto* page = static_cast<Page*>(this);
    return AddItem(
        menu, name, text, [page, slot] { (page->*slot)(); }, key);
}

template <typename Page>
QToolButton* AnalysisPageBase::AddToolButton(const char* name, const QString& text, const QString& hint,
                                             void (Page::*slot)()) {
    auto* page = static_cast<Page*>(this);
    return AddButton(toolLayout_, QString::fromLatin1(name), text, hint, [page, slot] { (page->*slot)(); });
}

// Prints `doc` straight to the program's printer when one is chosen, else through the printer dialog.
void PrintReport(const common_ui::ReportDocument& doc, QWidget* parent);

}  // namespace shell_ui
