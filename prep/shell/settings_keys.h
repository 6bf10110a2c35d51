#pragma once
// Section and key names of the preparation program's system settings file ("RRsystem.cfg", "saRRsys.cfg"), as they
// stand in the file. Only the key tables (prep_settings.cpp, settings_binding.cpp and the import sections' table
// prep/import/import_settings.cpp) read or write keys; everything else goes through prep::SettingsBinding.

#include <string>

namespace prep::ini_key {

// ---- sections of the program
inline constexpr char kSettings[] = "settings";
inline constexpr char kGeneral[] = "General";
inline constexpr char kSystem[] = "System";
inline constexpr char kTextFormat[] = "Text Format";
inline constexpr char kDetector[] = "R-wave Detector";
inline constexpr char kEcgFilter[] = "ECG Filter";
inline constexpr char kMedNatic[] = "medNATIC Format";
inline constexpr char kConverter[] = "Converter";
inline constexpr char kYScale[] = "Y scale";
inline constexpr char kMarkers[] = "Markers";

// ---- [settings]
inline constexpr char kSaveSett[] = "savesett.";

// ---- [General]
inline constexpr char kAutosaveRri[] = "autosave RRI";
inline constexpr char kScreen[] = "screen";
inline constexpr char kTimeAxisFormat[] = "time axis format";
inline constexpr char kDeleteAdcSource[] = "delete ADC source";
inline constexpr char kSamplingRate[] = "sampling rate";  // also a key of the import sections
inline constexpr char kDefaultFormat[] = "default format";
inline constexpr char kShowRWaveGraph[] = "show R-Wave graph";
inline constexpr char kRriPathIsEcgPath[] = "RRIpath is ECGpath";
inline constexpr char kHmsLeadingZero[] = "h:m:s leading zero";
inline constexpr char kTime[] = "time";
inline constexpr char kRriFirstLine[] = "RRI first line";  // also a key of the EDF section
inline constexpr char kZoomRob1[] = "zoomrob1";
inline constexpr char kZoomArea1[] = "zoomarea1";
inline constexpr char kZoomRob2[] = "zoomrob2";
inline constexpr char kZoomArea2[] = "zoomarea2";

// ---- [System]
inline constexpr char kAdcDirectory[] = "ADC directory";
inline constexpr char kEcgDirectory[] = "ECG directory";
inline constexpr char kRrDirectory[] = "RR directory";
inline constexpr char kAdcExtension[] = "ADC extension";
inline constexpr char kEcgExtension[] = "ECG extension";
inline constexpr char kEcgIndex[] = "ECG index";
inline constexpr char kInvert[] = "invert";     // also a key of the import sections
inline constexpr char kEcgGain[] = "ECG gain";  // also a key of the import sections
// "Channel <n> dir." and "Channel <n> ext.", n = 1 .. 8: the folders and extensions of the ADC file separator.
inline std::string ChannelDirectory(int n) { return "Channel " + std::to_string(n) + " dir."; }
inline std::string ChannelExtension(int n) { return "Channel " + std::to_string(n) + " ext."; }

// ---- [Text Format]
inline constexpr char kTxtExtension[] = "TXT extension";

// ---- [R-wave Detector], [ECG Filter], [medNATIC Format]
inline constexpr char kConstEvNN[] = "constevnn";
inline constexpr char kConValR[] = "convalr";
inline constexpr char kZak[] = "zak";
inline constexpr char kConTime[] = "contime";
inline constexpr char kConstEv[] = "constev";
inline constexpr char kScale[] = "scale";
inline constexpr char kActive[] = "active";
inline constexpr char kLowFreq[] = "low freq.";
inline constexpr char kHighFreq[] = "high freq.";

// ---- [Converter]
inline constexpr char kDeleteSource[] = "delete source";  // also a key of the import sections

// ---- [Y scale]
inline constexpr char kMinimum[] = "minimum";
inline constexpr char kMaximum[] = "maximum";
inline constexpr char kAutoscale[] = "autoscale";

// ---- [Markers]
inline constexpr char kShow[] = "show";

// ---- the import sections (one per acquisition format, named by the format table)
inline constexpr char kSourceDirectory[] = "source directory";
inline constexpr char kOffset[] = "offset";
inline constexpr char kDataFormat[] = "format";
inline constexpr char kEcgChannel[] = "ECG channel";
inline constexpr char kChannelCount[] = "no. of channels";
inline constexpr char kZeroAdj[] = "zero adj.";
inline constexpr char kFilter[] = "filter";
inline constexpr char kSmooth[] = "smooth";                                          // WAV
inline constexpr char kBaseline[] = "baseline";                                      // DynaVision
inline constexpr char kLittleEndian[] = "little endian";                             // EDF
inline constexpr char kRriFormat[] = "RRI format";                                   // EDF
inline std::string TimeWindow(int n) { return "time window " + std::to_string(n); }  // WAV, n = 1 .. 3

}  // namespace prep::ini_key
