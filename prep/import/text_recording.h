#pragma once
// Recordings stored as text: optional header lines, then one line per sample with one or more numeric columns.
// Two layouts are read here:
// - the text format: columns separated by TAB (blanks around values ignored), by runs of blanks, or a single
//   column; ',' in a value is its decimal point;
// - the Cardiax CSV format: no header, columns separated by ';' or ','; ',' is a decimal point only when the
//   columns are separated by ';'.
// Numbers are read the same in every locale. Every line after the header is one sample; blank lines at the end
// of the file are not samples, a value that is not a number stops the conversion with its line number. A last line
// without its line end that stops short of the fields of the first sample line, or in its last field with a value
// that is not a number, is a file cut short: opening refuses it (kTruncated). Blanks, TABs and CRs around a value are
// no part of it, and a last line that ends in one after its last value is whole.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"

namespace importer {

// TextSeparators: index 0 TAB, 1 ',', 2 blank, 3 'x' (a single column).
inline constexpr char kTextSeparators[4] = {'\t', ',', ' ', 'x'};

// The first 101 lines for the preview (lines past the end are empty) and the number of them holding a '%',
// which is proposed as the number of header lines when not 0.
struct TextPreview {
    std::vector<std::string> lines;
    int percentLines = 0;
};
TextPreview ReadTextPreview(const std::filesystem::path& file);

// A text recording needs 10000 lines, header lines included.
inline constexpr std::int64_t kMinTextLines = 10000;
bool TextRecordingLongEnough(const std::filesystem::path& file);

struct TextLayout {
    int separatorIndex = 3;  // TextSeparatorIndex
    int columnCount = 1;     // ColumnCount
};

// The data line (the first after `headerLines`) cleaned, its separator found and its first field tested as a
// number; nothing when the field is not a number ("or the parameters were set incorrectly.").
std::optional<TextLayout> AnalyzeTextDataLine(const std::filesystem::path& file, std::int64_t headerLines);

// The recording as a reader: one channel per column at `rate` Hz, samples from the line after the header.
// Throws ImportError (kBadValue for a column count outside 1 .. 64 or a header longer than the file).
std::unique_ptr<AcquisitionReader> OpenTextRecording(const std::filesystem::path& file, std::int64_t headerLines,
                                                     const TextLayout& layout, double rate);

// A Cardiax CSV file of `columnCount` columns (from its recognition) at `rate` Hz.
std::unique_ptr<AcquisitionReader> OpenCardiaxCsv(const std::filesystem::path& file, int columnCount, double rate);

}  // namespace importer
