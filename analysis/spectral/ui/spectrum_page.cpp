/*
 * Builds the part of a two-chart spectrum page that does not depend on how the spectrum is
 * computed, and runs its shared commands. The area, results and grid commands write their setting
 * to the common preference table, and SyncSharedControls then copies the stored state back to
 * buttons, menu entries and charts. A mouse move over one chart moves the cross-hairs of both and
 * fills the readout with values from the derived page. A change that alters the numbers goes
 * through the derived page's Recompute. Export and report read the session and the page's virtual
 * functions at the moment they run.
 */
#include "analysis/spectral/ui/spectrum_page.h"

#include "analysis/shell/ui/tachogram_report.h"
#include "analysis/spectral/ui/spectral_dialogs.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/chart_editor_dialog.h"
#include "common/ui/colours.h"
#include "common/ui/prompt.h"
#include "common/ui/text_width.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace spectral_ui {

namespace pk = shell::pref;

namespace {

// The colour goes in as the Window role, which a child widget paints only with autoFillBackground
// on. The parent owns the label.
QLabel* ValueLabel(QWidget* parent, const QString& name, const QColor& back) {
    auto* l = new common_ui::ValueLabel(80, QString(), parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, back);
    l->setPalette(p);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

// Each colour serves a period twice in the side panel, behind its ratios and behind its cursor
// values, so the two parts can be matched by eye.
const QColor kAwakeColour(255, 255, 200);  // light yellow
const QColor kSleepColour(200, 255, 255);  // light cyan

// A value that is not finite gives an empty text, which blanks the label; FixedOrDash is reached
// with finite values only.
QString ReadoutText(double v, int decimals) {
    return std::isfinite(v) ? QString::fromStdString(spectral::FixedOrDash(v, decimals)) : QString();
}

}  // namespace

// The preference keys come from pure virtual functions, which must not be called while this
// constructor runs. They are therefore used only inside the handlers, and the stored settings are
// not applied here: the checks, grid and tables follow them once SyncSharedControls is called on
// the finished page.
SpectrumPage::SpectrumPage(shell_ui::AnalysisHost& host, shell_ui::AnalysisKind kind, bool withBars, bool withSmooth,
                           QWidget* parent)
    : shell_ui::AnalysisPageBase(host, kind, shell_ui::PagePart::Standard, parent) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* charts = new QVBoxLayout;
    charts->setSpacing(0);
    for (int p = 0; p < 2; ++p) {
        auto* chart = new SpectrumChart(this, withBars, withSmooth);
        chart->setObjectName(p == 0 ? QStringLiteral("Chart1") : QStringLiteral("Chart2"));
        chart->ResultsTable()->setObjectName(p == 0 ? QStringLiteral("StringGrid1") : QStringLiteral("StringGrid2"));
        charts_[static_cast<std::size_t>(p)] = chart;
        // Equal stretch shares the height evenly between the charts, as far as their minimum
        // heights allow.
        charts->addWidget(chart, 1);
        connect(chart, &QCustomPlot::mouseMove, this, [this, chart](QMouseEvent* e) {
            const QPointF pos = e->position();
            // The axis labels and margins belong to the chart widget but not to the plot, so a
            // move there hides the cursor on both charts.
            if (!chart->axisRect()->rect().contains(pos.toPoint())) {
                HideCursor();
                return;
            }
            const double x = chart->xAxis->pixelToCoord(pos.x());
            // Both charts get the same frequency, but each converts the pixel height with its own
            // value axis. With plots of equal height, a mouse halfway up reads 5 on an axis from 0
            // to 10 and 2 on one from 0 to 4.
            for (SpectrumChart* c : charts_) c->Cross().showAt(x, c->yAxis->pixelToCoord(pos.y()));
            ShowReadout(x);
        });
        // A fast move out of the chart (over the side panel, say) sends no move outside the plot: leaving it
        // takes the cursor away as well.
        chart->installEventFilter(this);
        // Both charts store into the same pair of keys, so the last table dropped, on either
        // chart, decides the stored position.
        chart->tableDropped = [this](int left, int top) {
            pk::Set(Common(), TableLeftKey(), left);
            pk::Set(Common(), TableTopKey(), top);
        };
    }
    row->addLayout(charts, 1);
    // At least 230 pixels, and as wide as its widest value or control asks.
    auto* panel = new common_ui::AtLeastWide<QFrame>(230, this);
    panel->setObjectName(QStringLiteral("Panel3"));
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    BuildPanel(panel);
    row->addWidget(panel);
    Content()->addLayout(row, 1);

