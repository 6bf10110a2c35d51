/*
 * Loads and writes tables in which a value is identified by its line number alone. ParseIntTable
 * turns lines into optional values, LoadIntTable fills the gaps and records where they were, and
 * Message words that record for the user. Writing formats the whole table first and then replaces
 * the file.
 */
#include "common/int_table.h"

#include "common/atomic_file.h"
#include "common/file_util.h"
#include "common/numbers.h"

#include <limits>

namespace common {

std::vector<std::optional<std::int32_t>> ParseIntTable(std::string_view text, std::size_t count) {
    // Slots start empty, and an invalid line still uses up its number, so later values don't
    // shift: "5\nx\n7" with count 4 gives 5, nothing, 7, nothing.
    std::vector<std::optional<std::int32_t>> out(count);
    std::size_t line = 0, i = 0;
    while (line < count && i < text.size()) {
        std::size_t j = text.find('\n', i);
        if (j == std::string_view::npos) j = text.size();
        std::string_view t = text.substr(i, j - i);
        if (!t.empty() && t.back() == '\r') t.remove_suffix(1);
        const auto v = ParseInt(t);
        // ParseInt works in 64 bits, so the range is checked before the cast; 3000000000 gives
        // nothing instead of wrapping to a negative number.
        if (v && *v >= std::numeric_limits<std::int32_t>::min() && *v <= std::numeric_limits<std::int32_t>::max())
            out[line] = static_cast<std::int32_t>(*v);
        ++line;
        i = j + 1;
    }
    return out;
}

std::string IntTableLoad::Message(std::string_view fileName) const {
    // Tested first, because an unreadable file also puts every line into repairedLines and would
    // otherwise be reported as damaged.
    if (fileMissing) return "The settings file " + std::string(fileName) + " cannot be read; default values are used.";
    if (repairedLines.empty()) return {};
    std::string text = "The settings file " + std::string(fileName) + " is damaged: ";
    if (repairedLines.size() == 1)
        text += "line " + std::to_string(repairedLines.front()) + " is";
    else
        text += std::to_string(repairedLines.size()) + " lines (from line " + std::to_string(repairedLines.front()) +
                ") are";
    text += " missing or not a whole number; default values are used for them.";
    return text;
}

IntTableLoad LoadIntTable(const std::filesystem::path& file, std::size_t count,
                          const std::optional<std::filesystem::path>& templateFile) {
    IntTableLoad result;
    const auto text = ReadWholeFile(file);
    result.fileMissing = !text;
    // An unreadable file is parsed as empty text, so all slots are empty and the loop below needs
    // no separate case.
    const auto lines = ParseIntTable(text ? *text : std::string_view{}, count);
    std::vector<std::optional<std::int32_t>> fallback;
    bool fallbackRead = false;
    result.values.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (lines[i]) {
            result.values[i] = *lines[i];
            continue;
        }
        if (!fallbackRead) {
            // Set before the attempt, so an unreadable template is tried once and not again for
            // each bad line. A table without gaps never opens it.
            fallbackRead = true;
            if (templateFile) {
                if (auto t = ReadWholeFile(*templateFile)) fallback = ParseIntTable(*t, count);
            }
        }
        result.values[i] = (i < fallback.size() && fallback[i]) ? *fallback[i] : 0;
        result.repairedLines.push_back(static_cast<int>(i + 1));
    }
    return result;
}

std::string FormatIntTable(std::span<const std::int32_t> values) {
    std::string out;
    out.reserve(values.size() * 8);
    for (std::int32_t v : values) {
        out += std::to_string(v);
        out += "\r\n";
    }
    return out;
}

void WriteIntTable(const std::filesystem::path& file, std::span<const std::int32_t> values) {
    WriteFileAtomic(file, FormatIntTable(values));
}

}  // namespace common
