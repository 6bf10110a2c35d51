// Creation and layout of the main window: menus, tool bar, chart face, readout panel, intro panel, marker bar.

#include "analysis/shell/ui/main_form.h"

#include "analysis/shell/settings_store.h"
#include "analysis/shell/ui/analysis_launch.h"
#include "analysis/shell/ui/main_form_launch.h"
#include "analysis/shell/ui/marker_bar.h"
#include "analysis/shell/ui/period_dialog.h"
#include "analysis/shell/ui/record_dialogs.h"
#include "analysis/shell/ui/segment_dialog.h"
#include "analysis/shell/ui/settings_binding.h"
#include "analysis/shell/ui/system_memory.h"
#include "analysis/shell/ui/tachogram_chart.h"
#include "analysis/shell/ui/yscale_dialog.h"
#include "common/registry.h"
#include "common/ui/guarded_slot.h"
#include "common/ui/prompt.h"
#include "common/version.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace shell_ui {

namespace {
// The object name matters as much as the text: label() finds the readouts and intro lines by it,
// so renaming one here means changing its lookups too.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
}  // namespace

// The members are set up in dependency order: the program parts, then the registry, then the
// settings binding, which takes the registry, the session and the window state by reference.
// FormCreate comes last because it uses all of them. options.registry is dereferenced here, so the
// caller must supply one.
TMainForm::TMainForm(const StartOptions& options, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    if (options.parts) {
        // Parts handed in by the caller are only pointed to. Without them the window creates its
        // own set and keeps it in ownParts_, so parts_ is set in both cases.
        parts_ = options.parts;
    } else {
        ownParts_ = std::make_unique<ProgramParts>();
        parts_ = ownParts_.get();
    }
    registry_ = options.registry;
    settings_ = std::make_unique<SettingsBinding>(*registry_, session_, state_);
    FormCreate(options);
}

// Defined here rather than in the header because the unique_ptr members need the complete types of
// what they delete.
TMainForm::~TMainForm() = default;

// Derives the two edition flags from the selector letter. Every branch sets both flags, so a
// second call leaves nothing over from an earlier letter. For example 'g' turns both on, 'b' only
// the missing navigation, 'f' only the fine sampling, and a letter not listed clears both.
void TMainForm::ApplyEditionFlags() {
    shell::Identity& id = session_.identity;
    switch (id.EditionSelector) {
        case 'b':
            id.EditionNoNavigation = true, id.EditionFineSampling = false;
            break;
        case 'f':
            id.EditionNoNavigation = false, id.EditionFineSampling = true;
            break;
        case 'g':
            id.EditionNoNavigation = true, id.EditionFineSampling = true;
            break;
        default:
            id.EditionNoNavigation = false, id.EditionFineSampling = false;
            break;
    }
}

