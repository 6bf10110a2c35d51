/*
 * Shows the segmented statistics of two periods: a chart in the middle, a panel of figures on each
 * side and a read-out of the tachogram under the mouse. IzracunajGraf computes texts and series
 * for the chosen quantity, RR or heart rate, and NarisiGraf applies switches, segment marks, zoom
 * and value range. A change of quantity runs both in that order, whereas a switch needs only the
 * second. The switches are stored partly in the active preference set and partly in the common
 * settings. Panels, report and export each build their figures from the session when they are
 * needed, through Input.
 */
#include "analysis/stats/ui/segstat_form.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/time_axis.h"
#include "analysis/shell/ui/main_window_state.h"
#include "analysis/stats/stats_keys.h"
#include "analysis/stats/ui/stats_charts.h"
#include "analysis/stats/ui/stats_page.h"
#include "analysis/stats/ui/stats_reports.h"
#include "common/strings.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/chart_tools.h"
#include "common/ui/colours.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace stats_ui {

namespace {

namespace segKey = stats::keys::segmented;
namespace segPref = shell::pref::segstats;
using shell::pref::Get;
using shell::pref::Set;

// Positional like its counterpart of the Poincaré page, so the order of the keys must follow the
// fields of ChartStyleKeys. Opcija adds the plot background and the title colour itself.
ChartStyleKeys SegChartKeys() {
    return {segPref::Panel,  segPref::EndColour,        segPref::Grid, segPref::Axis, segPref::GradientVisible,
            segPref::NoBack, segPref::GradientDirection};
}

// The parent owns the line, but the caller still has to add it to a layout.
QFrame* Rule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

}  // namespace

