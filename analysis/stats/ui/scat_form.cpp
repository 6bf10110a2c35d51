/*
 * Shows the Poincaré plots of two periods side by side, with their figures in value boxes and in a
 * table laid over the charts. NafilajSerije computes the results, fills the charts and boxes and
 * finds the automatic scale; NarisiGraf then applies switches, scale and point size without
 * computing the results again. The switch handlers all end in NarisiGraf, which takes the state
 * from the widgets, stores it in the common settings and redraws. Mouse events on charts and table
 * come in through eventFilter and go to ShowCursor or DragTable. The table, the report and the
 * export share results_, so NafilajSerije has to run before them.
 */
#include "analysis/stats/ui/scat_form.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/ui/chart_picture.h"
#include "analysis/shell/ui/main_window_state.h"
#include "analysis/stats/period_analysis.h"
#include "analysis/stats/poincare_text.h"
#include "analysis/stats/stats_keys.h"
#include "analysis/stats/ui/stats_charts.h"
#include "analysis/stats/ui/stats_page.h"
#include "analysis/stats/ui/stats_reports.h"
#include "common/atomic_file.h"
#include "common/numbers.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/colours.h"
#include "common/ui/prompt.h"
#include "common/ui/text_width.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace stats_ui {

namespace {

namespace scatKey = stats::keys::scatter;
namespace scatPref = shell::pref::scatter;
using shell::pref::Get;
using shell::pref::Set;

// The initialiser is positional, so the keys must stay in the order of the fields of
// ChartStyleKeys. The plot background is not among them because the two charts have a background
// key each, which Opcija reads separately.
ChartStyleKeys ScatChartKeys() {
    return {scatPref::Panel,  scatPref::EndColour,        scatPref::Grid, scatPref::Axis, scatPref::GradientVisible,
            scatPref::NoBack, scatPref::GradientDirection};
}

}  // namespace