    sbNU_ = ToggleButton("sbNU", QStringLiteral("NU"), QStringLiteral("Units - Absolute/Normalized"));
    // The buttons use clicked and the menu entries triggered, which setChecked does not emit.
    // SyncSharedControls can thus set the checks without running a command again; with toggled it
    // would.
    connect(sbNU_, &QToolButton::clicked, this, [this](bool on) { Guard([this, on] { NormalizedClick(on); }); });
    sbAreaPlot_ = ToggleButton("sbAreaPlot", QStringLiteral("Area"), QStringLiteral("Area"));
    connect(sbAreaPlot_, &QToolButton::clicked, this, [this](bool on) { Guard([this, on] { AreasClick(on); }); });
    sbRes_ = ToggleButton("sbRes", QStringLiteral("Results"), QStringLiteral("Show Results"));
    connect(sbRes_, &QToolButton::clicked, this, [this](bool on) { Guard([this, on] { ResultsClick(on); }); });
    AddToolButton<SpectrumPage>("SpeedButton9", QStringLiteral("Limits"), QStringLiteral("Area Limits"),
                                &SpectrumPage::AreaLimitsClick);

    viewMenu_ = AddMenu(QStringLiteral("&View"));
    units1_ = viewMenu_->addAction(QStringLiteral("&Normalized Units"));
    units1_->setObjectName(QStringLiteral("Units1"));
    units1_->setCheckable(true);
    connect(units1_, &QAction::triggered, this, [this](bool on) { Guard([this, on] { NormalizedClick(on); }); });
    results1_ = viewMenu_->addAction(QStringLiteral("&Results"));
    results1_->setObjectName(QStringLiteral("Results1"));
    results1_->setCheckable(true);
    // Unlike the tool-bar button, which only shows or hides the tables, this entry also
    // recomputes.
    connect(results1_, &QAction::triggered, this, [this](bool on) {
        Guard([this, on] {
            ResultsClick(on);
            Recompute();
        });
    });
    grid1_ = AddAction<SpectrumPage>(viewMenu_, "Grid1", QStringLiteral("Grid"), &SpectrumPage::GridClick);
    grid1_->setCheckable(true);
    AddAction<SpectrumPage>(viewMenu_, "ChartEditor2", QStringLiteral("Chart Editor"), &SpectrumPage::ChartEditorClick);
    AddAction<SpectrumPage>(FileMenu(), "FilePrintSetupItem", QStringLiteral("P&rinter Setup..."),
                            &SpectrumPage::PrinterSetupClick);
    areaMenu_ = AddMenu(QStringLiteral("&Area"));
    view2_ = areaMenu_->addAction(QStringLiteral("&Show"));
    view2_->setObjectName(QStringLiteral("View2"));
    view2_->setCheckable(true);
    connect(view2_, &QAction::triggered, this, [this](bool on) { Guard([this, on] { AreasClick(on); }); });
    AddAction<SpectrumPage>(areaMenu_, "AreaLimits", QStringLiteral("&Set Limits"), &SpectrumPage::AreaLimitsClick);
}

// Members are destroyed in reverse order of declaration, so report_ goes before printCopies_,
// whose charts it was given as plain pointers. Keep that order in the class.
SpectrumPage::~SpectrumPage() = default;

