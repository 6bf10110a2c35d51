/*
 * Maps format codes to functions that show the matching import window, and carries an accepted
 * import through to the detection run. InstallImportWindows fills the table. A frame format starts
 * from FrameFor, adds its own fields and callbacks, and goes through RunImportFrame, which shows
 * the dialog and leaves its result to EndConvertingWindow. Other formats pass the same context on
 * to a dialog function of their own. The settings record in the context is shared state: a frame
 * dialog works on a copy, and EndConvertingWindow either takes that copy over or reads the record
 * back from its section.
 */
#include "prep/import/ui/import_windows.h"

#include <system_error>
#include <tuple>
#include <utility>

#include "common/ui/prompt.h"
#include "prep/import/binary_reader.h"
#include "prep/import/text_recording.h"
#include "prep/import/ui/acq_window.h"
#include "prep/import/ui/adc_separator_window.h"
#include "prep/import/ui/custo_med_window.h"
#include "prep/import/ui/cva_window.h"
#include "prep/import/ui/dataquest_window.h"
#include "prep/import/ui/dsi_window.h"
#include "prep/import/ui/dyna_window.h"
#include "prep/import/ui/edf_window.h"
#include "prep/import/ui/import_controls.h"
#include "prep/import/ui/import_dispatcher.h"
#include "prep/import/ui/mednatic_window.h"
#include "prep/import/ui/mit_window.h"
#include "prep/import/ui/mortara_window.h"
#include "prep/import/ui/poly5_window.h"
#include "prep/import/ui/raw_window.h"
#include "prep/import/ui/qt_text.h"
#include "prep/import/ui/son_window.h"
#include "prep/import/ui/text_window.h"
#include "prep/import/ui/vitaport_window.h"
#include "prep/import/ui/wav_window.h"
#include "prep/import/ui/windaq_window.h"
#include "prep/shell/ui/main_form.h"

