/*
 * Restores settings files from their templates and edits one setting in a settings text. The
 * template is read completely before the target is written, and a template that cannot be read
 * gives false and leaves the target alone. The rewrite function only returns the new text; saving
 * it is up to the caller.
 */
#include "common/config_files.h"

#include "common/atomic_file.h"
#include "common/file_util.h"
#include "common/ini_file.h"

namespace common {

std::string TemplateNameFor(std::string_view fileName) {
    // Cuts at the first dot: "a.b.ini" gives "a.tqc", and a name without a dot just gets the
    // ending.
    const std::size_t dot = fileName.find('.');
    std::string name(fileName.substr(0, dot));
    name += ".tqc";
    return name;
}

bool RestoreConfigFromTemplate(const std::filesystem::path& dir, std::string_view fileName, TemplateCopy mode) {
    return RestoreFileFromTemplate(dir / TemplateNameFor(fileName), dir / std::string(fileName), mode);
}

bool RestoreFileFromTemplate(const std::filesystem::path& templateFile, const std::filesystem::path& target,
                             TemplateCopy mode) {
    const auto data = ReadWholeFile(templateFile);
    if (!data) return false;
    if (mode == TemplateCopy::Whole) {
        WriteFileAtomic(target, *data);
        return true;
    }
    constexpr int kLines = 300;
    std::string out;
    out.reserve(data->size() + kLines * 2);
    std::string_view text = *data;
    std::size_t i = 0;
    // The result has exactly 300 lines: "a\nb" becomes two lines and 298 blank ones, and lines
    // past the 300th are dropped.
    for (int line = 0; line < kLines; ++line) {
        if (i < text.size()) {
            std::size_t j = text.find('\n', i);
            if (j == std::string_view::npos) j = text.size();
            std::string_view t = text.substr(i, j - i);
            if (!t.empty() && t.back() == '\r') t.remove_suffix(1);
            out.append(t);
            i = j + 1;
        }
        out += "\r\n";
    }
    WriteFileAtomic(target, out);
    return true;
}

std::string RewriteSaveSettingsLine(std::string_view original, int policy) {
    IniFile ini = IniFile::Parse(original);
    ini.WriteStringFirst("settings", "savesett.", std::to_string(policy));
    return ini.Text();
}

}  // namespace common
