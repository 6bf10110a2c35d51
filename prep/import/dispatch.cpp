/*
 * Runs the choose, test and import cycle for one recording and composes the texts shown when a
 * file is refused. The loop keeps its memory in the caller's DispatchState, so format and folder
 * carry over from one round to the next and to a later call. A round goes from the file choice
 * through the format's recognition to its import dialog, and a refusal at either later stage
 * starts a new round. The text builder opens no window and learns through a callback whether the
 * example file exists.
 */
#include "prep/import/dispatch.h"

#include "prep/import/diagnostic.h"

namespace importer {

std::string FilterChars(std::string_view text, const common::CharSet& set) { return common::KeepChars(text, set); }

const common::CharSet& LabelChars() {
    static const common::CharSet set =
        common::MakeCharSet(" ()+,-.0123456789:;ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return set;
}

bool IsNoteFile(std::string_view path) {
    // For "data/ECGNOTE.txt" the part before the last '.' ends in "NOTE", so the result is true;
    // "note.txt" fails because case counts.
    const auto dot = path.rfind('.');
    const std::string_view before = dot == std::string_view::npos ? path : path.substr(0, dot);
    return before.size() >= 4 && before.substr(before.size() - 4) == "NOTE";
}

WrongFileTexts MakeWrongFileTexts(bool noteFile, const FormatInfo& format, const Recognition& recognition, char edition,
                                  const std::filesystem::path& programDir,
                                  const std::function<bool(const std::filesystem::path&)>& exampleExists,
                                  const std::string& exampleWebFolder) {
    // A recognition can redirect the texts to another format; a code the table does not know falls
    // back to the format that was chosen.
    const FormatInfo& f =
        recognition.textsOfCode && FindFormat(recognition.textsOfCode) ? *FindFormat(recognition.textsOfCode) : format;
    const std::string kind = recognition.kindText.empty() ? f.kindText : recognition.kindText;
    const std::string& extra = recognition.extraLine;
    std::string example;
    switch (edition) {
        case 'a':
            example = f.examples[0];
            break;
        case 'b':
            example = f.examples[1];
            break;
        case 'f':
            example = f.examples[2];
            break;
        case 'g':
            example = f.examples[3];
            break;
        // Other editions have no example, and the empty name selects the "not included" texts
        // below.
        default:
            break;
    }
    WrongFileTexts t;
    t.examplePath = (programDir / "ECGsamples" / example).string();
    if (noteFile) {
        t.label3 = "The example file is not included in the downloaded package.";
        t.label3Bold = true;
        // With an example name the function goes on, and label3 is replaced further down.
        if (example.empty()) return t;
    }
    if (kind == "an AcqKnowledge\u2122 (ver.<4.0) format")
        t.memo = {"If your file is an ACQ ver.4.0 or 4.1 file, please see the Help & Manual for export instructions.",
                  "Item:   PROCEDURE / Format-dependent window ",
                  "           1b. AcqKnowledge\u2122  Format (*.ACQ), versions 4.0, 4.1 and newer"};
    if (example.empty()) {
        t.label2 = "Selected file is not " + kind + " compatible file.";
        t.label4 = "The example file is not included in the downloaded package.";
        return t;
    }
    if (!noteFile) {
        // The full stop is left out when an extra line follows, because label2 then continues the
        // sentence.
        t.label1 = "Selected file is not " + kind + " compatible file" + (extra.empty() ? "." : "");
        t.label2 = extra;
    }
    // An empty callback counts as "not installed" and leads to the download link.
    if (exampleExists && exampleExists(t.examplePath)) {
        t.label3 = "The file format should be identical to the format of the example file:";
        t.label4 = t.examplePath + ".";
    } else {
        t.label3 = "The file format should be identical to the format of the example file.";
        t.label4 = "For technical reasons the full example file is not included in the downloaded package.";
        t.label5 = "To download this sample file ";
        t.linkShown = true;
        t.linkTarget = exampleWebFolder + example;
    }
    return t;
}

std::optional<std::filesystem::path> RunOpenLoop(ImportUi& ui, DispatchState& state) {
    for (;;) {
        // A stored code that is not in the table would preselect nothing valid, so the binary
        // format takes its place.
        if (!FindFormat(state.formatCode)) state.formatCode = kFormatBinary;
        const auto choice = ui.ChooseFile(state.formatCode, state.folders[state.formatCode]);
        if (!choice) return std::nullopt;  // nothing changes
        const FormatInfo* format = FindFormat(choice->formatCode);
        if (!format)
            throw ImportError(DiagnosticKind::kBadValue, "Unknown format " + std::to_string(choice->formatCode));
        // Format and folder are remembered before the file is tested, so the Open dialog comes
        // back at the same place after a refusal or "Back".
        state.formatCode = format->code;
        state.folders[format->code] = choice->file.parent_path();
        if (state.storeDefaultFormat) state.storeDefaultFormat(format->code);

        Recognition recognition;
        // A format without a recognition function goes on with a default Recognition.
        if (format->recognize) recognition = format->recognize(choice->file);
        if (recognition.verdict == Recognition::Verdict::kWrongFile) {
            ui.ShowWrongFile(*format, recognition, choice->file);
            continue;
        }
        if (recognition.verdict == Recognition::Verdict::kOwnMessage) {
            ui.ShowMessage(recognition.message);
            continue;
        }
        if (!ui.RunImportDialog(*format, choice->file, recognition)) continue;  // "Back"
        // Set only after the dialog reported a conversion; refused files leave the previous value.
        state.lastOpenedFile = choice->file;
        return choice->file;
    }
}

}  // namespace importer