// Start-up in a fixed order. The edition flags come first because the menus and the tool bar are
// built by them; the widgets come before the settings are loaded and applied; a file from the
// command line comes last, when the window is complete.
void TMainForm::FormCreate(const StartOptions& options) {
    session_.identity.EditionSelector = options.edition;
    ApplyEditionFlags();
    const shell::Identity& id = session_.identity;

    // The order of these three calls matters: OwnAction, used while the menus are built, compares
    // against the page stack and the face made by BuildCentral, and the tool bar buttons look up
    // the actions made by BuildMenus.
    BuildCentral();
    BuildMenus();
    BuildToolBar();
    periodDlg_ = new PeriodDialog(this);
    yscaleDlg_ = new YScaleDialog(this);
    segmentDlg_ = new SegmentDialog(this);
    patientDlg_ = new PatientDialog(this);
    markerDlg_ = new MarkerDialog(this);

    // The interval is 0.1 with fine sampling and 0.5 in the other editions.
    session_.resampled.ResampleInterval = id.EditionFineSampling ? 0.1 : 0.5;

    // Registry, settings tables and the system settings file.
    const QString cwd = options.currentDir.isEmpty() ? QDir::currentPath() : options.currentDir;
    // Load reports its problems as a list. An exception is added to the same list, so a failed
    // load is shown as a message and start-up goes on instead of ending in the constructor.
    std::vector<std::string> problems;
    try {
        problems = settings_->Load(QDir::toNativeSeparators(cwd).toStdString());
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    for (const std::string& p : problems) common_ui::ShowError(this, QString::fromStdString(p));

    // Built after Load because Verzija asks the settings for the product version. The text is cut
    // to 20 characters; "Ver. " takes 5 of them, which leaves 15 for the number.
    session_.identity.VersionText = ("Ver. " + Verzija().toStdString()).substr(0, 20);
    QApplication::setApplicationName(QString::fromStdString(id.ProgramName));

    VrstaVhoda();
    setWindowTitle(QString::fromStdString(id.ProgramTitle));

    LoadRecentFromRegistry();
    // First start: the window opens maximised. The preset runs after the settings are read, because reading them
    // creates the program's key on the very first start.
    shell::InitWindowStateRegistry(*registry_);
    RestorePlacement();

    Opcija();
    ApplyQuantityWidgets();

    state_.CursorLastX = -1;
    // The samples folder under the program's folder is only the fallback: a data folder that is
    // already set stays.
    if (session_.folders.DataDir.empty()) {
        session_.folders.DataDir =
            session_.folders.ProgramDir + QString(QDir::separator()).toStdString() + "RRIsamples";
    }
    // The window starts on the intro panel; NerediVidneUkaze later switches to the chart. The
    // marker bar is hidden explicitly because it lies outside the widgets that ShowLoadedFace
    // switches.
    ShowLoadedFace(false);
    NapisiUvod();
    SpeedBarMar_->setVisible(false);
    UpdateMarkerBar();

    // Command line: all arguments joined with blanks, so a path with blanks survives unquoted.
    if (!options.arguments.isEmpty()) {
        const QString file = options.arguments.join(QLatin1Char(' '));
        // Loading comes after everything else so that the chart, the commands and the preferences
        // are in place when the file arrives.
        FileNalozi(file, 1);
    }
}

QString TMainForm::Verzija() {
    // The version compiled into the program, without its last component; the registry's product version is
    // shown instead when it is newer (compared component by component).
    QString version = QStringLiteral(QUMO_VERSION);
    const int dot = static_cast<int>(version.lastIndexOf(QLatin1Char('.')));
    if (dot > 0) version = version.left(dot);
    const shell::Identity& id = session_.identity;
    // Editions with either flag set show the compiled version and never look at the registry.
    if (id.EditionNoNavigation || id.EditionFineSampling) return version;
    const std::string reg = settings_->ProductVersion();
    // The comparison can come back without a result; then, as with an equal or older registry
    // version, the compiled version is returned.
    auto cmp = common::CompareDottedVersions(reg, version.toStdString());
    if (cmp && *cmp > 0) return QString::fromStdString(reg);
    return version;
}

// Builds the stack of pages with the tachogram face as its first page. The face holds the intro
// panel, the chart and the readout panel side by side, with the marker bar below them across the
// full width. Analysis pages join the same stack later through ShowChildPage.
void TMainForm::BuildCentral() {
    pages_ = new QStackedWidget(this);
    setCentralWidget(pages_);
    face_ = new QWidget(pages_);
    face_->setObjectName(QStringLiteral("TachogramFace"));
    pages_->addWidget(face_);

    chart_ = new TachogramChart(face_);
    // Without mouse tracking Qt reports moves only while a button is held, and the readout would
    // not follow a free pointer.
    chart_->setMouseTracking(true);
    // The filter lets the window see the pointer leaving the chart, which the move signal does not
    // report; see eventFilter.
    chart_->installEventFilter(this);
    connect(chart_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* e) {
        // Qt does not support exceptions that travel out of a slot through its signal code, so
        // they end here as a message.
        try {
            Chart1MouseMove(e->position().toPoint());
        } catch (const std::exception& ex) {
            common_ui::ShowError(this, QString::fromUtf8(ex.what()));
        }
    });
    connect(chart_, &TachogramChart::borderDragged, this, &TMainForm::OnBorderDragged);

    // Readout panel at the right edge.
    Panel5_ = new QWidget(face_);
    Panel5_->setObjectName(QStringLiteral("Panel5"));
    // The fixed width keeps the panel from taking part in the stretching; a wider window gives its
    // extra room to the chart.
    Panel5_->setFixedWidth(128);
    auto* p5 = new QVBoxLayout(Panel5_);
    p5->setContentsMargins(4, 4, 4, 4);
    p5->setSpacing(6);

    auto* readout = new QFrame(Panel5_);
    readout->setObjectName(QStringLiteral("Panel4"));
    readout->setFrameShape(QFrame::StyledPanel);
    auto* rg = new QGridLayout(readout);
    rg->setContentsMargins(6, 4, 6, 4);
    rg->addWidget(MakeLabel(readout, "Label11", QStringLiteral("RR=")), 0, 0);
    rg->addWidget(MakeLabel(readout, "TempY", QStringLiteral("0")), 0, 1);
    rg->addWidget(MakeLabel(readout, "LabelT", QStringLiteral("T=")), 1, 0);
    rg->addWidget(MakeLabel(readout, "tempT", QStringLiteral("0")), 1, 1);
    rg->setColumnStretch(1, 1);
    p5->addWidget(readout);

    // Builds one coloured panel for a period with the rows T1, T2 and dT. The row captions are
    // anonymous, while the three value labels get the names passed in as l1 to l3, by which they
    // are looked up when values are filled in.
    auto periodPanel = [&](const char* name, const char* heading, const char* headingText, const QColor& colour,
                           const char* l1, const char* l2, const char* l3) {
        auto* f = new QFrame(Panel5_);
        f->setObjectName(QString::fromLatin1(name));
        f->setFrameShape(QFrame::StyledPanel);
        // A plain child widget does not paint its own background; without this the panel colour
        // set in the palette would not show.
        f->setAutoFillBackground(true);
        QPalette pal = f->palette();
        pal.setColor(QPalette::Window, colour);
        // Black is set explicitly because the panel colours are light and fixed, while the
        // desktop's own text colour may be light as well.
        pal.setColor(QPalette::WindowText, Qt::black);
        f->setPalette(pal);
        auto* g = new QGridLayout(f);
        g->setContentsMargins(6, 4, 6, 4);
        g->setVerticalSpacing(2);
        QLabel* h = MakeLabel(f, heading, QString::fromLatin1(headingText));
        QFont bold = h->font();
        bold.setBold(true);
        h->setFont(bold);
        g->addWidget(h, 0, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("T1="), f), 1, 0);
        g->addWidget(MakeLabel(f, l1), 1, 1);
        g->addWidget(new QLabel(QStringLiteral("T2="), f), 2, 0);
        g->addWidget(MakeLabel(f, l2), 2, 1);
        g->addWidget(new QLabel(QStringLiteral("dT="), f), 3, 0);
        g->addWidget(MakeLabel(f, l3), 3, 1);
        g->setColumnStretch(1, 1);
        p5->addWidget(f);
    };
    // Takes the period name up to its first blank, so a name such as "Awake Period" gives the
    // heading "Awake". If there is no blank, find returns npos and substr keeps the whole name.
    const std::string awake = shell::PeriodNames[1].substr(0, shell::PeriodNames[1].find(' '));
    const std::string sleep = shell::PeriodNames[2].substr(0, shell::PeriodNames[2].find(' '));
    // The c_str pointers need to live only for this call, since MakeLabel receives a QString
    // converted from them.
    periodPanel("Panel2", "Label13", awake.c_str(), QColor(255, 255, 128), "md1Label", "md2Label", "dmdLabel");
    periodPanel("Panel1", "Label14", sleep.c_str(), QColor(128, 255, 255), "mn1Label", "mn2Label", "dmnLabel");

    auto* memo = MakeLabel(Panel5_, "Memo1",
                           QStringLiteral("PROCEDURE\nTo modify the duration of the Awake/Sleep segments, (a) drag and "
                                          "drop a period border with your mouse or (b) use the Awake/Sleep Period "
                                          "Settings icon or menu command."));
    // Word wrap is needed because the panel has a fixed width: the text grows downwards instead of
    // being cut at the edge.
    memo->setWordWrap(true);
    memo->setFrameShape(QFrame::StyledPanel);
    memo->setMargin(4);
    QFont small = memo->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    memo->setFont(small);
    p5->addWidget(memo);
    CheckYAuto_ = new QCheckBox(QStringLiteral("Y AutoScale"), Panel5_);
    CheckYAuto_->setObjectName(QStringLiteral("CheckYAuto"));
    // The signal is clicked, not toggled: clicked comes only from the user, so setChecked in
    // Timedomainplot1Click updates the box without running the command.
    connect(CheckYAuto_, &QCheckBox::clicked, this, [this] { CheckYAutoClick(); });
    p5->addWidget(CheckYAuto_);
    p5->addStretch(1);

    // Event-marker bar along the bottom.
    auto* markerBar = new shell_ui::MarkerBar(face_);
    SpeedBarMar_ = markerBar;
    connect(markerBar, &shell_ui::MarkerBar::listRequested, this, [this] { SpeedButton1Click(); });

    // Intro panel, centred in the face until a recording is drawn.
    introHolder_ = new QWidget(face_);
    introHolder_->setObjectName(QStringLiteral("IntroHolder"));
    auto* centre = new QGridLayout(introHolder_);
    Uvod_ = new QFrame(introHolder_);
    Uvod_->setObjectName(QStringLiteral("Uvod"));
    Uvod_->setFrameShape(QFrame::Panel);
    Uvod_->setFrameShadow(QFrame::Raised);
    Uvod_->setAutoFillBackground(true);
    Uvod_->setMinimumWidth(360);
    centre->addWidget(Uvod_, 1, 1);
    // The empty rows and columns around the centre cell share the spare room equally, which keeps
    // the intro panel in the middle at every window size.
    centre->setRowStretch(0, 1);
    centre->setRowStretch(2, 1);
    centre->setColumnStretch(0, 1);
    centre->setColumnStretch(2, 1);

    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // The intro holder and the chart have the same stretch, but ShowLoadedFace shows only one of
    // them at a time. A hidden widget takes no room in the layout, so the visible one fills the
    // whole width.
    h->addWidget(introHolder_, 1);
    h->addWidget(chart_, 1);
    h->addWidget(Panel5_);
    auto* v = new QVBoxLayout(face_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addLayout(h, 1);
    v->addWidget(SpeedBarMar_);

    auto* u = new QVBoxLayout(Uvod_);
    u->setContentsMargins(24, 18, 24, 18);
    QLabel* name = MakeLabel(Uvod_, "LabelPrgName");
    QFont big = name->font();
    big.setFamily(QStringLiteral("Liberation Sans"));
    big.setBold(true);
    // The sizes of the name and of the procedure text are factors of the default font, so both
    // follow the desktop's font size; a 10 point default gives 26 points here.
    big.setPointSizeF(big.pointSizeF() * 2.6);
    name->setFont(big);
    QPalette red = name->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    name->setPalette(red);
    name->setAlignment(Qt::AlignCenter);
    u->addWidget(name);
    QLabel* ver = MakeLabel(Uvod_, "LabelVer");
    ver->setAlignment(Qt::AlignCenter);
    u->addWidget(ver);
    QLabel* prg = MakeLabel(Uvod_, "LabelPrg");
    QFont bold = prg->font();
    bold.setBold(true);
    prg->setFont(bold);
    prg->setAlignment(Qt::AlignCenter);
    u->addWidget(prg);
    auto* mem = new QGridLayout;
    mem->addWidget(new QLabel(QStringLiteral("Physical memory available: "), Uvod_), 0, 0);
    mem->addWidget(MakeLabel(Uvod_, "PhysMem"), 0, 1, Qt::AlignRight);
    mem->addWidget(new QLabel(QStringLiteral("Memory in Use:"), Uvod_), 1, 0);
    mem->addWidget(MakeLabel(Uvod_, "FreeRes"), 1, 1, Qt::AlignRight);
    u->addSpacing(8);
    u->addLayout(mem);
    QLabel* logo = MakeLabel(Uvod_, "LogoLabel", QStringLiteral("tarvolin"));
    logo->setAlignment(Qt::AlignCenter);
    u->addSpacing(6);
    u->addWidget(logo);
}

