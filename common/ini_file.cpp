/*
 * Turns INI text into a flat list of classified lines and edits that list in place. Parse splits
 * the text and Classify tags each piece; the lookups then walk the list and carry the current
 * section along, because a line holds no link to its header. Typed reads go through Get and typed
 * writes through WriteString, which either changes one line or inserts new ones and sets
 * modified_. Text joins the lines again for Save.
 */
#include "common/ini_file.h"

#include "common/atomic_file.h"
#include "common/file_util.h"
#include "common/numbers.h"

namespace common {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Case is folded for ASCII letters alone; other bytes, such as those of UTF-8 text, must match
// exactly.
bool SameName(std::string_view a, std::string_view b) {
    a = TrimBlanks(a);
    b = TrimBlanks(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

// The text is stored unaltered; name is a copy and valueStart an offset, not a view, so a Line
// stays valid when the vector moves it. In "gain = 5" the '=' is at index 5 and valueStart becomes
// 7.
IniFile::Line IniFile::Classify(std::string text, std::string end) {
    Line line;
    line.text = std::move(text);
    line.end = std::move(end);
    const std::string_view t = TrimBlanks(line.text);
    if (t.empty() || t.front() == ';' || t.front() == '#') return line;
    // Text behind the ']' stays in the line but not in the name. A '[' without any ']' falls
    // through to the key test, so "[a=1" becomes a key named "[a".
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = Kind::Section;
            line.name = std::string(TrimBlanks(t.substr(1, close - 1)));
            return line;
        }
    }
    // The first '=' separates, so a value may contain further ones: "a=b=c" has key "a" and value
    // "b=c". With nothing in front of it, as in "=5", the line stays plain text.
    const std::size_t eq = line.text.find('=');
    if (eq == std::string::npos) return line;
    const std::string_view key = TrimBlanks(std::string_view(line.text).substr(0, eq));
    if (key.empty()) return line;
    line.kind = Kind::Key;
    line.name = std::string(key);
    std::size_t v = eq + 1;
    while (v < line.text.size() && IsBlank(line.text[v])) ++v;
    line.valueStart = v;
    return line;
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    bool eolSeen = false;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
        std::string end;
        if (j < text.size()) {
            if (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n')
                end = "\r\n";
            else
                end = std::string(1, text[j]);
        }
        if (!end.empty() && !eolSeen) {
            ini.eol_ = end;
            eolSeen = true;
        }
        ini.lines_.push_back(Classify(std::string(text.substr(i, j - i)), end));
        // Steps over the whole line end, two characters for CR LF. A text that ends with a line
        // end gives no extra empty line: "a\n" and "a" are both one line, the second with an empty
        // end.
        i = j + end.size();
    }
    return ini;
}

std::optional<IniFile> IniFile::Load(const std::filesystem::path& path) {
    auto data = ReadWholeFile(path);
    if (!data) return std::nullopt;
    return Parse(*data);
}

std::string IniFile::Text() const {
    std::size_t size = 0;
    for (const Line& l : lines_) size += l.text.size() + l.end.size();
    std::string out;
    out.reserve(size);
    for (const Line& l : lines_) {
        out += l.text;
        out += l.end;
    }
    return out;
}

void IniFile::Save(const std::filesystem::path& path) const { WriteFileAtomic(path, Text()); }

std::optional<std::size_t> IniFile::FindSectionHeader(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section)) return i;
    return std::nullopt;
}

// inSection is set anew at each header, so the search resumes when the section name occurs again
// further down. A key that stands only in the second [A] is found too.
std::optional<std::size_t> IniFile::FindKeyLine(std::string_view section, std::string_view key) const {
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.kind == Kind::Section)
            inSection = SameName(l.name, section);
        else if (inSection && l.kind == Kind::Key && SameName(l.name, key))
            return i;
    }
    return std::nullopt;
}

bool IniFile::HasSection(std::string_view section) const { return FindSectionHeader(section).has_value(); }

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    return FindKeyLine(section, key).has_value();
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    const auto i = FindKeyLine(section, key);
    if (!i) return std::nullopt;
    const Line& l = lines_[*i];
    // valueStart never exceeds the text's length, so substr cannot throw. A line "key=" gives an
    // empty string, which is not the same as an absent key: ReadString then returns "" and not its
    // default.
    return std::string(TrimBlanks(std::string_view(l.text).substr(l.valueStart)));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    auto v = Get(section, key);
    return v ? *v : std::string(def);
}

