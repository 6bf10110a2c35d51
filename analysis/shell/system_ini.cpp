/*
 * Moves settings between the system settings file, held as an IniFile, and the analysis session.
 * On reading, one SectionReader per section fetches the keys, checks ranges and collects the names
 * of repaired keys in a single list, from which the user message is built. The write functions
 * each store one group of keys into the IniFile from a session or settings they do not change. The
 * AR resolution is the one value converted on the way: the session holds points per Hz, the file
 * holds the resolution in Hz.
 */
#include "analysis/shell/system_ini.h"

#include "analysis/shell/input_formats.h"
#include "common/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace shell {

namespace k = ini_key;

namespace {

// Reads keys of one section; values outside their range are replaced by the default and noted.
class SectionReader {
public:
    // Keeps references to the file object and the list, and the bare section pointer, so all three
    // must outlive the reader. The section names passed here are constants with static lifetime.
    SectionReader(common::IniFile& ini, const char* section, std::vector<std::string>& repaired)
        : ini_(ini), section_(section), repaired_(repaired) {}

    // A key without a range: a missing or malformed value leaves `v` unchanged.
    void Int(const char* key, int& v) {
        if (const auto n = Number(key)) v = *n;
    }
    void Bool(const char* key, bool& v) { v = ini_.ReadBool(section_, key, v); }
    void Text(const char* key, std::string& v) {
        if (auto t = ini_.Get(section_, key)) v = std::move(*t);
    }

    // A key with the range of its dialog.
    void Int(const char* key, int& v, int min, int max, int def) {
        // A missing key is not a fault: the variable keeps what the session already holds, not
        // `def`, and nothing is written or reported. `def` is for a key that is present but
        // malformed or out of range.
        if (!ini_.HasKey(section_, key)) return;
        const auto n = Number(key);
        if (n && *n >= min && *n <= max) {
            v = *n;
            return;
        }
        v = def;
        Repair(key, std::to_string(def));
    }
    void Real(const char* key, double& v, double min, double max, double def) {
        if (!ini_.HasKey(section_, key)) return;
        // The test for the key above is what allows Get to be dereferenced here.
        const auto x = common::ParseDouble(*ini_.Get(section_, key));
        // Both limits are allowed values. A NaN fails both comparisons and so gets the default as
        // well.
        if (x && *x >= min && *x <= max) {
            v = *x;
            return;
        }
        v = def;
        Repair(key, common::FormatShortest(def));
    }
    // A real whose value is kept only when valid; nothing when the key is missing.
    std::optional<double> RealIf(const char* key) const {
        // A missing key and a malformed number both come back as nullopt; a caller that must tell
        // them apart has to ask HasKey first, as the AR section does.
        const auto t = ini_.Get(section_, key);
        if (!t) return std::nullopt;
        return common::ParseDouble(*t);
    }

    void Repair(const char* key, const std::string& value) {
        // Changes the file object along with the list, so file and session agree after a repair.
        // The list entry has the form "Statistics/NN".
        ini_.WriteString(section_, key, value);
        repaired_.push_back(std::string(section_) + "/" + key);
    }

private:
    std::optional<int> Number(const char* key) const {
        const auto t = ini_.Get(section_, key);
        if (!t) return std::nullopt;
        const auto n = common::ParseInt(*t);
        // Checked before the cast, which would otherwise change the value: 3000000000 counts as
        // malformed, so a ranged key gets its default and an unranged one keeps its old value.
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
        return static_cast<int>(*n);
    }

    common::IniFile& ini_;
    const char* section_;
    std::vector<std::string>& repaired_;
};

// Gains of the column converters (their dialogs allow 0.01 to 100000); offsets 0 to 10000 lines. The data format
// is 0 RR, 1 heart rate, and for the column text formats also 2 running time.
// A value out of range gets the shipped one (`def`).
void ReadColumnFormat(SectionReader& r, ColumnFormatSettings& f, const ColumnFormatSettings& def, int maxOffset,
                      int maxFormat = 2) {
    // `f` must already hold the values wanted for missing keys, since `def` only replaces bad
    // ones. ReadSystemSettings relies on this for the offset of the text format.
    r.Int(k::kRriColumn, f.RriColumn, 0, 1000000, def.RriColumn);
    r.Int(k::kOffset, f.Offset, 0, maxOffset, def.Offset);
    r.Real(k::kGain, f.Gain, 0.01, 100000, def.Gain);
    r.Int(k::kEcgFormat, f.EcgFormat, 0, maxFormat, def.EcgFormat);
}

void ReadEctopic(SectionReader& r, EctopicSettings& e) {
    r.Bool(k::kRemoveEct, e.RemoveEct);
    r.Int(k::kMaxDRRI, e.MaxDRRI, 1, 100, 20);
}

}  // namespace

