#include "prep/shell/prep_settings.h"

#include "common/atomic_file.h"
#include "common/config_files.h"
#include "common/int_table.h"
#include "common/numbers.h"
#include "common/registry.h"

namespace prep {

// ---- editions

Edition MakeEdition(char letter) {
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

std::string Edition::RegistryProduct() const { return EditionQumo ? "Qumo" : ProductName(); }

std::string Edition::PlacementProduct() const {
    if (EditionQumo) return "Qumo";
    if (EditionHRT) return "HRT";
    return ProductName();
}

// ---- desktops

Desktop DefaultDesktop() {
    Desktop d;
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
    for (int k = 1; k <= kDesktopSize; ++k) d[k] = load.values[static_cast<std::size_t>(k - 1)];
    for (int line : load.repairedLines) d[line] = defaults[line];
    if (notice && !load.Clean()) *notice = load.Message(path.filename().string());
    return d;
}

void SaveDesktop(const std::filesystem::path& path, const Desktop& desktop) {
    common::WriteIntTable(path, desktop.values);
}

// ---- the system settings file

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kSystem = "System";
constexpr const char* kDetector = "R-wave Detector";
constexpr const char* kFilter = "ECG Filter";
constexpr const char* kMedNatic = "medNATIC Format";

// Zoom colour keys and the ZoomColors elements they hold.
constexpr std::pair<const char*, int> kZoomKeys[] = {
    {"zoomrob1", 1}, {"zoomarea1", 4}, {"zoomrob2", 3}, {"zoomarea2", 6}};

std::string ChannelKey(int n, const char* what) { return "Channel " + std::to_string(n) + " " + what; }

int ReadI(const common::IniFile& ini, const char* sec, const std::string& key, int def) {
    return static_cast<int>(ini.ReadInt(sec, key, def));
}

double ReadReal(const common::IniFile& ini, const char* sec, const char* key, double def) {
    return ini.ReadFloat(sec, key, def);
}

void ReadDetector(const common::IniFile& ini, const char* sec, TDetectorParams& p, bool with_filter) {
    p.ConstEvNN = ReadI(ini, sec, "constevnn", p.ConstEvNN);
    p.ConValR = ReadI(ini, sec, "convalr", p.ConValR);
    p.Zak = ReadI(ini, sec, "zak", p.Zak);
    p.ConTime = ReadI(ini, sec, "contime", p.ConTime);
    p.ConstEv = ReadI(ini, sec, "constev", p.ConstEv);
    p.Scale = ReadReal(ini, sec, "scale", p.Scale);
    if (with_filter) {
        p.LowFreq = ReadReal(ini, sec, "low freq.", p.LowFreq);
        p.HighFreq = ReadReal(ini, sec, "high freq.", p.HighFreq);
    }
}

void WriteDetector(common::IniFile& ini, const char* sec, const TDetectorParams& p) {
    ini.WriteInt(sec, "constevnn", p.ConstEvNN);
    ini.WriteInt(sec, "convalr", p.ConValR);
    ini.WriteInt(sec, "zak", p.Zak);
    ini.WriteInt(sec, "contime", p.ConTime);
    ini.WriteInt(sec, "constev", p.ConstEv);
    ini.WriteString(sec, "scale", common::FormatShortest(p.Scale));
}

std::string First6(const std::string& s) { return s.substr(0, 6); }

}  // namespace

void ReadPrepSettings(const common::IniFile& ini, PrepSettings& s, bool small_animal) {
    s.SettingsSavePolicy = ReadI(ini, "settings", "savesett.", s.SettingsSavePolicy);
    s.AutosaveRri = ReadI(ini, kGeneral, "autosave RRI", s.AutosaveRri);
    s.ActiveDesktopText = ini.ReadString(kGeneral, "screen", s.ActiveDesktopText);
    // Only the two loaded desktops can be used; any other value is taken as Standard.
    s.ActiveDesktop = common::ParseInt(s.ActiveDesktopText).value_or(1) == 3 ? 3 : 1;
    s.TimeAxisHMS = ini.ReadBool(kGeneral, "time axis format", s.TimeAxisHMS);
    s.DeleteAdcSource = ReadI(ini, kGeneral, "delete ADC source", s.DeleteAdcSource);
    s.AdcSamplingRate = ReadI(ini, kGeneral, "sampling rate", s.AdcSamplingRate);
    s.FormatCode = ReadI(ini, kGeneral, "default format", s.FormatCode);
    s.ShowRWaveGraph = ini.ReadBool(kGeneral, "show R-Wave graph", s.ShowRWaveGraph);
    s.RriPathIsEcgPath = ini.ReadBool(kGeneral, "RRIpath is ECGpath", s.RriPathIsEcgPath);
    s.HmsLeadingZero = ini.ReadBool(kGeneral, "h:m:s leading zero", s.HmsLeadingZero);
    s.TimeFormatActual = ini.ReadBool(kGeneral, "time", s.TimeFormatActual);
    s.WriteRriFirstLine = ini.ReadBool(kGeneral, "RRI first line", s.WriteRriFirstLine);
    for (const auto& [key, element] : kZoomKeys) s.ZoomColor(element) = ReadI(ini, kGeneral, key, s.ZoomColor(element));

    s.AdcDir = ini.ReadString(kSystem, "ADC directory", s.AdcDir);
    s.EcgDir = ini.ReadString(kSystem, "ECG directory", s.EcgDir);
    s.RrDir = ini.ReadString(kSystem, "RR directory", s.RrDir);
    for (int n = 1; n <= 8; ++n) {
        auto& dir = s.AdcChannelDirs[static_cast<std::size_t>(n - 1)];
        dir = ini.ReadString(kSystem, ChannelKey(n, "dir."), dir);
        auto& ext = s.AdcChannelExts[static_cast<std::size_t>(n - 1)];
        ext = First6(ini.ReadString(kSystem, ChannelKey(n, "ext."), ext));
    }
    s.AdcExtension = First6(ini.ReadString(kSystem, "ADC extension", s.AdcExtension));
    s.EcgExtension = First6(ini.ReadString(kSystem, "ECG extension", s.EcgExtension));
    s.AdcEcgChannel = ReadI(ini, kSystem, "ECG index", s.AdcEcgChannel);
    s.AdcInvert = ini.ReadBool(kSystem, "invert", s.AdcInvert);
    s.SystemEcgGain = ReadReal(ini, kSystem, "ECG gain", s.SystemEcgGain);
    s.TxtExtension = First6(ini.ReadString("Text Format", "TXT extension", s.TxtExtension));

    if (small_animal) s.detector.StdDetectorParams = DefaultStdDetectorParams(true);
    ReadDetector(ini, kDetector, s.detector.StdDetectorParams, false);
    s.EcgFilterActive = ini.ReadBool(kFilter, "active", s.EcgFilterActive);
    s.detector.StdDetectorParams.LowFreq = ReadReal(ini, kFilter, "low freq.", s.detector.StdDetectorParams.LowFreq);
    s.detector.StdDetectorParams.HighFreq = ReadReal(ini, kFilter, "high freq.", s.detector.StdDetectorParams.HighFreq);
    ReadDetector(ini, kMedNatic, s.detector.MedNaticDetectorParams, true);
    s.detector.SelectActive(s.FormatCode);

    s.ConverterDeleteSource = ReadI(ini, "Converter", "delete source", s.ConverterDeleteSource);
    s.ScaleRRMin = ReadI(ini, "Y scale", "minimum", static_cast<int>(s.ScaleRRMin));
    s.ScaleRRMax = ReadI(ini, "Y scale", "maximum", static_cast<int>(s.ScaleRRMax));
    s.AutoScale = ini.ReadBool("Y scale", "autoscale", s.AutoScale);
    s.ShowMarkers = ini.ReadBool("Markers", "show", s.ShowMarkers);
}

namespace {

void WriteSystemKeys(common::IniFile& ini, const PrepSettings& s) {
    ini.WriteString(kSystem, "ADC directory", s.AdcDir);
    ini.WriteString(kSystem, "ECG directory", s.EcgDir);
    ini.WriteString(kSystem, "RR directory", s.RrDir);
    for (int n = 1; n <= 8; ++n)
        ini.WriteString(kSystem, ChannelKey(n, "dir."), s.AdcChannelDirs[static_cast<std::size_t>(n - 1)]);
    ini.WriteString(kSystem, "ADC extension", s.AdcExtension);
    for (int n = 1; n <= 8; ++n)
        ini.WriteString(kSystem, ChannelKey(n, "ext."), s.AdcChannelExts[static_cast<std::size_t>(n - 1)]);
    ini.WriteString(kSystem, "ECG extension", s.EcgExtension);
    ini.WriteInt(kSystem, "ECG index", s.AdcEcgChannel);
}

}  // namespace

void WritePreferenceKeys(common::IniFile& ini, const PrepSettings& s) {
    ini.WriteStringFirst("settings", "savesett.", std::to_string(s.SettingsSavePolicy));
    ini.WriteInt(kGeneral, "autosave RRI", s.AutosaveRri);
    ini.WriteString(kGeneral, "screen", s.ActiveDesktopText);
    ini.WriteInt(kGeneral, "delete ADC source", s.DeleteAdcSource);
    ini.WriteInt(kGeneral, "sampling rate", s.AdcSamplingRate);
    ini.WriteBool(kGeneral, "show R-Wave graph", s.ShowRWaveGraph);
    ini.WriteBool(kGeneral, "RRIpath is ECGpath", s.RriPathIsEcgPath);
    ini.WriteBool(kGeneral, "h:m:s leading zero", s.HmsLeadingZero);
    for (const auto& [key, element] : kZoomKeys) ini.WriteInt(kGeneral, key, s.ZoomColor(element));
    WriteSystemKeys(ini, s);
    ini.WriteString("Text Format", "TXT extension", s.TxtExtension);
    WriteDetector(ini, kDetector, s.detector.StdDetectorParams);
    ini.WriteBool(kFilter, "active", s.EcgFilterActive);
    ini.WriteString(kFilter, "low freq.", common::FormatShortest(s.detector.StdDetectorParams.LowFreq));
    ini.WriteString(kFilter, "high freq.", common::FormatShortest(s.detector.StdDetectorParams.HighFreq));
    WriteDetector(ini, kMedNatic, s.detector.MedNaticDetectorParams);
    ini.WriteString(kMedNatic, "low freq.", common::FormatShortest(s.detector.MedNaticDetectorParams.LowFreq));
    ini.WriteString(kMedNatic, "high freq.", common::FormatShortest(s.detector.MedNaticDetectorParams.HighFreq));
}

void WriteShutdownKeys(common::IniFile& ini, const PrepSettings& s) {
    WriteSystemKeys(ini, s);
    ini.WriteString("Text Format", "TXT extension", s.TxtExtension);
    ini.WriteBool(kGeneral, "RRI first line", s.WriteRriFirstLine);
}

void WriteYScaleKeys(common::IniFile& ini, const PrepSettings& s) {
    ini.WriteInt("Y scale", "minimum", common::Round(s.ScaleRRMin));
    ini.WriteInt("Y scale", "maximum", common::Round(s.ScaleRRMax));
    ini.WriteBool("Y scale", "autoscale", s.AutoScale);
}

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
    if (registry.ReadString(key, "Binst").value_or("") == "1")
        RestoreAllConfigs(dir ? std::filesystem::path(*dir) : fallback_dir, edition);
    registry.WriteString(key, "Binst", "0");
    return dir;
}

