#pragma once
// The recognition tests of the acquisition formats: a few fixed bytes, header fields or text lines that tell a
// file of the chosen format from others and catch files too short to hold a recording. The readers check the
// headers in full later. Binary fields are little-endian; a test never reads more than its few bytes or lines.

#include <filesystem>

#include "prep/import/format_reader.h"

namespace importer {

// Size tests, in 2-byte units: at least 4000.
Recognition RecognizeSingleChannelBinary(const std::filesystem::path& file);
Recognition RecognizeVitaport(const std::filesystem::path& file);
Recognition RecognizeEmbla(const std::filesystem::path& file);
// The first 32-bit value is none of DSI-Ponemah raw's signatures, and the 2-byte size is at least 4000.
Recognition RecognizeDataTranslation(const std::filesystem::path& file);
// Size in 4-byte units divisible by 9 (else a wrong file) and at least 540000 (else the too-short message).
Recognition RecognizeCustoMed(const std::filesystem::path& file);

Recognition RecognizeAcqKnowledge(const std::filesystem::path& file);  // version 30..50, 1..128 channels
// EDF and EDF90: version 0..50, 1..36 signals; a failure shows the EDF/EDF+ texts for the extension .EDF, the
// EDF90 texts for .REC, and none for any other extension (the file is refused without a message).
Recognition RecognizeEdf(const std::filesystem::path& file);
Recognition RecognizeWinDaq(const std::filesystem::path& file);     // 0x8001 at the header's end
Recognition RecognizeVagus(const std::filesystem::path& file);      // "VAGMS210" behind one byte
Recognition RecognizeSon(const std::filesystem::path& file);        // "(C) CED 87" behind two bytes
Recognition RecognizePoly5(const std::filesystem::path& file);      // "POLY" before the first blank
Recognition RecognizeDataquest(const std::filesystem::path& file);  // "WD"
// Signature, and every active channel's rate code 1; fills `channels`.
Recognition RecognizeDsiRaw(const std::filesystem::path& file);
// RIFF/WAVE, PCM, mono, rate a multiple of 500, 16 bits, then the data chunk ("Code=1" .. "Code=6").
Recognition RecognizeStethWav(const std::filesystem::path& file);

// First line: an integer, the separator (';' over ','), `columnCount` := separators + 1.
Recognition RecognizeCardiaxCsv(const std::filesystem::path& file);
// Second line "<rstechmedic>", version "1.01" on the third.
Recognition RecognizeDynaVision(const std::filesystem::path& file);
// First field hhmmss: six digits, not a plain integer, hours 0..24, minutes 0..60.
Recognition RecognizeMedNatic(const std::filesystem::path& file);
// "Conversion:" as a word within the first 100 lines.
Recognition RecognizeDsiAscii(const std::filesystem::path& file);
// AnnotatedECG within 9 lines, "increment" within 119 (rate), "digits" and a long enough record.
Recognition RecognizeMortara(const std::filesystem::path& file);
// The record line and the first signal line of a header (multi-segment, whole frequency, data file present,
// storage format 8, 16, 61, 80 or 212).
Recognition RecognizeMit(const std::filesystem::path& file);

// The separator a Cardiax CSV line uses: ';' when it holds one, else ',' when it holds one, else 'x'.
char CsvSeparator(std::string_view line);

}  // namespace importer
