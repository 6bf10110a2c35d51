#pragma once
// One import's writing: the chosen channel into the ECG work file and the format's markers into the marker work
// file, both written to temporaries and committed together only when the conversion is complete. A refused,
// failed or cancelled import leaves the previous recording's work files byte-identical. After a committed import
// the source file may be deleted as the user chose.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"

namespace importer {

struct ImportMarker {
    double timeMs = 0;
    std::string label;
};

struct ImportTargets {
    std::filesystem::path ecgWorkFile;     // "Temp1.tmp"
    std::filesystem::path markerWorkFile;  // "Temp.ema", the one marker work file of every format
};

// The marker work file's text: per marker the time in ms written with '.', a TAB and the label with control
// characters replaced by blanks.
std::string MarkerWorkFileText(const std::vector<ImportMarker>& markers);

// Converts with the import's checks: a rate the work file and the detection run take (CheckImportRate with the
// request's run filter), at least kMinUsableSamples samples, room on the disk, then writes the ECG
// work file and, when `markers` is not empty, the marker work file; both replace their targets only together at
// the end. Without markers, a previous marker work file is removed with the commit (it belongs to the recording
// being replaced). Throws ImportError; returns with `cancelled` set when the progress callback stopped it.
ConversionResult RunImportConversion(const AcquisitionReader& reader, ConversionRequest request,
                                     const ImportTargets& targets, const std::vector<ImportMarker>& markers = {},
                                     const ProgressFn& progress = {});

// "Delete Source File": 0 "Yes", 1 "No", 2 "Ask me!".
enum class DeleteSourceChoice { kYes = 0, kNo = 1, kAsk = 2 };

// Decides the delete choice after a complete conversion: the source is to go only when the ECG work file holds
// `expectedSamples` samples with its trailer, and never when it is one of the work files: the targets, and when they
// lie in the import folder (prep/shell/detection_run.h), the work files of the recording in hand beside it. `ask`
// answers "Ask me!" (true deletes). Returns whether the source is to be deleted; nothing is deleted here: the
// detection run deletes it once the import has committed (prep_ui::ConvertedEcg::deleteSourceOnCommit), so that a
// run that finds no R wave leaves it where it was. Throws common::UserError when the work file cannot be read.
bool DeleteSourceWanted(DeleteSourceChoice choice, const std::filesystem::path& source, const ImportTargets& targets,
                        std::int64_t expectedSamples, const std::function<bool()>& ask);

}  // namespace importer
