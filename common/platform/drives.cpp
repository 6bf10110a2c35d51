/*
 * Chooses the output path for a source file. JeCD asks a predicate about the source and, on a yes,
 * puts its file name into the results folder; the default predicate, IsOnCdRom, asks Qt for the
 * file system type of the volume. Just paths are computed here, and no file is created.
 */
#include "common/platform/drives.h"

#include <QStorageInfo>

#include <filesystem>

namespace platform {

namespace fs = std::filesystem;

bool IsCdRomFileSystem(std::string_view type) {
    auto same = [&](std::string_view want) {
        if (type.size() != want.size()) return false;
        for (std::size_t i = 0; i < type.size(); ++i) {
            char c = type[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != want[i]) return false;
        }
        return true;
    };
    return same("iso9660") || same("udf");
}

bool IsOnCdRom(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) return false;
    // Climbs until something exists, so for "/disc/new/a.rri" the volume of "/disc" may answer.
    // The root is its own parent, and without that test the loop would not end.
    while (!p.empty() && !fs::exists(p, ec)) {
        if (p == p.parent_path()) return false;
        p = p.parent_path();
    }
    if (p.empty()) return false;
    const QStorageInfo info(QString::fromStdString(p.string()));
    return info.isValid() && IsCdRomFileSystem(info.fileSystemType().toStdString());
}

std::string CdRomRedirectMessage(const std::string& resultsDir) {
    std::string text = "A data file from the CD-ROM drive was selected!\r\nThe RRI file will be written on ";
    text += resultsDir;
    text += "\r\n(The Results File Path can be modified in the Options/System/Results menu)";
    return text;
}

std::string JeCD(const std::string& fileName, bool ask, const std::string& resultsDir,
                 const std::function<void(const std::string&)>& inform,
                 const std::function<bool(const std::string&)>& isCdRom) {
    // An empty predicate counts as a no, since calling an empty std::function throws.
    if (!isCdRom || !isCdRom(fileName)) return fileName;
    if (ask && inform) inform(CdRomRedirectMessage(resultsDir));
    // The file name part after either kind of separator: sources may carry Windows paths.
    const std::size_t sep = fileName.find_last_of("/\\");
    const std::string name = sep == std::string::npos ? fileName : fileName.substr(sep + 1);
    return (fs::path(resultsDir) / name).string();
}

}  // namespace platform
