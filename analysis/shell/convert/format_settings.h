#pragma once
// Where each converter keeps its options: the sections of the system settings file (and, for Polar files, the
// common settings). The Open flow presets a dialog from here and stores what the user confirmed.

#include "analysis/shell/convert/converter.h"
#include "analysis/shell/session.h"
#include "common/ini_file.h"

#include <string>

namespace shell::convert {

// The stored options of file type `code` (2..14) for the source at `sourcePath`.
Options StoredOptions(const AnalysisSession& session, int code, const std::string& sourcePath);

// Keeps the options the user confirmed in the session.
void StoreOptions(AnalysisSession& session, int code, const Options& options);

// Writes the keys the converter of `code` keeps in the system settings file (none for some types).
void WriteFormatSettings(common::IniFile& ini, const AnalysisSession& session, int code);

}  // namespace shell::convert
