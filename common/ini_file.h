#pragma once
// An INI document that keeps the file as it is: every line (comments, blank lines, unknown text, duplicate
// sections) in its original order with its own line end, so a document that was not changed writes back byte for
// byte. Section and key names are matched without regard to case and to blanks around them; a key may hold any
// character but '=' (blanks, dots and slashes included: "savesett.", "RRI/HR", "max. dRRI"). A changed value
// rewrites only its own line, keeping the text up to the '=' as it was.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

class IniFile {
public:
    IniFile() = default;

    // Parses a document; never fails (a line that is neither a section, a key line nor a comment is kept as text).
    static IniFile Parse(std::string_view text);

    // Reads a file; nothing when it cannot be read.
    static std::optional<IniFile> Load(const std::filesystem::path& path);

    // The document's text: the original bytes where nothing changed.
    std::string Text() const;

    // Writes Text() atomically. Throws common::UserError on failure.
    void Save(const std::filesystem::path& path) const;

    bool Modified() const { return modified_; }

    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;

    // The value of the first occurrence of the key (blanks around it removed), nothing when absent.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // A whole number; the default when the key is absent or its value is no whole number.
    std::int64_t ReadInt(std::string_view section, std::string_view key, std::int64_t def) const;
    // A whole number other than 0 is true; the default when absent or malformed.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // A real with '.' or ',' as separator; the default when absent or malformed.
    double ReadFloat(std::string_view section, std::string_view key, double def) const;

    // Sets a value (a line break inside it becomes a blank: one key, one line). An existing key keeps its line (and
    // place); a new key goes after the last key line of the first occurrence of its section; a new section is added at
    // the end of the document. Writing the value a key already holds changes nothing.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInt(std::string_view section, std::string_view key, std::int64_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);     // 1 or 0
    void WriteFloat(std::string_view section, std::string_view key, double value);  // shortest text, '.'

    // Like WriteString, but a new key becomes the first line of its section and a new section is put at the very
    // top of the document (for the "savesett." line, which must stay line 2).
    void WriteStringFirst(std::string_view section, std::string_view key, std::string_view value);

    // Section names in order of first appearance, and the keys of a section in order (as written in the file).
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;

    // The line end used for new lines: the first one found in the text, CR LF when there is none.
    const std::string& LineEnd() const { return eol_; }

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\r\n", "\n", "\r" or empty (last line without line end)
        Kind kind = Kind::Other;
        std::string name;            // section name or key, trimmed
        std::size_t valueStart = 0;  // Key: where the value begins in text (behind '=' and blanks)
    };

    static Line Classify(std::string text, std::string end);
    // The first line of the key in any occurrence of the section (lines in front of the first header belong to
    // no section).
    std::optional<std::size_t> FindKeyLine(std::string_view section, std::string_view key) const;
    std::optional<std::size_t> FindSectionHeader(std::string_view section) const;
    void SetValue(Line& line, std::string_view value);
    void Insert(std::size_t at, Line line);
    Line SectionLine(std::string_view section) const;
    Line MakeKeyLine(std::string_view key, std::string_view value) const;

    std::vector<Line> lines_;
    std::string eol_ = "\r\n";
    bool modified_ = false;
};

}  // namespace common
