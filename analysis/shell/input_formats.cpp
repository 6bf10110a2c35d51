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
    using convert::DialogKind;
    namespace c = convert;
    const std::string tm = "\u2122";
    return {
        {1, "Tarvolin" + tm + " RRI files (*.RRI)", "RRI"},
        {2, "Burdick" + tm + " VP holter files (*.TXB)", "TXB", DialogKind::kEctopic, c::RecognizeBurdick,
         c::ConvertBurdick},
        {3, "Del Mar Reynolds" + tm + " holter files (*.TXT)", "TXT", DialogKind::kPreview, c::RecognizeReynolds,
         c::ConvertReynolds},
        {4, "Finometer" + tm + " Format - Beatscope" + tm + " files (*.OUT)", "OUT", DialogKind::kNone,
         c::RecognizeFinometer, c::ConvertFinometer},
        {5, "Freeze-Framer" + tm + " files (*.DAT)", "DAT", DialogKind::kNone, c::RecognizeFreezeFramer,
         c::ConvertFreezeFramer},
        {6, "MiniAnalysis" + tm + " files (*.ASC)", "ASC", DialogKind::kNone, c::RecognizeMiniAnalysis,
         c::ConvertMiniAnalysis},
        {7, "Mini Mitter" + tm + " ML2000 series files (*.HR_)", "HR_", DialogKind::kLogger, c::RecognizeMiniLogger,
         c::ConvertMiniLogger},
        {8, "Mortara" + tm + " holter files (*.TXT)", "TXT", DialogKind::kEctopic, c::RecognizeMortara,
         c::ConvertMortara},
        {9, "MS Excel" + tm + " files (*.CSV)", "CSV", DialogKind::kColumns, c::RecognizeCsv, c::ConvertCsv},
        {10, "Nerve-Express" + tm + " files (*.HRV)", "HRV", DialogKind::kNone, c::RecognizeNerveExpress,
         c::ConvertNerveExpress},
        {11, "Polar Precision Performance" + tm + " files (*.HRM)", "HRM", DialogKind::kDataFormat, c::RecognizePolar,
         c::ConvertPolar},
        {12, "PowerLab" + tm + " Chart text files (*.TXT)", "TXT", DialogKind::kColumns, c::RecognizeChart,
         c::ConvertChart},
        {13, "Text Files (*." + ext + ")", ext, DialogKind::kColumns, c::RecognizeText, c::ConvertText},
        {14, "Zymed" + tm + " (Philips" + tm + ") holter files (*.TXT)", "TXT", DialogKind::kPreview, c::RecognizeZymed,
         c::ConvertZymed},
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
