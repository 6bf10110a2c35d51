#pragma once
// The import of text recordings in two windows. The first (TTXTFileDlgForm, "TXT Files") shows the first 101
// lines of the file, so the user sees where the numbers start, and asks how many header lines to skip and which
// column holds the ECG; the file is then checked (length, a number at the start of the first data line) and its
// columns counted. The second is the import frame with the sampling rate, rescale, zero line, polarity, filter and
// the fate of the source, on the chosen column; its "Back" returns to the first window.

#include <QDialog>

#include <filesystem>

#include "prep/import/dispatch.h"
#include "prep/import/import_settings.h"
#include "prep/import/text_recording.h"
#include "prep/import/ui/import_frame_dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace common_ui {
class NumericEdit;
}
namespace prep_ui {
class TMainForm;
}

namespace prep_import_ui {

class TTXTFileDlgForm : public QDialog {
    Q_OBJECT
public:
    // `headerLines` and `column` preset "Offset (lines):" and the column.
    TTXTFileDlgForm(const importer::TextPreview& preview, std::int64_t headerLines, int column,
                    QWidget* parent = nullptr);

    std::int64_t HeaderLines() const;
    int Column() const { return column_; }
    QString PreviewText() const;  // the lines as shown

    void SpinButton1UpClick();    // next column, 64 wraps to 1
    void SpinButton1DownClick();  // previous column, 1 wraps to 64
    void Continue();              // "Continue": checks "Offset (lines):" first

private:
    void ShowColumn();
    int column_ = 1;
    QPlainTextEdit* memo_ = nullptr;
    common_ui::NumericEdit* headerEdit_ = nullptr;
    QLabel* columnLabel_ = nullptr;
};

// The handler of format code 5 for `file`: the first window, the checks, the frame (`frame` holds the source and
// the preview's band-pass), the settings of [Text Format] and the detection run. Returns false when the user went
// back to the Open dialog.
bool RunTextImport(importer::ImportUi& ui, prep_ui::TMainForm& form, const importer::FormatInfo& format,
                   const std::filesystem::path& file, importer::TImportSettings& settings, FrameConfig frame);

}  // namespace prep_import_ui
