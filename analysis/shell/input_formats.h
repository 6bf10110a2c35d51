#pragma once
// The fourteen file types of the Open dialog. The dialog's filter, the captions of the default-input-format menu
// and the conversion of a foreign file all come from this one table: each type names its options dialog and its
// pure recognition and conversion functions.

#include "analysis/shell/convert/converter.h"

#include <string>
#include <vector>

namespace shell {

struct InputFormatInfo {
    int code;               // InputFormat, 1..14
    std::string title;      // filter text and menu caption
    std::string extension;  // without the dot
    convert::DialogKind dialog = convert::DialogKind::kNone;
    convert::RecognizeFn recognize = nullptr;  // nullptr: RRI files, which load directly
    convert::ConvertFn convert = nullptr;
};

// Entry 13 is the user text format, whose extension is a setting (`TextFileExtension`).
std::vector<InputFormatInfo> InputFormats(const std::string& textFileExtension);

// Patterns of one type: both cases, so the filter works on case-sensitive file systems ("*.RRI *.rri").
std::string FormatPatterns(const InputFormatInfo& format);

// One filter entry per type, "<title> (<patterns>)"-style texts as the Qt file dialog takes them.
std::vector<std::string> OpenDialogFilters(const std::string& textFileExtension);

}  // namespace shell
