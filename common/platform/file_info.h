#pragma once
// Modification date and time of a file as the user reads them: the locale's short date and long time forms.

#include <QLocale>

#include <optional>
#include <string>

namespace platform {

struct FileDateTime {
    std::string date;  // short date, e.g. "12/16/26" or "16.12.26"
    std::string time;  // long time without a time-zone name, e.g. "10:15:30 PM" or "22:15:30"
};

// `GetFileInfo`: nothing when the file does not exist. `locale` is the system's unless a test gives one.
std::optional<FileDateTime> GetFileInfo(const std::string& fileName, const QLocale& locale = QLocale::system());

}  // namespace platform