void SpectrumPage::HideCursor() {
    for (SpectrumChart* c : charts_) c->Cross().hide();
    freqLabel_->clear();
    for (QLabel* l : spectrumLabels_) l->clear();
    for (QLabel* l : smoothLabels_) l->clear();
}

// The Leave event is only observed: the base class still decides whether it is passed on, so the
// chart receives it as usual.
bool SpectrumPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Leave && std::find(charts_.begin(), charts_.end(), watched) != charts_.end())
        HideCursor();
    return AnalysisPageBase::eventFilter(watched, event);
}

// Without `into` the button goes to the end of the tool bar, so the order of calls is the order on
// screen. The caller connects the click.
QToolButton* SpectrumPage::ToggleButton(const char* name, const QString& text, const QString& hint, QBoxLayout* into) {
    auto* b = new QToolButton(into ? this : ToolBar());
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (into)
        into->addWidget(b);
    else
        ToolBarLayout()->addWidget(b);
    return b;
}

// Exceptions must not travel through Qt's signal delivery, so commands started by a signal are
// wrapped here. Only types derived from std::exception are caught. A setting stored before the
// failure stays stored.
void SpectrumPage::Guard(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
    }
}

void SpectrumPage::BuildPanel(QWidget* panel) {
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(4, 4, 4, 4);
    // The first index is the period, the second the ratio. ShowPeriodResults fills the labels by
    // position, so the order here and in kCaptions must match the order of PanelRatioTexts.
    static const char* const kNames[2][5] = {{"LabelLFHF2", "Label12", "Label13", "LabelCCVLF2", "LabelCCVHF2"},
                                             {"LabelLFHF", "Label18", "Label17", "LabelCCVLF", "LabelCCVHF"}};
    static const char* const kCaptions[5] = {"LF/HF:", "lf / (lf+hf):", "hf / (lf+hf):", "CCVLF:", "CCVHF:"};
    for (int p = 0; p < 2; ++p) {
        // Periods count from 1 in PeriodNames, so p = 0 takes entry 1 and p = 1 entry 2. Five
        // characters are kept, the length of AWAKE and of SLEEP.
        auto* name = new QLabel(QString::fromStdString(shell::PeriodNames[p + 1].substr(0, 5)), panel);
        name->setObjectName(p == 0 ? QStringLiteral("Label30") : QStringLiteral("Label31"));
        QFont f = name->font();
        f.setBold(true);
        name->setFont(f);
        v->addWidget(name);
        auto* box = new QFrame(panel);
        box->setObjectName(p == 0 ? QStringLiteral("Panel8") : QStringLiteral("Panel10"));
        box->setAutoFillBackground(true);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, p == 0 ? kAwakeColour : kSleepColour);
        box->setPalette(pal);
        box->setFrameShape(QFrame::StyledPanel);
        auto* g = new QGridLayout(box);
        g->setContentsMargins(4, 2, 4, 2);
        g->setVerticalSpacing(1);
        for (int i = 0; i < 5; ++i) {
            g->addWidget(new QLabel(QString::fromLatin1(kCaptions[i]), box), i, 0);
            auto* value = new QLabel(QStringLiteral("-"), box);
            value->setObjectName(QString::fromLatin1(kNames[p][i]));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(value, i, 1);
            ratios_[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)] = value;
        }
        v->addWidget(box);
    }
    auto* cursor = new QLabel(QStringLiteral("Cursor Position"), panel);
    QFont f = cursor->font();
    f.setBold(true);
    cursor->setFont(f);
    v->addWidget(cursor);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(1);
    g->addWidget(new QLabel(QStringLiteral("Frequency"), panel), 0, 0);
    freqLabel_ = ValueLabel(panel, QStringLiteral("freqLabel"), Qt::white);
    g->addWidget(freqLabel_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("AWAKE"), panel), 1, 0);
    spectrumLabels_[0] = ValueLabel(panel, QStringLiteral("SpectrumLabel"), kAwakeColour);
    g->addWidget(spectrumLabels_[0], 1, 1);
    // The smoothed-value labels exist on every page, even one without a smoothed line, so
    // HideCursor and ShowReadout can use them without a null check.
    smoothLabels_[0] = ValueLabel(panel, QStringLiteral("SmoothLabel"), kAwakeColour);
    g->addWidget(smoothLabels_[0], 2, 1);
    g->addWidget(new QLabel(QStringLiteral("SLEEP"), panel), 3, 0);
    spectrumLabels_[1] = ValueLabel(panel, QStringLiteral("SpectrumLabel2"), kSleepColour);
    g->addWidget(spectrumLabels_[1], 3, 1);
    smoothLabels_[1] = ValueLabel(panel, QStringLiteral("SmoothLabel2"), kSleepColour);
    g->addWidget(smoothLabels_[1], 4, 1);
    v->addLayout(g);
    // An empty slot that the derived page fills with its own controls. It is added before the
    // stretch, which takes up the spare height and keeps everything at the top.
    panelLayout_ = new QVBoxLayout;
    v->addLayout(panelLayout_);
    v->addStretch(1);
}

