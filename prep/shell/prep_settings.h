#pragma once
// Settings of the preparation program: the edition table, the system settings file (INI) with its keys, the two
// desktops of 350 display integers, the registry values (installation folder, first-run restore flag, folders of
// the sibling products) and the save protocol at exit.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/ini_file.h"
#include "prep/shell/detector_params.h"

namespace common {
class Registry;
}

namespace prep {

// ---- editions

struct Edition {
    char EditionSelector = 'k';
    bool EditionLongTerm = false;
    bool EditionSmallAnimal = false;
    bool EditionQumo = false;
    bool EditionHRT = false;

    // The table entry of ProductNames ("Korvan", "LT-Korvan", "SA-Korvan", "SA-LTKorvan").
    std::string ProductName() const;
    // The main-window caption ("Qumo File Preparation", "Heart Rate Turbulence Analysis", ...).
    std::string Caption() const;
    // The EditionCaptions entry of the long-term and small-animal flags alone (the About box of the HRT edition).
    std::string TableCaption() const;
    // Registry product key of the installation folder: "Qumo" in the Qumo edition, else ProductName().
    std::string RegistryProduct() const;
    // Product of the window-placement key: "Qumo", "HRT" or ProductName().
    std::string PlacementProduct() const;

    std::string SystemFileName() const { return EditionSmallAnimal ? "saRRsys.cfg" : "RRsystem.cfg"; }
    std::string CustomDesktopFileName() const { return EditionSmallAnimal ? "saRRcus.cfg" : "RRcustom.cfg"; }
    std::string StandardDesktopFileName() const { return EditionSmallAnimal ? "saRRsta.cfg" : "RRstand.cfg"; }
};

// The flags of an edition letter; a letter not in the table leaves all four false.
Edition MakeEdition(char letter);

// ---- desktops

inline constexpr int kDesktopSize = 350;

// Desktop elements the program uses (1-based numbers of the desktop files).
enum DesktopElement : int {
    kRrPlot = 1,
    kRrPanel = 2,
    kRrBack = 3,
    kRrGrid = 4,
    kRrAxis = 5,
    kRrPlot2 = 6,
    kMarkerColour = 7,
    kCursorColour = 9,
    kRrNoBack = 10,
    kRrGradient = 11,
    kRrGridShown = 12,
    kEventMarkerColour = 13,
    kEcgCentre = 14,
    kViewerColour = 18,
    kDesktopApplied = 20,
    kEditorWindowLength = 21,
    kViewerWindowLength = 23,
    kRrGradientDirection = 46,
    kRrGradientStart = 48,
    kEcgNoBack = 73,
    kEcgGridShown = 74,
    kEcgGradient = 76,
    kEcgPlot = 78,
    kEcgRMarker = 79,
    kEcgCursor = 80,
    kEcgGrid = 81,
    kEcgAxis = 82,
    kEcgBack = 83,
    kEcgPanel = 84,
    kEcgGradientStart = 87,
    kEcgGradientDirection = 96,
};

struct Desktop {
    std::array<std::int32_t, kDesktopSize> values{};
    std::int32_t& operator[](int element) { return values.at(static_cast<std::size_t>(element - 1)); }
    std::int32_t operator[](int element) const { return values.at(static_cast<std::size_t>(element - 1)); }
};

// The desktops 1 (Standard) and 3 (Custom); desktop 2 is never loaded.
struct DesktopSets {
    std::array<Desktop, 3> sets;
    Desktop& operator[](int d) { return sets.at(static_cast<std::size_t>(d - 1)); }
    const Desktop& operator[](int d) const { return sets.at(static_cast<std::size_t>(d - 1)); }
};

// A readable desktop for a fresh installation (white charts, blue RR line, red edits).
Desktop DefaultDesktop();

// ---- the system settings file

struct PrepSettings {
    int SettingsSavePolicy = 0;  // 0 save at exit, 1 keep the file as it was at start, 2 ask
    int AutosaveRri = 1;         // 0 write the RRI file at exit, 1 no, 2 ask
    std::string ActiveDesktopText = "1";
    int ActiveDesktop = 1;  // 1 Standard, 3 Custom
    bool TimeAxisHMS = false;
    int DeleteAdcSource = 1;
    int AdcSamplingRate = 500;
    int FormatCode = 2;
    bool ShowRWaveGraph = true;
    bool RriPathIsEcgPath = false;
    bool HmsLeadingZero = false;
    bool TimeFormatActual = false;
    bool WriteRriFirstLine = false;
    std::array<std::int32_t, 6> ZoomColors{};  // elements 1..6: pens 1 and 3, brushes 4 and 6

