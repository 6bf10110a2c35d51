#pragma once
// The multichannel ADC file separator: the separator dialog (TSepForm) that shows the file and the channel files
// it will be split into, with the ECG channel, its polarity and the delete choice; the folders dialog (TSepSetForm)
// for the eight output folders and extensions; and the run that splits the file, makes the ECG channel the ECG
// work file and starts the detection run.

#include <QDialog>

#include <array>
#include <filesystem>

#include "prep/import/adc_separator.h"
#include "prep/import/formats.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace prep_ui {
class TMainForm;
}

namespace prep_import_ui {

class ImportDispatcher;

// "ADC Separator - Folders settings".
class TSepSetForm : public QDialog {
    Q_OBJECT
public:
    TSepSetForm(const std::array<std::string, 8>& dirs, const std::array<std::string, 8>& exts, int ecgChannel,
                QWidget* parent = nullptr);
    void BrowseClick(int channel);  // bCH1Click .. bCH8Click, channel 0 .. 7
    void OkClick();                 // "OK": refuses equal extensions
    std::array<std::string, 8> Dirs() const;
    std::array<std::string, 8> Exts() const;  // at most 6 characters each

private:
    std::array<QLineEdit*, 8> dirEdits_{};
    std::array<QLineEdit*, 8> extEdits_{};
};

// "File Separator Settings".
class TSepForm : public QDialog {
    Q_OBJECT
public:
    struct Facts {
        QString path, created;
        std::int64_t seconds = 0;
        int channels = 0;
        std::string baseName;
    };
    TSepForm(const Facts& facts, std::array<std::string, 8>& dirs, std::array<std::string, 8>& exts, int ecgChannel,
             int deleteChoice, bool invert, QWidget* parent = nullptr);

    void ECGch(int index);  // the channel list
    void Button1Click();    // "Folders"
    int EcgChannel() const;
    int DeleteChoice() const;
    bool Invert() const;
    QString Line(int channel) const;  // Lch1 .. Lch8, channel 0 .. 7
    QString Marker(int channel) const;
    QProgressBar* Progress() const { return progress_; }

private:
    void FillLines();
    Facts facts_;
    std::array<std::string, 8>& dirs_;
    std::array<std::string, 8>& exts_;
    std::array<QLabel*, 8> lines_{};
    std::array<QLabel*, 8> markers_{};
    QComboBox* dropDown_ = nullptr;
    QButtonGroup* deleteGroup_ = nullptr;
    QCheckBox* invBox_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

// SepClick: the whole run for `file`. Returns false when the file is refused or the user goes "Back" (the Open
// dialog comes again); true once the file is split and the detection run started.
bool RunAdcSeparator(ImportDispatcher& dispatcher, prep_ui::TMainForm& form, const importer::FormatInfo& format,
                     const std::filesystem::path& file);

}  // namespace prep_import_ui