void SpectrumPage::ShowReadout(double frequency) {
    freqLabel_->setText(ReadoutText(frequency, 3));
    for (int p = 1; p <= 2; ++p) {
        SpectrumLabel(p)->setText(ReadoutText(ReadoutValue(p, frequency), 6));
        SmoothLabel(p)->setText(ReadoutText(SmoothReadoutValue(p, frequency), 6));
    }
}

// Limits the stored setting to a fraction without changing the store: 1.4 is returned as 1 and
// -0.2 as 0.
double SpectrumPage::TotalPowerLimit() const {
    return std::clamp(spectral::Get(Common(), spectral::key::TotalPowerLimit), 0.0, 1.0);
}

spectral::ExportHeader SpectrumPage::Header() const {
    spectral::ExportHeader h;
    // Only the name is kept, without its folder: "data/night1.dat" gives "night1.dat".
    h.fileName = QFileInfo(QString::fromStdString(Session().facts.CurrentFileName)).fileName().toStdString();
    h.TimeAxisHMS = Axis().hms;
    h.RecordingStart = Axis().recordingStart;
    h.ResampleInterval = Session().resampled.ResampleInterval;
    h.PeriodStart = Session().periods.PeriodStart;
    return h;
}

// Works one way, from the stored settings to the widgets, so a command must store its value before
// calling this. It neither replots nor touches the band areas; callers do that where needed.
void SpectrumPage::SyncSharedControls() {
    const bool nu = Normalized();
    sbNU_->setChecked(nu);
    units1_->setChecked(nu);
    const bool areas = pk::Get(Common(), spectral::key::ShowAreas);
    sbAreaPlot_->setChecked(areas);
    view2_->setChecked(areas);
    const bool results = pk::Get(Common(), ResultsKey());
    sbRes_->setChecked(results);
    results1_->setChecked(results);
    const bool grid = pk::Get(Common(), GridKey());
    grid1_->setChecked(grid);
    for (SpectrumChart* c : charts_) {
        c->SetShowGrid(grid);
        c->ResultsTable()->setVisible(results);
    }
}

// With `bands` null the table is built without results and `totals` is not used, but the ratio
// texts are still written from `ratios`. The areas are left alone: FillAreas sets their points and
// ApplyAreaVisibility shows or hides them.
void SpectrumPage::ShowPeriodResults(int period, const std::array<spectral::BandResult, spectral::kBandCount>* bands,
                                     const spectral::BandTotals& totals, const spectral::Ratios& ratios,
                                     const std::string& powerHeader) {
    const auto texts = spectral::PanelRatioTexts(ratios);
    for (int i = 0; i < 5; ++i)
        RatioLabels(period)[static_cast<std::size_t>(i)]->setText(
            QString::fromStdString(texts[static_cast<std::size_t>(i)]));
    spectral::PeriodBands pb{bands, totals};
    Chart(period)->SetTableRows(spectral::BandGridRows(Bands(), bands ? &pb : nullptr, powerHeader));
}

