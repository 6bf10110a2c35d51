// The RR graph: cursor read-out, right click that moves the ECG window, zoom, Y scale, grid, the time-axis and
// time-format switches, the beats of the viewer window, and the event markers with their list.

#include "prep/shell/ui/main_form.h"

#include "common/numbers.h"
#include "common/ui/chart_tools.h"
#include "common/ui/colours.h"
#include "common/ui/prompt.h"
#include "prep/shell/ui/prep_dialogs.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <qcustomplot.h>

#include <cmath>

namespace prep_ui {

// True only inside the axis rectangle; the tick labels and margins around it do not count. Both
// mouse handlers ask this before they turn a pixel into a coordinate.
bool TMainForm::InPlot(QCustomPlot* c, const QPoint& pixel) const { return c->axisRect()->rect().contains(pixel); }

QString TMainForm::XText(double x) const {
    if (!s_.settings.TimeAxisHMS) return QString::fromStdString(common::FormatFixed(x, 1));
    // In H:M:S mode x counts days and only its fraction is the time of day: 0.75 gives 64800 s, or
    // 18 hours. The remainder catches rounding up to a full day, as 0.999999 rounds to 86400 and
    // must read as midnight. floor also keeps the fraction positive for x below zero.
    const auto sec = static_cast<long long>(std::llround((x - std::floor(x)) * 86400.0)) % 86400;
    const int w = s_.settings.HmsLeadingZero ? 2 : 1;
    return QStringLiteral("%1:%2:%3")
        .arg(sec / 3600, w, 10, QLatin1Char('0'))
        .arg(sec / 60 % 60, w, 10, QLatin1Char('0'))
        .arg(sec % 60, 2, 10, QLatin1Char('0'));
}

// Runs on each mouse move over the RR graph. Leaving the plot hides the cursor, while the labels
// keep their last texts.
void TMainForm::Chart1MouseMove(const QPoint& pixel) {
    if (!InPlot(rrChart_, pixel)) {
        rrCursor_->hide();
        return;
    }
    const double x = rrChart_->xAxis->pixelToCoord(pixel.x());
    rrCursor_->showAt(x, rrChart_->yAxis->pixelToCoord(pixel.y()));
    label(QStringLiteral("tempT"))->setText(QStringLiteral("X=") + XText(x));
    const prep::MarkerList& m = s_.rec.markers;
    // The count check matters because the index from NearestMarker is used directly on the label
    // and time lists.
    if (s_.settings.ShowMarkers && m.MarkersPresent && m.MarkerCount() > 0) {
        const prep::PrepTimeAxis axis = s_.Axis();
        const double t = axis.T(x);  // marker times are on the work file's time scale
        const std::int64_t i = prep::NearestMarker(m, t);
        const auto u = static_cast<std::size_t>(i);
        label(QStringLiteral("LabelMarNo"))->setText(QStringLiteral("%1/%2").arg(i + 1).arg(m.MarkerCount()));
        label(QStringLiteral("LabelMarText"))->setText(QString::fromStdString(m.MarkerLabels[u]));
        // Marker times count from the start of the recording, so the axis start is added: a start
        // of 36000 s and a marker at 90 s give 36090 s.
        const double mt = m.MarkerTimes[u];
        label(QStringLiteral("LabelMarTime"))
            ->setText(axis.hms ? QString::fromStdString(prep::PlainClockText(axis.startSeconds + mt, false))
                               : QString::fromStdString(common::FormatFixed(axis.startSeconds + mt, 1)));
    }
}

// Only the right button moves the ECG window, but a press of any button inside the plot resets the
// ECG zoom state and redraws the window at its current centre.
void TMainForm::Chart1MouseDown(const QPoint& pixel, Qt::MouseButton button) {
    if (!InPlot(rrChart_, pixel) || !s_.rec.Loaded()) return;
    if (button == Qt::RightButton) {
        const double x = rrChart_->xAxis->pixelToCoord(pixel.x());
        const double t = s_.Axis().T(x);
        const double h = s_.rec.HalfSampleRatio;
        // The centre snaps to a multiple of h, which must not be zero: with h = 0.5, a click at
        // 10.3 s gives step 21 and a centre of 10.5 s. A click left of the start is held at 0.
        s_.EcgWindowCentre = std::max(0.0, static_cast<double>(common::Round(t / h)) * h);
        label(QStringLiteral("Marker1Time"))->setText(QStringLiteral("X1=") + XText(x));
        label(QStringLiteral("Marker2Time"))->setText(QStringLiteral("X2=") + XText(x));
    }
    // The parameter button hides the member function of the same name, hence this->.
    for (const char* n : {"BitBtn3", "BitBtn4"}) this->button(QString::fromLatin1(n))->setEnabled(true);
    ecgZoomed_ = false;
    this->button(QStringLiteral("BitBtn1"))->setEnabled(true);
    this->button(QStringLiteral("BitBtn2"))->setEnabled(false);
    NaloziSource();
    RedrawEcgMarker();
}

void TMainForm::SbZoomClick() {
    common_ui::Inform(this, QStringLiteral("You can zoom by drawing a rectangle around\r\nthe RRI Chart area you want "
                                           "to see in detail."));
}

// The right end is the time of the last RR line, whereas FileNarisi prefers the length of the
// recording when that is known. Passing both ends through X makes this work in either time unit.
void TMainForm::Unzoom1Click() {
    label(QStringLiteral("Marker1Time"))->setText(QStringLiteral("X1=0"));
    label(QStringLiteral("Marker2Time"))->setText(QStringLiteral("X2=0"));
    rrChart_->xAxis->setRange(X(0), X(s_.rec.RecordingDuration));
    rrZoomed_ = false;
    SetRrValueAxis();
    rrChart_->replot();
}

void TMainForm::Yscale1Click() {
    prep::PrepSettings& st = s_.settings;
    YScaleDialog dlg(this);
    // The dialog works on copies, so cancelling at any round leaves the settings as they were.
    double mx = st.ScaleRRMax, mn = st.ScaleRRMin;
    bool automatic = st.AutoScale;
    for (;;) {
        dlg.Preset(mx, mn, automatic);
        if (!ExecDialog(dlg)) break;
        automatic = dlg.Automatic();
        mx = dlg.Maximum();
        mn = dlg.Minimum();
        // Equal limits are refused too, since they would leave an axis without height. With
        // automatic scaling the limits are not checked here.
        if (!automatic && mn >= mx) {
            common_ui::RetryError(this, QStringLiteral("Invalid Y SCALE entry!   (max<min)"));
            continue;  // the dialog again, with the values just entered
        }
        st.AutoScale = automatic;
        if (!automatic) {
            st.ScaleRRMax = mx;
            st.ScaleRRMin = mn;
        } else {
            // The fields' values are stored even when the axis follows the data, as long as they are a range.
            if (mn < mx) st.ScaleRRMax = mx, st.ScaleRRMin = mn;
        }
        settings_.WriteYScale();
        SetRrValueAxis();
        break;
    }
    // The height of the ECG window mark depends on AutoScale: the padded range of the series when
    // it is on, 0 to 10000 when it is off.
    if (s_.rec.Loaded()) RedrawEcgMarker();
    rrChart_->replot();
}

void TMainForm::Grid1Click() {
    rrGridVisible_ = !rrGridVisible_;
    // The choice is stored as 1 or 0 among the active desktop values, and the RR and detector
    // graphs share it.
    s_.ActiveDesktopValues()[prep::kRrGridShown] = rrGridVisible_ ? 1 : 0;
    for (QCustomPlot* c : {rrChart_, detectorChart_}) {
        c->xAxis->grid()->setVisible(rrGridVisible_);
        c->yAxis->grid()->setVisible(rrGridVisible_);
        c->replot();
    }
    action(QStringLiteral("Grid1"))->setChecked(rrGridVisible_);
}

namespace {
// Keeps the visible part of a chart at the same times when the x units change.
void RemapRange(QCustomPlot* c, const prep::PrepTimeAxis& from, const prep::PrepTimeAxis& to) {
    // Each limit goes from the old axis units to recording time and from there to the new units,
    // so the zoom survives the switch.
    const QCPRange r = c->xAxis->range();
    c->xAxis->setRange(to.X(from.T(r.lower)), to.X(from.T(r.upper)));
}
}  // namespace

// The four time switches: store the choice, then redraw from the beat list in memory, so the edits stay.
void TMainForm::SwitchTimeAxis(bool& setting, void (prep::SettingsBinding::*store)(), bool on) {
    // The old axis must be taken before the assignment: setting refers to a field of s_.settings,
    // and afterwards Axis() would already describe the new choice, leaving RemapRange nothing to
    // convert from.
    const prep::PrepTimeAxis before = s_.Axis();
    setting = on;
    (settings_.*store)();
    Opcija();
    if (s_.rec.Loaded()) {
        for (QCustomPlot* c : {rrChart_, ecgChart_}) RemapRange(c, before, s_.Axis());
        FillRrSeries();
        NaloziSource();
        RedrawEcgMarker();
        NarisiMarkerje();
    }
}

// The setting and the function that stores it must be passed as a matching pair. Choosing the
// format already in use is harmless, as the old and new axes agree and the visible range stays.
void TMainForm::Seconds1Click() {
    SwitchTimeAxis(s_.settings.TimeAxisHMS, &prep::SettingsBinding::WriteTimeAxisFormat, false);
}
void TMainForm::HMS1Click() {
    SwitchTimeAxis(s_.settings.TimeAxisHMS, &prep::SettingsBinding::WriteTimeAxisFormat, true);
}
void TMainForm::Elapsed1Click() {
    SwitchTimeAxis(s_.settings.TimeFormatActual, &prep::SettingsBinding::WriteTimeFormat, false);
}
void TMainForm::Actual1Click() {
    SwitchTimeAxis(s_.settings.TimeFormatActual, &prep::SettingsBinding::WriteTimeFormat, true);
}

// Clearing first means that no beats stay highlighted when ViewerBeats finds none in the window
// around EcgWindowCentre.
void TMainForm::NarisiDelRR() {
    viewerBeats_->data()->clear();
    const auto range = prep::ViewerBeats(s_.rec.beats, s_.EcgWindowCentre,
                                         s_.ActiveDesktopValues()[prep::kViewerWindowLength], s_.rec.RecordingDuration);
    if (range) {
        QVector<double> x, y;
        // The range includes both ends, so equal first and second mark a single beat.
        for (std::int64_t k = range->first; k <= range->second; ++k) {
            x << X(s_.rec.beats.BeatTime[static_cast<std::size_t>(k)]);
            y << s_.rec.beats.BeatRR[static_cast<std::size_t>(k)];
        }
        viewerBeats_->setData(x, y, true);
    }
    rrChart_->replot();
}

// ---- event markers

void TMainForm::NarisiMarkerje() {
    // removeItem also deletes the line, so the pointers in markerLines_ are dead afterwards and
    // the list is emptied before new lines are added.
    for (QCPItemStraightLine* l : markerLines_) rrChart_->removeItem(l);
    markerLines_.clear();
    const prep::MarkerList& m = s_.rec.markers;
    const bool on = s_.settings.ShowMarkers && m.MarkersPresent;
    // The button and the menu item both say whether the lines are drawn.
    action(QStringLiteral("sbShowMarAction"))->setChecked(on);
    action(QStringLiteral("ShowEventMarkers1"))->setChecked(on);
    if (on) {
        const QColor colour =
            common_ui::ColourFromStored(s_.ActiveDesktopValues()[prep::kEventMarkerColour], palette());
        for (double t : m.MarkerTimes) {
            // The chart owns the new line; markerLines_ only remembers it for the next removal.
            auto* line = new QCPItemStraightLine(rrChart_);
            line->setPen(QPen(colour));
            // A straight line runs endlessly through its two points. The same x makes it vertical,
            // and the y values 0 and 1 only have to differ.
            line->point1->setCoords(X(t), 0);
            line->point2->setCoords(X(t), 1);
            markerLines_.push_back(line);
        }
    }
    rrChart_->replot();
}

void TMainForm::sbShowMarClick() {
    prep::PrepSettings& st = s_.settings;
    if (s_.rec.markers.MarkersPresent) {
        st.ShowMarkers = !st.ShowMarkers;
        Velikost();
        settings_.WriteMarkersShown();
    } else {
        common_ui::Inform(this, QStringLiteral("No Event Markers in this file!"));
    }
    // Called in both cases: without markers it sets the button and the menu item back to unchecked
    // after the click.
    NarisiMarkerje();
}

void TMainForm::SpeedButton3Click() {
    MarkerListDialog dlg(this);
    // One axis serves the heading and all lines, so their time formats agree. With no markers the
    // dialog shows the heading over an empty list.
    const prep::PrepTimeAxis axis = s_.Axis();
    QStringList lines;
    for (std::int64_t k = 0; k < s_.rec.markers.MarkerCount(); ++k)
        lines << QString::fromStdString(prep::MarkerListLine(s_.rec.markers, k, axis));
    dlg.Fill(QString::fromStdString(prep::MarkerListHeading(axis.hms)), lines);
    ExecDialog(dlg);
    rrChart_->replot();
}

}  // namespace prep_ui
