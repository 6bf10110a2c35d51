#pragma once
// Raw recordings with a 269-byte file header and blocks of a 15-byte block header and 4000 data bytes: before
// detection such a file is turned into plain samples (headers dropped, every 16-bit value divided by 16).
// Only a file whose size fits that layout exactly and whose header carries the recognition sum is touched; an
// ECG work file written by an import is never passed here (its sample bytes can match the sum by chance).

#include <cstdint>
#include <filesystem>

namespace prep {

inline constexpr std::int64_t kRawFileHeaderBytes = 269;
inline constexpr std::int64_t kRawBlockHeaderBytes = 15;
inline constexpr std::int64_t kRawBlockDataBytes = 4000;

// Size 269 + k x 4015 bytes (k >= 1) and bytes 56..60 (counted from 1) summing to 536.
bool IsRawRecording(const std::filesystem::path& path);

// FixRawHeader: converts such a file in place (the result replaces it atomically) and returns true; any other
// file is left unchanged and false is returned. Throws common::UserError on a read or write failure, leaving
// the file as it was.
bool FixRawHeader(const std::filesystem::path& path);

}  // namespace prep
