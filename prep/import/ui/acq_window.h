#pragma once
// The AcqKnowledge import window (TACQFileForm) on the import frame, and its File Info window.

#include <filesystem>

#include "prep/import/ui/import_frame_dialog.h"

namespace prep_import_ui {

// Fills the frame for an AcqKnowledge file: caption, channel spin, the header labels, "File Info" ("ACQ File
// Information") and the file's markers.
void ConfigureAcqFrame(FrameConfig& c, const std::filesystem::path& file);

}  // namespace prep_import_ui
