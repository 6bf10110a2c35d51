#pragma once
// Small file helpers shared by both programs.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// True when the name is not empty and names a regular file (not a folder, pipe or device) that can be opened for
// reading.
// The file is opened and closed again; nothing is changed and nothing is reported.
bool FileCanOpen(std::string_view fileName);

// The whole content of a file, nothing when it cannot be read (missing, a folder, no permission).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace common