// Creates the menus and their actions. The object names given here are the link to the rest of the
// window: the tool bar, UpdateCommands and OwnAction find the commands by them. Commands that need
// a recording start disabled and are entered in a list that UpdateCommands switches as a whole.
void TMainForm::BuildMenus() {
    auto add = [this](QMenu* menu, const char* name, const QString& text, auto slot,
                      const QKeySequence& key = QKeySequence(), bool enabled = true) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        a->setEnabled(enabled);
        // Starting disabled and needing a recording are the same thing here: an action added with
        // enabled = false is also registered, or nothing would enable it later.
        if (!enabled) NeedsRecording(a);
        // The slot is wrapped in GuardedSlot rather than connected directly; keep the wrapper when
        // adding commands here.
        connect(a, &QAction::triggered, this, common_ui::GuardedSlot(this, slot));
        return a;
    };
    // The commands of the catalogue's page kinds in `where`.
    auto addPages = [this](QMenu* menu, PageMenu where) {
        for (const AnalysisPageRow& page : Pages().Rows()) {
            if (page.menu != where) continue;
            QAction* a = menu->addAction(page.menuText);
            a->setObjectName(page.actionName);
            // A kind that the edition does not offer gives up its own shortcut for one fixed
            // combination; its action is still created, because BuildToolBar looks it up by name.
            a->setShortcut(page.OfferedIn(session_.identity.EditionSelector) ? page.shortcut
                                                                             : QKeySequence(Qt::CTRL | Qt::Key(62)));
            a->setEnabled(false);
            NeedsRecording(a);
            // The kind is copied so that the lambda holds a value of its own and not a reference
            // to a row of the catalogue.
            const AnalysisKind kind = page.kind;
            connect(a, &QAction::triggered, this, [this, kind] { OpenAnalysisPage(kind); });
        }
    };
    using F = TMainForm;

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "FileOpenItem", QStringLiteral("&Open..."), &F::FileOpen, QKeySequence(QStringLiteral("Ctrl+O")));
    add(file, "FileSaveAsItem", QStringLiteral("&Save As..."), &F::FileSaveAs, QKeySequence(QStringLiteral("Ctrl+S")),
        false);
    add(file, "SaveAsBMP1", QStringLiteral("Save as &BMP File"), &F::SaveAsBMP1Click, QKeySequence(), false);
    add(file, "CopytoClipboard1", QStringLiteral("&Copy to Clipboard"), &F::CopytoClipboard1Click,
        QKeySequence(QStringLiteral("Ctrl+C")), false);
    file->addSeparator();
    add(file, "PatientRecord1", QStringLiteral("Patient Record"), &F::sbPatientClick, QKeySequence(Qt::Key_F10), false);
    addPages(file, PageMenu::File);
    file->addSeparator();
    QAction* print = file->addAction(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("Print1"));
    print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    print->setEnabled(false);
    NeedsRecording(print);
    connect(print, &QAction::triggered, this, [this] {
        // The hook is looked up at the moment of the click, so it may be registered after the
        // menus were built. The flag tells printing (false) from the preview (true), and without a
        // hook the user gets the placeholder message.
        if (Hooks().print)
            Hooks().print(*this, false);
        else
            ShowCommandPlaceholder(QStringLiteral("Print"));
    });
    QAction* preview = file->addAction(QStringLiteral("Print Pre&view"));
    preview->setObjectName(QStringLiteral("PrintPreview1"));
    preview->setEnabled(false);
    NeedsRecording(preview);
    connect(preview, &QAction::triggered, this, [this] {
        if (Hooks().print)
            Hooks().print(*this, true);
        else
            ShowCommandPlaceholder(QStringLiteral("Print Preview"));
    });
    // The printer setup is not registered with NeedsRecording, so it can be used before a
    // recording is loaded.
    QAction* setup = file->addAction(QStringLiteral("P&rinter Setup..."));
    setup->setObjectName(QStringLiteral("PrinterSetup1"));
    connect(setup, &QAction::triggered, this, [this] {
        if (Hooks().printSetup)
            Hooks().printSetup(*this);
        else
            ShowCommandPlaceholder(QStringLiteral("Printer Setup"));
    });
    QMenu* formats = file->addMenu(QStringLiteral("Default Input File Format"));
    formats->setObjectName(QStringLiteral("DefaultInputFormat1"));
    auto* group = new QActionGroup(this);
    // With this policy the group does not uncheck the other entries when one is checked; which
    // formats carry a mark is up to the code behind SetInputFormat.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    const int formatCount = static_cast<int>(Formats().size());
    for (int n = 0; n < formatCount; ++n) {
        QAction* a = formats->addAction(QString());
        a->setObjectName(QStringLiteral("w%1").arg(n));
        a->setCheckable(true);
        group->addAction(a);
        // The entries count from 0 and the format numbers from 1: the entry "w0" selects format 1.
        // The number is copied into the lambda because n changes with each turn of the loop.
        connect(a, &QAction::triggered, this, [this, n] { SetInputFormat(n + 1); });
        formatItems_.push_back(a);
    }
    file->addSeparator();
    add(file, "FileExitItem", QStringLiteral("E&xit"), &F::FileExit, QKeySequence(QStringLiteral("Ctrl+X")));

    QMenu* graph = menuBar()->addMenu(QStringLiteral("&Graph"));
    QMenu* show = graph->addMenu(QStringLiteral("Show ..."));
    show->setObjectName(QStringLiteral("Show1"));
    // The entries of the Show submenu are disabled one by one and registered, and UpdateCommands
    // also switches the submenu itself; both must be enabled before a quantity can be chosen.
    QAction* rr = add(show, "ShowRR", QStringLiteral("RR Intervals"), &F::ShowRRClick, QKeySequence(), false);
    QAction* hr = add(show, "ShowHR", QStringLiteral("Heart Rate"), &F::ShowHRClick, QKeySequence(), false);
    rr->setCheckable(true);
    hr->setCheckable(true);
    graph->addSeparator();
    add(graph, "DSett", QString::fromStdString(shell::PeriodNames[1] + " Settings"), &F::sbDanClick, QKeySequence(),
        false);
    add(graph, "NSett", QString::fromStdString(shell::PeriodNames[2] + " Settings"), &F::sbNocClick, QKeySequence(),
        false);
    graph->addSeparator();
    add(graph, "SetZoom1", QStringLiteral("Zoom"), &F::sbEdZoomClick, QKeySequence(QStringLiteral("Ctrl+Z")), false);
    add(graph, "Unzoom1", QStringLiteral("&Unzoom"), &F::Unzoom1Click, QKeySequence(QStringLiteral("Ctrl+U")), false);
    graph->addSeparator();
    add(graph, "ShowTimeSegments1", QStringLiteral("Show Time Segments"), &F::ShowTimeSegments1Click, QKeySequence(),
        false)
        ->setCheckable(true);
    add(graph, "TimeSegments1", QStringLiteral("Set Time Segments"), &F::TimeSegments1Click, QKeySequence(), false);
    add(graph, "ShowMarkers1", QStringLiteral("Show Event Markers"), &F::sbShowMarClick, QKeySequence(), false)
        ->setCheckable(true);
    graph->addSeparator();
    QMenu* axis = graph->addMenu(QStringLiteral("Time Axis"));
    axis->setObjectName(QStringLiteral("TimeAxis1"));
    add(axis, "Seconds1", QStringLiteral("Seconds"), &F::Seconds1Click)->setCheckable(true);
    add(axis, "HMS1", QStringLiteral("Hours : Minutes : Seconds"), &F::HMS1Click)->setCheckable(true);
    // Here only the submenu is disabled, not its entries, which were added as enabled.
    // UpdateCommands finds it by its object name and enables it with the first recording; the Time
    // Format submenu works the same way.
    axis->setEnabled(false);
    QMenu* origin = graph->addMenu(QStringLiteral("Time Format"));
    origin->setObjectName(QStringLiteral("TimeFormat1"));
    add(origin, "Elapsed1", QStringLiteral("Elapsed Time"), &F::Elapsed1Click)->setCheckable(true);
    add(origin, "Actual1", QStringLiteral("Actual Time"), &F::Actual1Click)->setCheckable(true);
    origin->setEnabled(false);
    add(graph, "Yscale1", QStringLiteral("&Y Axis Scale"), &F::Yscale1Click, QKeySequence(), false);
    add(graph, "Grid1", QStringLiteral("Grid"), &F::Grid1Click, QKeySequence(), false)->setCheckable(true);

    analyseMenu_ = menuBar()->addMenu(QStringLiteral("A&nalyse"));
    analyseMenu_->setObjectName(QStringLiteral("Analyse1"));
    addPages(analyseMenu_, PageMenu::Analyse);
    QAction* results = analyseMenu_->addAction(QStringLiteral("Grouped Results"));
    results->setObjectName(QStringLiteral("Results2"));
    results->setShortcut(QKeySequence(Qt::Key_F9));
    results->setVisible(false);  // hidden, with no command behind it

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    // The three sets are numbered 1 to 3. The number 3 for Custom has to agree with
    // UpdateCommands, which allows Preferences only for that set.
    auto setItem = [&](const char* name, const QString& text, int set) {
        QAction* a = options->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setEnabled(false);
        NeedsRecording(a);
        connect(a, &QAction::triggered, this, [this, set] { SetPreferenceSet(set); });
    };
    setItem("Standard1", QStringLiteral("&Standard"), 1);
    setItem("Presentation2", QStringLiteral("&Presentation"), 2);
    setItem("Custom2", QStringLiteral("&Custom"), 3);
    options->addSeparator();
    // Registered like the other recording commands, but UpdateCommands then narrows it to the
    // Custom set.
    add(options, "Preferences1", QStringLiteral("Preferences"), &F::Preferences1Click, QKeySequence(), false);
    add(options, "ChartEditor2", QStringLiteral("Chart Editor"), &F::ChartEditor2Click, QKeySequence(), false);
    // System settings do not depend on a recording, so this entry is enabled from the start.
    add(options, "System1", QStringLiteral("&System"), &F::System1Click);

    recentMenu_ = menuBar()->addMenu(QStringLiteral("&Recent Files"));
    recentMenu_->setObjectName(QStringLiteral("RecentFiles1"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "HelpContents1", QStringLiteral("Help Contents"), &F::HelpContents1Click, QKeySequence(Qt::Key_F1));
    add(help, "About2", QStringLiteral("About"), &F::About2Click);

    // The Analyse menu is there when the edition offers one of its pages.
    const char edition = session_.identity.EditionSelector;
    const auto& rows = Pages().Rows();
    // Only rows of the Analyse menu count; an edition that offers pages in the File menu alone
    // gets no Analyse menu.
    analyseMenu_->menuAction()->setVisible(std::any_of(rows.begin(), rows.end(), [edition](const AnalysisPageRow& p) {
        return p.menu == PageMenu::Analyse && p.OfferedIn(edition);
    }));
    if (session_.identity.EditionNoNavigation)
        OwnAction(QStringLiteral("Preferences1"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(62)));
}

