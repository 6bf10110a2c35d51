// Creation of the main window (menus, tool bar, charts, panels), start-up, desktops, layout and shutdown.

#include "prep/shell/ui/main_form.h"

#include "common/atomic_file.h"
#include "common/file_util.h"
#include "common/numbers.h"
#include "common/platform/memory.h"
#include "common/registry.h"
#include "common/strings.h"
#include "common/ui/chart_tools.h"
#include "common/ui/colours.h"
#include "common/ui/guarded_slot.h"
#include "common/ui/prompt.h"
#include "common/user_error.h"
#include "prep/shell/detection_run.h"
#include "prep/shell/prep_utils.h"
#include "prep/shell/rr_work_file.h"
#include "prep/shell/ui/prep_dialogs.h"
#include "prep/shell/ui/preferences_dialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace prep_ui {

namespace {

// The object name is what label() searches for later, so a label renamed here is no longer found
// by the code that sets its text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

const char* const kEditorProcedure[] = {"PROCEDURE",
                                        "",
                                        "1. In the top ",
                                        "graph move the ",
                                        "marker to the ",
                                        "part you wish to ",
                                        "edit and click",
                                        "the right-hand ",
                                        "mouse button.",
                                        "",
                                        "2. In the bottom ",
                                        "graph add or ",
                                        "remove a missing ",
                                        "or redundant R ",
                                        "wave marker by ",
                                        "clicking the ",
                                        "left-hand or ",
                                        "right-hand mouse ",
                                        "button."};
const char* const kViewerProcedure[] = {"PROCEDURE",         "",
                                        "In the top graph ", "move the marker ",
                                        "to the part you ",  "wish to view in ",
                                        "the bottom graph ", "and click the ",
                                        "right-hand mouse ", "button."};

// The arrays arrive as plain pointers, which carry no length, so the caller passes the number of
// lines along with std::size.
QString JoinLines(const char* const* lines, std::size_t n) {
    QStringList l;
    for (std::size_t i = 0; i < n; ++i) l << QString::fromLatin1(lines[i]);
    return l.join(QLatin1Char('\n'));
}

// The two panel widths are lower bounds: ReadoutPanelWidth and PvcPanelWidth start from them and
// return more when the font needs it.
constexpr int kReadoutPanelWidth = 120;
constexpr int kPvcPanelWidth = 190;
constexpr int kMarkerBarHeight = 24;

}  // namespace

// Registry and parts are taken over before FormCreate runs, because it reads the registry and
// calls parts_.fileMenu while the menus are built. options.registry must be set: it is
// dereferenced without a test.
TMainForm::TMainForm(const StartOptions& options, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    registry_ = options.registry;
    if (options.parts) parts_ = *options.parts;
    FormCreate(options);
}

TMainForm::~TMainForm() = default;

// The search covers the tree below the window, which is how actions owned by a menu or the tool
// bar are found. An unknown name gives null, and the callers here dereference the result without a
// test, so a name must be changed in both places.
QAction* TMainForm::action(const QString& objectName) const { return findChild<QAction*>(objectName); }
QToolButton* TMainForm::button(const QString& objectName) const { return findChild<QToolButton*>(objectName); }
QLabel* TMainForm::label(const QString& objectName) const { return findChild<QLabel*>(objectName); }

// Numbers 1 to 4 select a chart of their own; any other number gives the HRT chart, not null.
QCustomPlot* TMainForm::chart(int n) const {
    switch (n) {
        case 1:
            return rrChart_;
        case 2:
            return ecgChart_;
        case 3:
            return detectorChart_;
        case 4:
            return pvcChart_;
        default:
            return hrtChart_;
    }
}

// Only 1, 3, 4 and 7 have a series of their own; any other number falls through to pvcShownMark_.
QCPGraph* TMainForm::rrSeries(int n) const {
    switch (n) {
        case 1:
            return rrLine_;
        case 3:
            return editedRrLine_;
        case 4:
            return viewerBeats_;
        case 7:
            return ecgWindowMark_;
        default:
            return pvcShownMark_;
    }
}

int TMainForm::rMarkCount() const { return rMarks_->data()->size(); }

// ---- start-up

void TMainForm::FormCreate(const StartOptions& options) {
    // The edition has to be set first: the registry look-ups, the desktop file names, the settings
    // and the window texts below depend on it.
    s_.edition = prep::MakeEdition(options.edition);
    const prep::Edition& e = s_.edition;
    const std::filesystem::path current =
        (options.currentDir.isEmpty() ? QDir::currentPath() : options.currentDir).toStdString();

    try {
        prep::InitWindowStateRegistry(*registry_, e);
    } catch (const std::exception&) {
        // A store that cannot hold the placement key (another product's) only loses the window placement.
    }
    // Without an installation entry the current folder serves as the program folder, and the
    // desktops and the work folder are then taken from there.
    const auto installed = prep::ReadInstallRegistry(*registry_, e, current);
    s_.paths.ProgramDir = installed ? std::filesystem::path(*installed) : current;
    s_.KorvanProgramDir = prep::ReadProgramDir(*registry_, e.EditionSmallAnimal ? "SA-Korvan" : "Korvan").value_or("");
    s_.LTKorvanProgramDir =
        prep::ReadProgramDir(*registry_, e.EditionSmallAnimal ? "SA-LTKorvan" : "LT-Korvan").value_or("");
    // Qumo alone has a fallback folder from the start options; the two analysis folders above stay
    // empty when the registry has no entry.
    s_.QumoProgramDir = prep::ReadProgramDir(*registry_, "Qumo").value_or(options.qumoDirFallback.toStdString());

    // Settings and desktops; a damaged file gives one message and the defaults for what is missing.
    const std::filesystem::path dir = s_.paths.ProgramDir;
    QStringList notices;
    std::string notice;
    s_.desktops[3] = prep::LoadDesktop(dir / e.CustomDesktopFileName(), &notice);
    if (!notice.empty()) notices << QString::fromStdString(notice);
    // Cleared so that a message from the first load cannot be taken for one of the second.
    notice.clear();
    s_.desktops[1] = prep::LoadDesktop(dir / e.StandardDesktopFileName(), &notice);
    if (!notice.empty()) notices << QString::fromStdString(notice);
    // Slot 2 starts as a copy of the standard desktop. It has no file of its own: SaveAtExit
    // stores slots 3 and 1.
    s_.desktops[2] = s_.desktops[1];
    // Needs the edition and the program folder from above, since the settings file is looked for
    // in that folder.
    settings_.Load();

    // Work files of this instance.
    lock_ = std::make_unique<WorkFolderLock>(dir);
    // The lock decides which folder this instance works in, so it must stay alive as long as the
    // work files are in use. FormClose releases it after it has deleted them.
    s_.paths.WorkDir = lock_->Folder();
    // What a killed import of an earlier run of this folder left: the lock shows that no instance works here now.
    prep::RemoveImportWorkDir(s_.paths.WorkDir);
    s_.paths.EcgWorkFilePath = s_.paths.WorkDir / prep::kEcgWorkFileName;

    setWindowTitle(QString::fromStdString(e.Caption()));
    // The building steps come before ApplyEditionButtons and Opcija, because those two look up
    // actions by name and use the results at once; Opcija also redraws three charts.
    BuildMenus();
    BuildToolBar();
    BuildCentral();
    BuildCharts();
    ApplyEditionButtons();
    Opcija();
    NapisiUvod();
    introPanel_->show();
    moduleHintPanel_->show();
    layout_ = LayoutMode::Intro;
    RestorePlacement();
    // The central widget's children are placed by hand, so a first pass is needed here; later
    // passes come from resizeEvent.
    Velikost();
    ReadCommandLine(options.arguments);
    // The messages gathered while loading are shown last, when the window they belong to is
    // complete.
    for (const QString& n : notices) common_ui::Inform(this, n);
}

