#pragma once
// The files one conversion writes: the RRI file and the side files named from its final path, checked against
// the source and written together (all of them appear, or none does and older files stay as they were).

#include "analysis/shell/convert/converter.h"

#include <optional>
#include <string>
#include <vector>

namespace shell::convert {

// The RRI path of a conversion before any CD-ROM redirect: `outputName` in the source's folder when the
// converter names the file itself, else the source path with the extension of its file name replaced by "RRI"
// (a folder with a dot in its name stays; a name without an extension gets ".RRI").
std::string RriPathFor(const std::string& sourcePath, const std::string& outputName);

struct OutputFile {
    std::string path;
    std::string text;
    bool remove = false;  // the file must not exist afterwards (a side file the new recording does not have)
};

// The RRI file at `rriPath` (its final place) and the marker and patient files beside it, named from it. A
// conversion without markers removes an event-marker file of an earlier conversion, so no old markers are shown
// with the new recording; a patient record (which the user may have filled in) is only ever replaced. The source
// itself (`sourcePath`, when given) is never listed for removal.
std::vector<OutputFile> OutputFiles(const std::string& rriPath, const Conversion& conversion,
                                    const std::string& sourcePath = {});

// A kOverwritesSource diagnostic when any output would replace the source file itself.
std::optional<Diagnostic> CheckAgainstSource(const std::string& sourcePath, const std::vector<OutputFile>& files);

// True when writing `files` would replace or remove the file at `path`.
bool Touches(const std::vector<OutputFile>& files, const std::string& path);

// Writes every file to a temporary file beside its target and renames them into place together, and removes the
// files marked for removal in the same step. When any step fails, the targets that were already replaced or
// removed get their previous content back, new ones are removed, and common::UserError is thrown with the text
// to show.
void WriteTogether(const std::vector<OutputFile>& files);

}  // namespace shell::convert