// Builds the buttons as second handles on the menu actions. A button holds no command of its own:
// it triggers its action and copies the enabled and checked state back from it, so state is set on
// the action and the button follows. BuildMenus must have run before.
void TMainForm::BuildToolBar() {
    SpeedBar_ = addToolBar(QStringLiteral("SpeedBar"));
    SpeedBar_->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar_->setMovable(false);
    SpeedBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](const char* name, const QString& text, const QString& hint, QAction* act,
                         bool checkable = false) {
        auto* b = new QToolButton(SpeedBar_);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setCheckable(checkable);
        if (act) {
            // The click goes through trigger, so menu and button take the same path and a disabled
            // action does nothing. The action is the context object, which ends the connection
            // when the action is destroyed.
            connect(b, &QToolButton::clicked, act, [act] { act->trigger(); });
            // The signal reports only later changes, so the present state is copied once by hand.
            b->setEnabled(act->isEnabled());
            connect(act, &QAction::enabledChanged, b, &QToolButton::setEnabled);
            // Carries a change of the action's check mark into the button. setChecked does not
            // emit clicked, so this cannot trigger the action again.
            if (checkable) connect(act, &QAction::toggled, b, &QToolButton::setChecked);
        }
        // A widget on a tool bar is shown and hidden through its action.
        QAction* holder = SpeedBar_->addWidget(b);
        // The holder's name is the button's name with a suffix, "SbZoom" giving "SbZoomHolder".
        // The hide helper below builds the same name to find it, so the two must stay in step.
        holder->setObjectName(QString::fromLatin1(name) + QStringLiteral("Holder"));
        return b;
    };
    auto hide = [this](QToolButton* b, bool hidden) {
        if (QAction* a = SpeedBar_->findChild<QAction*>(b->objectName() + QStringLiteral("Holder")))
            a->setVisible(!hidden);
    };
    button("SbExit", QStringLiteral("Exit"), QStringLiteral("Exit"), OwnAction(QStringLiteral("FileExitItem")));
    button("SbOpen", QStringLiteral("Open"), QStringLiteral("Open"), OwnAction(QStringLiteral("FileOpenItem")));
    button("SbSaveAs", QStringLiteral("Save As"), QStringLiteral("Save As"),
           OwnAction(QStringLiteral("FileSaveAsItem")));
    button("SbPrint", QStringLiteral("Print"), QStringLiteral("Print"), OwnAction(QStringLiteral("Print1")));
    button("sbPreview", QStringLiteral("Preview"), QStringLiteral("Print Preview"),
           OwnAction(QStringLiteral("PrintPreview1")));
    SpeedBar_->addSeparator();
    button("SbZoom", QStringLiteral("Zoom"), QStringLiteral("Zoom"), OwnAction(QStringLiteral("SetZoom1")));
    button("SbUnzoom", QStringLiteral("Unzoom"), QStringLiteral("Unzoom"), OwnAction(QStringLiteral("Unzoom1")));
    button("sbYScale", QStringLiteral("Y Scale"), QStringLiteral("Set Y Axis Scale"),
           OwnAction(QStringLiteral("Yscale1")));
    button("sbTseg", QStringLiteral("Segment"), QStringLiteral("Set Time Segment"),
           OwnAction(QStringLiteral("TimeSegments1")));
    button("sbShowSeg", QStringLiteral("Segments"), QStringLiteral("Show Time Segments"),
           OwnAction(QStringLiteral("ShowTimeSegments1")), true);
    button("sbShowMar", QStringLiteral("Markers"), QStringLiteral("Show Event Markers"),
           OwnAction(QStringLiteral("ShowMarkers1")), true);
    // The buttons of the catalogue's page kinds in `where`; a kind that the edition does not offer has none.
    const char edition = session_.identity.EditionSelector;
    auto pageButtons = [&](PageMenu where) {
        for (const AnalysisPageRow& page : Pages().Rows()) {
            if (page.menu != where) continue;
            // The temporary byte array behind constData lives until the end of the whole
            // statement, long enough for the button to take its name from it.
            QToolButton* b = button(page.buttonName.toLatin1().constData(), page.buttonText, page.buttonHint,
                                    OwnAction(page.actionName));
            // The button is created even when the edition does not offer the page and is then
            // hidden through its holder, so lookups by its name still succeed.
            hide(b, !page.OfferedIn(edition));
        }
    };
    pageButtons(PageMenu::File);
    QToolButton* patient = button("sbPatient", QStringLiteral("Patient"), QStringLiteral("Patient Record"),
                                  OwnAction(QStringLiteral("PatientRecord1")));
    SpeedBar_->addSeparator();
    QToolButton* dan = button("sbDan", QStringLiteral("AWAKE"), QStringLiteral("AWAKE Period\nSettings"),
                              OwnAction(QStringLiteral("DSett")));
    QToolButton* noc = button("sbNoc", QStringLiteral("SLEEP"), QStringLiteral("SLEEP Period\nSettings"),
                              OwnAction(QStringLiteral("NSett")));
    {
        // Coloured while enabled; disabled they look like every other disabled button.
        auto colour = [](QToolButton* b, const QColor& c) {
            // The palette is copied, changed and set back for the Active and Inactive groups; the
            // Disabled group is left out so that the greyed text stays.
            QPalette p = b->palette();
            p.setColor(QPalette::Active, QPalette::ButtonText, c);
            p.setColor(QPalette::Inactive, QPalette::ButtonText, c);
            b->setPalette(p);
        };
        colour(dan, QColor(0, 128, 255));
        colour(noc, QColor(0, 0, 128));
        QFont f = dan->font();
        f.setBold(true);
        dan->setFont(f);
        noc->setFont(f);
    }
    SpeedBar_->addSeparator();
    QToolButton* rr =
        button("sbRR", QStringLiteral("RR"), QStringLiteral("RR"), OwnAction(QStringLiteral("ShowRR")), true);
    QToolButton* hr =
        button("sbHR", QStringLiteral("HR"), QStringLiteral("HR"), OwnAction(QStringLiteral("ShowHR")), true);
    // The two buttons do not switch each other off; each takes its mark from its own action,
    // ShowRR or ShowHR.
    rr->setAutoExclusive(false);
    hr->setAutoExclusive(false);
    SpeedBar_->addSeparator();
    // Buttons made through this helper vanish in the editions without navigation. A null action
    // name gives a button without a command, whose behaviour has to be connected separately.
    auto nav = [&](const char* name, const QString& text, const QString& hint, const char* actionName) {
        QToolButton* b = button(name, text, hint, actionName ? OwnAction(QString::fromLatin1(actionName)) : nullptr);
        hide(b, session_.identity.EditionNoNavigation);
        return b;
    };
    QToolButton* td = nav("sbTD", QStringLiteral("Tacho"), QStringLiteral("Tachogram"), nullptr);
    td->setCheckable(true);
    td->setChecked(true);
    connect(td, &QToolButton::clicked, td, [td] { td->setChecked(true); });  // marks the current window only
    pageButtons(PageMenu::Analyse);
    // Hidden in every edition, like the Grouped Results entry of the Analyse menu, and without an
    // action.
    QToolButton* results = button("sbHRVres", QStringLiteral("RESULTS"), QStringLiteral("RESULTS"), nullptr);
    hide(results, true);
    // Open and Exit work from the start; the other buttons follow their commands, disabled until a recording
    // is drawn.
    hide(patient, session_.identity.EditionFineSampling);
    // The action is hidden along with the button, so the menu does not offer a record that the
    // tool bar leaves out.
    if (session_.identity.EditionFineSampling) OwnAction(QStringLiteral("PatientRecord1"))->setVisible(false);
}

