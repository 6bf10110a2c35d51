#pragma once
// Settings tables of whole numbers, one decimal value per line ("Qumostand.cfg", "Qumocomm.cfg", the desktop
// files of the preparation program). A damaged or missing table never stops a program: each line that is missing
// or not a whole number of 32 bits takes the value of the same line of the table's template, else 0, and the
// caller gets one message for the whole file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The values of the first `count` lines of a table text (CR LF or LF); a line that is absent or not a whole
// number in the 32-bit range (blanks around it allowed) gives nothing.
std::vector<std::optional<std::int32_t>> ParseIntTable(std::string_view text, std::size_t count);

struct IntTableLoad {
    std::vector<std::int32_t> values;  // always `count` values
    bool fileMissing = false;          // the file could not be read at all
    std::vector<int> repairedLines;    // 1-based lines that were missing or invalid (all of them when missing)

    bool Clean() const { return !fileMissing && repairedLines.empty(); }
    // The one message for this file, empty when the table was read whole. `fileName` is the name shown.
    std::string Message(std::string_view fileName) const;
};

// Reads `count` values from `file`; missing or invalid lines take the template's line (when `templateFile` is
// given and that line is valid), else 0.
IntTableLoad LoadIntTable(const std::filesystem::path& file, std::size_t count,
                          const std::optional<std::filesystem::path>& templateFile = std::nullopt);

// The table as text: one decimal value per line, each ended by CR LF.
std::string FormatIntTable(std::span<const std::int32_t> values);

// Writes the table atomically. Throws common::UserError on failure.
void WriteIntTable(const std::filesystem::path& file, std::span<const std::int32_t> values);

}  // namespace common
