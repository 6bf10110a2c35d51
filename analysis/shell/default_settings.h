#pragma once
// The settings files an installation ships: the Standard, Presentation and Custom preference sets, the common
// settings and the system settings file. The build writes them (and their ".tqc" templates) beside the program;
// tests use them to set up a program folder.

#include "analysis/shell/session.h"

#include <filesystem>
#include <string>

namespace shell {

// Preference set 1 (Standard), 2 (Presentation) or 3 (Custom, which starts as a copy of Standard).
PreferenceSet DefaultPreferenceSet(int set);

// Common settings: time segments of 300 s, grid on, seconds axis, and every ranged entry at its default.
CommonTable DefaultCommonSettings();

// The system settings file: [settings] with "savesett.=<policy>" first, then every key with its default.
std::string DefaultSystemSettingsText(int savePolicy = 0);

// Writes the five files and their templates into `folder` (created when missing). Throws common::UserError.
void WriteDefaultSettingsFiles(const std::filesystem::path& folder, int savePolicy = 0);

}  // namespace shell
