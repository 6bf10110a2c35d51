#pragma once
// The one table of acquisition formats: code, captions, Open-dialog filter, settings section, wrong-file texts,
// recognition test, reader and dialog kind. The Open filter, the Default Input Format menu and the dispatcher all
// read it; adding a format is one row here plus its reader, recognition test and dialog.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"

namespace importer {

// FormatCode, 1 .. 23.
inline constexpr int kFormatCount = 23;

// Which import dialog a format shows (the window layer maps each kind to its window).
enum class DialogKind {
    kFileSeparator,  // multichannel ADC files
    kBinary,         // one-channel binary
    kVitaport,       // Vitaport and Embla share one dialog
    kEdf,
    kText,
    kDataTranslation,
    kAcqKnowledge,
    kCardiaxCsv,
    kWinDaq,
    kMit,
    kVagus,
    kSon,
    kPoly5,
    kDataquest,
    kDynaVision,
    kMedNatic,
    kDsiRaw,
    kDsiAscii,
    kStethWav,
    kMortara,
    kCustoMed,
};

// What a recognition test says about a file, and the values it found for the dialog.
struct Recognition {
    enum class Verdict {
        kAccepted,
        kWrongFile,   // the wrong-file window with the format's texts (and extraLine / kindText when set)
        kOwnMessage,  // `message` instead of the wrong-file window (too-short records)
    };
    Verdict verdict = Verdict::kAccepted;
    std::string extraLine;  // wrong-file window: the detail line ("Code=3", "File x is missing.")
    std::string kindText;   // wrong-file window: replaces the table's kind text when not empty
    int textsOfCode = 0;    // wrong-file window: take kind text and examples of this code (EDF by extension)
    std::string message;    // kOwnMessage

    // Found for the dialog.
    int columnCount = 0;             // CSV: columns of the first line
    double rate = 0;                 // Mortara (1 / increment), Custo med (1000)
    std::int64_t incrementLine = 0;  // Mortara: line that holds the increment
    int blanksInFirstValues = 0;     // Mortara: blanks in the first line of sample values
    std::vector<int> channels;       // DSI-Ponemah raw: active channel numbers, 1-based

    bool Accepted() const { return verdict == Verdict::kAccepted; }
    static Recognition Wrong(std::string extra = {}) {
        Recognition r;
        r.verdict = Verdict::kWrongFile;
        r.extraLine = std::move(extra);
        return r;
    }
    static Recognition Own(std::string text) {
        Recognition r;
        r.verdict = Verdict::kOwnMessage;
        r.message = std::move(text);
        return r;
    }
};

// A recognition test: opens the file read-only and looks at a few bytes or lines. Never throws for the file's
// content (a file too short to hold the tested bytes is a wrong file); throws ImportError(kIo) when the file
// cannot be opened or read.
using RecognizeFn = Recognition (*)(const std::filesystem::path& file);

// Choices of the import settings that a reader needs to lay out a file whose header does not say it all.
struct ReaderOptions {
    double rate = 0;                           // formats whose files carry no rate
    std::int64_t offset = 0;                   // header bytes, samples or lines to skip, by format
    int channelCount = 1;                      // interleaved channels (Data Translation raw)
    int dataFormat = 0;                        // Vitaport sample format
    const Recognition* recognition = nullptr;  // what the recognition test found (may be null)
};

// Opens a file as an acquisition reader (see acquisition_reader.h); throws ImportError.
using OpenReaderFn = std::unique_ptr<AcquisitionReader> (*)(const std::filesystem::path& file,
                                                            const ReaderOptions& options);

struct FormatInfo {
    int code;                             // FormatCode
    int filterIndex;                      // 1-based entry of the Open dialog's filter list
    const char* description;              // filter entry (single-channel binary and text: built from the extension)
    const char* pattern;                  // filter pattern
    const char* menuCaption;              // Default Input Format menu item
    const char* menuName;                 // its object name, w0 .. w22
    const char* section;                  // import settings section ("" for the multichannel ADC files)
    const char* kindText;                 // the wrong-file window's "Selected file is not <kind> compatible file"
    std::array<const char*, 4> examples;  // example files of the editions a, b, f, g ("" when none)
    bool startTimeKnown;                  // the files carry a start date and time
    DialogKind dialog;
    RecognizeFn recognize;  // null: the dialog itself tests the file (text, multichannel ADC)
    OpenReaderFn open;      // null: no reader yet, or converted by the dialog itself
};

// The 23 formats in code order (Formats()[code - 1]).
std::span<const FormatInfo> Formats();
// The row of a code; nothing for a code outside 1 .. 23.
const FormatInfo* FindFormat(int code);
// The rows in the order of the Open dialog's filter list and the Default Input Format menu.
std::vector<const FormatInfo*> FormatsInFilterOrder();

// The Open dialog's filter entry of a format ("description|pattern"), with the extensions of single-channel
// binary (`ecgExtension`) and text files (`txtExtension`) put in.
std::string FilterEntry(const FormatInfo& f, const std::string& ecgExtension, const std::string& txtExtension);
// OpenFilterText: every entry in filter order, joined by "|".
std::string OpenFilterText(const std::string& ecgExtension, const std::string& txtExtension);
// The code of a 1-based filter entry; nothing outside 1 .. 23.
std::optional<int> CodeOfFilterIndex(int filterIndex);

}  // namespace importer
