// The ECG window under the RR graph: loading the window around its centre, R marks, the beat editor (left click
// inserts, right click deletes), zoom, moving by half a window, the editor and viewer modes and their window
// lengths.

#include "prep/shell/ui/main_form.h"

#include "common/numbers.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/chart_tools.h"
#include "common/ui/prompt.h"
#include "prep/shell/detection_run.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/ui/prep_dialogs.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <qcustomplot.h>

namespace prep_ui {

// Outside the editor mode the viewer's length applies, even if neither mode is on. A stored length
// of zero or less falls back to 10.
int TMainForm::WindowLength() const {
    const prep::Desktop& d = s_.ActiveDesktopValues();
    const int L = editorMode_ ? d[prep::kEditorWindowLength] : d[prep::kViewerWindowLength];
    return L > 0 ? L : 10;
}

// Call this after changing the window centre, the mode or the window length. It sets ecgSpan_,
// ecgXMin_ and ecgXMax_, on which the marks, the zoom and the scrolling rely, and does nothing
// without a recording.
void TMainForm::NaloziSource() {
    if (!s_.rec.Loaded()) return;
    common_ui::BusyCursor busy;
    const prep::PrepTimeAxis axis = s_.Axis();
    prep::EcgWorkFileReader reader(s_.paths.EcgWorkFilePath);
    const std::int64_t samples = reader.Info().SampleCount();  // the trailer words are no samples
    ecgSpan_ = prep::EcgWindowFor(s_.EcgWindowCentre, s_.rec.HalfSampleRatio, WindowLength(), samples);
    std::vector<std::int16_t> words(static_cast<std::size_t>(ecgSpan_.count));
    reader.Seek(ecgSpan_.first);
    // Fewer words than asked for may come back, so only the first `got` of them are plotted.
    const std::size_t got = reader.Read(words);
    // Dividing a sample index by this gives its recording time: a ratio of 0.25 makes 250, so
    // sample 500 lies at 2.
    const double rate = 1000.0 * s_.rec.HalfSampleRatio;
    const double gain =
        s_.rec.FormatCode == prep::kFormatBinary && s_.rec.SourceKind == 0 ? s_.settings.SystemEcgGain : 1.0;
    QVector<double> x(static_cast<qsizetype>(got)), y(x.size());
    for (qsizetype i = 0; i < x.size(); ++i) {
        x[i] = axis.X(static_cast<double>(ecgSpan_.first + i) / rate);
        const double v = words[static_cast<std::size_t>(i)];
        // The scaled value is rounded and held within 16 bits: 20000 with a gain of 2 becomes
        // 32767, not 40000. A gain of exactly 1 leaves the sample as read.
        y[i] = gain == 1.0 ? v : static_cast<double>(std::clamp<std::int64_t>(common::Round(v * gain), -32768, 32767));
    }
    ecgTrace_->setData(x, y, true);
    // front() and back() may not be called on an empty vector, so an empty read sets both limits
    // to time zero.
    ecgXMin_ = x.isEmpty() ? axis.X(0) : x.front();
    ecgXMax_ = x.isEmpty() ? axis.X(0) : x.back();
    ecgChart_->xAxis->setRange(ecgXMin_, ecgXMax_);
    ecgChart_->yAxis->setRange(-2048, 2048);
    if (ecgZoomed_) {
        // The whole window is shown again: the zoom is over, and so is the lock of the moves.
        ecgZoomed_ = false;
        button(QStringLiteral("BitBtn1"))->setEnabled(true);
        button(QStringLiteral("BitBtn2"))->setEnabled(false);
        button(QStringLiteral("BitBtn3"))->setEnabled(true);
        button(QStringLiteral("BitBtn4"))->setEnabled(true);
    }
    // The mode flags decide what lies over the trace, so they must be set before the window is
    // loaded.
    if (editorMode_) {
        NarisiCrtice();
    } else {
        rMarks_->data()->clear();
        if (viewerMode_) NarisiDelRR();
    }
    const double cx = axis.X(static_cast<double>(ecgSpan_.first + ecgSpan_.width / 2) / rate);
    // Going beyond the axis limits of 2048 on both sides makes the band reach the edges of the
    // plot.
    centreLine_->setData({cx, cx}, {-3000, 3000}, true);
    ecgCursor_->hide();
    ecgChart_->replot();
}

// Rebuilds the R marks for the whole loaded window, not just the zoomed part, so zooming out needs
// no new marks. The beat times must be in ascending order for the binary search and the early
// break.
void TMainForm::NarisiCrtice() {
    const prep::PrepTimeAxis axis = s_.Axis();
    const auto& T = s_.rec.beats.BeatTime;
    QVector<double> x, y;
    // Turning the limit back into a time may round it slightly upwards. The small slack keeps a
    // beat right on the left edge; the check in the loop drops those that really lie before it.
    const auto first = std::lower_bound(T.begin(), T.end(), axis.T(ecgXMin_) - 1e-9);
    for (auto it = first; it != T.end(); ++it) {
        const double bx = axis.X(*it);
        if (bx > ecgXMax_) break;
        if (bx < ecgXMin_) continue;
        // Each beat becomes a vertical line and a gap: a beat at 2 gives (2, -2048), (2, 2048) and
        // (2, NaN). Without the NaN a slanting line would join it to the next beat.
        x << bx << bx << bx;
        y << -2048 << 2048 << qQNaN();
    }
    rMarks_->setData(x, y, true);
    ecgChart_->replot();
}

void TMainForm::Chart2MouseMove(const QPoint& pixel) {
    if (!InPlot(ecgChart_, pixel)) {
        ecgCursor_->hide();
        return;
    }
    const double x = ecgChart_->xAxis->pixelToCoord(pixel.x());
    ecgCursor_->showAt(x, 0);
    label(QStringLiteral("Marker2Time"))->setText(QStringLiteral("X2=") + XText(x));
}

// Clicks count only in the editor mode, inside the plot and with a recording loaded. The position
// is read from the current axis range, so it is also right while zoomed in.
void TMainForm::Chart2MouseDown(const QPoint& pixel, Qt::MouseButton button) {
    if (!editorMode_ || !InPlot(ecgChart_, pixel) || !s_.rec.Loaded()) return;
    const double t = s_.Axis().T(ecgChart_->xAxis->pixelToCoord(pixel.x()));
    std::optional<std::int64_t> changed;
    if (button == Qt::LeftButton)
        changed = s_.InsertBeatAt(t);
    else if (button == Qt::RightButton)
        changed = s_.DeleteBeat(t);
    // An empty result means that the beat list is unchanged, which leaves nothing to redraw. The
    // same holds for any other mouse button.
    if (!changed) return;
    // The graphs must be filled first, because SetRrValueAxis takes its range from their data.
    FillRrSeries();
    // An automatic value axis follows the edited intervals, unless the user zoomed into the graph.
    if (s_.settings.AutoScale && !rrZoomed_) SetRrValueAxis();
    rrChart_->replot();
    NarisiCrtice();
}

// Narrows only the axis; the loaded samples and the limits of the window stay, so BitBtn2Click can
// return without reading the file.
void TMainForm::BitBtn1Click() {
    const int p = editorMode_ ? EditorZoomFactor_ : ViewerZoomFactor_;
    const auto [lo, hi] = prep::EcgZoomRange(ecgXMin_, ecgXMax_, p);
    ecgChart_->xAxis->setRange(lo, hi);
    ecgChart_->replot();
    ecgZoomed_ = true;
    button(QStringLiteral("BitBtn1"))->setEnabled(false);
    button(QStringLiteral("BitBtn2"))->setEnabled(true);
    // Moving is locked while zoomed, since ScrollEcgWindow compares the visible range, then only
    // part of the window, with the ends of the beat list.
    button(QStringLiteral("BitBtn3"))->setEnabled(false);
    button(QStringLiteral("BitBtn4"))->setEnabled(false);
}

void TMainForm::BitBtn2Click() {
    ecgChart_->xAxis->setRange(ecgXMin_, ecgXMax_);
    ecgChart_->replot();
    ecgZoomed_ = false;
    button(QStringLiteral("BitBtn1"))->setEnabled(true);
    button(QStringLiteral("BitBtn2"))->setEnabled(false);
    button(QStringLiteral("BitBtn3"))->setEnabled(true);
    button(QStringLiteral("BitBtn4"))->setEnabled(true);
}

void TMainForm::BitBtn3Click() { ScrollEcgWindow(+1); }
void TMainForm::BitBtn4Click() { ScrollEcgWindow(-1); }

// How far the window can move is decided by the first and last beat, not by the ends of the ECG.
// At such an end the button is disabled and the window stays.
void TMainForm::ScrollEcgWindow(int direction) {
    const auto& T = s_.rec.beats.BeatTime;
    if (T.empty()) return;
    const prep::PrepTimeAxis axis = s_.Axis();
    const QCPRange r = ecgChart_->xAxis->range();
    if (direction > 0) {
        const double last = axis.X(T.back());
        // The opposite button is enabled before the check, so that the user can still turn back
        // from an end.
        button(QStringLiteral("BitBtn4"))->setEnabled(true);
        const bool more = r.upper < last;
        button(QStringLiteral("BitBtn3"))->setEnabled(more);
        if (!more) return;
    } else {
        const double first = axis.X(T.front());
        button(QStringLiteral("BitBtn3"))->setEnabled(true);
        const bool more = r.lower > first;
        button(QStringLiteral("BitBtn4"))->setEnabled(more);
        if (!more) return;
    }
    // Half a window on: the new centre is the first or the last sample shown.
    const double rate = 1000.0 * s_.rec.HalfSampleRatio;
    const std::int64_t s0 = ecgSpan_.first;
    // With first 1000, width 2000 and a rate of 250 the centre is at 8; a step forward puts it at
    // 12, a step back at 4.
    s_.EcgWindowCentre = static_cast<double>(direction > 0 ? s0 + ecgSpan_.width : s0) / rate;
    NaloziSource();
    // Read from the span just loaded, not from the requested centre, so the label agrees with the
    // centre band.
    const double centre = static_cast<double>(ecgSpan_.first + ecgSpan_.width / 2) / rate;
    label(QStringLiteral("Marker1Time"))->setText(QStringLiteral("X1=") + XText(axis.X(centre)));
    if (viewerMode_) NarisiDelRR();
    RedrawEcgMarker();
}

// The second half of entering the editor. EDIClick must have set editorMode_ by now, because
// NaloziSource takes the window length and the R marks from it.
void TMainForm::maliEDI() {
    action(QStringLiteral("SbEDIAction"))->setChecked(true);
    action(QStringLiteral("ECGWindow1"))->setEnabled(true);
    action(QStringLiteral("ECGWindow2"))->setEnabled(false);
    for (const char* n : {"sbShowMarAction", "ShowEventMarkers1", "SbZoomAction", "SbUnzoomAction", "FileSaveItem",
                          "FileSaveAsItem", "SbSaveAsAction", "Save1", "Clear1"})
        action(QString::fromLatin1(n))->setEnabled(true);
    viewMode_ = 3;
    SetWindowCaption(QStringLiteral("RR Interval Editor - "));
    FileNarisi();
    NaloziSource();
}

void TMainForm::EDIClick() {
    if (!s_.rec.Loaded()) return;
    layout_ = LayoutMode::Editor;
    Velikost();
    editorProcedure_->show();
    viewerProcedure_->hide();
    button(QStringLiteral("BitBtn1"))->show();
    button(QStringLiteral("BitBtn2"))->show();
    button(QStringLiteral("BitBtn3"))->setEnabled(true);
    button(QStringLiteral("BitBtn4"))->setEnabled(true);
    editorMode_ = true;
    viewerMode_ = false;
    // These marks belong to the other views, and the editor does not draw them again, so they
    // would stay behind on the RR graph.
    viewerBeats_->data()->clear();
    pvcShownMark_->data()->clear();
    pvcMarks_->data()->clear();
    maliEDI();
    RedrawEcgMarker();
}

// The viewer shares the editor's layout but hides the zoom buttons. A zoom left over from the
// editor is ended by NaloziSource.
void TMainForm::DediClick() {
    if (!s_.rec.Loaded()) return;
    layout_ = LayoutMode::Editor;
    Velikost();
    button(QStringLiteral("BitBtn1"))->hide();
    button(QStringLiteral("BitBtn2"))->hide();
    // Scrolling or a zoom may have disabled these; the next move checks the ends again.
    button(QStringLiteral("BitBtn3"))->setEnabled(true);
    button(QStringLiteral("BitBtn4"))->setEnabled(true);
    for (const char* n : {"sbShowMarAction", "ShowEventMarkers1", "SbZoomAction", "SbUnzoomAction"})
        action(QString::fromLatin1(n))->setEnabled(true);
    editorProcedure_->hide();
    viewerProcedure_->show();
    // Both flags are set before the load below, which needs them for the viewer's window length
    // and its own marks.
    editorMode_ = false;
    viewerMode_ = true;
    action(QStringLiteral("sbDediAction"))->setChecked(true);
    action(QStringLiteral("ECGWindow1"))->setEnabled(false);
    action(QStringLiteral("ECGWindow2"))->setEnabled(true);
    pvcShownMark_->data()->clear();
    pvcMarks_->data()->clear();
    viewMode_ = 4;
    SetWindowCaption(QStringLiteral("ECG Viewer - "));
    FileNarisi();
    NaloziSource();
    RedrawEcgMarker();
}

namespace {
// Offers lengths from 2 up to the given maximum. The value is written only when the dialog is
// accepted, so cancelling leaves the caller's number alone.
bool AskLength(QWidget* parent, int& value, int maximum) {
    WindowLengthDialog dlg(parent);
    dlg.Preset(value, 2, maximum);
    if (common_ui::Prompts().ExecDialog(dlg) != QDialog::Accepted) return false;
    value = dlg.Value();
    return true;
}
}  // namespace

void TMainForm::ECGWindow1Click() {
    int v = s_.ActiveDesktopValues()[prep::kEditorWindowLength];
    if (!AskLength(this, v, 20)) return;
    s_.desktops[1][prep::kEditorWindowLength] = s_.desktops[3][prep::kEditorWindowLength] = v;
    // Loads again around the same centre, so that the new length shows at once.
    NaloziSource();
}

// Works like ECGWindow1Click for the viewer's own length, which may be up to 60 instead of 20.
void TMainForm::ECGWindow2Click() {
    int v = s_.ActiveDesktopValues()[prep::kViewerWindowLength];
    if (!AskLength(this, v, 60)) return;
    s_.desktops[1][prep::kViewerWindowLength] = s_.desktops[3][prep::kViewerWindowLength] = v;
    NaloziSource();
}

void TMainForm::Grid2Click() {
    ecgGridVisible_ = !ecgGridVisible_;
    // The switch is kept twice: in the desktop values as 1 or 0, and in the flag that
    // ApplyChartColours reads. Changing only one would let them drift apart.
    s_.ActiveDesktopValues()[prep::kEcgGridShown] = ecgGridVisible_ ? 1 : 0;
    ecgChart_->xAxis->grid()->setVisible(ecgGridVisible_);
    ecgChart_->yAxis->grid()->setVisible(ecgGridVisible_);
    action(QStringLiteral("Grid2"))->setChecked(ecgGridVisible_);
    ecgChart_->replot();
}

}  // namespace prep_ui
