#pragma once
// The conversion dialog of Vitaport and Embla recordings (TVPDlgForm), of the older layout: edit fields that take
// effect when "Apply" is pressed, a preview of the converted values (no filter, zero line or inversion), and
// "Continue", which converts with the applied values into the ECG work file (Vitaport at 512 Hz, Embla at its
// rate) and then deals with the source as "Delete Source" says. "Back" leaves the applied values in force.

#include <QDialog>

#include <filesystem>
#include <memory>

#include "prep/import/formats.h"
#include "prep/import/import_run.h"
#include "prep/import/import_settings.h"
#include "prep/import/vitaport_reader.h"

class QButtonGroup;
class QCheckBox;
class QCustomPlot;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace common_ui {
class NumericEdit;
}
namespace prep_ui {
class TMainForm;
}

namespace prep_import_ui {

class TVPDlgForm : public QDialog {
    Q_OBJECT
public:
    // `settings` is the format's record and `deleteSource` ConverterDeleteSource: "Apply" writes into both.
    // `band`: the cut-offs of the detection run's band-pass, applied when "Filter" is checked.
    TVPDlgForm(importer::ConverterSource kind, importer::TImportSettings& settings, int& deleteSource,
               std::filesystem::path source, importer::ImportTargets targets, const importer::RunFilter& band = {},
               QWidget* parent = nullptr);
    ~TVPDlgForm() override;

    void FormCreate();  // showing: the controls of the mode and the preview from the settings
    void ApplyClick();  // "Apply"
    void OKBtnClick();  // "Continue"

    // What the handler reads back after "Continue".
    bool FilterChecked() const;
    int DeleteChoice() const;
    int FormatChoice() const;
    int ConvertedRate() const { return rate_; }
    // The source the user chose to delete after "Continue" (empty: none); the detection run deletes it on its commit.
    const std::filesystem::path& SourceToDelete() const { return sourceToDelete_; }
    // Why "Continue" is refused: the preview cannot be read, or the detection run could not use the work file's
    // rate with the filter as chosen; empty when it may convert.
    QString PreviewError() const { return previewError_.isEmpty() ? rateError_ : previewError_; }
    QCustomPlot* Chart() const { return chart_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadPreview();
    void ShowRefusal();
    int RateChoiceIndex() const;
    importer::ConverterSource kind_;
    importer::TImportSettings& s_;
    int& deleteSource_;
    std::filesystem::path source_;
    importer::ImportTargets targets_;
    importer::RunFilter band_;
    int previewRate_ = 0;    // the work file's rate of the last preview
    int appliedFactor_ = 1;  // Vitaport format factor of the last "Apply" (or of the preset)
    int rate_ = 0;
    std::filesystem::path sourceToDelete_;
    bool errorShown_ = false;
    QString previewError_, rateError_;

    QCustomPlot* chart_ = nullptr;
    common_ui::NumericEdit* offsetEdit_ = nullptr;
    common_ui::NumericEdit* gainEdit_ = nullptr;
    common_ui::NumericEdit* rateEdit_ = nullptr;
    QButtonGroup* rateGroup_ = nullptr;
    QButtonGroup* formatGroup_ = nullptr;
    QButtonGroup* deleteGroup_ = nullptr;
    QCheckBox* filtBox_ = nullptr;
    QSpinBox* channelSpin_ = nullptr;
    QPushButton* applyBtn_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* errorLabel_ = nullptr;
};

// The Vitaport and Embla handler: shows the dialog for `file`; on "Continue" stores the choices, writes the
// sections and starts the detection run. Returns false for "Back".
bool RunConverterDialog(prep_ui::TMainForm& form, const importer::FormatInfo& format, const std::filesystem::path& file,
                        importer::TImportSettings& settings);

}  // namespace prep_import_ui
