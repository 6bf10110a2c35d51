#pragma once
// The main window's entries to the preferences dialog, the About box and the chart editor. InstallDesktopHooks
// registers them in the main window's hooks; RunPreferences is the preferences entry itself.

namespace shell_ui {

struct MainFormHooks;
class TDesktopForm;
class TMainForm;

// The main window's preferences dialog, created on first use as a child of `form` and reused afterwards.
TDesktopForm& DesktopForm(TMainForm& form);

// Options > Preferences (page 1) and Options > System (page 4) of the main window. Page 1 previews its colours,
// gradient and pen width live on the tachogram and, on Cancel, re-applies the stored set (Opcija). Returns true
// when the dialog was accepted (then page 1 stored the Custom set; page 4 stored the system values into the
// session, which the caller writes to the system settings file).
bool RunPreferences(TMainForm& form, int page);

// Registers RunPreferences, ShowAboutBox and the chart editor in `hooks`.
void InstallDesktopHooks(MainFormHooks& hooks);

}  // namespace shell_ui
