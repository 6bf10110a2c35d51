/*
 * Carries settings between the storage, the analysis session and the main window state. Load comes
 * first: it fills impl_->run, whose SystemIni and Location the other methods use. The Write
 * methods take their values from the session, or from the format passed in, so a command must
 * update the session before it calls one. SaveAtExit copies the window's own values back into the
 * session and then hands everything to the save policy.
 */
#include "analysis/shell/ui/settings_binding.h"

#include "analysis/shell/convert/format_settings.h"
#include "analysis/shell/settings_store.h"
#include "analysis/shell/system_ini.h"
#include "common/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

namespace shell_ui {

namespace fs = std::filesystem;

struct SettingsBinding::Impl {
    shell::SettingsRun run;
};

SettingsBinding::SettingsBinding(common::Registry& registry, shell::AnalysisSession& session, MainWindowState& state)
    : registry_(registry), session_(session), state_(state), impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr can delete Impl only where the type is complete, and the header
// merely declares it.
SettingsBinding::~SettingsBinding() = default;

std::string SettingsBinding::Folder() const { return impl_->run.Location.SettingsDir.string(); }

std::vector<std::string> SettingsBinding::Load(const std::string& currentDir) {
    // Settings are written beside the program when its folder is writable, else in the per-user data folder.
    auto settingsDirFor = [](const fs::path& programDir) -> fs::path {
        const QFileInfo info(QString::fromStdString(programDir.string()));
        if (info.isDir() && info.isWritable()) return programDir;
        const QString local = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        // writableLocation() only names the folder, so it is created here with any missing parents
        // before a path in it is used.
        QDir().mkpath(local);
        return fs::path(local.toStdString());
    };
    // Has to precede LoadStartupSettings, which is given the same registry to read.
    shell::CreateInstallRegistry(registry_, currentDir, QUMO_VERSION);
    impl_->run = shell::LoadStartupSettings(registry_, currentDir, session_, settingsDirFor);
    productVersion_ = impl_->run.ProductVersion;
    const shell::SystemSettings& sys = session_.system;
    // The setting is a number and only 1 turns automatic scaling on; 0 and 2 both give false.
    // SaveAtExit writes back 0 or 1.
    state_.AutoScale = sys.AutoScale == 1;
    state_.ScaleRRMin = sys.ScaleRRMin;
    state_.ScaleRRMax = sys.ScaleRRMax;
    state_.ScaleHRMin = sys.ScaleHRMin;
    state_.ScaleHRMax = sys.ScaleHRMax;
    std::vector<std::string> messages;
    const std::string notice = impl_->run.NoticeText();
    // An empty notice adds nothing, so the caller gets either one message or an empty list.
    if (!notice.empty()) messages.push_back(notice);
    return messages;
}

void SettingsBinding::WriteDataDirAndFormat() { shell::WriteFileOpenSettings(impl_->run.SystemIni, session_); }

void SettingsBinding::WriteInputFormat() {
    impl_->run.SystemIni.WriteInt(shell::ini_key::kSystem, shell::ini_key::kDefaultFormat, session_.facts.InputFormat);
}

void SettingsBinding::WriteScreen() {
    impl_->run.SystemIni.WriteInt(shell::ini_key::kSystem, shell::ini_key::kScreen,
                                  session_.settings.ActivePreferenceSet);
}

void SettingsBinding::WriteTimeFormat() {
    impl_->run.SystemIni.WriteBool(shell::ini_key::kSystem, shell::ini_key::kTimeFormat,
                                   session_.display.TimeFormatActual);
}

void SettingsBinding::WriteMarkersShown() {
    impl_->run.SystemIni.WriteBool(shell::ini_key::kMarkers, shell::ini_key::kShow, session_.markers.EventMarkersShown);
}

void SettingsBinding::WriteSystemPage() { shell::WriteSystemCommandSettings(impl_->run.SystemIni, session_); }

void SettingsBinding::WriteConverterSettings(const shell::convert::FormatSettings& format) {
    shell::convert::WriteFormatSettings(impl_->run.SystemIni, session_, format);
}

void SettingsBinding::SaveAtExit(const std::function<bool(const std::string& question)>& ask) {
    shell::SystemSettings& sys = session_.system;
    // During the run the window state holds the current scale, so it must reach the session before
    // SaveSettingsAtExit, which is given only the session. Otherwise the values from start-up
    // would be saved.
    sys.AutoScale = state_.AutoScale ? 1 : 0;
    sys.ScaleRRMin = state_.ScaleRRMin;
    sys.ScaleRRMax = state_.ScaleRRMax;
    sys.ScaleHRMin = state_.ScaleHRMin;
    sys.ScaleHRMax = state_.ScaleHRMax;
    sys.TimeAxisHMS = state_.TimeAxisHMS;
    shell::SaveSettingsAtExit(impl_->run, session_, ask);
}

}  // namespace shell_ui