// An area shows only if the general switch and the band's own flag are both on. The change appears
// at the next replot, which is left to the caller.
void SpectrumPage::ApplyAreaVisibility() {
    const bool areas = pk::Get(Common(), spectral::key::ShowAreas);
    const spectral::BandTable bands = Bands();
    for (SpectrumChart* c : charts_)
        for (int b = 0; b < spectral::kBandCount; ++b)
            c->Area(b)->setVisible(areas && bands.BandEnabled[static_cast<std::size_t>(b)]);
}

void SpectrumPage::ShowComputationMessages(const QStringList& messages) {
    for (const QString& m : messages) common_ui::Prompts().Message(this, common_ui::Icon::Warning, m, common_ui::Ok);
}

// The dialog edits a copy of the band table, which is written back before Recompute so that the
// new limits are the ones read. The power limit is not stored here; the dialog function also
// receives the common table.
void SpectrumPage::AreaLimitsClick() {
    spectral::BandTable bands = Bands();
    double limit = TotalPowerLimit();
    RunBandLimits(this, bands, limit, Common(), ComposedBandMessages());
    spectral::StoreBandTable(bands, Session().system);
    Recompute();  // also after Cancel
}

// The units change the plotted numbers themselves, so this needs a full Recompute where AreasClick
// manages with a replot.
void SpectrumPage::NormalizedClick(bool on) {
    SetNormalized(on);
    Recompute();
}

// The setting is stored first because both following calls read it back from the table rather than
// taking `on`.
void SpectrumPage::AreasClick(bool on) {
    pk::Set(Common(), spectral::key::ShowAreas, on);
    SyncSharedControls();
    ApplyAreaVisibility();
    for (SpectrumChart* c : charts_) c->replot();
}

// The tables are widgets lying on the charts, not plotted items, so showing or hiding them needs
// no replot.
void SpectrumPage::ResultsClick(bool on) {
    pk::Set(Common(), ResultsKey(), on);
    SyncSharedControls();
}

// Flips the stored value and ignores the menu entry's own check, which Qt has already toggled;
// SyncSharedControls then sets the check from the store.
void SpectrumPage::GridClick() {
    pk::Set(Common(), GridKey(), !pk::Get(Common(), GridKey()));
    SyncSharedControls();
    for (SpectrumChart* c : charts_) c->replot();
}

void SpectrumPage::ChartEditorClick() {
    common_ui::ChartEditorDialog editor(*Chart(1), this);
    common_ui::Prompts().ExecDialog(editor);
}

void SpectrumPage::PrinterSetupClick() {
    common_ui::PrinterSetup(this);
    for (SpectrumChart* c : charts_) c->replot();
}

void SpectrumPage::SaveResults() {
    QStringList filters;
    const QStringList parts = QString::fromLatin1(spectral::kExportFilter).split(QLatin1Char('|'));
    // The filter string alternates description and pattern, and the dialog is given the
    // descriptions alone: "A|*.a|B|*.b" yields A and B. A last entry without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
    // Export forms count from 1 to 3. A stored 0 becomes 1 and a stored 7 becomes 3, so the dialog
    // starts on an existing filter.
    int index = std::clamp(pk::Get(Common(), ExportFormKey()), 1, 3);
    const QString path = common_ui::Prompts().SaveFileNameOfType(this, QStringLiteral("Save As"),
                                                                 QString::fromStdString(Session().folders.ResultsDir),
                                                                 QString(), filters, &index, QStringLiteral("txt"));
    // An empty path means no file was chosen; the stored export form then stays as it was.
    if (path.isEmpty()) return;
    common_ui::BusyCursor busy;
    for (SpectrumChart* c : charts_) c->replot();
    // The dialog may have changed the index through its pointer, so it is limited again before it
    // is stored and cast to ExportForm. It is stored before writing and so is kept even if the
    // export fails.
    index = std::clamp(index, 1, 3);
    pk::Set(Common(), ExportFormKey(), index);
    spectral::WriteExport(path.toStdString(), ExportText(static_cast<spectral::ExportForm>(index)));
}

