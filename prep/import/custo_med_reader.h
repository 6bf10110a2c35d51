#pragma once
// Custo med ECG binary files (format code 23). No public description of the layout exists here; this program reads
// the simplest layout that agrees with the recognition test (a size in 4-byte units divisible by 9, 60 s being
// 540000 units) and the import window (1000 Hz, 9 channels chosen by "LEAD:"): no header, frames of nine signed
// 32-bit little-endian values, one per lead, at 1000 Hz, to the end of the file. A file that is not whole frames is
// refused with "This variant of the format is not supported." (kUnsupportedVariant), an empty one with kNoSamples.

#include <filesystem>
#include <memory>

#include "prep/import/acquisition_reader.h"
#include "prep/import/format_reader.h"

namespace importer {

inline constexpr int kCustoMedChannels = 9;
inline constexpr int kCustoMedRate = 1000;

// The nine leads, labelled "1" .. "9", of size / 36 samples each. Throws ImportError.
std::unique_ptr<AcquisitionReader> OpenCustoMed(const std::filesystem::path& file);
// The format table's reader (OpenReaderFn); the file says all, the options are not used.
std::unique_ptr<AcquisitionReader> OpenCustoMedFormat(const std::filesystem::path& file, const ReaderOptions& options);

}  // namespace importer
