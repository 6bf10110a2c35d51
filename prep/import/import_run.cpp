/*
 * Runs one import from the checks to the commit and decides afterwards whether the source file may
 * go. RunImportConversion converts into a temporary ECG work file, prepares the marker file beside
 * it and puts them in place at the end. DeleteSourceWanted is meant for the time after that, as it
 * inspects the finished ECG work file.
 */
#include "prep/import/import_run.h"

#include <memory>
#include <optional>
#include <system_error>

#include "common/atomic_file.h"
#include "common/numbers.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/rr_work_file.h"

namespace importer {

namespace {

// Compares the files themselves, not their spelling, so two paths to one file match. A missing or
// empty `b`, or an error, counts as different.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::exists(b, ec) && std::filesystem::equivalent(a, b, ec);
}

}  // namespace

std::string MarkerWorkFileText(const std::vector<ImportMarker>& markers) {
    std::string text;
    for (const ImportMarker& m : markers) {
        // Whole milliseconds as integers, fractions with up to three decimals; never the locale's comma.
        const double ms = m.timeMs;
        // 1000.0 is written as "1000", while 12.5 keeps its fraction.
        text += ms == static_cast<double>(common::Round(ms)) ? std::to_string(common::Round(ms))
                                                             : common::FormatShortest(ms);
        text += '\t';
        // A TAB or line break in a label would break the one-line record. The cast keeps bytes
        // from 128 on, negative where char is signed, from being taken for control characters.
        for (char c : m.label) text += static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c;
        text += "\r\n";
    }
    return text;
}

ConversionResult RunImportConversion(const AcquisitionReader& reader, ConversionRequest request,
                                     const ImportTargets& targets, const std::vector<ImportMarker>& markers,
                                     const ProgressFn& progress) {
    CheckChannel(reader, request.channel);
    CheckImportRate(request.rate, request.runFilter);
    // Only raises the caller's minimum; the request is a copy, so the caller's own stays as it
    // was.
    request.minSamples = std::max(request.minSamples, kMinUsableSamples);
    MakeWorkFileFolder(targets.ecgWorkFile);
    // Room is needed only for the samples from firstSample on.
    CheckFreeSpace(targets.ecgWorkFile,
                   reader.Channels()[static_cast<std::size_t>(request.channel)].sampleCount - request.firstSample);

    prep::EcgWorkFileWriter ecg(targets.ecgWorkFile);
    ConversionResult result = ConvertChannel(reader, request, ecg, progress);
    if (result.cancelled) return result;  // both temporaries are dropped
    std::optional<common::AtomicOutFile> markerFile;
    if (!markers.empty()) {
        markerFile.emplace(targets.markerWorkFile);
        markerFile->Write(MarkerWorkFileText(markers));
    }
    // Commit: the large ECG work file first (its flush and sync are what can fail on a full disk), then the small
    // marker file, whose data is already written to its temporary.
    ecg.Finish(request.rate);
    if (markerFile) {
        markerFile->Commit();
    } else if (!targets.markerWorkFile.empty()) {
        std::error_code ec;
        // Removing a file that does not exist sets no error, so only a real failure throws.
        std::filesystem::remove(targets.markerWorkFile, ec);
        if (ec)
            throw ImportError(DiagnosticKind::kIo, "File I/O error: cannot remove " + targets.markerWorkFile.string());
    }
    return result;
}

bool DeleteSourceWanted(DeleteSourceChoice choice, const std::filesystem::path& source, const ImportTargets& targets,
                        std::int64_t expectedSamples, const std::function<bool()>& ask) {
    if (choice == DeleteSourceChoice::kNo) return false;
    if (SameFile(source, targets.ecgWorkFile) || SameFile(source, targets.markerWorkFile)) return false;
    // With the targets in the import folder, the recording in hand lies one level up; its ECG, RR
    // and marker files are compared there.
    if (const std::filesystem::path dir = targets.ecgWorkFile.parent_path(); dir.filename() == prep::kImportFolderName)
        for (const char* name : {prep::kEcgWorkFileName, prep::kRrWorkFileName, prep::kMarkerWorkFileName})
            if (SameFile(source, dir.parent_path() / name)) return false;
    const prep::EcgFileInfo info = prep::InspectEcgWorkFile(targets.ecgWorkFile);
    if (!info.trailer_rate || info.SampleCount() != expectedSamples) return false;
    // Asked last, so the user sees the question only when deletion is otherwise allowed. "Yes"
    // does not call `ask`, and an empty `ask` counts as no.
    return choice != DeleteSourceChoice::kAsk || (ask && ask());
}

}  // namespace importer
