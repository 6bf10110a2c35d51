/*
 * Builds the window frame shared by the analysis pages and carries out their common commands. The
 * constructor creates the tool bar, the marker bar and the first menus. The derived page then adds
 * its own charts and controls and calls FinishFrame, which completes the File menu and applies the
 * preference set. A click on a shared item runs through Guarded into a click method, which calls
 * the host or asks the page through a virtual such as PrepareReport, PictureChart or SaveResults.
 * Preference and marker state is read from the host's session, while leaving_ stops further
 * leaving commands once the page is on its way out.
 */
#include "analysis/shell/ui/analysis_page.h"

#include "analysis/shell/ui/main_window_state.h"
#include "analysis/shell/ui/marker_bar.h"
#include "analysis/shell/ui/chart_picture.h"
#include "analysis/shell/ui/record_dialogs.h"
#include "common/ui/chart_editor_dialog.h"
#include "common/ui/guarded_slot.h"
#include "common/ui/print_preview.h"
#include "common/ui/prompt.h"
#include "common/ui/report_page.h"
#include "common/user_error.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <exception>
#include <functional>

namespace shell_ui {

namespace {

// Runs a command of the page; its failure is shown and never leaves the slot.
void Guarded(QWidget* page, const std::function<void()>& slot) {
    try {
        // Qt does not support exceptions that pass from a slot into its event loop, so an error
        // derived from std::exception ends here as a message and the page stays usable.
        slot();
    } catch (const std::exception& e) {
        common_ui::ShowError(page, QString::fromUtf8(e.what()));
    }
}

}  // namespace

void PrintReport(const common_ui::ReportDocument& doc, QWidget* parent) {
    QPrinter& printer = common_ui::ProgramPrinter();
    try {
        // Direct printing needs a native printer that is valid and has a name. Any other output
        // format, such as PDF, goes through the dialog.
        if (printer.outputFormat() == QPrinter::NativeFormat && printer.isValid() && !printer.printerName().isEmpty()) {
            // The printer object is shared by the program, so a page range left by an earlier
            // print would limit this one. The range 0 to 0 means the whole document.
            printer.setFromTo(0, 0);
            common_ui::PrintDocument(doc, printer);
        } else {
            common_ui::PrintWithDialog(doc, parent);
        }
    } catch (const common::UserError& e) {
        // A print that cannot begin says why ("No printer is available.", the file that cannot be written).
        common_ui::ShowError(parent, QString::fromStdString(e.what()));
    }
}

AnalysisPageBase::AnalysisPageBase(AnalysisHost& host, AnalysisKind kind, PageParts parts, QWidget* parent)
    : QWidget(parent), host_(host), kind_(kind), parts_(parts) {
    // Closing the window frees the page, so a page must be created with new and not on the stack.
    // Leave frees it through deleteLater instead.
    setAttribute(Qt::WA_DeleteOnClose);
    if (const AnalysisPageRow* row = host.Pages().Find(kind)) setWindowTitle(row->caption);
    // The axis is set only here. A later change of the time display or of the recording start does
    // not reach a page that is already open.
    axis_ = shell::TimeAxis{host.DisplayState().TimeAxisHMS, host.Session().facts.RecordingStart};

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    outer->setMenuBar(menuBar_);
    // Creates toolBar_, so it has to run before the widget is added to the layout on the next
    // line.
    BuildToolBar();
    outer->addWidget(toolBar_);
    if (parts_ & PagePart::MarkerBar) {
        markerBar_ = new MarkerBar(this);
        // Stays hidden until FinishFrame calls UpdateMarkerBar, which decides from the session's
        // markers.
        markerBar_->setVisible(false);
        connect(markerBar_, &MarkerBar::listRequested, this, [this] { Guarded(this, [this] { MarkerListClick(); }); });
        outer->addWidget(markerBar_);
    }
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(content_, 1);
    // Makes only the start of the File menu. The shared items that depend on the derived page's
    // virtuals wait for FinishFrame, because a virtual called from this constructor would not
    // reach the derived class.
    BuildMenus();
}

AnalysisPageBase::~AnalysisPageBase() = default;

// Makes a menu item whose command runs through Guarded. The menu owns the action, and the page is
// the context of the connection, so the command cannot run after the page is destroyed. The object
// name is what action() later searches for.
QAction* AnalysisPageBase::AddItem(QMenu* menu, const char* name, const QString& text, std::function<void()> slot,
                                   const QKeySequence& key) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, slot = std::move(slot)] { Guarded(this, slot); });
    return a;
}

