/*
 * Holds the table of file types that can be opened and turns it into filter strings for the open
 * dialog. Each row ties a title and extension to its options dialog, its recognize and convert
 * functions, and the settings it loads and stores; ConvertForOpen works from such a row.
 * OpenDialogFilters keeps the row order, so a filter's position leads back to its format.
 */
#include "analysis/shell/input_formats.h"

#include "analysis/shell/system_ini.h"

#include <cctype>

namespace shell {

namespace {
std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can be.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// The argument affects row 13 alone, in both its title and its extension. Several rows share TXT,
// so an extension does not identify a format; the chosen row does. Row 1 has no recognize or
// convert function and must not go to ConvertForOpen, which calls both. Rows with kNone are
// converted with the recognized options, and no options are stored for them.
std::vector<InputFormatInfo> InputFormats(const std::string& ext) {
    using convert::DialogKind;
    using convert::FormatSettings;
    namespace c = convert;
    namespace p = convert::format_parts;
    namespace k = ini_key;
    const std::string tm = "\u2122";
    return {
        {1, "Tarvolin" + tm + " RRI files (*.RRI)", "RRI"},
        {2, "Burdick" + tm + " VP holter files (*.TXB)", "TXB", DialogKind::kEctopic, c::RecognizeBurdick,
         c::ConvertBurdick,
         FormatSettings{.section = k::kBurdickFormat,
                        .columns = &SystemSettings::Burdick,
                        .ectopic = &SystemSettings::BurdickEct}},
        {3, "Del Mar Reynolds" + tm + " holter files (*.TXT)", "TXT", DialogKind::kPreview, c::RecognizeReynolds,
         c::ConvertReynolds},
        {4, "Finometer" + tm + " Format - Beatscope" + tm + " files (*.OUT)", "OUT", DialogKind::kNone,
         c::RecognizeFinometer, c::ConvertFinometer,
         FormatSettings{
             .section = k::kFinometerFormat, .columns = &SystemSettings::Finometer, .write = p::WriteNothing}},
        {5, "Freeze-Framer" + tm + " files (*.DAT)", "DAT", DialogKind::kNone, c::RecognizeFreezeFramer,
         c::ConvertFreezeFramer},
        {6, "MiniAnalysis" + tm + " files (*.ASC)", "ASC", DialogKind::kNone, c::RecognizeMiniAnalysis,
         c::ConvertMiniAnalysis},
        {7, "Mini Mitter" + tm + " ML2000 series files (*.HR_)", "HR_", DialogKind::kLogger, c::RecognizeMiniLogger,
         c::ConvertMiniLogger,
         FormatSettings{.section = k::kMiniLoggerFormat,
                        .loadMore = p::LoadMiniLogger,
                        .storeMore = p::StoreMiniLogger,
                        .write = p::WriteMiniLogger}},
        {8, "Mortara" + tm + " holter files (*.TXT)", "TXT", DialogKind::kEctopic, c::RecognizeMortara,
         c::ConvertMortara,
         FormatSettings{.section = k::kMortaraFormat,
                        .ectopic = &SystemSettings::MortaraEct,
                        .loadMore = p::LoadMortara,
                        .write = p::WriteMortara}},
        {9, "MS Excel" + tm + " files (*.CSV)", "CSV", DialogKind::kColumns, c::RecognizeCsv, c::ConvertCsv,
         FormatSettings{.section = k::kCsvFormat, .columns = &SystemSettings::Csv}},
        {10, "Nerve-Express" + tm + " files (*.HRV)", "HRV", DialogKind::kNone, c::RecognizeNerveExpress,
         c::ConvertNerveExpress},
        {11, "Polar Precision Performance" + tm + " files (*.HRM)", "HRM", DialogKind::kDataFormat, c::RecognizePolar,
         c::ConvertPolar, FormatSettings{.loadMore = p::LoadPolar, .storeMore = p::StorePolar}},
        {12, "PowerLab" + tm + " Chart text files (*.TXT)", "TXT", DialogKind::kColumns, c::RecognizeChart,
         c::ConvertChart,
         FormatSettings{.section = k::kChartFormat, .columns = &SystemSettings::Chart, .write = p::WriteChartAndText}},
        {13, "Text Files (*." + ext + ")", ext, DialogKind::kColumns, c::RecognizeText, c::ConvertText,
         FormatSettings{.section = k::kTextFormat, .columns = &SystemSettings::Text, .write = p::WriteChartAndText}},
        {14, "Zymed" + tm + " (Philips" + tm + ") holter files (*.TXT)", "TXT", DialogKind::kPreview, c::RecognizeZymed,
         c::ConvertZymed, FormatSettings{.section = k::kZymedFormat, .loadMore = p::LoadZymed}},
    };
}

// The number of rows does not depend on the extension, so an empty one will do.
int InputFormatCount() { return static_cast<int>(InputFormats({}).size()); }

// Gives both spellings for file systems that distinguish case: "HR_" becomes "*.HR_ *.hr_". An
// extension without letters, such as "001", is the same in both and is listed once. Mixed
// spellings are not covered.
std::string FormatPatterns(const InputFormatInfo& f) {
    const std::string up = Upper(f.extension), low = Lower(f.extension);
    if (up == low) return "*." + up;
    return "*." + up + " *." + low;
}

std::vector<std::string> OpenDialogFilters(const std::string& ext) { return OpenDialogFilters(InputFormats(ext)); }

std::vector<std::string> OpenDialogFilters(const std::vector<InputFormatInfo>& formats) {
    std::vector<std::string> out;
    for (const InputFormatInfo& f : formats) {
        // The title already names the type's extension; the patterns in brackets are what the dialog matches.
        std::string title = f.title;
        // Searches from the end because a title may hold an earlier bracket: the Zymed row keeps
        // "(Philips™)" and loses just "(*.TXT)", which the patterns "(*.TXT *.txt)" then replace.
        // A title without a bracket is kept whole.
        const auto bracket = title.rfind(" (");
        if (bracket != std::string::npos) title.erase(bracket);
        out.push_back(title + " (" + FormatPatterns(f) + ")");
    }
    return out;
}

}  // namespace shell
