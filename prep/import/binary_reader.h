#pragma once
// The one-channel binary format: a file of signed 16-bit little-endian samples, no header; an odd last byte is
// not a sample. The rate is not in the file: the user gives it.

#include <filesystem>
#include <memory>

#include "prep/import/acquisition_reader.h"

namespace importer {

// One channel of size / 2 samples at `rate` Hz (the rate is checked by the conversion, not here). Throws
// ImportError(kIo) for a file that cannot be opened.
std::unique_ptr<AcquisitionReader> OpenSingleChannelBinary(const std::filesystem::path& file, double rate);

}  // namespace importer
