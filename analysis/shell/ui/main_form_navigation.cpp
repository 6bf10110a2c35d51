// Zoom, unzoom, the cross-hair readout and the value-axis scale.

#include "analysis/shell/period_statistics.h"
#include "analysis/shell/preference_keys.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/record_dialogs.h"
#include "analysis/shell/ui/yscale_dialog.h"
#include "common/numbers.h"
#include "common/ui/prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

namespace shell_ui {

// Besides widening the view, this brings the overlays and readouts back in step with the session.
// It does nothing until a recording is loaded.
void TMainForm::Unzoom1Click() {
    if (session_.resampled.ResampledCount <= 0) return;
    // The setting must be read back before NarisiSegmente runs, because that method decides from
    // state_ whether to draw or hide the marks.
    state_.ShowTimeSegments = shell::pref::Get(session_.settings.CommonSettings, shell::pref::common::ShowTimeSegments);
    OwnAction(QStringLiteral("ShowTimeSegments1"))->setChecked(state_.ShowTimeSegments);
    ShowTimeWindow(shell::UnzoomedView(session_.resampled));
    chart_->crossHair().hide();
    // No pixel inside the plot has x = -1, so it stands for "no cursor position yet", as after a
    // load.
    state_.CursorLastX = -1;
    state_.CursorDrawn = false;
    NarisiSegmente();
    NarisiMarkerje();
    OsveziDN();
    // Both periods are planned again with the current segment length and divisor; the plan itself
    // is discarded and just its Valid flag is kept.
    for (int p = 1; p <= 2; ++p) {
        session_.periods.SegmentsValid[p] =
            shell::PlanTimeSegments(session_.periods.PeriodStart[p], session_.periods.PeriodEnd[p],
                                    session_.periods.SegmentLength, session_.periods.SegmentDivisor)
                .Valid;
    }
    Panel5_->setVisible(true);
    sbRRClick();
    chart_->Redraw();
}

void TMainForm::sbEdZoomClick() {
    // The zoom window is worked out from the period borders, so it needs them to be placed.
    if (!session_.periods.PeriodsPlaced) return;
    ShowTimeWindow(shell::ZoomedView(session_.periods, Axis(), session_.resampled));
    chart_->crossHair().hide();
    chart_->Redraw();
}

void TMainForm::Chart1MouseMove(const QPoint& pixel) {
    const bool markersShown = session_.markers.EventMarkersShown && session_.markers.EventMarkersPresent;
    QLabel* tempT = label(QStringLiteral("tempT"));
    QLabel* tempY = label(QStringLiteral("TempY"));
    // With nothing loaded, or the mouse outside the axis rectangle, the readouts fall back to "0"
    // and the cross-hair goes away. The marker labels are cleared here too, so they don't keep
    // naming the last marker.
    if (session_.resampled.ResampledCount <= 0 || !chart_->axisRect()->rect().contains(pixel)) {
        tempT->setText(QStringLiteral("0"));
        tempY->setText(QStringLiteral("0"));
        if (markersShown) {
            for (const char* n : {"Label22", "Label24", "Label26"}) label(QString::fromLatin1(n))->clear();
        }
        chart_->crossHair().hide();
        state_.CursorDrawn = false;
        return;
    }
    // v is in axis units, not pixels or plain seconds; the time readout, the marker search and the
    // value lookup all start from it.
    const double v = chart_->xAxis->pixelToCoord(pixel.x());
    chart_->crossHair().showAt(v, chart_->yAxis->pixelToCoord(pixel.y()));
    state_.CursorDrawn = true;
    state_.CursorLastX = pixel.x();
    state_.CursorLastY = pixel.y();

    const shell::TimeAxis axis = Axis();
    tempT->setText(axis.hms ? common_ui::TimeTicker::ClockLabel(v) : QString::fromStdString(common::FormatFixed(v, 1)));

    if (markersShown) {
        // The index counts from 0 and is negative when there is no marker to show. An index of 2
        // among 14 markers reads "3/14".
        const int k = shell::NearestMarker(session_.markers.EventMarkerTimes, axis, v);
        if (k >= 0) {
            const double t = session_.markers.EventMarkerTimes[static_cast<std::size_t>(k)];
            label(QStringLiteral("Label22"))
                ->setText(QStringLiteral("%1/%2").arg(k + 1).arg(session_.markers.EventMarkerCount()));
            label(QStringLiteral("Label26"))
                ->setText(StoredText(session_.markers.EventMarkerLabels[static_cast<std::size_t>(k)]));
            // Marker times are seconds, while recordingStart counts in days, hence the division by
            // 86400: a marker at 21600 s adds 0.25 day, six hours. On a plain seconds axis the
            // axis offset is added instead.
            label(QStringLiteral("Label24"))
                ->setText(axis.hms ? QString::fromStdString(shell::ClockText(axis.recordingStart + t / 86400.0))
                                   : QString::fromStdString(common::FormatFixed(t + axis.OffsetSeconds(), 1)));
        }
    }
    // Past the last sample the readout stays empty rather than showing a made-up value.
    const auto value = shell::CursorValue(session_.resampled, axis, v, session_.display.Quantity);
    tempY->setText(value ? QString::fromStdString(common::FormatFixed(*value, 2)) : QString());
}

void TMainForm::Yscale1Click() {
    // Quantity 1 selects the RR limits, any other value the HR limits. It is read once, so all
    // passes of the loop edit the same pair.
    const int q = session_.display.Quantity;
    for (;;) {
        yscaleDlg_->Prepare(
            shell::YScale{state_.AutoScale, state_.ScaleRRMin, state_.ScaleRRMax, state_.ScaleHRMin, state_.ScaleHRMax},
            q);
        // Cancel takes nothing from this pass; the tick box is set from the stored state.
        if (common_ui::Prompts().ExecDialog(*yscaleDlg_) != QDialog::Accepted) {
            CheckYAuto_->setChecked(state_.AutoScale);
            sbRRClick();
            return;
        }
        // The entry is stored before it is checked. Only the displayed quantity's limits can be edited; the other
        // pair stays as stored. With Auto Scale ticked the greyed limits are not in use and are not checked.
        const shell::YScale typed = yscaleDlg_->Scale();
        state_.AutoScale = typed.autoScale;
        // Just the edited pair is copied into check. The other pair keeps the defaults of YScale,
        // so limits stored for the quantity not on display cannot cause a refusal here.
        shell::YScale check;
        check.autoScale = typed.autoScale;
        if (q == 1) {
            state_.ScaleRRMin = typed.rrMin, state_.ScaleRRMax = typed.rrMax;
            check.rrMin = typed.rrMin, check.rrMax = typed.rrMax;
        } else {
            state_.ScaleHRMin = typed.hrMin, state_.ScaleHRMax = typed.hrMax;
            check.hrMin = typed.hrMin, check.hrMax = typed.hrMax;
        }
        if (auto message = shell::CheckYScale(check)) {
            // Retry shows the dialog again with the values just stored; closing the box otherwise keeps them.
            if (common_ui::RetryError(this, QString::fromStdString(*message))) continue;
        }
        break;
    }
    // Reached with an accepted entry and also with a refused one that the user chose not to retry;
    // both are applied from state_.
    ApplyValueRange();
    CheckYAuto_->setChecked(state_.AutoScale);
    sbRRClick();
}

// Here the tick box is the source and state_ follows, the reverse of Yscale1Click. Clicks before
// DisplayReady is set are ignored.
void TMainForm::CheckYAutoClick() {
    if (!state_.DisplayReady) return;
    state_.AutoScale = CheckYAuto_->isChecked();
    ApplyValueRange();
    chart_->Redraw();
}

}  // namespace shell_ui
