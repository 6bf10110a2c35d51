// Plain tables of numbers, one beat per line: MS Excel CSV, PowerLab Chart text, user text files and Finometer
// (Beatscope) files. The separator and the number of columns are found once; every line is split into that many
// fields and the chosen column is read.

#include "analysis/shell/convert/convert_text.h"
#include "analysis/shell/system_ini.h"
#include "common/numbers.h"
#include "common/strings.h"

#include <algorithm>
#include <string>

namespace shell::convert {

namespace {

using namespace detail;

// The CSV and Chart/Text rules cut longer values down to this; the Finometer converter writes them
// unchanged and only counts them, to detect a wrong column.
constexpr double kLongInterval = 3000;  // ms

std::string ParametersText(const std::string& word) {
    return "The selected file either is not a " + word + " compatible file\r\n or the parameters were set incorrectly.";
}

// The inner max keeps the upper bound from falling below 0, which std::clamp requires. With 3
// columns, 7 becomes 2 and -1 becomes 0.
int Clamp(int column, int n) { return std::clamp(column, 0, std::max(0, n - 1)); }

// CSV: ',' or ';', whichever occurs last in the line; 0 when neither.
char CsvSeparator(std::string_view line) {
    const std::size_t comma = line.rfind(','), semicolon = line.rfind(';');
    // The missing cases must go first: npos is the largest size_t, so an absent separator would
    // win the comparison below.
    if (comma == std::string_view::npos && semicolon == std::string_view::npos) return 0;
    if (comma == std::string_view::npos) return ';';
    if (semicolon == std::string_view::npos) return ',';
    return comma > semicolon ? ',' : ';';
}

// Chart and Text files: later rules override earlier ones; 0 when the line holds no separator.
char ChartSeparator(std::string_view line) {
    char sep = 0;
    const bool blank = line.find(' ') != std::string_view::npos, comma = line.find(',') != std::string_view::npos;
    if (blank) sep = ' ';
    if (comma && blank) {
        // Beside blanks, a comma separates only when a blank follows it directly; otherwise it may
        // be a decimal comma. "850, 72" gives ',' while "0,85 72" stays with ' '.
        for (std::string_view rest = line;;) {
            const std::size_t at = rest.find(',');
            if (at == std::string_view::npos) break;
            rest.remove_prefix(at + 1);
            if (!rest.empty() && rest.front() == ' ') sep = ',';
        }
    }
    if (comma && !blank) sep = ',';
    if (line.find(';') != std::string_view::npos) sep = ';';
    if (line.find('\t') != std::string_view::npos) sep = '\t';
    return sep;
}

// The value and time rules of the CSV and Chart/Text converters; the caller writes the result.
struct ColumnState {
    // The last line's value after gain and the negative rule. It is empty until a first value is
    // read, so the first running time only sets the starting point.
    std::optional<double> previous;
};

// Returns the interval to write, nothing when the line gives none (`reason` says why, empty: not a skip).
std::optional<double> NextInterval(double value, const Options& o, ColumnState& st, bool truncate,
                                   std::string& reason) {
    reason.clear();
    // Heart rates are not scaled here, whereas the Finometer converter applies the gain to them
    // too.
    if (o.dataFormat != kHeartRate) value *= o.gain;
    if (value < 0) value = 1.0;
    std::optional<double> rr;
    if (o.dataFormat == kRunningTime) {
        if (st.previous) {
            // With gain 1000, times 1.2 and 2.05 become 1200 and 2050 and give 850 ms. A gap of
            // 5000 ms is written as 3000.
            const double d = TruncTolerant(value - *st.previous);
            if (d <= 0)
                reason = "running time not increasing";
            else
                rr = std::min(d, kLongInterval);
        }
    } else {
        double v = std::min(value, kLongInterval);
        if (v <= 0) {
            reason = kNotPositive;
        } else {
            if (o.dataFormat == kHeartRate) v = 60000.0 / v;
            if (truncate) v = TruncTolerant(v);
            // Checked again because truncation can turn a small positive interval into 0.
            if (v <= 0)
                reason = kNotPositive;
            else
                rr = v;
        }
    }
    // Updated even when the line was rejected, so the next difference starts from the latest time:
    // after 1000, 900, 1700 the second is reported and the third gives 800.
    st.previous = value;
    return rr;
}

// Fills the dialog parts the column formats share; the callers add the preview, and RecognizeCsv
// also fits the column to the file.
Recognition ColumnDialog(std::string caption, std::string word, int offsetMax, Options stored) {
    Recognition r;
    r.dialog.caption = std::move(caption);
    r.dialog.word = std::move(word);
    r.dialog.offsetMax = offsetMax;
    r.dialog.columnItems = 12;
    r.options = stored;
    return r;
}

// ---- CSV

}  // namespace

Recognition RecognizeCsv(std::string_view source, const std::string& path, Options stored) {
    const auto lines = SplitLines(source);
    const char sep = lines.empty() ? 0 : CsvSeparator(lines[0]);
    if (sep == 0) return NotRecognized(Refusal(ParametersText("CSV"), 1));
    Recognition r = ColumnDialog("CSV Data File - " + path, "CSV", 1000, stored);
    const int n = CountChar(lines[0], sep) + 1;
    // The stored column may come from a wider file, so it is held to the columns of this first
    // line; ConvertCsv clamps again against the line at the offset.
    r.options.column = Clamp(r.options.column, n);
    for (std::size_t i = 0; i < lines.size() && i < 20; ++i)
        r.dialog.preview.push_back(PreviewFields(lines[i], sep, n));
    r.dialog.preview.emplace_back(kPreviewEnd);
    return r;
}

Conversion ConvertCsv(std::string_view source, const Options& o) {
    const auto lines = SplitLines(source);
    // The separator comes from the very first line, even when the offset skips it, but the column
    // count comes from the first data line.
    const char sep = lines.empty() ? 0 : CsvSeparator(lines[0]);
    const auto first = static_cast<std::size_t>(std::max(0, o.offset));
    if (sep == 0 || first >= lines.size()) return Refused(Refusal(ParametersText("CSV"), 1));
    const std::string line = CollapseBlanks(lines[first]);
    // The last field of the first data line must be a number. An offset that still points at a
    // heading such as "Time,RR" is thus refused, with that line's number.
    if (!Number(common::TextAfterLast(std::string(1, sep), line)))
        return Refused(Refusal(ParametersText("CSV"), static_cast<std::int64_t>(first) + 1));
    const int n = CountChar(line, sep) + 1;
    const auto column = static_cast<std::size_t>(Clamp(o.column, n));

    RriText rri;
    SkippedLines skipped;
    ColumnState st;
    std::string reason;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (IsBlank(lines[i])) continue;
        const auto v = Number(SplitFields(lines[i], sep, n)[column]);
        if (!v) {
            // A bad field costs just its own line here; the Chart/Text and Finometer converters
            // stop reading at the first one.
            skipped.Add(static_cast<std::int64_t>(i) + 1, kNotANumber);
            continue;
        }
        if (const auto rr = NextInterval(*v, o, st, false, reason))
            rri.Beat(*rr);
        else if (!reason.empty())
            skipped.Add(static_cast<std::int64_t>(i) + 1, reason);
    }
    Conversion c = Finish(std::move(rri), skipped);
    // Hands back the column really read, which can differ from o.column after clamping.
    c.column = static_cast<int>(column);
    return c;
}

