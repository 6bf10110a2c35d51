/*
 * Reads text recordings in which each data line holds one number per channel. Opening a reader
 * goes through the whole file once: it finds where the header ends, takes the rate, checks the
 * shape of the data lines and notes the first bad value of each channel, but keeps no samples.
 * Opening a channel then starts a separate pass over the file, which skips the header and picks
 * one column from each line. That second pass relies on the line counts the first one stored in
 * the header.
 */
#include "prep/import/dsi_ascii_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "common/strings.h"
#include "prep/import/byte_reader.h"
#include "prep/import/recognition.h"
#include "prep/import/text_lines.h"

namespace importer {

namespace {

constexpr int kMaxColumns = 64;
constexpr double kMaxAsciiRate = 100000;
// 65536 bytes; the limit bounds the memory that a file without line ends could take.
constexpr std::size_t kMaxAsciiLineBytes = 1 << 16;  // a longer line is not a line of this format
constexpr std::string_view kRateKey = "Sampling Rate:";

// Callers pass -1 as the line when the complaint concerns no single line.
[[noreturn]] void UnsupportedAtLine(std::int64_t line, const std::string& what) {
    FailAtLine(DiagnosticKind::kUnsupportedVariant, line, std::string(kUnsupportedVariantText) + "\n" + what);
}

// The lines of the file; a line longer than kMaxAsciiLineBytes is a variant this reader does not take.
class AsciiLines : public TextLines {
public:
    explicit AsciiLines(const std::filesystem::path& file)
        : TextLines(file, kMaxAsciiLineBytes, DiagnosticKind::kUnsupportedVariant,
                    std::string(kUnsupportedVariantText) + "\nThe line is too long.") {}
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsBlankLine(std::string_view line) { return std::all_of(line.begin(), line.end(), IsBlank); }

// Field `column` (0-based) of a line split at runs of blanks and TABs; empty when the line has fewer fields.
std::string_view Field(std::string_view line, int column) {
    // Runs of separators count as one, so two TABs in a row do not make an empty field: in "5  7"
    // column 1 is "7" and column 2 is empty.
    std::size_t i = 0;
    for (int c = 0;; ++c) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) return {};
        std::size_t e = i;
        while (e < line.size() && !IsBlank(line[e])) ++e;
        if (c == column) return line.substr(i, e - i);
        i = e;
    }
}

// A number with '.' as the decimal point; the whole field must be the number.
std::optional<double> Number(std::string_view f) {
    // from_chars does not accept a leading '+', so it is removed first.
    if (!f.empty() && f.front() == '+') f.remove_prefix(1);
    double v = 0;
    const auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), v, std::chars_format::general);
    // The end pointer must reach the end of the field, which refuses "12a" and "1,5". from_chars
    // also reads "inf" and "nan", hence the test for a finite value.
    if (f.empty() || ec != std::errc() || p != f.data() + f.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The rate of a "Sampling Rate:" line: the first field after the words.
std::optional<double> RateOfLine(std::string_view line) {
    const auto at = line.find(kRateKey);
    if (at == std::string_view::npos) return std::nullopt;
    // "Sampling Rate: 1000 Hz" gives 1000, but "1000Hz" gives nothing because the unit is then
    // part of the field.
    return Number(Field(line.substr(at + kRateKey.size()), 0));
}

class DsiAsciiStream : public ChannelStream {
public:
    DsiAsciiStream(const std::filesystem::path& file, const DsiAsciiHeader& h, int column)
        : lines_(file), samples_(h.samples), column_(column) {
        std::string_view line;
        // Leaves the reader just before the first data line, so the first Next in Read delivers
        // sample 0.
        for (std::int64_t i = 0; i < h.headerLines && lines_.Next(line); ++i) {
        }
    }

    std::size_t Read(std::span<double> out) override {
        std::size_t n = 0;
        std::string_view line;
        // Stopping at the checked sample count keeps the blank lines after the data from being
        // read as samples. The last call may fill only part of the buffer, and later calls return
        // 0.
        while (n < out.size() && position_ < samples_) {
            // The constructor counted these lines, so a missing one means that the file has become
            // shorter since then.
            if (!lines_.Next(line))
                FailAtLine(DiagnosticKind::kTruncated, lines_.Number(), "The file ended while it was read.");
            const std::string_view field = Field(line, column_);
            const auto v = Number(field);
            if (!v)
                FailAtLine(DiagnosticKind::kBadValue, lines_.Number(),
                           "The value \"" + std::string(field.substr(0, 40)) + "\" is not a number.");
            out[n++] = *v;
            ++position_;
        }
        return n;
    }

private:
    AsciiLines lines_;
    std::int64_t samples_;
    std::int64_t position_ = 0;
    int column_;
};

}  // namespace

