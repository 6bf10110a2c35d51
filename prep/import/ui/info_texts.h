#pragma once
// Texts of the File Info windows: a file's modification date and time, and durations, in the user's locale.
// The program-wide time format is left as it is.

#include <QString>

#include <filesystem>

namespace prep_import_ui {

// The file's last modification as the locale's short date and as hh:mm:ss; empty texts when it cannot be read.
// The file is only looked at, never opened for writing.
QString FileDateText(const std::filesystem::path& file);
QString FileTimeText(const std::filesystem::path& file);

// hh:mm:ss.zzz; a duration of 24 hours or more shows its total hours (25:00:00.000).
QString DurationText(double seconds);

}  // namespace prep_import_ui
