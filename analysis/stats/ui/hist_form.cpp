/*
 * Builds and runs the histogram page and its class-interval dialog. The session holds the chosen
 * quantity, class intervals and beats; RangeOf turns them, with the host's scale settings, into an
 * axis and a starting point for the bins. Recompute makes the histograms from that range, fills
 * charts, panels and tables, and ends in NarisiHist, which stores the display switches and
 * redraws. Controls that change the data go through Recompute, while those that change only the
 * look call NarisiHist directly. Until the constructor has finished, ready_ holds back any
 * computation.
 */
#include "analysis/stats/ui/hist_form.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/ui/chart_picture.h"
#include "analysis/shell/ui/main_window_state.h"
#include "analysis/stats/stats_keys.h"
#include "analysis/stats/ui/stats_charts.h"
#include "analysis/stats/ui/stats_page.h"
#include "analysis/stats/ui/stats_reports.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/chart_tools.h"
#include "common/ui/colours.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"
#include "common/user_error.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace stats_ui {

namespace {

namespace histKey = stats::keys::histogram;
namespace histPref = shell::pref::histogram;
using shell::pref::Get;
using shell::pref::Set;

// The initialiser is positional, so the keys must stay in the member order of ChartStyleKeys.
// Opcija hands them to ChartStyleOf to read the general chart style from a preference set.
ChartStyleKeys HistChartKeys() {
    return {histPref::Panel,  histPref::EndColour,        histPref::Grid, histPref::Axis, histPref::GradientVisible,
            histPref::NoBack, histPref::GradientDirection};
}

// The bin tables are shown or hidden for the rest of the run (not stored).
bool gHistShowTable = false;

// Stands in the figures table for a quantity whose bins could not be made, so that figures of an
// earlier computation are not shown or exported as current.
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Only collects a width: the caller puts the current value into BarEdit and reads it back after
// acceptance. Quantity 1 is asked for in ms, any other in bpm, and the hint on the standard width
// appears for ms without fine sampling.
TBarDlgForm::TBarDlgForm(int quantity, bool fineSampling, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BarDlgForm"));
    setWindowTitle(QStringLiteral("Set Class Interval"));
    auto* layout = new QGridLayout(this);
    Label3 = new QLabel(quantity == 1 ? QStringLiteral("Width (ms)") : QStringLiteral("Width (bpm)"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    BarEdit = new common_ui::NumericEdit(this);
    BarEdit->setObjectName(QStringLiteral("BarEdit"));
    BarEdit->setDecimals(4);
    // The lower limit keeps the width above zero, as ShowCursor divides by it. The longest value
    // in range, 100.0000, has 8 characters and fits the 10 allowed below.
    BarEdit->setRange(0.1, 100);
    BarEdit->setMaxLength(10);
    BarEdit->setInvalidText(QStringLiteral("Invalid entry!"));
    Label1 = new QLabel(QStringLiteral("* Standard=7.8125"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setVisible(quantity == 1 && !fineSampling);
    layout->addWidget(Label3, 0, 0);
    layout->addWidget(BarEdit, 0, 1);
    layout->addWidget(Label1, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TBarDlgForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TBarDlgForm::reject);
    layout->addWidget(buttons, 2, 0, 1, 2);
}

// Returning without calling the base leaves the dialog open, so a result of Accepted means that
// BarEdit passed its validation.
void TBarDlgForm::accept() {
    if (!BarEdit->Validate()) return;
    QDialog::accept();
}

// Creates the tool bar, menu, panels and charts first, then connects the value signals, and only
// then allows the first computation. Stored states are put into the controls before their signals
// are connected, so loading them triggers no redraw of charts that do not exist yet.
THistForm::THistForm(shell_ui::AnalysisHost& host, QWidget* parent)
    : AnalysisPageBase(host, shell_ui::AnalysisKind::Histogram,
                       shell_ui::PagePart::Navigation | shell_ui::PagePart::Print | shell_ui::PagePart::SaveAs |
                           shell_ui::PagePart::Picture | shell_ui::PagePart::ExitButton | shell_ui::PagePart::Open,
                       parent) {
    setObjectName(QStringLiteral("HistForm"));
    const shell::AnalysisSession& s = Session();
    const shell::CommonTable& cs = s.settings.CommonSettings;

    sbBarPlot = AddToolButton<THistForm>("sbBarPlot", QStringLiteral("Bar"), QStringLiteral("Bar Plot"),
                                         &THistForm::ShowToggleClick);
    sbLinePlot = AddToolButton<THistForm>("sbLinePlot", QStringLiteral("Line"), QStringLiteral("Line Plot"),
                                          &THistForm::ShowToggleClick);
    sbGaussPlot = AddToolButton<THistForm>("sbGaussPlot", QStringLiteral("Gauss"), QStringLiteral("Gauss Fit"),
                                           &THistForm::ShowToggleClick);
    sbStatPlot = AddToolButton<THistForm>("sbStatPlot", QStringLiteral("Stat"), QStringLiteral("Show Statistics"),
                                          &THistForm::ShowToggleClick);
    sbTable = AddToolButton<THistForm>("sbTable", QStringLiteral("Table"), QStringLiteral("Show Results"),
                                       &THistForm::ShowToggleClick);
    for (QToolButton* b : {sbBarPlot, sbLinePlot, sbGaussPlot, sbStatPlot, sbTable}) b->setCheckable(true);
    // The bar switch belongs to the active preference set, the three after it to the common
    // settings. NarisiHist writes each back to the same place, so the two methods must agree on
    // this.
    sbBarPlot->setChecked(Get(s.settings.Active(), histKey::ShowBar));
    sbLinePlot->setChecked(Get(cs, histKey::ShowLine));
    sbGaussPlot->setChecked(Get(cs, histKey::ShowGauss));
    sbStatPlot->setChecked(Get(cs, histKey::ShowStatistics));
    sbTable->setChecked(gHistShowTable);
    sbTseg = AddToolButton<THistForm>("sbTseg", QStringLiteral("Class"), QStringLiteral("Set Class Interval"),
                                      &THistForm::SetBarWidth1Click);
    ToolBarLayout()->addSpacing(6);
    auto* widthLabel = new QLabel(QStringLiteral("% Bar Width"), ToolBar());
    widthLabel->setObjectName(QStringLiteral("Label10"));
    ToolBarLayout()->addWidget(widthLabel);
    SpinEdit1 = new QSpinBox(ToolBar());
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(25, 100);
    SpinEdit1->setSingleStep(25);
    const int width = Get(cs, histKey::BarWidth);
    // A stored width outside 25 .. 100 becomes 100: 0 gives 100, while 60 is kept although the
    // arrows move in steps of 25.
    SpinEdit1->setValue(width >= 25 && width <= 100 ? width : 100);
    ToolBarLayout()->addWidget(SpinEdit1);
    ToolBarLayout()->addSpacing(6);
    sbRR =
        AddToolButton<THistForm>("sbRR", QStringLiteral("RR"), QStringLiteral("RR Intervals"), &THistForm::sbRRClick);
    sbHR = AddToolButton<THistForm>("sbHR", QStringLiteral("HR"), QStringLiteral("Heart Rate"), &THistForm::sbRRClick);
    // A radio pair, as on the main window and the segmented statistics: one of the two is always down, and
    // pressing the one that is down keeps it down and changes nothing.
    for (QToolButton* b : {sbRR, sbHR}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    // Any stored value other than 2 counts as RR, the same rule as in Quantity().
    sbRR->setChecked(s.display.Quantity != 2);
    sbHR->setChecked(s.display.Quantity == 2);

    QMenu* graph = AddMenu(QStringLiteral("&Graph"));
    graph->setObjectName(QStringLiteral("Graph1"));
    // Makes a menu entry that presses the matching tool button, so menu and button share one path.
    // The object name matters: NarisiHist finds the entry by it to set its tick. The inner lambda
    // copies the button pointer, because the parameter is gone by the time the entry is used.
    const auto item = [&](const char* name, const QString& text, QToolButton* button) {
        QAction* a = graph->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setChecked(button->isChecked());
        connect(a, &QAction::triggered, this, [button] { button->click(); });
    };
    item("Bar1", QStringLiteral("Show &Bar"), sbBarPlot);
    item("Line1", QStringLiteral("Show &Line"), sbLinePlot);
    item("GaussFit1", QStringLiteral("Show G&auss Fit"), sbGaussPlot);
    item("ShowStatistics1", QStringLiteral("Show Statistics"), sbStatPlot);
    item("ShowTable1", QStringLiteral("Show Table"), sbTable);
    AddAction<THistForm>(graph, "SetBarWidth1", QStringLiteral("Set Class Interval"), &THistForm::SetBarWidth1Click);
    // The grid has no tool button; its state lives only in the common settings, from which
    // NarisiHist sets this tick.
    QAction* grid = AddAction<THistForm>(graph, "Grid1", QStringLiteral("Grid"), &THistForm::Grid1Click);
    grid->setCheckable(true);

    // Panels left (AWAKE) and right (SLEEP) of the two charts.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(2, 2, 2, 2);
    const char* captions[] = {"Mean",       "Std. Dev.", "Mode",     "Median",
                              "Dispersion", "Skeweness", "Kurtosis", "Variability Index"};
    const char* names[2][8] = {
        {"LabelMeanD", "LabelSigmaD", "LabelModeD", "LabelMedianD", "LabelX1D", "LabelSkewD", "LabelKurtD",
         "LabelIndexD"},
        {"LabelMean", "LabelSigma", "LabelMode", "LabelMedian", "LabelX1", "LabelSkew", "LabelKurt", "LabelIndex"}};
    QWidget* panels[2] = {nullptr, nullptr};
    // Periods count from 1 in the label members, but captions, names and panels are plain arrays
    // from 0, hence the p - 1.
    for (int p = 1; p <= 2; ++p) {
        QWidget* panel = PeriodPanel(this, p, p == 1 ? QStringLiteral("Panel8") : QStringLiteral("Panel3"),
                                     p == 1 ? QStringLiteral("Label26") : QStringLiteral("Label17"));
        // The unchecked cast relies on PeriodPanel giving the panel a QVBoxLayout; a change of
        // layout type there must be followed here.
        auto* v = static_cast<QVBoxLayout*>(panel->layout());
        const QColor back = p == 1 ? kAwakeColour : kSleepColour;
        // The order of captions and names must match the texts of HistogramPanelTexts, since
        // FillPanels pairs text and box by index alone.
        for (int i = 0; i < 8; ++i) {
            v->addWidget(Caption(panel, QString::fromLatin1(captions[i]), i < 4 ? QColor(0, 128, 0) : Qt::blue));
            QLabel* box = ValueBox(panel, QString::fromLatin1(names[p - 1][i]), back);
            valueLabels[p][static_cast<std::size_t>(i)] = box;
            v->addWidget(box);
        }
        // The class interval is the same for both periods, so it is shown once, in the right
        // panel; the autoscale box below is placed there for both charts too.
        if (p == 2) {
            v->addWidget(Caption(panel, QStringLiteral("Class Interval"), Qt::blue));
            LabelFreq = ValueBox(panel, QStringLiteral("LabelFreq"), back);
            v->addWidget(LabelFreq);
        }
        QLabel* outsideCaption = Caption(panel, QStringLiteral("Outside range"), Qt::darkRed);
        // FillPanels looks the caption up by this name to show or hide it together with its value
        // box.
        outsideCaption->setObjectName(p == 1 ? QStringLiteral("OutsideCaptionD") : QStringLiteral("OutsideCaption"));
        v->addWidget(outsideCaption);
        outsideLabels[p] =
            ValueBox(panel, p == 1 ? QStringLiteral("LabelOutsideD") : QStringLiteral("LabelOutside"), back);
        v->addWidget(outsideLabels[p]);
        v->addSpacing(6);
        v->addWidget(Caption(panel, QStringLiteral("Cursor Position"), Qt::blue));
        v->addWidget(Caption(panel, QStringLiteral("Quantity")));
        quantityLabels[p] = ValueBox(panel, p == 1 ? QStringLiteral("LabelYD") : QStringLiteral("LabelY"), back);
        v->addWidget(quantityLabels[p]);
        v->addWidget(Caption(panel, QStringLiteral("Mid-value")));
        midLabels[p] = ValueBox(panel, p == 1 ? QStringLiteral("LabelX2D") : QStringLiteral("LabelX2"), back);
        v->addWidget(midLabels[p]);
        v->addStretch(1);
        if (p == 2) {
            auto* rule = new QFrame(panel);
            rule->setFrameShape(QFrame::HLine);
            rule->setFrameShadow(QFrame::Sunken);
            v->addWidget(rule);
            CheckYAuto = new QCheckBox(QStringLiteral("X AutoScale"), panel);
            CheckYAuto->setObjectName(QStringLiteral("CheckYAuto"));
            CheckYAuto->setToolTip(QStringLiteral("Y Axis Autoscale"));
            CheckYAuto->setChecked(Host().DisplayState().AutoScale);
            v->addWidget(CheckYAuto);
        }
        panels[p - 1] = panel;
    }
    auto* charts = new QVBoxLayout;
    charts->setSpacing(0);
    ChartHist = new HistogramChart(1, this);
    ChartHist2 = new HistogramChart(2, this);
    charts->addWidget(ChartHist, 1);
    charts->addWidget(ChartHist2, 1);
    body->addWidget(panels[0]);
    body->addLayout(charts, 1);
    body->addWidget(panels[1]);
    Content()->addLayout(body, 1);

    logo_ = MakeLogoChart(this);
    cursorLines_[1] = std::make_unique<common_ui::CrossHair>(ChartHist);
    cursorLines_[2] = std::make_unique<common_ui::CrossHair>(ChartHist2);
    // Without mouse tracking Qt sends move events only while a button is held, and the cursor line
    // would not follow the pointer. The event filter brings these events to the page.
    for (HistogramChart* c : {ChartHist, ChartHist2}) {
        c->setMouseTracking(true);
        c->installEventFilter(this);
        c->SetTitle(QString::fromStdString(common::TextBefore(" ", shell::PeriodNames[c == ChartHist ? 1 : 2])));
    }
    connect(SpinEdit1, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { SpinEdit1Change(v); });
    connect(CheckYAuto, &QCheckBox::clicked, this, [this] { CheckYAutoClick(); });

    // Every control and chart exists from here on, so ready_ may be set. It must precede the
    // direct call of sbRRClick, which would otherwise return at once and leave the page without
    // its first histogram.
    FinishFrame();
    ready_ = true;
    sbRRClick();
}

// Defined here because the header only forward-declares HistogramChart and CrossHair, and deleting
// them through unique_ptr needs their complete types.
THistForm::~THistForm() = default;

// The buttons decide, not the session's stored quantity; sbRRClick copies their state into the
// session.
int THistForm::Quantity() const { return sbRR->isChecked() ? 1 : 2; }

// Gives axis and bin start for one quantity in three cases: fixed limits that differ, fixed limits
// that are equal, and automatic scaling over the beats. It reads the class interval from the
// session, so a changed interval must be stored there before the call.
THistForm::HistRange THistForm::RangeOf(int q) const {
    const shell_ui::MainWindowState& st = Host().DisplayState();
    const double w = Session().statistics.ClassInterval[q];
    // A zero, negative or non-finite interval counts as no class width, which keeps it out of the
    // divisions and sums below.
    const double oneClass = w > 0 && std::isfinite(w) ? w : 0;
    if (!st.AutoScale) {
        // The fixed limits as the tachogram reads them (a reversed pair spans its values, equal ones a small range):
        // the bins, the mode and the variability index never come from an empty or reversed range.
        const std::int32_t min = q == 1 ? st.ScaleRRMin : st.ScaleHRMin;
        const std::int32_t max = q == 1 ? st.ScaleRRMax : st.ScaleHRMax;
        if (min == max) {
            // With no usable class width there is no class to centre on, so the axis simply
            // reaches one unit to either side of the value.
            if (oneClass == 0) return {min - 1.0, max + 1.0, min - 1.0};
            // Equal limits stand here for the class holding the value and one whole class either side, the axis
            // ending on their outer edges (a 7.8125 ms class is wider than the tachogram's 899 .. 901): every
            // class counted lies whole on the axis, so the bars, the Mode and the beats outside speak of what is
            // drawn. Classes are centred on multiples of w, a value on a lower edge in the class above it. The
            // bins start from the lower edge of the value's class, half a class from any centre, so that the
            // repeated addition of the centres settles on the class below it whatever its rounding.
            const double k = std::floor(min / oneClass + 0.5);
            // With both limits 900 and a 7.8125 ms class, 900 / 7.8125 + 0.5 is 115.7, so k is
            // 115, the class centred on 898.4375. The axis runs from 886.71875 to 910.15625, three
            // whole classes, and the bins start from 894.53125, the lower edge of class 115.
            return {(k - 1.5) * oneClass, (k + 1.5) * oneClass, (k - 0.5) * oneClass};
        }
        const shell::ValueRange fixed = st.FixedRange(q);
        return {fixed.min, fixed.max, fixed.min};
    }
    // The data range of the quantity itself, over every beat of the recording, so that no beat falls outside;
    // one class more at the top, so that the largest value is counted in the class whose edges hold it (the last
    // class of the bare range may end below it).
    const std::vector<float>& rr = Session().beats.BeatRR;
    // minmax_element would return end iterators for an empty recording, which must not be
    // dereferenced; an arbitrary range of 0 .. 1 is given instead.
    if (rr.empty()) return {0, 1, 0};
    const auto [lo, hi] = std::minmax_element(rr.begin(), rr.end());
    if (q == 1) return {*lo, *hi + oneClass, *lo};
    // Rate falls as the interval grows, so the ends change places: the longest interval gives the
    // lowest rate. 1200 ms is 50 bpm and 600 ms is 100 bpm.
    const double hrLo = stats::QuantityValue(*hi, 2);
    return {hrLo, stats::QuantityValue(*lo, 2) + oneClass, hrLo};
}

void THistForm::sbRRClick() {
    if (!ready_) return;
    Session().display.Quantity = Quantity();
    Recompute();
}

// The flag must reach the host's display state before Recompute, because RangeOf reads it there
// and not from the check box.
void THistForm::CheckYAutoClick() {
    if (!ready_) return;
    Host().DisplayState().AutoScale = CheckYAuto->isChecked();
    Recompute();
}

// Rebuilds everything that depends on beats, quantity, range or class interval. The histograms and
// figures come first, since the panels, tables and marks filled afterwards read them; NarisiHist
// comes last and replots both charts.
void THistForm::Recompute() {
    common_ui::BusyCursor busy;
    shell::AnalysisSession& s = Session();
    const int q = Quantity();
    const QString unit = QString::fromStdString(shell::QuantityUnits[q]);
    for (HistogramChart* c : {ChartHist, ChartHist2})
        c->xAxis->setLabel(QString::fromStdString(shell::QuantityNames[q]) + QStringLiteral(" (") + unit +
                           QStringLiteral(")"));
    // Both quantities: the shown one for the charts, the other for the report's Mode and Variability Index.
    histograms_.reset();
    for (int qq = 1; qq <= 2; ++qq) {
        const HistRange r = RangeOf(qq);
        // Each quantity is caught on its own, so a class interval that fails for one leaves the
        // other's figures usable. Only a failure of the shown quantity is reported to the user;
        // the other one leaves undefined figures without a message.
        try {
            stats::PeriodHistograms h = stats::ComputePeriodHistograms(s, qq, r.binsFrom, r.hi);
            // The figures have to be taken before h is moved into histograms_ on the next line.
            for (int p = 1; p <= 2; ++p) figures_[p][qq] = h.Figures(p);
            if (qq == q) histograms_ = std::move(h);
        } catch (const common::UserError& e) {
            for (int p = 1; p <= 2; ++p) figures_[p][qq] = {kUndefined, kUndefined, kUndefined};
            if (qq == q) common_ui::ShowError(this, QString::fromUtf8(e.what()));
        }
    }
    // The axis uses lo, the bins above used binsFrom; the two differ when the fixed limits are
    // equal.
    const HistRange axis = RangeOf(q);
    const bool stairs = Get(s.settings.Active(), histPref::Stairs);
    // One maximum over both periods gives the two charts the same vertical scale, so their bar
    // heights can be compared by eye.
    double tallest = 0;
    if (histograms_) {
        for (int p = 1; p <= 2; ++p) tallest = std::max(tallest, histograms_->periods[p].TallestBar);
        ChartHist->Fill(histograms_->bins, histograms_->periods[1], stairs);
        ChartHist2->Fill(histograms_->bins, histograms_->periods[2], stairs);
    } else {
        // Empty bins replace the previous contents, so that no bars of an earlier computation
        // remain after a failure.
        const stats::HistogramBins none;
        ChartHist->Fill(none, {}, stairs);
        ChartHist2->Fill(none, {}, stairs);
    }
    for (HistogramChart* c : {ChartHist, ChartHist2}) c->SetRanges(axis.lo, axis.hi, tallest);
    FillPanels();
    FillTables();
    NarisiHist();
}

// Carries a pointer to the session's results, so it is meant for use at once while the session
// lives. It includes the figures of both quantities, as the report shows both.
stats::HistogramTextInput THistForm::TextInput() const {
    const shell::AnalysisSession& s = Session();
    return {&s.results, s.statistics.ClassInterval, figures_};
}

void THistForm::FillPanels() {
    const shell::AnalysisSession& s = Session();
    const int q = Quantity();
    const stats::ExportContext ctx = ContextOf(s, Axis().hms, DecimalSeparator());
    const stats::HistogramTextInput in = TextInput();
    for (int p = 1; p <= 2; ++p) {
        const std::vector<std::string> texts = stats::HistogramPanelTexts(ctx, in, p, q);
        for (std::size_t i = 0; i < 8; ++i) valueLabels[p][i]->setText(QString::fromStdString(texts[i]));
        // Without histograms there are no counts to ask, and the box reads 0.
        const std::int64_t outside = histograms_ ? histograms_->periods[p].counts.Outside : 0;
        outsideLabels[p]->setText(QString::number(outside));
        // Automatic scaling is meant to take in every beat, so the box is hidden there as long as
        // the count is 0; with fixed limits even a 0 is shown.
        const bool shown = !Host().DisplayState().AutoScale || outside > 0;
        outsideLabels[p]->setVisible(shown);
        if (QLabel* caption =
                findChild<QLabel*>(p == 1 ? QStringLiteral("OutsideCaptionD") : QStringLiteral("OutsideCaption")))
            caption->setVisible(shown);
    }
    // The interval the bins were really made with takes precedence; the session's setting is shown
    // only when no bins exist.
    const double w = histograms_ ? histograms_->bins.ClassInterval : s.statistics.ClassInterval[q];
    LabelFreq->setText(QString::fromStdString(stats::Localised(w, ctx.decimalsExtended, ctx.sep)));
}

// Puts a heading in row 0, class i in row i + 1 and the number of bars in the last row. Classes
// are listed by lower edge, although the bins store centres.
void THistForm::FillTables() {
    const int q = Quantity();
    const char sep = DecimalSeparator();
    for (int p = 1; p <= 2; ++p) {
        QTableWidget* t = (p == 1 ? ChartHist : ChartHist2)->table;
        const int B = histograms_ ? histograms_->bins.HistBarCount : 0;
        t->clearContents();
        // Two rows more than classes, for heading and total: 40 classes take 42 rows. Without
        // histograms the heading and a total of 0 remain.
        t->setRowCount(B + 2);
        const auto set = [t](int r, int c, const QString& text) {
            // The table takes ownership of the item in setItem, and clearContents above has
            // deleted those of the previous fill.
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, c, item);
        };
        set(0, 0, QStringLiteral("   ") + QString::fromStdString(shell::QuantityShortNames[q]));
        set(0, 1, QStringLiteral("Quantity"));
        for (int i = 0; i < B; ++i) {
            const auto k = static_cast<std::size_t>(i);
            set(i + 1, 0,
                QString::fromStdString(
                    stats::LowerEdgeText(histograms_->bins.Centres[k], histograms_->bins.ClassInterval, sep)));
            set(i + 1, 1, QString::number(histograms_->periods[p].counts.Counts[k]));
        }
        set(B + 1, 0, QStringLiteral("No. of Bars="));
        set(B + 1, 1, QString::number(B));
    }
}

// Applies the display switches to the histograms already made: it reads the controls, stores their
// states, brings the menu ticks into line, then sets marks and options and replots. Nothing is
// counted anew, so a change of range, quantity or class interval needs Recompute instead.
void THistForm::NarisiHist() {
    shell::AnalysisSession& s = Session();
    shell::CommonTable& cs = s.settings.CommonSettings;
    gHistShowTable = sbTable->isChecked();
    Set(s.settings.Active(), histKey::ShowBar, sbBarPlot->isChecked());
    Set(cs, histKey::ShowLine, sbLinePlot->isChecked());
    Set(cs, histKey::ShowGauss, sbGaussPlot->isChecked());
    Set(cs, histKey::ShowStatistics, sbStatPlot->isChecked());
    Set(cs, histKey::CrossHairHorizontal, false);
    Set(cs, histKey::BarWidth, SpinEdit1->value());
    // Read from the settings rather than from a control, because Grid1Click changes the stored
    // value and leaves the tick to this method.
    const bool grid = Get(cs, histKey::ShowGrid);
    const std::pair<const char*, QToolButton*> items[] = {{"Bar1", sbBarPlot},
                                                          {"Line1", sbLinePlot},
                                                          {"GaussFit1", sbGaussPlot},
                                                          {"ShowStatistics1", sbStatPlot},
                                                          {"ShowTable1", sbTable}};
    // setChecked does not emit triggered, so updating a tick here does not press the tool button
    // again and start a loop.
    for (const auto& [name, button] : items)
        if (QAction* a = action(QString::fromLatin1(name))) a->setChecked(button->isChecked());
    if (QAction* a = action(QStringLiteral("Grid1"))) a->setChecked(grid);

    // Filled by position: the order must follow the members of HistogramChart::Options.
    const HistogramChart::Options o{
        sbBarPlot->isChecked(), sbLinePlot->isChecked(), sbGaussPlot->isChecked(), sbStatPlot->isChecked(), grid,
        sbTable->isChecked(),   SpinEdit1->value()};
    // Marks of mean, mean -/+ SD, mode and median, reaching between 1.0 and 1.18 times the tallest bar.
    const int q = Quantity();
    double tallest = 0;
    if (histograms_)
        for (int p = 1; p <= 2; ++p) tallest = std::max(tallest, histograms_->periods[p].TallestBar);
    const QColor green(0, 128, 0);
    const QColor back = common_ui::ColourFromStored(Get(s.settings.Active(), histPref::Stat).raw, palette());
    const auto& res = s.results.PeriodResults;
    for (int p = 1; p <= 2; ++p) {
        HistogramChart* chart = p == 1 ? ChartHist : ChartHist2;
        const double mean = res[shell::ResMean](p, q), sd = res[shell::ResSD](p, q);
        // The factors stagger the marks so that neighbouring ones differ in height. With a tallest
        // bar of 200 the mean reaches 236, the median 224, the mode 212 and the two SD marks 200.
        // Without histograms tallest is 0 and so are all the heights.
        chart->SetMarks({{QStringLiteral("Mean"), mean, 1.18 * tallest, Qt::black},
                         {QStringLiteral("-STd. Dev."), mean - sd, 1.0 * tallest, green},
                         {QStringLiteral("+STd. Dev."), mean + sd, 1.0 * tallest, green},
                         {QStringLiteral("Mode"), figures_[p][q].HistMode, 1.06 * tallest, green},
                         {QStringLiteral("Median"), res[shell::ResMedian](p, q), 1.12 * tallest, green}},
                        back);
        chart->ApplyOptions(o);
        chart->replot();
    }
}

void THistForm::ShowToggleClick() { NarisiHist(); }

// Flips the stored value, not the tick that Qt has already toggled; NarisiHist then sets the tick
// from what is stored, so the two cannot drift apart.
void THistForm::Grid1Click() {
    shell::CommonTable& cs = Session().settings.CommonSettings;
    Set(cs, histKey::ShowGrid, !Get(cs, histKey::ShowGrid));
    NarisiHist();
}

// The argument is not needed, as NarisiHist reads the width from the spin box itself.
void THistForm::SpinEdit1Change(int) { NarisiHist(); }

// Tries the new width in the session, checks that bins can be made with it, and only then stores
// it in the settings and recomputes. Cancelling changes no width and just replots the charts.
void THistForm::SetBarWidth1Click() {
    shell::AnalysisSession& s = Session();
    const int q = Quantity();
    TBarDlgForm dialog(q, s.identity.EditionFineSampling, this);
    dialog.BarEdit->setValue(s.statistics.ClassInterval[q]);
    if (common_ui::Prompts().ExecDialog(dialog) == QDialog::Accepted) {
        const double previous = s.statistics.ClassInterval[q];
        const double w = dialog.BarEdit->value();
        // Written before it is checked because RangeOf takes the class interval from the session,
        // and the range itself may depend on it.
        s.statistics.ClassInterval[q] = w;
        try {
            // A class interval the range cannot take is refused and the previous one stays in force.
            const HistRange r = RangeOf(q);
            // The bins are thrown away; the call is made only for the UserError it raises when the
            // width does not suit the range.
            stats::MakeHistogramBins(w, r.binsFrom, r.hi);
        } catch (const common::UserError& e) {
            // Puts the session back before the message appears. The return below skips both the
            // stored setting and the recomputation, so the histograms on screen still match the
            // interval in force.
            s.statistics.ClassInterval[q] = previous;
            common_ui::ShowError(this, QString::fromUtf8(e.what()));
            return;
        }
        Set(s.settings.CommonSettings, q == 1 ? histKey::ClassIntervalRR : histKey::ClassIntervalHR, w);
        Recompute();
    }
    ChartHist->replot();
    ChartHist2->replot();
}

QCustomPlot* THistForm::SleepPictureChart() { return ChartHist2; }

QCustomPlot* THistForm::PictureChart() { return ChartHist; }

// Moves the line in both charts whichever one the mouse is over; they share one axis range, so x
// means the same in each.
void THistForm::ShowCursor(std::optional<double> x) {
    for (int p = 1; p <= 2; ++p) {
        if (x)
            cursorLines_[p]->showAt(*x, 0);
        else
            cursorLines_[p]->hide();
    }
    if (!x) {
        midLabels[2]->setText(QStringLiteral("0"));
        quantityLabels[2]->setText(QStringLiteral("0"));
        return;
    }
    // The lines have moved by now, but without bins there is no width or count to read, and the
    // read-outs stay as they are.
    if (!histograms_) return;
    const stats::HistogramBins& b = histograms_->bins;
    const double w = b.ClassInterval;
    const int d = Session().system.DecimalsBasic;
    for (int p = 1; p <= 2; ++p) {
        // Class centres are multiples of w, so this finds the nearest one: x = 803 with w = 7.8125
        // gives trunc(103.28) = 103, hence 804.6875.
        midLabels[p]->setText(QString::fromStdString(stats::Fixed(std::trunc((*x + w / 2) / w) * w, d)));
        // HistStart is the centre of the first bar, and adding half a class measures from its
        // lower edge. With HistStart = 796.875, w = 7.8125 and x = 803 the quotient is 1.28, so i
        // is 1, the second bar. It stays a double until the range check, because casting a
        // negative or huge value to an index would be undefined.
        const double i = std::trunc((*x - b.HistStart + w / 2) / w);
        const auto& counts = histograms_->periods[p].counts.Counts;
        // Left of the first or right of the last bar there is no bar: it reads 0.
        const bool bar = i >= 0 && i < static_cast<double>(counts.size());
        quantityLabels[p]->setText(bar ? QString::number(counts[static_cast<std::size_t>(i)]) : QStringLiteral("0"));
    }
}

// Turns mouse moves over either chart into cursor positions. Leaving the chart, or moving over its
// margins outside the axis rectangle, gives no position and hides the lines. The event is always
// passed on to the base, so the chart still receives it unless the base filters it out.
bool THistForm::eventFilter(QObject* watched, QEvent* event) {
    auto* chart = qobject_cast<HistogramChart*>(watched);
    if (chart && (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave)) {
        std::optional<double> x;
        if (event->type() == QEvent::MouseMove) {
            const QPointF pos = static_cast<QMouseEvent*>(event)->position();
            if (chart->axisRect()->rect().contains(pos.toPoint())) x = chart->xAxis->pixelToCoord(pos.x());
        }
        ShowCursor(x);
    }
    return AnalysisPageBase::eventFilter(watched, event);
}

// Takes colours and drawing style from a preference set. During construction it only styles the
// charts; afterwards it also recomputes.
void THistForm::Opcija(const shell::PreferenceSet& set) {
    const QPalette& pal = palette();
    HistogramChart::Colours c;
    c.bars = ColourOf(set, histPref::BarPlot, pal);
    c.line = ColourOf(set, histPref::LinePlot, pal);
    c.gauss = ColourOf(set, histPref::Gauss, pal);
    c.widerLine = Get(set, histPref::WiderPlotLine);
    c.widerGauss = Get(set, histPref::WiderGaussLine);
    c.rectGradient = Get(set, histPref::RectGradient);
    c.pattern = Get(set, histPref::Pattern);
    StatChartStyle style = ChartStyleOf(set, HistChartKeys(), pal);
    // The style is shared by both charts except for the background, which is replaced for each
    // period before it is applied.
    for (int p = 1; p <= 2; ++p) {
        HistogramChart* chart = p == 1 ? ChartHist : ChartHist2;
        style.back = ColourOf(set, p == 1 ? histPref::Plot1Back : histPref::Plot2Back, pal);
        chart->ApplyStyle(style);
        chart->ApplyColours(c);
        cursorLines_[p]->setPen(QPen(ColourOf(set, histPref::Cursor, pal), 1));
    }
    // Must come before Recompute: NarisiHist at its end writes the button's state into the active
    // set, and an outdated button would overwrite the stored switch.
    sbBarPlot->setChecked(Get(set, histKey::ShowBar));
    // The set also says how the line is drawn (stairs or not), which the bars' fill takes: recompute.
    if (ready_) Recompute();
}

// Builds separate charts for printing, with the look copied from those on screen. Charts and
// report are members because the returned pointer and the chart pointers inside the report must
// stay valid after the call; the next call replaces them, so an earlier pointer must not be kept.
const common_ui::ReportDocument* THistForm::PrepareReport(int reportFormat) {
    const shell::AnalysisSession& s = Session();
    printAwake_ = std::make_unique<HistogramChart>(1);
    printSleep_ = std::make_unique<HistogramChart>(2);
    CopyChartLook(*ChartHist, *printAwake_);
    CopyChartLook(*ChartHist2, *printSleep_);
    const stats::ExportContext ctx = ContextOf(s, Axis().hms, DecimalSeparator());
    report_ = std::make_unique<common_ui::ReportDocument>(
        HistogramReport(common_ui::PaperOfReportFormat(reportFormat), ReportHeadOf(s, QDateTime::currentDateTime()),
                        stats::HistogramReportTableOf(ctx, TextInput()), printAwake_.get(), printSleep_.get(), logo_));
    return report_.get();
}

void THistForm::SaveResults() {
    // After a failed computation there are no bins or counts to export, so nothing is written and
    // no dialog opens.
    if (!histograms_) return;
    const shell::AnalysisSession& s = Session();
    const stats::ExportContext ctx = ContextOf(s, Axis().hms, DecimalSeparator());
    SaveExport(this, s, QStringLiteral("Histogram Analysis files (*.txt)"),
               stats::HistogramExport(ctx, TextInput(), Quantity(), histograms_->bins,
                                      {{histograms_->periods[1].counts, histograms_->periods[2].counts}}));
}

}  // namespace stats_ui
