#pragma once
// Every file the programs write goes through here: the data lands in a temporary file in the target's folder
// and is renamed over the target only when it is complete, so a failed write leaves the old file as it was.

#include <filesystem>
#include <string_view>

namespace common {

// Writes `data` to `path` atomically. Throws common::UserError with a readable text on failure.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view data);

}  // namespace common
