#pragma once
// Line and field helpers shared by the converters, the RRI line writer they all use and the counter of lines
// that were not read.

#include "analysis/shell/convert/converter.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell::convert::detail {

// The lines of a text (LF or CR LF). With maxLength > 0 a longer line is cut there (formats read into short
// line buffers ignore the rest).
std::vector<std::string_view> SplitLines(std::string_view text, std::size_t maxLength = 0);

bool IsBlank(std::string_view line);

// The one number routine of the converters: '.' or ',' as decimal separator, blanks around it ignored, the whole
// text must be the number; inf and nan are refused.
std::optional<double> Number(std::string_view text);

// n fields: fields 1..n-1 are the texts before the next `sep`, field n is the rest; missing fields are empty.
std::vector<std::string_view> SplitFields(std::string_view line, char sep, int n);

int CountChar(std::string_view s, char c);

// Leading and trailing blanks dropped, runs of blanks reduced to one.
std::string CollapseBlanks(std::string_view s);

// The whole part of a value converted from decimal text: 1.005 s x 1000 gives 1005 (the product is 1004.999...),
// 812.7 gives 812.
double TruncTolerant(double value);

// The platform's default real text: sign blank or '-', one digit, '.', 14 digits, 'E', sign, 4 exponent digits
// (850 gives " 8.50000000000000E+0002").
std::string ScientificText(double value);

// "Selected file is not a <name> compatible file!" and the like, as a refusal at `line`.
Diagnostic Refusal(std::string text, std::int64_t line = 0);
Diagnostic NoIntervals();

// A conversion or recognition that ends with `refusal`.
Conversion Refused(Diagnostic refusal);
Recognition NotRecognized(Diagnostic refusal);

// The preview's last line.
inline constexpr char kPreviewEnd[] = "... etc. ...";

// Writes the RRI text: the optional header line and one line per beat, CR LF.
class RriText {
public:
    // The header line "<date> TAB <time>" only when the time text is a valid time of day: the reader refuses a
    // file whose header time is not one.
    void Header(std::string_view date, std::string_view time);
    // The standard beat line: running time T (the sum of every RR written so far, this one included), TAB, RR;
    // both in ms with two decimals.
    void Beat(double rr);
    // A line of another form (the caller keeps the beat count).
    void Line(std::string_view text);
    double RunningTime() const { return time_; }
    void AddTime(double rr) { time_ += rr; }

    std::string text;
    std::int64_t beats = 0;

private:
    double time_ = 0;
};

// Lines passed over, counted per reason, in the order the reasons first occur.
class SkippedLines {
public:
    void Add(std::int64_t line, const std::string& reason, std::int64_t count = 1);
    // Every non-blank line from `from` (0-based index into `lines`) to the end, after the data ended early.
    void AddRest(const std::vector<std::string_view>& lines, std::size_t from, const std::string& reason);
    std::vector<Diagnostic> Notices() const;

private:
    struct Entry {
        std::string reason;
        std::int64_t first = 0, count = 0;
    };
    std::vector<Entry> entries_;
};

// Finishes a conversion: no beat gives the "no RR intervals" refusal; the notices of the lines not read are
// attached either way (with a refusal they often say why nothing was left).
Conversion Finish(RriText&& rri, const SkippedLines& skipped);

// Preview lines split at `sep` into `n` fields, each followed by a TAB and three blanks.
std::string PreviewFields(std::string_view line, char sep, int n);

inline constexpr char kStoppedAtNonNumber[] = "the data ended at a line that is not a number";
inline constexpr char kNotANumber[] = "no number in the data column";
inline constexpr char kNotPositive[] = "interval or heart rate of 0 or less";
inline constexpr char kNegative[] = "negative value";

}  // namespace shell::convert::detail
