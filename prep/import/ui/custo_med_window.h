#pragma once
// The import window of Custo med ECG files (format code 23) on the import frame: always 1000 Hz and nine leads,
// the lead chosen shown beside "LEAD:". While the file is first read a panel says "Wait, processing data ...".

#include <filesystem>

#include "prep/import/formats.h"
#include "prep/import/ui/import_frame_dialog.h"

namespace prep_import_ui {

void ConfigureCustoMedFrame(FrameConfig& c, const std::filesystem::path& file,
                            const importer::Recognition& recognition);

// The caption of the panel shown while the file is read.
inline constexpr const char* kWaitCaption = "    Wait, processing data ...";

}  // namespace prep_import_ui