// Builds the widgets from the stored settings, then computes and draws once. The order at the end
// matters: the charts need their series and scale before NarisiGraf may run, and ready_ holds it
// back until then.
TScatForm::TScatForm(shell_ui::AnalysisHost& host, QWidget* parent)
    : AnalysisPageBase(host, shell_ui::AnalysisKind::Poincare,
                       shell_ui::PagePart::Navigation | shell_ui::PagePart::Print | shell_ui::PagePart::SaveAs |
                           shell_ui::PagePart::Picture | shell_ui::PagePart::ExitButton | shell_ui::PagePart::Open,
                       parent) {
    setObjectName(QStringLiteral("ScatForm"));
    const shell::CommonTable& cs = Session().settings.CommonSettings;

    sbPikaPlot = AddToolButton<TScatForm>("sbPikaPlot", QStringLiteral("Points"), QStringLiteral("Show Points"),
                                          &TScatForm::sbPikaPlotClick);
    sbLinePlot = AddToolButton<TScatForm>("sbLinePlot", QStringLiteral("Slope"), QStringLiteral("Show Slope"),
                                          &TScatForm::sbLinePlotClick);
    sbSDA = AddToolButton<TScatForm>("sbSDA", QStringLiteral("SD"), QStringLiteral("Show SD"), &TScatForm::sbSDAClick);
    sbEll = AddToolButton<TScatForm>("sbEll", QStringLiteral("Ellipse"), QStringLiteral("Show Ellipse"),
                                     &TScatForm::sbEllClick);
    ToolBarLayout()->addSpacing(8);
    ToolBarLayout()->addWidget(new QLabel(QStringLiteral("Points Size:"), ToolBar()));
    SpinEdit1 = new QSpinBox(ToolBar());
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setToolTip(QStringLiteral("Points Size"));
    SpinEdit1->setRange(1, 100);
    // A stored size outside the range of the box is pulled to its nearest end, so 0 gives 1 and
    // 250 gives 100. The next NarisiGraf writes the corrected value back to the settings.
    SpinEdit1->setValue(std::clamp<int>(Get(cs, scatKey::PointSize), 1, 100));
    ToolBarLayout()->addWidget(SpinEdit1);
    sbResults = AddToolButton<TScatForm>("sbResults", QStringLiteral("Results"), QStringLiteral("Show Results"),
                                         &TScatForm::sbResultsClick);
    CheckSGAuto = new QCheckBox(QStringLiteral("Auto Scale"), ToolBar());
    CheckSGAuto->setObjectName(QStringLiteral("CheckSGAuto"));
    ToolBarLayout()->addWidget(CheckSGAuto);
    // Has to come before the setChecked calls below, since Qt ignores setChecked on a button that
    // is not checkable.
    for (QToolButton* b : {sbPikaPlot, sbLinePlot, sbSDA, sbEll, sbResults}) b->setCheckable(true);
    sbPikaPlot->setChecked(Get(cs, scatKey::ShowPoints));
    sbLinePlot->setChecked(Get(cs, scatKey::ShowSlope));
    sbSDA->setChecked(Get(cs, scatKey::ShowSD));
    sbEll->setChecked(Get(cs, scatKey::ShowEllipse));
    sbResults->setChecked(Get(cs, scatKey::ResultsShown));
    // The automatic scale is a state of the main window and not one of the common settings, so it
    // is read from the host here and written back there by CheckSGAutoClick.
    CheckSGAuto->setChecked(Host().DisplayState().AutoScale);

    QMenu* show = AddMenu(QStringLiteral("&Show"));
    show->setObjectName(QStringLiteral("Show1"));
    // Makes the menu twin of a tool button. The item holds no state of its own: it starts with the
    // state of the button, and NarisiGraf copies the button to it again after each change.
    const auto toggle = [&](const char* name, const QString& text, QToolButton* button) {
        QAction* a = show->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setChecked(button->isChecked());
        // Choosing the item clicks the button, so both ways lead through the same handler. The
        // button is captured by value because the parameter is gone when the signal arrives.
        connect(a, &QAction::triggered, this, [button] { button->click(); });
    };
    toggle("Results2", QStringLiteral("Results"), sbResults);
    toggle("PikaPlot", QStringLiteral("Points"), sbPikaPlot);
    toggle("CrtaPlot", QStringLiteral("Slope"), sbLinePlot);
    toggle("SDA", QStringLiteral("SD"), sbSDA);
    toggle("Ellipse", QStringLiteral("Ellipse"), sbEll);
    // The grid has no tool button, so the stored setting itself is the state: Grid1Click flips it
    // and NarisiGraf reads it back.
    QAction* grid = AddAction<TScatForm>(show, "Grid1", QStringLiteral("Grid"), &TScatForm::Grid1Click);
    grid->setCheckable(true);
    grid->setChecked(Get(cs, scatKey::ShowGrid));

    // Charts side by side with the result table over them; value panels and the read-out below.
    chartPanel_ = new QWidget(this);
    chartPanel_->setObjectName(QStringLiteral("Panel4"));
    AwakeChart = new PoincareChart(1, chartPanel_);
    SleepChart = new PoincareChart(2, chartPanel_);
    AwakeChart->SetTitle(QString::fromStdString(shell::PeriodNames[1]));
    SleepChart->SetTitle(QString::fromStdString(shell::PeriodNames[2]));
    // One heading row plus sixteen rows of figures, which NarisiTabelo fills from row 1 on.
    // QTableWidget ignores items set beyond its last row, so a longer list of figures needs more
    // rows here. The table shares its parent with the charts in order to lie over them.
    ScatSGrid = new QTableWidget(17, 3, chartPanel_);
    ScatSGrid->setObjectName(QStringLiteral("ScatSGrid"));
    ScatSGrid->horizontalHeader()->setVisible(false);
    ScatSGrid->verticalHeader()->setVisible(false);
    ScatSGrid->verticalHeader()->setDefaultSectionSize(18);
    ScatSGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScatSGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScatSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ScatSGrid->setFocusPolicy(Qt::NoFocus);
    ScatSGrid->setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    Content()->addWidget(chartPanel_, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel3"));
    bottom->setFixedHeight(70);
    // The boxes widen to their numbers (ten decimals included); the gaps between them stay small so that the
    // row needs no more width than its numbers.
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    // These captions, the object names below and the values in NafilajSerije run in the same
    // order; a change to one of them has to be made in all three.
    const char* captions[] = {"SD1 (ms)", "SD2 (ms)", "SD1/SD2", "CSI", "CVI"};
    const char* names[2][5] = {{"LabelSTD1", "LabelSTD2", "LabelDS", "LabelAA", "LabelBB"},
                               {"LabelSTD12", "LabelSTD22", "LabelDS2", "LabelAA2", "LabelBB2"}};
    // Periods count from 1 (awake, on the left) to 2 (sleep, on the right), as in the one-based
    // arrays; the plain array of names therefore takes p - 1.
    for (int p = 1; p <= 2; ++p) {
        auto* panel = new QWidget(bottom);
        panel->setObjectName(p == 1 ? QStringLiteral("PanelL") : QStringLiteral("PanelR"));
        auto* g = new QGridLayout(panel);
        g->setContentsMargins(2, 2, 2, 2);
        g->setHorizontalSpacing(3);
        for (int i = 0; i < 5; ++i) {
            g->addWidget(Caption(panel, QString::fromLatin1(captions[i])), 0, i, Qt::AlignHCenter);
            QLabel* v = ValueBox(panel, QString::fromLatin1(names[p - 1][i]), p == 1 ? kAwakeColour : kSleepColour, 72);
            valueLabels[p][static_cast<std::size_t>(i)] = v;
            g->addWidget(v, 1, i);
        }
        row->addWidget(panel);
        // The read-out goes into the row after the first panel and before the second, with a
        // stretch on either side that keeps it between them as the window widens.
        if (p == 1) {
            row->addStretch(1);
            readout_ = new QWidget(bottom);
            readout_->setObjectName(QStringLiteral("PanelC"));
            auto* c = new QGridLayout(readout_);
            c->setContentsMargins(2, 2, 2, 2);
            c->setHorizontalSpacing(3);
            c->addWidget(Caption(readout_, QStringLiteral("RRn (ms)")), 0, 0, Qt::AlignHCenter);
            c->addWidget(Caption(readout_, QStringLiteral("RRn+1 (ms)")), 0, 1, Qt::AlignHCenter);
            Label4 = ValueBox(readout_, QStringLiteral("Label4"), Qt::white, 80);
            Label2 = ValueBox(readout_, QStringLiteral("Label2"), Qt::white, 80);
            c->addWidget(Label4, 1, 0);
            c->addWidget(Label2, 1, 1);
            row->addWidget(readout_);
            row->addStretch(1);
        }
    }
    Content()->addWidget(bottom);

    logo_ = MakeLogoChart(this);
    awakeCross_ = std::make_unique<common_ui::CrossHair>(AwakeChart);
    sleepCross_ = std::make_unique<common_ui::CrossHair>(SleepChart);
    awakeCross_->setHorizontal(true);
    sleepCross_->setHorizontal(true);
    // The filter sits on the viewport because a Qt scroll area receives its mouse events there and
    // not on the table widget itself.
    ScatSGrid->viewport()->installEventFilter(this);
    for (PoincareChart* c : {AwakeChart, SleepChart}) {
        // Without tracking, Qt reports mouse moves only while a button is held, and the read-out
        // would not follow a free mouse.
        c->setMouseTracking(true);
        c->installEventFilter(this);
    }
    // Connected after the stored value was set, so that setting it does not call the handler.
    connect(SpinEdit1, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { SpinEdit1Change(v); });
    connect(CheckSGAuto, &QCheckBox::clicked, this, [this] { CheckSGAutoClick(); });

    FinishFrame();
    NafilajSerije();
    // From here on NarisiGraf does its work. Opcija ends in NarisiGraf too, and a call before this
    // point must not write half-built widget states into the settings.
    ready_ = true;
    NarisiGraf();
}

// Defined here and not in the header, where PoincareChart and CrossHair are only declared: the
// unique_ptr members need the complete types to delete them. The cross-hairs go first, as members,
// and the charts afterwards, when the QWidget base deletes its children.
TScatForm::~TScatForm() = default;

// Recomputes everything that depends on the recording: results_, the points and geometry of both
// charts, the value boxes, the scale limits and the table. It does not replot; NarisiGraf has to
// follow for the new series to show with their scale.
void TScatForm::NafilajSerije() {
    common_ui::BusyCursor busy;
    const shell::AnalysisSession& s = Session();
    results_ = stats::PoincareOfPeriods(s);
    // The automatic scale spans the plotted pairs of both periods, in ms (the resampled curve can overshoot the
    // beats far at signal gaps).
    bool spanned = false;
    for (int p = 1; p <= 2; ++p) {
        const stats::PoincareResult& r = results_[p];
        const auto points = stats::ScatterPoints(stats::PeriodRR(s, p));
        // A period without a span leaves the scale alone, and the first one that has a span starts
        // it, so the old limits do not leak in. With awake pairs from 600 to 1000 and sleep pairs
        // from 800 to 1300 the scale becomes 600 to 1300. If neither period has a span, the
        // previous limits stay, at first 0 to 1.
        if (const auto span = stats::PointsSpan(points)) {
            scaleLo_ = spanned ? std::min(scaleLo_, span->min) : span->min;
            scaleHi_ = spanned ? std::max(scaleHi_, span->max) : span->max;
            spanned = true;
        }
        (p == 1 ? AwakeChart : SleepChart)->Fill(points, stats::ComputePoincareGeometry(r.Centroid, r.SD1, r.SD2));
        const int d = s.system.DecimalsExtended;
        const double values[] = {r.SD1, r.SD2, stats::Sd1Sd2Ratio(r), stats::Csi(r), stats::Cvi(r)};
        for (int i = 0; i < 5; ++i)
            valueLabels[p][static_cast<std::size_t>(i)]->setText(QString::fromStdString(stats::Fixed(values[i], d)));
    }
    // Comes last because the table is written from results_.
    NarisiTabelo();
}

// Writes the heading row and one row for each figure, awake in column 1 and sleep in column 2. It
// can run again at will: setItem hands the new item to the table, which deletes the one it
// replaces.
void TScatForm::NarisiTabelo() {
    const auto set = [this](int r, int c, const QString& text, const QColor& back) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        item->setBackground(back);
        ScatSGrid->setItem(r, c, item);
    };
    const QColor info(255, 255, 225);
    set(0, 0, QString(), info);
    set(0, 1, QStringLiteral("AWAKE"), info);
    set(0, 2, QStringLiteral("SLEEP"), info);
    const int d = Session().system.DecimalsExtended;
    // The table follows the decimal separator of the screen, whereas the report and the export
    // below are always given a point.
    const char sep = DecimalSeparator();
    int r = 1;
    for (const stats::PoincareFigure& f : stats::PoincareFigures()) {
        set(r, 0, QString::fromLatin1(f.tableCaption), info);
        for (int p = 1; p <= 2; ++p)
            set(r, p, QString::fromStdString(stats::Localised(f.value(results_[p]), d, sep)),
                p == 1 ? kAwakeColour : kSleepColour);
        ++r;
    }
    // The minimum height set below solves H / 40 + T <= H for a table of height T, where (T + 38)
    // / 39 is T / 39 rounded up. For T = 306 it gives 306 + 8 + 1 = 315; LayoutCharts then puts
    // the table at 315 / 40 = 7 and its last row ends at 313. The divisor 40 there and the 39 here
    // belong together.
    FitGridColumns(ScatSGrid, {90, 80, 80}, 2);
    // The chart panel is never lower than the table standing a fortieth of its height below its top: the window
    // keeps every row of the table in sight (the table has no scroll bar).
    chartPanel_->setMinimumHeight(ScatSGrid->height() + (ScatSGrid->height() + 38) / 39 + 1);
}

