// The application-wide set-up of the preparation program's entry.

#include "apps/rrqumo/application.h"
#include "common/registry.h"
#include "prep/shell/prep_settings.h"
#include "prep/shell/ui/main_form.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

const ::testing::Environment* const kApplicationQtEnvironment =
    test_support::AddQtEnvironment("rrqumo_application_test", true);

TEST(RRQumoApplication, EachWindowTitleIsTheWindowsOwnCaption) {
    rrqumo::SetUpApplication();
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("RRQumo"));
    EXPECT_EQ(QApplication::organizationName(), QStringLiteral("Tarvolin"));
    // A display name set by the program is what the window system appends to every window's title ("Qumo File
    // Preparation - <display name>"); without one the title is the window's caption alone.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QApplication::applicationName());

    test_support::TempDir dir{"rrqumo_application"};
    const std::filesystem::path program = dir.path() / "RRQumo";
    prep::WriteDefaultPrepSettingsFiles(program, prep::MakeEdition('k'));
    common::MemoryRegistry registry;
    registry.WriteString("Tarvolin/Qumo", "ProgramDir", program.string() + "/");
    prep_ui::StartOptions o;
    o.registry = &registry;
    prep_ui::TMainForm form(o);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Qumo File Preparation"));
}

}  // namespace
