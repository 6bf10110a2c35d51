#pragma once
// Small allocation-free scanning helpers for the line-oriented readers of this folder.

#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

namespace shell::scan {

// Walks the lines of a text. A line ends at LF; a CR before the LF is dropped. The text after the last LF is a
// line only when it is not empty, so "a\r\nb\r\n" holds two lines and "a\r\nb\r\n\r\n" three.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        const char* base = text_.data();
        const void* nl = std::memchr(base + pos_, '\n', text_.size() - pos_);
        std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) : text_.size();
        std::size_t stop = end;
        if (stop > pos_ && base[stop - 1] == '\r') --stop;
        line = std::string_view(base + pos_, stop - pos_);
        pos_ = nl ? end + 1 : text_.size();
        ++lineNumber_;
        return true;
    }

    // 1-based number of the line last returned.
    long long LineNumber() const { return lineNumber_; }
    bool AtEnd() const { return pos_ >= text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    long long lineNumber_ = 0;
};

inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The line without leading and trailing blanks and TABs.
inline std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlankOrTab(s[b])) ++b;
    while (e > b && IsBlankOrTab(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A decimal number as the RRI and marker files write it: optional sign, digits with an optional '.' fraction,
// optional exponent; the whole text must be the number. Short plain decimals (the usual case) are converted
// exactly without the general routine: a mantissa below 2^53 divided by a power of ten up to 10^22 is correctly
// rounded, so the result equals std::from_chars.
std::optional<double> ParseDecimal(std::string_view s);

}  // namespace shell::scan
