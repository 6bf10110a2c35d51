#pragma once
// Small routines of the preparation program that many parts share. Where the analysis program has the same
// routine, that one is used directly: the file-existence test is common::FileCanOpen (non-empty name, a file that
// opens for reading, folders give false), and the CD-ROM redirect of output paths lives in the platform layer.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace prep {

// A real number stored as text with either decimal separator: every blank is removed first, so "2 000" is 2000
// and "12 .5" is 12.5; a text that is a number in no form gives 0.
double StrToFloatLenient(std::string_view text);

// The version shown as "Ver. " + result: the program's file version without its last dotted part ("1.4.2.17"
// gives "1.4.2"); an empty version gives "No version information found".
std::string Verzija(std::string_view fileVersion);
inline constexpr const char* kNoVersionText = "No version information found";

// Copies a file byte for byte. The destination is written beside itself and replaced only when the copy is
// complete; on failure (common::UserError) it stays as it was.
void CopyFileTXT(const std::filesystem::path& source, const std::filesystem::path& destination);

// A file's modification time on the local clock.
struct LocalDateTime {
    int year = 0, month = 0, day = 0;  // month 1 .. 12
    int hour = 0, minute = 0, second = 0;
};

// For the information windows of the imports: the number of text lines (a last line without a line break counts,
// an empty file has 0) and the modification time. Throws common::UserError when the file cannot be read.
struct FileDateAndLines {
    std::int64_t lines = 0;
    std::optional<LocalDateTime> modified;  // nothing when the file system does not tell it
};
FileDateAndLines GetFileDateAndLines(const std::filesystem::path& name);

// For the file separator: the size in bytes and the modification time. Throws common::UserError when the file
// cannot be read.
struct FileDateAndSize {
    std::int64_t size = 0;
    std::optional<LocalDateTime> modified;
};
FileDateAndSize GetFileDateAndSize(const std::filesystem::path& name);

// The date text of the file separator, "mmmm d. yyyy - hh:mm AM/PM": "March 5. 2024 - 03:07 PM".
std::string FormatLongFileDate(const LocalDateTime& t);

}  // namespace prep