// ---- PowerLab Chart and Text files

namespace {

// Reads both formats: the first data line alone fixes separator and column count, then each line
// is collapsed, split and passed to NextInterval with truncation on. An offset past the end is
// refused without a line number.
Conversion ConvertChartOrText(std::string_view source, const Options& o, const std::string& word) {
    const auto lines = SplitLines(source);
    const auto first = static_cast<std::size_t>(std::max(0, o.offset));
    if (first >= lines.size()) return Refused(Refusal(ParametersText(word)));
    const std::string line = CollapseBlanks(lines[first]);
    const char sep = ChartSeparator(line);
    // Without a separator the whole line is the single column, and it must itself be a number.
    const int n = sep == 0 ? 1 : CountChar(line, sep) + 1;
    const std::string last = sep == 0 ? line : common::TextAfterLast(std::string(1, sep), line);
    if (!Number(last)) return Refused(Refusal(ParametersText(word), static_cast<std::int64_t>(first) + 1));
    const auto column = static_cast<std::size_t>(Clamp(o.column, n));

    RriText rri;
    SkippedLines skipped;
    ColumnState st;
    std::string reason;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string collapsed = CollapseBlanks(lines[i]);
        // A split line holds no '\n', so using it as the separator keeps a one-column line in one
        // piece.
        const auto v = Number(CollapseBlanks(SplitFields(collapsed, sep == 0 ? '\n' : sep, n)[column]));
        if (!v) {
            skipped.AddRest(lines, i, kStoppedAtNonNumber);
            break;
        }
        const auto d = NextInterval(*v, o, st, true, reason);
        if (!d) {
            if (!reason.empty()) skipped.Add(static_cast<std::int64_t>(i) + 1, reason);
            continue;
        }
        // The time is advanced before the line is built, so the written time includes this
        // interval.
        rri.AddTime(*d);
        rri.Line(ScientificText(rri.RunningTime()) + ' ' + std::to_string(common::Trunc(*d)));
        // Counted by hand because Line is used in place of Beat, to write the time in scientific
        // form.
        ++rri.beats;
    }
    Conversion c = Finish(std::move(rri), skipped);
    c.column = static_cast<int>(column);
    return c;
}

