#pragma once
// The Open loop of the preparation program, without windows: choose a file and its format, test it, show the
// format's import dialog, and go round again after "Back" or a refused file, until a file is imported or the
// user cancels the Open dialog. It is a loop, never a recursion, and it changes nothing of the current
// recording: only the format's dialog commits a new one, and only when its conversion succeeds.
// Also the services every format handler uses: FilterChars, IsNoteFile and the texts of the wrong-file window.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "common/strings.h"
#include "prep/import/formats.h"

namespace importer {

// The characters of `text` that belong to `set`, in their order.
std::string FilterChars(std::string_view text, const common::CharSet& set);
// The label set: blank ( ) + , - . 0-9 : ; A-Z a-z.
const common::CharSet& LabelChars();

// True when the four characters before the last '.' of the path (the last four without a '.') are "NOTE".
bool IsNoteFile(std::string_view path);

// What the wrong-file window shows.
struct WrongFileTexts {
    std::string label1, label2, label3, label4, label5;
    bool label3Bold = false;
    bool linkShown = false;         // "click here." opening linkTarget
    std::string linkTarget;         //
    std::vector<std::string> memo;  // the export note of AcqKnowledge files
    std::string examplePath;        // ProgramDir/ECGsamples/<example>
};

// ExMessage: the texts for a refused file of format `code` (or `textsOfCode` of the recognition) in edition
// `edition` ('a', 'b', 'f', 'g', 'k', ...). `exampleExists` tells whether the example file is installed.
WrongFileTexts MakeWrongFileTexts(bool noteFile, const FormatInfo& format, const Recognition& recognition, char edition,
                                  const std::filesystem::path& programDir,
                                  const std::function<bool(const std::filesystem::path&)>& exampleExists,
                                  const std::string& exampleWebFolder);

// The windows the loop talks to; the program implements them with Qt, the tests with scripts.
class ImportUi {
public:
    virtual ~ImportUi() = default;
    struct Choice {
        std::filesystem::path file;
        int formatCode = 0;  // of the filter entry the dialog ended on
    };
    // The Open dialog, preselecting `formatCode` and opening in `folder`; nothing when cancelled.
    virtual std::optional<Choice> ChooseFile(int formatCode, const std::filesystem::path& folder) = 0;
    virtual void ShowWrongFile(const FormatInfo& format, const Recognition& recognition,
                               const std::filesystem::path& file) = 0;
    virtual void ShowMessage(const std::string& text) = 0;  // the format's own message (too-short records)
    // The format's import dialog; true when it converted the file ("Continue"), false for "Back".
    virtual bool RunImportDialog(const FormatInfo& format, const std::filesystem::path& file,
                                 const Recognition& recognition) = 0;
};

struct DispatchState {
    int formatCode = kFormatBinary;                // FormatCode, the default input format
    std::map<int, std::filesystem::path> folders;  // the folder last used per format code
    std::filesystem::path lastOpenedFile;          // LastOpenedFile: the recording whose work files are current
    std::function<void(int)> storeDefaultFormat;   // [General] "default format" (Vrstavhoda)
};

// Open1Click as a loop. Returns the imported file, or nothing when the user cancelled the Open dialog.
std::optional<std::filesystem::path> RunOpenLoop(ImportUi& ui, DispatchState& state);

}  // namespace importer