std::int64_t IniFile::ReadInt(std::string_view section, std::string_view key, std::int64_t def) const {
    const auto v = Get(section, key);
    if (!v) return def;
    return ParseInt(*v).value_or(def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    const auto v = Get(section, key);
    if (!v) return def;
    const auto n = ParseInt(*v);
    return n ? *n != 0 : def;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    const auto v = Get(section, key);
    if (!v) return def;
    return ParseDouble(*v).value_or(def);
}

namespace {

// A value holds no line break, or it would turn into further lines of the file.
std::string OneLine(std::string_view value) {
    std::string v(value);
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    return v;
}

}  // namespace

// Needs a key line, as valueStart has no meaning for others. The comparison ignores blanks around
// the old value, so "gain = 5 " stays untouched when 5 is written, while 7 cuts the text at
// valueStart and gives "gain = 7". valueStart remains correct because nothing in front of it
// changes.
void IniFile::SetValue(Line& line, std::string_view value) {
    if (TrimBlanks(std::string_view(line.text).substr(line.valueStart)) == value) return;
    line.text.resize(line.valueStart);
    line.text.append(value);
    modified_ = true;
}

IniFile::Line IniFile::SectionLine(std::string_view section) const {
    std::string text = "[";
    text.append(section);
    text += ']';
    // New lines pass through Classify as parsed ones do, so kind, name and valueStart are set by
    // the same rules and the line can be found at once.
    return Classify(std::move(text), eol_);
}

IniFile::Line IniFile::MakeKeyLine(std::string_view key, std::string_view value) const {
    std::string text(key);
    text += '=';
    text.append(value);
    return Classify(std::move(text), eol_);
}

// `at` may be anything from 0 to lines_.size(). The lines behind it shift, so indexes and
// references taken earlier no longer hold; the callers work out the place just before and don't
// reuse it.
void IniFile::Insert(std::size_t at, Line line) {
    // A line inserted behind a last line that had no line end gives that line one.
    if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = eol_;
    if (at == lines_.size()) line.end = eol_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    modified_ = true;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view rawValue) {
    const std::string value = OneLine(rawValue);
    // The key is looked up before the section, so one that exists only in a repeated section is
    // changed there and not added to the first occurrence.
    if (auto i = FindKeyLine(section, key)) {
        SetValue(lines_[*i], value);
        return;
    }
    if (auto h = FindSectionHeader(section)) {
        // Starts right behind the header, which is the place for a section without keys, and moves
        // behind each key found. Blank lines and comments that close the section stay below the
        // new key: with the header at 0, keys at 1 and 2 and a blank line at 3, the key goes in at
        // 3.
        std::size_t at = *h + 1;
        for (std::size_t i = *h + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
            if (lines_[i].kind == Kind::Key) at = i + 1;
        Insert(at, MakeKeyLine(key, value));
        return;
    }
    Insert(lines_.size(), SectionLine(section));
    Insert(lines_.size(), MakeKeyLine(key, value));
}

void IniFile::WriteStringFirst(std::string_view section, std::string_view key, std::string_view rawValue) {
    const std::string value = OneLine(rawValue);
    if (auto i = FindKeyLine(section, key)) {
        SetValue(lines_[*i], value);
        return;
    }
    if (auto h = FindSectionHeader(section)) {
        Insert(*h + 1, MakeKeyLine(key, value));
        return;
    }
    // The key goes in first and the header then pushes it down to the second line. In the opposite
    // order the key would stand above its header and belong to no section.
    Insert(0, MakeKeyLine(key, value));
    Insert(0, SectionLine(section));
}

void IniFile::WriteInt(std::string_view section, std::string_view key, std::int64_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    WriteString(section, key, FormatShortest(value));
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> out;
    for (const Line& l : lines_) {
        if (l.kind != Kind::Section) continue;
        bool seen = false;
        // Repeated sections are listed once, in the spelling of their first header.
        for (const auto& s : out) seen = seen || SameName(s, l.name);
        if (!seen) out.push_back(l.name);
    }
    return out;
}

// Gathers keys from all occurrences of the section, the same range FindKeyLine searches, so Get
// finds each name returned.
std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> out;
    bool inSection = false;
    for (const Line& l : lines_) {
        if (l.kind == Kind::Section)
            inSection = SameName(l.name, section);
        else if (inSection && l.kind == Kind::Key) {
            bool seen = false;
            for (const auto& k : out) seen = seen || SameName(k, l.name);
            if (!seen) out.push_back(l.name);
        }
    }
    return out;
}

}  // namespace common
