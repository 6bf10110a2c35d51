// Event markers (lines, bar, list) and the patient record.

#include "analysis/shell/side_files.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/marker_bar.h"
#include "analysis/shell/ui/record_dialogs.h"
#include "analysis/shell/ui/settings_binding.h"
#include "common/numbers.h"
#include "common/ui/prompt.h"

#include <QAction>
#include <QLabel>

namespace shell_ui {

// The menu tick and the marker lines follow the same flag, shown and present. The bar asks for
// more: a loaded recording, at least one marker and the tachogram as the current page. With
// markers switched on while another page is open, the tick stays set but the bar is hidden.
void TMainForm::UpdateMarkerBar() {
    const shell::EventMarkers& m = session_.markers;
    const bool on = m.EventMarkersShown && m.EventMarkersPresent;
    QAction* show = OwnAction(QStringLiteral("ShowMarkers1"));
    show->setChecked(on);
    const bool loaded = session_.resampled.ResampledCount > 0;
    SpeedBarMar_->setVisible(loaded && on && m.EventMarkerCount() > 0 && pages_->currentWidget() == face_);
    chart_->markerGraph()->setVisible(on);
}

// The bar is updated before the early return, so switched-off markers also get hidden. Times are
// converted with the current axis, so the lines must be set again when the axis changes.
void TMainForm::NarisiMarkerje() {
    UpdateMarkerBar();
    const shell::EventMarkers& m = session_.markers;
    if (!(m.EventMarkersShown && m.EventMarkersPresent)) return;
    const shell::TimeAxis axis = Axis();
    std::vector<double> xs;
    xs.reserve(m.EventMarkerTimes.size());
    for (double t : m.EventMarkerTimes) xs.push_back(axis.ToAxis(t));
    chart_->SetMarkerLines(xs, true);
}

void TMainForm::RedrawMarkersIfShown() {
    if (session_.markers.EventMarkersShown)
        NarisiMarkerje();
    else
        UpdateMarkerBar();
}

void TMainForm::sbShowMarClick() {
    shell::EventMarkers& m = session_.markers;
    // EventMarkersShown is left alone here, so the user's choice survives a recording without
    // markers. UpdateMarkerBar then clears the menu tick again.
    if (!m.EventMarkersPresent) {
        common_ui::Inform(this, QStringLiteral("No Event Markers in this file!"));
        UpdateMarkerBar();
        chart_->Redraw();
        return;
    }
    m.EventMarkersShown = !m.EventMarkersShown;
    settings_->WriteMarkersShown();
    if (m.EventMarkersShown)
        NarisiMarkerje();
    else
        UpdateMarkerBar();
    chart_->Redraw();
}

void TMainForm::SpeedButton1Click() {
    const shell::EventMarkers& m = session_.markers;
    const shell::TimeAxis axis = Axis();
    // The dialog object is reused; without clearing, a recording with no markers would show the
    // previous list.
    markerDlg_->Memo1->clear();
    markerDlg_->Label1->setText(MarkerListHeading(axis));
    if (m.EventMarkersPresent) markerDlg_->SetLines(MarkerListLines(m, axis));
    common_ui::Prompts().ExecDialog(*markerDlg_);
    chart_->Redraw();
}

void TMainForm::sbPatientClick() {
    shell::Patient& p = session_.patient;
    // Record fields count from 1 and the edit boxes from 0: field 1 is in edits[0], field 12 in
    // edits[11].
    for (int i = 1; i <= 12; ++i) {
        patientDlg_->edits[static_cast<std::size_t>(i - 1)]->setText(PatientFieldText(p.PatientRecord[i]));
    }
    if (common_ui::Prompts().ExecDialog(*patientDlg_) == QDialog::Accepted) {
        for (int i = 1; i <= 12; ++i) {
            p.PatientRecord[i] =
                PatientFieldBytes(patientDlg_->edits[static_cast<std::size_t>(i - 1)]->text(), p.PatientRecord[i]);
        }
        try {
            // The session's record is already updated at this point; a failed write is reported
            // but does not roll it back.
            shell::WritePatientRecordFile(p.PatientRecordFile, p.PatientRecord);
        } catch (const std::exception& e) {
            common_ui::ShowError(this, QString::fromUtf8(e.what()));
        }
    }
    chart_->Redraw();
}

}  // namespace shell_ui
