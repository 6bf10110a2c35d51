#pragma once
// The preparation program's link to its system settings file: the one owner of the file in memory. It reads the file
// into the typed settings of the session at start-up, gives the windows named reads and writes of the keys they
// store at once (a command's choice, an import's folder and options), and at exit writes the values of the run back
// and applies the save policy. The key names stand in settings_keys.h.

#include "common/ini_file.h"
#include "prep/shell/session.h"

#include <array>
#include <functional>
#include <string>

namespace prep {

class SettingsBinding {
public:
    explicit SettingsBinding(PrepSession& session) : s_(session) {}

    // Reads the system settings file of the program folder (session.SystemFilePath()) into session.settings. A
    // missing file counts as one that holds only the save policy 0.
    void Load();

    // ---- keys written at once by commands, from session.settings
    void WriteScreen();                 // General/screen: the desktop in use
    void WriteTimeAxisFormat();         // General/time axis format: seconds or h:m:s
    void WriteTimeFormat();             // General/time: elapsed or clock time
    void WriteMarkersShown();           // Markers/show
    void WriteYScale();                 // [Y scale]
    void WritePreferences();            // the keys of the preferences dialog (WritePreferenceKeys)
    void WriteDefaultFormat();          // General/default format: FormatCode
    void WriteAdcDirectory();           // System/ADC directory: AdcDir
    void WriteEcgDirectory();           // System/ECG directory: EcgDir
    void WriteConverterDeleteSource();  // Converter/delete source: ConverterDeleteSource
    // The choices of the ADC file separator: General/delete ADC source, System/ECG index, ECG directory, the
    // folder and extension of every channel, invert.
    void WriteAdcSeparatorChoices();

    // ---- values as they stand in the file (the typed settings may hold a default in their place)
    std::string StoredAdcDirectory() const;  // System/ADC directory, empty when absent

    // ---- the sections of the import formats (named by the format table)
    std::string SourceDirectory(const std::string& section) const;  // empty when absent
    void WriteSourceDirectory(const std::string& section, const std::string& folder);
    int DynaBaseline(const std::string& section) const;                   // DynaVision; 0 when absent
    std::array<int, 3> WavTimeWindows(const std::string& section) const;  // WAV; 0 when absent
    struct EdfOptions {
        double offset = 0;  // s
        bool littleEndian = true;
    };
    EdfOptions ReadEdfOptions(const std::string& section) const;
    // "Continue" of the EDF window: offset, little endian, "RRI format" (kept as it is, 0 when absent) and "RRI first
    // line" (settings.WriteRriFirstLine).
    void WriteEdfOptions(const std::string& section, const EdfOptions& options);
    // "Back" of the EDF window: settings.WriteRriFirstLine as the section holds it.
    void RestoreEdfRriFirstLine(const std::string& section);

    // The file itself, for the key table of the import records (importer::ReadImportSettings and
    // WriteImportSettings) and for tests that look at what was stored.
    common::IniFile& File() { return file_; }
    const common::IniFile& File() const { return file_; }

    // Exit: writes the folders and extensions, "TXT extension" and "RRI first line", then applies the save policy:
    // 0 stores the desktops and the system settings file, 1 keeps the file as it was at start-up (its policy line
    // rewritten), 2 asks `ask` ("Save Setting Changes?") and does the one or the other. Throws common::UserError
    // when a file cannot be written.
    void SaveAtExit(const std::function<bool(const std::string& question)>& ask);

private:
    PrepSession& s_;
    common::IniFile file_;     // the system settings file in memory
    std::string startupText_;  // the file as read at start-up
};

}  // namespace prep