namespace prep_import_ui {

namespace fs = std::filesystem;
using importer::FormatInfo;
using importer::ImportWindowContext;
using importer::Recognition;

namespace {

// A window on the import frame: `configure` fills the frame for the file.
using ConfigureFn = void (*)(FrameConfig& c, ImportWindowContext& x, const fs::path& file, const Recognition& r);
// The configure function is a template argument, not a captured value, so each instantiation is a
// plain function whose address fits the ImportWindowFn table.
template <ConfigureFn configure>
bool FrameWindow(ImportWindowContext& x, const FormatInfo& format, const fs::path& file, const Recognition& r) {
    // FrameFor has to come first: it sets the source and the band, and configure may then add to
    // them or replace them.
    FrameConfig c = FrameFor(x, format, file);
    configure(c, x, file, r);
    return RunImportFrame(x, format, file, c);
}

QString FileName(const fs::path& file) { return Q(file.filename().string()); }

// One-channel binary files: the only window whose work file can hold the source's bytes unchanged.
bool BinaryWindow(ImportWindowContext& x, const FormatInfo& format, const fs::path& file, const Recognition&) {
    // Written out instead of using FrameWindow, because that template leaves copiesSourceSamples
    // at its default of false.
    FrameConfig c = FrameFor(x, format, file);
    c.caption = QStringLiteral("One Channel Binary Format - ") + FileName(file);
    c.rateField = c.offsetField = true;
    // The path is captured by value because the frame keeps this function and calls it with the
    // current fields. The file carries no rate, so the reader gets the one from the settings.
    c.open = [file](const importer::TImportSettings& s) {
        return importer::OpenSingleChannelBinary(file, s.SamplingRate);
    };
    // The final true lets RunImportFrame mark the work file as holding the source's bytes,
    // provided the settings change no sample.
    return RunImportFrame(x, format, file, c, true);
}

void CardiaxCsvFrame(FrameConfig& c, ImportWindowContext&, const fs::path& file, const Recognition& r) {
    c.caption = QStringLiteral("Cardiax\u2122 CSV Format - ") + FileName(file);
    c.rateField = c.channelSpin = true;
    // The column count found during recognition is copied into the lambda, so the stored function
    // does not depend on the lifetime of `r`.
    c.open = [file, columns = r.columnCount](const importer::TImportSettings& s) {
        return importer::OpenCardiaxCsv(file, columns, s.SamplingRate);
    };
    // The channel argument is ignored because the count is the same whichever channel is chosen.
    c.particulars = [](const importer::AcquisitionReader& reader, int) {
        return std::vector<InfoRow>{{QStringLiteral("Num. of channels:"), QString::number(reader.Channels().size())}};
    };
}

// Text files: a first window of their own with the file's lines, then the frame on the chosen column.
bool TextWindow(ImportWindowContext& x, const FormatInfo& format, const fs::path& file, const Recognition&) {
    // The prepared frame goes in as a starting point; the column, and with it the rest of the
    // frame, is settled inside RunTextImport.
    return RunTextImport(x.dispatcher, x.form, format, file, x.record, FrameFor(x, format, file));
}

// This and the similar functions below adapt a format's Configure function to the ConfigureFn
// signature, dropping the arguments it does not need.
void AcqFrame(FrameConfig& c, ImportWindowContext&, const fs::path& file, const Recognition&) {
    ConfigureAcqFrame(c, file);
}
void WdqFrame(FrameConfig& c, ImportWindowContext&, const fs::path& file, const Recognition&) {
    ConfigureWdqFrame(c, file);
}
void CvaFrame(FrameConfig& c, ImportWindowContext&, const fs::path& file, const Recognition&) {
    ConfigureCvaFrame(c, file);
}
void SonFrame(FrameConfig& c, ImportWindowContext&, const fs::path& file, const Recognition&) {
    ConfigureSonFrame(c, file);
}
// Dyna-Vision: the frame takes the "baseline" of the format's section.
bool DynaWindow(ImportWindowContext& x, const FormatInfo& format, const fs::path& file, const Recognition&) {
    // A ConfigureFn is not given the FormatInfo, and the baseline is looked up by the format's
    // section, so this window builds its frame itself.
    FrameConfig c = FrameFor(x, format, file);
    ConfigureDynaFrame(c, file, x.form.Settings().DynaBaseline(format.section));
    return RunImportFrame(x, format, file, c);
}
void MitFrame(FrameConfig& c, ImportWindowContext&, const fs::path& file, const Recognition&) {
    ConfigureMitFrame(c, file);
}
void MortaraFrame(FrameConfig& c, ImportWindowContext& x, const fs::path& file, const Recognition&) {
    ConfigureMortaraFrame(c, file, &x.form);
}
void DsiRawFrame(FrameConfig& c, ImportWindowContext&, const fs::path& file, const Recognition& r) {
    ConfigureDsiRawFrame(c, file, r);
}
void DsiAsciiFrame(FrameConfig& c, ImportWindowContext&, const fs::path& file, const Recognition& r) {
    ConfigureDsiAsciiFrame(c, file, r);
}
void CustoMedFrame(FrameConfig& c, ImportWindowContext&, const fs::path& file, const Recognition& r) {
    ConfigureCustoMedFrame(c, file, r);
}
void Poly5Frame(FrameConfig& c, ImportWindowContext&, const fs::path& file, const Recognition&) {
    ConfigurePoly5Frame(c, file);
}
void DataquestFrame(FrameConfig& c, ImportWindowContext&, const fs::path& file, const Recognition&) {
    ConfigureDataquestFrame(c, file);
}
void MedNaticFrame(FrameConfig& c, ImportWindowContext& x, const fs::path& file, const Recognition&) {
    // The detector parameters come from the session's current settings at the moment the window
    // opens.
    ConfigureMedNaticFrame(c, file, x.form.Session().settings.detector.MedNaticDetectorParams);
}

// The formats with a dialog of their own.
bool AdcSeparatorWindow(ImportWindowContext& x, const FormatInfo& format, const fs::path& file, const Recognition&) {
    // Unlike the other dialogs here, this one receives the dispatcher and not the settings record.
    return RunAdcSeparator(x.dispatcher, x.form, format, file);
}
bool EdfWindow(ImportWindowContext& x, const FormatInfo& format, const fs::path& file, const Recognition&) {
    return RunEdfImport(x.form, x.record, format, file);
}
bool DataTranslationWindow(ImportWindowContext& x, const FormatInfo& format, const fs::path& file, const Recognition&) {
    return RunRawDialog(x.form, format, file, x.record);
}
// Serves two rows of the table; the format argument tells the dialog which of them it was opened
// for.
bool VitaportEmblaWindow(ImportWindowContext& x, const FormatInfo& format, const fs::path& file, const Recognition&) {
    return RunConverterDialog(x.form, format, file, x.record);
}
bool WavWindow(ImportWindowContext& x, const FormatInfo& format, const fs::path& file, const Recognition&) {
    return RunWavDialog(x.form, format, file, x.record);
}

}  // namespace

FrameConfig FrameFor(const ImportWindowContext& x, const FormatInfo& format, const fs::path& file) {
    // The band of the detector set the run of this format will use, whichever set the last run used.
    const importer::RunFilter band = RunFilterOf(x.form.Session(), format.code, true);
    // Fields not set here keep the defaults of FrameConfig: no rate, offset or channel control and
    // no optional callbacks. A configure function switches on what its format needs.
    FrameConfig c;
    c.source = file;
    c.lowFreq = band.lowHz;
    c.highFreq = band.highHz;
    return c;
}

bool EndConvertingWindow(prep_ui::TMainForm& form, const FormatInfo& format, const fs::path& file,
                         const importer::ImportTargets& targets, importer::TImportSettings& rec, bool accepted,
                         const importer::TImportSettings& left, int rate, const fs::path& sourceToDelete,
                         const std::function<void(prep_ui::ConvertedEcg&)>& complete) {
    if (!accepted) {
        // "Back": the record equals the section again.
        importer::ReadImportSettings(form.Settings().File(), format.section, format.continueKeys, rec);
        return false;
    }
    // The order matters: the assignment replaces the whole record, so the source folder is set
    // after it, and both must be in place before the keys are written. For /data/ecg/a.dat the
    // folder kept is /data/ecg.
    rec = left;
    rec.SourceDir = file.parent_path().string();
    importer::WriteImportSettings(form.Settings().File(), format.section, format.continueKeys, rec);
    prep_ui::ConvertedEcg ecg = ImportedEcg(targets.ecgWorkFile, rate, file, format.code, rec.Filter);
    ecg.deleteSourceOnCommit = sourceToDelete;
    // Runs after `rec` has taken the accepted settings and before the run starts, so the callback
    // can read the final record and its additions still reach the detection run.
    if (complete) complete(ecg);
    form.RunDetection(ecg);
    return true;
}

bool RunImportFrame(ImportWindowContext& x, const FormatInfo& format, const fs::path& file, const FrameConfig& c,
                    bool copiesSourceSamples) {
    importer::TImportSettings& rec = x.record;
    const importer::ImportTargets targets = ImportTargetsOf(x.form.Session());
    ImportFrameDialog dialog(c, rec, targets, &x.form);
    const bool accepted = common_ui::Prompts().ExecDialog(dialog) == QDialog::Accepted;
    return EndConvertingWindow(x.form, format, file, targets, rec, accepted, dialog.Settings(), dialog.ConvertedRate(),
                               dialog.SourceToDelete(), [&](prep_ui::ConvertedEcg& ecg) {
                                   // Only a file copied sample for sample can be a raw recording whose headers the run
                                   // removes.
                                   ecg.holdsSourceBytes = copiesSourceSamples && rec.Offset == 0 &&
                                                          rec.EcgGain == 1.0 && rec.ZeroAdj == 0 && !rec.Invert;
                                   std::error_code ec;
                                   // The marker file is attached only when this frame supplies
                                   // markers, so a file left at that path is not picked up for
                                   // other formats. With the error code, a failed check counts as
                                   // no file instead of throwing.
                                   if (c.markers && fs::exists(targets.markerWorkFile, ec))
                                       ecg.markerFile = targets.markerWorkFile;
                                   // The reader is null when the file could not be opened, so it
                                   // is tested before being dereferenced.
                                   if (c.startTexts && dialog.Reader()) {
                                       // The callback returns the date text first and the time
                                       // text second, matching the order of the tied fields.
                                       std::tie(ecg.start.RecordingDateText, ecg.start.RecordingTimeText) =
                                           c.startTexts(*dialog.Reader());
                                       ecg.start.StartTimeKnown = format.startTimeKnown;
                                   }
                               });
}

void InstallImportWindows() {
    using namespace importer;
    // Formats may share a window function, as the two EDF codes do. A frame format is entered
    // through FrameWindow, a window with its own logic directly.
    const std::pair<FormatCode, ImportWindowFn> windows[] = {
        {kFormatMultichannelAdc, AdcSeparatorWindow},
        {kFormatBinary, BinaryWindow},
        {kFormatVitaport, VitaportEmblaWindow},
        {kFormatEdf, EdfWindow},
        {kFormatText, TextWindow},
        {kFormatEmbla, VitaportEmblaWindow},
        {kFormatDataTranslation, DataTranslationWindow},
        {kFormatAcqKnowledge, FrameWindow<AcqFrame>},
        {kFormatCardiaxCsv, FrameWindow<CardiaxCsvFrame>},
        {kFormatEdf90, EdfWindow},
        {kFormatWinDaq, FrameWindow<WdqFrame>},
        {kFormatMit, FrameWindow<MitFrame>},
        {kFormatVagus, FrameWindow<CvaFrame>},
        {kFormatSon, FrameWindow<SonFrame>},
        {kFormatPoly5, FrameWindow<Poly5Frame>},
        {kFormatDataquest, FrameWindow<DataquestFrame>},
        {kFormatDynaVision, DynaWindow},
        {kFormatMedNatic, FrameWindow<MedNaticFrame>},
        {kFormatDsiRaw, FrameWindow<DsiRawFrame>},
        {kFormatDsiAscii, FrameWindow<DsiAsciiFrame>},
        {kFormatStethWav, WavWindow},
        {kFormatMortara, FrameWindow<MortaraFrame>},
        {kFormatCustoMed, FrameWindow<CustoMedFrame>},
    };
    for (const auto& [code, window] : windows) SetFormatWindow(code, window);
}

}  // namespace prep_import_ui
