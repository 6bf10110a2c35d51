#pragma once
// The import window of Data Translation raw files (TRawFileForm, "Data Translation® Format"), of the older layout:
// the file has no header the program can read, so the user states the sampling rate, the number of channels, the
// header size and the ECG channel in numeric fields, and "Apply" redraws the preview of 10000 frames with them.
// There is no zero line or polarity: every sample is multiplied by "ECG Gain :" and rounded. "Continue" converts
// the channel with the fields as they stand. A value typed outside a field's range is refused with its message,
// and the field gets back the value of the last preview.

#include <QDialog>

#include <filesystem>

#include "prep/import/formats.h"
#include "prep/import/import_run.h"
#include "prep/import/import_settings.h"

class QButtonGroup;
class QCheckBox;
class QCustomPlot;
class QLabel;
class QProgressBar;
class QPushButton;

namespace common_ui {
class NumericEdit;
}
namespace prep_ui {
class TMainForm;
}

namespace prep_import_ui {

class TRawFileForm : public QDialog {
    Q_OBJECT
public:
    // The fields are preset from `settings`; the ECG channel field takes 1 .. its channel count. `band`: the
    // cut-offs of the detection run's band-pass, applied when "Filter*" is checked.
    TRawFileForm(const importer::TImportSettings& settings, std::filesystem::path source,
                 importer::ImportTargets targets, const importer::RunFilter& band = {}, QWidget* parent = nullptr);
    ~TRawFileForm() override;

    void FormCreate();  // showing: the preview with the preset fields
    void ApplyClick();  // "Apply": the preview with the fields as they stand
    void OKBtnClick();  // "Continue"

    // The fields as the dialog leaves them (the handler stores them after "Continue").
    const importer::TImportSettings& Settings() const { return s_; }
    int ConvertedRate() const { return rate_; }
    // The source the user chose to delete after "Continue" (empty: none); the detection run deletes it on its commit.
    const std::filesystem::path& SourceToDelete() const { return sourceToDelete_; }
    // Why "Continue" is refused: the preview cannot be read, or the detection run could not use the rate with the
    // filter as chosen; empty when it may convert.
    QString PreviewError() const { return previewError_.isEmpty() ? rateError_ : previewError_; }
    QCustomPlot* Chart() const { return chart_; }

private:
    bool ReadFields();  // validates and takes the fields; false when one is refused
    void LoadPreview();
    void ShowRefusal();
    importer::TImportSettings s_;
    importer::TImportSettings previewed_;  // the values the last preview was drawn with
    std::filesystem::path source_;
    importer::ImportTargets targets_;
    importer::RunFilter band_;
    std::filesystem::path sourceToDelete_;
    int rate_ = 0;
    bool converting_ = false, cancelRequested_ = false;
    QString previewError_, rateError_;

    QCustomPlot* chart_ = nullptr;
    common_ui::NumericEdit* rateEdit_ = nullptr;
    common_ui::NumericEdit* channelsEdit_ = nullptr;
    common_ui::NumericEdit* headerEdit_ = nullptr;
    common_ui::NumericEdit* channelEdit_ = nullptr;
    common_ui::NumericEdit* gainEdit_ = nullptr;
    QCheckBox* filtBox_ = nullptr;
    QButtonGroup* deleteGroup_ = nullptr;
    QPushButton* applyBtn_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* errorLabel_ = nullptr;
};

// The handler of format code 7: shows the window for `file`; after "Continue" stores the fields in `settings`,
// writes [RAW Format] and starts the detection run. Returns false for "Back" (the section is read again).
bool RunRawDialog(prep_ui::TMainForm& form, const importer::FormatInfo& format, const std::filesystem::path& file,
                  importer::TImportSettings& settings);

}  // namespace prep_import_ui
