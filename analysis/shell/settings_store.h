#pragma once
// Where the analysis program keeps its settings and how they are read at start and written at exit: the three
// preference-set files and the common-settings file (300 integers each), the system settings file, their template
// copies (".tqc") and the first-run restore flag `Ainst`, the per-user registry values, and the save policy.
//
// A damaged or missing file never stops the program: it gets one message and values from its template, else the
// defaults; common settings that a dialog limits to a range are checked on loading. Every write is atomic.

#include "analysis/shell/session.h"
#include "common/ini_file.h"
#include "common/registry.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr char kStandardSetFile[] = "Qumostand.cfg";     // preference set 1
inline constexpr char kPresentationSetFile[] = "Qumopres.cfg";  // preference set 2
inline constexpr char kCustomSetFile[] = "Qumocust.cfg";        // preference set 3
inline constexpr char kCommonSettingsFile[] = "Qumocomm.cfg";

// Registry key paths below the user's software root, and the value names.
inline constexpr char kMakerKey[] = "Tarvolin";
inline constexpr char kProductKey[] = "Tarvolin/Qumo";
inline constexpr char kRecentFilesKey[] = "Tarvolin/Qumo/YebList";
inline constexpr char kProgramDirValue[] = "ProgramDir";
inline constexpr char kProductVersionValue[] = "Product version";
inline constexpr char kAinstValue[] = "Ainst";
inline constexpr char kStateValue[] = "State";

inline constexpr char kSaveSettingsQuestion[] = "Save Setting Changes?";

// The folders of the settings files: they are read from `SettingsDir`, or from `ProgramDir` (the installed copy)
// when the settings folder has none yet; they are always written to `SettingsDir`. Templates are looked up the
// same way. Both are the same folder when the program folder is writable.
struct SettingsLocation {
    std::filesystem::path ProgramDir;
    std::filesystem::path SettingsDir;

    // The file to read: SettingsDir/name when it exists, else ProgramDir/name.
    std::filesystem::path ForReading(std::string_view fileName) const;
    std::filesystem::path ForWriting(std::string_view fileName) const { return SettingsDir / std::string(fileName); }
};

// `LoadPreferenceSet`: reads 300 integers into set 1..3; returns the file's message, empty when it was whole.
std::string LoadPreferenceSet(const SettingsLocation& where, std::string_view fileName, int set, Settings& settings);

// `LoadCommonSettings`: reads "Qumocomm.cfg" and checks the entries that a dialog limits to a range; returns the
// one message for the file (damaged lines and values out of range), empty when all was well.
std::string LoadCommonSettings(const SettingsLocation& where, Settings& settings);

// Replaces out-of-range common settings (segment length, model order, spectrum type, window, smoothing, class
// intervals, axis limits, ...) by their template value, else a fixed default. Returns the repaired indices.
std::vector<int> CheckCommonSettingsRanges(CommonTable& common, const std::optional<CommonTable>& templ);

// Sets every common setting that CheckCommonSettingsRanges checks to its fixed default (the shipped table).
void SetCommonSettingsDefaults(CommonTable& common);

// `SaveAllPreferenceSets`: set 3, set 1, set 2, then the common settings, each atomically.
void SaveAllPreferenceSets(const SettingsLocation& where, const Settings& settings);

// `RestoreConfigFromTemplate`: one file from its ".tqc" template (the tables as 300 lines, the system settings
// file whole). False when there is no template.
bool RestoreConfigFromTemplate(const SettingsLocation& where, std::string_view fileName);

// `RestoreAllConfigs`: "QumoSystem.cfg", "Qumocomm.cfg", "Qumocust.cfg", "Qumostand.cfg", "Qumopres.cfg".
void RestoreAllConfigs(const SettingsLocation& where);

struct InstallRegistry {
    bool MakerKeyExists = false;
    std::string ProgramDir;         // as stored (the installation writes it with a trailing separator)
    std::string ProductVersion;     // empty when absent
    bool RestoreRequested = false;  // `Ainst` was exactly "1"
};

// `ReadInstallRegistry`: with the maker key present, opens (creates) the product key, reads `ProgramDir`,
// `Product version` and `Ainst`, and writes `Ainst` = "0". Without the maker key nothing is read or written.
// The caller restores the files when RestoreRequested (LoadStartupSettings does).
InstallRegistry ReadInstallRegistry(common::Registry& registry);

// `InitWindowStateRegistry`: with the product key present, presets an empty or absent `State` to "2".
// True when the product key exists.
bool InitWindowStateRegistry(common::Registry& registry);

// A first start without an installer: creates the product key with the values an installer writes (`ProgramDir`
// with a trailing separator, `Product version`, `Ainst` = "0"), so that recent files and the window placement
// persist. Nothing is changed when the maker key exists; returns whether the key was created.
bool CreateInstallRegistry(common::Registry& registry, const std::string& programDir, const std::string& version);

// `ProgramDir` without its trailing separator(s); only trailing ones are removed.
std::string TrimProgramDir(std::string_view dir);

// The settings of a run, from start-up to exit.
struct SettingsRun {
    SettingsLocation Location;
    common::IniFile SystemIni;                      // `SystemIni`, kept until shutdown
    std::optional<std::string> SystemSettingsText;  // the system file as read at start-up; nothing when missing
    bool RegistryUsed = false;
    std::string ProductVersion;
    std::vector<std::string> Notices;  // one text per damaged or missing file, for one message at start

    std::string NoticeText() const;  // the notices joined by blank lines; empty when none
};

// Start-up, in order: the registry (`ProgramDir`, `Product version`, the `Ainst` restore), the custom, standard
// and presentation sets and the common settings, the system settings file with every key of its table, and the
// default `DataDir` (ProgramDir/"RRIsamples"). `fallbackProgramDir` is the running program's folder: it is
// `ProgramDir` without the maker key, and it replaces (in the registry too) a recorded `ProgramDir` that is not
// that folder.
// `settingsDirFor` maps `ProgramDir` to the folder the settings are written to (the same when writable).
// Fills `session.folders.ProgramDir`, the settings and the system values. Throws common::UserError only when a
// restore from templates cannot write its files.
SettingsRun LoadStartupSettings(
    common::Registry& registry, const std::string& fallbackProgramDir, AnalysisSession& session,
    const std::function<std::filesystem::path(const std::filesystem::path&)>& settingsDirFor = {});

// Reads the system settings file into `run` and the session (used by LoadStartupSettings); returns the notices.
std::vector<std::string> LoadSystemSettings(SettingsRun& run, AnalysisSession& session);

// `RestoreSystemSettingsFile`: the start-up text with only the "savesett." line of [settings] set to `policy`
// (inserted when absent), written atomically.
void RestoreSystemSettingsFile(const SettingsRun& run, int policy);

// Asked under policy 2; true means Yes.
using SavePrompt = std::function<bool(const std::string& question)>;

enum class SavedSettings { Everything, SystemLineOnly };

// Closing: writes the exit keys into `SystemIni`, then follows `SaveSettingsPolicy`: 0 writes the four tables
// and the system settings file; 1 rewrites only the "savesett." line of the start-up file; 2 asks
// "Save Setting Changes?" (Yes as 0, No as 1; without a prompt, No). Throws common::UserError when a file cannot
// be written; files written before stay whole, the failing one keeps its old content.
SavedSettings SaveSettingsAtExit(SettingsRun& run, const AnalysisSession& session, const SavePrompt& ask);

}  // namespace shell
