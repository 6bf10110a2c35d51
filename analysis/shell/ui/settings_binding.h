#pragma once
// The main window's link to the settings storage: the registry at start-up, the preference tables and the system
// settings file (read at start-up, single keys written at once by some commands, everything written at exit by
// the save policy).

#include "analysis/shell/convert/format_settings.h"
#include "analysis/shell/session.h"
#include "analysis/shell/ui/main_window_state.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace common {
class Registry;
}

namespace shell_ui {

class SettingsBinding {
public:
    SettingsBinding(common::Registry& registry, shell::AnalysisSession& session, MainWindowState& state);
    ~SettingsBinding();

    // Reads the registry (ProgramDir, product version, template restore), the preference tables, the common
    // settings and the system settings file into the session and the window state. `currentDir` is ProgramDir
    // when the registry has no maker key. Returns the messages to show (missing or damaged files).
    std::vector<std::string> Load(const std::string& currentDir);

    // The registry's product version text, empty when missing.
    std::string ProductVersion() const { return productVersion_; }

    // Keys written at once by commands.
    void WriteDataDirAndFormat();  // every open: System/Data directory and System/default format
    void WriteInputFormat();       // default-input-format menu
    void WriteScreen();            // preference-set commands: System/screen
    void WriteTimeFormat();        // Elapsed/Actual: System/time format
    void WriteMarkersShown();      // Markers/show
    void WriteSystemPage();        // the System dialog's keys
    void WriteConverterSettings(const shell::convert::FormatSettings& format);  // what a converter's dialog confirmed

    // Exit: writes the values of the run into the system settings, then applies the save policy. `ask` answers
    // the question it is given ("Save Setting Changes?") under policy 2. Throws common::UserError when a file
    // cannot be written.
    void SaveAtExit(const std::function<bool(const std::string& question)>& ask);

    // The folder the settings files are in (ProgramDir).
    std::string Folder() const;

    struct Impl;

private:
    common::Registry& registry_;
    shell::AnalysisSession& session_;
    MainWindowState& state_;
    std::string productVersion_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace shell_ui
