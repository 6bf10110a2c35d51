// Beat lists exported by other analysis programs, converted without options: Nerve-Express HRV files (tagged text
// with intervals in seconds and level lines that become event markers), Freeze-Framer DAT files (one trend value
// per line between two keyword lines) and MiniAnalysis ASC files (a TAB-separated event table of beat times).

#include "analysis/shell/convert/convert_text.h"
#include "common/numbers.h"
#include "common/strings.h"

#include <array>

namespace shell::convert {

namespace {

using namespace detail;

constexpr char kNotNerveExpress[] = "Selected file is not a Nerve-Ekspress\u00ae compatible file!";
constexpr char kNotFreezeFramer[] = "Selected file is not a Freeze-Framer\u00ae compatible file!";
constexpr char kNotMiniAnalysis[] = "Selected file is not a MiniAnalysis\u00ae compatible file!";

// ---- Nerve-Express

// Index of the line after "<DATA>", or nothing when the file is not a Nerve-Express file.
std::optional<std::size_t> NerveExpressData(const std::vector<std::string_view>& lines) {
    if (lines.size() < 2 || lines[1] != "<RECORDS>") return std::nullopt;
    std::size_t i = 2;
    while (i < lines.size() && common::TextBefore(">", lines[i]) != "<date") ++i;
    while (i < lines.size() && lines[i] != "<DATA>") ++i;
    if (i >= lines.size()) return std::nullopt;
    return i + 1;
}

std::string NumberChars(std::string_view line) {
    static const common::CharSet digits = common::MakeCharSet("0123456789.,");
    return common::KeepChars(line, digits);
}

// ---- MiniAnalysis

std::vector<std::string_view> TabFields(std::string_view line) {
    return SplitFields(line, '\t', CountChar(line, '\t') + 1);
}

// The second field without thousands separators, as a number.
std::optional<double> EventTime(std::string_view line) {
    const auto f = TabFields(line);
    if (f.size() < 2) return std::nullopt;
    return Number(common::DropChar(f[1], ','));
}

bool MiniAnalysisHeader(const std::vector<std::string_view>& lines) {
    if (lines.empty()) return false;
    const auto f = TabFields(lines[0]);
    return Number(f[0]) || f.size() == 18;
}

}  // namespace

Recognition RecognizeNerveExpress(std::string_view source, const std::string&, Options stored) {
    if (!NerveExpressData(SplitLines(source))) return NotRecognized(Refusal(kNotNerveExpress, 2));
    Recognition r;
    r.options = stored;
    return r;
}

Conversion ConvertNerveExpress(std::string_view source, const Options&) {
    const auto lines = SplitLines(source);
    const auto data = NerveExpressData(lines);
    if (!data) return Refused(Refusal(kNotNerveExpress, 2));
    // The date line alone is no valid RRI header (it has no time of day), so the RRI file starts with the beats.
    RriText rri;
    SkippedLines skipped;
    std::string ema;
    std::string timeText = "0";
    std::array<bool, 4> written{};
    for (std::size_t i = *data; i < lines.size() && lines[i] != "</DATA>"; ++i) {
        const std::string_view line = lines[i];
        if (line.find('s') != std::string_view::npos) {
            const std::string level = NumberChars(line);
            if (level.empty()) continue;
            // Four markers at most: the first level 0, the first level above 0, above 1 and above 2.
            const std::array<bool, 4> cases{level == "0", level != "0", level != "0" && level != "1",
                                            level != "0" && level != "1" && level != "2"};
            for (std::size_t c = 0; c < cases.size(); ++c) {
                if (cases[c] && !written[c]) {
                    ema += timeText + '\t' + level + "\r\n";
                    written[c] = true;
                }
            }
        } else if (line.find('d') != std::string_view::npos) {
            const auto seconds = Number(NumberChars(line));
            if (!seconds) {
                skipped.AddRest(lines, i, kStoppedAtNonNumber);
                break;
            }
            const double rr = *seconds * 1000;
            if (rr <= 0) {
                skipped.Add(static_cast<std::int64_t>(i) + 1, kNotPositive);
                continue;
            }
            rri.Beat(rr);
            timeText = common::FormatFixed(rri.RunningTime(), 2);
        }
    }
    Conversion out = Finish(std::move(rri), skipped);
    if (!out.refusal && !ema.empty()) out.markers = std::move(ema);
    return out;
}

Recognition RecognizeFreezeFramer(std::string_view source, const std::string&, Options stored) {
    const auto lines = SplitLines(source);
    if (lines.size() < 2 || !common::ContainsWord("faTrendIBI", lines[1]))
        return NotRecognized(Refusal(kNotFreezeFramer, 2));
    Recognition r;
    r.options = stored;
    return r;
}

Conversion ConvertFreezeFramer(std::string_view source, const Options&) {
    const auto lines = SplitLines(source);
    if (lines.size() < 2 || !common::ContainsWord("faTrendIBI", lines[1])) return Refused(Refusal(kNotFreezeFramer, 2));
    RriText rri;
    SkippedLines skipped;
    for (std::size_t i = 2; i < lines.size() && !common::ContainsWord("faTrendTRG", lines[i]); ++i) {
        if (IsBlank(lines[i])) continue;
        const auto v = Number(lines[i]);
        if (!v) {
            std::size_t end = i;
            while (end < lines.size() && !common::ContainsWord("faTrendTRG", lines[end])) ++end;
            skipped.AddRest(std::vector<std::string_view>(lines.begin(), lines.begin() + static_cast<long>(end)), i,
                            kStoppedAtNonNumber);
            break;
        }
        // Trend samples are used as they are (no limit, 0 kept), but the loader refuses a negative one, so it is
        // passed over and counted like the intervals the other converters cannot use.
        if (*v < 0) {
            skipped.Add(static_cast<std::int64_t>(i) + 1, kNegative);
            continue;
        }
        rri.Beat(*v);
    }
    return Finish(std::move(rri), skipped);
}

Recognition RecognizeMiniAnalysis(std::string_view source, const std::string&, Options stored) {
    if (!MiniAnalysisHeader(SplitLines(source))) return NotRecognized(Refusal(kNotMiniAnalysis, 1));
    Recognition r;
    r.options = stored;
    return r;
}

Conversion ConvertMiniAnalysis(std::string_view source, const Options&) {
    const auto lines = SplitLines(source);
    if (!MiniAnalysisHeader(lines)) return Refused(Refusal(kNotMiniAnalysis, 1));
    const auto first = EventTime(lines[0]);
    if (!first) return Refused(Refusal(kNotMiniAnalysis, 1));
    double previous = *first, lastInterval = 0;
    RriText rri;
    SkippedLines skipped;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (IsBlank(lines[i])) continue;
        const auto lineNo = static_cast<std::int64_t>(i) + 1;
        const auto t = EventTime(lines[i]);
        if (!t) return Refused(Refusal(kNotMiniAnalysis, lineNo));
        const double r = *t - previous;
        if (r <= 0)
            skipped.Add(lineNo, "beat time not increasing");
        else if (!(r > lastInterval / 2))
            skipped.Add(lineNo, "interval not more than half the previous one");
        else {
            // The first column is the file's own time, not a running sum.
            rri.Line(common::FormatFixed(*t, 2) + '\t' + common::FormatFixed(r, 2));
            ++rri.beats;
        }
        previous = *t;
        lastInterval = r;
    }
    return Finish(std::move(rri), skipped);
}

}  // namespace shell::convert
