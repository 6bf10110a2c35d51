#pragma once
// The Mortara holter window: the import frame with the recording's rate, number of channels and the chosen
// channel's identity. The document is parsed once, under a "Wait, processing data ..." panel.

#include <filesystem>

#include "prep/import/formats.h"
#include "prep/import/ui/import_frame_dialog.h"

class QWidget;

namespace prep_import_ui {

// Sets the frame up for the HL7 document `file`; `panelParent` carries the wait panel while it is parsed.
void ConfigureMortaraFrame(FrameConfig& c, const std::filesystem::path& file, QWidget* panelParent);

}  // namespace prep_import_ui