void TMainForm::ReadCommandLine(const QStringList& args) {
    if (args.isEmpty()) return;
    QString joined;
    // A path with blanks that was not quoted arrives in pieces, so the arguments are joined again:
    // "My" and "Data.edf" give "My Data.edf".
    for (const QString& a : args) joined += QLatin1Char(' ') + a;
    const std::string name = common::CollapseChar(joined.trimmed().toStdString(), ' ');
    // The extension is compared in upper case, so "a.edf" and "A.EDF" both count. A name that
    // cannot be opened or has another extension is ignored without a message.
    if (common::FileCanOpen(name) && QFileInfo(QString::fromStdString(name)).suffix().toUpper() == QLatin1String("EDF"))
        commandLineFile_ = QString::fromStdString(name);
}

void TMainForm::BuildMenus() {
    // Creates an entry, names it for action() and connects its slot. It returns the action, so a
    // caller can chain setEnabled(false) for entries that need a recording first; without a key no
    // shortcut is set.
    auto add = [this](QMenu* m, const char* name, const QString& text, auto slot, const QKeySequence& key = {}) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, common_ui::GuardedSlot(this, slot));
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File "));
    add(file, "Open1", QStringLiteral("Open"), &TMainForm::Open1Click);
    add(file, "FileSaveItem", QStringLiteral("&Save RR File"), &TMainForm::FileSave,
        QKeySequence(QStringLiteral("Ctrl+S")))
        ->setEnabled(false);
    add(file, "FileSaveAsItem", QStringLiteral("Save RR File &As..."), &TMainForm::FileSaveAs)->setEnabled(false);
    // An optional hook: it runs here so that entries it appends stand between "Save RR File As..."
    // and the separator before Exit.
    if (parts_.fileMenu) parts_.fileMenu(*this, *file);
    file->addSeparator();
    add(file, "Exit1", QStringLiteral("E&xit"), &TMainForm::FileExit, QKeySequence(QStringLiteral("Ctrl+X")));

    QMenu* repo = menuBar()->addMenu(QStringLiteral("Repository"));
    add(repo, "Open2", QStringLiteral("Open"), &TMainForm::Open2Click, QKeySequence(Qt::CTRL | Qt::Key_F1));
    add(repo, "Save1", QStringLiteral("Save"), &TMainForm::Save1Click, QKeySequence(Qt::CTRL | Qt::Key_F2))
        ->setEnabled(false);
    add(repo, "Clear1", QStringLiteral("Clear"), &TMainForm::Clear1Click)->setEnabled(false);

    QMenu* rr = menuBar()->addMenu(QStringLiteral("RRI Graph"));
    add(rr, "YScale1", QStringLiteral("Y Axis Scale"), &TMainForm::Yscale1Click);
    // This entry and the tool bar's Markers button share one slot. Opcija sets the check mark of
    // both from the same value, so the two stay alike.
    QAction* showMar = add(rr, "ShowEventMarkers1", QStringLiteral("Show Event Markers"), &TMainForm::sbShowMarClick);
    showMar->setCheckable(true);
    showMar->setEnabled(false);
    QMenu* tf = rr->addMenu(QStringLiteral("Time Format"));
    tf->setObjectName(QStringLiteral("TimeFormat1"));
    tf->setEnabled(false);
    // An action group is exclusive by default, so checking Actual clears Elapsed. Neither is
    // checked here; Opcija sets the first check mark from the settings.
    auto* tfGroup = new QActionGroup(this);
    // The tuples in such a list must have one common type, so the slots named in it need the same
    // signature.
    for (auto [name, text, slot] : {std::tuple{"Elapsed1", "Elapsed", &TMainForm::Elapsed1Click},
                                    std::tuple{"Actual1", "Actual", &TMainForm::Actual1Click}}) {
        QAction* a = add(tf, name, QString::fromLatin1(text), slot);
        a->setCheckable(true);
        tfGroup->addAction(a);
    }
    QMenu* ta = rr->addMenu(QStringLiteral("Time Axis"));
    auto* taGroup = new QActionGroup(this);
    for (auto [name, text, slot] : {std::tuple{"Seconds1", "Seconds", &TMainForm::Seconds1Click},
                                    std::tuple{"HMS1", "Hours : Minutes : Seconds", &TMainForm::HMS1Click}}) {
        QAction* a = add(ta, name, QString::fromLatin1(text), slot);
        a->setCheckable(true);
        taGroup->addAction(a);
    }
    QAction* grid1 = add(rr, "Grid1", QStringLiteral("Grid"), &TMainForm::Grid1Click);
    grid1->setCheckable(true);

    QMenu* ecg = menuBar()->addMenu(QStringLiteral("ECG Graph"));
    QAction* grid2 = add(ecg, "Grid2", QStringLiteral("Grid"), &TMainForm::Grid2Click);
    grid2->setCheckable(true);
    add(ecg, "ECGWindow1", QStringLiteral("ECG Window (Editor)"), &TMainForm::ECGWindow1Click)->setEnabled(false);
    add(ecg, "ECGWindow2", QStringLiteral("ECG Window (Viewer)"), &TMainForm::ECGWindow2Click)->setEnabled(false);

    QMenu* hrt = menuBar()->addMenu(QStringLiteral("HRT"));
    // The name goes on the menu's own action, because ApplyEditionButtons hides the entire menu
    // through action("HRT1").
    hrt->menuAction()->setObjectName(QStringLiteral("HRT1"));

    QMenu* opt = menuBar()->addMenu(QStringLiteral("&Options"));
    auto* deskGroup = new QActionGroup(this);
    for (auto [name, text, slot] : {std::tuple{"Standard1", "Standard", &TMainForm::Standard1Click},
                                    std::tuple{"Custom2", "&Custom", &TMainForm::Custom2Click}}) {
        QAction* a = add(opt, name, QString::fromLatin1(text), slot);
        a->setCheckable(true);
        deskGroup->addAction(a);
    }
    opt->addSeparator();
    add(opt, "Preferences1", QStringLiteral("&Preferences"), &TMainForm::Preferences1Click, QKeySequence(Qt::Key_F9));

    QMenu* an = menuBar()->addMenu(QStringLiteral("Analysis"));
    // These are starting texts. ApplyEditionButtons replaces the first two and hides the third for
    // the small-animal edition and for the selectors 'a' and 'b'.
    add(an, "Analiza1", QStringLiteral("Korvan Analysis"), &TMainForm::SpeedButton1Click)->setEnabled(false);
    add(an, "Analiza2", QStringLiteral("Long-Term HRV Analysis"), &TMainForm::SpeedButton4Click)->setEnabled(false);
    add(an, "Analiza3", QStringLiteral("Qumo"), &TMainForm::SpeedButton5Click)->setEnabled(false);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->menuAction()->setObjectName(QStringLiteral("Help1"));
    add(help, "HelpContents1", QStringLiteral("Help Contents"), &TMainForm::HelpContents1Click,
        QKeySequence(Qt::Key_F1));
    add(help, "About2", QStringLiteral("About"), &TMainForm::About2Click);
}

