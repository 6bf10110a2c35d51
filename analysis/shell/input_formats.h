#pragma once
// The file types of the Open dialog. The dialog's filter, the items of the default-input-format menu, the range of
// the stored default and the conversion of a foreign file all come from this one table: each type names its
// options dialog, its pure recognition and conversion functions and where it keeps its options. Nothing else
// counts the types: adding one is its converter and one row here.

#include "analysis/shell/convert/converter.h"
#include "analysis/shell/convert/format_settings.h"

#include <string>
#include <vector>

namespace shell {

struct InputFormatInfo {
    int code;               // InputFormat: the row's position, from 1
    std::string title;      // filter text and menu caption
    std::string extension;  // without the dot
    convert::DialogKind dialog = convert::DialogKind::kNone;
    convert::RecognizeFn recognize = nullptr;  // nullptr: RRI files, which load directly
    convert::ConvertFn convert = nullptr;
    convert::FormatSettings settings{};  // where its options are kept (empty: none)
};

// Entry 13 is the user text format, whose extension is a setting (`TextFileExtension`).
std::vector<InputFormatInfo> InputFormats(const std::string& textFileExtension);

// How many types the table has: the largest valid `InputFormat`.
int InputFormatCount();

// Patterns of one type: both cases, so the filter works on case-sensitive file systems ("*.RRI *.rri").
std::string FormatPatterns(const InputFormatInfo& format);

// One filter entry per type, "<title> (<patterns>)"-style texts as the Qt file dialog takes them.
std::vector<std::string> OpenDialogFilters(const std::string& textFileExtension);
std::vector<std::string> OpenDialogFilters(const std::vector<InputFormatInfo>& formats);

}  // namespace shell
