#pragma once
// The med-NATIC import window: the one-channel import frame with the rate the file's lines give, a rescale range up
// to 1000000 (the values are small physical numbers), and a preview band-passed with the med-NATIC detector set,
// the set the detection run then uses.

#include <filesystem>

#include "prep/import/ui/import_frame_dialog.h"
#include "prep/shell/detector_params.h"

namespace prep_import_ui {

void ConfigureMedNaticFrame(FrameConfig& c, const std::filesystem::path& file, const prep::TDetectorParams& medNatic);

}  // namespace prep_import_ui