QToolButton* AnalysisPageBase::AddButton(QHBoxLayout* layout, const QString& name, const QString& text,
                                         const QString& hint, std::function<void()> slot) {
    auto* b = new QToolButton(toolBar_);
    b->setObjectName(name);
    b->setText(text);
    // Without a hint the button's text serves as its tool tip: Exit shows "Exit", while Preview
    // passes its own hint and shows "Print Preview".
    b->setToolTip(hint.isEmpty() ? text : hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(b);
    // An empty slot leaves the button unconnected. The page's own navigation button and the
    // results button rely on this, since calling an empty std::function would throw.
    if (slot) connect(b, &QToolButton::clicked, this, [this, slot = std::move(slot)] { Guarded(this, slot); });
    return b;
}

void AnalysisPageBase::BuildToolBar() {
    toolBar_ = new QWidget(this);
    toolBar_->setObjectName(QStringLiteral("SpeedBar"));
    auto* bar = new QHBoxLayout(toolBar_);
    bar->setContentsMargins(4, 2, 4, 2);
    if (parts_ & PagePart::ExitButton)
        AddButton(bar, QStringLiteral("SbExit"), QStringLiteral("Exit"), QString(), [this] { ExitClick(); });
    if (parts_ & PagePart::Open)
        AddButton(bar, QStringLiteral("SbOpen"), QStringLiteral("Open"), QString(), [this] { OpenClick(); });
    if (parts_ & PagePart::SaveAs)
        AddButton(bar, QStringLiteral("SbSaveAs"), QStringLiteral("Save As"), QString(), [this] { SaveAsClick(); });
    if (parts_ & PagePart::Print) {
        AddButton(bar, QStringLiteral("SbPrint"), QStringLiteral("Print"), QString(), [this] { PrintClick(); });
        AddButton(bar, QStringLiteral("sbPreview"), QStringLiteral("Preview"), QStringLiteral("Print Preview"),
                  [this] { PreviewClick(); });
    }
    // An empty layout that holds the place for the page's own controls. The derived constructor
    // fills it later, and the controls still stand between the common buttons and the navigation.
    toolLayout_ = new QHBoxLayout;
    toolLayout_->setContentsMargins(0, 0, 0, 0);
    bar->addLayout(toolLayout_);
    // Takes up the free width, so the navigation buttons added after it stand at the right end of
    // the bar.
    bar->addStretch(1);
    if (!(parts_ & PagePart::Navigation)) return;

    // Navigation: the tachogram, then every page of the Analyse menu that the edition offers; this page's own
    // button is marked and does nothing.
    const char edition = host_.Session().identity.EditionSelector;
    QToolButton* td = AddButton(bar, QStringLiteral("sbTD"), QStringLiteral("Tacho"), QStringLiteral("Tachogram"),
                                [this] { TachogramClick(); });
    td->setVisible(!host_.Session().identity.EditionNoNavigation);
    for (const AnalysisPageRow& row : host_.Pages().Rows()) {
        if (row.menu != PageMenu::Analyse) continue;
        const AnalysisKind to = row.kind;
        const bool own = to == kind_;
        QToolButton* b = AddButton(
            bar, row.buttonName, row.buttonText, row.buttonHint,
            own ? std::function<void()>() : [this, to] { NavigateClick(to); });
        b->setCheckable(own);
        b->setChecked(own);
        // A click on a checkable button toggles it, which would clear the mark of the current
        // page. This sets the mark again.
        if (own) connect(b, &QToolButton::clicked, b, [b] { b->setChecked(true); });
        // Buttons for analyses that the edition does not offer are still created, only hidden, so
        // they can be found by name in every edition.
        b->setVisible(row.OfferedIn(edition));
    }
    QToolButton* results = AddButton(bar, QStringLiteral("sbHRVres"), QStringLiteral("RESULTS"), QString(), nullptr);
    results->setVisible(false);
}

void AnalysisPageBase::BuildMenus() {
    fileMenu_ = menuBar_->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("File1"));
    pageMenusEnd_ = nullptr;
    if (parts_ & PagePart::Open) {
        AddItem(
            fileMenu_, "Open1", QStringLiteral("&Open"), [this] { OpenClick(); }, QKeySequence::fromString("Ctrl+O"));
        fileMenu_->addSeparator();
    }

    if (parts_ & PagePart::Navigation) {
        QMenu* analyse = menuBar_->addMenu(QStringLiteral("A&nalyse"));
        analyse->setObjectName(QStringLiteral("Analyse1"));
        // The anchor in front of which AddMenu inserts. It keeps its place in the menu bar even
        // when the Analyse menu is hidden below.
        pageMenusEnd_ = analyse->menuAction();
        AddItem(
            analyse, "Tachogram1", QStringLiteral("Tachogram"), [this] { TachogramClick(); },
            QKeySequence(Qt::Key_Insert));
        const shell::Identity& id = host_.Session().identity;
        for (const AnalysisPageRow& row : host_.Pages().Rows()) {
            if (row.menu != PageMenu::Analyse) continue;
            const AnalysisKind to = row.kind;
            QAction* a = analyse->addAction(row.menuText);
            a->setObjectName(row.actionName);
            a->setCheckable(true);
            a->setChecked(to == kind_);
            a->setShortcut(row.OfferedIn(id.EditionSelector) ? row.shortcut : QKeySequence(Qt::CTRL | Qt::Key(62)));
            // Connected directly and not through AddItem, because the handler needs the action
            // itself to correct its check mark.
            connect(a, &QAction::triggered, this, [this, a, to] {
                if (to == kind_) {
                    a->setChecked(true);  // this page: no action
                    return;
                }
                // The click has already checked this item, but the navigation may be refused and
                // this page stay open. Clearing the mark first leaves only the page's own kind
                // checked in either case.
                a->setChecked(false);
                Guarded(this, [this, to] { NavigateClick(to); });
            });
        }
        QAction* results = analyse->addAction(QStringLiteral("Grouped Results"));
        results->setObjectName(QStringLiteral("Results2"));
        results->setShortcut(QKeySequence(Qt::Key_F9));
        results->setVisible(false);
        results->setEnabled(false);
        analyse->menuAction()->setVisible(!id.EditionNoNavigation);
    }

    QMenu* options = menuBar_->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    // Without navigation there is no Analyse menu, so the page's own menus go before Options.
    if (!pageMenusEnd_) pageMenusEnd_ = options->menuAction();
    const char* setNames[] = {"Standard1", "Presentation1", "Custom1"};
    const QString setTexts[] = {QStringLiteral("&Standard"), QStringLiteral("&Presentation"),
                                QStringLiteral("&Custom")};
    for (int i = 0; i < 3; ++i) {
        // Sets are numbered from 1 while the loop counts from 0: i = 2 is "Custom1" and calls
        // SetPreferenceSet(3).
        QAction* a = AddItem(options, setNames[i], setTexts[i], [this, i] { SetPreferenceSet(i + 1); });
        a->setCheckable(true);
    }
    options->addSeparator();
    QAction* prefs = AddItem(options, "Preferences1", QStringLiteral("Preferences"), [this] { Preferences1Click(); });
    if (host_.Session().identity.EditionNoNavigation) prefs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(62)));

    QMenu* help = menuBar_->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    // The analysis pages take F1 for their help; the main window's F1 is switched off with its menu while a page
    // is shown.
    AddItem(
        help, "HelpContents1", QStringLiteral("Help Contents"), [this] { HelpContents1Click(); },
        (parts_ & PagePart::Navigation) ? QKeySequence(Qt::Key_F1) : QKeySequence());
    AddItem(help, "About1", QStringLiteral("About"), [this] { About1Click(); });
}