// Builds tool bar, menu, panels and chart from the stored state. The closing call of sbRRClick
// does the first computation and drawing, which is why ready_ is set just before it.
TSegStatForm::TSegStatForm(shell_ui::AnalysisHost& host, QWidget* parent)
    : AnalysisPageBase(host, shell_ui::AnalysisKind::Segmented,
                       shell_ui::PagePart::Navigation | shell_ui::PagePart::Print | shell_ui::PagePart::SaveAs |
                           shell_ui::PagePart::Picture | shell_ui::PagePart::ExitButton | shell_ui::PagePart::Open,
                       parent) {
    setObjectName(QStringLiteral("SegStatForm"));
    const shell::AnalysisSession& s = Session();
    const shell::PreferenceSet& ps = s.settings.Active();
    const shell::CommonTable& cs = s.settings.CommonSettings;

    // Each row ties together a button, its menu item, the member that receives the button and the
    // stored state it starts with. Mean +/- SD and SD come from the common settings, the other
    // five from the active preference set; NarisiGraf has to write each switch back to the same
    // place.
    struct Switch {
        const char* button;
        const char* text;
        const char* hint;
        const char* item;
        const char* itemText;
        QToolButton** target;
        bool on;
    } switches[] = {
        {"sbError", "M+-SD", "mean +/- std", "Error1", "&Mean +/-STD", &sbError, Get(cs, segKey::ShowMeanSD)},
        {"sbErrorBar", "M+SD", "mean + std", "ErrorBar1", "M&ean +STD", &sbErrorBar, Get(ps, segKey::ShowMeanPlusSD)},
        {"sbLine", "Mean", "mean", "Line1", "Me&an", &sbLine, Get(ps, segKey::ShowMean)},
        {"sbSTD", "SD", "std", "StandardDeviation1", "Standard &Deviation", &sbSTD, Get(cs, segKey::ShowSD)},
        {"sbTimeDiagram", "Tacho", "Tachogram", "TimeDiagram1", "&Tachogram", &sbTimeDiagram,
         Get(ps, segKey::ShowTachogram)},
        {"sbShowSeg", "Seg", "Show Time Segments", "TimeSegments1", "Time &Segments", &sbShowSeg,
         Get(ps, segKey::ShowSegments)},
        {"sbAS", "A/S", "Display Awake/Sleep periods", "ASPeriods1", "", &sbAS, Get(ps, segKey::ShowPeriods)},
    };
    QMenu* show = AddMenu(QStringLiteral("&Show"));
    show->setObjectName(QStringLiteral("Show1"));
    // Text for the one menu item whose row above has an empty itemText, put together from the
    // names of the two periods.
    const QString periodsItem =
        QString::fromStdString(common::TextBefore(" ", shell::PeriodNames[1]) + "/" + shell::PeriodNames[2] + "s");
    for (Switch& w : switches) {
        QToolButton* b = AddToolButton<TSegStatForm>(w.button, QString::fromLatin1(w.text), QString::fromLatin1(w.hint),
                                                     &TSegStatForm::SwitchClick);
        // Needed before setChecked, which Qt ignores on a button that is not checkable.
        b->setCheckable(true);
        b->setChecked(w.on);
        *w.target = b;
        QAction* a = show->addAction(*w.itemText ? QString::fromLatin1(w.itemText) : periodsItem);
        a->setObjectName(QString::fromLatin1(w.item));
        a->setCheckable(true);
        a->setChecked(w.on);
        // Captures the button pointer itself, since the table of switches is a local that ends
        // with the constructor. The click then runs the same path as one on the tool bar.
        connect(a, &QAction::triggered, this, [b] { b->click(); });
    }
    // Gets no check mark here; NarisiGraf sets it from the stored setting at the first drawing.
    QAction* grid = AddAction<TSegStatForm>(show, "Grid1", QStringLiteral("&Grid"), &TSegStatForm::Grid1Click);
    grid->setCheckable(true);
    ToolBarLayout()->addSpacing(6);
    sbRR = AddToolButton<TSegStatForm>("sbRR", QStringLiteral("RR"), QStringLiteral("RR Intervals"),
                                       &TSegStatForm::sbRRClick);
    sbHR = AddToolButton<TSegStatForm>("sbHR", QStringLiteral("HR"), QStringLiteral("Heart Rate"),
                                       &TSegStatForm::sbRRClick);
    // Qt lets only one of the auto-exclusive buttons of a parent be checked. The seven switches
    // are not auto-exclusive and so stay independent of this pair, and Quantity needs to look at
    // one button only.
    for (QToolButton* b : {sbRR, sbHR}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    // Any stored quantity other than 2 selects RR, and the sbRRClick at the end of the constructor
    // writes it back as 1.
    sbRR->setChecked(s.display.Quantity != 2);
    sbHR->setChecked(s.display.Quantity == 2);

    // Result panels left and right of the chart.
    const char* captions[] = {"Time",          "Mean Value",      "Std. Dev. (STD)", "Std. Err. (SE)", "95 % Conf. I.",
                              "99 % Conf. I.", "No. of Segments", "SDANN",           "SDNN Index",     "SDASD"};
    const char* names[2][10] = {{"LabelTimeD", "LabelMeanD", "LabelSTDD", "LabelSED", "LabelC95D", "LabelC99D",
                                 "LabelNoD", "LabelSDD", "LabelIndexD", "LabelSDAD"},
                                {"LabelTime", "LabelMean", "LabelSTD", "LabelSE", "LabelC95", "LabelC99", "LabelNo",
                                 "LabelSD", "LabelIndex", "LabelSDA"}};
    auto* body = new QHBoxLayout;
    body->setContentsMargins(2, 2, 2, 2);
    // The panels are kept here until the chart exists, so that the three can enter the row as
    // panel, chart, panel.
    QWidget* panels[2] = {nullptr, nullptr};
    for (int p = 1; p <= 2; ++p) {
        QWidget* panel = PeriodPanel(this, p, p == 1 ? QStringLiteral("Panel15") : QStringLiteral("Panel3"),
                                     p == 1 ? QStringLiteral("Label6") : QStringLiteral("Label8"));
        // The cast relies on PeriodPanel giving its widget a vertical box layout.
        auto* v = static_cast<QVBoxLayout*>(panel->layout());
        const QColor back = p == 1 ? kAwakeColour : kSleepColour;
        for (int i = 0; i < 10; ++i) {
            if (i == 6) v->addWidget(Rule(panel));
            v->addWidget(Caption(panel, QString::fromLatin1(captions[i]), i < 6 ? Qt::blue : QColor(0, 128, 0)));
            QLabel* box = ValueBox(panel, QString::fromLatin1(names[p - 1][i]), back);
            valueLabels[p][static_cast<std::size_t>(i)] = box;
            v->addWidget(box);
        }
        v->addWidget(Rule(panel));
        // The lower part differs between the panels: the awake one holds the three figures that
        // compare the periods, the sleep one the cursor read-out.
        if (p == 1) {
            const char* comparison[] = {"t Value", "Coef. A", "Coef. B"};
            const char* boxes[] = {"LabelTD", "LabelAA", "LabelBB"};
            for (int i = 0; i < 3; ++i) {
                v->addWidget(Caption(panel, QString::fromLatin1(comparison[i]), Qt::red));
                comparisonLabels[static_cast<std::size_t>(i)] =
                    ValueBox(panel, QString::fromLatin1(boxes[i]), QColor(255, 251, 240));
                v->addWidget(comparisonLabels[static_cast<std::size_t>(i)]);
            }
        } else {
            v->addWidget(Caption(panel, QStringLiteral("Cursor Position:"), Qt::blue));
            Label2 = Caption(panel, QStringLiteral("RR="));
            Label2->setObjectName(QStringLiteral("Label2"));
            v->addWidget(Label2);
            TempY = ValueBox(panel, QStringLiteral("TempY"), Qt::white);
            v->addWidget(TempY);
            v->addWidget(Caption(panel, QStringLiteral("T=")));
            tempT = ValueBox(panel, QStringLiteral("tempT"), Qt::white);
            v->addWidget(tempT);
        }
        v->addStretch(1);
        // Added after the stretch, which pushes the check box to the bottom of the panel.
        if (p == 2) {
            CheckSGAuto = new QCheckBox(QStringLiteral("Y AutoScale"), panel);
            CheckSGAuto->setObjectName(QStringLiteral("CheckSGAuto"));
            CheckSGAuto->setToolTip(QStringLiteral("Y Axis Autoscale"));
            CheckSGAuto->setChecked(Host().DisplayState().AutoScale);
            v->addWidget(CheckSGAuto);
        }
        panels[p - 1] = panel;
    }
    ChartEBars = new SegmentedChart(this);
    body->addWidget(panels[0]);
    // The stretch factor gives the chart the width that is left over when the window grows; the
    // panels keep theirs.
    body->addWidget(ChartEBars, 1);
    body->addWidget(panels[1]);
    Content()->addLayout(body, 1);
    // Lets the read-out follow the mouse with no button held.
    ChartEBars->setMouseTracking(true);
    ChartEBars->installEventFilter(this);
    cross_ = std::make_unique<common_ui::CrossHair>(ChartEBars);
    connect(CheckSGAuto, &QCheckBox::clicked, this, [this] { CheckSGAutoClick(); });
    logo_ = MakeLogoChart(this);

    FinishFrame();
    // Until now sbRRClick and NarisiGraf return at once, so nothing is stored from widgets that
    // are still being set up.
    ready_ = true;
    sbRRClick();
}

TSegStatForm::~TSegStatForm() = default;

// Returns 1 for RR and 2 for heart rate, the index under which results, names, units and fixed
// ranges are looked up.
int TSegStatForm::Quantity() const { return sbHR->isChecked() ? 2 : 1; }

// Points to the results in the session and does not copy them, so the input is meant to be used at
// once and built again for each use. The segment figures are thereby the current ones.
stats::SegmentedInput TSegStatForm::Input() const {
    const shell::AnalysisSession& s = Session();
    return {&s.results, s.periods.SegmentsValid, s.periods.SegmentLength};
}

// Serves both quantity buttons. The quantity goes into the session first, then the figures and
// series are computed, and only then is the chart drawn, because NarisiGraf redraws what
// IzracunajGraf has filled in.
void TSegStatForm::sbRRClick() {
    if (!ready_) return;
    const int q = Quantity();
    Session().display.Quantity = q;
    Label2->setText(q == 1 ? QStringLiteral("RR=") : QStringLiteral("HR="));
    IzracunajGraf();
    NarisiGraf();
}

// Fills the boxes of both panels, the comparison boxes and the chart series for the current
// quantity, along with axis label and title. It does not replot.
void TSegStatForm::IzracunajGraf() {
    common_ui::BusyCursor busy;
    const shell::AnalysisSession& s = Session();
    const int q = Quantity();
    const stats::ExportContext ctx = ContextOf(s, Axis().hms, DecimalSeparator());
    const stats::SegmentedInput in = Input();
    for (int p = 1; p <= 2; ++p) {
        // The loop below reads ten texts without checking the length, so SegmentedPanelTexts has
        // to deliver at least that many for each period.
        const std::vector<std::string> texts = stats::SegmentedPanelTexts(ctx, in, p, q);
        for (std::size_t i = 0; i < 10; ++i) valueLabels[p][i]->setText(QString::fromStdString(texts[i]));
    }
    const std::array<std::string, 3> comparison = stats::SegmentedComparisonTexts(ctx, in, q);
    for (std::size_t i = 0; i < 3; ++i) comparisonLabels[i]->setText(QString::fromStdString(comparison[i]));

    shell::OneBased<double, 2> centres{}, means{}, sds{};
    for (int p = 1; p <= 2; ++p) {
        // Mean and SD are drawn at the middle of their period: one from 100 to 300 has its centre
        // at 100 + 200 / 2 = 200.
        centres[p] = s.periods.PeriodStart[p] + (s.periods.PeriodEnd[p] - s.periods.PeriodStart[p]) / 2;
        means[p] = s.results.PeriodResults[shell::ResMean](p, q);
        sds[p] = s.results.PeriodResults[shell::ResSD](p, q);
    }
    ChartEBars->Fill(s.resampled, Axis(), q, centres, means, sds);
    ChartEBars->yAxis->setLabel(QString::fromStdString(shell::QuantityNames[q] + " (" + shell::QuantityUnits[q] + ")"));
    // The title names the analysed window, and only the long header adds its duration.
    const stats::WindowTimes& w = ctx.window;
    ChartEBars->SetTitle(QString::fromStdString("Analysis from " + w.from + " to " + w.to +
                                                (ctx.longHeader ? " (duration= " + w.span + ")" : std::string())));
}

// Stores the switches, brings the menu in line and redraws, without computing figures again. The
// series must already be those of the current quantity, as the value range is chosen by it.
void TSegStatForm::NarisiGraf() {
    if (!ready_) return;
    common_ui::BusyCursor busy;
    shell::AnalysisSession& s = Session();
    shell::PreferenceSet& ps = s.settings.Active();
    shell::CommonTable& cs = s.settings.CommonSettings;
    // Each switch goes to the store it was read from in the constructor. The grid is missing
    // because Grid1Click has already stored it.
    Set(cs, segKey::ShowMeanSD, sbError->isChecked());
    Set(ps, segKey::ShowMeanPlusSD, sbErrorBar->isChecked());
    Set(ps, segKey::ShowMean, sbLine->isChecked());
    Set(cs, segKey::ShowSD, sbSTD->isChecked());
    Set(ps, segKey::ShowTachogram, sbTimeDiagram->isChecked());
    Set(ps, segKey::ShowSegments, sbShowSeg->isChecked());
    Set(ps, segKey::ShowPeriods, sbAS->isChecked());
    const std::pair<const char*, QToolButton*> items[] = {
        {"Error1", sbError},           {"ErrorBar1", sbErrorBar},       {"Line1", sbLine},
        {"StandardDeviation1", sbSTD}, {"TimeDiagram1", sbTimeDiagram}, {"TimeSegments1", sbShowSeg},
        {"ASPeriods1", sbAS}};
    // setChecked does not emit triggered, so this does not click the buttons in turn.
    for (const auto& [name, button] : items)
        if (QAction* a = action(QString::fromLatin1(name))) a->setChecked(button->isChecked());
    const bool grid = Get(ps, segKey::ShowGrid);
    if (QAction* a = action(QStringLiteral("Grid1"))) a->setChecked(grid);

    ChartEBars->ApplySwitches({sbError->isChecked(), sbErrorBar->isChecked(), sbLine->isChecked(), sbSTD->isChecked(),
                               sbTimeDiagram->isChecked(), sbShowSeg->isChecked(), sbAS->isChecked(), grid});
    // The distance between segment marks is the segment length divided by the divisor: a length of
    // 300 with divisor 2 gives 150. A divisor of 0 gives a step of 0 and avoids the division.
    const std::int32_t step = s.periods.SegmentDivisor > 0 ? s.periods.SegmentLength / s.periods.SegmentDivisor : 0;
    ChartEBars->SetSegmentsAndPeriods(shell::SegmentMarkTimes(step, s.resampled.RecordingDuration), Axis(),
                                      s.periods.PeriodStart, s.periods.PeriodEnd);
    const shell_ui::MainWindowState& st = Host().DisplayState();
    const int q = Quantity();
    // The zoom limits are held as elapsed time and have to be converted to the units of the axis,
    // which differ between clock time and plain time.
    ChartEBars->SetTimeAxis(Axis().hms, Axis().ToAxis(s.view.ZoomStart), Axis().ToAxis(s.view.ZoomEnd));
    const shell::ValueRange fixed = st.FixedRange(q);
    // The fixed limits are handed over along with the automatic switch, and the chart chooses
    // between them.
    ChartEBars->SetValueRange(st.AutoScale, fixed.min, fixed.max);
    cross_->hide();  // a redraw takes the cross-hair away; the next mouse move brings it back
    ChartEBars->replot();
}

void TSegStatForm::SwitchClick() { NarisiGraf(); }

// The setting is the only state of the grid, so it is flipped directly. On this page it belongs to
// the active preference set, not to the common settings as on the Poincaré page.
void TSegStatForm::Grid1Click() {
    shell::PreferenceSet& ps = Session().settings.Active();
    Set(ps, segKey::ShowGrid, !Get(ps, segKey::ShowGrid));
    NarisiGraf();
}

// Writes the flag in the main window state that the Poincaré page uses too, so the choice holds
// for both. The figures do not depend on it and are not recomputed.
void TSegStatForm::CheckSGAutoClick() {
    Host().DisplayState().AutoScale = CheckSGAuto->isChecked();
    NarisiGraf();
}

QCustomPlot* TSegStatForm::PictureChart() { return ChartEBars; }

// The cross-hair stands at the mouse, but the value shown is that of the tachogram at this time
// and not the height of the mouse. Outside the chart both boxes read 0.
void TSegStatForm::ShowCursor(bool inside, double x, double y) {
    if (!inside) {
        cross_->hide();
        tempT->setText(QStringLiteral("0"));
        TempY->setText(QStringLiteral("0"));
        return;
    }
    // Read on every move, so a change of this setting takes effect without rebuilding the page.
    cross_->setHorizontal(Get(Session().settings.CommonSettings, segKey::CrossHairHorizontal));
    cross_->showAt(x, y);
    const shell::AnalysisSession& s = Session();
    const shell::TimeAxis axis = Axis();
    // With a clock axis the time is shown as time of day, otherwise as a number with one decimal.
    tempT->setText(axis.hms ? QString::fromStdString(stats::TimeOfDayText(x, true))
                            : QString::fromStdString(stats::Fixed(x, 1)));
    // The series is evenly spaced, so the index follows from the time by division alone. With an
    // interval of 0.5 a time of 10.3 gives 20.6, which is cut to point 20, the last one at or
    // before the mouse.
    const double t = axis.ToElapsed(x);
    const double j = t / s.resampled.ResampleInterval;
    double value = 0;
    // The point of the tachogram series under the mouse; at or beyond the end of the recording it reads 0.
    if (!(j * s.resampled.ResampleInterval >= s.resampled.RecordingDuration) && j >= 0) {
        const auto k = static_cast<std::int64_t>(j);
        const auto& data = ChartEBars->tachogram->data();
        // The series may hold fewer points than the duration suggests, and an index past its end
        // also keeps the value 0.
        if (k < data->size()) value = (data->constBegin() + k)->value;
    }
    TempY->setText(QString::fromStdString(stats::Fixed(value, 2)));
}

// Turns mouse positions over the chart into axis values. The event is only observed and passed on,
// so the chart still gets it.
bool TSegStatForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ChartEBars && (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave)) {
        bool inside = false;
        double x = 0, y = 0;
        // A leave event has no position and counts as outside, which takes the cross-hair away.
        if (event->type() == QEvent::MouseMove) {
            const QPointF pos = static_cast<QMouseEvent*>(event)->position();
            inside = ChartEBars->axisRect()->rect().contains(pos.toPoint());
            x = ChartEBars->xAxis->pixelToCoord(pos.x());
            y = ChartEBars->yAxis->pixelToCoord(pos.y());
        }
        ShowCursor(inside, x, y);
    }
    return AnalysisPageBase::eventFilter(watched, event);
}

