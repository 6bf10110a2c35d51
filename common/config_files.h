#pragma once
// Template copies of settings files and the "leave the settings file as it was" save, shared by both programs.

#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// The template of a settings file: the name's text before its first '.' followed by ".tqc"
// ("Qumostand.cfg" -> "Qumostand.tqc").
std::string TemplateNameFor(std::string_view fileName);

enum class TemplateCopy {
    Table300,  // a 300-line table: the template's first 300 lines, empty lines where it is shorter
    Whole,     // an INI file: the template byte for byte (a long settings file is never cut)
};

// Replaces `target` by the template file `templateFile`, atomically. Without a readable template nothing happens
// and the result is false (the target, if any, stays as it was). Throws common::UserError when the target cannot
// be written.
bool RestoreFileFromTemplate(const std::filesystem::path& templateFile, const std::filesystem::path& target,
                             TemplateCopy mode);

// The same for `dir`/`fileName` and its template `dir`/TemplateNameFor(fileName).
bool RestoreConfigFromTemplate(const std::filesystem::path& dir, std::string_view fileName, TemplateCopy mode);

// The settings file `original` with every line kept as it was except the "savesett." key of section
// "settings", which now holds `policy`; a missing key becomes the section's first line, a missing section
// goes to the top of the file (its first two lines are then the header and the key).
std::string RewriteSaveSettingsLine(std::string_view original, int policy);

}  // namespace common
