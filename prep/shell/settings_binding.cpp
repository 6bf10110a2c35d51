/*
 * Keeps one parsed copy of the system settings file in step with the session's typed settings.
 * Load reads the text, keeps it unparsed as well and fills the settings; the write methods then
 * change the copy in memory. The disk is written in SaveAtExit, which stores either that copy
 * together with two desktops or the start-up text with its policy line rewritten. Load has to run
 * before the other methods, because they work on what it parsed and kept.
 */
#include "prep/shell/settings_binding.h"

#include "common/atomic_file.h"
#include "common/config_files.h"
#include "common/file_util.h"
#include "prep/shell/settings_keys.h"

namespace prep {

namespace ik = ini_key;

void SettingsBinding::Load() {
    // With no file to read, this text also becomes startupText_, so the rewrite at exit starts
    // from a text that has a policy line.
    startupText_ = common::ReadWholeFile(s_.SystemFilePath()).value_or("[settings]\r\nsavesett.=0\r\n");
    file_ = common::IniFile::Parse(startupText_);
    // The session's edition must be set before Load, because it is passed into the reading of the
    // settings.
    ReadPrepSettings(file_, s_.settings, s_.edition.EditionSmallAnimal);
}

// ---- keys written at once by commands

void SettingsBinding::WriteScreen() { file_.WriteString(ik::kGeneral, ik::kScreen, s_.settings.ActiveDesktopText); }

void SettingsBinding::WriteTimeAxisFormat() {
    file_.WriteBool(ik::kGeneral, ik::kTimeAxisFormat, s_.settings.TimeAxisHMS);
}

void SettingsBinding::WriteTimeFormat() { file_.WriteBool(ik::kGeneral, ik::kTime, s_.settings.TimeFormatActual); }

void SettingsBinding::WriteMarkersShown() { file_.WriteBool(ik::kMarkers, ik::kShow, s_.settings.ShowMarkers); }

void SettingsBinding::WriteYScale() { WriteYScaleKeys(file_, s_.settings); }

void SettingsBinding::WritePreferences() { WritePreferenceKeys(file_, s_.settings); }

void SettingsBinding::WriteDefaultFormat() { file_.WriteInt(ik::kGeneral, ik::kDefaultFormat, s_.settings.FormatCode); }

void SettingsBinding::WriteAdcDirectory() { file_.WriteString(ik::kSystem, ik::kAdcDirectory, s_.settings.AdcDir); }

void SettingsBinding::WriteEcgDirectory() { file_.WriteString(ik::kSystem, ik::kEcgDirectory, s_.settings.EcgDir); }

void SettingsBinding::WriteConverterDeleteSource() {
    file_.WriteInt(ik::kConverter, ik::kDeleteSource, s_.settings.ConverterDeleteSource);
}

void SettingsBinding::WriteAdcSeparatorChoices() {
    const PrepSettings& st = s_.settings;
    file_.WriteInt(ik::kGeneral, ik::kDeleteAdcSource, st.DeleteAdcSource);
    file_.WriteInt(ik::kSystem, ik::kEcgIndex, st.AdcEcgChannel);
    file_.WriteString(ik::kSystem, ik::kEcgDirectory, st.EcgDir);
    // The count comes from AdcChannelDirs alone, so AdcChannelExts must have at least as many
    // entries.
    for (std::size_t k = 0; k < st.AdcChannelDirs.size(); ++k) {
        // Keys count from 1: k = 0 writes "Channel 1 dir." and "Channel 1 ext.".
        const int n = static_cast<int>(k) + 1;
        file_.WriteString(ik::kSystem, ik::ChannelDirectory(n), st.AdcChannelDirs[k]);
        file_.WriteString(ik::kSystem, ik::ChannelExtension(n), st.AdcChannelExts[k]);
    }
    file_.WriteBool(ik::kSystem, ik::kInvert, st.AdcInvert);
}

// ---- values as stored

std::string SettingsBinding::StoredAdcDirectory() const { return file_.ReadString(ik::kSystem, ik::kAdcDirectory, ""); }

// ---- the sections of the import formats

std::string SettingsBinding::SourceDirectory(const std::string& section) const {
    return file_.ReadString(section, ik::kSourceDirectory, "");
}

void SettingsBinding::WriteSourceDirectory(const std::string& section, const std::string& folder) {
    file_.WriteString(section, ik::kSourceDirectory, folder);
}

int SettingsBinding::DynaBaseline(const std::string& section) const {
    return static_cast<int>(file_.ReadInt(section, ik::kBaseline, 0));
}

std::array<int, 3> SettingsBinding::WavTimeWindows(const std::string& section) const {
    std::array<int, 3> windows{};
    for (std::size_t k = 0; k < windows.size(); ++k)
        windows[k] = static_cast<int>(file_.ReadInt(section, ik::TimeWindow(static_cast<int>(k) + 1), 0));
    return windows;
}

SettingsBinding::EdfOptions SettingsBinding::ReadEdfOptions(const std::string& section) const {
    EdfOptions o;
    // The struct's own initial values serve as defaults, so an empty section gives offset 0 and
    // little endian true.
    o.offset = file_.ReadFloat(section, ik::kOffset, o.offset);
    o.littleEndian = file_.ReadBool(section, ik::kLittleEndian, o.littleEndian);
    return o;
}

void SettingsBinding::WriteEdfOptions(const std::string& section, const EdfOptions& options) {
    file_.WriteFloat(section, ik::kOffset, options.offset);
    file_.WriteBool(section, ik::kLittleEndian, options.littleEndian);
    file_.WriteInt(section, ik::kRriFormat, file_.ReadInt(section, ik::kRriFormat, 0));
    file_.WriteBool(section, ik::kRriFirstLine, s_.settings.WriteRriFirstLine);
}

void SettingsBinding::RestoreEdfRriFirstLine(const std::string& section) {
    // The current value is the default, so a section without the key leaves the setting unchanged.
    s_.settings.WriteRriFirstLine = file_.ReadBool(section, ik::kRriFirstLine, s_.settings.WriteRriFirstLine);
}

// ---- exit

void SettingsBinding::SaveAtExit(const std::function<bool(const std::string& question)>& ask) {
    const PrepSettings& st = s_.settings;
    // This changes file_ only, so these keys reach the disk under policy 0 and are dropped in the
    // other branch.
    WriteShutdownKeys(file_, st);
    int policy = st.SettingsSavePolicy;
    // The answer goes into the local copy. A stored policy of 2 stays 2 in the settings, so the
    // rewritten line still says 2.
    if (policy == 2) policy = ask("Save Setting Changes?") ? 0 : 1;
    if (policy == 0) {
        // The desktops go out before the settings file, so a write that throws here leaves the
        // settings file on disk as it was.
        SaveDesktop(s_.paths.ProgramDir / s_.edition.CustomDesktopFileName(), s_.desktops[3]);
        SaveDesktop(s_.paths.ProgramDir / s_.edition.StandardDesktopFileName(), s_.desktops[1]);
        file_.Save(s_.SystemFilePath());
    } else {
        common::WriteFileAtomic(s_.SystemFilePath(),
                                common::RewriteSaveSettingsLine(startupText_, st.SettingsSavePolicy));
    }
}

}  // namespace prep
