#pragma once
// Raw recordings with a 269-byte file header and blocks of a 15-byte block header and 4000 data bytes: before
// detection such a file is turned into plain samples (headers dropped, every 16-bit value divided by 16).
// Only the ECG work file of the one-channel binary import, when it holds the source's bytes unchanged, is passed
// here: any other work file holds converted samples, which can match the recognition sum by chance. A work file
// ends with a rate trailer; the layout is that of the bytes before it, and the trailer stays.

#include <cstdint>
#include <filesystem>

namespace prep {

inline constexpr std::int64_t kRawFileHeaderBytes = 269;
inline constexpr std::int64_t kRawBlockHeaderBytes = 15;
inline constexpr std::int64_t kRawBlockDataBytes = 4000;

// The recording bytes (the file without a rate trailer at its end) number 269 + k x 4015 (k >= 1), or one less
// (the one-channel binary import drops the odd last byte of a source), and bytes 56..60 (counted from 1) sum to
// 536.
bool IsRawRecording(const std::filesystem::path& path);

// FixRawHeader: converts such a file in place (the result, with the trailer it had, replaces it atomically) and
// returns true; any other file is left unchanged and false is returned. Throws common::UserError on a read or
// write failure, leaving the file as it was.
bool FixRawHeader(const std::filesystem::path& path);

}  // namespace prep
