#pragma once
// The import windows of DSI-Ponemah raw (format code 19) and DSI-Ponemah ASCII files (format code 20) on the import
// frame: their captions, labels ("Num. of channels:", "Sampling Rate :", "Channel Label:" / "Duration:") and, for
// raw files, the "File Info" window "DSI-Ponemah® File Information".

#include <filesystem>

#include "prep/import/formats.h"
#include "prep/import/ui/import_frame_dialog.h"

namespace prep_import_ui {

void ConfigureDsiRawFrame(FrameConfig& c, const std::filesystem::path& file, const importer::Recognition& recognition);
void ConfigureDsiAsciiFrame(FrameConfig& c, const std::filesystem::path& file,
                            const importer::Recognition& recognition);

}  // namespace prep_import_ui
