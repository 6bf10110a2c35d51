#pragma once
// What a format's recognition test and reader look like to the format table: the verdict of a recognition test
// with the values it found (Recognition), the import choices a reader needs (ReaderOptions), and the two function
// types a table row holds (RecognizeFn, OpenReaderFn). Readers and recognition tests include this header; the
// table (formats.h) stands above them and names their functions in its rows.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"

namespace importer {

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

}  // namespace importer
