#pragma once
// Output paths away from a CD-ROM: a converter or the preparation program never writes beside a source file that
// lies on a read-only disc, but into the results folder.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// True for the file systems of optical discs ("iso9660", "udf"), in any case.
bool IsCdRomFileSystem(std::string_view fileSystemType);

// True when the path (or, for a path that does not exist yet, its nearest existing folder) lies on an optical
// disc. A path whose drive cannot be determined counts as no CD-ROM.
bool IsOnCdRom(const std::string& path);

// The information text shown when a source on a CD-ROM is redirected.
std::string CdRomRedirectMessage(const std::string& resultsDir);

// `JeCD`: when `fileName` lies on a CD-ROM the result is `resultsDir` joined with the file name part of `fileName`,
// and with `ask` set `inform` receives CdRomRedirectMessage first (the caller beeps and shows it); otherwise
// `fileName` comes back unchanged. `isCdRom` decides what a CD-ROM is (tests replace it).
std::string JeCD(const std::string& fileName, bool ask, const std::string& resultsDir,
                 const std::function<void(const std::string& message)>& inform,
                 const std::function<bool(const std::string& path)>& isCdRom = IsOnCdRom);

}  // namespace platform
