// Two holter beat lists that need no options but a look at the file: the Philips-Zymed export (a code letter and
// an interval in sample units per line) and the Del Mar Reynolds export (beat time, interval and a third value
// in seconds per line).

#include "analysis/shell/convert/convert_text.h"
#include "analysis/shell/text_scan.h"
#include "common/numbers.h"
#include "common/strings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace shell::convert {

namespace {

using namespace detail;

constexpr std::size_t kListLineMax = 80;
constexpr char kNotZymed[] = "Selected file is not a Philips-Zymed compatible file!";
constexpr char kNotReynolds[] = "Selected file is not a Del Mar Reynolds compatible file!";

bool IsZymed(const std::vector<std::string_view>& lines) {
    return !lines.empty() && common::ContainsWord("Study", lines[0]);
}

Recognition PreviewOnly(const std::vector<std::string_view>& lines, std::size_t count, Options stored) {
    Recognition r;
    r.dialog.caption = "TXT Files";
    for (std::size_t i = 0; i < lines.size() && i < count; ++i) r.dialog.preview.emplace_back(lines[i]);
    r.dialog.preview.emplace_back(kPreviewEnd);
    r.options = stored;
    return r;
}

// The first three blank- or TAB-separated numbers at the start of a line.
std::optional<std::array<double, 3>> ThreeNumbers(std::string_view line) {
    std::array<double, 3> v{};
    for (double& x : v) {
        line = scan::TrimBlanks(line);
        std::size_t end = 0;
        while (end < line.size() && !scan::IsBlankOrTab(line[end])) ++end;
        const auto n = Number(line.substr(0, end));
        if (!n) return std::nullopt;
        x = *n;
        line.remove_prefix(end);
    }
    return v;
}

// The Reynolds file opens with three numbers that are no beat; the first data line follows.
bool IsReynolds(const std::vector<std::string_view>& lines) {
    return !lines.empty() && ThreeNumbers(lines[0]) && (lines.size() < 2 || ThreeNumbers(lines[1]));
}

}  // namespace

Recognition RecognizeZymed(std::string_view source, const std::string&, Options stored) {
    const auto lines = SplitLines(source, kListLineMax);
    if (!IsZymed(lines)) return NotRecognized(Refusal(kNotZymed, 1));
    return PreviewOnly(lines, 4, stored);
}

Conversion ConvertZymed(std::string_view source, const Options& o) {
    const auto lines = SplitLines(source, kListLineMax);
    if (!IsZymed(lines)) return Refused(Refusal(kNotZymed, 1));
    std::size_t i = 0;
    while (i < lines.size() && (lines[i].empty() || lines[i][0] != 'Q')) ++i;
    if (i >= lines.size()) return Refused(Refusal(kNotZymed));
    static const common::CharSet capitals = common::MakeCharSet("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    RriText rri;
    SkippedLines skipped;
    double pending = 0;
    for (++i; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty()) continue;
        const char code = line[0];
        if (code != 'V' && code != 'A' && code != 'Q') continue;
        const auto value = common::ParseInt(common::DropChars(line, capitals));
        if (!value) {
            skipped.AddRest(lines, i, "the data ended at a line whose value is not a whole number");
            break;
        }
        const auto v = static_cast<double>(*value);
        if (code == 'V' || (code == 'A' && pending == 0)) {
            pending = v;
            continue;
        }
        if (code != 'Q') continue;
        double e = pending != 0 ? (pending + v) / 2 : v;
        if (e != 0) {
            e = std::min(std::abs(e) * o.scale, 3000.0);
            if (o.dataFormat == kHeartRate) e = 60000.0 / e;
            rri.Beat(e);
            if (pending != 0) rri.Beat(e);
        }
        pending = 0;
    }
    return Finish(std::move(rri), skipped);
}

Recognition RecognizeReynolds(std::string_view source, const std::string&, Options stored) {
    const auto lines = SplitLines(source, kListLineMax);
    if (!IsReynolds(lines)) return NotRecognized(Refusal(kNotReynolds, 1));
    return PreviewOnly(lines, 21, stored);
}

Conversion ConvertReynolds(std::string_view source, const Options&) {
    const auto lines = SplitLines(source, kListLineMax);
    if (!IsReynolds(lines)) return Refused(Refusal(kNotReynolds, 1));
    RriText rri;
    SkippedLines skipped;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (IsBlank(lines[i])) continue;
        const auto v = ThreeNumbers(lines[i]);
        if (!v) {
            skipped.AddRest(lines, i, "the data ended at a line that does not start with three numbers");
            break;
        }
        const double rr = std::min(std::abs((*v)[1] * 1000), 3000.0);
        if (rr <= 0) {
            skipped.Add(static_cast<std::int64_t>(i) + 1, kNotPositive);
            continue;
        }
        // The first column is the file's own beat time in ms, not a running sum.
        rri.Line(common::FormatFixed((*v)[0] * 1000, 3) + '\t' + common::FormatFixed(rr, 3));
        ++rri.beats;
    }
    return Finish(std::move(rri), skipped);
}

}  // namespace shell::convert