// Carries the state of the widgets to the settings, the menu, both charts and the read-out, in
// that order. The whole state is taken over on each call, so the handlers need not say what
// changed.
void TScatForm::NarisiGraf() {
    if (!ready_) return;
    shell::CommonTable& cs = Session().settings.CommonSettings;
    Set(cs, scatKey::ShowPoints, sbPikaPlot->isChecked());
    Set(cs, scatKey::ShowSlope, sbLinePlot->isChecked());
    Set(cs, scatKey::ShowSD, sbSDA->isChecked());
    Set(cs, scatKey::ShowEllipse, sbEll->isChecked());
    Set(cs, scatKey::ResultsShown, sbResults->isChecked());
    Set(cs, scatKey::PointSize, SpinEdit1->value());
    const std::pair<const char*, QToolButton*> items[] = {{"Results2", sbResults},
                                                          {"PikaPlot", sbPikaPlot},
                                                          {"CrtaPlot", sbLinePlot},
                                                          {"SDA", sbSDA},
                                                          {"Ellipse", sbEll}};
    // QAction emits triggered only for a choice by the user or a call of trigger, so setChecked
    // here does not click the button again and start a loop.
    for (const auto& [name, button] : items)
        if (QAction* a = action(QString::fromLatin1(name))) a->setChecked(button->isChecked());
    const bool grid = Get(cs, scatKey::ShowGrid);
    if (QAction* a = action(QStringLiteral("Grid1"))) a->setChecked(grid);

    const PoincareChart::Options o{
        sbPikaPlot->isChecked(), sbLinePlot->isChecked(), sbSDA->isChecked(), sbEll->isChecked(), grid,
        SpinEdit1->value()};
    const shell_ui::MainWindowState& st = Host().DisplayState();
    // Both axes of the plot carry RR intervals, so the fixed range is that of quantity 1,
    // whichever quantity other pages show.
    double lo = st.FixedRange(1).min, hi = st.FixedRange(1).max;
    // Adds a margin of a twentieth on each side. Pairs from 600 to 1300 give lo = 600 - 35 = 565
    // and hi = 1300 + 735 / 20 = 1336.75; the upper margin is slightly wider because it is
    // reckoned from the lowered lo.
    if (st.AutoScale) {
        lo = scaleLo_ - (scaleHi_ - scaleLo_) / 20;
        hi = scaleHi_ + (scaleHi_ - lo) / 20;
    }
    // Keeps the axis from having no length: if all pairs lie at 800, both limits are 800 and the
    // range becomes 800 to 801. The negated test also catches a hi that is not a number.
    if (!(hi > lo)) hi = lo + 1;
    // Both charts get the same range, which makes the periods comparable by eye and lets
    // ShowCursor mark one pair of values in both.
    for (PoincareChart* c : {AwakeChart, SleepChart}) {
        c->ApplyOptions(o);
        c->SetRange(lo, hi);
        c->replot();
    }
    // Table and read-out exclude each other; ShowCursor likewise stops early while the table is
    // shown.
    ScatSGrid->setVisible(sbResults->isChecked());
    ScatSGrid->raise();
    readout_->setVisible(!sbResults->isChecked());
    // The read-out boxes as wide as the widest value of the scale, so that they keep their width as the mouse moves.
    const QString widest =
        (lo < 0 ? QStringLiteral("-") : QString()) +
        QString::fromStdString(stats::Fixed(std::max(std::abs(lo), std::abs(hi)), Session().system.DecimalsExtended));
    for (QLabel* box : {Label4, Label2})
        if (auto* sized = dynamic_cast<common_ui::ValueLabel*>(box)) sized->KeepRoomFor(widest);
}