void TMainForm::BuildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("SpeedBar"));
    bar->setObjectName(QStringLiteral("SpeedBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* modeGroup = new QActionGroup(this);
    // ExclusiveOptional lets the user release the pressed mode button, so that no mode is chosen.
    // The default policy would keep one button pressed once a mode had been entered.
    modeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    auto add = [&](const char* name, const QString& text, const QString& hint, auto slot, bool enabled,
                   bool checkable = false, bool grouped = false) {
        QAction* a = bar->addAction(text);
        a->setToolTip(hint);
        a->setEnabled(enabled);
        a->setCheckable(checkable);
        if (grouped) modeGroup->addAction(a);
        connect(a, &QAction::triggered, this, common_ui::GuardedSlot(this, slot));
        // The bar makes the button when the action is added, so it can be fetched from here on.
        // Button and action get different names: button("SbZoom") finds the first and
        // action("SbZoomAction") the second.
        QWidget* w = bar->widgetForAction(a);
        w->setObjectName(QString::fromLatin1(name));
        a->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
        return a;
    };
    add("SbExit", QStringLiteral("Exit"), QStringLiteral("Exit"), &TMainForm::FileExit, true);
    add("SpeedButton2", QStringLiteral("Open"), QStringLiteral("Open Source File"), &TMainForm::Open1Click, true);
    add("SbSaveAs", QStringLiteral("Save"), QStringLiteral("Save RRI File"), &TMainForm::FileSave, false);
    // The helper connects a slot in every case, so FileExit only fills the parameter here and the
    // connection is cut again at once. Without the disconnect this button, once enabled, would ask
    // to leave the program.
    add("SbPrint", QStringLiteral("Print"), QStringLiteral("Print"), &TMainForm::FileExit, false)->disconnect(this);
    add("sbPreview", QStringLiteral("Preview"), QStringLiteral("Print Preview"), &TMainForm::FileExit, false)
        ->disconnect(this);
    bar->addSeparator();
    add("SbZoom", QStringLiteral("Zoom"), QStringLiteral("Zoom"), &TMainForm::SbZoomClick, false);
    add("SbUnzoom", QStringLiteral("Unzoom"), QStringLiteral("Unzoom"), &TMainForm::Unzoom1Click, false);
    add("sbShowMar", QStringLiteral("Markers"), QStringLiteral("Show Event Markers"), &TMainForm::sbShowMarClick, false,
        true);
    bar->addSeparator();
    add("SbEDI", QStringLiteral("Edit"), QStringLiteral("RR Interval Editor"), &TMainForm::EDIClick, false, true, true);
    add("sbDedi", QStringLiteral("View"), QStringLiteral("ECG Viewer"), &TMainForm::DediClick, false, true, true);
    add("sbPVC", QStringLiteral("PVC"), QStringLiteral("Single Premature Ventricular Contraction"),
        &TMainForm::sbPVCClick, false, true, true);
    add("sbHRT", QStringLiteral("HRT"), QStringLiteral("HRT Results"), &TMainForm::sbHRTClick, false, true, true);
    bar->addSeparator();
    add("SpeedButton1", QStringLiteral("Korvan"), QStringLiteral("Korvan Analysis"), &TMainForm::SpeedButton1Click,
        false);
    add("SpeedButton4", QStringLiteral("SA-LTKorvan"), QStringLiteral("Long-Term HRV Analysis"),
        &TMainForm::SpeedButton4Click, false);
    add("SpeedButton5", QStringLiteral(" Qumo"), QStringLiteral("Qumo"), &TMainForm::SpeedButton5Click, false);
}

void TMainForm::BuildCentral() {
    // The central widget gets no layout manager here: Velikost sets the position and size of the
    // panels and charts, so a new child must be placed there too.
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central_);

    SpeedBarMar_ = new QFrame(central_);
    SpeedBarMar_->setObjectName(QStringLiteral("SpeedBarMar"));
    auto* mb = new QHBoxLayout(SpeedBarMar_);
    mb->setContentsMargins(4, 0, 4, 0);
    auto* listButton = new QToolButton(SpeedBarMar_);
    listButton->setObjectName(QStringLiteral("SpeedButton3"));
    listButton->setText(QStringLiteral("List"));
    listButton->setToolTip(QStringLiteral("List of Event Markers"));
    connect(listButton, &QToolButton::clicked, this, common_ui::GuardedSlot(this, &TMainForm::SpeedButton3Click));
    mb->addWidget(listButton);
    mb->addWidget(MakeLabel(SpeedBarMar_, "LabelMarTitle", QStringLiteral("Event Marker:")));
    mb->addWidget(MakeLabel(SpeedBarMar_, "LabelMarNo", QStringLiteral("0/0")));
    mb->addSpacing(16);
    mb->addWidget(MakeLabel(SpeedBarMar_, "LabelMarTimeTitle", QStringLiteral("Time: ")));
    mb->addWidget(MakeLabel(SpeedBarMar_, "LabelMarTime"));
    mb->addSpacing(16);
    mb->addWidget(MakeLabel(SpeedBarMar_, "LabelMarTextTitle", QStringLiteral("Text: ")));
    // The stretch of 1 gives the marker text the width that the other labels leave over.
    mb->addWidget(MakeLabel(SpeedBarMar_, "LabelMarText"), 1);
    // The bar starts hidden; Velikost shows it once markers are wanted and present and the intro
    // is gone.
    SpeedBarMar_->hide();

    // Right-hand panel: read-outs, the ECG window's buttons and the procedure notes.
    readoutPanel_ = new QFrame(central_);
    readoutPanel_->setObjectName(QStringLiteral("Panel5"));
    readoutPanel_->setFrameShape(QFrame::StyledPanel);
    auto* p5 = new QVBoxLayout(readoutPanel_);
    p5->setContentsMargins(6, 6, 6, 6);
    p5->addWidget(MakeLabel(readoutPanel_, "LabelCursor1", QStringLiteral("Cursor 1:")));
    p5->addWidget(MakeLabel(readoutPanel_, "tempT", QStringLiteral("X=")));
    p5->addSpacing(6);
    p5->addWidget(MakeLabel(readoutPanel_, "LabelMarker", QStringLiteral("Marker:")));
    auto* m1 = MakeLabel(readoutPanel_, "Marker1Time", QStringLiteral("X1=0"));
    m1->setToolTip(QStringLiteral("Marker 1 - Mouse Left Click"));
    p5->addWidget(m1);
    p5->addSpacing(6);
    p5->addWidget(MakeLabel(readoutPanel_, "LabelCursor2", QStringLiteral("Cursor 2:")));
    auto* m2 = MakeLabel(readoutPanel_, "Marker2Time", QStringLiteral("X2=0"));
    m2->setToolTip(QStringLiteral("Marker2 - Mouse Right Click"));
    p5->addWidget(m2);
    p5->addSpacing(10);
    auto* zoomRow = new QHBoxLayout;
    auto* scrollRow = new QHBoxLayout;
    auto mkButton = [this](const char* name, const QString& text, const QString& hint, auto slot) {
        auto* b = new QToolButton(readoutPanel_);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        // The minimum width counts towards the layout's minimum size, which ReadoutPanelWidth
        // takes into account.
        b->setMinimumWidth(44);
        connect(b, &QToolButton::clicked, this, common_ui::GuardedSlot(this, slot));
        return b;
    };
    zoomRow->addWidget(mkButton("BitBtn1", QStringLiteral("Zoom"), QStringLiteral("Zoom"), &TMainForm::BitBtn1Click));
    zoomRow->addWidget(
        mkButton("BitBtn2", QStringLiteral("Unzoom"), QStringLiteral("Unzoom"), &TMainForm::BitBtn2Click));
    // The look-up works before the rows are added to the panel, because mkButton creates the
    // button as a child of readoutPanel_.
    button(QStringLiteral("BitBtn2"))->setEnabled(false);  // the ECG window starts unzoomed
    scrollRow->addWidget(mkButton("BitBtn4", QStringLiteral("<<"), QString(), &TMainForm::BitBtn4Click));
    scrollRow->addWidget(mkButton("BitBtn3", QStringLiteral(">>"), QString(), &TMainForm::BitBtn3Click));
    p5->addLayout(zoomRow);
    p5->addLayout(scrollRow);
    p5->addSpacing(10);
    editorProcedure_ = new QPlainTextEdit(JoinLines(kEditorProcedure, std::size(kEditorProcedure)), readoutPanel_);
    editorProcedure_->setObjectName(QStringLiteral("Memo1"));
    viewerProcedure_ = new QPlainTextEdit(JoinLines(kViewerProcedure, std::size(kViewerProcedure)), readoutPanel_);
    viewerProcedure_->setObjectName(QStringLiteral("Memo2"));
    // Both notes stand in the same layout with the same stretch. A hidden widget takes no room
    // there, so showing one and hiding the other is enough to swap them.
    for (QPlainTextEdit* m : {editorProcedure_, viewerProcedure_}) {
        m->setReadOnly(true);
        m->setFrameShape(QFrame::NoFrame);
        m->setStyleSheet(QStringLiteral("background: transparent;"));
        p5->addWidget(m, 1);
    }
    viewerProcedure_->hide();
    readoutPanel_->hide();

    // PVC/HRT results panel.
    pvcPanel_ = new QFrame(central_);
    pvcPanel_->setObjectName(QStringLiteral("Panel8"));
    pvcPanel_->setFrameShape(QFrame::StyledPanel);
    auto* p8 = new QVBoxLayout(pvcPanel_);
    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel(pvcPanel_, "Label2", QStringLiteral("PVC:")));
    row->addWidget(MakeLabel(pvcPanel_, "Label5", QStringLiteral("0/0")), 1);
    p8->addLayout(row);
    auto* nav = new QHBoxLayout;
    auto navButton = [this](const char* name, const QString& text, const QString& hint, auto slot) {
        auto* b = new QToolButton(pvcPanel_);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        // The buttons start disabled, and Velikost disables them again whenever the PVC button is
        // not pressed.
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, common_ui::GuardedSlot(this, slot));
        return b;
    };
    nav->addWidget(navButton("Firstbt", QStringLiteral("|<"), QStringLiteral("First"), &TMainForm::FirstbtClick));
    nav->addWidget(navButton("Prevbt", QStringLiteral("<"), QStringLiteral("Previous"), &TMainForm::PrevbtClick));
    nav->addWidget(navButton("Nextbt", QStringLiteral(">"), QStringLiteral("Next"), &TMainForm::NextbtClick));
    nav->addWidget(navButton("Lastbt", QStringLiteral(">|"), QStringLiteral("Last"), &TMainForm::LastbtClick));
    p8->addLayout(nav);
    p8->addSpacing(8);
    // The five result labels form two groups, the first three and the last two, and the texts
    // given here are placeholders. LabelTS1 is also the label whose font PvcPanelWidth measures.
    for (auto [name, text] : {std::pair{"LabelTO", "TO"}, std::pair{"LabelTS", "TS"}, std::pair{"LabelTS1", "TS"},
                              std::pair{"LabelTOA", "TO"}, std::pair{"LabelTSa", "TS"}}) {
        QLabel* l = MakeLabel(pvcPanel_, name, QString::fromLatin1(text));
        l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
        p8->addWidget(l);
        // The string_view compares the characters; comparing the bare pointers would not reliably
        // match the literal.
        if (std::string_view(name) == "LabelTS1") p8->addSpacing(12);
    }
    p8->addStretch(1);
    pvcPanel_->hide();

    // Intro panels.
    introPanel_ = new QFrame(central_);
    introPanel_->setObjectName(QStringLiteral("Uvod"));
    introPanel_->setFrameShape(QFrame::Panel);
    introPanel_->setFrameShadow(QFrame::Raised);
    introPanel_->setAutoFillBackground(true);
    auto* u = new QVBoxLayout(introPanel_);
    u->setContentsMargins(24, 16, 24, 16);
    QLabel* name = MakeLabel(introPanel_, "LabelPrgName");
    QFont big = name->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    u->addWidget(name);
    QLabel* prg = MakeLabel(introPanel_, "LabelPrg");
    QFont mid = prg->font();
    mid.setPointSize(mid.pointSize() + 4);
    prg->setFont(mid);
    prg->setAlignment(Qt::AlignCenter);
    u->addWidget(prg);
    u->addWidget(MakeLabel(introPanel_, "LabelVer"));
    u->addWidget(MakeLabel(introPanel_, "LabelMem"));
    u->addWidget(MakeLabel(introPanel_, "LabelLoad"));
    QLabel* link = MakeLabel(introPanel_, "LinkLabel",
                             QStringLiteral("<a href=\"https://www.tarvolin.example\">www.tarvolin.example</a>"));
    link->setOpenExternalLinks(true);
    u->addWidget(link);
    // No layout manages this panel, so it takes its size from its own contents. Velikost centres
    // it by that size, and NapisiUvod repeats the call once the texts are filled in.
    introPanel_->adjustSize();

    moduleHintPanel_ = new QFrame(central_);
    moduleHintPanel_->setObjectName(QStringLiteral("Uvod1"));
    auto* u1 = new QVBoxLayout(moduleHintPanel_);
    for (const char* n : {"Label31", "Label32", "Label33"}) {
        QLabel* l = MakeLabel(moduleHintPanel_, n);
        l->setAlignment(Qt::AlignCenter);
        u1->addWidget(l);
    }
    // Needs the edition, which FormCreate sets before the central widget is built.
    const std::string product = s_.edition.ProductName();
    label(QStringLiteral("Label31"))
        ->setText(QString::fromStdString("This is the correct " + product +
                                         " module if you use files describing the complete ECG signal."));
    label(QStringLiteral("Label32"))
        ->setText(QStringLiteral("If your files are lists of R-to-R intervals, please close this module"));
    label(QStringLiteral("Label33"))
        ->setText(QString::fromStdString("and start the " + product + " Analysis (" + product + "A) module."));
    moduleHintPanel_->adjustSize();

    processingNotice_ = new QLabel(central_);
    processingNotice_->setObjectName(QStringLiteral("Panel7"));
    processingNotice_->setAlignment(Qt::AlignCenter);
    processingNotice_->setMinimumSize(320, 60);
    processingNotice_->hide();
}

