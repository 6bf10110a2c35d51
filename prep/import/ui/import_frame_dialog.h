#pragma once
// The import frame dialog shared by the formats whose file needs the user's rate, offset or channel: a preview of
// the chosen channel as the detector will receive it (rescale, zero line, polarity, optional band-pass), the
// channel, "Delete Source File", and "Continue", which converts the channel into the ECG work file (together with
// the marker work file) and applies the delete choice. While converting, "Back" cancels; the previous work files
// then stay as they were.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "prep/import/acquisition_reader.h"
#include "prep/import/import_run.h"
#include "prep/import/import_settings.h"
#include "prep/import/ui/file_info_dialog.h"

class QButtonGroup;
class QCheckBox;
class QCustomPlot;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace common_ui {
class NumericEdit;
}

namespace prep_import_ui {

struct FrameConfig {
    QString caption;                        // "One Channel Binary Format - <file>"
    std::filesystem::path source;           // the file chosen
    bool rateField = false;                 // "Smpl. rate (Hz):" (files without a rate)
    bool offsetField = false;               // "Offset (sampl.):"
    bool offsetIsFirstSample = true;        // the offset skips samples of the stream (else the reader lays it out)
    bool channelSpin = false;               // "ECG is recorded" ... "in channel:"
    double lowFreq = 0.5, highFreq = 40.0;  // band-pass of the preview and of the detection run (with "Filter*")
    int previewSamples = 4000;              // samples the preview shows
    // Opens the file with the fields as they stand (rate, offset, channel count); throws ImportError.
    std::function<std::unique_ptr<importer::AcquisitionReader>(const importer::TImportSettings&)> open;

    // The window's own caption above the controls ("Poly-5/TMS32 Format"); none when empty.
    QString formCaption;
    // The format's own labels beside the controls ("Num. of channels:", "Channel ID:", ...), read again whenever
    // the preview is read again (open reader, 0-based channel).
    std::function<std::vector<InfoRow>(const importer::AcquisitionReader&, int channel)> particulars;
    // A "File Info" button when set: opens the File Info window titled `fileInfoTitle` with these rows.
    QString fileInfoTitle;
    std::function<std::vector<InfoRow>(const importer::AcquisitionReader&)> fileInfo;
    // The format's markers, written to the marker work file together with the ECG work file on "Continue".
    std::function<std::vector<importer::ImportMarker>(const importer::AcquisitionReader&)> markers;
    // The zero line in work-file units for a "Zero Line Offset" percentage and the chosen channel (0-based);
    // ZeroAdj x 4096 / 100 when not set.
    std::function<double(const importer::AcquisitionReader&, int channel, int zeroAdj)> zeroLevel;
    // What the reader noticed and read past (a data file shorter than its header says, ...): shown in the window as
    // warnings, "Continue" stays enabled.
    std::function<std::vector<std::string>(const importer::AcquisitionReader&)> notes;
    // The recording's start as the file gives it (date text, time text), handed on with the work file.
    std::function<std::pair<std::string, std::string>(const importer::AcquisitionReader&)> startTexts;
    double gainMax = 10000;  // upper limit of "Rescale:"
};

class ImportFrameDialog : public QDialog {
    Q_OBJECT
public:
    ImportFrameDialog(FrameConfig config, importer::TImportSettings settings, importer::ImportTargets targets,
                      QWidget* parent = nullptr);
    ~ImportFrameDialog() override;

    // The record as the dialog leaves it (the caller writes it on "Continue").
    const importer::TImportSettings& Settings() const { return s_; }
    int ConvertedRate() const { return rate_; }
    std::int64_t ConvertedSamples() const { return samples_; }
    // The source the user chose to delete after "Continue" (empty: none); the detection run deletes it on its commit.
    const std::filesystem::path& SourceToDelete() const { return sourceToDelete_; }
    // Why "Continue" is refused, as the window shows it: the file or channel cannot be read, holds too few samples
    // to convert, or the detection run could not use its rate (with the filter as chosen); empty when it may convert.
    QString PreviewError() const;

    // The controls' actions, also called by the tests.
    void Reload();     // reads the preview again (fields, channel)
    void Filtriraj();  // filter step and drawing
    void Continue();   // "Continue"
    void Back();       // "Back"; cancels a running conversion
    QCustomPlot* Chart() const { return chart_; }
    // The reader of the file as last opened (null when it could not be opened).
    const importer::AcquisitionReader* Reader() const { return reader_.get(); }
    void ShowFileInfo();  // "File Info"
    // The particular labels as shown (label, value), in order.
    std::vector<InfoRow> Particulars() const;

private:
    void Risi();
    void CheckRate();
    void ReadFields();
    void ShowParticulars();
    double ZeroLevel() const;
    double ChannelRate() const;  // the rate the window shows
    int RateForConversion() const;
    FrameConfig c_;
    importer::TImportSettings s_;
    importer::ImportTargets targets_;
    std::unique_ptr<importer::AcquisitionReader> reader_;
    std::vector<double> previewRaw_, previewShown_;
    bool previewLoaded_ = false;
    bool converting_ = false, cancelRequested_ = false;
    std::filesystem::path sourceToDelete_;
    int rate_ = 0;
    std::int64_t samples_ = 0;
    QString previewError_, countError_, rateError_;
    QString facts_;  // the information line of a readable channel

    QCustomPlot* chart_ = nullptr;
    common_ui::NumericEdit* rateEdit_ = nullptr;
    common_ui::NumericEdit* offsetEdit_ = nullptr;
    QSpinBox* channelSpin_ = nullptr;
    QSpinBox* zeroSpin_ = nullptr;
    common_ui::NumericEdit* gainEdit_ = nullptr;
    QCheckBox* invBox_ = nullptr;
    QCheckBox* filtBox_ = nullptr;
    QButtonGroup* deleteGroup_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    QPushButton* fileInfoBtn_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* infoLabel_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QGridLayout* particularsGrid_ = nullptr;
    std::vector<std::pair<QLabel*, QLabel*>> particularLabels_;
};

}  // namespace prep_import_ui
