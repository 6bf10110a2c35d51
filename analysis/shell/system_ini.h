#pragma once
// The key table of the system settings file "QumoSystem.cfg": reading every key into the session at start-up
// (with each value checked against the range its dialog allows) and the groups of keys that the program writes
// back (at exit, on File/Open, by the System command).

#include "analysis/shell/session.h"
#include "common/ini_file.h"

#include <string>
#include <vector>

namespace shell {

inline constexpr char kSystemSettingsFile[] = "QumoSystem.cfg";

// Section and key names as they stand in the file.
namespace ini_key {
inline constexpr char kSettings[] = "settings";
inline constexpr char kSaveSett[] = "savesett.";
inline constexpr char kSystem[] = "System";
inline constexpr char kDataDirectory[] = "Data directory";
inline constexpr char kResultsDirectory[] = "Results directory";
inline constexpr char kDefaultFormat[] = "default format";
inline constexpr char kScreen[] = "screen";
inline constexpr char kReportFormat[] = "Report format";
inline constexpr char kTimeFormat[] = "time format";
inline constexpr char kTimeAxis[] = "time axis";
inline constexpr char kStatistics[] = "Statistics";
inline constexpr char kNN[] = "NN";
inline constexpr char kNNcustom[] = "NNcustom";
inline constexpr char kDecimals1[] = "decimals1";
inline constexpr char kDecimals2[] = "decimals2";
inline constexpr char kCsvFormat[] = "CSV Format";
inline constexpr char kBurdickFormat[] = "Burdick Format";
inline constexpr char kMortaraFormat[] = "Mortara Format";
inline constexpr char kMiniLoggerFormat[] = "Mini-Logger Format";
inline constexpr char kTextFormat[] = "Text Format";
inline constexpr char kChartFormat[] = "Chart Format";
inline constexpr char kZymedFormat[] = "Zymed Format";
inline constexpr char kFinometerFormat[] = "Finometer Format";
inline constexpr char kRriColumn[] = "RRI column";
inline constexpr char kOffset[] = "offset";
inline constexpr char kGain[] = "gain";
inline constexpr char kEcgFormat[] = "ECG format";
inline constexpr char kRemoveEct[] = "remove ect";
inline constexpr char kMaxDRRI[] = "max. dRRI";
inline constexpr char kSamplingRate[] = "sampling rate";
inline constexpr char kNrRRI[] = "nr. RRI";
inline constexpr char kFileExtension[] = "file exstension";  // spelt so in the file
inline constexpr char kScale[] = "scale";
inline constexpr char kMarkers[] = "Markers";
inline constexpr char kShow[] = "show";
inline constexpr char kSequentialFft[] = "Sequential FFT";
inline constexpr char kDefaultScreen[] = "default screen";
inline constexpr char kFreqLimits[] = "Freq. Limits";
inline constexpr char kScaleSection[] = "Scale";
inline constexpr char kRRIHR[] = "RRI/HR";
inline constexpr char kAuto[] = "auto";
inline constexpr char kRRImin[] = "RRImin";
inline constexpr char kRRImax[] = "RRImax";
inline constexpr char kHRmin[] = "HRmin";
inline constexpr char kHRmax[] = "HRmax";
inline constexpr char kAR[] = "AR";
inline constexpr char kResolution[] = "resolution";
// Band keys in band order ULF, VLF, LF, HF, VHF.
inline constexpr const char* kBandMinKeys[] = {"f-ulf-min", "f-vlf-min", "f-lf-min", "f-hf-min", "f-vhf-min"};
inline constexpr const char* kBandMaxKeys[] = {"f-ulf-max", "f-vlf-max", "f-lf-max", "f-hf-max", "f-vhf-max"};
inline constexpr const char* kBandEnableKeys[] = {"ulf-enable", "vlf-enable", "lf-enable", "hf-enable", "vhf-enable"};
}  // namespace ini_key

// Reads every key of the table into the session, section by section in the start-up order (settings, System,
// Statistics, the converter sections, Markers, Sequential FFT, Freq. Limits, Scale, AR). A missing key leaves its value
// unchanged. A key whose dialog has a range and whose value lies outside it (or is no number) gets its default, in the
// session and in `ini` (so a later full save stores the repaired value); the result names those keys as "Section/key".
std::vector<std::string> ReadSystemSettings(common::IniFile& ini, AnalysisSession& s);

// The one message for the repaired keys of the system settings file; empty when there are none.
std::string RepairedKeysMessage(const std::vector<std::string>& keys);

// The keys the program writes back on closing, before the save policy decides what reaches the disk.
void WriteExitSettings(common::IniFile& ini, const AnalysisSession& s);

// The keys written on every file open and by the default-format menu ("Data directory", "default format").
void WriteFileOpenSettings(common::IniFile& ini, const AnalysisSession& s);

// The keys written by the System command of the main window.
void WriteSystemCommandSettings(common::IniFile& ini, const AnalysisSession& s);

// A converter section's column group ("RRI column", "offset", "gain", "ECG format") and its ectopic-beat keys.
void WriteColumnKeys(common::IniFile& ini, const char* section, const ColumnFormatSettings& f);
void WriteEctopicKeys(common::IniFile& ini, const char* section, const EctopicSettings& e);

// `ARPointsPerHz` for an AR resolution in Hz: Round(1 / resolution), kept between 1 and 10000.
int ARPointsPerHzOf(double resolution);

// The AR resolution as written back: 1 / `ARPointsPerHz` in the shortest '.' text.
std::string ARResolutionText(int pointsPerHz);

}  // namespace shell