// Shows a preference set that need not be the active one. It therefore does not call NarisiGraf,
// which would write the buttons into the active set, and does its own replot at the end.
void TSegStatForm::Opcija(const shell::PreferenceSet& set) {
    const QPalette& pal = palette();
    StatChartStyle style = ChartStyleOf(set, SegChartKeys(), pal);
    style.back = ColourOf(set, segPref::PlotBack, pal);
    style.title = ColourOf(set, segKey::Title, pal);
    ChartEBars->ApplyStyle(style);
    SegmentedChart::Colours c;
    c.mean = ColourOf(set, segPref::Mean, pal);
    c.meanPlusSD = ColourOf(set, segPref::MeanPlusSd, pal);
    c.meanPlusMinusSD = ColourOf(set, segPref::MeanPlusMinusSd, pal);
    c.tachogram = ColourOf(set, segPref::TimeDiagram, pal);
    c.segment = ColourOf(set, segPref::Segment, pal);
    c.sd = ColourOf(set, segPref::Sd, pal);
    // One width serves all lines of the chart.
    c.lineWidth = Get(set, segPref::WiderLines) ? 2 : 1;
    ChartEBars->ApplyColours(c);
    cross_->setPen(QPen(ColourOf(set, segPref::Cursor, pal), 1));
    // The switches of the new set show at once; the chart follows them at its next redraw.
    const std::pair<QToolButton*, bool> states[] = {{sbErrorBar, Get(set, segKey::ShowMeanPlusSD)},
                                                    {sbLine, Get(set, segKey::ShowMean)},
                                                    {sbTimeDiagram, Get(set, segKey::ShowTachogram)},
                                                    {sbShowSeg, Get(set, segKey::ShowSegments)},
                                                    {sbAS, Get(set, segKey::ShowPeriods)}};
    // setChecked does not emit clicked, so no handler runs and nothing is stored. The mean +/- SD
    // and SD switches are not in the list because they belong to the common settings and not to a
    // set.
    for (const auto& [button, on] : states) button->setChecked(on);
    if (QAction* a = action(QStringLiteral("Grid1"))) a->setChecked(Get(set, segKey::ShowGrid));
    ChartEBars->SetGrid(Get(set, segKey::ShowGrid));
    ChartEBars->replot();
}

