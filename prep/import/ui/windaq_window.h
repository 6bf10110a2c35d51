#pragma once
// The CODAS/WinDAQ import window (TWDQFileForm) on the import frame, and its File Info window.

#include <filesystem>

#include "prep/import/ui/import_frame_dialog.h"

namespace prep {
struct RecordingStartInfo;
}

namespace prep_import_ui {

// Fills the frame for a WinDAQ file: caption, channel spin, the header labels, "File Info" ("CODAS File
// Information") and the file's event markers. Opening the file puts its start time into `start`, which must
// outlive the frame.
void ConfigureWdqFrame(FrameConfig& c, const std::filesystem::path& file, prep::RecordingStartInfo& start);

}  // namespace prep_import_ui
