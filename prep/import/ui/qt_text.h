#pragma once
// Texts of the readers (std::string) as Qt strings, for the import windows.

#include <QString>

#include <string>

namespace prep_import_ui {

// A text of the system's own (a message, a file name), UTF-8.
inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// A header field of a recording, byte for byte as Latin-1: no byte is lost or becomes a replacement character.
inline QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace prep_import_ui