// Prints from a copy of the chart's look, held in print_ because the report is given a plain
// pointer to it. Texts are made anew for the current quantity. The page owns the report, so the
// pointer returned is good until the next call or the end of the page.
const common_ui::ReportDocument* TSegStatForm::PrepareReport(int reportFormat) {
    const shell::AnalysisSession& s = Session();
    print_ = std::make_unique<SegmentedChart>();
    CopyChartLook(*ChartEBars, *print_);
    const common_ui::Paper paper = common_ui::PaperOfReportFormat(reportFormat);
    const stats::ExportContext ctx = ContextOf(s, Axis().hms, DecimalSeparator());
    // The texts depend on the paper as well: the last argument of SegmentedReportTextsOf is 2 for
    // A4 and 1 for any other paper.
    report_ = std::make_unique<common_ui::ReportDocument>(
        SegmentedReport(paper, ReportHeadOf(s, QDateTime::currentDateTime()),
                        stats::SegmentedReportTextsOf(ctx, Input(), Quantity(), paper == common_ui::Paper::A4 ? 2 : 1),
                        print_.get(), logo_));
    return report_.get();
}

// Exports the figures of the quantity now shown, with the decimal separator of the screen. The
// whole text is built before SaveExport is entered, and there is a single file form, so no choice
// has to be remembered here.
void TSegStatForm::SaveResults() {
    const shell::AnalysisSession& s = Session();
    const stats::ExportContext ctx = ContextOf(s, Axis().hms, DecimalSeparator());
    SaveExport(this, s, QStringLiteral("Segmented Statistics files (*.txt)"),
               stats::SegmentedExport(ctx, Input(), Quantity()));
}

}  // namespace stats_ui
