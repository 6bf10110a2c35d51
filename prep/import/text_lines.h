#pragma once
// The lines of a text file read in large blocks through the checked byte reader, for the readers of text formats.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "prep/import/byte_reader.h"
#include "prep/import/diagnostic.h"

namespace importer {

// How far the fields of a line go: how many up to the last that holds a value, that value, whether a separator
// follows it (so that the next field has begun, empty), and whether the line ends in a blank, TAB or CR after it
// that separates nothing (the writer's own line ending: the value is whole).
struct LineFields {
    int values = 0;
    std::string_view last;
    bool separatorAfter = false;
    bool blankAfter = false;
};
// Fields separated by each `separator`, blanks, TABs and CRs around a value ignored; an empty field between two
// separators counts.
LineFields FieldsSeparatedBy(std::string_view line, char separator);
// Fields separated by runs of blanks and TABs.
LineFields FieldsSeparatedByBlanks(std::string_view line);

// The lines of a file without their LF or CR LF; the last line may lack its end. A line is valid until the next
// call. When a line outgrows `maxLineBytes` while more of the file is to be read, FailAtLine(`tooLongKind`, its
// number, `tooLongText`) is thrown.
class TextLines {
public:
    TextLines(const std::filesystem::path& file, std::size_t maxLineBytes, DiagnosticKind tooLongKind,
              std::string tooLongText);

    bool Next(std::string_view& line) {
        for (;;) {
            const char* begin = buffer_.data() + pos_;
            const char* end = buffer_.data() + size_;
            const void* nl = begin == end ? nullptr : std::memchr(begin, '\n', static_cast<std::size_t>(end - begin));
            if (nl || (eof_ && begin != end)) {
                const char* e = nl ? static_cast<const char*>(nl) : end;
                pos_ = static_cast<std::size_t>(e - buffer_.data()) + (nl ? 1 : 0);
                const bool cr = e > begin && e[-1] == '\r';
                if (cr) --e;
                ended_ = nl != nullptr || cr;  // a last line cut between CR and LF is whole
                line = std::string_view(begin, static_cast<std::size_t>(e - begin));
                ++number_;
                return true;
            }
            if (eof_) return false;
            Refill();
        }
    }
    std::int64_t Number() const { return number_; }  // 1-based number of the last line given
    bool Ended() const { return ended_; }            // the last line given has its line end (or its CR)

    // The one rule for a file cut inside its last line: a line without its line end that stops before the last of
    // the `wanted` fields of a line, or in that field with a value that is not a number (`lastIsNumber` false: "-"
    // of "-0.25"), is where the file stops, and FailAtLine(kTruncated, ...) says so with the line's beginning and
    // the field it stops in. Does nothing for a line with its end (a CR is one), a line whose last value a blank or
    // TAB follows (`blankAfter`: the line ends as its writer ended it), a last value that is a number or is
    // followed by a separator, or more fields than a line has (the readers judge those).
    void CheckCutLine(std::string_view line, const LineFields& fields, bool lastIsNumber, int wanted) const;

private:
    void Refill();

    BinaryFile in_;
    std::size_t maxLineBytes_;
    DiagnosticKind tooLongKind_;
    std::string tooLongText_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, size_ = 0;
    bool eof_ = false;
    bool ended_ = true;
    std::int64_t number_ = 0;
};

}  // namespace importer