Recognition RecognizeChartOrText(std::string_view source, const std::string& caption, const std::string& word,
                                 Options stored) {
    // Nothing is checked at this stage: the file is accepted with a raw preview of up to 31 lines,
    // and unsuitable settings are refused in ConvertChartOrText.
    Recognition r = ColumnDialog(caption, word, 10000, stored);
    const auto lines = SplitLines(source);
    for (std::size_t i = 0; i < lines.size() && i < 31; ++i) r.dialog.preview.emplace_back(lines[i]);
    r.dialog.preview.emplace_back(kPreviewEnd);
    return r;
}

const std::string kChartWord = "PowerLab\u2122 Chart Text";

}  // namespace

Recognition RecognizeChart(std::string_view source, const std::string& path, Options stored) {
    return RecognizeChartOrText(source, kChartWord + " File - " + path, kChartWord, stored);
}
Recognition RecognizeText(std::string_view source, const std::string& path, Options stored) {
    return RecognizeChartOrText(source, "Text File - " + path, "Text", stored);
}
Conversion ConvertChart(std::string_view source, const Options& o) { return ConvertChartOrText(source, o, kChartWord); }
Conversion ConvertText(std::string_view source, const Options& o) { return ConvertChartOrText(source, o, "Text"); }

// ---- Finometer

