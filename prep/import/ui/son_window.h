#pragma once
// The SON import on the import frame: the waveform channels of the file, their title, comment and rate beside
// the controls, the channel's full range written as 4096 steps, and the File Info window with every channel.

#include <filesystem>

#include "prep/import/ui/import_frame_dialog.h"

namespace prep_import_ui {

// Sets caption, reader and the SON labels of `c` for `file`.
void ConfigureSonFrame(FrameConfig& c, const std::filesystem::path& file);

}  // namespace prep_import_ui