void TMainForm::ApplyEditionButtons() {
    const prep::Edition& e = s_.edition;
    const bool hrt = e.EditionHRT;
    // Two opposite sets: the HRT edition shows the PVC, HRT, print and preview buttons and hides
    // the three analysis buttons, and the other editions do the reverse.
    for (const char* n : {"sbPVC", "sbHRT", "SbPrint", "sbPreview"})
        action(QString::fromLatin1(n) + QStringLiteral("Action"))->setVisible(hrt);
    action(QStringLiteral("HRT1"))->setVisible(hrt);
    for (const char* n : {"SpeedButton1", "SpeedButton4", "SpeedButton5"})
        action(QString::fromLatin1(n) + QStringLiteral("Action"))->setVisible(!hrt);
    QString a1, a2, b1, b2;
    // The small-animal test comes first, so it decides even when the selector is 'a' or 'b'. For
    // editions that match neither test the four texts stay empty, and the captions from BuildMenus
    // and BuildToolBar remain.
    if (e.EditionSmallAnimal) {
        a1 = QStringLiteral("SA-Korvan Analysis"), a2 = QStringLiteral("SA-LTKorvan Analysis");
        b1 = QStringLiteral("SA-Korvan"), b2 = QStringLiteral("SA-LTKorvan");
    } else if (e.EditionSelector == 'a' || e.EditionSelector == 'b') {
        a1 = QStringLiteral("Korvan Analysis"), a2 = QStringLiteral("LT-Korvan Analysis");
        b1 = QStringLiteral("Korvan"), b2 = QStringLiteral("LT-Korvan");
    }
    if (!a1.isEmpty()) {
        action(QStringLiteral("Analiza1"))->setText(a1);
        action(QStringLiteral("Analiza2"))->setText(a2);
        action(QStringLiteral("Analiza3"))->setVisible(false);
        QAction* s1 = action(QStringLiteral("SpeedButton1Action"));
        QAction* s4 = action(QStringLiteral("SpeedButton4Action"));
        s1->setText(b1);
        s4->setText(b2);
        s1->setToolTip(a1);
        s4->setToolTip(a2);
        // This has to follow the loop above, which shows the Qumo button in editions without HRT.
        action(QStringLiteral("SpeedButton5Action"))->setVisible(false);
    }
}