QMenu* AnalysisPageBase::AddMenu(const QString& title) {
    // The menu bar is the parent because insertMenu does not take ownership. Each new menu goes
    // directly before the same anchor, so the menus appear in the order of the AddMenu calls.
    auto* menu = new QMenu(title, menuBar_);
    menuBar_->insertMenu(pageMenusEnd_, menu);
    return menu;
}

void AnalysisPageBase::FinishFrame() {
    QMenu* f = fileMenu_;
    if (!f->actions().isEmpty()) f->addSeparator();
    if (parts_ & PagePart::SaveAs)
        AddItem(
            f, "SaveAs1", QStringLiteral("&Save As..."), [this] { SaveAsClick(); }, QKeySequence::fromString("Ctrl+S"));
    if (parts_ & PagePart::Picture) {
        // Asked once, here, and the pointer is kept by the menu commands below. A page with a
        // sleep chart must therefore create it before FinishFrame and keep it for its whole life.
        // PictureChart, in contrast, is asked again at each command.
        QCustomPlot* sleep = SleepPictureChart();
        AddItem(f, "SaveAsBMP1",
                sleep ? QStringLiteral("Save Awake Graph as BMP File") : QStringLiteral("Save as &BMP File"),
                [this] { SaveAsBmpClick(); });
        if (sleep) {
            AddItem(f, "SaveSleepGraphasBMPFile1", QStringLiteral("Save Sleep Graph as BMP File"), [this, sleep] {
                SaveChartAsBmp(*sleep, QString::fromStdString(Session().folders.ResultsDir), this,
                               QString::fromStdString(Session().facts.CurrentFileName));
                sleep->replot();
            });
        }
        AddItem(
            f, "CopytoClipboard1",
            sleep ? QStringLiteral("Copy Awake Graph to Clipboard") : QStringLiteral("&Copy to Clipboard"),
            [this] { CopyClick(); }, QKeySequence::fromString("Ctrl+C"));
        if (sleep) {
            AddItem(f, "CopySleepGraphtoClipboard1", QStringLiteral("Copy Sleep Graph to Clipboard"),
                    [this, sleep] { CopyChartToClipboard(*sleep, windowTitle()); });
        }
    }
    if (parts_ & PagePart::Print) {
        // The page's own items may already end in a separator, and a second one next to it is
        // avoided.
        if (!f->actions().isEmpty() && !f->actions().back()->isSeparator()) f->addSeparator();
        AddItem(
            f, "Print1", QStringLiteral("&Print"), [this] { PrintClick(); }, QKeySequence::fromString("Ctrl+P"));
        AddItem(f, "PrintPreview1", QStringLiteral("Print Pre&view"), [this] { PreviewClick(); });
        // A page that added its own item under this name before FinishFrame keeps it.
        if (!action(QStringLiteral("FilePrintSetupItem")))
            AddItem(f, "FilePrintSetupItem", QStringLiteral("P&rinter Setup"), [this] { PrinterSetupClick(); });
    }
    if (!f->actions().isEmpty() && !f->actions().back()->isSeparator()) f->addSeparator();
    if (parts_ & PagePart::Navigation)
        AddItem(
            f, "Close1", QStringLiteral("Clo&se"), [this] { TachogramClick(); }, QKeySequence::fromString("Ctrl+Q"));
    AddItem(
        f, "Exit1", QStringLiteral("E&xit"), [this] { ExitClick(); }, QKeySequence::fromString("Ctrl+X"));
    // The chart editor works on the page's picture chart; a page with a menu of its own for it keeps that one.
    if ((parts_ & PagePart::Picture) && !action(QStringLiteral("ChartEditor2"))) {
        if (auto* options = menuBar_->findChild<QMenu*>(QStringLiteral("Options1")))
            AddItem(options, "ChartEditor2", QStringLiteral("Chart Editor"), [this] { ChartEditorClick(); });
    }

    ApplyPreferenceChecks();
    // Runs the derived page's Opcija for the first time, so the charts it styles must already
    // exist when FinishFrame is called.
    Opcija(Session().settings.Active());
    UpdateMarkerBar();
}

