/*
 * Ties four analysis kinds to the forms that show them. Installing only stores the factories; a
 * form is built when its factory is called, and each call makes a new one for the host it is
 * given.
 */
#include "analysis/stats/ui/stats_pages.h"

#include "analysis/shell/ui/main_form_hooks.h"
#include "analysis/stats/ui/hist_form.h"
#include "analysis/stats/ui/scat_form.h"
#include "analysis/stats/ui/segstat_form.h"
#include "analysis/stats/ui/stat_form.h"

namespace stats_ui {

void InstallStatisticsPages(shell_ui::ProgramParts& parts) {
    using shell_ui::AnalysisHost;
    using shell_ui::AnalysisKind;
    // The lambdas capture nothing, so they hold no reference to `parts`.
    parts.pages.SetFactory(AnalysisKind::Statistics,
                           [](AnalysisHost& h) -> QWidget* { return new TStatForm(h, h.HostWidget()); });
    parts.pages.SetFactory(AnalysisKind::Segmented,
                           [](AnalysisHost& h) -> QWidget* { return new TSegStatForm(h, h.HostWidget()); });
    parts.pages.SetFactory(AnalysisKind::Histogram,
                           [](AnalysisHost& h) -> QWidget* { return new THistForm(h, h.HostWidget()); });
    parts.pages.SetFactory(AnalysisKind::Poincare,
                           [](AnalysisHost& h) -> QWidget* { return new TScatForm(h, h.HostWidget()); });
}

}  // namespace stats_ui