// ---- desktops

void TMainForm::Opcija() {
    // Brings check marks, grids and charts in line with the session. It runs at start-up, after a
    // change of desktop and after accepted preferences, so it must be able to run repeatedly and
    // with no recording loaded.
    prep::PrepSettings& st = s_.settings;
    prep::Desktop& d = s_.ActiveDesktopValues();
    // setChecked does not emit triggered, so the slot Standard1Click does not run from here and
    // cannot call Opcija again.
    action(QStringLiteral("Standard1"))->setChecked(st.ActiveDesktop == 1);
    action(QStringLiteral("Custom2"))->setChecked(st.ActiveDesktop == 3);
    prep::ApplyDirectoryDefaults(st, s_.paths.ProgramDir);
    rrGridVisible_ = d[prep::kRrGridShown] == 1;
    ecgGridVisible_ = d[prep::kEcgGridShown] == 1;
    action(QStringLiteral("Grid1"))->setChecked(rrGridVisible_);
    action(QStringLiteral("Grid2"))->setChecked(ecgGridVisible_);
    // d is a reference, so the mark is set in the session's desktop and not in a copy.
    d[prep::kDesktopApplied] = 1;
    // Both zoom factors go back to their starting values on each call, so a change of desktop or
    // accepted preferences also discards a factor changed since.
    EditorZoomFactor_ = 200;
    ViewerZoomFactor_ = 140;
    action(QStringLiteral("Seconds1"))->setChecked(!st.TimeAxisHMS);
    action(QStringLiteral("HMS1"))->setChecked(st.TimeAxisHMS);
    action(QStringLiteral("Elapsed1"))->setChecked(!st.TimeFormatActual);
    action(QStringLiteral("Actual1"))->setChecked(st.TimeFormatActual);
    // Pressed only when markers are drawn: a recording without markers has none to show.
    const bool markersShown = st.ShowMarkers && s_.rec.markers.MarkersPresent;
    action(QStringLiteral("sbShowMarAction"))->setChecked(markersShown);
    action(QStringLiteral("ShowEventMarkers1"))->setChecked(markersShown);
    const bool haveRr = !s_.paths.RrWorkFilePath.empty();
    // The two ECG window entries need an RR work file and the mode they belong to; with no
    // recording both stay disabled.
    action(QStringLiteral("ECGWindow1"))->setEnabled(haveRr && editorMode_);
    action(QStringLiteral("ECGWindow2"))->setEnabled(haveRr && viewerMode_);
    ApplyChartColours();
    SetRrValueAxis();
    SetTimeTickers();
    // The redraw comes last, so that the charts show the colours, axis and time format set just
    // above.
    for (QCustomPlot* c : {rrChart_, ecgChart_, detectorChart_}) c->replot();
}

