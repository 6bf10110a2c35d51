#pragma once
// The window of heart-sound WAV recordings: the file's rate, the 500 Hz rate of the processed recording, its
// duration and date, the triangular smoothing width ("Modify" redraws the processed data with a new width; the
// beats do not depend on it), the first seconds of the recording as read ("Original data") and as processed with
// the beats found there ("Processed data"). The beats are found once, over the whole recording, when the window
// opens: the marks are the beats the import places. "Continue" writes them into the RR work file and the processed
// recording as the ECG work file; the detection run then takes the beats as they are.

#include <QDialog>

#include <filesystem>

#include "prep/import/formats.h"
#include "prep/import/heart_sound_beats.h"
#include "prep/import/import_run.h"
#include "prep/import/import_settings.h"

class QButtonGroup;
class QCustomPlot;
class QLabel;
class QPushButton;

namespace common_ui {
class NumericEdit;
}
namespace prep_ui {
class TMainForm;
}

namespace prep_import_ui {

class TWavFileForm : public QDialog {
    Q_OBJECT
public:
    // `options` carries the smoothing width and the three time windows; `rrWorkFile` receives the beats.
    TWavFileForm(std::filesystem::path source, importer::HeartSoundOptions options, int deleteSource,
                 importer::ImportTargets targets, std::filesystem::path rrWorkFile, QWidget* parent = nullptr);

    void ModifyClick();  // "Modify": the processed chart with the width entered
    void Continue();     // "Continue"

    int Smooth() const { return options_.smooth; }
    int DeleteChoice() const;
    // The source the user chose to delete after "Continue" (empty: none); the detection run deletes it on its commit.
    const std::filesystem::path& SourceToDelete() const { return sourceToDelete_; }
    // Why "Continue" is refused, as the window shows it: the file cannot be read or holds no heart beats.
    QString ReadError() const { return readError_; }
    QCustomPlot* OriginalChart() const { return original_; }
    QCustomPlot* ProcessedChart() const { return processed_; }

private:
    void DrawProcessed();
    std::filesystem::path source_;
    importer::HeartSoundOptions options_;
    importer::ImportTargets targets_;
    std::filesystem::path rrWorkFile_;
    std::filesystem::path sourceToDelete_;
    // The whole recording's envelopes and beats: the marks show these beats and "Continue" writes them (the
    // smoothing does not move them).
    importer::HeartSoundRecording recording_;
    QString readError_;

    QCustomPlot* original_ = nullptr;
    QCustomPlot* processed_ = nullptr;
    common_ui::NumericEdit* smoothEdit_ = nullptr;
    QButtonGroup* deleteGroup_ = nullptr;
    QLabel* noteLabel_ = nullptr;     // a cut file, read as far as it goes
    QLabel* messageLabel_ = nullptr;  // why "Continue" is refused
    QPushButton* okBtn_ = nullptr;
};

// The WAV handler: shows the window for `file`; on "Continue" stores the delete choice and the smoothing width
// and hands the beats to the detection run, which neither filters nor detects. Returns false for "Back".
bool RunWavDialog(prep_ui::TMainForm& form, const importer::FormatInfo& format, const std::filesystem::path& file,
                  importer::TImportSettings& settings);

}  // namespace prep_import_ui
