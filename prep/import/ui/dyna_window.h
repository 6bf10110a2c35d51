#pragma once
// The Dyna-Vision import on the import frame: the chosen signal's name, unit and description beside the controls,
// a zero line that is a share of 2048 steps, the baseline of the settings taken from every value, and the File Info
// window with the header, the signals and the patient data.

#include <filesystem>

#include "prep/import/ui/import_frame_dialog.h"

namespace prep_import_ui {

// Sets caption, reader and labels of `c` for `file`; `baseline` is the settings' "baseline".
void ConfigureDynaFrame(FrameConfig& c, const std::filesystem::path& file, int baseline);

}  // namespace prep_import_ui