// Qt has already changed the checked state of a button when its click handler runs, so these
// handlers only need to have it stored and drawn.
void TScatForm::sbPikaPlotClick() { NarisiGraf(); }
void TScatForm::sbLinePlotClick() { NarisiGraf(); }
void TScatForm::sbSDAClick() { NarisiGraf(); }
void TScatForm::sbEllClick() { NarisiGraf(); }
void TScatForm::sbResultsClick() { NarisiGraf(); }

// Flips the stored setting and does not look at the menu item; NarisiGraf then sets the check mark
// from the setting, so the two agree even if the handler is called directly.
void TScatForm::Grid1Click() {
    shell::CommonTable& cs = Session().settings.CommonSettings;
    Set(cs, scatKey::ShowGrid, !Get(cs, scatKey::ShowGrid));
    NarisiGraf();
}

// The new size is not used here because NarisiGraf reads it from the spin box.
void TScatForm::SpinEdit1Change(int) { NarisiGraf(); }

// Only the choice between the two ranges changes. The automatic limits were found by NafilajSerije
// and are kept while the fixed range is in use.
void TScatForm::CheckSGAutoClick() {
    Host().DisplayState().AutoScale = CheckSGAuto->isChecked();
    NarisiGraf();
}

QCustomPlot* TScatForm::SleepPictureChart() { return SleepChart; }