// Searches all descendants of the page, including the items inside its menus. It returns nullptr
// when the page has no such item, which is why callers test the result.
QAction* AnalysisPageBase::action(const QString& objectName) const { return findChild<QAction*>(objectName); }

// ---------------------------------------------------------------------------------------------- preferences

void AnalysisPageBase::ApplyPreferenceChecks() {
    const int set = Session().settings.ActivePreferenceSet;
    const char* names[] = {"Standard1", "Presentation1", "Custom1"};
    for (int i = 0; i < 3; ++i) {
        // Exactly the item of the active set ends up checked. This also corrects a click on the
        // set already active, which would otherwise have unchecked its own item.
        if (QAction* a = action(QString::fromLatin1(names[i]))) a->setChecked(set == i + 1);
    }
    // The preferences dialog can be opened from the menu only while the Custom set, number 3, is
    // active.
    if (QAction* p = action(QStringLiteral("Preferences1"))) p->setEnabled(set == 3);
}

void AnalysisPageBase::SetPreferenceSet(int set) {
    // The host changes the set first, because the check marks and Opcija below read the active set
    // back from the session. The marker lines are redrawn last, after the new set has been applied
    // to the charts.
    host_.ApplyPreferenceSet(set);
    ApplyPreferenceChecks();
    Opcija(Session().settings.Active());
    MarkersChanged();
}

