#include "analysis/shell/ui/desktop_hooks.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/ui/about_box.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/main_form_hooks.h"
#include "analysis/shell/ui/preferences_dialog.h"
#include "analysis/shell/ui/tachogram_chart.h"
#include "common/ui/chart_editor_dialog.h"
#include "common/ui/colours.h"

namespace shell_ui {

namespace pk = shell::pref;

namespace {

TMainForm* MainFormOf(QObject* object) {
    for (QObject* o = object; o; o = o->parent()) {
        if (auto* form = qobject_cast<TMainForm*>(o)) return form;
    }
    return nullptr;
}

// What page 1 shows at once on the tachogram: the plot, panel, grid and axis colours, the gradient (its start
// colour, direction and visibility) and the pen width. The other controls take effect when the set is applied.
void PreviewOnTachogram(TMainForm& form, const shell::PreferenceSet& p) {
    TachogramChart* chart = form.Chart();
    if (!chart) return;
    const QPalette palette = form.palette();
    auto colour = [&](pk::ColourKey k) { return common_ui::ColourFromStored(pk::Get(p, k).raw, palette); };
    ChartStyle style = chart->Style();
    style.plot = colour(pk::tacho::Plot);
    style.panel = colour(pk::tacho::Panel);
    style.grid = colour(pk::tacho::Grid);
    style.axis = colour(pk::tacho::Axis);
    style.gradientStart = colour(pk::tacho::EndColour);
    style.gradientVisible = pk::Get(p, pk::tacho::GradientVisible);
    style.gradientDirection = pk::Get(p, pk::tacho::GradientDirection);
    style.widerPen = pk::Get(p, pk::tacho::WiderPen);
    chart->ApplyStyle(style);
    chart->Redraw();
}

}  // namespace

TDesktopForm& DesktopForm(TMainForm& form) {
    if (auto* dialog = form.findChild<TDesktopForm*>(QStringLiteral("DesktopForm"), Qt::FindDirectChildrenOnly)) {
        return *dialog;
    }
    return *new TDesktopForm(&form);
}

bool RunPreferences(TMainForm& form, int page) {
    TDesktopForm& dialog = DesktopForm(form);
    if (page == 4) return dialog.ExecuteSystemPage(form.Session());
    return dialog.ExecuteChartPage(
        page, form.Session().settings, [&form](const shell::PreferenceSet& p) { PreviewOnTachogram(form, p); },
        [&form] { form.Opcija(); });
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
