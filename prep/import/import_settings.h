#pragma once
// The import choices of every acquisition format, one section of the system settings file each (TImportSettings).
// A dialog works on the record in memory; "Continue" writes the keys its format writes, "Back" reads the same keys
// back, so the record equals the file again. Reals are written with '.', read with '.' or ','.

#include <cstdint>
#include <string>

#include "common/ini_file.h"

namespace importer {

struct TImportSettings {
    std::string SourceDir;    // "source directory"
    int DeleteSource = 1;     // "delete source": 0 Yes, 1 No, 2 Ask me!
    int SamplingRate = 500;   // "sampling rate"
    std::int64_t Offset = 0;  // "offset"
    int DataFormat = 0;       // "format"
    int EcgChannel = 1;       // "ECG channel", 1-based
    int ChannelCount = 2;     // "no. of channels"
    double EcgGain = 1.0;     // "ECG gain"
    int ZeroAdj = 0;          // "zero adj.", -100 .. 100
    bool Invert = false;      // "invert"
    bool Filter = true;       // "filter"
    int Smooth = 10;          // "smooth" (WAV)
};

// The keys of a section, as bits. Each format's row (formats.h) says which of them its window writes on
// "Continue"; its section holds those and "source directory".
enum ImportKey : unsigned {
    kKeySourceDir = 1u << 0,
    kKeyDeleteSource = 1u << 1,
    kKeySamplingRate = 1u << 2,
    kKeyOffset = 1u << 3,
    kKeyDataFormat = 1u << 4,
    kKeyEcgChannel = 1u << 5,
    kKeyChannelCount = 1u << 6,
    kKeyEcgGain = 1u << 7,
    kKeyZeroAdj = 1u << 8,
    kKeyInvert = 1u << 9,
    kKeyFilter = 1u << 10,
    kKeySmooth = 1u << 11,
};

// Reads the keys of `keys` from `section`; a missing key leaves its field as it is.
void ReadImportSettings(const common::IniFile& ini, const std::string& section, unsigned keys, TImportSettings& s);
void WriteImportSettings(common::IniFile& ini, const std::string& section, unsigned keys, const TImportSettings& s);

}  // namespace importer