// Searches the whole window, open pages included, and gives the first match or null. For a name
// that a page may also use, OwnAction is the one that stays with the main window's commands.
QAction* TMainForm::action(const QString& name) const { return findChild<QAction*>(name); }

QAction* TMainForm::OwnAction(const QString& name) const {
    // An open analysis page or the data editor holds actions of the same names (its own "ShowMarkers1", "Grid1"):
    // the main window sets the state of its own commands only, not of those inside a page other than the face.
    for (QAction* a : findChildren<QAction*>(name)) {
        bool inPage = false;
        // Climbs from the action's parent towards the window. If the climb passes through a direct
        // child of the page stack other than the face, the action belongs to an open page and is
        // skipped. The main menu's actions reach the window through the menu bar and never meet
        // the stack. If only pages hold the name, the result is null.
        for (const QObject* o = a->parent(); o && o != this; o = o->parent()) {
            if (o->parent() == pages_ && o != face_) {
                inPage = true;
                break;
            }
        }
        if (!inPage) return a;
    }
    return nullptr;
}

QLabel* TMainForm::label(const QString& name) const { return findChild<QLabel*>(name); }

// The chart and its readout panel are shown together, and the intro panel exactly when they are
// not; the shared layout in BuildCentral relies on this.
void TMainForm::ShowLoadedFace(bool visible) {
    chart_->setVisible(visible);
    Panel5_->setVisible(visible);
    introHolder_->setVisible(!visible);
}

