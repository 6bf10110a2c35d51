#pragma once
// The import windows of DSI-Ponemah raw (format code 19) and DSI-Ponemah ASCII files (format code 20) on the import
// frame: their captions, labels ("Num. of channels:", "Sampling Rate :", "Channel Label:" / "Duration:") and, for
// raw files, the "File Info" window "DSI-Ponemah® File Information".

#include <filesystem>

#include "prep/import/formats.h"
#include "prep/import/ui/import_frame_dialog.h"

namespace prep {
struct RecordingStartInfo;
}

namespace prep_import_ui {

// Opening the file puts the recording's start into `start`, which must outlive the frame.
void ConfigureDsiRawFrame(FrameConfig& c, const std::filesystem::path& file, const importer::Recognition& recognition,
                          prep::RecordingStartInfo& start);
void ConfigureDsiAsciiFrame(FrameConfig& c, const std::filesystem::path& file,
                            const importer::Recognition& recognition);

// A duration as H:MM:SS; 24 hours and more show the total hours (25:00:00).
QString DurationText(double seconds);

}  // namespace prep_import_ui