std::string ARResolutionText(int pointsPerHz) {
    // A count of zero or less is treated as 1, which avoids a division by zero and gives a
    // resolution of 1 Hz. 250 points per Hz give "0.004".
    return common::FormatShortest(1.0 / static_cast<double>(pointsPerHz > 0 ? pointsPerHz : 1));
}

std::vector<std::string> ReadSystemSettings(common::IniFile& ini, AnalysisSession& s) {
    std::vector<std::string> repaired;
    SystemSettings& sys = s.system;
    // A fresh object supplies the defaults, because `sys` may already hold other values and is
    // overwritten as the sections are read.
    const SystemSettings defaults;
    {
        SectionReader r(ini, k::kSettings, repaired);
        r.Int(k::kSaveSett, sys.SaveSettingsPolicy, 0, 2, 0);
    }
    {
        SectionReader r(ini, k::kSystem, repaired);
        r.Text(k::kDataDirectory, s.folders.DataDir);
        r.Text(k::kResultsDirectory, s.folders.ResultsDir);
        r.Int(k::kDefaultFormat, s.facts.InputFormat, 1, InputFormatCount(), 1);
        r.Int(k::kScreen, s.settings.ActivePreferenceSet, 1, 3, 1);
        r.Int(k::kReportFormat, sys.ReportFormat, 0, 1, 0);
        r.Bool(k::kTimeFormat, s.display.TimeFormatActual);
        r.Bool(k::kTimeAxis, sys.TimeAxisHMS);
    }
    {
        SectionReader r(ini, k::kStatistics, repaired);
        r.Int(k::kNN, s.statistics.NNThresholdIndex, 0, 2, 0);
        // The reader needs an int to refer to, while the threshold is stored in 16 bits. The range
        // 0 to 65535 makes the cast back lossless.
        int custom = s.statistics.NNThresholds[2];
        r.Int(k::kNNcustom, custom, 0, 65535, 50);
        s.statistics.NNThresholds[2] = static_cast<std::uint16_t>(custom);
        r.Int(k::kDecimals1, sys.DecimalsBasic, 0, 10, defaults.DecimalsBasic);
        r.Int(k::kDecimals2, sys.DecimalsExtended, 0, 10, defaults.DecimalsExtended);
    }
    {
        SectionReader r(ini, k::kCsvFormat, repaired);
        ReadColumnFormat(r, sys.Csv, defaults.Csv, 1000);
    }
    {
        SectionReader r(ini, k::kBurdickFormat, repaired);
        ReadColumnFormat(r, sys.Burdick, defaults.Burdick, 10000, 1);
        ReadEctopic(r, sys.BurdickEct);
    }
    {
        SectionReader r(ini, k::kMortaraFormat, repaired);
        // The converter divides by both: they must be at least 1.
        r.Int(k::kSamplingRate, sys.MortaraSamplingRate, 1, 1000000, defaults.MortaraSamplingRate);
        ReadEctopic(r, sys.MortaraEct);
        r.Int(k::kNrRRI, sys.MortaraNrRRI, 1, 1000000, defaults.MortaraNrRRI);
    }
    {
        SectionReader r(ini, k::kMiniLoggerFormat, repaired);
        r.Int(k::kRriColumn, sys.MiniLogger.RriColumn, 0, 1000000, defaults.MiniLogger.RriColumn);
        r.Int(k::kOffset, sys.MiniLogger.Offset, 0, 10000, defaults.MiniLogger.Offset);
    }
    {
        SectionReader r(ini, k::kTextFormat, repaired);
        std::string ext = sys.TextFileExtension;
        r.Text(k::kFileExtension, ext);
        // The shortened text is also stored in the file object and the key reported: "html"
        // becomes "htm".
        if (ext.size() > 3) {  // the System page keeps at most three characters
            ext.resize(3);
            r.Repair(k::kFileExtension, ext);
        }
        sys.TextFileExtension = ext;
        r.Real(k::kScale, sys.TextScale, 0.01, 10000, defaults.TextScale);
        // Without its own offset the text converter skips as many lines as the CSV converter.
        if (!ini.HasKey(k::kTextFormat, k::kOffset)) sys.Text.Offset = sys.Csv.Offset;
        // The fallback offset must be set before this call, which leaves a missing offset alone,
        // and after the CSV section has been read. If CSV skips 5 lines and the text section has
        // no offset, the text converter skips 5 too.
        ReadColumnFormat(r, sys.Text, defaults.Text, 10000);
    }
    {
        SectionReader r(ini, k::kChartFormat, repaired);
        ReadColumnFormat(r, sys.Chart, defaults.Chart, 10000);
    }
    {
        SectionReader r(ini, k::kZymedFormat, repaired);
        r.Int(k::kEcgFormat, sys.Zymed.EcgFormat, 0, 1, defaults.Zymed.EcgFormat);
    }
    {
        SectionReader r(ini, k::kFinometerFormat, repaired);
        ReadColumnFormat(r, sys.Finometer, defaults.Finometer, 10000);
    }
    {
        SectionReader r(ini, k::kMarkers, repaired);
        r.Bool(k::kShow, s.markers.EventMarkersShown);
    }
    {
        SectionReader r(ini, k::kSequentialFft, repaired);
        r.Int(k::kDefaultScreen, sys.SeqFftDefaultScreen);
    }
    {
        // The band-limits dialog allows 0 to 5 Hz. A band whose limits are the wrong way round is kept as stored:
        // the dialog keeps such an entry when its error box is closed without Retry.
        SectionReader r(ini, k::kFreqLimits, repaired);
        // The band index also selects the key names, so kBandCount must not exceed the five
        // entries of each key array, and the session arrays must use the same band order.
        for (int b = 0; b < kBandCount; ++b) {
            const auto i = static_cast<std::size_t>(b);
            r.Real(k::kBandMinKeys[b], sys.BandMin[i], 0.0, 5.0, defaults.BandMin[i]);
            r.Real(k::kBandMaxKeys[b], sys.BandMax[i], 0.0, 5.0, defaults.BandMax[i]);
            bool enabled = sys.BandEnabled[i];
            r.Bool(k::kBandEnableKeys[b], enabled);
            sys.BandEnabled[i] = enabled;
        }
    }
    {
        // The ranges of the Y-scale dialog's edits. A minimum at or above its maximum is kept as stored: the
        // dialog keeps such an entry when its error box is closed without Retry.
        SectionReader r(ini, k::kScaleSection, repaired);
        r.Int(k::kRRIHR, s.display.Quantity, 1, 2, 1);
        r.Int(k::kAuto, sys.AutoScale);
        r.Int(k::kRRImin, sys.ScaleRRMin, 0, 10000, defaults.ScaleRRMin);
        r.Int(k::kRRImax, sys.ScaleRRMax, 1, 10000, defaults.ScaleRRMax);
        r.Int(k::kHRmin, sys.ScaleHRMin, 0, 10000, defaults.ScaleHRMin);
        r.Int(k::kHRmax, sys.ScaleHRMax, 1, 10000, defaults.ScaleHRMax);
    }
    {
        // `ARPointsPerHz` = Round(1 / resolution); a resolution of 0.0001 to 1 Hz keeps it between 1 and 10000.
        SectionReader r(ini, k::kAR, repaired);
        // Done by hand because the session stores the reciprocal, not the number in the file. A
        // stored 0.004 becomes 250 points per Hz; a missing key leaves the count unchanged.
        if (ini.HasKey(k::kAR, k::kResolution)) {
            const auto res = r.RealIf(k::kResolution);
            if (res && *res >= 0.0001 && *res <= 1.0) {
                sys.ARPointsPerHz = ARPointsPerHzOf(*res);
            } else {
                sys.ARPointsPerHz = defaults.ARPointsPerHz;
                // The repaired text is computed from the default count, so reading it again leads
                // back to that count.
                r.Repair(k::kResolution, ARResolutionText(sys.ARPointsPerHz));
            }
        }
    }
    return repaired;
}