    std::string AdcDir, EcgDir, RrDir;
    std::array<std::string, 8> AdcChannelDirs;
    std::string AdcExtension, EcgExtension;
    std::array<std::string, 8> AdcChannelExts;
    int AdcEcgChannel = 1;
    bool AdcInvert = false;
    double SystemEcgGain = 1.0;
    std::string TxtExtension = "txt";  // [Text Format] "TXT extension"

    DetectorParamSets detector;
    bool EcgFilterActive = false;
    int ConverterDeleteSource = 1;
    double ScaleRRMin = 300, ScaleRRMax = 1500;
    bool AutoScale = true;
    bool ShowMarkers = true;

    std::int32_t& ZoomColor(int element) { return ZoomColors.at(static_cast<std::size_t>(element - 1)); }
    std::int32_t ZoomColor(int element) const { return ZoomColors.at(static_cast<std::size_t>(element - 1)); }
};

// Reads the keys of the preparation program; a missing key keeps the value the field had.
void ReadPrepSettings(const common::IniFile& ini, PrepSettings& s, bool small_animal);

// The keys the preferences dialog writes, in their order: [settings] "savesett.", [General] ..., [System] ...,
// [Text Format], [R-wave Detector], [ECG Filter], [medNATIC Format].
void WritePreferenceKeys(common::IniFile& ini, const PrepSettings& s);
// The keys the shutdown writes before the save policy applies: [System] folders and extensions, "ECG index",
// [Text Format] "TXT extension", [General] "RRI first line".
void WriteShutdownKeys(common::IniFile& ini, const PrepSettings& s);
void WriteYScaleKeys(common::IniFile& ini, const PrepSettings& s);

// Empty folders take the program's sample folders (Opcija).
void ApplyDirectoryDefaults(PrepSettings& s, const std::filesystem::path& program_dir);

// ---- registry

// The installation folder of `product` ("ProgramDir" without its trailing separator); nothing when the maker key
// is missing or the value is empty.
std::optional<std::string> ReadProgramDir(const common::Registry& registry, const std::string& product);

// ReadInstallRegistry: the installation folder of the edition's product. When "Binst" is "1" the three settings
// files are first restored from their templates; "Binst" is then written "0". Nothing when the maker key is
// missing (nothing is read or written then).
std::optional<std::string> ReadInstallRegistry(common::Registry& registry, const Edition& edition,
                                               const std::filesystem::path& fallback_dir);

// InitWindowStateRegistry: presets "State" := "2" (maximized) of the placement key when it is empty or missing.
void InitWindowStateRegistry(common::Registry& registry, const Edition& edition);

// RestoreAllConfigs: the system settings file and both desktop files from their ".tqc" templates, where present.
void RestoreAllConfigs(const std::filesystem::path& program_dir, const Edition& edition);

// ---- files of an installation

// Writes the system settings file and both desktop files of a fresh installation into `dir`.
void WriteDefaultPrepSettingsFiles(const std::filesystem::path& dir, const Edition& edition, int save_policy = 0);

// The desktop file `path`: 350 integers (missing or malformed lines take the default desktop's value; `notice`
// receives a message then).
Desktop LoadDesktop(const std::filesystem::path& path, std::string* notice = nullptr);
void SaveDesktop(const std::filesystem::path& path, const Desktop& desktop);

}  // namespace prep
