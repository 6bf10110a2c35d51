#pragma once
// The marker work file ("Temp.ema"): one marker per line, the time in ms, a TAB, the label. Loading fills the
// marker list of the preparation program (times in s, at most 255 markers).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "prep/shell/beat_list.h"

namespace prep {

// The characters a label keeps: blank ( ) + , - . 0-9 : ; A-Z a-z.
std::string FilterMarkerLabel(std::string_view text);

struct MarkerLoad {
    MarkerList markers;
    std::vector<std::string> notices;  // the capacity stop
};

// Loads the marker work file; a missing file gives an empty list with MarkersPresent false. Blank lines are
// skipped; reading stops at kMarkerCapacity markers with a notice. Throws common::UserError on a read error.
MarkerLoad LoadMarkerWorkFile(const std::filesystem::path& path);

}  // namespace prep
