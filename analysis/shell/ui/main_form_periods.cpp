// AWAKE and SLEEP periods (drag lines, bands, readouts, period dialog) and the time segments.

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/period_dialog.h"
#include "analysis/shell/ui/segment_dialog.h"
#include "common/ui/prompt.h"

#include <QAction>
#include <QLabel>

#include <variant>

namespace shell_ui {

namespace pk = shell::pref;

// Index 1 is AWAKE and 2 is SLEEP. Labels and border lines are filled from the same readout, so
// text and lines agree.
void TMainForm::RefreshReadouts(const shell::OneBased<shell::PeriodReadout, 2>& r) {
    label(QStringLiteral("md1Label"))->setText(QString::fromStdString(r[1].t1));
    label(QStringLiteral("md2Label"))->setText(QString::fromStdString(r[1].t2));
    label(QStringLiteral("dmdLabel"))->setText(QString::fromStdString(r[1].dt));
    label(QStringLiteral("mn1Label"))->setText(QString::fromStdString(r[2].t1));
    label(QStringLiteral("mn2Label"))->setText(QString::fromStdString(r[2].t2));
    label(QStringLiteral("dmnLabel"))->setText(QString::fromStdString(r[2].dt));
    chart_->SetBorders(r[1].lineStart, r[1].lineEnd, r[2].lineStart, r[2].lineEnd);
}

// The common last step after a border change, by dragging or by dialog. It asks for a replot of
// the border tool's layer, not of the whole chart, which keeps dragging light.
void TMainForm::OsveziDN() {
    if (!session_.periods.PeriodsPlaced) return;
    RefreshReadouts(shell::OsveziDN(session_.periods, Axis()));
    chart_->borders()->replotLayer();
}

void TMainForm::ZacetniDN() {
    if (session_.resampled.ResampledCount <= 0) return;
    // Initial borders are derived from the first and last x of the drawn series, so that range
    // must be set first. Labels and lines are refreshed only when the call returns true.
    if (shell::ZacetniDN(session_.periods, seriesRange_.firstX, seriesRange_.lastX)) OsveziDN();
}

void TMainForm::OnBorderDragged(int line, double /*x*/, bool /*finished*/) {
    if (!session_.periods.PeriodsPlaced) return;
    // Both borders of the dragged line's period are taken from where the two lines stand, so dragging a start
    // line past its end line exchanges the borders without losing the end that was not dragged.
    shell::Periods& p = session_.periods;
    common_ui::LineTool* tool = chart_->borders();
    // Positions are stored as the lines stand, so a start may exceed its end at this point:
    // dragging the start from 100 to 250 with the end at 200 stores 250 and 200. The other
    // period's pair is not touched.
    if (line == TachogramChart::AwakeStart || line == TachogramChart::AwakeEnd) {
        p.PeriodBorderStart[1] = tool->linePosition(TachogramChart::AwakeStart);
        p.PeriodBorderEnd[1] = tool->linePosition(TachogramChart::AwakeEnd);
    } else if (line == TachogramChart::SleepStart || line == TachogramChart::SleepEnd) {
        p.PeriodBorderStart[2] = tool->linePosition(TachogramChart::SleepStart);
        p.PeriodBorderEnd[2] = tool->linePosition(TachogramChart::SleepEnd);
    } else {
        return;
    }
    OsveziDN();
}

void TMainForm::sbDanClick() { RunPeriodDialog(1); }
void TMainForm::sbNocClick() { RunPeriodDialog(2); }

void TMainForm::RunPeriodDialog(int period) {
    if (!session_.periods.PeriodsPlaced) return;
    const QString caption = QString::fromStdString(shell::PeriodNames[period] + " Settings");
    for (;;) {
        // Prefilled from the current borders each time, not from a refused entry.
        const shell::TimeAxis axis = Axis();
        periodDlg_->Prepare(caption, shell::PeriodEntryFromBorders(session_.periods, period, axis));
        if (common_ui::Prompts().ExecDialog(*periodDlg_) != QDialog::Accepted) return;
        // The result holds either a refusal message or the accepted borders. The message case
        // loops back to the dialog, so the std::get below can rely on finding an AcceptedPeriod.
        auto result = shell::AcceptPeriodEntry(periodDlg_->Entry(), period, axis, session_.resampled.RecordingDuration);
        if (auto* message = std::get_if<std::string>(&result)) {
            common_ui::Prompts().Beep();
            common_ui::ShowError(this, QString::fromStdString(*message));
            continue;
        }
        const auto& accepted = std::get<shell::AcceptedPeriod>(result);
        // Borders are written to the session only after acceptance, so Cancel or a refused entry
        // leaves the period as it was.
        session_.periods.PeriodBorderStart[period] = accepted.borderStart;
        session_.periods.PeriodBorderEnd[period] = accepted.borderEnd;
        OsveziDN();
        return;
    }
}

// Marks run over the whole recording, not just the two periods. They are computed in recording
// time and converted to the current axis, so a change of segment length or axis calls for another
// run.
void TMainForm::NarisiSegmente() {
    if (!state_.ShowTimeSegments) {
        chart_->segmentGraph()->setVisible(false);
        return;
    }
    const shell::TimeAxis axis = Axis();
    std::vector<double> xs;
    for (double t : shell::SegmentMarkTimes(session_.periods.SegmentLength, session_.resampled.RecordingDuration)) {
        xs.push_back(axis.ToAxis(t));
    }
    chart_->SetSegmentMarks(xs, true);
}

void TMainForm::ShowTimeSegments1Click() {
    state_.ShowTimeSegments = !state_.ShowTimeSegments;
    // Unzoom1Click reads this setting back into state_; without storing it here, the next unzoom
    // would undo the toggle.
    pk::Set(session_.settings.CommonSettings, pk::common::ShowTimeSegments, state_.ShowTimeSegments);
    // Switching off just hides the graph. Switching on also computes the marks again, since the
    // segment length may have changed while they were hidden.
    chart_->segmentGraph()->setVisible(state_.ShowTimeSegments);
    if (state_.ShowTimeSegments) NarisiSegmente();
    OwnAction(QStringLiteral("ShowTimeSegments1"))->setChecked(state_.ShowTimeSegments);
    chart_->Redraw();
}

void TMainForm::TimeSegments1Click() {
    // With EditionNoNavigation set, the dialog is skipped and the command merely redraws the marks
    // that are shown.
    if (!session_.identity.EditionNoNavigation) {
        segmentDlg_->tsegEdit->setValue(session_.periods.SegmentLength);
        if (common_ui::Prompts().ExecDialog(*segmentDlg_) == QDialog::Accepted) {
            const auto length = static_cast<std::int32_t>(segmentDlg_->tsegEdit->value());
            // The session copy drives the drawing and the settings copy keeps the choice, so both
            // must get the same length.
            session_.periods.SegmentLength = length;
            pk::Set(session_.settings.CommonSettings, pk::common::SegmentLength, length);
        }
    }
    if (state_.ShowTimeSegments) NarisiSegmente();
    chart_->Redraw();
}

}  // namespace shell_ui
