#pragma once
// Files of interleaved signed 16-bit little-endian samples after a header of a known size: frames of one sample
// per channel, channel 1 first. The Data Translation raw format and the multichannel ADC files are laid out so;
// neither carries its rate or channel count, the user gives them.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "prep/import/acquisition_reader.h"

namespace importer {

// `channels` channels of (size - headerBytes) div (2 x channels) whole frames at `rate` Hz; the header is skipped
// byte-exact and an incomplete last frame is not read. Throws ImportError: kBadValue for a channel count outside
// 1 .. 64 or a header longer than the file, kIo for a file that cannot be opened.
std::unique_ptr<AcquisitionReader> OpenInterleavedInt16(const std::filesystem::path& file, std::int64_t headerBytes,
                                                        int channels, double rate);

// Channel `channel` (0-based) of `frames` frames of `channels` interleaved signed 16-bit little-endian samples that
// begin at byte `dataOffset`; read in blocks of up to `blockFrames` frames, Skip seeks. Throws ImportError (kIo,
// kTruncated).
std::unique_ptr<ChannelStream> OpenInterleavedInt16Channel(const std::filesystem::path& file, std::int64_t dataOffset,
                                                           int channels, int channel, std::int64_t frames,
                                                           std::int64_t blockFrames = 8192);

}  // namespace importer
