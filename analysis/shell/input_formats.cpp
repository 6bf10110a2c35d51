#include "analysis/shell/input_formats.h"

#include <cctype>

namespace shell {

namespace {
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::vector<InputFormatInfo> InputFormats(const std::string& ext) {
    const std::string tm = "\u2122";
    return {
        {1, "Tarvolin" + tm + " RRI files (*.RRI)", "RRI", ""},
        {2, "Burdick" + tm + " VP holter files (*.TXB)", "TXB", "NaloziBurdick"},
        {3, "Del Mar Reynolds" + tm + " holter files (*.TXT)", "TXT", "NaloziReynolds"},
        {4, "Finometer" + tm + " Format - Beatscope" + tm + " files (*.OUT)", "OUT", "NaloziOUT"},
        {5, "Freeze-Framer" + tm + " files (*.DAT)", "DAT", "NaloziFFramer"},
        {6, "MiniAnalysis" + tm + " files (*.ASC)", "ASC", "NaloziASC"},
        {7, "Mini Mitter" + tm + " ML2000 series files (*.HR_)", "HR_", "NaloziML2000"},
        {8, "Mortara" + tm + " holter files (*.TXT)", "TXT", "NaloziMortara"},
        {9, "MS Excel" + tm + " files (*.CSV)", "CSV", "NaloziCSV"},
        {10, "Nerve-Express" + tm + " files (*.HRV)", "HRV", "NaloziNExpress"},
        {11, "Polar Precision Performance" + tm + " files (*.HRM)", "HRM", "NaloziPolar"},
        {12, "PowerLab" + tm + " Chart text files (*.TXT)", "TXT", "NaloziTXTmult"},
        {13, "Text Files (*." + ext + ")", ext, "NaloziTXTmult"},
        {14, "Zymed" + tm + " (Philips" + tm + ") holter files (*.TXT)", "TXT", "NaloziTXTZymed"},
    };
}

std::string FormatPatterns(const InputFormatInfo& f) {
    const std::string up = Upper(f.extension), low = Lower(f.extension);
    if (up == low) return "*." + up;
    return "*." + up + " *." + low;
}

std::vector<std::string> OpenDialogFilters(const std::string& ext) {
    std::vector<std::string> out;
    for (const InputFormatInfo& f : InputFormats(ext)) {
        // The title already names the type's extension; the patterns in brackets are what the dialog matches.
        std::string title = f.title;
        const auto bracket = title.rfind(" (");
        if (bracket != std::string::npos) title.erase(bracket);
        out.push_back(title + " (" + FormatPatterns(f) + ")");
    }
    return out;
}

}  // namespace shell
