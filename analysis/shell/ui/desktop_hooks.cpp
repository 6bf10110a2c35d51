/*
 * Connects the main window to the preferences dialog, the About box and the chart editor.
 * InstallDesktopHooks fills the window's hook table, and the preferences entry runs
 * RunPreferences, which finds or creates the single dialog of the window and then executes either
 * the system page or a chart page. Chart pages get two callbacks, one that shows the edited set on
 * the tachogram and one that puts the stored look back. Values that belong to the session are
 * written only after the dialog was accepted.
 */
#include "analysis/shell/ui/desktop_hooks.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/system_ini.h"
#include "analysis/shell/ui/desktop_pages.h"
#include "analysis/shell/ui/about_box.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/main_form_hooks.h"
#include "analysis/shell/ui/preferences_dialog.h"
#include "analysis/shell/ui/tachogram_chart.h"
#include "common/ui/chart_editor_dialog.h"
#include "common/ui/colours.h"
#include "common/ui/numeric_edit.h"

#include <algorithm>

namespace shell_ui {

namespace pk = shell::pref;

namespace {

TMainForm* MainFormOf(QObject* object) {
    // The search starts at the object itself and climbs its parents; a null object or a chain
    // without a main window gives null.
    for (QObject* o = object; o; o = o->parent()) {
        if (auto* form = qobject_cast<TMainForm*>(o)) return form;
    }
    return nullptr;
}

// Page 1 shows its changes at once on the tachogram: the whole look of the edited set.
void PreviewOnTachogram(TMainForm& form, const shell::PreferenceSet& p) {
    TachogramChart* chart = form.Chart();
    if (!chart) return;
    // The grid switch is taken from the chart's current style, so a preview leaves the grid as it
    // is.
    chart->ApplyStyle(TachogramStyle(p, form.palette(), chart->Style().showGrid));
    chart->Redraw();
}

}  // namespace

TDesktopForm& DesktopForm(TMainForm& form) {
    // Only direct children are searched, so a dialog of that name deeper in the window is not
    // picked up.
    if (auto* dialog = form.findChild<TDesktopForm*>(QStringLiteral("DesktopForm"), Qt::FindDirectChildrenOnly)) {
        return *dialog;
    }
    return *new TDesktopForm(&form);
}

bool RunPreferences(TMainForm& form, int page) {
    TDesktopForm& dialog = DesktopForm(form);
    if (page == desktop::kSystemPage) return dialog.ExecuteSystemPage(form.Session());
    // The AR Spectrum page also shows the grid resolution of the AR spectra, 1 / ARPointsPerHz, and sets it on OK.
    shell::SystemSettings& sys = form.Session().system;
    const bool arPage = page == desktop::kArPage;
    // The dialog shows a step in Hz while the session holds points per Hz: 100 points give 0.01.
    // The lower bound of 1 keeps a stored zero from dividing by zero.
    if (arPage) dialog.resEdit()->setValue(1.0 / std::max(1, sys.ARPointsPerHz));
    const bool accepted = dialog.ExecuteChartPage(
        page, form.Session().settings, [&form](const shell::PreferenceSet& p) { PreviewOnTachogram(form, p); },
        [&form] { form.Opcija(); });
    if (accepted && arPage) {
        // A step of zero or less leaves the session's resolution unchanged.
        const double resolution = dialog.resEdit()->value();
        if (resolution > 0) sys.ARPointsPerHz = shell::ARPointsPerHzOf(resolution);
    }
    return accepted;
}

void InstallDesktopHooks(MainFormHooks& hooks) {
    hooks.preferences = [](TMainForm& form, int page) { return RunPreferences(form, page); };
    hooks.about = [](QWidget* parent) {
        const TMainForm* form = MainFormOf(parent);
        ShowAboutBox(form ? form->Session().identity : shell::Identity{}, parent);
    };
    hooks.chartEditor = [](QCustomPlot& chart, QWidget* parent) { common_ui::ShowChartEditor(chart, parent); };
}

}  // namespace shell_ui
