/*
 * Holds the program's settings in memory and moves them between the INI file, the desktop files
 * and the registry. An Edition, built from one letter, decides the file names, registry keys and
 * captions. ReadInstallRegistry finds the program folder and may restore the files from templates,
 * so it has to run before they are loaded, or the old contents would be used. ReadPrepSettings
 * then overlays the INI keys on the fields' present values, and ApplyDirectoryDefaults fills
 * folders still empty. Saving is split among WritePreferenceKeys, WriteShutdownKeys and
 * WriteYScaleKeys, none of which calls Save itself.
 */
#include "prep/shell/prep_settings.h"

#include "common/atomic_file.h"
#include "common/config_files.h"
#include "common/int_table.h"
#include "common/numbers.h"
#include "common/registry.h"
#include "prep/shell/settings_keys.h"

namespace prep {

namespace ik = ini_key;

// ---- editions

Edition MakeEdition(char letter) {
    // All four flags start false, so 'a' and an unknown letter give the same flags and differ only
    // in EditionSelector. Of the letters below, 'g' alone sets two flags; EditionQumo and
    // EditionHRT are never set together here.
    Edition e;
    e.EditionSelector = letter;
    switch (letter) {
        case 'a':
            break;
        case 'b':
            e.EditionLongTerm = true;
            break;
        case 'f':
            e.EditionSmallAnimal = true;
            break;
        case 'g':
            e.EditionLongTerm = e.EditionSmallAnimal = true;
            break;
        case 'k':
            e.EditionQumo = true;
            break;
        case 'l':
            e.EditionHRT = true;
            break;
        default:
            break;
    }
    return e;
}

std::string Edition::ProductName() const {
    // The first index is the long-term flag, the second the small-animal flag: letter 'f' reads
    // [0][1] and 'g' reads [1][1]. The other two flags play no part, so 'k' and 'l' get the same
    // name as 'a'.
    static const char* const kNames[2][2] = {{"Korvan", "SA-Korvan"}, {"LT-Korvan", "SA-LTKorvan"}};
    return kNames[EditionLongTerm ? 1 : 0][EditionSmallAnimal ? 1 : 0];
}

std::string Edition::TableCaption() const {
    static const char* const kCaptions[2][2] = {
        {"Korvan File Preparation", "Small Animal Korvan File Preparation"},
        {"LT-Korvan File Preparation", "Small Animal LTKorvan File Preparation"}};
    return kCaptions[EditionLongTerm ? 1 : 0][EditionSmallAnimal ? 1 : 0];
}

std::string Edition::Caption() const {
    if (EditionHRT) return "Heart Rate Turbulence Analysis";
    if (EditionQumo) return "Qumo File Preparation";
    return TableCaption();
}

// EditionHRT is not tested here, so that edition shares the installation key of the plain product,
// while PlacementProduct gives it a window-state key of its own.
std::string Edition::RegistryProduct() const { return EditionQumo ? "Qumo" : ProductName(); }

std::string Edition::PlacementProduct() const {
    if (EditionQumo) return "Qumo";
    if (EditionHRT) return "HRT";
    return ProductName();
}

// ---- desktops

Desktop DefaultDesktop() {
    // Elements not set below stay 0, since the values array is zero-initialised.
    Desktop d;
    // Red sits in the low byte, green in the second and blue in the third: rgb(0, 0, 160) is 160 *
    // 65536 = 10485760, and rgb(200, 0, 0) is just 200.
    auto rgb = [](int r, int g, int b) { return static_cast<std::int32_t>(r + 256 * g + 65536 * b); };
    d[kRrPlot] = rgb(0, 0, 160);
    d[kRrPanel] = rgb(236, 236, 236);
    d[kRrBack] = rgb(255, 255, 255);
    d[kRrGrid] = rgb(210, 210, 210);
    d[kRrAxis] = rgb(0, 0, 0);
    d[kRrPlot2] = rgb(200, 0, 0);
    d[kMarkerColour] = rgb(0, 150, 0);
    d[kCursorColour] = rgb(0, 0, 255);
    d[kRrNoBack] = 0;
    d[kRrGradient] = 0;
    d[kRrGridShown] = 1;
    d[kEventMarkerColour] = rgb(200, 0, 200);
    d[kEcgCentre] = rgb(255, 230, 150);
    d[kViewerColour] = rgb(230, 0, 0);
    d[kDesktopApplied] = 1;
    d[kEditorWindowLength] = 10;
    d[kViewerWindowLength] = 20;
    d[kRrGradientDirection] = 0;
    d[kRrGradientStart] = rgb(255, 255, 255);
    d[kEcgNoBack] = 0;
    d[kEcgGridShown] = 1;
    d[kEcgGradient] = 0;
    d[kEcgPlot] = rgb(0, 0, 0);
    d[kEcgRMarker] = rgb(220, 0, 0);
    d[kEcgCursor] = rgb(0, 0, 255);
    d[kEcgGrid] = rgb(255, 190, 190);
    d[kEcgAxis] = rgb(0, 0, 0);
    d[kEcgBack] = rgb(255, 250, 245);
    d[kEcgPanel] = rgb(236, 236, 236);
    d[kEcgGradientStart] = rgb(255, 255, 255);
    d[kEcgGradientDirection] = 0;
    return d;
}

Desktop LoadDesktop(const std::filesystem::path& path, std::string* notice) {
    const common::IntTableLoad load = common::LoadIntTable(path, kDesktopSize);
    const Desktop defaults = DefaultDesktop();
    Desktop d;
    // load.values counts from 0 while desktop elements count from 1, hence the k - 1.
    for (int k = 1; k <= kDesktopSize; ++k) d[k] = load.values[static_cast<std::size_t>(k - 1)];
    for (int line : load.repairedLines) d[line] = defaults[line];
    // On a clean load *notice is left untouched, so a caller that reuses one string for several
    // files must clear it in between.
    if (notice && !load.Clean()) *notice = load.Message(path.filename().string());
    return d;
}

void SaveDesktop(const std::filesystem::path& path, const Desktop& desktop) {
    common::WriteIntTable(path, desktop.values);
}

// ---- the system settings file

namespace {

// Zoom colour keys and the ZoomColors elements they hold.
constexpr std::pair<const char*, int> kZoomKeys[] = {
    {ik::kZoomRob1, 1}, {ik::kZoomArea1, 4}, {ik::kZoomRob2, 3}, {ik::kZoomArea2, 6}};

// Callers pass the field's present value as def, which is how an absent key leaves a setting
// unchanged.
int ReadI(const common::IniFile& ini, const char* sec, const std::string& key, int def) {
    return static_cast<int>(ini.ReadInt(sec, key, def));
}

double ReadReal(const common::IniFile& ini, const char* sec, const char* key, double def) {
    return ini.ReadFloat(sec, key, def);
}

// with_filter is false for the standard set, because its two filter limits live in the ECG filter
// section and ReadPrepSettings fetches them from there. The MedNatic set keeps them beside its
// other keys.
void ReadDetector(const common::IniFile& ini, const char* sec, TDetectorParams& p, bool with_filter) {
    p.ConstEvNN = ReadI(ini, sec, ik::kConstEvNN, p.ConstEvNN);
    p.ConValR = ReadI(ini, sec, ik::kConValR, p.ConValR);
    p.Zak = ReadI(ini, sec, ik::kZak, p.Zak);
    p.ConTime = ReadI(ini, sec, ik::kConTime, p.ConTime);
    p.ConstEv = ReadI(ini, sec, ik::kConstEv, p.ConstEv);
    p.Scale = ReadReal(ini, sec, ik::kScale, p.Scale);
    if (with_filter) {
        p.LowFreq = ReadReal(ini, sec, ik::kLowFreq, p.LowFreq);
        p.HighFreq = ReadReal(ini, sec, ik::kHighFreq, p.HighFreq);
    }
}

// Leaves out LowFreq and HighFreq for both sets; WritePreferenceKeys writes them itself, each pair
// to the section ReadPrepSettings takes it from.
void WriteDetector(common::IniFile& ini, const char* sec, const TDetectorParams& p) {
    ini.WriteInt(sec, ik::kConstEvNN, p.ConstEvNN);
    ini.WriteInt(sec, ik::kConValR, p.ConValR);
    ini.WriteInt(sec, ik::kZak, p.Zak);
    ini.WriteInt(sec, ik::kConTime, p.ConTime);
    ini.WriteInt(sec, ik::kConstEv, p.ConstEv);
    ini.WriteString(sec, ik::kScale, common::FormatShortest(p.Scale));
}

// Limits a file extension to six characters: "ecgdata" becomes "ecgdat", and shorter or empty text
// passes unchanged.
std::string First6(const std::string& s) { return s.substr(0, 6); }

}  // namespace

// The fields must hold usable values on entry, since each read falls back on them. A second call
// on the same object therefore keeps earlier values for keys the new file lacks, except in the
// standard detector set of a small-animal edition, which restarts from its defaults.
void ReadPrepSettings(const common::IniFile& ini, PrepSettings& s, bool small_animal) {
    s.SettingsSavePolicy = ReadI(ini, ik::kSettings, ik::kSaveSett, s.SettingsSavePolicy);
    s.AutosaveRri = ReadI(ini, ik::kGeneral, ik::kAutosaveRri, s.AutosaveRri);
    // The raw text is kept beside the number because WritePreferenceKeys writes the text back: a
    // file that says 2 runs with desktop 1, yet still says 2 after saving unless the text was
    // changed.
    s.ActiveDesktopText = ini.ReadString(ik::kGeneral, ik::kScreen, s.ActiveDesktopText);
    // Only the two loaded desktops can be used; any other value is taken as Standard.
    s.ActiveDesktop = common::ParseInt(s.ActiveDesktopText).value_or(1) == 3 ? 3 : 1;
    s.TimeAxisHMS = ini.ReadBool(ik::kGeneral, ik::kTimeAxisFormat, s.TimeAxisHMS);
    s.DeleteAdcSource = ReadI(ini, ik::kGeneral, ik::kDeleteAdcSource, s.DeleteAdcSource);
    s.AdcSamplingRate = ReadI(ini, ik::kGeneral, ik::kSamplingRate, s.AdcSamplingRate);
    s.FormatCode = ReadI(ini, ik::kGeneral, ik::kDefaultFormat, s.FormatCode);
    s.ShowRWaveGraph = ini.ReadBool(ik::kGeneral, ik::kShowRWaveGraph, s.ShowRWaveGraph);
    s.RriPathIsEcgPath = ini.ReadBool(ik::kGeneral, ik::kRriPathIsEcgPath, s.RriPathIsEcgPath);
    s.HmsLeadingZero = ini.ReadBool(ik::kGeneral, ik::kHmsLeadingZero, s.HmsLeadingZero);
    s.TimeFormatActual = ini.ReadBool(ik::kGeneral, ik::kTime, s.TimeFormatActual);
    s.WriteRriFirstLine = ini.ReadBool(ik::kGeneral, ik::kRriFirstLine, s.WriteRriFirstLine);
    // The same table drives the loop in WritePreferenceKeys, so a key and its element are paired
    // in one place only. Elements 2 and 5 have no key and keep their values.
    for (const auto& [key, element] : kZoomKeys)
        s.ZoomColor(element) = ReadI(ini, ik::kGeneral, key, s.ZoomColor(element));

    s.AdcDir = ini.ReadString(ik::kSystem, ik::kAdcDirectory, s.AdcDir);
    s.EcgDir = ini.ReadString(ik::kSystem, ik::kEcgDirectory, s.EcgDir);
    s.RrDir = ini.ReadString(ik::kSystem, ik::kRrDirectory, s.RrDir);
    for (int n = 1; n <= 8; ++n) {
        // Key names count the channels from 1 and the arrays from 0, so channel 8 lives in element
        // 7.
        auto& dir = s.AdcChannelDirs[static_cast<std::size_t>(n - 1)];
        dir = ini.ReadString(ik::kSystem, ik::ChannelDirectory(n), dir);
        auto& ext = s.AdcChannelExts[static_cast<std::size_t>(n - 1)];
        ext = First6(ini.ReadString(ik::kSystem, ik::ChannelExtension(n), ext));
    }
    s.AdcExtension = First6(ini.ReadString(ik::kSystem, ik::kAdcExtension, s.AdcExtension));
    s.EcgExtension = First6(ini.ReadString(ik::kSystem, ik::kEcgExtension, s.EcgExtension));
    s.AdcEcgChannel = ReadI(ini, ik::kSystem, ik::kEcgIndex, s.AdcEcgChannel);
    s.AdcInvert = ini.ReadBool(ik::kSystem, ik::kInvert, s.AdcInvert);
    s.SystemEcgGain = ReadReal(ini, ik::kSystem, ik::kEcgGain, s.SystemEcgGain);
    s.TxtExtension = First6(ini.ReadString(ik::kTextFormat, ik::kTxtExtension, s.TxtExtension));

    // Must come before ReadDetector, so that the small-animal values are the fallback for missing
    // keys. Placed later, it would wipe out what the file supplied.
    if (small_animal) s.detector.StdDetectorParams = DefaultStdDetectorParams(true);
    ReadDetector(ini, ik::kDetector, s.detector.StdDetectorParams, false);
    s.EcgFilterActive = ini.ReadBool(ik::kEcgFilter, ik::kActive, s.EcgFilterActive);
    s.detector.StdDetectorParams.LowFreq =
        ReadReal(ini, ik::kEcgFilter, ik::kLowFreq, s.detector.StdDetectorParams.LowFreq);
    s.detector.StdDetectorParams.HighFreq =
        ReadReal(ini, ik::kEcgFilter, ik::kHighFreq, s.detector.StdDetectorParams.HighFreq);
    ReadDetector(ini, ik::kMedNatic, s.detector.MedNaticDetectorParams, true);
    // Needs FormatCode and both parameter sets as read above; an earlier call would work on values
    // the file had not yet updated.
    s.detector.SelectActive(s.FormatCode);

    s.ConverterDeleteSource = ReadI(ini, ik::kConverter, ik::kDeleteSource, s.ConverterDeleteSource);
    // The limits are doubles in memory but whole numbers in the file, so the fallback is cut to an
    // int: a present 300.7 with no key in the file becomes 300.
    s.ScaleRRMin = ReadI(ini, ik::kYScale, ik::kMinimum, static_cast<int>(s.ScaleRRMin));
    s.ScaleRRMax = ReadI(ini, ik::kYScale, ik::kMaximum, static_cast<int>(s.ScaleRRMax));
    s.AutoScale = ini.ReadBool(ik::kYScale, ik::kAutoscale, s.AutoScale);
    s.ShowMarkers = ini.ReadBool(ik::kMarkers, ik::kShow, s.ShowMarkers);
}

namespace {

// Shared by WritePreferenceKeys and WriteShutdownKeys, so a key added here is stored on both
// occasions. The invert and gain keys of the same section are not among them;
// WriteDefaultPrepSettingsFiles adds those itself.
void WriteSystemKeys(common::IniFile& ini, const PrepSettings& s) {
    ini.WriteString(ik::kSystem, ik::kAdcDirectory, s.AdcDir);
    ini.WriteString(ik::kSystem, ik::kEcgDirectory, s.EcgDir);
    ini.WriteString(ik::kSystem, ik::kRrDirectory, s.RrDir);
    for (int n = 1; n <= 8; ++n)
        ini.WriteString(ik::kSystem, ik::ChannelDirectory(n), s.AdcChannelDirs[static_cast<std::size_t>(n - 1)]);
    ini.WriteString(ik::kSystem, ik::kAdcExtension, s.AdcExtension);
    for (int n = 1; n <= 8; ++n)
        ini.WriteString(ik::kSystem, ik::ChannelExtension(n), s.AdcChannelExts[static_cast<std::size_t>(n - 1)]);
    ini.WriteString(ik::kSystem, ik::kEcgExtension, s.EcgExtension);
    ini.WriteInt(ik::kSystem, ik::kEcgIndex, s.AdcEcgChannel);
}

}  // namespace

// Stores both detector sets, whichever is active, so an edit reaches the file only if it was made
// in the set itself. ReadPrepSettings reads more than is written here: the time-axis format, the
// default format, the Y scale and the marker display, for example, stay as the IniFile has them.
void WritePreferenceKeys(common::IniFile& ini, const PrepSettings& s) {
    ini.WriteStringFirst(ik::kSettings, ik::kSaveSett, std::to_string(s.SettingsSavePolicy));
    ini.WriteInt(ik::kGeneral, ik::kAutosaveRri, s.AutosaveRri);
    ini.WriteString(ik::kGeneral, ik::kScreen, s.ActiveDesktopText);
    ini.WriteInt(ik::kGeneral, ik::kDeleteAdcSource, s.DeleteAdcSource);
    ini.WriteInt(ik::kGeneral, ik::kSamplingRate, s.AdcSamplingRate);
    ini.WriteBool(ik::kGeneral, ik::kShowRWaveGraph, s.ShowRWaveGraph);
    ini.WriteBool(ik::kGeneral, ik::kRriPathIsEcgPath, s.RriPathIsEcgPath);
    ini.WriteBool(ik::kGeneral, ik::kHmsLeadingZero, s.HmsLeadingZero);
    for (const auto& [key, element] : kZoomKeys) ini.WriteInt(ik::kGeneral, key, s.ZoomColor(element));
    WriteSystemKeys(ini, s);
    ini.WriteString(ik::kTextFormat, ik::kTxtExtension, s.TxtExtension);
    WriteDetector(ini, ik::kDetector, s.detector.StdDetectorParams);
    ini.WriteBool(ik::kEcgFilter, ik::kActive, s.EcgFilterActive);
    ini.WriteString(ik::kEcgFilter, ik::kLowFreq, common::FormatShortest(s.detector.StdDetectorParams.LowFreq));
    ini.WriteString(ik::kEcgFilter, ik::kHighFreq, common::FormatShortest(s.detector.StdDetectorParams.HighFreq));
    WriteDetector(ini, ik::kMedNatic, s.detector.MedNaticDetectorParams);
    ini.WriteString(ik::kMedNatic, ik::kLowFreq, common::FormatShortest(s.detector.MedNaticDetectorParams.LowFreq));
    ini.WriteString(ik::kMedNatic, ik::kHighFreq, common::FormatShortest(s.detector.MedNaticDetectorParams.HighFreq));
}

// Repeats the system and text-extension keys of WritePreferenceKeys and adds the RRI first-line
// flag, which that function does not write.
void WriteShutdownKeys(common::IniFile& ini, const PrepSettings& s) {
    WriteSystemKeys(ini, s);
    ini.WriteString(ik::kTextFormat, ik::kTxtExtension, s.TxtExtension);
    ini.WriteBool(ik::kGeneral, ik::kRriFirstLine, s.WriteRriFirstLine);
}

void WriteYScaleKeys(common::IniFile& ini, const PrepSettings& s) {
    // Rounded to whole numbers because ReadPrepSettings reads these keys as integers.
    ini.WriteInt(ik::kYScale, ik::kMinimum, common::Round(s.ScaleRRMin));
    ini.WriteInt(ik::kYScale, ik::kMaximum, common::Round(s.ScaleRRMax));
    ini.WriteBool(ik::kYScale, ik::kAutoscale, s.AutoScale);
}

// Only empty text is replaced; a folder that is set is not checked for existence. With program_dir
// /opt/prep an empty RrDir becomes /opt/prep/RRIsamples, while the ECG, ADC and eight channel
// folders all fall back on ECGsamples.
void ApplyDirectoryDefaults(PrepSettings& s, const std::filesystem::path& program_dir) {
    const std::string ecg = (program_dir / "ECGsamples").string();
    if (s.EcgDir.empty()) s.EcgDir = ecg;
    if (s.RrDir.empty()) s.RrDir = (program_dir / "RRIsamples").string();
    if (s.AdcDir.empty()) s.AdcDir = ecg;
    for (auto& d : s.AdcChannelDirs)
        if (d.empty()) d = ecg;
}

// ---- registry

namespace {
constexpr const char* kMakerKey = "Tarvolin";
std::string ProductKey(const std::string& product) { return std::string(kMakerKey) + "/" + product; }
}  // namespace

// Only reads the registry. Trailing separators of both kinds are stripped, so /opt/prep// becomes
// /opt/prep, but one character is always kept, so that a lone / does not turn into an empty path.
std::optional<std::string> ReadProgramDir(const common::Registry& registry, const std::string& product) {
    if (!registry.KeyExists(kMakerKey)) return std::nullopt;
    auto dir = registry.ReadString(ProductKey(product), "ProgramDir");
    if (!dir || dir->empty()) return std::nullopt;
    while (dir->size() > 1 && (dir->back() == '/' || dir->back() == '\\')) dir->pop_back();
    return dir;
}

std::optional<std::string> ReadInstallRegistry(common::Registry& registry, const Edition& edition,
                                               const std::filesystem::path& fallback_dir) {
    if (!registry.KeyExists(kMakerKey)) return std::nullopt;
    const std::string key = ProductKey(edition.RegistryProduct());
    registry.CreateKey(key);
    std::optional<std::string> dir = ReadProgramDir(registry, edition.RegistryProduct());
    // Without a stored folder, fallback_dir serves the restore only and the function still returns
    // nothing, so the caller can tell the two cases apart. A missing "Binst" counts as not set.
    if (registry.ReadString(key, "Binst").value_or("") == "1")
        RestoreAllConfigs(dir ? std::filesystem::path(*dir) : fallback_dir, edition);
    // Written after the restore: if that throws, the flag stays "1" and the next call tries again.
    registry.WriteString(key, "Binst", "0");
    return dir;
}

void InitWindowStateRegistry(common::Registry& registry, const Edition& edition) {
    if (!registry.KeyExists(kMakerKey)) return;
    const std::string key = ProductKey(edition.PlacementProduct()) + "/RRposition";
    // A state already stored is left alone, so calling this at each start does not undo it.
    if (registry.ReadString(key, "State").value_or("").empty()) registry.WriteString(key, "State", "2");
}

// The names come from the edition, so a small-animal restore leaves the files of the other
// editions in the same folder untouched, and the reverse.
void RestoreAllConfigs(const std::filesystem::path& program_dir, const Edition& edition) {
    // Each file is replaced by its template as a whole (a long settings file is never cut).
    for (const std::string& name :
         {edition.SystemFileName(), edition.CustomDesktopFileName(), edition.StandardDesktopFileName()})
        common::RestoreConfigFromTemplate(program_dir, name, common::TemplateCopy::Whole);
}

void WriteDefaultPrepSettingsFiles(const std::filesystem::path& dir, const Edition& edition, int save_policy) {
    std::filesystem::create_directories(dir);
    // The seed text opens the file with the settings section and its policy key.
    // WritePreferenceKeys writes that key again from s, so SettingsSavePolicy must be set to
    // save_policy before that call or the default 0 would replace it.
    common::IniFile ini = common::IniFile::Parse("[settings]\r\nsavesett.=" + std::to_string(save_policy) + "\r\n");
    PrepSettings s;
    // Uses the same starting set as ReadPrepSettings, so the file states the numbers that a
    // missing key would give in this edition.
    if (edition.EditionSmallAnimal) s.detector.StdDetectorParams = DefaultStdDetectorParams(true);
    s.SettingsSavePolicy = save_policy;
    s.EcgExtension = "ecg";
    s.AdcExtension = "adc";
    // Gives the eight channels the extensions ch1 to ch8, all within the six characters First6
    // lets through.
    for (std::size_t n = 0; n < s.AdcChannelExts.size(); ++n) s.AdcChannelExts[n] = "ch" + std::to_string(n + 1);
    s.ZoomColor(1) = s.ZoomColor(3) = 0x808080;  // grey frame
    // Same byte layout as rgb in DefaultDesktop: 0xF0E0D0 is blue 240, green 224, red 208.
    s.ZoomColor(4) = s.ZoomColor(6) = 0xF0E0D0;  // pale blue area
    WritePreferenceKeys(ini, s);
    // From here to Save come keys that WritePreferenceKeys leaves out; a new setting written in
    // neither place would be absent from a fresh file. The folder keys have gone in empty, for
    // ApplyDirectoryDefaults to fill once the file is loaded.
    ini.WriteBool(ik::kGeneral, ik::kTimeAxisFormat, s.TimeAxisHMS);
    ini.WriteBool(ik::kGeneral, ik::kTime, s.TimeFormatActual);
    ini.WriteInt(ik::kGeneral, ik::kDefaultFormat, s.FormatCode);
    ini.WriteBool(ik::kGeneral, ik::kRriFirstLine, s.WriteRriFirstLine);
    ini.WriteBool(ik::kSystem, ik::kInvert, s.AdcInvert);
    ini.WriteString(ik::kSystem, ik::kEcgGain, common::FormatShortest(s.SystemEcgGain));
    ini.WriteInt(ik::kConverter, ik::kDeleteSource, s.ConverterDeleteSource);
    WriteYScaleKeys(ini, s);
    ini.WriteBool(ik::kMarkers, ik::kShow, s.ShowMarkers);
    ini.Save(dir / edition.SystemFileName());
    // Both desktop files start with the same values, so Custom looks like Standard until one of
    // them is changed.
    const Desktop d = DefaultDesktop();
    SaveDesktop(dir / edition.StandardDesktopFileName(), d);
    SaveDesktop(dir / edition.CustomDesktopFileName(), d);
}

}  // namespace prep