std::string RepairedKeysMessage(const std::vector<std::string>& keys) {
    if (keys.empty()) return {};
    std::string text = "The settings file ";
    text += kSystemSettingsFile;
    text += " holds values outside their allowed range (";
    // Keys appear in the order they were repaired, for example "(System/screen, AR/resolution)".
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) text += ", ";
        text += keys[i];
    }
    text += "); default values are used for them.";
    return text;
}

int ARPointsPerHzOf(double resolution) {
    // The clamp works on 64 bits before the cast to int. Rounding means a resolution need not
    // survive unchanged: 0.3 gives 3.33, hence 3 points, which is written back as about 0.3333.
    // ReadSystemSettings calls this only for 0.0001 to 1.
    return static_cast<int>(std::clamp<std::int64_t>(common::Round(1.0 / resolution), 1, 10000));
}

// Writes the same four keys that ReadColumnFormat reads, so a key added to one belongs in the
// other. No range is checked here; a bad value would be repaired on the next read.
void WriteColumnKeys(common::IniFile& ini, const char* section, const ColumnFormatSettings& f) {
    ini.WriteInt(section, ini_key::kRriColumn, f.RriColumn);
    ini.WriteInt(section, ini_key::kOffset, f.Offset);
    ini.WriteFloat(section, ini_key::kGain, f.Gain);
    ini.WriteInt(section, ini_key::kEcgFormat, f.EcgFormat);
}