DsiAsciiReader::DsiAsciiReader(const std::filesystem::path& file) : file_(file) {
    if (!RecognizeDsiAscii(file).Accepted())
        throw ImportError(DiagnosticKind::kNotThisFormat, "The file is not a DSI-Ponemah ASCII file.");
    DsiAsciiHeader& h = header_;
    AsciiLines lines(file);
    std::string_view line;
    std::optional<double> rate;
    std::int64_t rateLine = 0;
    bool inData = false;
    std::int64_t lastFilled = 0;  // the last data line that is not blank
    while (lines.Next(line)) {
        if (!inData) {
            // The first line that starts with a number ends the header for good. That same line
            // then falls through to the checks below, since it is also the first sample.
            if (Number(Field(line, 0))) {
                inData = true;
                h.headerLines = lines.Number() - 1;
                h.columns = FieldsSeparatedByBlanks(line).values;
                if (h.columns > kMaxColumns)
                    UnsupportedAtLine(lines.Number(), "The data lines hold " + std::to_string(h.columns) +
                                                          " values; at most " + std::to_string(kMaxColumns) +
                                                          " channels are read.");
                // Sized here, before the first call of NoteBadValues, which walks this vector to
                // know how many fields to look at.
                badValues_.resize(static_cast<std::size_t>(h.columns));
            } else {
                // Only the first header line with the key counts; later ones are ignored.
                if (!rate && line.find(kRateKey) != std::string_view::npos) {
                    rate = RateOfLine(line);
                    rateLine = lines.Number();
                    if (!rate) UnsupportedAtLine(rateLine, "The sampling rate is not a number.");
                }
                continue;
            }
        }
        if (IsBlankLine(line)) continue;
        if (lastFilled < lines.Number() - 1 && lastFilled > 0)
            UnsupportedAtLine(lastFilled + 1, "A blank line lies between the data lines.");
        const LineFields fields = FieldsSeparatedByBlanks(line);
        lines.CheckCutLine(line, fields, Number(fields.last).has_value(), h.columns);
        if (fields.values != h.columns)
            UnsupportedAtLine(lines.Number(), "The line holds " + common::Counted(fields.values, "value") +
                                                  ", the first data line " + std::to_string(h.columns) + ".");
        // A bad value does not stop the import here, since the other channels can still be read;
        // OpenChannel refuses only the channel concerned.
        NoteBadValues(line, lines.Number());
        lastFilled = lines.Number();
    }
    if (!rate) UnsupportedAtLine(-1, "The header gives no sampling rate (\"Sampling Rate:\").");
    if (!(*rate > 0 && *rate <= kMaxAsciiRate))
        UnsupportedAtLine(rateLine, "The sampling rate lies outside 0 .. 100000 Hz.");
    if (!inData) throw ImportError(DiagnosticKind::kNoSamples, "The file holds no data lines.");
    h.rate = *rate;
    h.samples = lastFilled - h.headerLines;
    for (int c = 0; c < h.columns; ++c) {
        ChannelInfo ch;
        ch.label = "Channel " + std::to_string(c + 1);
        ch.rate = h.rate;
        ch.sampleCount = h.samples;
        channels_.push_back(ch);
    }
}

void DsiAsciiReader::NoteBadValues(std::string_view line, std::int64_t number) {
    std::size_t i = 0;
    // Walks all columns in one go instead of calling Field for each, which would start from the
    // beginning of the line every time. The caller has already checked that the line holds one
    // field per channel.
    for (auto& bad : badValues_) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        std::size_t e = i;
        while (e < line.size() && !IsBlank(line[e])) ++e;
        // Only the first bad value of a channel is kept, cut to 40 characters for the message.
        if (!bad && !Number(line.substr(i, e - i)))
            bad = BadValue{number, std::string(line.substr(i, std::min<std::size_t>(e - i, 40)))};
        i = e;
    }
}

std::unique_ptr<ChannelStream> DsiAsciiReader::OpenChannel(int channel) const {
    // Must come first, because the channel number is used as an index right after it.
    CheckChannel(*this, channel);
    // A channel that holds a value that is not a number is refused before any of it is read.
    if (const auto& bad = badValues_[static_cast<std::size_t>(channel)])
        FailAtLine(DiagnosticKind::kBadValue, bad->line, "The value \"" + bad->text + "\" is not a number.");
    return std::make_unique<DsiAsciiStream>(file_, header_, channel);
}

std::unique_ptr<DsiAsciiReader> OpenDsiAscii(const std::filesystem::path& file) {
    return std::make_unique<DsiAsciiReader>(file);
}

std::unique_ptr<AcquisitionReader> OpenDsiAsciiFormat(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenDsiAscii(file);
}

}  // namespace importer