// Fills the intro panel. FormCreate calls it after the version text has been put together. The
// labels are used without a null check, so their names must match those given in BuildCentral. The
// memory figures are those at the moment of the call.
void TMainForm::NapisiUvod() {
    const shell::Identity& id = session_.identity;
    label(QStringLiteral("LabelPrgName"))->setText(QString::fromStdString(id.ProgramName));
    label(QStringLiteral("LabelPrg"))->setText(QStringLiteral("Qumo"));
    label(QStringLiteral("LabelVer"))->setText(QString::fromStdString(id.VersionText));
    const MemoryFigures mem = QueryMemory();
    label(QStringLiteral("PhysMem"))->setText(PhysMemText(mem));
    label(QStringLiteral("FreeRes"))->setText(MemoryLoadText(mem));
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Velikost: sizes the analysis windows lay out by, and the intro panel centred.
    state_.MainClientWidth = width() - 1;
    state_.MainClientHeight = height() - 1;
    // A resize can arrive before BuildToolBar has run, hence the check; the top is then 0. With a
    // tool bar 30 pixels high it is 31.
    state_.ChartTop = SpeedBar_ ? SpeedBar_->height() + 1 : 0;
    // The intro panel stays centred through its layout.
    NoteNormalFrame();
}

void TMainForm::NerediVidneUkaze() {
    SpeedBar_->setVisible(true);
    // Set before UpdateCommands, which reads this flag to decide whether the recording commands
    // are enabled.
    recordingShown_ = true;
    UpdateCommands();
    ShowLoadedFace(true);
    ApplySegmentSettings();
}

