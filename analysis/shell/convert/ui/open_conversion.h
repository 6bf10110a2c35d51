#pragma once
// File/Open of a foreign file: recognition, the options dialog, the conversion and the writing of all its output
// files together. The caller loads the RRI file that comes back.

#include "analysis/shell/convert/output_files.h"
#include "analysis/shell/input_formats.h"
#include "analysis/shell/session.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace shell_ui {

struct ConvertedFile {
    QString rriPath;                                  // the written RRI file (after any CD-ROM redirect)
    std::vector<shell::convert::Diagnostic> notices;  // lines not read, to show once the file is loaded
};

struct ConversionHooks {
    // Keeps the confirmed options of a file type (its row's settings) in the system settings file.
    std::function<void(const shell::convert::FormatSettings& settings)> writeSettings;
    // Asked once the conversion is made, with the files it is about to write or remove: false writes nothing (as
    // Back in the options dialog does).
    std::function<bool(const std::vector<shell::convert::OutputFile>& files)> confirmWrite;
    // Decides what a CD-ROM is (tests replace it).
    std::function<bool(const std::string& path)> isCdRom;
};

// Converts `source` with the converter of `format`. Refusals (not a file of the format, a setting that forbids
// the conversion, no intervals, an output over the source, a write failure) beep and show their message; they
// and a cancelled dialog give nothing, and nothing is written then. The confirmed options are stored in the
// session and through `hooks.writeSettings`.
std::optional<ConvertedFile> ConvertForOpen(QWidget* parent, shell::AnalysisSession& session,
                                            const shell::InputFormatInfo& format, const QString& source,
                                            const ConversionHooks& hooks);

}  // namespace shell_ui
