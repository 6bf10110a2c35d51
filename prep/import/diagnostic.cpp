/*
 * Turns diagnostics into text and throws them for the readers. The two Fail functions fill in one
 * kind of position and leave the other at -1, which is how Message() knows what to append.
 */
#include "prep/import/diagnostic.h"

namespace importer {

const char* KindName(DiagnosticKind kind) {
    switch (kind) {
        case DiagnosticKind::kNotThisFormat:
            return "not this format";
        case DiagnosticKind::kUnsupportedVariant:
            return "unsupported variant";
        case DiagnosticKind::kTruncated:
            return "truncated";
        case DiagnosticKind::kBadValue:
            return "bad value";
        case DiagnosticKind::kBadRate:
            return "bad rate";
        case DiagnosticKind::kBadChannel:
            return "bad channel";
        case DiagnosticKind::kNoSamples:
            return "no samples";
        case DiagnosticKind::kNoSpace:
            return "no space";
        case DiagnosticKind::kIo:
            return "I/O";
    }
    // Reached only by a value that has no case above.
    return "?";
}

std::string Diagnostic::Message() const {
    std::string text = detail;
    // A line number takes precedence over a byte offset. Offset 0 is a real position and is shown;
    // only negative values mean unknown.
    if (line >= 0)
        text += " (line " + std::to_string(line) + ")";
    else if (byte >= 0)
        text += " (byte " + std::to_string(byte) + ")";
    return text;
}

void FailAtByte(DiagnosticKind kind, std::int64_t byte, const std::string& detail) {
    // The initialisers follow the field order kind, byte, line, detail; swapping the two numbers
    // would still compile.
    throw ImportError(Diagnostic{kind, byte, -1, detail});
}

void FailAtLine(DiagnosticKind kind, std::int64_t line, const std::string& detail) {
    throw ImportError(Diagnostic{kind, -1, line, detail});
}

}  // namespace importer