void TMainForm::Standard1Click() {
    s_.settings.ActiveDesktop = 1;
    // The text has to follow the number before WriteScreen runs, because WriteScreen stores
    // ActiveDesktopText and not ActiveDesktop.
    s_.settings.ActiveDesktopText = std::to_string(1);
    settings_.WriteScreen();
    Opcija();
}

void TMainForm::Custom2Click() {
    s_.settings.ActiveDesktop = 3;
    // As in Standard1Click, the text must be set before WriteScreen. The custom desktop is number
    // 3, which is also its slot in s_.desktops.
    s_.settings.ActiveDesktopText = std::to_string(3);
    settings_.WriteScreen();
    Opcija();
}

void TMainForm::Preferences1Click() {
    // The dialog is created at first use and kept. Fill therefore runs before each showing, or
    // entries left from a cancelled run would come up again.
    if (!desktopForm_) desktopForm_ = new TDesktopForm(*this, s_, this);
    desktopForm_->Fill();
    if (!ExecDialog(*desktopForm_)) {
        return;
    }
    // Reached after acceptance only: a cancelled dialog leaves settings and charts alone. Apply
    // has to come before Opcija, which reads the settings.
    desktopForm_->Apply();
    Opcija();
}

// ---- layout

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window can receive more than one show event, for example after it was hidden. The flag
    // keeps the file of the command line from being opened a second time. The zero timer below
    // starts the opening from the event loop, after this handler has returned.
    if (activated_) return;
    activated_ = true;
    // FormActivate: a recording named on the command line is opened once the window is up.
    if (!commandLineFile_.isEmpty() && parts_.openRecording)
        QTimer::singleShot(0, this, common_ui::GuardedSlot(this, &TMainForm::Open1Click));
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Velikost();
}