// The counterpart of ReadEctopic, which accepts 1 to 100 for the second key.
void WriteEctopicKeys(common::IniFile& ini, const char* section, const EctopicSettings& e) {
    ini.WriteBool(section, ini_key::kRemoveEct, e.RemoveEct);
    ini.WriteInt(section, ini_key::kMaxDRRI, e.MaxDRRI);
}

// Changes only the file object; saving it to disk is left to the caller. The data directory, the
// default format and the converter sections are not part of this group.
void WriteExitSettings(common::IniFile& ini, const AnalysisSession& s) {
    const SystemSettings& sys = s.system;
    ini.WriteString(k::kSystem, k::kResultsDirectory, s.folders.ResultsDir);
    ini.WriteBool(k::kSystem, k::kTimeFormat, s.display.TimeFormatActual);
    ini.WriteBool(k::kSystem, k::kTimeAxis, sys.TimeAxisHMS);
    ini.WriteInt(k::kStatistics, k::kNN, s.statistics.NNThresholdIndex);
    // The custom threshold is stored even when the index selects another one, so it is not lost
    // while unused.
    ini.WriteInt(k::kStatistics, k::kNNcustom, s.statistics.NNThresholds[2]);
    ini.WriteInt(k::kStatistics, k::kDecimals1, sys.DecimalsBasic);
    ini.WriteInt(k::kStatistics, k::kDecimals2, sys.DecimalsExtended);
    ini.WriteInt(k::kSequentialFft, k::kDefaultScreen, sys.SeqFftDefaultScreen);
    ini.WriteInt(k::kSystem, k::kScreen, s.settings.ActivePreferenceSet);
    for (int b = 0; b < kBandCount; ++b) {
        const auto i = static_cast<std::size_t>(b);
        ini.WriteBool(k::kFreqLimits, k::kBandEnableKeys[b], sys.BandEnabled[i]);
        ini.WriteFloat(k::kFreqLimits, k::kBandMinKeys[b], sys.BandMin[i]);
        ini.WriteFloat(k::kFreqLimits, k::kBandMaxKeys[b], sys.BandMax[i]);
    }
    ini.WriteInt(k::kScaleSection, k::kRRIHR, s.display.Quantity);
    ini.WriteInt(k::kScaleSection, k::kAuto, sys.AutoScale);
    ini.WriteInt(k::kScaleSection, k::kRRImin, sys.ScaleRRMin);
    ini.WriteInt(k::kScaleSection, k::kRRImax, sys.ScaleRRMax);
    ini.WriteInt(k::kScaleSection, k::kHRmin, sys.ScaleHRMin);
    ini.WriteInt(k::kScaleSection, k::kHRmax, sys.ScaleHRMax);
    // The text is derived from the rounded count, so the file receives the resolution in effect,
    // which may differ from the number read.
    ini.WriteString(k::kAR, k::kResolution, ARResolutionText(sys.ARPointsPerHz));
}

// These two keys are absent from WriteExitSettings, so closing the program does not store them
// through that function.
void WriteFileOpenSettings(common::IniFile& ini, const AnalysisSession& s) {
    ini.WriteString(k::kSystem, k::kDataDirectory, s.folders.DataDir);
    ini.WriteInt(k::kSystem, k::kDefaultFormat, s.facts.InputFormat);
}

// The results directory and the AR resolution are also written by WriteExitSettings; both
// functions must keep storing them in the same form. For the CSV section only column and offset
// are written, and for the text section only extension and scale; WriteColumnKeys covers gain and
// ECG format.
void WriteSystemCommandSettings(common::IniFile& ini, const AnalysisSession& s) {
    const SystemSettings& sys = s.system;
    ini.WriteStringFirst(k::kSettings, k::kSaveSett, std::to_string(sys.SaveSettingsPolicy));
    ini.WriteString(k::kSystem, k::kResultsDirectory, s.folders.ResultsDir);
    ini.WriteInt(k::kSystem, k::kReportFormat, sys.ReportFormat);
    ini.WriteInt(k::kCsvFormat, k::kRriColumn, sys.Csv.RriColumn);
    ini.WriteInt(k::kCsvFormat, k::kOffset, sys.Csv.Offset);
    ini.WriteString(k::kTextFormat, k::kFileExtension, sys.TextFileExtension);
    ini.WriteFloat(k::kTextFormat, k::kScale, sys.TextScale);
    ini.WriteString(k::kAR, k::kResolution, ARResolutionText(sys.ARPointsPerHz));
}

}  // namespace shell
