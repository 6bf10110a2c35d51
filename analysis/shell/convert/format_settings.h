#pragma once
// Where each converter keeps its options: the sections of the system settings file (and, for Polar files, the
// common settings). Each file type's row of the input-format table (input_formats.h) says where its options are;
// the Open flow presets a dialog from there and stores what the user confirmed.

#include "analysis/shell/convert/converter.h"
#include "analysis/shell/session.h"
#include "common/ini_file.h"

#include <string>

namespace shell::convert {

// Where one file type keeps its options. Every part may be empty: a type without options has an empty row.
struct FormatSettings {
    // Its section of the system settings file.
    const char* section = nullptr;
    // Column, offset, gain and data format (`Options::column`, `offset`, `gain`, `dataFormat`).
    ColumnFormatSettings SystemSettings::*columns = nullptr;
    // Ectopic-beat correction (`Options::removeEct`, `maxDRRI`).
    EctopicSettings SystemSettings::*ectopic = nullptr;
    // Options kept elsewhere or in part: presets them after the two groups above, and keeps them.
    void (*loadMore)(const AnalysisSession& session, Options& options) = nullptr;
    void (*storeMore)(AnalysisSession& session, const Options& options) = nullptr;
    // Writes what the type keeps in the settings file; nullptr: the two groups above into `section`.
    void (*write)(common::IniFile& ini, const AnalysisSession& session) = nullptr;
};

// The stored options of a file type for the source at `sourcePath`.
Options StoredOptions(const AnalysisSession& session, const FormatSettings& format, const std::string& sourcePath);

// Keeps the options the user confirmed in the session.
void StoreOptions(AnalysisSession& session, const FormatSettings& format, const Options& options);

// Writes the keys the converter keeps in the system settings file (none for some types).
void WriteFormatSettings(common::IniFile& ini, const AnalysisSession& session, const FormatSettings& format);

// The irregular parts of the shipped types, which their rows name.
namespace format_parts {
void LoadMiniLogger(const AnalysisSession& session, Options& options);  // column and offset only
void StoreMiniLogger(AnalysisSession& session, const Options& options);
void WriteMiniLogger(common::IniFile& ini, const AnalysisSession& session);
void LoadMortara(const AnalysisSession& session, Options& options);  // sampling rate and first-reference count
void WriteMortara(common::IniFile& ini, const AnalysisSession& session);
void LoadPolar(const AnalysisSession& session, Options& options);  // the data format, in the common settings
void StorePolar(AnalysisSession& session, const Options& options);
void LoadZymed(const AnalysisSession& session, Options& options);  // data format and scale, never written back
// PowerLab Chart and Text files share their dialog's keys: either type writes both sections.
void WriteChartAndText(common::IniFile& ini, const AnalysisSession& session);
// Finometer files have no dialog: their section is read, never written back.
void WriteNothing(common::IniFile& ini, const AnalysisSession& session);
}  // namespace format_parts

}  // namespace shell::convert