void TMainForm::Velikost() {
    // A resize event may come before BuildCentral has made the central widget, and then there is
    // nothing to place.
    if (!central_) return;
    const int W = central_->width(), H = central_->height();
    const bool rrShown = layout_ != LayoutMode::Intro;
    // The marker bar needs all three: the setting, markers in the recording and a layout other
    // than the intro. Otherwise M is 0 and the charts start at the top edge.
    const bool bar = s_.settings.ShowMarkers && s_.rec.markers.MarkersPresent && rrShown;
    const int M = bar ? kMarkerBarHeight : 0;
    const int p5w = ReadoutPanelWidth(), p8w = PvcPanelWidth();
    SpeedBarMar_->setVisible(bar);
    // The bar ends where the read-out panel begins, since that panel takes the full height on the
    // right.
    if (bar) SpeedBarMar_->setGeometry(0, 0, W - p5w, M);

    // The detector chart is not in this list: it may stay visible in the intro layout and is sized
    // separately further down.
    auto hideAll = [&] {
        for (QWidget* w :
             std::initializer_list<QWidget*>{rrChart_, ecgChart_, pvcChart_, hrtChart_, readoutPanel_, pvcPanel_})
            w->hide();
    };
    // This pass can only disable the navigation buttons. With the PVC button pressed it leaves
    // them as they are, so enabling them is up to other code.
    const bool navEnabled = action(QStringLiteral("sbPVCAction"))->isChecked();
    for (const char* n : {"Firstbt", "Prevbt", "Nextbt", "Lastbt"})
        if (!navEnabled) button(QString::fromLatin1(n))->setEnabled(false);

    switch (layout_) {
        case LayoutMode::Intro:
            hideAll();
            break;
        case LayoutMode::Editor: {
            // The lower chart takes the remainder of the division: H = 725 and M = 24 give 350 for
            // the upper and 351 for the lower chart, so no row of pixels stays empty.
            const int h = (H - M) / 2;
            rrChart_->setGeometry(0, M, W - p5w, h);
            ecgChart_->setGeometry(0, M + h, W - p5w, H - M - h);
            rrChart_->show();
            ecgChart_->show();
            pvcChart_->hide();
            hrtChart_->hide();
            detectorChart_->hide();
            pvcPanel_->hide();
            readoutPanel_->setGeometry(W - p5w, 0, p5w, H);
            readoutPanel_->show();
            break;
        }
        // The read-out panel keeps the whole height in every layout, so its procedure note never needs a scroll
        // bar; the results panel stands between the lower chart and it.
        case LayoutMode::Pvc: {
            // Two charts get a quarter each and the lower one the rest: H = 803 without the marker
            // bar gives 200, 200 and 403. The results panel uses the same top and height as the
            // lower chart.
            const int h = (H - M) / 4;
            rrChart_->setGeometry(0, M, W - p5w, h);
            ecgChart_->setGeometry(0, M + h, W - p5w, h);
            pvcChart_->setGeometry(0, M + 2 * h, W - p5w - p8w, H - M - 2 * h);
            pvcPanel_->setGeometry(W - p5w - p8w, M + 2 * h, p8w, H - M - 2 * h);
            readoutPanel_->setGeometry(W - p5w, 0, p5w, H);
            for (QWidget* w : std::initializer_list<QWidget*>{rrChart_, ecgChart_, pvcChart_, pvcPanel_, readoutPanel_})
                w->show();
            detectorChart_->hide();
            hrtChart_->hide();
            break;
        }
        case LayoutMode::Hrt: {
            // Halves as in the editor layout, but the lower chart gives up the width of the
            // results panel: W = 1200 with panels of 130 and 230 leaves it 840.
            const int h = (H - M) / 2;
            rrChart_->setGeometry(0, M, W - p5w, h);
            hrtChart_->setGeometry(0, M + h, W - p5w - p8w, H - M - h);
            pvcPanel_->setGeometry(W - p5w - p8w, M + h, p8w, H - M - h);
            readoutPanel_->setGeometry(W - p5w, 0, p5w, H);
            for (QWidget* w : std::initializer_list<QWidget*>{rrChart_, hrtChart_, pvcPanel_, readoutPanel_}) w->show();
            ecgChart_->hide();
            detectorChart_->hide();
            pvcChart_->hide();
            break;
        }
    }
    // The other three layouts have just hidden the detector chart, so this applies to the intro
    // layout. The chart covers the entire area, and the notice must be raised or it could lie
    // behind the chart.
    if (detectorChart_->isVisible()) {
        detectorChart_->setGeometry(0, 0, W, H);
        processingNotice_->adjustSize();
        processingNotice_->move(W / 2 - processingNotice_->width() / 2, H / 2 - processingNotice_->height() / 2);
        processingNotice_->raise();
    }
    introPanel_->move(W / 2 - introPanel_->width() / 2, H / 2 - introPanel_->height() / 2);
    // The intro panel must be moved first, because its y is used here. With an intro panel at y =
    // 200 and a hint 80 high, the hint goes to y = 100, which leaves a gap of 20.
    moduleHintPanel_->move(W / 2 - moduleHintPanel_->width() / 2, introPanel_->y() - 20 - moduleHintPanel_->height());
}

int TMainForm::ReadoutPanelWidth() const {
    // The procedure notes' longest line unwrapped, and the read-outs and buttons above them.
    int text = 0;
    // Both notes are measured, also the hidden one, so the panel keeps its width when the mode
    // changes between editor and viewer.
    for (QPlainTextEdit* m : {editorProcedure_, viewerProcedure_}) {
        const QFontMetrics fm(m->font());
        int lines = 0;
        for (const QString& line : m->toPlainText().split(QLatin1Char('\n')))
            lines = std::max(lines, fm.horizontalAdvance(line));
        // The longest line needs the document margin and the frame on both sides and 2 pixels to
        // spare: a line of 110 with margin 4 and no frame gives 110 + 8 + 0 + 2 = 120. Any less
        // and the line would wrap.
        text = std::max(
            text, lines + 2 * static_cast<int>(std::ceil(m->document()->documentMargin())) + 2 * m->frameWidth() + 2);
    }
    const QMargins margins = readoutPanel_->layout()->contentsMargins();
    const int panel = readoutPanel_->layout()->minimumSize().width();
    // The widest of three demands wins: the fixed minimum, the labels and buttons, and the notes
    // with the panel's own margins. A text of 120 with margins of 6 and a frame of 1 gives 134,
    // which exceeds the minimum of 120.
    return std::max(
        {kReadoutPanelWidth, panel, text + margins.left() + margins.right() + 2 * readoutPanel_->frameWidth()});
}

int TMainForm::PvcPanelWidth() const {
    // The widest result text a search can give (up to 10000 PVCs) in the labels' bold font.
    QFont bold = label(QStringLiteral("LabelTS1"))->font();
    // The labels get their weight from a style sheet, so it is set on the copied font here instead
    // of being expected from font().
    bold.setBold(true);
    // Measuring a fixed sample, not the current result, keeps the panel from changing its width
    // while the user steps through the PVCs.
    const int text = QFontMetrics(bold).horizontalAdvance(QStringLiteral("TS [10000] = -9999.9999 ms/beat"));
    const QMargins margins = pvcPanel_->layout()->contentsMargins();
    return std::max({kPvcPanelWidth, pvcPanel_->layout()->minimumSize().width(),
                     text + margins.left() + margins.right() + 2 * pvcPanel_->frameWidth() + 4});
}

