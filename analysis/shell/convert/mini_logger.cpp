// Mini Mitter ML2000-series files: a '#' header ended by a dashed line, then comma-separated values, possibly in
// double quotes. Values of 3000 ms or more and empty lines are time-outs of the logger: no beat, but a numbered
// event marker.

#include "analysis/shell/convert/convert_text.h"
#include "common/strings.h"

#include <algorithm>

namespace shell::convert {

namespace {

using namespace detail;

constexpr char kNotLogger[] = "Selected file is not a Mini-Logger compatible file!";
constexpr int kOffsetMax = 1000;  // the dialog's range
constexpr int kColumnItems = 8;   // "Column 1" ... "Column 8"
// The last accepted count: time-out 1001 refuses the whole conversion.
constexpr int kTimeoutMax = 1000;

std::string Unquoted(std::string_view s) { return common::DropChar(s, '"'); }

// The k-th comma-separated piece (0-based), empty when the line has fewer.
std::string_view Piece(std::string_view line, int k) {
    // Each pass drops one piece and its comma: for "812,815", k = 1 leaves "815" and k = 2 returns
    // empty.
    for (int i = 0; i < k; ++i) {
        const std::size_t at = line.find(',');
        if (at == std::string_view::npos) return {};
        line.remove_prefix(at + 1);
    }
    return line.substr(0, line.find(','));
}

// With `refusal` set the other members must not be used. `columnLine` can lie beyond `offset` when
// lines without a comma or number follow the header.
struct LoggerHeader {
    std::optional<Diagnostic> refusal;
    int offset = 0;              // header lines, the dashed one included
    std::size_t columnLine = 0;  // index of the first line holding ',' or a number
    int column = 0;
    int fields = 1;
    std::string date, time;
};

LoggerHeader ReadHeader(const std::vector<std::string_view>& lines) {
    LoggerHeader h;
    if (lines.empty() || lines[0].empty() || lines[0][0] != '#') {
        h.refusal = Refusal(kNotLogger, 1);
        return h;
    }
    std::size_t i = 0;
    // The loop has no condition of its own because running out of lines before the dashed one is a
    // refusal.
    for (;; ++i) {
        if (i >= lines.size()) {
            h.refusal = Refusal(kNotLogger);
            return h;
        }
        const std::string_view line = lines[i];
        // Collapsing the blanks lets the label match whatever its spacing. If it occurs more than
        // once, the last one wins.
        if (CollapseBlanks(common::TextBefore(":", line)) == "# ON time") {
            const std::string value = CollapseBlanks(common::TextAfter(":", line));
            h.date = common::TextBefore(" ", value);
            // A value of one word counts as a date without a time; RriText::Header then writes no
            // header line.
            h.time = value.find(' ') == std::string::npos ? std::string() : common::TextAfterLast(" ", value);
        }
        if (line.size() >= 2 && line[1] == '-') break;
    }
    // `i` is the index of the dashed line, so dashes at index 5 give an offset of 6, which is also
    // the index of the first line after the header.
    h.offset = static_cast<int>(i) + 1;
    if (h.offset > kOffsetMax) {
        h.refusal = Refusal(std::string(kNotLogger) + "\r\n(The header is longer than 1000 lines.)");
        return h;
    }
    // The first line after the header that holds a ',' or is a number gives the columns.
    std::size_t c = i + 1;
    while (c < lines.size() && lines[c].find(',') == std::string_view::npos && !Number(Unquoted(lines[c]))) ++c;
    if (c >= lines.size()) {
        h.refusal = Refusal(kNotLogger);
        return h;
    }
    h.columnLine = c;
    h.fields = CountChar(lines[c], ',') + 1;
    const auto fields = SplitFields(lines[c], ',', h.fields);
    // There is no break, so the last numeric field wins: in "abc,812,815" column 2 is chosen.
    // Without a numeric field the column stays 0.
    for (std::size_t k = 0; k < fields.size(); ++k)
        if (Number(Unquoted(fields[k]))) h.column = static_cast<int>(k);
    // Keeps the index within the dialog's list: a number in column index 9 is offered as 7.
    h.column = std::min(h.column, kColumnItems - 1);
    return h;
}

}  // namespace

Recognition RecognizeMiniLogger(std::string_view source, const std::string& path, Options stored) {
    const auto lines = SplitLines(source);
    const LoggerHeader h = ReadHeader(lines);
    if (h.refusal) return NotRecognized(*h.refusal);
    Recognition r;
    r.dialog.caption = "Mini-Logger Data File - " + path;
    r.dialog.offsetMax = kOffsetMax;
    r.dialog.columnItems = kColumnItems;
    for (int k = 0; k < h.offset; ++k) r.dialog.preview.emplace_back(lines[static_cast<std::size_t>(k)]);
    // At most 20 data lines are shown, starting at the line that gave the columns.
    for (std::size_t k = h.columnLine; k < lines.size() && k <= h.columnLine + 19; ++k)
        r.dialog.preview.push_back(PreviewFields(lines[k], ',', h.fields));
    r.dialog.preview.emplace_back(kPreviewEnd);
    r.options = stored;
    r.options.offset = h.offset;
    r.options.column = h.column;
    return r;
}

Conversion ConvertMiniLogger(std::string_view source, const Options& o) {
    const auto lines = SplitLines(source);
    const LoggerHeader h = ReadHeader(lines);
    if (h.refusal) return Refused(*h.refusal);
    RriText rri;
    rri.Header(h.date, h.time);
    SkippedLines skipped;
    std::string ema;
    int timeouts = 0;
    // Start and column come from the options, not from the header just read, so the user's choice
    // in the dialog counts. An offset past the end leaves no beats, and Finish refuses.
    for (std::size_t i = static_cast<std::size_t>(std::max(0, o.offset)); i < lines.size(); ++i) {
        const std::string line = Unquoted(lines[i]);
        std::optional<double> v;
        if (!line.empty()) {
            v = Number(Piece(line, o.column));
            if (!v) {
                skipped.AddRest(lines, i, kStoppedAtNonNumber);
                break;
            }
        }
        // An unreadable number has already left the loop, so a missing value here means an empty
        // line. A value of exactly 3000 is a time-out as well.
        if (!v || *v >= 3000) {
            if (++timeouts > kTimeoutMax) {
                return Refused(Diagnostic{DiagnosticKind::kTooManyTimeouts, static_cast<std::int64_t>(i) + 1,
                                          "Number of Timeouts is more than 1000!", 0});
            }
            // Time-outs do not advance the running time, so the marker carries the time of the
            // last beat, and consecutive time-outs share it.
            ema += ScientificText(rri.RunningTime()) + ' ' + std::to_string(timeouts) + "\r\n";
            continue;
        }
        // Negative values become beats of 1 ms, which leaves only 0 for the check below.
        const double rr = *v < 0 ? 1.0 : *v;
        if (rr <= 0) {
            skipped.Add(static_cast<std::int64_t>(i) + 1, kNotPositive);
            continue;
        }
        rri.Beat(rr);
    }
    Conversion out = Finish(std::move(rri), skipped);
    // A file with time-outs but no beats is refused and gets no markers.
    if (!out.refusal && timeouts > 0) out.markers = std::move(ema);
    return out;
}

}  // namespace shell::convert
