/*
 * Checks the submenu of default input formats against the Open dialog: its entries, the one that
 * is ticked, and how opening files moves the tick. The fixture starts the main window with the
 * import dispatcher installed and finds the menu through its action. The second test triggers a
 * menu item with its answers queued in `prompts`, then compares the filters and folders that the
 * Open dialog was given with the ini file.
 */
#include "prep/import/ui/default_format_menu.h"

#include <QAction>
#include <QMenu>

#include "prep/import/ui/import_dispatcher.h"
#include "prep/import/ui/vitaport_window.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/import/ui/open_filters.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;

class DefaultFormatMenuTest : public prep_test::PrepFormTest {
protected:
    void SetUp() override {
        PrepFormTest::SetUp();
        prep_import_ui::InstallImportDispatcher(parts);
        Start();
    }
    QMenu* Menu() { return form->findChild<QAction*>(QStringLiteral("DefaultInputFormat1"))->menu(); }
    // Gives the object name of the first ticked item, or an empty string when none is ticked.
    QString Checked() {
        for (QAction* a : Menu()->actions())
            if (a->isChecked()) return a->objectName();
        return {};
    }
    // Creates the folder as well, since the tests check which folder is remembered. The second
    // byte of each pair wraps at 256 to stay within a byte.
    fs::path Recording(const char* folder, const char* name) {
        fs::create_directories(dataDir / folder);
        import_fixtures::Bytes b;
        for (int i = 0; i < 12000; ++i) b.U8(0x08).U8(i % 256);
        return import_fixtures::Write(dataDir / folder / name, b.str());
    }
};

TEST_F(DefaultFormatMenuTest, ItemsFollowTheOpenFilterAndTheDefaultFormat) {
    const auto items = Menu()->actions();
    ASSERT_EQ(items.size(), 23);
    EXPECT_EQ(items.front()->text(), QStringLiteral("AcqKnowledge\u2122 format (*.ACQ)"));
    EXPECT_EQ(items.front()->objectName(), QStringLiteral("w0"));
    EXPECT_EQ(items[2]->text(),
              QStringLiteral("Binary format - single channel  files (*.ECG)"));  // the extension in use
    EXPECT_EQ(items[20]->text(), QStringLiteral("Text format (*.TXT)"));
    EXPECT_EQ(items.back()->text(), QStringLiteral("Vitaport\u2122 format (*.VPD)"));
    // Object names do not follow the position: the last of the 23 items is w7. Look items up by
    // name, not by a number worked out from their place.
    EXPECT_EQ(items.back()->objectName(), QStringLiteral("w7"));
    EXPECT_EQ(Checked(), QStringLiteral("w2"));  // a fresh installation's default, the single-channel binary files
}

// Choosing Vitaport in the menu opens the Open dialog on it; "Back" returns to the Open dialog with the same format
// in the folder of the file; a file chosen under another entry then makes that format the default.
TEST_F(DefaultFormatMenuTest, ItemOpensTheOpenDialogAndEveryOpenRemembersFormatAndFolder) {
    const fs::path vpd = Recording("vitaport", "night.vpd");
    // The same file is picked twice, first as Vitaport and then as Embla; the empty name cancels
    // the third Open dialog.
    prompts.openFiles = {QString::fromStdString(vpd.string()), QString::fromStdString(vpd.string()), QString()};
    prompts.openFilterIndexes = {kVitaportFilter, kEmblaFilter};
    prompts.dialogs = {[](QDialog& d) {
                           d.reject();  // "Back" from the Vitaport dialog
                           return d.result();
                       },
                       [](QDialog& d) {
                           d.reject();  // "Back" from the Embla dialog
                           return d.result();
                       }};
    form->findChild<QAction*>(QStringLiteral("w7"))->trigger();
    ASSERT_EQ(prompts.openFilterShown.size(), 3u);
    EXPECT_EQ(prompts.openFilterShown[0], kVitaportFilter);
    EXPECT_EQ(prompts.openFilterShown[1], kVitaportFilter);
    EXPECT_EQ(prompts.openFoldersShown[1], QString::fromStdString((dataDir / "vitaport").string()));
    // The new format holds although its dialog was left with "Back": choosing the file is enough,
    // no conversion is needed.
    EXPECT_EQ(prompts.openFilterShown[2], kEmblaFilter);
    EXPECT_EQ(prompts.openFoldersShown[2], QString::fromStdString((dataDir / "vitaport").string()));
    EXPECT_EQ(Checked(), QStringLiteral("w4"));
    // The stored number is not the digit in the item's name: 6 here goes with w4.
    EXPECT_EQ(Ini().ReadInt("General", "default format", 0), 6);
    EXPECT_EQ(Ini().ReadString("Vitaport", "source directory", ""), (dataDir / "vitaport").string());
    // Each format keeps its folder in its own section; both show the same one here only because
    // the same file was opened under both.
    EXPECT_EQ(Ini().ReadString("Embla", "source directory", ""), (dataDir / "vitaport").string());
    EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
}

}  // namespace
