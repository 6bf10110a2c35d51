#pragma once
// File/Open of the preparation program: the Open dialog with the 23 formats, the wrong-file window, the import
// dialogs and the hand-over to the detection run, on the Open loop of prep/import/dispatch.h. The current
// recording stays until an import has converted its file.

#include <QDialog>

#include <filesystem>
#include <map>

#include "prep/import/dispatch.h"
#include "prep/import/import_settings.h"

namespace prep_ui {
class TMainForm;
struct ProgramParts;
}  // namespace prep_ui

namespace prep_import_ui {

// The wrong-file window (TExForm): caption "Information", five labels, the "click here." link, the export note.
class TExForm : public QDialog {
    Q_OBJECT
public:
    explicit TExForm(const importer::WrongFileTexts& texts, QWidget* parent = nullptr);
    QString Texts() const;  // the labels and the note as shown, one per line (empty ones left out)
};

class ImportDispatcher : public importer::ImportUi {
public:
    explicit ImportDispatcher(prep_ui::TMainForm& form);

    std::optional<Choice> ChooseFile(int formatCode, const std::filesystem::path& folder) override;
    void ShowWrongFile(const importer::FormatInfo& format, const importer::Recognition& recognition,
                       const std::filesystem::path& file) override;
    void ShowMessage(const std::string& text) override;
    bool RunImportDialog(const importer::FormatInfo& format, const std::filesystem::path& file,
                         const importer::Recognition& recognition) override;

    // Open1Click: the loop from the Open dialog to an imported recording (or a cancelled Open dialog).
    void Run();

private:
    importer::TImportSettings& Record(int code);
    prep_ui::TMainForm& form_;
    std::map<int, importer::TImportSettings> records_;
};

// Puts the dispatcher into the program's parts: File/Open and the File menu's "Default Input Format" items; and
// every format's import window into its row of the format table.
void InstallImportDispatcher(prep_ui::ProgramParts& parts);

// The web folder of the example recordings behind the wrong-file window's link.
inline constexpr const char* kExampleWebFolder = "https://www.example.org/ecg-samples/";

}  // namespace prep_import_ui
