#include "analysis/shell/convert/format_settings.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/system_ini.h"

#include <filesystem>

namespace shell::convert {

namespace {

namespace k = ini_key;

// The column-format sections: 12 PowerLab Chart, 13 Text, 9 CSV, 4 Finometer, 2 Burdick.
ColumnFormatSettings* ColumnSection(SystemSettings& s, int code) {
    switch (code) {
        case 2:
            return &s.Burdick;
        case 4:
            return &s.Finometer;
        case 9:
            return &s.Csv;
        case 12:
            return &s.Chart;
        case 13:
            return &s.Text;
        default:
            return nullptr;
    }
}

void WriteColumns(common::IniFile& ini, const char* section, const ColumnFormatSettings& f) {
    ini.WriteInt(section, k::kRriColumn, f.RriColumn);
    ini.WriteInt(section, k::kOffset, f.Offset);
    ini.WriteFloat(section, k::kGain, f.Gain);
    ini.WriteInt(section, k::kEcgFormat, f.EcgFormat);
}

void WriteEctopic(common::IniFile& ini, const char* section, const EctopicSettings& e) {
    ini.WriteBool(section, k::kRemoveEct, e.RemoveEct);
    ini.WriteInt(section, k::kMaxDRRI, e.MaxDRRI);
}

}  // namespace

Options StoredOptions(const AnalysisSession& session, int code, const std::string& sourcePath) {
    SystemSettings sys = session.system;
    Options o;
    o.sourceName = std::filesystem::path(sourcePath).filename().string();
    if (const ColumnFormatSettings* f = ColumnSection(sys, code)) {
        o.column = f->RriColumn;
        o.offset = f->Offset;
        o.gain = f->Gain;
        o.dataFormat = f->EcgFormat;
    }
    switch (code) {
        case 2:
            o.removeEct = sys.BurdickEct.RemoveEct;
            o.maxDRRI = sys.BurdickEct.MaxDRRI;
            break;
        case 7:
            o.column = sys.MiniLogger.RriColumn;
            o.offset = sys.MiniLogger.Offset;
            break;
        case 8:
            o.removeEct = sys.MortaraEct.RemoveEct;
            o.maxDRRI = sys.MortaraEct.MaxDRRI;
            o.samplingRate = sys.MortaraSamplingRate;
            o.nrRRI = sys.MortaraNrRRI;
            break;
        case 11:
            o.dataFormat = pref::Get(session.settings.CommonSettings, pref::common::PolarDataFormat) == 1;
            break;
        case 14:
            o.dataFormat = sys.Zymed.EcgFormat;
            o.scale = sys.TextScale;
            break;
        default:
            break;
    }
    return o;
}

void StoreOptions(AnalysisSession& session, int code, const Options& o) {
    SystemSettings& sys = session.system;
    if (ColumnFormatSettings* f = ColumnSection(sys, code)) {
        f->RriColumn = o.column;
        f->Offset = o.offset;
        f->Gain = o.gain;
        f->EcgFormat = o.dataFormat;
    }
    switch (code) {
        case 2:
            sys.BurdickEct.RemoveEct = o.removeEct;
            sys.BurdickEct.MaxDRRI = o.maxDRRI;
            break;
        case 7:
            sys.MiniLogger.RriColumn = o.column;
            sys.MiniLogger.Offset = o.offset;
            break;
        case 8:
            sys.MortaraEct.RemoveEct = o.removeEct;
            sys.MortaraEct.MaxDRRI = o.maxDRRI;
            break;
        case 11:
            pref::Set(session.settings.CommonSettings, pref::common::PolarDataFormat, o.dataFormat);
            break;
        default:
            break;
    }
}

void WriteFormatSettings(common::IniFile& ini, const AnalysisSession& session, int code) {
    const SystemSettings& sys = session.system;
    switch (code) {
        case 2:
            WriteColumns(ini, k::kBurdickFormat, sys.Burdick);
            WriteEctopic(ini, k::kBurdickFormat, sys.BurdickEct);
            break;
        case 7:
            ini.WriteInt(k::kMiniLoggerFormat, k::kOffset, sys.MiniLogger.Offset);
            ini.WriteInt(k::kMiniLoggerFormat, k::kRriColumn, sys.MiniLogger.RriColumn);
            break;
        case 8:
            WriteEctopic(ini, k::kMortaraFormat, sys.MortaraEct);
            ini.WriteInt(k::kMortaraFormat, k::kNrRRI, sys.MortaraNrRRI);
            break;
        case 9:
            WriteColumns(ini, k::kCsvFormat, sys.Csv);
            break;
        case 12:
        case 13:
            WriteColumns(ini, k::kChartFormat, sys.Chart);
            WriteColumns(ini, k::kTextFormat, sys.Text);
            break;
        default:
            break;
    }
}

}  // namespace shell::convert
