#include "analysis/shell/settings_store.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/system_ini.h"
#include "common/atomic_file.h"
#include "common/config_files.h"
#include "common/file_util.h"
#include "common/int_table.h"

#include <algorithm>

namespace shell {

namespace fs = std::filesystem;

namespace {

// A common setting that a dialog limits to a range, with the value used when the file and its template fail.
struct RangeRule {
    int index;
    std::int32_t min, max, def;
};

// Two common settings that are a minimum and a maximum of one axis. The axis-scale dialogs store a pair the wrong
// way round when their error box is closed without Retry, and the windows draw it as they did when it was entered,
// so such a pair is kept as stored: only each value's own range marks a damaged file. A repaired pair takes the
// template's pair when that one is usable (both in range, min < max), else the defaults.
struct PairRule {
    int minIndex, maxIndex;
    std::int32_t min, max;  // range of each value
    std::int32_t defMin, defMax;
};

constexpr std::int32_t kAny = INT32_MAX;

const RangeRule kRanges[] = {
    {4, 1, 10000, 300},          // time-segment length, s
    {13, 1, 3, 3},               // FFT spectrum type: amplitude, RMS, power
    {14, 0, 11, 0},              // FFT window index
    {16, 1, 2, 1},               // FFT log type
    {42, 1, 100000, 1},          // FFT smooth index
    {43, 0, 1, 0},               // FFT area source
    {70, 0, 100000, 4000},       // total-power limit, Hz x 100000 (0 .. 1 Hz)
    {80, 1, 100, 10},            // AR model order
    {2, 1000, 1000000, 10000},   // histogram class interval for HR, bpm x 10000 (0.1 .. 100)
    {58, 1000, 1000000, 78125},  // histogram class interval for RR, ms x 10000 (0.1 .. 100)
    {85, 1, 3, 1},               // AR export form
    {86, 1, 3, 1},               // FFT export form
};

const PairRule kPairs[] = {
    {9, 10, 0, 1000000, 0, 50},          // FFT frequency axis, Hz x 100
    {78, 79, 0, 1000000, 0, 50},         // AR frequency axis, Hz x 100
    {11, 12, -kAny, kAny, 0, 100000},    // FFT amplitude axis, x 100000
    {26, 27, -kAny, kAny, 0, 100000},    // FFT RMS axis
    {28, 29, -kAny, kAny, 0, 100000},    // FFT power axis
    {61, 62, -kAny, kAny, 0, 10000000},  // FFT amplitude axis, normalised units
    {63, 64, -kAny, kAny, 0, 10000000},  // FFT RMS axis, normalised units
    {65, 66, -kAny, kAny, 0, 10000000},  // FFT power axis, normalised units
    {72, 73, -kAny, kAny, 0, 100000},    // AR value axis
    {75, 76, -kAny, kAny, 0, 10000000},  // AR value axis, normalised units
};

bool InRange(std::int32_t v, std::int32_t min, std::int32_t max) { return v >= min && v <= max; }

std::optional<fs::path> TemplateFor(const SettingsLocation& where, std::string_view fileName) {
    const fs::path t = where.ForReading(common::TemplateNameFor(fileName));
    std::error_code ec;
    if (fs::is_regular_file(t, ec)) return t;
    return std::nullopt;
}

// Reads a 300-integer table with its template as the fallback for damaged lines.
template <class IntTableType>
common::IntTableLoad LoadTable(const SettingsLocation& where, std::string_view fileName, IntTableType& out) {
    auto load = common::LoadIntTable(where.ForReading(fileName), kPreferenceSize, TemplateFor(where, fileName));
    std::copy_n(load.values.begin(), std::min(load.values.size(), out.size()), out.begin());
    return load;
}

}  // namespace

fs::path SettingsLocation::ForReading(std::string_view fileName) const {
    const fs::path own = SettingsDir / std::string(fileName);
    std::error_code ec;
    if (SettingsDir == ProgramDir || fs::exists(own, ec)) return own;
    return ProgramDir / std::string(fileName);
}

std::string LoadPreferenceSet(const SettingsLocation& where, std::string_view fileName, int set, Settings& settings) {
    return LoadTable(where, fileName, settings.PreferenceSets[set]).Message(fileName);
}

std::vector<int> CheckCommonSettingsRanges(CommonTable& common, const std::optional<CommonTable>& templ) {
    std::vector<int> repaired;
    for (const RangeRule& r : kRanges) {
        const pref::CommonIntKey key{r.index};
        if (InRange(pref::Get(common, key), r.min, r.max)) continue;
        const std::int32_t t = templ ? pref::Get(*templ, key) : r.def;
        pref::Set(common, key, InRange(t, r.min, r.max) ? t : r.def);
        repaired.push_back(r.index);
    }
    for (const PairRule& p : kPairs) {
        const pref::CommonIntKey loKey{p.minIndex}, hiKey{p.maxIndex};
        const std::int32_t lo = pref::Get(common, loKey), hi = pref::Get(common, hiKey);
        if (InRange(lo, p.min, p.max) && InRange(hi, p.min, p.max)) continue;
        std::int32_t tlo = p.defMin, thi = p.defMax;
        if (templ) {
            const auto a = pref::Get(*templ, loKey);
            const auto b = pref::Get(*templ, hiKey);
            if (InRange(a, p.min, p.max) && InRange(b, p.min, p.max) && a < b) {
                tlo = a;
                thi = b;
            }
        }
        pref::Set(common, loKey, tlo);
        pref::Set(common, hiKey, thi);
        repaired.push_back(p.minIndex);
        repaired.push_back(p.maxIndex);
    }
    return repaired;
}

void SetCommonSettingsDefaults(CommonTable& common) {
    for (const RangeRule& r : kRanges) pref::Set(common, pref::CommonIntKey{r.index}, r.def);
    for (const PairRule& p : kPairs) {
        pref::Set(common, pref::CommonIntKey{p.minIndex}, p.defMin);
        pref::Set(common, pref::CommonIntKey{p.maxIndex}, p.defMax);
    }
}

std::string LoadCommonSettings(const SettingsLocation& where, Settings& settings) {
    const auto load = LoadTable(where, kCommonSettingsFile, settings.CommonSettings);
    std::optional<CommonTable> templ;
    if (const auto t = TemplateFor(where, kCommonSettingsFile)) {
        const auto tl = common::LoadIntTable(*t, kPreferenceSize);
        templ.emplace();
        std::copy(tl.values.begin(), tl.values.end(), templ->begin());
    }
    const auto repaired = CheckCommonSettingsRanges(settings.CommonSettings, templ);
    std::string text = load.Message(kCommonSettingsFile);
    if (!repaired.empty() && !load.fileMissing) {
        std::string ranges = "The settings file ";
        ranges += kCommonSettingsFile;
        ranges += " holds values outside their allowed range (line";
        ranges += repaired.size() > 1 ? "s " : " ";
        for (std::size_t i = 0; i < repaired.size(); ++i) {
            if (i > 0) ranges += ", ";
            ranges += std::to_string(repaired[i] + 1);
        }
        ranges += "); default values are used for them.";
        text = text.empty() ? ranges : text + "\n" + ranges;
    }
    return text;
}

void SaveAllPreferenceSets(const SettingsLocation& where, const Settings& settings) {
    common::WriteIntTable(where.ForWriting(kCustomSetFile), settings.PreferenceSets[3].StoredValues());
    common::WriteIntTable(where.ForWriting(kStandardSetFile), settings.PreferenceSets[1].StoredValues());
    common::WriteIntTable(where.ForWriting(kPresentationSetFile), settings.PreferenceSets[2].StoredValues());
    common::WriteIntTable(where.ForWriting(kCommonSettingsFile), settings.CommonSettings.StoredValues());
}

bool RestoreConfigFromTemplate(const SettingsLocation& where, std::string_view fileName) {
    const auto templ = TemplateFor(where, fileName);
    if (!templ) return false;
    // The tables are 300 lines; the INI file is copied whole rather than cut at line 300.
    const auto mode = fileName == std::string_view(kSystemSettingsFile) ? common::TemplateCopy::Whole
                                                                        : common::TemplateCopy::Table300;
    std::error_code ec;
    fs::create_directories(where.SettingsDir, ec);  // a failure shows when the file is written
    return common::RestoreFileFromTemplate(*templ, where.ForWriting(fileName), mode);
}

void RestoreAllConfigs(const SettingsLocation& where) {
    for (const char* name :
         {kSystemSettingsFile, kCommonSettingsFile, kCustomSetFile, kStandardSetFile, kPresentationSetFile})
        RestoreConfigFromTemplate(where, name);
}

InstallRegistry ReadInstallRegistry(common::Registry& registry) {
    InstallRegistry out;
    out.MakerKeyExists = registry.KeyExists(kMakerKey);
    if (!out.MakerKeyExists) return out;
    registry.CreateKey(kProductKey);
    out.ProgramDir = registry.ReadString(kProductKey, kProgramDirValue).value_or("");
    out.ProductVersion = registry.ReadString(kProductKey, kProductVersionValue).value_or("");
    out.RestoreRequested = registry.ReadString(kProductKey, kAinstValue) == std::optional<std::string>("1");
    registry.WriteString(kProductKey, kAinstValue, "0");
    return out;
}

bool CreateInstallRegistry(common::Registry& registry, const std::string& programDir, const std::string& version) {
    if (registry.KeyExists(kMakerKey)) return false;
    registry.CreateKey(kProductKey);
    registry.WriteString(kProductKey, kProgramDirValue, TrimProgramDir(programDir) + "/");
    registry.WriteString(kProductKey, kProductVersionValue, version);
    registry.WriteString(kProductKey, kAinstValue, "0");
    return true;
}

namespace {

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

}  // namespace

bool InitWindowStateRegistry(common::Registry& registry) {
    if (!registry.KeyExists(kProductKey)) return false;
    if (registry.ReadString(kProductKey, kStateValue).value_or("").empty())
        registry.WriteString(kProductKey, kStateValue, "2");
    return true;
}

std::string TrimProgramDir(std::string_view dir) {
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.remove_suffix(1);
    return std::string(dir);
}

std::string SettingsRun::NoticeText() const {
    std::string text;
    for (const auto& n : Notices) {
        if (n.empty()) continue;
        if (!text.empty()) text += "\n\n";
        text += n;
    }
    return text;
}

std::vector<std::string> LoadSystemSettings(SettingsRun& run, AnalysisSession& session) {
    std::vector<std::string> notices;
    auto text = common::ReadWholeFile(run.Location.ForReading(kSystemSettingsFile));
    if (!text) {
        run.SystemSettingsText.reset();
        run.SystemIni = common::IniFile();
        notices.push_back(std::string("The settings file ") + kSystemSettingsFile +
                          " cannot be read; default values are used.");
        return notices;
    }
    run.SystemIni = common::IniFile::Parse(*text);
    run.SystemSettingsText = std::move(*text);
    const auto repaired = ReadSystemSettings(run.SystemIni, session);
    if (!repaired.empty()) notices.push_back(RepairedKeysMessage(repaired));
    return notices;
}

SettingsRun LoadStartupSettings(common::Registry& registry, const std::string& fallbackProgramDir,
                                AnalysisSession& session,
                                const std::function<fs::path(const fs::path&)>& settingsDirFor) {
    SettingsRun run;
    const InstallRegistry reg = ReadInstallRegistry(registry);
    run.RegistryUsed = reg.MakerKeyExists;
    run.ProductVersion = reg.ProductVersion;
    std::string programDir = fallbackProgramDir;
    if (reg.MakerKeyExists) {
        // A recorded folder that does not hold the running program (a moved installation, another build) is
        // replaced by the program's own folder.
        const std::string recorded = TrimProgramDir(reg.ProgramDir);
        if (!recorded.empty() && SameFolder(recorded, fallbackProgramDir))
            programDir = recorded;
        else
            registry.WriteString(kProductKey, kProgramDirValue, TrimProgramDir(fallbackProgramDir) + "/");
    }
    session.folders.ProgramDir = programDir;
    run.Location.ProgramDir = programDir;
    run.Location.SettingsDir = settingsDirFor ? settingsDirFor(programDir) : fs::path(programDir);
    if (reg.RestoreRequested) RestoreAllConfigs(run.Location);

    Settings& st = session.settings;
    for (auto [name, set] :
         {std::pair{kCustomSetFile, 3}, std::pair{kStandardSetFile, 1}, std::pair{kPresentationSetFile, 2}})
        if (auto m = LoadPreferenceSet(run.Location, name, set, st); !m.empty()) run.Notices.push_back(m);
    if (auto m = LoadCommonSettings(run.Location, st); !m.empty()) run.Notices.push_back(m);
    for (auto& m : LoadSystemSettings(run, session)) run.Notices.push_back(std::move(m));

    if (session.folders.DataDir.empty()) session.folders.DataDir = (fs::path(programDir) / "RRIsamples").string();
    return run;
}

void RestoreSystemSettingsFile(const SettingsRun& run, int policy) {
    const std::string text = common::RewriteSaveSettingsLine(run.SystemSettingsText.value_or(""), policy);
    std::error_code ec;
    fs::create_directories(run.Location.SettingsDir, ec);
    common::WriteFileAtomic(run.Location.ForWriting(kSystemSettingsFile), text);
}

SavedSettings SaveSettingsAtExit(SettingsRun& run, const AnalysisSession& session, const SavePrompt& ask) {
    WriteExitSettings(run.SystemIni, session);
    const int policy = session.system.SaveSettingsPolicy;
    bool everything = policy == 0;
    if (policy == 2) everything = ask && ask(kSaveSettingsQuestion);
    if (policy != 0 && policy != 1 && policy != 2)
        everything = true;  // cannot happen after loading; save rather than lose
    std::error_code ec;
    fs::create_directories(run.Location.SettingsDir, ec);
    if (everything) {
        // The policy line leads the file even when the file was missing at start.
        run.SystemIni.WriteStringFirst(ini_key::kSettings, ini_key::kSaveSett, std::to_string(policy));
        SaveAllPreferenceSets(run.Location, session.settings);
        run.SystemIni.Save(run.Location.ForWriting(kSystemSettingsFile));
        return SavedSettings::Everything;
    }
    RestoreSystemSettingsFile(run, policy);
    return SavedSettings::SystemLineOnly;
}

}  // namespace shell
