/*
 * Gives the analysis pages, the data editor and the print commands their access to a main window,
 * through one helper object per window. InstallAnalysisLaunch registers captureless lambdas; the
 * print ones look the helper up through Of when a command runs, so no main window has to exist at
 * install time. Most host calls forward to the form, so session, display state and page catalogue
 * are not duplicated here. A report is built in a fixed order: draw the tachogram, collect the
 * fields, make the layout, then preview or print it.
 */
#include "analysis/shell/ui/main_form_launch.h"

#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/time_axis.h"
#include "analysis/shell/ui/analysis_page.h"
#include "analysis/shell/ui/data_editor_form.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/tachogram_report.h"
#include "common/ui/print_preview.h"
#include "common/ui/prompt.h"
#include "common/ui/report_page.h"
#include "common/user_error.h"

#include <QDateTime>
#include <QPrinter>
#include <qcustomplot.h>

#include <algorithm>

namespace shell_ui {

// The form is the QObject parent and so deletes the helper with itself; the reference form_ relies
// on that lifetime.
MainFormLaunch::MainFormLaunch(TMainForm& form) : QObject(&form), form_(form) {
    setObjectName(QStringLiteral("MainFormLaunch"));
}

// The object name set in the constructor is the search key, so both strings must stay equal or
// each call would make another helper with its own cache and preview flag. The search stops at
// direct children, and a new helper belongs to the form, not to the caller.
MainFormLaunch& MainFormLaunch::Of(TMainForm& form) {
    if (auto* existing =
            form.findChild<MainFormLaunch*>(QStringLiteral("MainFormLaunch"), Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    return *new MainFormLaunch(form);
}

QWidget* MainFormLaunch::HostWidget() { return &form_; }

shell::AnalysisSession& MainFormLaunch::Session() { return form_.Session(); }

MainWindowState& MainFormLaunch::DisplayState() { return form_.State(); }

const AnalysisCatalogue& MainFormLaunch::Pages() const { return form_.Pages(); }

void MainFormLaunch::ShowAnalysisPage(QWidget* page, bool hideMarkerBar) {
    if (hideMarkerBar && form_.MarkerBar()) form_.MarkerBar()->setVisible(false);
    form_.ShowChildPage(page);
}

void MainFormLaunch::ReturnToTachogram() { form_.Timedomainplot1Click(); }

void MainFormLaunch::TimedomainNewplot() {
    // The session holds the edited beats and their resampled series; redraw and keep the zoom the user had.
    shell::AnalysisSession& s = form_.Session();
    // A copy, not a reference: s is the live session, and the calls below may set its view anew.
    const shell::View kept = s.view;
    form_.Opcija();
    form_.FileNarisi();
    if (kept.Zoomed && s.resampled.ResampledCount > 0) {
        shell::View v = kept;
        // The edited series may be shorter than the kept window. With 600 samples left, a view of
        // 400 to 900 becomes 400 to 599, count 200; a view of 700 to 900 collapses to sample 599,
        // count 1.
        const std::int32_t last = s.resampled.ResampledCount - 1;
        v.ViewFirstSample = std::clamp(v.ViewFirstSample, 0, last);
        v.ViewLastSample = std::clamp(v.ViewLastSample, v.ViewFirstSample, last);
        v.ViewSampleCount = v.ViewLastSample - v.ViewFirstSample + 1;
        form_.ShowTimeWindow(v);
        form_.Chart()->Redraw();
    }
    form_.Timedomainplot1Click();
}

void MainFormLaunch::TimedomainOldplot() {
    // Nothing of the recording changed while the editor was open: the tachogram is shown as it was.
    form_.Timedomainplot1Click();
}

bool MainFormLaunch::Preferences(int page) {
    // The page is stored before the hook is tested, so it changes even when no dialog is
    // registered.
    form_.State().DesktopPage = page;
    if (!form_.Hooks().preferences) {
        common_ui::Inform(&form_, QStringLiteral("Preferences is not available in this version."));
        return false;
    }
    return form_.Hooks().preferences(form_, page);
}

void MainFormLaunch::ApplyPreferenceSet(int set) { form_.SetPreferenceSet(set); }

void MainFormLaunch::About() { form_.About2Click(); }

void MainFormLaunch::HelpContents(const QString& missingMessage) { form_.StartHelp(missingMessage); }

void MainFormLaunch::FileOpen() { form_.FileOpen(); }

void MainFormLaunch::ExitProgram() { form_.FileExit(); }

int MainFormLaunch::ReportFormat() const { return form_.Session().system.ReportFormat; }

QCustomPlot* MainFormLaunch::LogoChart() {
    if (!logoChart_) {
        logoChart_ = new QCustomPlot(&form_);
        logoChart_->setObjectName(QStringLiteral("Chart3"));
        logoChart_->setVisible(false);
        logoChart_->resize(0, 0);
        NarisiLogo(*logoChart_);
    }
    return logoChart_;
}

void MainFormLaunch::PrintTachogram(bool preview) {
    if (form_.Session().resampled.ResampledCount <= 0) return;
    // The preview gets the address of previewBusy_; while that flag is set, another preview
    // request is dropped, but direct printing still goes through.
    if (preview && previewBusy_) return;
    QCustomPlot* chart2 = form_.NarisiTimeDiagram();
    const TachogramReportFields fields = TachogramReportFieldsOf(form_.Session(), QDateTime::currentDateTime());
    // The layout is owned by this function and destroyed on return, along both the preview and the
    // print path.
    const std::unique_ptr<TachogramReportLayout> layout = PrintForm2Click(ReportFormat(), fields, chart2, LogoChart());
    if (preview) {
        common_ui::PreviewDocument(layout->QuickRep1(), &form_, &previewBusy_);
        return;
    }
    // Straight to the chosen printer; without one (none installed, or printing to a file) the printer dialog
    // asks first.
    PrintReport(layout->QuickRep1(), &form_);
}

void MainFormLaunch::FilePrintSetup() {
    common_ui::PrinterSetup(&form_);
    if (form_.Chart()) form_.Chart()->replot();
}

void InstallAnalysisLaunch(ProgramParts& parts) {
    parts.pages.SetFactory(AnalysisKind::DataEditor,
                           [](AnalysisHost& host) -> QWidget* { return new TDataEditorForm(host, host.HostWidget()); });
    MainFormHooks& h = parts.hooks;
    h.print = [](TMainForm& form, bool preview) {
        // A standard exception from building or printing the report ends as an error box over the
        // form and does not leave the hook.
        try {
            MainFormLaunch::Of(form).PrintTachogram(preview);
        } catch (const std::exception& e) {
            common_ui::ShowError(&form, QString::fromUtf8(e.what()));
        }
    };
    h.printSetup = [](TMainForm& form) { MainFormLaunch::Of(form).FilePrintSetup(); };
}

}  // namespace shell_ui