QCustomPlot* TScatForm::PictureChart() { return AwakeChart; }

// Sets the cross-hair at the same RR pair in both charts, whichever of them the mouse is over.
// Both are hidden first, so that each early return leaves no cross-hair behind. Label4 takes the
// horizontal value and Label2 the vertical one.
void TScatForm::ShowCursor(bool inside, double x, double y) {
    awakeCross_->hide();
    sleepCross_->hide();
    if (sbResults->isChecked()) return;
    if (!inside) {
        Label4->setText(QStringLiteral("0"));
        Label2->setText(QStringLiteral("0"));
        return;
    }
    awakeCross_->showAt(x, y);
    sleepCross_->showAt(x, y);
    const int d = Session().system.DecimalsExtended;
    Label4->setText(QString::fromStdString(stats::Fixed(x, d)));
    Label2->setText(QString::fromStdString(stats::Fixed(y, d)));
}

// Works with screen positions because the table moves along under the mouse, which would shift
// positions relative to the table itself. Each step moves by the difference to the last one: a
// press at (500, 300) and a move to (510, 305) shift the table 10 right and 5 down, and the next
// step counts from (510, 305).
void TScatForm::DragTable(QEvent::Type type, QPoint globalPos) {
    switch (type) {
        case QEvent::MouseButtonPress:
            awakeCross_->hide();
            sleepCross_->hide();
            ScatSGrid->viewport()->setCursor(Qt::SizeAllCursor);
            dragging_ = true;
            dragFrom_ = globalPos;
            return;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // Moves and releases without a preceding left press, such as those of another button,
            // leave the table where it is.
            if (!dragging_) return;
            ScatSGrid->move(ScatSGrid->pos() + globalPos - dragFrom_);
            dragFrom_ = globalPos;
            // The release has already been applied as a last move, so the place stored is the
            // final one, in coordinates of the chart panel.
            if (type == QEvent::MouseButtonRelease) {
                dragging_ = false;
                shell::CommonTable& cs = Session().settings.CommonSettings;
                Set(cs, scatKey::TableLeft, ScatSGrid->x());
                Set(cs, scatKey::TableTop, ScatSGrid->y());
                ScatSGrid->viewport()->unsetCursor();
            }
            return;
        default:
            return;
    }
}

