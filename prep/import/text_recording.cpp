/*
 * Reads text files of numbers, one line per sample, and hands out each column as a channel. A
 * TextReader makes one pass when it is built, counting samples and checking the last line, and
 * then gives out TextStreams that open the file again and parse one column line by line. Both
 * share a LineFormat, so the fields counted on opening are split the same way as the fields read
 * later. The free functions at the end work out that format from the data, or preview and measure
 * a file before a reader exists.
 */
#include "prep/import/text_recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

#include "common/strings.h"
#include "prep/import/byte_reader.h"
#include "prep/import/text_lines.h"

namespace importer {

namespace {

// Upper limit for the column count a caller may pass; TextReader refuses 0 and 65 alike.
constexpr int kMaxColumns = 64;
constexpr std::size_t kMaxNumberLineBytes = 1 << 20;  // a longer "line" is not a line of numbers

// The lines of the file; a line longer than kMaxNumberLineBytes is not a line of numbers.
class LineBlocks : public TextLines {
public:
    explicit LineBlocks(const std::filesystem::path& file)
        : TextLines(file, kMaxNumberLineBytes, DiagnosticKind::kBadValue,
                    "The line is too long for a line of numbers.") {}
};

// An empty line counts as blank too, since the search finds nothing in it.
bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// A number in the notation of the files, whatever the locale: optional sign, digits, '.' (or ',' where allowed)
// and fraction, optional exponent. The whole field must be the number, and a finite one ("nan", "inf" are not).
std::optional<double> ParseValue(std::string_view f, bool decimalComma) {
    // std::from_chars accepts a leading '-' but not a '+', so the plus is taken off first. A lone
    // "+" becomes empty and is refused on the next line.
    if (!f.empty() && f.front() == '+') f.remove_prefix(1);
    if (f.empty()) return std::nullopt;
    char tmp[64];
    // The view cannot be written to, so the comma is changed in a local copy, and a field with a
    // comma may have 64 characters at most. "1,5" becomes "1.5", while "1,234,5" becomes "1.234.5"
    // and fails below because parsing stops at the second point.
    if (decimalComma && f.find(',') != std::string_view::npos) {
        if (f.size() > sizeof tmp) return std::nullopt;
        std::copy(f.begin(), f.end(), tmp);
        std::replace(tmp, tmp + f.size(), ',', '.');
        f = std::string_view(tmp, f.size());
    }
    double v = 0;
    const auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), v, std::chars_format::general);
    // Three ways to fail: no number or one out of range ("1e999"), text left over ("12abc" stops
    // at 'a'), and "nan" or "inf", which from_chars itself accepts.
    if (ec != std::errc() || p != f.data() + f.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

enum class Split { kTab, kBlanks, kSingle, kChar };

// How a line falls into fields. Field and FieldsOf must treat it alike, or the check for a cut
// last line would count other fields than the ones Read picks.
struct LineFormat {
    Split split = Split::kSingle;
    char separator = 0;  // kChar
    bool decimalComma = false;
};

// Field `column` (0-based) of a line; nothing when the line has fewer fields.
std::optional<std::string_view> Field(std::string_view line, int column, const LineFormat& fmt) {
    switch (fmt.split) {
        case Split::kSingle:
            return column == 0 ? std::optional(common::TrimSpace(line)) : std::nullopt;
        // Runs of blanks and TABs separate fields, so leading blanks make no empty field. In "
        // 1.5 \t 2" column 0 spans 2 to 5, and the next search finds column 1 at 8. The loop ends
        // at the wanted field or when nothing but blanks is left.
        case Split::kBlanks: {
            std::size_t i = 0;
            for (int c = 0;; ++c) {
                i = line.find_first_not_of(" \t", i);
                if (i == std::string_view::npos) return std::nullopt;
                std::size_t e = line.find_first_of(" \t", i);
                if (e == std::string_view::npos) e = line.size();
                if (c == column) return line.substr(i, e - i);
                i = e;
            }
        }
        case Split::kTab:
        case Split::kChar: {
            const char sep = fmt.split == Split::kTab ? '\t' : fmt.separator;
            std::size_t i = 0;
            // Steps over `column` separators. Unlike runs of blanks, two separators in a row
            // enclose an empty field: column 1 of "1;;3" is "", which exists but is then refused
            // as a value.
            for (int c = 0; c < column; ++c) {
                const std::size_t e = line.find(sep, i);
                if (e == std::string_view::npos) return std::nullopt;
                i = e + 1;
            }
            // The last field has no separator after it and runs to the end of the line.
            std::size_t e = line.find(sep, i);
            if (e == std::string_view::npos) e = line.size();
            return common::TrimSpace(line.substr(i, e - i));
        }
    }
    return std::nullopt;
}

// How far the fields of a line go, split as the format splits them.
LineFields FieldsOf(std::string_view line, const LineFormat& fmt) {
    switch (fmt.split) {
        case Split::kSingle:
        case Split::kChar:
            // A line of one column is one field, whatever separator it lacks.
            return FieldsSeparatedBy(line, fmt.split == Split::kChar ? fmt.separator : '\n');
        case Split::kBlanks:
            return FieldsSeparatedByBlanks(line);
        case Split::kTab:
            return FieldsSeparatedBy(line, '\t');
    }
    return {};
}

// One column of the file as a forward-only stream. It holds its own open file, so streams of
// several channels do not disturb one another's position.
class TextStream : public ChannelStream {
public:
    TextStream(const std::filesystem::path& file, std::int64_t headerLines, std::int64_t samples, int column,
               LineFormat fmt)
        : lines_(file), samples_(samples), column_(column), fmt_(fmt) {
        std::string_view line;
        // The loop has no body because Next does the work: the header lines are read and dropped,
        // leaving the first sample line as the next one.
        for (std::int64_t i = 0; i < headerLines && lines_.Next(line); ++i) {
        }
    }

    std::size_t Read(std::span<double> out) override {
        std::size_t n = 0;
        std::string_view line;
        // The order of the tests matters: a line is taken only when there is room for its value,
        // otherwise its sample would be lost between two calls. The sample count stops the reading
        // before trailing blank lines, while a blank line between samples is within the count and
        // is refused as a value.
        while (n < out.size() && position_ < samples_ && lines_.Next(line)) {
            const auto field = Field(line, column_, fmt_);
            const auto v = field ? ParseValue(*field, fmt_.decimalComma) : std::nullopt;
            // Refuse throws, so the value is known to exist on the next line.
            if (!v) Refuse(field);
            out[n++] = *v;
            ++position_;
        }
        return n;
    }

private:
    // A last line cut short never comes here: the reader refused the file when it was opened.
    [[noreturn]] void Refuse(const std::optional<std::string_view>& field) const {
        std::string text;
        if (field) {
            // At most 40 characters of the field are quoted, as a field can be nearly as long as
            // the line.
            text.append("The value \"").append(field->substr(0, 40)).append("\" is not a number.");
        } else {
            text.append("The line has no column ").append(std::to_string(column_ + 1)).append(".");
        }
        FailAtLine(DiagnosticKind::kBadValue, lines_.Number(), text);
    }
    LineBlocks lines_;
    std::int64_t samples_;
    // Samples delivered so far, kept across calls of Read.
    std::int64_t position_ = 0;
    int column_;
    LineFormat fmt_;
};

class TextReader : public AcquisitionReader {
public:
    TextReader(const std::filesystem::path& file, std::int64_t headerLines, int columns, double rate, LineFormat fmt)
        : file_(file), headerLines_(headerLines), fmt_(fmt) {
        if (columns < 1 || columns > kMaxColumns)
            throw ImportError(DiagnosticKind::kBadValue, "The number of columns must be 1 to " +
                                                             std::to_string(kMaxColumns) + ", not " +
                                                             std::to_string(columns) + ".");
        // One pass to count the samples: the lines after the header up to the last one that is not blank. A last
        // line cut short refuses the file here, before anything is converted; the first sample line tells how many
        // fields a line has.
        LineBlocks lines(file);
        std::string_view line;
        // `total` counts the lines read and `lastFilled` is the number of the last one that is not
        // blank. With 2 header lines and 10 lines of which the last 2 are blank, lastFilled is 8
        // and the file has 6 samples.
        std::int64_t total = 0, lastFilled = 0;
        int lineFields = 0;
        while (lines.Next(line)) {
            ++total;
            if (IsBlankLine(line)) continue;
            lastFilled = total;
            // Splitting is needed for the first sample line, which gives the field count, and for
            // a line without its line end. The others are just counted. A negative header length
            // is passed over here and refused after the loop.
            if (headerLines < 0 || total <= headerLines || (lineFields > 0 && lines.Ended())) continue;
            const LineFields f = FieldsOf(line, fmt);
            // When the cut line is itself the first sample line there is no earlier line to
            // compare with, so the requested column count is the measure.
            if (!lines.Ended())
                lines.CheckCutLine(line, f, ParseValue(f.last, fmt.decimalComma).has_value(),
                                   lineFields > 0 ? lineFields : columns);
            lineFields = f.values;
        }
        if (headerLines < 0 || headerLines > total)
            throw ImportError(DiagnosticKind::kBadValue, "The header of " + common::Counted(headerLines, "line") +
                                                             " is longer than the file (" +
                                                             common::Counted(total, "line") + ").");
        // Can be negative before the limit: a header of 5 lines whose last 2 are blank, with
        // nothing after it, gives 3 - 5 = -2, hence 0 samples.
        const std::int64_t samples = std::max<std::int64_t>(0, lastFilled - headerLines);
        for (int c = 0; c < columns; ++c) {
            ChannelInfo ch;
            ch.label = "Column " + std::to_string(c + 1);
            ch.rate = rate;
            ch.sampleCount = samples;
            channels_.push_back(ch);
        }
    }
    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override {
        CheckChannel(*this, channel);
        // The channel number is the 0-based column. front() is valid because the constructor
        // refuses fewer than one column, and its count serves every channel since they all have
        // the same one.
        return std::make_unique<TextStream>(file_, headerLines_, channels_.front().sampleCount, channel, fmt_);
    }

private:
    std::filesystem::path file_;
    std::int64_t headerLines_;
    LineFormat fmt_;
    std::vector<ChannelInfo> channels_;
};

}  // namespace

TextPreview ReadTextPreview(const std::filesystem::path& file) {
    TextPreview p;
    LineBlocks lines(file);
    std::string_view line;
    for (int i = 0; i < 101; ++i) {
        // Lines are cut to 1000 characters, and a '%' beyond that is not counted.
        p.lines.emplace_back(lines.Next(line) ? line.substr(0, 1000) : std::string_view());
        if (p.lines.back().find('%') != std::string::npos) ++p.percentLines;
    }
    return p;
}

bool TextRecordingLongEnough(const std::filesystem::path& file) {
    LineBlocks lines(file);
    std::string_view line;
    while (lines.Number() < kMinTextLines && lines.Next(line)) {
    }
    return lines.Number() >= kMinTextLines;
}

std::optional<TextLayout> AnalyzeTextDataLine(const std::filesystem::path& file, std::int64_t headerLines) {
    LineBlocks lines(file);
    std::string_view raw;
    for (std::int64_t i = 0; i < headerLines; ++i)
        if (!lines.Next(raw)) return std::nullopt;
    if (!lines.Next(raw)) return std::nullopt;
    // Cleaned as the data line: blanks trimmed and collapsed, "/:;AQV" dropped, ',' read as '.'.
    std::string line = common::CollapseChar(raw, ' ');
    line = common::DropChars(line, common::MakeCharSet("/:;AQV"));
    std::replace(line.begin(), line.end(), ',', '.');
    TextLayout layout;
    if (line.find(' ') != std::string::npos) layout.separatorIndex = 2;
    // Tested after the blank so that a TAB wins when both occur, as in "1.5 \t2". Index 1 is not
    // chosen here, because the commas have already become points.
    if (line.find('\t') != std::string::npos) layout.separatorIndex = 0;
    const char sep = kTextSeparators[layout.separatorIndex];
    layout.columnCount = 1 + static_cast<int>(std::count(line.begin(), line.end(), sep));
    // ParseValue does not trim, so blanks beside a TAB would make a good number fail.
    std::string test = layout.separatorIndex == 0 ? common::DropChar(line, ' ') : line;
    if (!test.empty() && test.front() == '\t') {
        const auto first = test.find_first_of("+-0123456789");
        test = first == std::string::npos ? std::string() : test.substr(first);
    }
    if (!test.empty() && test.back() == '\t') {
        const auto last = test.find_last_of("+-0123456789");
        test = last == std::string::npos ? std::string() : test.substr(0, last + 1);
    }
    // With no separator found the whole text is the field to test.
    const std::string field = layout.separatorIndex == 3 ? test : common::TextBefore(std::string(1, sep), test);
    if (!ParseValue(field, false)) return std::nullopt;
    return layout;
}

std::unique_ptr<AcquisitionReader> OpenTextRecording(const std::filesystem::path& file, std::int64_t headerLines,
                                                     const TextLayout& layout, double rate) {
    LineFormat fmt;
    // An index other than 0 or 2 reads the line as a single column.
    fmt.split = layout.separatorIndex == 0 ? Split::kTab : layout.separatorIndex == 2 ? Split::kBlanks : Split::kSingle;
    fmt.decimalComma = true;  // the columns are never separated by ','
    return std::make_unique<TextReader>(file, headerLines, layout.columnCount, rate, fmt);
}

std::unique_ptr<AcquisitionReader> OpenCardiaxCsv(const std::filesystem::path& file, int columnCount, double rate) {
    std::string first;
    {
        LineBlocks lines(file);
        std::string_view line;
        // The first line decides the separator. "1,5;2,5" holds a ';' and is read as 1.5 and 2.5,
        // while "1.5,2.5" is split at the comma. An empty file leaves `first` empty and falls to
        // ','. The inner block closes the file before the reader opens it again.
        if (lines.Next(line)) first = std::string(line.substr(0, 4096));
    }
    LineFormat fmt;
    fmt.split = Split::kChar;
    fmt.separator = first.find(';') != std::string::npos ? ';' : ',';
    fmt.decimalComma = fmt.separator == ';';
    return std::make_unique<TextReader>(file, 0, columnCount, rate, fmt);
}

}  // namespace importer
