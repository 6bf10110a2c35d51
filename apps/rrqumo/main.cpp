// Program entry of the preparation program: the application, the main window, the message loop.

#include "apps/rrqumo/application.h"
#include "common/platform/qsettings_registry.h"
#include "common/ui/prompt.h"
#include "prep/import/ui/import_dispatcher.h"
#include "prep/shell/ui/main_form.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    rrqumo::SetUpApplication();

    platform::QSettingsRegistry registry;
    // File/Open and the File menu's default-format items come from the import windows.
    prep_ui::ProgramParts parts;
    prep_import_ui::InstallImportDispatcher(parts);

    prep_ui::StartOptions options;
    options.registry = &registry;
    options.parts = &parts;
    options.arguments = QApplication::arguments().mid(1);
    options.edition = QUMO_EDITION_LETTER;
    // Without an installation entry in the registry the program's own folder holds its settings and work files;
    // the analysis program is the one built beside it, in the same folder.
    options.currentDir = QApplication::applicationDirPath();
    options.qumoDirFallback = QApplication::applicationDirPath();

    try {
        prep_ui::TMainForm form(options);
        form.show();
        return app.exec();
    } catch (const std::exception& e) {
        common_ui::ShowError(nullptr, QString::fromUtf8(e.what()));
        return 1;
    }
}