// Enters the action in the list that UpdateCommands switches. The list only points to the actions,
// which belong to their menus. Each action registered here must live as long as the window.
QAction* TMainForm::NeedsRecording(QAction* a) {
    recordingCommands_.push_back(a);
    return a;
}

// Brings the commands in line with the recording, the edition and the active preference set. The
// general switch over the whole list comes first and the exceptions after it; the other way round,
// the loop would enable the patient record and Preferences again.
void TMainForm::UpdateCommands() {
    const bool loaded = recordingShown_;
    const bool fine = session_.identity.EditionFineSampling;
    for (QAction* a : recordingCommands_) a->setEnabled(loaded);
    // The patient record is not part of the fine-sampling edition.
    if (QAction* p = OwnAction(QStringLiteral("PatientRecord1"))) {
        p->setEnabled(loaded && !fine);
        // The visibility is touched only with a recording loaded; before that it stays as
        // BuildToolBar left it.
        if (loaded) p->setVisible(!fine);
    }
    // These submenus are not in the list of actions, so they are switched here by name; a name
    // that is not found is passed over.
    for (const char* menu : {"TimeAxis1", "TimeFormat1", "Show1"}) {
        if (auto* m = findChild<QMenu*>(QString::fromLatin1(menu))) m->setEnabled(loaded);
    }
    // Preferences follow the active set (only the Custom set can be edited).
    OwnAction(QStringLiteral("Preferences1"))->setEnabled(loaded && session_.settings.ActivePreferenceSet == 3);
}