void AnalysisPageBase::Preferences1Click() {
    const int page = PreferencesPage();
    host_.DisplayState().DesktopPage = page;
    // A cancelled dialog leaves the active set as it was, though the chosen dialog page stays
    // recorded in the display state.
    if (!host_.Preferences(page)) return;
    SetPreferenceSet(3);
}

void AnalysisPageBase::About1Click() { host_.About(); }

void AnalysisPageBase::HelpContents1Click() {
    host_.HelpContents(QStringLiteral("Tarvolin Qumo Help file is NOT installed on this computer!"));
}

// ------------------------------------------------------------------------------------ print, save, picture

const common_ui::ReportDocument* AnalysisPageBase::PrepareReport(int) { return nullptr; }

void AnalysisPageBase::PrintClick() {
    if (const common_ui::ReportDocument* doc = PrepareReport(host_.ReportFormat())) PrintReport(*doc, this);
}

void AnalysisPageBase::PreviewClick() {
    // Tested before PrepareReport, because a new call may replace the document that the open
    // preview still shows. PreviewDocument receives the flag's address for this purpose.
    if (previewBusy_) return;
    if (const common_ui::ReportDocument* doc = PrepareReport(host_.ReportFormat()))
        common_ui::PreviewDocument(*doc, this, &previewBusy_);
}

void AnalysisPageBase::SaveAsClick() { SaveResults(); }

void AnalysisPageBase::SaveAsBmpClick() {
    if (QCustomPlot* chart = PictureChart()) {
        SaveChartAsBmp(*chart, QString::fromStdString(Session().folders.ResultsDir), this,
                       QString::fromStdString(Session().facts.CurrentFileName));
        chart->replot();
    }
}

void AnalysisPageBase::CopyClick() {
    if (QCustomPlot* chart = PictureChart()) CopyChartToClipboard(*chart, windowTitle());
}

void AnalysisPageBase::ChartEditorClick() {
    if (QCustomPlot* chart = PictureChart()) common_ui::ShowChartEditor(*chart, this);
}

void AnalysisPageBase::PrinterSetupClick() {
    common_ui::PrinterSetup(this);
    if (QCustomPlot* chart = PictureChart()) chart->replot();
}

// ---------------------------------------------------------------------------------------------- leaving

void AnalysisPageBase::Leave() {
    // Set first, so that Open, Tachogram, Exit and navigation commands arriving before the
    // deletion return at once.
    leaving_ = true;
    // An invalid QVariant removes the dynamic property, so the waiting page is no longer found as
    // an open page of its kind.
    setProperty("analysisKind", QVariant());
    hide();
    // Leave runs inside a handler of the page's own button or menu item, so the page must outlive
    // that handler. The deletion waits for the event loop.
    deleteLater();
}