void TMainForm::NapisiUvod() {
    const prep::Edition& e = s_.edition;
    QString prgName = QString::fromStdString(e.ProductName());
    // The later test wins: with both flags set the name shown is "HRT".
    if (e.EditionQumo) prgName = QStringLiteral("FP");
    if (e.EditionHRT) prgName = QStringLiteral("HRT");
    label(QStringLiteral("LabelPrgName"))->setText(prgName);
    label(QStringLiteral("LabelPrg"))->setText(QString::fromStdString(e.Caption()));
    label(QStringLiteral("LabelVer"))->setText(VersionText());
    // The bytes are divided by 1024 for the display in kB: 8,589,934,592 bytes appear as 8,388,608
    // kB, with the separators of the system's locale.
    const platform::MemoryStatus m = platform::GetMemoryStatus();
    label(QStringLiteral("LabelMem"))
        ->setText(QStringLiteral("Physical memory available: ") +
                  QLocale::system().toString(static_cast<qulonglong>(m.TotalPhysicalBytes / 1024)) +
                  QStringLiteral(" kB"));
    label(QStringLiteral("LabelLoad"))->setText(QStringLiteral("Memory in Use: %1 %").arg(m.MemoryLoadPercent));
    // The texts have changed the space needed. In FormCreate this comes before Velikost, which
    // centres the panel by its new size.
    introPanel_->adjustSize();
}

void TMainForm::About2Click() {
    AboutBox box(s_.edition, this);
    ExecDialog(box);
}

// Only Accepted counts as consent, so a dialog that is cancelled or closed gives false.
bool TMainForm::ExecDialog(QDialog& dialog) { return common_ui::Prompts().ExecDialog(dialog) == QDialog::Accepted; }

// ---- placement

void TMainForm::RestorePlacement() {
    // SavePlacement builds the same key. The two must stay equal, or the stored placement would no
    // longer be found.
    const std::string key = "Tarvolin/" + s_.edition.PlacementProduct() + "/RRposition";
    // A value that is absent and a value that is no number both come back as nothing, so the code
    // below needs to handle one case only.
    auto read = [&](const char* n) -> std::optional<int> {
        const auto v = registry_->ReadString(key, n);
        if (!v) return std::nullopt;
        const auto i = common::ParseInt(*v);
        return i ? std::optional<int>(static_cast<int>(*i)) : std::nullopt;
    };
    const auto l = read("Left"), t = read("Top"), w = read("Width"), h = read("Height"), st = read("State");
    // Width and height count as a pair: 1000 x 150 fails because of the height, and the default
    // 1200 x 760 replaces both numbers. This also prevents a window too small to use.
    const QSize size = w && h && *w > 200 && *h > 200 ? QSize(*w, *h) : QSize(1200, 760);
    // The stored placement is the normal geometry, without the window frame: it goes back the same way, or the
    // window would move by the frame's title bar at every start.
    if (l && t)
        setGeometry(QRect(QPoint(*l, *t), size));
    else
        resize(size);
    // Maximising comes after the geometry, so that leaving the maximised state returns the window
    // to the stored rectangle.
    if (st && *st == 2) setWindowState(Qt::WindowMaximized);
}

void TMainForm::SavePlacement() {
    // Without the root key nothing is stored, so closing the program does not create that key.
    if (!registry_->KeyExists("Tarvolin")) return;
    const std::string key = "Tarvolin/" + s_.edition.PlacementProduct() + "/RRposition";
    try {
        // normalGeometry gives the rectangle of the unmaximised window even while it is maximised.
        // Size and state are therefore stored independently: a maximised window stores "2"
        // together with its normal size.
        const QRect g = normalGeometry();
        registry_->WriteString(key, "Left", std::to_string(g.x()));
        registry_->WriteString(key, "Top", std::to_string(g.y()));
        registry_->WriteString(key, "Width", std::to_string(g.width()));
        registry_->WriteString(key, "Height", std::to_string(g.height()));
        registry_->WriteString(key, "State", isMaximized() ? "2" : "0");
    } catch (const std::exception&) {
        // A placement that cannot be stored is not worth a message at exit.
    }
}

// ---- exit

void TMainForm::FileExit() {
    // The question belongs to this command. close() leads on to closeEvent, which also runs when
    // the window is closed by its frame button, and that way does not ask it.
    if (common_ui::AskYesNo(this, QStringLiteral("Do you wish to exit?"), common_ui::Icon::Information)) close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // While a hold is in force the window stays open and the wish is noted in closeAfterRun_.
    // Closing now would let FormClose delete the work files and release their folder in the middle
    // of a run.
    if (closeHolds_ > 0) {
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    // Qt does not support exceptions that leave an event handler, so an error is shown here. The
    // event is accepted afterwards, and the window closes all the same.
    try {
        FormClose();
    } catch (const std::exception& e) {
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
    }
    event->accept();
}

void TMainForm::FormClose() {
    const prep::PrepSettings& st = s_.settings;
    try {
        // The save has a try block of its own, so that a settings file that cannot be written does
        // not prevent the autosave, the clearing of the work folder and the storing of the
        // placement below.
        settings_.SaveAtExit([this](const std::string& question) {
            return common_ui::AskYesNo(this, QString::fromStdString(question));
        });
    } catch (const std::exception& e) {
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
    }
    // Autosave needs both a known RRI file and a loaded recording, so leaving from the intro
    // neither saves nor asks.
    if (!s_.paths.RriFilePath.empty() && s_.rec.Loaded()) {
        // Value 0 saves without a question, 2 asks first, and any other value saves nothing. The
        // question stands behind the test for 2, so it does not appear in the other cases.
        if (st.AutosaveRri == 0 ||
            (st.AutosaveRri == 2 && common_ui::AskYesNo(this, QStringLiteral("Save RR Interval File?")))) {
            try {
                FileSave();
            } catch (const std::exception& e) {
                common_ui::ShowError(this, QString::fromUtf8(e.what()));
            }
        }
    }
    // The deletion comes after the autosave, so the work files still exist while FileSave runs.
    for (const char* n : {prep::kEcgWorkFileName, prep::kRrWorkFileName, prep::kMarkerWorkFileName}) {
        std::error_code ec;
        const std::filesystem::path p = s_.paths.WorkDir / n;
        // The overloads with an error code do not throw, so one file that cannot be removed gives
        // a message and the loop goes on to the next. A file that does not exist gives no message.
        if (std::filesystem::exists(p, ec) && !std::filesystem::remove(p, ec))
            common_ui::ShowError(this, QStringLiteral("File I/O error."));
    }
    prep::RemoveImportWorkDir(s_.paths.WorkDir);
    SavePlacement();
    // The lock goes last: until the work files are deleted, no other instance should take this
    // folder over.
    lock_.reset();
}

}  // namespace prep_ui
