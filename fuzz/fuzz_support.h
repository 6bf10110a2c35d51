#pragma once
// What the fuzz targets share: a private folder for the files a reader needs on disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzz_support {

// A folder of its own for this process, made on first use and removed at a normal exit.
const std::filesystem::path& WorkDir();

// Writes `size` bytes to `path`, replacing the file. Aborts when the file cannot be written (the target could not
// test anything then).
void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz_support
