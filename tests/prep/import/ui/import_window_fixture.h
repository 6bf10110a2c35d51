#pragma once
// What the import window tests share: the main window with the import windows behind File/Open, and what an
// import window shows (its labels, its File Info rows) as label/value pairs.

#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <utility>
#include <vector>

#include "prep/import/ui/file_info_dialog.h"
#include "prep/import/ui/import_dispatcher.h"
#include "prep/import/ui/import_frame_dialog.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace import_window_test {

// A minute of synthetic ECG at 200 Hz as a Data Translation raw file (a 512-byte header, the ECG the second of two
// interleaved 16-bit channels) and as an Embla file (an 8-byte header, one channel).
inline import_fixtures::Bytes RawTwoChannelEcg() {
    import_fixtures::Bytes raw;
    raw.Fill(512, 'h');
    for (std::int16_t v : prep_test::SyntheticEcg(200, 60)) raw.I16(0).I16(v);
    return raw;
}
inline import_fixtures::Bytes EmblaEcg() {
    import_fixtures::Bytes embla;
    embla.Fill(8, 'H');
    for (std::int16_t v : prep_test::SyntheticEcg(200, 60)) embla.I16(v);
    return embla;
}

using Rows = std::vector<std::pair<QString, QString>>;

inline Rows Shown(const std::vector<prep_import_ui::InfoRow>& rows) {
    Rows out;
    for (const auto& r : rows) out.emplace_back(r.label, r.value);
    return out;
}

// The label and value of every row of a File Info window.
inline Rows InfoRows(const prep_import_ui::FileInfoDialog& window) {
    Rows out;
    for (int r = 0; r < window.Table()->rowCount(); ++r)
        out.emplace_back(window.Table()->item(r, 0)->text(), window.Table()->item(r, 1)->text());
    return out;
}

class ImportWindowTest : public prep_test::PrepFormTest {
protected:
    void SetUp() override {
        PrepFormTest::SetUp();
        prep_import_ui::InstallImportDispatcher(parts);
        Start(edition);
    }
    // Presses "File Info" of `frame` and notes the File Info window's title and rows.
    void ReadFileInfo(prep_import_ui::ImportFrameDialog& frame, QString& title, Rows& rows) {
        prompts.dialogs.push_back([&title, &rows](QDialog& info) {
            auto& window = dynamic_cast<prep_import_ui::FileInfoDialog&>(info);
            title = window.windowTitle();
            const Rows shown = InfoRows(window);
            rows.insert(rows.end(), shown.begin(), shown.end());
            return static_cast<int>(QDialog::Accepted);
        });
        frame.ShowFileInfo();
    }
    // The answer of an import window that cannot read its file: notes the preview's error and whether "Continue"
    // is enabled, and presses "Back".
    static std::function<int(QDialog&)> NoteRefusalAndGoBack(QString& error, bool& continueEnabled) {
        return [&error, &continueEnabled](QDialog& d) {
            auto& frame = dynamic_cast<prep_import_ui::ImportFrameDialog&>(d);
            error = frame.PreviewError();
            continueEnabled = frame.findChild<QPushButton*>(QStringLiteral("OKBtn"))->isEnabled();
            frame.Back();
            return frame.result();
        };
    }
};

}  // namespace import_window_test
