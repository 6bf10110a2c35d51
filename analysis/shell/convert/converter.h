#pragma once
// The holter and monitor converters: each foreign beat-list format has a pure recognition step (is this a file of
// the format, what the options dialog previews, which options the file itself sets) and a pure conversion step
// (source text and options in; the text of the RRI file, of its event-marker file and of its patient record out).
// Neither step touches the disk or the session: the Open flow shows the dialog, writes all outputs together and
// hands the RRI file to the loader.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell::convert {

// What went wrong or what was passed over, for the user as one message and for tests by kind.
enum class DiagnosticKind {
    kNotThisFormat,     // signature or first data line missing: the format's "not ... compatible" text
    kBadSetting,        // a setting makes the conversion impossible (its key is named)
    kNoIntervals,       // nothing to write
    kTooManyTimeouts,   // Mini-Logger: more than 1000 time-outs
    kOverwritesSource,  // an output path is the source itself
    kUnreadable,        // the source cannot be read
    kLinesNotRead,      // data lines passed over or left after an early end (a notice, the conversion goes on)
};

struct Diagnostic {
    DiagnosticKind kind;
    std::int64_t line = 0;   // 1-based source line (the first one concerned); 0 when none
    std::string detail;      // the text shown to the user
    std::int64_t count = 0;  // lines concerned (kLinesNotRead)
};

// The diagnostics as the one text of a message box, in order, one paragraph each.
std::string MessageText(const std::vector<Diagnostic>& diagnostics);

inline constexpr char kNoIntervalsText[] = "No RR intervals were found in the selected file.";
inline constexpr char kOverwritesSourceText[] = "The converted file would overwrite the selected file.";

// Data formats of the column value. `EcgFormat` of the settings sections.
enum DataFormat : int { kRRIntervals = 0, kHeartRate = 1, kRunningTime = 2 };

// The option dialogs. One dialog class shows each kind.
enum class DialogKind {
    kNone,        // converts without asking
    kPreview,     // preview and OK/Cancel only (Zymed, Del Mar Reynolds)
    kDataFormat,  // preview and the choice RR / heart rate (Polar)
    kColumns,     // preview, column, offset, gain and three data formats (CSV, PowerLab Chart, Text)
    kEctopic,     // ectopic-beat correction on/off and its largest change (Burdick; Mortara with its header)
    kLogger,      // preview, offset and column (Mini-Logger)
};

// Everything a dialog can change and everything a conversion reads from the settings.
struct Options {
    int column = 0;  // 0-based
    int offset = 0;  // lines before the data
    double gain = 1.0;
    int dataFormat = kRRIntervals;
    bool removeEct = false;
    int maxDRRI = 20;        // percent
    double scale = 1.0;      // Zymed units to ms (`TextScale`)
    int samplingRate = 200;  // Mortara samples per second
    int nrRRI = 10;          // Mortara intervals averaged for the first reference
    std::string sourceName;  // file name of the source without its folder (Mortara's fallback output name)

    bool operator==(const Options&) const = default;
};

// What the options dialog shows besides the options.
struct DialogContent {
    std::string caption;
    std::vector<std::string> preview;  // lines of the read-only preview, the last one "... etc. ..."
    std::vector<std::pair<std::string, std::string>> header;  // Mortara: key and value per line
    std::string fileLabel;                                    // Burdick: the source name
    int offsetMax = 1000;
    int columnItems = 12;  // "Column 1" ... "Column <n>"
    std::string word;      // kColumns: the format word of its messages ("CSV", "Text", ...)
};

struct Recognition {
    std::optional<Diagnostic> refusal;  // set: not a file of this format (nothing else is filled)
    DialogContent dialog;
    Options options;  // the stored options, with what the file itself sets (Mini-Logger offset and column)
};

struct Conversion {
    std::optional<Diagnostic> refusal;         // set: nothing may be written
    std::string rri;                           // the RRI file (CR LF lines)
    std::optional<std::string> markers;        // the event-marker file, when the source has markers
    std::optional<std::string> patientRecord;  // the patient record (12 lines), when the source has one
    std::string outputName;                    // not empty: the RRI file's name (in the source's folder) instead of
                                               // the source name with the extension replaced
    std::int64_t beats = 0;                    // data lines written
    std::optional<int> column;                 // the column read, clamped to the data: kept as the format's
                                               // column setting (column formats with a dialog)
    std::vector<Diagnostic> notices;           // lines not read (shown after the load, or with the refusal)
};

// `source`: the whole file. `path`: the source path as chosen (dialog captions name it).
using RecognizeFn = Recognition (*)(std::string_view source, const std::string& path, Options stored);
using ConvertFn = Conversion (*)(std::string_view source, const Options& options);

// One converter per format (file type of the Open dialog in brackets).
Recognition RecognizeBurdick(std::string_view source, const std::string& path, Options stored);  // 2
Conversion ConvertBurdick(std::string_view source, const Options& options);
Recognition RecognizeReynolds(std::string_view source, const std::string& path, Options stored);  // 3
Conversion ConvertReynolds(std::string_view source, const Options& options);
Recognition RecognizeFinometer(std::string_view source, const std::string& path, Options stored);  // 4
Conversion ConvertFinometer(std::string_view source, const Options& options);
Recognition RecognizeFreezeFramer(std::string_view source, const std::string& path, Options stored);  // 5
Conversion ConvertFreezeFramer(std::string_view source, const Options& options);
Recognition RecognizeMiniAnalysis(std::string_view source, const std::string& path, Options stored);  // 6
Conversion ConvertMiniAnalysis(std::string_view source, const Options& options);
Recognition RecognizeMiniLogger(std::string_view source, const std::string& path, Options stored);  // 7
Conversion ConvertMiniLogger(std::string_view source, const Options& options);
Recognition RecognizeMortara(std::string_view source, const std::string& path, Options stored);  // 8
Conversion ConvertMortara(std::string_view source, const Options& options);
Recognition RecognizeCsv(std::string_view source, const std::string& path, Options stored);  // 9
Conversion ConvertCsv(std::string_view source, const Options& options);
Recognition RecognizeNerveExpress(std::string_view source, const std::string& path, Options stored);  // 10
Conversion ConvertNerveExpress(std::string_view source, const Options& options);
Recognition RecognizePolar(std::string_view source, const std::string& path, Options stored);  // 11
Conversion ConvertPolar(std::string_view source, const Options& options);
Recognition RecognizeChart(std::string_view source, const std::string& path, Options stored);  // 12
Recognition RecognizeText(std::string_view source, const std::string& path, Options stored);   // 13
Conversion ConvertChart(std::string_view source, const Options& options);
Conversion ConvertText(std::string_view source, const Options& options);
Recognition RecognizeZymed(std::string_view source, const std::string& path, Options stored);  // 14
Conversion ConvertZymed(std::string_view source, const Options& options);

}  // namespace shell::convert
