#pragma once
// The Poly5/TMS32 import window: the import frame with the file's number of channels, sampling rate, channel ID,
// units and comment beside the controls, and its File Info window.

#include <filesystem>

#include "prep/import/ui/import_frame_dialog.h"

namespace prep_import_ui {

void ConfigurePoly5Frame(FrameConfig& c, const std::filesystem::path& file);

}  // namespace prep_import_ui