void AnalysisPageBase::ReturnToHost() { host_.ReturnToTachogram(); }

void AnalysisPageBase::OpenClick() {
    if (leaving_) return;
    BeforeOpen();
    host_.FileOpen();
    ReturnToHost();
    Leave();
}

void AnalysisPageBase::TachogramClick() {
    if (leaving_) return;
    ReturnToHost();
    Leave();
}

void AnalysisPageBase::NavigateClick(AnalysisKind to) {
    if (leaving_) return;
    // The new page replaces this one only when its command accepts the periods; otherwise this page stays.
    if (NavigateToAnalysis(host_, to, this)) leaving_ = true;
}

void AnalysisPageBase::ExitClick() {
    if (leaving_) return;
    ReturnToHost();
    Leave();
    // The host can still be reached after Leave because the deletion is only scheduled. The
    // tachogram is back before the program's Exit begins.
    host_.ExitProgram();
}

// ---------------------------------------------------------------------------------------------- markers

void AnalysisPageBase::UpdateMarkerBar() {
    const shell::EventMarkers& m = Session().markers;
    // Both flags are needed: with shown set but no markers present, the bar is hidden and the
    // checks are cleared.
    const bool on = m.EventMarkersPresent && m.EventMarkersShown;
    if (markerBar_) markerBar_->setVisible(on);
    // setChecked does not emit triggered or clicked, so updating the checks does not start the
    // toggle command again.
    if (QAction* a = action(QStringLiteral("ShowMarkers1"))) a->setChecked(on);
    if (auto* b = findChild<QToolButton*>(QStringLiteral("sbShowMar"))) b->setChecked(on);
}

void AnalysisPageBase::ToggleMarkersClick() {
    shell::EventMarkers& m = Session().markers;
    if (!m.EventMarkersPresent) {
        common_ui::Inform(this, QStringLiteral("No Event Markers in this file!"));
        // The click may already have checked the item or button. This clears it again, as there is
        // nothing to show.
        UpdateMarkerBar();
        return;
    }
    // The flag belongs to the session and not to the page, so the choice outlives this page.
    m.EventMarkersShown = !m.EventMarkersShown;
    UpdateMarkerBar();
    MarkersChanged();
}

void AnalysisPageBase::MarkerListClick() {
    MarkerDialog dialog(this);
    dialog.Label1->setText(MarkerListHeading(axis_));
    dialog.SetLines(MarkerListLines(Session().markers, axis_));
    common_ui::Prompts().ExecDialog(dialog);
}

// ---------------------------------------------------------------------------------------------- results grid

QTableWidget* AnalysisPageBase::ResultsGrid() {
    // The grid is made at the first call and the same one is returned afterwards. The page is its
    // parent, and the derived page has to put it into a layout.
    if (!grid_) {
        grid_ = new QTableWidget(this);
        grid_->setObjectName(QStringLiteral("StringGrid1"));
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid_->horizontalHeader()->setVisible(false);
        grid_->verticalHeader()->setVisible(false);
        grid_->setSelectionMode(QAbstractItemView::NoSelection);
    }
    return grid_;
}

void AnalysisPageBase::SetResults(const QList<QStringList>& rows) {
    QTableWidget* g = ResultsGrid();
    qsizetype columns = 0;
    // The widest row sets the column count. With rows of 2 and 4 texts the grid has 4 columns, and
    // the last two cells of the first row get no item. An empty list gives a grid without rows or
    // columns.
    for (const QStringList& r : rows) columns = std::max(columns, r.size());
    // Removes the old items first. Otherwise cells that a shorter new row does not fill would keep
    // their earlier text.
    g->clearContents();
    g->setRowCount(static_cast<int>(rows.size()));
    g->setColumnCount(static_cast<int>(columns));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            if (r == 0) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            // The table takes ownership of the item.
            g->setItem(r, c, item);
        }
    }
    g->resizeColumnsToContents();
}

}  // namespace shell_ui
