#pragma once
// Problems found while reading an acquisition file, as data: what kind of problem, where (byte offset or line
// number, when known) and a detail in words. Readers throw ImportError carrying one; tests assert the kind, and
// the window shows Message() as one text.

#include <cstdint>
#include <string>

#include "common/user_error.h"

namespace importer {

enum class DiagnosticKind {
    kNotThisFormat,       // the recognition test failed: the file is not of the chosen format
    kUnsupportedVariant,  // of the format, but a layout, version or coding this program does not read
    kTruncated,           // the file ends before what its header announces
    kBadValue,            // a field or number that cannot be read or lies outside its range
    kBadRate,             // a sampling rate the ECG work file cannot carry (outside 1 .. 32767 Hz)
    kBadChannel,          // a channel number outside the file's channels
    kNoSamples,           // nothing usable to convert
    kNoSpace,             // the work files would not fit on the disk
    kIo,                  // the file cannot be opened or read
};

// A short name of the kind, for messages and test output.
const char* KindName(DiagnosticKind kind);

struct Diagnostic {
    DiagnosticKind kind = DiagnosticKind::kBadValue;
    std::int64_t byte = -1;  // offset in the file where the problem lies, -1 when not known
    std::int64_t line = -1;  // 1-based line of a text file, -1 when not known
    std::string detail;      // the words the user reads

    // The text the window shows: the detail, followed by the position when known ("(line 12)", "(byte 512)").
    std::string Message() const;
};

// A failed reading or conversion. It is a common::UserError, so windows that only know those still show it.
class ImportError : public common::UserError {
public:
    explicit ImportError(Diagnostic d) : common::UserError(d.Message()), diagnostic_(std::move(d)) {}
    ImportError(DiagnosticKind kind, std::string detail) : ImportError(Diagnostic{kind, -1, -1, std::move(detail)}) {}

    const Diagnostic& Diag() const { return diagnostic_; }
    DiagnosticKind Kind() const { return diagnostic_.kind; }

private:
    Diagnostic diagnostic_;
};

// Shorthands for readers.
[[noreturn]] void FailAtByte(DiagnosticKind kind, std::int64_t byte, const std::string& detail);
[[noreturn]] void FailAtLine(DiagnosticKind kind, std::int64_t line, const std::string& detail);

// The text of formats whose layout this program does not read.
inline constexpr const char* kUnsupportedVariantText = "This variant of the format is not supported.";

}  // namespace importer