void InitWindowStateRegistry(common::Registry& registry, const Edition& edition) {
    if (!registry.KeyExists(kMakerKey)) return;
    const std::string key = ProductKey(edition.PlacementProduct()) + "/RRposition";
    if (registry.ReadString(key, "State").value_or("").empty()) registry.WriteString(key, "State", "2");
}

void RestoreAllConfigs(const std::filesystem::path& program_dir, const Edition& edition) {
    // Each file is replaced by its template as a whole (a long settings file is never cut).
    for (const std::string& name :
         {edition.SystemFileName(), edition.CustomDesktopFileName(), edition.StandardDesktopFileName()})
        common::RestoreConfigFromTemplate(program_dir, name, common::TemplateCopy::Whole);
}

void WriteDefaultPrepSettingsFiles(const std::filesystem::path& dir, const Edition& edition, int save_policy) {
    std::filesystem::create_directories(dir);
    common::IniFile ini = common::IniFile::Parse("[settings]\r\nsavesett.=" + std::to_string(save_policy) + "\r\n");
    PrepSettings s;
    if (edition.EditionSmallAnimal) s.detector.StdDetectorParams = DefaultStdDetectorParams(true);
    s.SettingsSavePolicy = save_policy;
    s.EcgExtension = "ecg";
    s.AdcExtension = "adc";
    for (std::size_t n = 0; n < s.AdcChannelExts.size(); ++n) s.AdcChannelExts[n] = "ch" + std::to_string(n + 1);
    s.ZoomColor(1) = s.ZoomColor(3) = 0x808080;  // grey frame
    s.ZoomColor(4) = s.ZoomColor(6) = 0xF0E0D0;  // pale blue area
    WritePreferenceKeys(ini, s);
    ini.WriteBool(kGeneral, "time axis format", s.TimeAxisHMS);
    ini.WriteBool(kGeneral, "time", s.TimeFormatActual);
    ini.WriteInt(kGeneral, "default format", s.FormatCode);
    ini.WriteBool(kGeneral, "RRI first line", s.WriteRriFirstLine);
    ini.WriteBool(kSystem, "invert", s.AdcInvert);
    ini.WriteString(kSystem, "ECG gain", common::FormatShortest(s.SystemEcgGain));
    ini.WriteInt("Converter", "delete source", s.ConverterDeleteSource);
    WriteYScaleKeys(ini, s);
    ini.WriteBool("Markers", "show", s.ShowMarkers);
    ini.Save(dir / edition.SystemFileName());
    const Desktop d = DefaultDesktop();
    SaveDesktop(dir / edition.StandardDesktopFileName(), d);
    SaveDesktop(dir / edition.CustomDesktopFileName(), d);
}

}  // namespace prep
