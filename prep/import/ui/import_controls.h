#pragma once
// Controls the import windows share: the "Delete Source File" choice, the hidden progress bar, the "Continue" and
// "Back" row, and dealing with the source once its import is committed.

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "prep/import/import_run.h"

class QBoxLayout;
class QButtonGroup;
class QCustomPlot;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace prep {
struct PrepSession;
}

namespace prep_ui {
struct ConvertedEcg;
}

namespace prep_import_ui {

// The window's bold caption (object name "FormCaption"), added to `into`.
void AddFormCaption(QWidget* parent, QBoxLayout* into, const QString& text);

// The preview chart (object name "Chart1") over seconds, added to `into`: the first graph is the channel's
// preview in yellow, the second the zero line.
QCustomPlot* AddPreviewChart(QWidget* parent, QBoxLayout* into);

// The "Yes", "No", "Ask me!" group box (object name "RadioGroup1", button ids 0 to 2) added to `into`, with
// `choice` (clamped to the three) checked.
QButtonGroup* AddDeleteSourceGroup(QWidget* parent, QBoxLayout* into, const QString& title, int choice);

// The preview band-passed as the detection run will filter the converted channel: `raw` (in the preview's own
// units) is filtered in work-file units, `toWork` work-file units per preview unit (the rescale and any unit
// change of the conversion), rounded there to whole samples and returned in the preview's units again, so that
// the rounding is the work file's whatever the channel's unit. `rate` in Hz; throws when the band does not fit it.
std::vector<double> BandPassedPreview(std::span<const double> raw, double toWork, double lowFreq, double highFreq,
                                      double rate);

// How a message of an import window looks: a fact in the window's text colour, a warning (the window goes on, as
// with a file read only as far as it goes) in dark amber, a refusal ("Continue" stays disabled) in dark red. Every
// import window shows its messages in these three looks only.
enum class MessageKind { kFact, kWarning, kRefusal };

// A word-wrapped message label added to `into`. Its room for `lines` lines is kept whether it has a text or not, so
// that a message coming or going never changes the window's size.
QLabel* AddMessageLabel(QWidget* parent, QBoxLayout* into, const QString& objectName, int lines = 2);

// Shows `text` in `label` in the look of `kind`.
void ShowLabelText(QLabel* label, const QString& text, MessageKind kind);

// A hidden progress bar over 0 to 100, added to `into`; its place stays reserved, so that showing and hiding it
// never changes the window's size.
QProgressBar* AddHiddenProgress(QWidget* parent, QBoxLayout* into);

// The row of the default "Continue" (object name "OKBtn") and "Back" ("CancelBtn") buttons, right-aligned, with
// `leading` (when given) at its left end; added to `into`.
struct ContinueBackButtons {
    QPushButton* ok = nullptr;
    QPushButton* back = nullptr;
};
ContinueBackButtons AddContinueBackRow(QWidget* parent, QBoxLayout* into, QWidget* leading = nullptr);

// Runs `convert` with `ok` disabled and `progress` showing its per cent, keeping the window responsive:
// `converting` is set meanwhile, and setting `cancelRequested` stops it (the result says it was cancelled). An
// error is shown to the user and gives no result.
std::optional<importer::ConversionResult> RunConversionWithProgress(
    QWidget* parent, QPushButton* ok, QProgressBar* progress, bool& converting, bool& cancelRequested,
    const std::function<importer::ConversionResult(const importer::ProgressFn&)>& convert);

// Takes the delete choice for the source after a complete conversion of `samples` samples (DeleteSourceWanted),
// asking "Do you really want to delete NAME?" for "Ask me!". Returns the source when it is to be deleted, else an
// empty path: the window hands it on in ConvertedEcg::deleteSourceOnCommit, and the detection run deletes it only
// when the new recording has replaced the one in hand. A failure is shown to the user and deletes nothing.
std::filesystem::path SourceToDeleteOnCommit(QWidget* parent, importer::DeleteSourceChoice choice,
                                             const std::filesystem::path& source,
                                             const importer::ImportTargets& targets, std::int64_t samples);

// The ECG and marker work files an import into `session` writes: those of the import folder (detection_run.h),
// which the conversion makes and the end of the Open removes.
importer::ImportTargets ImportTargetsOf(const prep::PrepSession& session);

// Why the detection run could not use an import of a channel at `rate` with `filter` (CheckImportRate's text at the
// work file's whole rate); empty when it can. A channel rate that is not a whole number is named as the work file
// rounds it, so that the text's figures agree with the rate the window shows. A window with such a refusal keeps
// "Continue" disabled: converting would replace the loaded recording's work files for nothing.
QString RateRefusal(double rate, const importer::RunFilter& filter);

// The band-pass the detection run of an import of format `formatCode` into `session` puts on the work file when
// `on` (the import's "Filter" choice): the cut-offs of the detector set that run uses.
importer::RunFilter RunFilterOf(const prep::PrepSession& session, int formatCode, bool on);

// The converted recording an import hands to the detection run: its ECG work file at `rate`, the source file
// that names the results, the format and the import's filter choice. Source kind 7 is an imported recording.
prep_ui::ConvertedEcg ImportedEcg(const std::filesystem::path& ecgWorkFile, int rate,
                                  const std::filesystem::path& source, int formatCode, bool filter, int sourceKind = 7);

}  // namespace prep_import_ui
