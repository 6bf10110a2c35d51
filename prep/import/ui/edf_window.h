#pragma once
// The EDF import dialog (TEDFFileForm, "European Data Format") and its information window (TEDFInfoForm, "EDF File
// Information"). Besides the import frame's controls it offers the byte order of the samples ("Endian Format"),
// shows each channel in its physical units (or in stored units without scaling), skips the start offset of the
// settings (seconds) and hands on the recording's start moved on by that offset. "Continue" converts the chosen
// channel so that its physical window fills the detector's 4096 units; a channel below 100 Hz gets a warning first.

#include <QDialog>

#include <filesystem>
#include <memory>

#include "prep/import/edf_import.h"
#include "prep/import/formats.h"
#include "prep/import/import_run.h"
#include "prep/import/import_settings.h"

class QButtonGroup;
class QCheckBox;
class QCustomPlot;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace common_ui {
class NumericEdit;
}
namespace prep_ui {
class TMainForm;
}

namespace prep_import_ui {

// The [Europe] choices the dialog works on.
struct EdfChoices {
    importer::TImportSettings base;  // ECG channel, gain, zero line, polarity, filter, delete choice
    double Offset = 0;               // seconds skipped at the start; only the settings file sets it
    bool LittleEndian = true;        // "little endian"
};

// "EDF File Information": the file's facts in one grid, the selected channel's in another.
class TEDFInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TEDFInfoForm(QWidget* parent = nullptr);
    QTableWidget* Grid1() const { return grid1_; }
    QTableWidget* Grid2() const { return grid2_; }
    QLabel* Label1() const { return label1_; }  // "Selected channel  =  n"
    QLabel* Label2() const { return label2_; }  // the file name

private:
    QTableWidget* grid1_;
    QTableWidget* grid2_;
    QLabel* label1_;
    QLabel* label2_;
};

class TEDFFileForm : public QDialog {
    Q_OBJECT
public:
    TEDFFileForm(std::filesystem::path source, EdfChoices choices, importer::ImportTargets targets, double lowFreq,
                 double highFreq, QWidget* parent = nullptr);
    ~TEDFFileForm() override;

    const EdfChoices& Choices() const { return c_; }
    int ConvertedRate() const { return rate_; }  // EdfSamplingRate
    importer::EdfStart Start() const { return start_; }
    // The source the user chose to delete after "Continue" (empty: none); the detection run deletes it on its commit.
    const std::filesystem::path& SourceToDelete() const { return sourceToDelete_; }
    QString HeaderError() const { return headerError_; }
    // Why "Continue" is refused, as the window shows it (the header, the channel, too few samples, the rate); empty
    // when it may convert.
    QString Refusal() const;
    const importer::EdfReader* Reader() const { return edf_.get(); }
    QCustomPlot* Chart() const { return chart_; }

    // The handlers, also called by the tests.
    void PretvoriEDF();    // reads the header with the chosen byte order, then the preview
    void PodatkiVBuf();    // reads the preview of the channel shown
    void Filtriraj();      // filter step, then drawing
    void Risi();           // drawing
    void Continue();       // OKBtnClick
    void Back();           // CancelBtnClick; cancels a running conversion
    void ButtonFIClick();  // "File Info"

private:
    int Channel() const;  // 0-based channel shown
    double ChannelRate() const;
    void FillLabels();
    std::filesystem::path source_;
    EdfChoices c_;
    importer::ImportTargets targets_;
    double lowFreq_, highFreq_;
    std::unique_ptr<importer::EdfReader> edf_;
    importer::EdfScaling scaling_;
    std::vector<double> previewRaw_, previewShown_;
    int pendingChannel_ = 1;  // the settings' channel is taken at the first reading of the header
    bool previewLoaded_ = false;
    bool previewFiltered_ = false;
    bool converting_ = false, cancelRequested_ = false;
    std::filesystem::path sourceToDelete_;
    int rate_ = 0;
    importer::EdfStart start_;
    QString headerError_, previewError_, countError_, rateError_;
    QString notes_;  // the reader's warnings

    QCustomPlot* chart_ = nullptr;
    QSpinBox* channelSpin_ = nullptr;
    QSpinBox* zeroSpin_ = nullptr;
    common_ui::NumericEdit* gainEdit_ = nullptr;
    QCheckBox* invBox_ = nullptr;
    QCheckBox* filtBox_ = nullptr;
    QButtonGroup* deleteGroup_ = nullptr;
    QButtonGroup* endianGroup_ = nullptr;
    QLabel *labelCN_ = nullptr, *labelCL_ = nullptr, *labelCU_ = nullptr, *labelSR_ = nullptr, *labelNC_ = nullptr;
    QLabel* noteLabel_ = nullptr;     // the reader's warnings
    QLabel* messageLabel_ = nullptr;  // the refusal
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    QPushButton* infoBtn_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

// EDFEuropedataformat1Click after the recognition test: presets the dialog from [Europe], shows it, and on
// "Continue" writes the section and starts the detection run at the channel's rate; false after "Back".
bool RunEdfImport(prep_ui::TMainForm& form, importer::TImportSettings& record, const importer::FormatInfo& format,
                  const std::filesystem::path& file);

// A duration as the information windows show it: "hh : nn : ss.zzz", hours counted on past 24.
QString InfoDuration(double seconds);

}  // namespace prep_import_ui
