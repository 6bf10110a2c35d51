// Program entry of the analysis program: the application, the main window (which loads a recording named on the
// command line), the message loop.

#include "analysis/shell/ui/desktop_hooks.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/main_form_launch.h"
#include "analysis/spectral/ui/ar_form.h"
#include "analysis/spectral/ui/fft_form.h"
#include "analysis/stats/ui/stats_pages.h"
#include "common/platform/qsettings_registry.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qumo"));
    QApplication::setOrganizationName(QStringLiteral("Tarvolin"));

    // The dialogs, the analysis launch, the data editor and printing plug into the main window's commands.
    shell_ui::ProgramParts parts;
    shell_ui::InstallDesktopHooks(parts.hooks);
    shell_ui::InstallAnalysisLaunch(parts);
    spectral_ui::InstallFftPage(parts.pages);
    spectral_ui::InstallARPage(parts.pages);
    stats_ui::InstallStatisticsPages(parts);

    platform::QSettingsRegistry registry;
    shell_ui::StartOptions options;
    options.registry = &registry;
    options.parts = &parts;
    options.arguments = QApplication::arguments().mid(1);
    options.edition = QUMO_EDITION_LETTER;
    // Without an installation entry in the registry the program's own folder holds its settings files.
    options.currentDir = QApplication::applicationDirPath();

    shell_ui::TMainForm form(options);
    form.show();
    return app.exec();
}
