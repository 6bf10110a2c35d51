/*
 * Fills an import frame for a med-NATIC file with captions, the detector's frequency band and
 * three callbacks. The first opens the file; the other two derive the rate row and the start time
 * from the reader they are handed.
 */
#include "prep/import/ui/mednatic_window.h"

#include <memory>

#include "prep/import/mednatic_reader.h"
#include "prep/import/ui/header_fact_texts.h"

namespace prep_import_ui {

void ConfigureMedNaticFrame(FrameConfig& c, const std::filesystem::path& file, const prep::TDetectorParams& medNatic) {
    c.caption = QStringLiteral("med-NATIC Format - ") + QString::fromStdString(file.filename().string());
    c.formCaption = QStringLiteral("One Channel Binary Source");
    c.offsetIsFirstSample = false;
    c.gainMax = 1000000;
    c.lowFreq = medNatic.LowFreq;
    c.highFreq = medNatic.HighFreq;
    // Opening checks every line of the file; the window reads the preview again on changes, so the checked file
    // is kept and copied.
    auto checked = std::make_shared<std::unique_ptr<importer::MedNaticReader>>();
    c.open = [file, checked](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        // When opening throws, nothing is kept, and the next call tries again.
        if (!*checked) *checked = importer::OpenMedNatic(file);
        // The caller owns its copy, so the kept reader stays with the closure.
        return std::make_unique<importer::MedNaticReader>(**checked);
    };
    c.particulars = [](const importer::AcquisitionReader& r, int) -> std::vector<InfoRow> {
        if (r.Channels().empty()) return {};
        return {{QStringLiteral("Smpl. rate:"), RateText(r.Channels().front().rate)}};
    };
    c.startTexts = [](const importer::AcquisitionReader& r) -> std::pair<std::string, std::string> {
        const auto* m = dynamic_cast<const importer::MedNaticReader*>(&r);
        if (!m) return {};
        // Only a start time is passed on; the first text of the pair stays empty.
        return {std::string(), m->Info().startTime};
    };
}

}  // namespace prep_import_ui
