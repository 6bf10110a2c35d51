// The tachogram: drawing the recording, applying the preference set, RR/HR, the time axis and time origin, grid,
// and the print copy.

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/settings_binding.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/colours.h"
#include "common/ui/prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>
#include <qcustomplot.h>

#include <algorithm>

namespace shell_ui {

namespace pk = shell::pref;

namespace {

QString TimeAxisTitle(bool hms) { return hms ? QStringLiteral("Time (h:m:s)") : QStringLiteral("Time (s)"); }

// The quantity (1 for RR, 2 for HR) indexes both tables as it stands, without shifting to a zero
// base.
QString ValueAxisTitle(int quantity) {
    return QString::fromStdString(shell::QuantityNames[quantity] + " (" + shell::QuantityUnits[quantity] + ")");
}

// A legend entry of a period band: its swatch (a strip of the band's colour, a third of the icon high) and its label
// share one centre line. The library's entry sets the label at the top of the row and the strip below the icon's
// middle, which on paper leaves the swatch more than a millimetre below its word.
class BandLegendItem : public QCPPlottableLegendItem {
public:
    using QCPPlottableLegendItem::QCPPlottableLegendItem;

protected:
    // The row is as high as the taller of text and icon, and both parts are centred in it. With an
    // icon 18 high and text 14 high the row is 18; the strip is 6 high and starts (18 - 6) / 2 = 6
    // below the top, so its middle is at 9, where the vertically centred text has its middle too.
    // With text 24 high the row grows to 24 and both middles move to 12.
    void draw(QCPPainter* painter) override {
        const QCPAbstractPlottable* band = plottable();
        if (!band) return;
        painter->setFont(getFont());
        painter->setPen(QPen(getTextColor()));
        const QSize icon = mParentLegend->iconSize();
        const QRect text = painter->fontMetrics().boundingRect(0, 0, 0, icon.height(), Qt::TextDontClip, band->name());
        const int row = std::max(text.height(), icon.height());
        painter->drawText(
            QRectF(mRect.left() + icon.width() + mParentLegend->iconTextPadding(), mRect.top(), text.width(), row),
            Qt::TextDontClip | Qt::AlignLeft | Qt::AlignVCenter, band->name());
        const double strip = icon.height() / 3.0;
        painter->fillRect(QRectF(mRect.left(), mRect.top() + (row - strip) / 2.0, icon.width(), strip), band->brush());
    }
};

}  // namespace

// Built anew from the current state on each call, so a caller that needs the axis as it was before
// a change must take its copy before changing TimeAxisHMS or RecordingStart.
shell::TimeAxis TMainForm::Axis() const { return shell::TimeAxis{state_.TimeAxisHMS, session_.facts.RecordingStart}; }

// Reads state_.ShowGrid, so the grid setting has to be loaded into the state before the style is
// made.
ChartStyle TMainForm::CurrentStyle() const {
    return TachogramStyle(session_.settings.Active(), palette(), state_.ShowGrid);
}

// Rebuilds the whole tachogram from the recording in memory. One axis value serves the chart, the
// series and the value range, so that they agree on unit and origin. Any zoom is given up, because
// the view is set back to the unzoomed one.
void TMainForm::FileNarisi() {
    common_ui::BusyCursor busy;
    const shell::TimeAxis axis = Axis();
    chart_->SetTimeAxis(axis.hms);
    chart_->SetSeries(session_.resampled, axis);
    // Kept for ApplyValueRange, which takes the automatic limits from here; it must be renewed
    // before that call below, or the axis would be scaled to the previous recording.
    seriesRange_ = shell::TachogramRange(session_.resampled, axis);
    NerediVidneUkaze();

    ShowTimeWindow(shell::UnzoomedView(session_.resampled));
    ApplyValueRange();
    NarisiSegmente();
    ZacetniDN();
    OsveziDN();
    RedrawMarkersIfShown();
    chart_->Redraw();
}

// The view is stored as it is given and turned into axis values only for the chart and the two
// texts. A change of time axis therefore leaves the stored view valid, but this has to run again
// to show it.
void TMainForm::ShowTimeWindow(const shell::View& view) {
    const shell::TimeAxis axis = Axis();
    session_.view = view;
    state_.ScratchText2 = shell::WindowStartText(axis, view.ZoomStart);
    state_.ScratchText3 = shell::WindowEndText(axis, view.ZoomEnd);
    chart_->SetTimeRange(axis.ToAxis(view.ZoomStart), axis.ToAxis(view.ZoomEnd));
}

// Takes the limits for the quantity on show; a quantity other than 1 is handled as HR. The fixed
// limits are copied in either mode, the automatic ones only when auto-scale is on and there are
// samples; otherwise DisplayMin and DisplayMax keep their last values. Call it after a change of
// quantity, scale mode or series.
void TMainForm::ApplyValueRange() {
    const int q = session_.display.Quantity;
    const bool rr = q == 1;
    state_.AxisMin = rr ? state_.ScaleRRMin : state_.ScaleHRMin;
    state_.AxisMax = rr ? state_.ScaleRRMax : state_.ScaleHRMax;
    if (state_.AutoScale && session_.resampled.ResampledCount > 0) {
        state_.DisplayMin = rr ? seriesRange_.rrMin : seriesRange_.hrMin;
        state_.DisplayMax = rr ? seriesRange_.rrMax : seriesRange_.hrMax;
        // Only the entry of the quantity on show is renewed; the other keeps its values until that
        // quantity is shown.
        state_.QuantityMin[q] = state_.DisplayMin;
        state_.QuantityMax[q] = state_.DisplayMax;
    }
    chart_->SetValueRange(
        shell::ValueAxisRange(state_.AutoScale, state_.DisplayMin, state_.DisplayMax, state_.AxisMin, state_.AxisMax),
        !state_.AutoScale);
}

// Brings menu checks, display state and chart in line with the preference set. The order matters:
// settings go into the state first, and the steps that read them from there follow. The series
// itself is not rebuilt here.
void TMainForm::Opcija() {
    shell::Settings& set = session_.settings;
    const bool loaded = session_.resampled.ResampledCount > 0;
    const char* items[] = {"Standard1", "Presentation2", "Custom2"};
    // The loop index is zero-based and the set number starts at 1: with ActivePreferenceSet 2,
    // only i = 1, "Presentation2", is checked.
    for (int i = 0; i < 3; ++i) OwnAction(QString::fromLatin1(items[i]))->setChecked(set.ActivePreferenceSet == i + 1);
    // Only the third set, the custom one, can be edited, and only while a recording is loaded.
    OwnAction(QStringLiteral("Preferences1"))->setEnabled(loaded && set.ActivePreferenceSet == 3);
    if (session_.folders.ResultsDir.empty()) {
        session_.folders.ResultsDir = session_.folders.ProgramDir + "/RRIsamples";
    }

    const shell::CommonTable& common = set.CommonSettings;
    state_.ShowGrid = pk::Get(common, pk::common::ShowGrid);
    OwnAction(QStringLiteral("Grid1"))->setChecked(state_.ShowGrid);
    state_.ShowTimeSegments = pk::Get(common, pk::common::ShowTimeSegments);
    OwnAction(QStringLiteral("ShowTimeSegments1"))->setChecked(state_.ShowTimeSegments);
    // The main window draws the vertical cursor line only.
    pk::Set(set.CommonSettings, pk::common::CrossHairHorizontal, false);
    chart_->crossHair().setHorizontal(false);

    // Must come after ShowGrid is read above, since CurrentStyle takes the grid flag from the
    // state.
    const ChartStyle style = CurrentStyle();
    chart_->ApplyStyle(style);
    UpdateMarkerBar();
    VrstaVhoda();

    CheckYAuto_->setChecked(state_.AutoScale);
    // From here on sbRRClick does its work; before this it returns at once.
    state_.DisplayReady = true;
    state_.TimeAxisHMS = pk::Get(common, pk::common::TimeAxisHMS);
    ApplyValueRange();
    // Kept in the state because the print copy draws its curves with the same width.
    state_.PlotPenWidth = style.widerPen ? 2 : 1;
    chart_->SetTimeAxis(state_.TimeAxisHMS);
    UpdateTimeChecks();
    ApplyQuantityWidgets();
    ApplySegmentSettings();
    chart_->segmentGraph()->setVisible(state_.ShowTimeSegments);
    chart_->Redraw();
}

// The divisor comes from the settings only in the edition without navigation; otherwise it is 1,
// whatever the settings hold.
void TMainForm::ApplySegmentSettings() {
    const shell::CommonTable& common = session_.settings.CommonSettings;
    session_.periods.SegmentLength = pk::Get(common, pk::common::SegmentLength);
    session_.periods.SegmentDivisor =
        session_.identity.EditionNoNavigation ? pk::Get(common, pk::common::SegmentDivisor) : 1;
}

// Sets the marks from the state and not from the click, so the click handlers also call it when
// they change nothing, to keep the menu and the state in step.
void TMainForm::UpdateTimeChecks() {
    OwnAction(QStringLiteral("Seconds1"))->setChecked(!state_.TimeAxisHMS);
    OwnAction(QStringLiteral("HMS1"))->setChecked(state_.TimeAxisHMS);
    const bool showActual = ActualTimeShown();
    OwnAction(QStringLiteral("Elapsed1"))->setChecked(!showActual);
    OwnAction(QStringLiteral("Actual1"))->setChecked(showActual);
    chart_->xAxis->setLabel(TimeAxisTitle(state_.TimeAxisHMS));
}

// Puts the session's quantity on the menu, buttons, chart and labels without rescaling the value
// axis; ApplyValueRange does that. The two tool buttons may be missing and are then skipped,
// whereas Label11 is used without a check.
void TMainForm::ApplyQuantityWidgets() {
    const int q = session_.display.Quantity;
    OwnAction(QStringLiteral("ShowRR"))->setChecked(q == 1);
    OwnAction(QStringLiteral("ShowHR"))->setChecked(q == 2);
    if (auto* b = findChild<QToolButton*>(QStringLiteral("sbRR"))) b->setChecked(q == 1);
    if (auto* b = findChild<QToolButton*>(QStringLiteral("sbHR"))) b->setChecked(q == 2);
    chart_->SetQuantity(q);
    chart_->yAxis->setLabel(ValueAxisTitle(q));
    label(QStringLiteral("Label11"))->setText(q == 1 ? QStringLiteral("RR=") : QStringLiteral("HR="));
}

// Shows the quantity already stored in the session; it does not choose one. The caller has to set
// session_.display.Quantity first.
void TMainForm::sbRRClick() {
    if (!state_.DisplayReady) return;
    ApplyQuantityWidgets();
    ApplyValueRange();
    chart_->Redraw();
}

void TMainForm::ShowRRClick() {
    session_.display.Quantity = 1;
    sbRRClick();
    // Needed when the display is not ready yet: sbRRClick then returns early, and this call still
    // brings the marks and the chart's quantity up to date.
    ApplyQuantityWidgets();
}

void TMainForm::ShowHRClick() {
    session_.display.Quantity = 2;
    sbRRClick();
    ApplyQuantityWidgets();
}

void TMainForm::Seconds1Click() { SwitchTimeAxis(false); }

void TMainForm::HMS1Click() { SwitchTimeAxis(true); }

void TMainForm::SwitchTimeAxis(bool hms) {
    if (state_.TimeAxisHMS == hms) {
        UpdateTimeChecks();
        return;
    }
    // Taken before the flag changes, because ConvertBorders needs both the old and the new axis.
    const shell::TimeAxis from = Axis();
    state_.TimeAxisHMS = hms;
    pk::Set(session_.settings.CommonSettings, pk::common::TimeAxisHMS, hms);
    UpdateTimeChecks();
    // Redrawn from the recording in memory: reloading the file would drop unsaved data-editor changes.
    if (session_.resampled.ResampledCount > 0) {
        // Period borders are held as axis values, so they must be converted when the unit changes.
        // With a recording start of 0, a border at 4320 s becomes 4320 / 86400 = 0.05 of a day.
        // This has to precede the redraw.
        shell::ConvertBorders(session_.periods, from, Axis());
        FileNarisi();
    }
    // Sets the axis when no recording is loaded, since FileNarisi has not run in that case.
    chart_->SetTimeAxis(hms);
    chart_->Redraw();
}

// Gives what is really on show, which can differ from the stored setting. With no recording loaded
// the setting alone decides; with one loaded a start time is needed as well.
bool TMainForm::ActualTimeShown() const {
    // A recording without a stated start time is shown in elapsed time whatever the setting.
    const bool loaded = session_.resampled.ResampledCount > 0;
    return session_.display.TimeFormatActual && (!loaded || session_.facts.FileStartTime.has_value());
}

void TMainForm::Elapsed1Click() {
    if (!ActualTimeShown()) {
        UpdateTimeChecks();
        return;
    }
    // The old origin must be caught before RecordingStart is cleared below, or the borders would
    // be converted from the wrong axis.
    const shell::TimeAxis from = Axis();
    session_.display.TimeFormatActual = false;
    settings_->WriteTimeFormat();
    if (session_.resampled.ResampledCount > 0) {
        // Only the origin in use becomes 0. FileStartTime stays, so Actual1Click can bring the
        // clock time back without reading the file again.
        session_.facts.RecordingStart = 0;
        shell::ConvertBorders(session_.periods, from, Axis());
        Unzoom1Click();
        FileNarisi();
    }
    UpdateTimeChecks();
}

void TMainForm::Actual1Click() {
    if (ActualTimeShown()) {
        UpdateTimeChecks();
        return;
    }
    // Refused before anything is changed, so the stored format stays as it was and only the menu
    // marks are put back.
    if (!session_.facts.FileStartTime) {
        common_ui::Prompts().Beep();
        common_ui::Inform(this, QStringLiteral("No information on the start time of the recording is available."));
        UpdateTimeChecks();
        return;
    }
    const shell::TimeAxis from = Axis();
    session_.display.TimeFormatActual = true;
    settings_->WriteTimeFormat();
    if (session_.resampled.ResampledCount > 0) {
        session_.facts.RecordingStart = *session_.facts.FileStartTime;
        shell::ConvertBorders(session_.periods, from, Axis());
        Unzoom1Click();
        FileNarisi();
    }
    UpdateTimeChecks();
}

void TMainForm::Grid1Click() {
    state_.ShowGrid = !state_.ShowGrid;
    pk::Set(session_.settings.CommonSettings, pk::common::ShowGrid, state_.ShowGrid);
    // Starts from the style the chart has now, so only the grid flag changes and the colours and
    // pens stay.
    ChartStyle s = chart_->Style();
    s.showGrid = state_.ShowGrid;
    chart_->ApplyStyle(s);
    OwnAction(QStringLiteral("Grid1"))->setChecked(state_.ShowGrid);
    chart_->Redraw();
}

// Returns one hidden chart that is created on the first call and filled again on later ones. It is
// a child of this window, so the caller must not delete it, and what it shows holds only until the
// next call.
QCustomPlot* TMainForm::NarisiTimeDiagram() {
    // The print copy shares the data containers of the screen chart: two million points are never copied.
    if (!chart2_) {
        chart2_ = new QCustomPlot(this);
        chart2_->setObjectName(QStringLiteral("Chart2"));
        chart2_->setVisible(false);
        chart2_->resize(0, 0);
    }
    QCustomPlot* c = chart2_;
    c->clearGraphs();
    c->clearItems();
    const shell::TimeAxis axis = Axis();
    const ChartStyle style = chart_->Style();
    const int pen = state_.PlotPenWidth;
    auto band = [&](int p, const QColor& colour, const std::string& name) {
        auto* g = new common_ui::PeriodBand(c->xAxis, c->yAxis);
        // The borders are already axis values and go in unconverted, unlike the segment marks
        // below, which pass through ToAxis.
        g->SetPeriod(session_.periods.PeriodBorderStart[p], session_.periods.PeriodBorderEnd[p]);
        g->setBrush(QBrush(colour));
        g->setPen(QPen(colour));
        // The legend shows only the first word of the name. Without a space, find returns npos and
        // the whole name is kept.
        g->setName(QString::fromStdString(name.substr(0, name.find(' '))));
        // The standard entry, if there is one, is removed so that the band is listed once, by the
        // BandLegendItem added next.
        g->removeFromLegend();
        c->legend->addItem(new BandLegendItem(c->legend, g));
        return g;
    };
    // The bands are created before the curves, because plottables on one layer are painted in the
    // order they were added.
    band(1, QColor(255, 255, 128), shell::PeriodNames[1]);
    band(2, QColor(128, 255, 255), shell::PeriodNames[2]);
    QCPGraph* rr = c->addGraph();
    rr->setData(chart_->rrGraph()->data());
    QCPGraph* hr = c->addGraph();
    hr->setData(chart_->hrGraph()->data());
    for (QCPGraph* g : {rr, hr}) {
        g->setPen(QPen(style.plot, pen));
        g->removeFromLegend();
    }
    // Both curves are filled, but only the one of the current quantity is visible.
    rr->setVisible(session_.display.Quantity == 1);
    hr->setVisible(session_.display.Quantity == 2);
    auto* seg = new common_ui::FullHeightMarks(c->xAxis, c->yAxis);
    seg->setPen(QPen(style.segment));
    seg->removeFromLegend();
    std::vector<double> marks;
    for (double t : shell::SegmentMarkTimes(session_.periods.SegmentLength, session_.resampled.RecordingDuration)) {
        marks.push_back(axis.ToAxis(t));
    }
    // Drawn over the plot's whole height; their value is the top of the value axis (a fixed pair as the axis reads
    // it: a reversed pair's top is its larger value).
    seg->SetMarks(marks, state_.AutoScale ? state_.DisplayMax
                                          : shell::ValueAxisRange(false, 0, 0, state_.AxisMin, state_.AxisMax).max);
    seg->setVisible(state_.ShowTimeSegments);

    // The legend stands in a row of its own below the plot area, where it covers no data.
    c->legend->setVisible(true);
    // True only the first time: once taken, the legend is no longer in the inset layout, and later
    // calls skip the move and keep the row below the plot.
    if (c->axisRect()->insetLayout()->take(c->legend)) {
        c->axisRect()->insetLayout()->simplify();
        c->plotLayout()->addElement(1, 0, c->legend);
        // A stretch factor close to zero leaves the spare height to the plot, so the legend row
        // stays about as high as its content.
        c->plotLayout()->setRowStretchFactor(1, 0.001);
        c->legend->setFillOrder(QCPLegend::foColumnsFirst);
        // The frame is drawn on the legend's outer rectangle, its lower line one pixel below it: a little room
        // inside the frame for the swatches and one below it, so the whole legend shows on screen and on paper.
        c->legend->setMargins(QMargins(2, 2, 2, 2));
        c->plotLayout()->setMargins(QMargins(0, 0, 0, 2));
    }
    c->setBackground(QBrush(style.panel));
    // Without a background of its own the axis rectangle lets the panel colour show through.
    c->axisRect()->setBackground(style.noBack ? QBrush(Qt::NoBrush) : QBrush(style.back));
    for (QCPAxis* a : {c->xAxis, c->yAxis}) {
        a->grid()->setVisible(state_.ShowGrid);
        a->grid()->setPen(QPen(style.grid, 1, Qt::DotLine));
        a->setBasePen(QPen(style.axis));
        a->setTickLabelColor(style.axis);
        a->setLabelColor(style.axis);
    }
    auto ticker = QSharedPointer<common_ui::TimeTicker>(new common_ui::TimeTicker);
    ticker->setDayFractions(axis.hms);
    c->xAxis->setTicker(ticker);
    c->yAxis->setLabel(ValueAxisTitle(session_.display.Quantity));
    c->xAxis->setLabel(TimeAxisTitle(axis.hms));
    const shell::ValueRange vr =
        shell::ValueAxisRange(state_.AutoScale, state_.DisplayMin, state_.DisplayMax, state_.AxisMin, state_.AxisMax);
    c->yAxis->setRange(vr.min, vr.max);
    QSharedPointer<common_ui::ValueTicker> values(new common_ui::ValueTicker);
    values->setTickCount(8);
    // Fixed steps are used only up to 40 of them. A range of 300 to 1500 with an increment of 200
    // gives 6 steps and is fixed; an increment of 10 would give 120, so the ticker keeps its count
    // of 8. The test for a positive increment comes first and guards the division.
    if (!state_.AutoScale && vr.increment > 0 && (vr.max - vr.min) / vr.increment <= 40)
        values->setFixedScale(vr.min, vr.max, vr.increment);
    c->yAxis->setTicker(values);
    // The copy shows the same time window as the screen, zoom included.
    c->xAxis->setRange(axis.ToAxis(session_.view.ZoomStart), axis.ToAxis(session_.view.ZoomEnd));
    return c;
}

}  // namespace shell_ui
