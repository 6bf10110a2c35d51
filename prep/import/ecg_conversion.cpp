/*
 * Refuses unusable sampling rates as ImportError, thins progress to whole per cents, and starts
 * the conversion of raw binary files. BIN2TMP checks the rate before it opens the source, then the
 * offset against the sample count, and only then hands reader, mapping and offset to
 * ConvertChannel. An import's rate is tested first for the work file and then for the detection
 * run.
 */
#include "prep/import/ecg_conversion.h"

#include "common/strings.h"
#include "prep/import/binary_reader.h"
#include "prep/import/diagnostic.h"
#include "prep/shell/detection_run.h"
#include "prep/shell/ecg_work_file.h"

namespace importer {

void CheckWorkFileRate(int samplingRate) {
    if (samplingRate < 1 || samplingRate > prep::kMaxTrailerRate)
        throw ImportError(DiagnosticKind::kBadRate, "Invalid sampling rate " + std::to_string(samplingRate) +
                                                        " Hz: the ECG work file takes 1 to " +
                                                        std::to_string(prep::kMaxTrailerRate) + " Hz.");
}

void CheckImportRate(int rate, const RunFilter& runFilter) {
    CheckWorkFileRate(rate);
    try {
        // The work file check stays outside the try, so its ImportError leaves unchanged.
        prep::CheckDetectionRate(rate, runFilter.on, runFilter.lowHz, runFilter.highHz);
    } catch (const common::UserError& e) {
        throw ImportError(DiagnosticKind::kBadRate, e.what());
    }
}

bool ProgressTracker::Update(std::int64_t done) {
    if (!progress_ || total_ <= 0) return true;
    // At or past the total the figure is 100 without the multiplication. With a total of 300,
    // position 2 gives 0, which is reported because last_ starts at -1, and position 3 gives 1.
    const int pct = static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
    if (pct <= last_) return true;
    last_ = pct;
    return progress_(pct);
}

ConversionResult BIN2TMP(const std::filesystem::path& source, std::int64_t offset, int samplingRate,
                         const SampleMapping& mapping, const std::filesystem::path& workFile,
                         const ProgressFn& progress) {
    CheckWorkFileRate(samplingRate);
    const auto reader = OpenSingleChannelBinary(source, samplingRate);
    const std::int64_t total = reader->Channels().front().sampleCount;
    if (offset < 0 || offset >= total)
        throw ImportError(DiagnosticKind::kNoSamples,
                          "The offset of " + common::Counted(offset, "sample") + " leaves nothing to convert in " +
                              source.filename().string() + " (" + common::Counted(total, "sample") + ").");
    ConversionRequest request;
    request.rate = samplingRate;
    request.mapping = mapping;
    request.firstSample = offset;
    return ConvertChannel(*reader, request, workFile, progress);
}

}  // namespace importer
