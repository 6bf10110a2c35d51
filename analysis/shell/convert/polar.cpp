// Polar heart-rate monitor files: bracketed sections of key=value lines, lap times and notes, and the beats in
// the section "[HRData]". Laps become event markers.

#include "analysis/shell/convert/convert_text.h"
#include "analysis/shell/session.h"
#include "analysis/shell/text_scan.h"
#include "common/numbers.h"
#include "common/strings.h"

#include <string>

namespace shell::convert {

namespace {

using namespace detail;

constexpr std::size_t kPolarLineMax = 80;
constexpr char kNotPolar[] = "Selected file is not a Polar compatible file!";
constexpr char kData[] = "[HRData]";

// Index of the "[HRData]" line, or lines.size().
std::size_t DataLine(const std::vector<std::string_view>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == kData) return i;
    return lines.size();
}

// A section's lines end at an empty line, at the next "[" line or at the end of the file.
bool EndsSection(std::string_view line) { return line.empty() || line.front() == '['; }

// A lap time h:m:s, m:s or s (seconds may carry decimals), in seconds.
std::optional<double> LapSeconds(std::string_view text) {
    const std::vector<std::string_view> parts = [&] {
        std::vector<std::string_view> p;
        std::size_t at;
        while ((at = text.find(':')) != std::string_view::npos) {
            p.push_back(text.substr(0, at));
            text.remove_prefix(at + 1);
        }
        p.push_back(text);
        return p;
    }();
    if (parts.size() > 3) return std::nullopt;
    double total = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        std::optional<double> v = Number(parts[i]);
        if (!last) {
            const auto whole = common::ParseInt(parts[i]);
            v = whole ? std::optional<double>(static_cast<double>(*whole)) : std::nullopt;
        }
        if (!v || *v < 0) return std::nullopt;
        total = total * 60 + *v;
    }
    return total;
}

}  // namespace

Recognition RecognizePolar(std::string_view source, const std::string&, Options stored) {
    Recognition r;
    const auto lines = SplitLines(source, kPolarLineMax);
    const std::size_t data = DataLine(lines);
    if (data == lines.size()) {
        r.refusal = Refusal(kNotPolar);
        return r;
    }
    r.dialog.caption = "Polar Compatible Files";
    for (std::size_t i = data; i < lines.size() && i <= data + 10; ++i) r.dialog.preview.emplace_back(lines[i]);
    r.dialog.preview.emplace_back(kPreviewEnd);
    r.options = stored;
    return r;
}

Conversion ConvertPolar(std::string_view source, const Options& options) {
    const auto lines = SplitLines(source, kPolarLineMax);
    const std::size_t data = DataLine(lines);
    if (data == lines.size()) return Refused(Refusal(kNotPolar));

    std::string date, time;
    double startDelay = 0;
    std::vector<double> laps;  // ms
    std::vector<std::string> notes(kMarkerCapacity);
    for (std::size_t i = 0; i < data; ++i) {
        const std::string_view line = lines[i];
        const std::string key = common::TextBefore("=", line);
        const std::string value = common::TextAfter("=", line);
        if (key == "Date") date = value;
        if (key == "StartTime") time = common::TextBefore(".", value);
        if (key == "StartDelay") startDelay = Number(value).value_or(0.0);
        if (line == "[IntTimes]") {
            for (; i + 1 < data && !EndsSection(lines[i + 1]); ++i) {
                const std::string_view lap = lines[i + 1];
                if (lap.find(':') == std::string_view::npos) continue;  // the rows of lap figures
                const auto s = LapSeconds(common::TextBefore("\t", lap));
                if (s && laps.size() < static_cast<std::size_t>(kMarkerCapacity))
                    laps.push_back(*s * 1000 - startDelay);
            }
        } else if (line == "[IntNotes]") {
            for (; i + 1 < data && !EndsSection(lines[i + 1]); ++i) {
                const std::string_view note = lines[i + 1];
                const auto n = common::ParseInt(common::TextBefore("\t", note));
                if (n && *n >= 1 && *n <= kMarkerCapacity)
                    notes[static_cast<std::size_t>(*n - 1)] = common::TextAfter("\t", note);
            }
        }
    }

    RriText rri;
    rri.Header(date, time);
    SkippedLines skipped;
    for (std::size_t i = data + 1; i < lines.size(); ++i) {
        const std::string_view line = scan::TrimBlanks(lines[i]);
        if (line.empty()) continue;
        std::size_t end = 0;
        while (end < line.size() && !scan::IsBlankOrTab(line[end])) ++end;
        const auto v = Number(line.substr(0, end));
        if (!v) {
            skipped.AddRest(lines, i, kStoppedAtNonNumber);
            break;
        }
        if (*v <= 0) {  // 0 is no beat; a negative value is no interval nor heart rate
            skipped.Add(static_cast<std::int64_t>(i) + 1, kNotPositive);
            continue;
        }
        rri.Beat(options.dataFormat == kHeartRate ? 60000.0 / *v : *v);
    }

    Conversion out = Finish(std::move(rri), skipped);
    if (!out.refusal && !laps.empty()) {
        std::string ema;
        for (std::size_t k = 0; k < laps.size(); ++k) {
            ema += std::to_string(common::Round(laps[k]));
            ema += '\t';
            ema += notes[k];
            ema += "\r\n";
        }
        out.markers = std::move(ema);
    }
    return out;
}

}  // namespace shell::convert