// Draws the report from separate copies, so titles and sizes for paper never touch the charts on
// screen. The returned pointer leads into report_ and must not be used after the next call.
const common_ui::ReportDocument* SpectrumPage::PrepareReport(int reportFormat) {
    const common_ui::Paper paper = common_ui::PaperOfReportFormat(reportFormat);
    // Copies 0 and 1 take the AWAKE and SLEEP charts, copy 2 the logo.
    for (int i = 0; i < 3; ++i) printCopies_[i] = std::make_unique<QCustomPlot>();
    shell_ui::NarisiLogo(*printCopies_[2]);
    for (int p = 0; p < 2; ++p) {
        QCustomPlot& copy = *printCopies_[p];
        const SpectrumChart* source = charts_[static_cast<std::size_t>(p)];
        common_ui::CopyChartSeries(*source, copy);
        // Pushes the plot down from row 0 to row 1. Without the new row the cell would be occupied
        // and QCustomPlot would refuse the title.
        copy.plotLayout()->insertRow(0);
        copy.plotLayout()->addElement(
            0, 0, new QCPTextElement(&copy, source->Title(), QFont(shell_ui::kReportSans, 8, QFont::Bold)));
        copy.xAxis->grid()->setVisible(source->xAxis->grid()->visible());
        copy.yAxis->grid()->setVisible(source->yAxis->grid()->visible());
        // A fixed size makes the printed charts independent of the current window size.
        copy.resize(900, 420);
    }
    SpectrumReportFields fields = ReportFields();
    fields.programLine =
        QString::fromStdString(Session().identity.ProgramName + " - " + Session().identity.ProgramTitle + " / " +
                               Session().identity.VersionText);
    fields.fileName = QFileInfo(QString::fromStdString(Session().facts.CurrentFileName)).fileName().toUpper();
    fields.printed = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    report_ = std::make_unique<SpectrumReportLayout>(ReportGeometry(paper), fields, printCopies_[0].get(),
                                                     printCopies_[1].get(), printCopies_[2].get());
    return &report_->QuickRep1();
}

// One style serves both charts; only the background differs, so it is set anew before each
// ApplyStyle. Fields not read here, such as the bar and smoothed-line colours, keep their defaults
// unless `more` sets them.
void SpectrumPage::ApplyChartStyle(const shell::PreferenceSet& set, const SpectrumStyleKeys& keys,
                                   const std::function<void(SpectrumChartStyle&)>& more) {
    const auto colour = [this, &set](pk::ColourKey k) {
        return common_ui::ColourFromStored(pk::Get(set, k).raw, palette());
    };
    SpectrumChartStyle style;
    style.line = colour(keys.line);
    style.panel = colour(keys.panel);
    style.gradientStart = colour(keys.endColour);
    style.gradient = pk::Get(set, keys.gradientVisible);
    style.gradientDirection = pk::Get(set, keys.gradientDirection);
    style.transparentBack = pk::Get(set, keys.noBack);
    style.grid = colour(keys.grid);
    style.axis = colour(keys.axis);
    style.cursor = colour(keys.cursor);
    style.lineWidth = pk::Get(set, keys.widerPlotLine) ? 2 : 1;
    for (std::size_t b = 0; b < keys.bands.size(); ++b) {
        style.bandColours[b] = colour(keys.bands[b]);
        style.bandPatterns[b] = pk::Get(set, keys.patterns[b]);
    }
    // The default `more` is empty, and calling an empty std::function throws, hence the test. It
    // runs after the common fields and can override them, except `back`, which is assigned
    // afterwards.
    if (more) more(style);
    style.back = colour(keys.plot1Back);
    Chart(1)->ApplyStyle(style);
    style.back = colour(keys.plot2Back);
    Chart(2)->ApplyStyle(style);
}

}  // namespace spectral_ui
