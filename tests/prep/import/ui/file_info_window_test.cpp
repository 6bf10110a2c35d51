// The File Info windows show every row of their table at once: the window is as tall as its rows, so no row waits
// behind a scroll bar (the last ones hold the duration and the record's comments).

#include <QApplication>
#include <QScrollBar>
#include <QTableWidget>

#include "tests/prep/import/ui/import_window_fixture.h"
#include "tests/prep/import/ui/open_filters.h"

namespace {

namespace fs = std::filesystem;

using import_window_test::ImportWindowTest;
using prep_import_ui::FileInfoDialog;

// Whether the table shows all its rows, the last one whole, without scrolling.
::testing::AssertionResult AllRowsShown(FileInfoDialog& window) {
    window.show();
    // Showing only posts the layout work; the events have to run before the row rectangles and
    // scroll bar ranges below mean anything.
    QApplication::processEvents();
    QTableWidget* t = window.Table();
    // Checked first because with no rows item(-1, 1) is null, and the next line needs a real item.
    if (t->rowCount() == 0) return ::testing::AssertionFailure() << "no rows";
    const QRect last = t->visualItemRect(t->item(t->rowCount() - 1, 1));
    // The rectangle is in viewport coordinates and bottom() is inclusive: a row at top 30 with
    // height 20 ends at 49 and just fits a view of height 50.
    if (t->verticalScrollBar()->maximum() > 0 || last.bottom() >= t->viewport()->height())
        return ::testing::AssertionFailure() << t->rowCount() << " rows, the last ends at " << last.bottom()
                                             << " in a view of " << t->viewport()->height();
    if (t->horizontalScrollBar()->isVisible()) return ::testing::AssertionFailure() << "a horizontal scroll bar";
    return ::testing::AssertionSuccess();
}

TEST(FileInfoWindow, TableIsAsTallAsItsRows) {
    for (const int rows : {2, 14, 24}) {
        std::vector<prep_import_ui::InfoRow> info;
        for (int r = 0; r < rows; ++r)
            info.push_back({QStringLiteral("Row %1:").arg(r + 1), QStringLiteral("value %1").arg(r + 1)});
        // The last row gets a two-line value, so a height reckoned from one-line rows alone could
        // cut it off.
        info.back() = {QStringLiteral("Comment:"), QStringLiteral("first line\nsecond line of the comment")};
        FileInfoDialog window(QStringLiteral("Test File Information"), info);
        EXPECT_TRUE(AllRowsShown(window)) << rows << " rows";
    }
}

class FileInfoOfRealFiles : public ImportWindowTest {};

TEST_F(FileInfoOfRealFiles, AcqKnowledgeAndMitShowTheirLastRows) {
    const fs::path data(QUMO_SHARED_DATA);
    const struct {
        int filter;
        fs::path file;
        QString lastLabel;
    } cases[] = {
        {kAcqFilter, data / "acq" / "physio-3.8.1.acq", QStringLiteral("Duration")},
        {kMitFilter, data / "mitdb" / "100.hea", QString()},
    };
    for (const auto& c : cases) {
        // The skip leaves the whole test, so a missing first file also skips the second.
        if (!fs::exists(c.file)) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
        SCOPED_TRACE(c.file.string());
        // "Back" in the import window brings up the Open dialog again; the empty second name
        // cancels it.
        prompts.openFiles = {QString::fromStdString(c.file.string()), QString()};
        prompts.openFilterIndexes = {c.filter};
        bool shown = false;
        QString lastLabel;
        prompts.dialogs = {[&](QDialog& d) {
            auto& frame = dynamic_cast<prep_import_ui::ImportFrameDialog&>(d);
            // The info window opens while this handler is still running, so its own handler must
            // be queued before ShowFileInfo is called.
            prompts.dialogs.push_back([&](QDialog& info) {
                auto& window = dynamic_cast<FileInfoDialog&>(info);
                EXPECT_TRUE(AllRowsShown(window));
                const QTableWidget* t = window.Table();
                lastLabel = t->item(t->rowCount() - 1, 0)->text();
                shown = true;
                return static_cast<int>(QDialog::Accepted);
            });
            frame.ShowFileInfo();
            frame.Back();
            return frame.result();
        }};
        form->Open1Click();
        // Without this, an info window that never opened would pass, since the row checks sit
        // inside its handler.
        EXPECT_TRUE(shown);
        // An empty label means that only the row check applies to that file.
        if (!c.lastLabel.isEmpty()) {
            EXPECT_TRUE(lastLabel.startsWith(c.lastLabel)) << lastLabel.toStdString();
        }
    }
}

}  // namespace