// The answer for a command whose hook has not been registered, so the user sees a message instead
// of a click without effect.
void TMainForm::ShowCommandPlaceholder(const QString& command) {
    common_ui::Inform(this, QStringLiteral("%1 is not available in this version.").arg(command));
}

void TMainForm::OpenAnalysisPage(AnalysisKind kind) {
    // An open page is recognised by its "analysisKind" property, so a second request for the same
    // kind ends here without opening another one. The isValid test is needed because a widget
    // without the property would convert to 0 and could be taken for the kind with that number.
    for (QWidget* w : findChildren<QWidget*>()) {
        const QVariant open = w->property("analysisKind");
        if (open.isValid() && open.toInt() == static_cast<int>(kind)) return;
    }
    LaunchAnalysis(MainFormLaunch::Of(*this), kind);
}

void TMainForm::ShowChildPage(QWidget* page) {
    // An analysis window takes the place of the tachogram face; the tool bar is hidden and the page's own menu
    // replaces the main menu, so no second analysis can be started over an open page.
    if (pages_->indexOf(page) < 0) pages_->addWidget(page);
    pages_->setCurrentWidget(page);
    SpeedBar_->setVisible(false);
    // The bars are disabled as well as hidden; Timedomainplot1Click takes back both, so a change
    // here needs its counterpart there.
    SpeedBar_->setEnabled(false);
    menuBar()->setVisible(false);
    menuBar()->setEnabled(false);
}

void TMainForm::Timedomainplot1Click() {
    // Back to the tachogram: the child page frees itself after calling this.
    Opcija();
    // The page that called is still in the stack at this point, so the face is chosen explicitly
    // instead of waiting for the page to go.
    pages_->setCurrentWidget(face_);
    setWindowTitle(CaptionText());
    menuBar()->setEnabled(true);
    menuBar()->setVisible(true);
    SpeedBar_->setEnabled(true);
    SpeedBar_->setVisible(true);
    ApplyQuantityWidgets();
    // A page (the data editor) may have switched the markers on or off: bar, lines, menu check and button follow.
    NarisiMarkerje();
    chart_->Redraw();
    // The box only mirrors the state, which is what counts; it is set again in case the scale mode
    // changed while the page was open.
    CheckYAuto_->setChecked(state_.AutoScale);
}

// Joins the program title and the file name without its folder: "/data/a.rri" gives a title ending
// in " - a.rri".
QString TMainForm::CaptionText() const {
    const QString file = QFileInfo(QString::fromStdString(session_.facts.CurrentFileName)).fileName();
    return QString::fromStdString(session_.identity.ProgramTitle) + QStringLiteral(" - ") + file;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chart_ && event->type() == QEvent::Leave) {
        try {
            // Leaving the chart is passed on as a move to (-1, -1), a position that no pixel of
            // the chart has, so it takes the same path as an ordinary move.
            Chart1MouseMove(QPoint(-1, -1));
        } catch (const std::exception&) {
        }
    }
    // The event is only observed: the base class decides the result, and the chart still gets its
    // own leave event.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace shell_ui
