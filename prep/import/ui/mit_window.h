#pragma once
// The MIT import window (TMITFileForm, "MIT Format") on the import frame, and its File Info window: the record's
// header (.hea) names it and is read again at every showing; its data file is what "Delete Source File" deletes.

#include <filesystem>

#include "prep/import/ui/import_frame_dialog.h"

namespace prep_import_ui {

// Fills the frame for the record of `header`: caption, channel spin, the header labels ("Number of channels:",
// "Smpl. rate:", "Channel ID:", "Comment:") and "File Info" ("MIT File Information").
void ConfigureMitFrame(FrameConfig& c, const std::filesystem::path& header);

}  // namespace prep_import_ui
