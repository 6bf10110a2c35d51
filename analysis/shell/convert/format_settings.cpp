/*
 * Moves converter options between the session, an Options value and the settings file, as a
 * FormatSettings row directs. Member pointers in the row pick the column and ectopic groups of the
 * system settings, and a null pointer skips its group. The hooks in format_parts cover the
 * irregular types: load and store hooks run after the groups, while a write hook replaces the
 * group writing altogether. StoreOptions changes the session only; the keys reach the IniFile
 * through a separate call of WriteFormatSettings.
 */
#include "analysis/shell/convert/format_settings.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/system_ini.h"

#include <filesystem>

namespace shell::convert {

namespace {

namespace k = ini_key;

}  // namespace

Options StoredOptions(const AnalysisSession& session, const FormatSettings& format, const std::string& sourcePath) {
    const SystemSettings& sys = session.system;
    // Whatever neither a group nor the hook sets keeps the default of Options, such as a gain of
    // 1.0.
    Options o;
    o.sourceName = std::filesystem::path(sourcePath).filename().string();
    if (format.columns) {
        const ColumnFormatSettings& f = sys.*format.columns;
        o.column = f.RriColumn;
        o.offset = f.Offset;
        o.gain = f.Gain;
        o.dataFormat = f.EcgFormat;
    }
    if (format.ectopic) {
        o.removeEct = (sys.*format.ectopic).RemoveEct;
        o.maxDRRI = (sys.*format.ectopic).MaxDRRI;
    }
    // Runs last, so a hook can override what the groups have just loaded.
    if (format.loadMore) format.loadMore(session, o);
    return o;
}

void StoreOptions(AnalysisSession& session, const FormatSettings& format, const Options& o) {
    SystemSettings& sys = session.system;
    if (format.columns) {
        ColumnFormatSettings& f = sys.*format.columns;
        f.RriColumn = o.column;
        f.Offset = o.offset;
        f.Gain = o.gain;
        f.EcgFormat = o.dataFormat;
    }
    if (format.ectopic) {
        (sys.*format.ectopic).RemoveEct = o.removeEct;
        (sys.*format.ectopic).MaxDRRI = o.maxDRRI;
    }
    if (format.storeMore) format.storeMore(session, o);
}

void WriteFormatSettings(common::IniFile& ini, const AnalysisSession& session, const FormatSettings& format) {
    // A hook that writes no keys, like WriteNothing, therefore keeps a type's section from being
    // written even when the row names a section and groups.
    if (format.write) {
        format.write(ini, session);
        return;
    }
    if (!format.section) return;
    if (format.columns) WriteColumnKeys(ini, format.section, session.system.*format.columns);
    if (format.ectopic) WriteEctopicKeys(ini, format.section, session.system.*format.ectopic);
}

namespace format_parts {

void LoadMiniLogger(const AnalysisSession& session, Options& o) {
    o.column = session.system.MiniLogger.RriColumn;
    o.offset = session.system.MiniLogger.Offset;
}

void StoreMiniLogger(AnalysisSession& session, const Options& o) {
    session.system.MiniLogger.RriColumn = o.column;
    session.system.MiniLogger.Offset = o.offset;
}

void WriteMiniLogger(common::IniFile& ini, const AnalysisSession& session) {
    ini.WriteInt(k::kMiniLoggerFormat, k::kOffset, session.system.MiniLogger.Offset);
    ini.WriteInt(k::kMiniLoggerFormat, k::kRriColumn, session.system.MiniLogger.RriColumn);
}

void LoadMortara(const AnalysisSession& session, Options& o) {
    o.samplingRate = session.system.MortaraSamplingRate;
    o.nrRRI = session.system.MortaraNrRRI;
}

// As a write hook bypasses the group writing, the ectopic keys have to be written here too. The
// sampling rate that LoadMortara reads is not among the keys written.
void WriteMortara(common::IniFile& ini, const AnalysisSession& session) {
    WriteEctopicKeys(ini, k::kMortaraFormat, session.system.MortaraEct);
    ini.WriteInt(k::kMortaraFormat, k::kNrRRI, session.system.MortaraNrRRI);
}

void LoadPolar(const AnalysisSession& session, Options& o) {
    // The comparison yields 1 (kHeartRate) for a stored 1 and 0 (kRRIntervals) for any other
    // stored value.
    o.dataFormat = pref::Get(session.settings.CommonSettings, pref::common::PolarDataFormat) == 1;
}

void StorePolar(AnalysisSession& session, const Options& o) {
    pref::Set(session.settings.CommonSettings, pref::common::PolarDataFormat, o.dataFormat);
}

void LoadZymed(const AnalysisSession& session, Options& o) {
    o.dataFormat = session.system.Zymed.EcgFormat;
    o.scale = session.system.TextScale;
}

void WriteChartAndText(common::IniFile& ini, const AnalysisSession& session) {
    WriteColumnKeys(ini, k::kChartFormat, session.system.Chart);
    WriteColumnKeys(ini, k::kTextFormat, session.system.Text);
}

void WriteNothing(common::IniFile&, const AnalysisSession&) {}

}  // namespace format_parts

}  // namespace shell::convert
