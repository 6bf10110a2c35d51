#pragma once
// The Dataquest A.R.T. import window: the import frame (one channel) with the file's ID, channel ID, location,
// data type, sampling rate and units beside the controls, and the "Dataquest File Information" window.

#include <filesystem>

#include "prep/import/ui/import_frame_dialog.h"

namespace prep_import_ui {

void ConfigureDataquestFrame(FrameConfig& c, const std::filesystem::path& file);

}  // namespace prep_import_ui
