#pragma once
// The fourteen file types of the Open dialog. The dialog's filter and the captions of the default-input-format
// menu both come from this one table, so they cannot disagree.

#include <string>
#include <vector>

namespace shell {

struct InputFormatInfo {
    int code;               // InputFormat, 1..14
    std::string title;      // filter text and menu caption
    std::string extension;  // without the dot
    std::string converter;  // name of the converter; empty for RRI files, which load directly
};

// Entry 13 is the user text format, whose extension is a setting (`TextFileExtension`).
std::vector<InputFormatInfo> InputFormats(const std::string& textFileExtension);

// Patterns of one type: both cases, so the filter works on case-sensitive file systems ("*.RRI *.rri").
std::string FormatPatterns(const InputFormatInfo& format);

// One filter entry per type, "<title> (<patterns>)"-style texts as the Qt file dialog takes them.
std::vector<std::string> OpenDialogFilters(const std::string& textFileExtension);

}  // namespace shell
