#pragma once
// The CODAS/WinDAQ import window (TWDQFileForm) on the import frame, and its File Info window.

#include <filesystem>

#include "prep/import/ui/import_frame_dialog.h"

namespace prep_import_ui {

// Fills the frame for a WinDAQ file: caption, channel spin, the header labels, "File Info" ("CODAS File
// Information"), the file's event markers and its start time.
void ConfigureWdqFrame(FrameConfig& c, const std::filesystem::path& file);

}  // namespace prep_import_ui
