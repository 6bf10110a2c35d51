#pragma once
// The table of acquisition formats: one row per format holds every fact the program needs of it (code, Open-dialog
// filter entry and the extension rule of that entry, Default Input Format item, settings section and the keys its
// window writes on "Continue", wrong-file texts, whether its files carry a start time, recognition test, reader and
// import window). The Open dialog's filter list (ordered by the entries' descriptions), the Default Input Format
// menu, the dispatcher and the import windows all read the rows; nothing else lists the formats.
//
// Adding a format:
//   1. its reader, an AcquisitionReader (acquisition_reader.h says how), with an OpenReaderFn when the conversion
//      goes through a reader;
//   2. its recognition test, a RecognizeFn (recognition.h, or beside its reader);
//   3. its window in prep/import/ui, and the line that installs it in InstallImportWindows (import_windows.cpp);
//   4. one row in formats.cpp, under the next code of FormatCode (format_code.h).
// MissingFacts tells what a row lacks; the tests check every row with it once the windows are installed.

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "prep/import/format_code.h"
#include "prep/import/format_reader.h"

namespace importer {

struct FormatInfo;

// Which extension the Open dialog's filter entry and the Default Input Format item of a format name.
enum class ExtensionRule {
    kPattern,       // the row's description, pattern and caption as they stand ("*.ACQ")
    kEcgExtension,  // the settings' extension of single-channel binary files (EcgExtension) completes them
    kTxtExtension,  // the settings' extension of text files (TxtExtension) completes them
};

// What an import window is given besides the file: the main window, the dispatcher and the format's settings
// record. The window layer (prep/import/ui/import_windows.h) defines it; the table only passes it on.
struct ImportWindowContext;

// A format's import window: shows its dialog for `file`; on "Continue" converts the file into the work files,
// writes the row's keys and starts the detection run, and returns true; returns false for "Back" or a file it
// refused, and the Open dialog comes again.
using ImportWindowFn = bool (*)(ImportWindowContext& context, const FormatInfo& format,
                                const std::filesystem::path& file, const Recognition& recognition);

struct FormatInfo {
    FormatCode code;
    const char* description;  // filter entry; kEcgExtension / kTxtExtension: up to "(*.", the extension follows
    const char* pattern;      // filter pattern; "*." when the extension follows
    ExtensionRule extension;  //
    const char* menuCaption;  // Default Input Format item (the extension replaced as in the filter entry)
    const char* menuName;     // its object name, w0 .. w22
    const char* section;      // import settings section ("" for the multichannel ADC files)
    unsigned continueKeys;    // ImportKey bits (import_settings.h) its window writes on "Continue", reads on "Back"
    const char* kindText;     // the wrong-file window's "Selected file is not <kind> compatible file"
    std::array<const char*, 4> examples;  // example files of the editions a, b, f, g ("" when none)
    bool startTimeKnown;                  // the files carry a start date and time
    RecognizeFn recognize;                // null: the window itself tests the file (text, multichannel ADC)
    OpenReaderFn open;                    // null: converted by the window itself
    ImportWindowFn window = nullptr;      // installed by the window layer
};

// The program's formats in code order (Formats()[code - 1]): the kFormatCount built-in ones, then any added.
std::span<const FormatInfo> Formats();
// The row of a code; nothing for a code that is not listed.
const FormatInfo* FindFormat(int code);
// Installs the window of a listed format; throws std::invalid_argument for a code that is not listed.
void SetFormatWindow(int code, ImportWindowFn window);
// Adds a format after the listed ones under the next code (throws std::invalid_argument for any other code), and
// removes the last one added again. The tests' stand-in formats come and go this way.
void AddFormat(const FormatInfo& row);
void RemoveAddedFormat();

// What a row lacks that the program needs: "window", "keys" (a section without keys, or keys without a section),
// "extension" (a filter entry or menu item its extension rule leaves open), "menu", "texts". Empty when complete.
std::vector<std::string> MissingFacts(const FormatInfo& f);

// The rows in the order of the Open dialog's filter list and the Default Input Format menu: by description,
// letters compared without case.
std::vector<const FormatInfo*> FormatsInFilterOrder();
// The 1-based filter entry of a code; nothing for a code that is not listed.
std::optional<int> FilterIndexOf(int code);
// The code of a 1-based filter entry; nothing outside the list.
std::optional<int> CodeOfFilterIndex(int filterIndex);

// The Open dialog's filter entry of a format ("description|pattern") and its Default Input Format item, with the
// extensions of single-channel binary (`ecgExtension`) and text files (`txtExtension`) put in as the row's
// extension rule says: upper-cased in the description and the item, as stored in the pattern.
std::string FilterEntry(const FormatInfo& f, const std::string& ecgExtension, const std::string& txtExtension);
std::string MenuCaption(const FormatInfo& f, const std::string& ecgExtension, const std::string& txtExtension);
// OpenFilterText: every entry in filter order, joined by "|".
std::string OpenFilterText(const std::string& ecgExtension, const std::string& txtExtension);

}  // namespace importer