// Table events that belong to a drag are used up here, so the table does not also select cells.
// Chart events are only observed and still go on to the base class and the chart.
bool TScatForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScatSGrid->viewport()) {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Only the press is tested for the left button: button() of a move event is always
            // NoButton, and DragTable itself drops moves and releases outside a drag.
            if (t != QEvent::MouseButtonPress || mouse->button() == Qt::LeftButton) {
                DragTable(t, mouse->globalPosition().toPoint());
                return true;
            }
        }
    }
    auto* chart = qobject_cast<PoincareChart*>(watched);
    if (chart && (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave)) {
        bool inside = false;
        double x = 0, y = 0;
        // A leave event carries no position, so it keeps inside at false and the coordinates at 0.
        // For a move outside the axis rectangle the converted values are passed on but ShowCursor
        // does not use them.
        if (event->type() == QEvent::MouseMove) {
            const QPointF pos = static_cast<QMouseEvent*>(event)->position();
            inside = chart->axisRect()->rect().contains(pos.toPoint());
            x = chart->xAxis->pixelToCoord(pos.x());
            y = chart->yAxis->pixelToCoord(pos.y());
        }
        ShowCursor(inside, x, y);
    }
    return AnalysisPageBase::eventFilter(watched, event);
}

void TScatForm::resizeEvent(QResizeEvent* event) {
    AnalysisPageBase::resizeEvent(event);
    LayoutCharts();
}

// The chart panel has no Qt layout, since the table must overlap the charts, so positions are set
// by hand on every resize. This also undoes a drag of the table.
void TScatForm::LayoutCharts() {
    // Two square charts of the same size side by side; the result table centred at the top.
    const int w = chartPanel_->width(), h = chartPanel_->height();
    // In a panel of 1000 by 450 the side is min(492, 448) = 448 and the left edge (1000 - 896 - 2)
    // / 2 = 51, which puts the second chart at 501. The side never falls below 100, even if the
    // panel is too small for two such charts.
    const int side = std::max(100, std::min(w / 2 - 8, h - 2));
    const int left = std::max(1, (w - 2 * side - 2) / 2);
    AwakeChart->setGeometry(left, 1, side, side);
    SleepChart->setGeometry(left + side + 2, 1, side, side);
    ScatSGrid->move((w - ScatSGrid->width()) / 2, std::max(0, h / 40));
}