namespace {

constexpr char kNotFinometer[] = "Selected file is not a Finometer\u00ae compatible file!";

// Taken once from the header and applied to every data line; the header text is kept so that a
// refusal can name the column.
struct FinometerLayout {
    char sep = 0;
    int n = 1;
    std::string header;  // the first line as its columns are read (blanks collapsed)
};

std::optional<FinometerLayout> FinometerHeader(const std::vector<std::string_view>& lines) {
    if (lines.empty()) return std::nullopt;
    std::string line(lines[0]);
    if (line.find('\t') != std::string::npos) line = common::DropChar(line, ' ');
    FinometerLayout f;
    // The last match wins, so a tab beats a blank and a blank beats a comma.
    for (char c : {',', ' ', '\t'})
        if (line.find(c) != std::string::npos) f.sep = c;
    line = CollapseBlanks(line);
    // The first column must be headed exactly "Time"; this is the only test that marks a file as
    // this format.
    if (f.sep == 0 || common::TextBefore(std::string(1, f.sep), line) != "Time") return std::nullopt;
    f.n = CountChar(line, f.sep) + 1;
    f.header = line;
    return f;
}

// The file has no dialog, so a column setting made for another export would load pressures or rates as
// intervals without a word: the refusal names the column read and where the setting lives. `longer` of the
// `read` intervals lie above kLongInterval.
Diagnostic NotHeartPeriods(const FinometerLayout& layout, std::size_t column, const Options& o, std::int64_t longer,
                           std::int64_t read) {
    std::string name = CollapseBlanks(SplitFields(layout.header, layout.sep, layout.n)[column]);
    // A column without a heading is named by its position counted from 1, so index 2 reads "column
    // 3".
    name = name.empty() ? "column " + std::to_string(column + 1) : "\"" + name + "\"";
    const std::string how =
        o.dataFormat == kHeartRate ? "" : " (its values times the gain " + common::FormatShortest(o.gain) + ")";
    const std::string which = longer == read ? "every interval read from it" + how + " is"
                                             : std::to_string(longer) + " of the " + std::to_string(read) +
                                                   " intervals read from it" + how + " are";
    // The message shows o.column as set, not the clamped index, so it matches what the user finds
    // in the settings: with 4 columns a setting of 9 reads index 3 but is shown as 9.
    return Diagnostic{DiagnosticKind::kBadSetting, 0,
                      "The column " + name + " of the selected file holds no RR intervals: " + which + " above " +
                          common::FormatShortest(kLongInterval) + " ms.\r\nThe column read is chosen by the key \"" +
                          ini_key::kRriColumn + "\" (now " + std::to_string(o.column) +
                          ", the first column being 0) of the section [" + ini_key::kFinometerFormat +
                          "] in the settings file " + kSystemSettingsFile + ".",
                      0};
}

}  // namespace

Recognition RecognizeFinometer(std::string_view source, const std::string&, Options stored) {
    if (!FinometerHeader(SplitLines(source))) return NotRecognized(Refusal(kNotFinometer, 1));
    Recognition r;
    r.options = stored;
    return r;
}

Conversion ConvertFinometer(std::string_view source, const Options& o) {
    const auto lines = SplitLines(source);
    const auto layout = FinometerHeader(lines);
    if (!layout) return Refused(Refusal(kNotFinometer, 1));
    const auto column = static_cast<std::size_t>(Clamp(o.column, layout->n));
    RriText rri;
    SkippedLines skipped;
    std::int64_t longer = 0;  // intervals above the longest the other column formats keep
    // The offset counts from the header line, so 1 starts directly below it.
    for (std::size_t i = static_cast<std::size_t>(std::max(0, o.offset)); i < lines.size(); ++i) {
        const std::string collapsed = CollapseBlanks(lines[i]);
        const auto v = Number(SplitFields(collapsed, layout->sep, layout->n)[column]);
        if (!v) {
            skipped.AddRest(lines, i, kStoppedAtNonNumber);
            break;
        }
        double value = *v * o.gain;
        if (value < 0) value = 1.0;
        // Negative values have already become 1, so this catches 0 and keeps the heart-rate
        // division below from dividing by zero.
        if (value <= 0) {
            skipped.Add(static_cast<std::int64_t>(i) + 1, kNotPositive);
            continue;
        }
        const double rr = o.dataFormat == kHeartRate ? 60000.0 / value : value;
        if (rr > kLongInterval) ++longer;
        rri.Beat(rr);
    }
    // Heart periods have long pauses now and then, but most of them are shorter: when most intervals read (so
    // their median) lie above the limit, the column holds something else, whatever few small values it has.
    if (rri.beats > 0 && 2 * longer > rri.beats) {
        // Exactly half is still accepted: of 10 intervals, 5 long ones pass and 6 lead here.
        Conversion c = Refused(NotHeartPeriods(*layout, column, o, longer, rri.beats));
        // Lines skipped on the way are still reported along with the refusal.
        c.notices = skipped.Notices();
        return c;
    }
    return Finish(std::move(rri), skipped);
}

}  // namespace shell::convert
