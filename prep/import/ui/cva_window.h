#pragma once
// The VAGUS CVA import on the import frame: channel names and patient beside the controls, a zero line that is a
// share of 2048 steps, one marker per test of the battery written with the work file, and the File Info window
// with the header and the test table.

#include <filesystem>

#include "prep/import/ui/import_frame_dialog.h"

namespace prep_import_ui {

// Sets caption, reader, labels and markers of `c` for `file`.
void ConfigureCvaFrame(FrameConfig& c, const std::filesystem::path& file);

}  // namespace prep_import_ui