// Takes colours and line widths from the given set, which need not be the active one, and gives
// both charts the same ones.
void TScatForm::Opcija(const shell::PreferenceSet& set) {
    const QPalette& pal = palette();
    PoincareChart::Colours c;
    c.pointFill = ColourOf(set, scatPref::Points, pal);
    c.pointBorder = ColourOf(set, scatPref::PointBorder, pal);
    c.trend = ColourOf(set, scatPref::Trend, pal);
    c.sd1 = ColourOf(set, scatPref::Sd1, pal);
    c.sd2 = ColourOf(set, scatPref::Sd2, pal);
    c.ellipse = ColourOf(set, scatPref::Ellipse, pal);
    c.widerTrend = Get(set, scatPref::WiderTrendLine);
    c.widerSd = Get(set, scatPref::WiderSdLine);
    c.widerEllipse = Get(set, scatPref::WiderEllipseLine);
    StatChartStyle style = ChartStyleOf(set, ScatChartKeys(), pal);
    for (int p = 1; p <= 2; ++p) {
        PoincareChart* chart = p == 1 ? AwakeChart : SleepChart;
        // The shared style is reused for both charts and only its background changes, so this has
        // to be set in each round before ApplyStyle.
        style.back = ColourOf(set, p == 1 ? scatPref::Plot1Back : scatPref::Plot2Back, pal);
        chart->ApplyStyle(style);
        chart->ApplyColours(c);
        QPen cross(ColourOf(set, scatPref::Cursor, pal), 1);
        (p == 1 ? awakeCross_ : sleepCross_)->setPen(cross);
    }
    // Brings the redraw that the style calls above still need; before ready_ is set it does
    // nothing and the constructor draws later.
    NarisiGraf();
}

// Prints from separate charts that copy the look of those on screen. They are members because the
// report input refers to them by plain pointer. The page keeps the report too: the pointer
// returned is valid until the next call or the end of the page.
const common_ui::ReportDocument* TScatForm::PrepareReport(int reportFormat) {
    const shell::AnalysisSession& s = Session();
    printAwake_ = std::make_unique<PoincareChart>(1);
    printSleep_ = std::make_unique<PoincareChart>(2);
    CopyChartLook(*AwakeChart, *printAwake_);
    CopyChartLook(*SleepChart, *printSleep_);
    PoincareReportInput in;
    const stats::ExportContext ctx = ContextOf(s, Axis().hms, '.');
    for (int p = 1; p <= 2; ++p) {
        in.times[p] = stats::PeriodTimeTexts(ctx.time, ctx.periodStart[p], ctx.periodEnd[p]);
        in.lines[p] = stats::PoincareReportLines(results_[p], ctx.decimalsExtended, ctx.sep);
    }
    in.awake = printAwake_.get();
    in.sleep = printSleep_.get();
    report_ = std::make_unique<common_ui::ReportDocument>(PoincareReport(
        common_ui::PaperOfReportFormat(reportFormat), ReportHeadOf(s, QDateTime::currentDateTime()), in, logo_));
    return report_.get();
}

// Asks for a name and one of three forms, then writes results_ as last computed, with the RR
// values of both periods read afresh from the session.
void TScatForm::SaveResults() {
    shell::AnalysisSession& s = Session();
    const QStringList filters{QStringLiteral("Poincare Analysis files (*.txt)"),
                              QStringLiteral("Poincare Plot files (*.txt)"),
                              QStringLiteral("Poincare Plot files - NO Header (*.txt)")};
    // The form doubles as the number of the file filter, counted from 1 in the order of the list
    // above, and the dialog receives it as its preselection and returns the choice in it.
    int form = std::clamp<int>(Get(s.settings.CommonSettings, scatKey::ExportForm), 1, 3);
    const QString path = common_ui::Prompts().SaveFileNameOfType(this, QStringLiteral("Save As"),
                                                                 QString::fromStdString(s.folders.ResultsDir),
                                                                 QString(), filters, &form, QStringLiteral("txt"));
    if (path.isEmpty()) return;
    // Clamped again because the dialog may have changed it, and it is cast to the export form
    // below. It is stored before writing, so the choice is remembered even if the write fails.
    form = std::clamp(form, 1, 3);
    Set(s.settings.CommonSettings, scatKey::ExportForm, form);
    try {
        // Lives inside the try block, so it is destroyed before the handler below opens its error
        // message.
        common_ui::BusyCursor busy;
        const stats::ExportContext ctx = ContextOf(s, Axis().hms, '.');
        common::WriteFileAtomic(path.toStdString(),
                                stats::PoincareExport(static_cast<stats::PoincareExportForm>(form), ctx, results_,
                                                      {{stats::PeriodRR(s, 1), stats::PeriodRR(s, 2)}}));
    } catch (const std::exception& e) {
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
    }
}

}  // namespace stats_ui
