// Burdick holter beat lists ("Msec,Beat,RR,HR"), with the optional correction of ectopic and missing beats: an
// interval that leaves the band of +-"max. dRRI" percent around the last written one is replaced by the interval
// of the line's heart-rate column.

#include "analysis/shell/convert/convert_text.h"
#include "common/numbers.h"
#include "common/strings.h"

#include <algorithm>
#include <filesystem>

namespace shell::convert {

namespace {

using namespace detail;

constexpr char kNotBurdick[] = "Selected file is not a Burdick\u2122 TXB compatible file!";
constexpr char kHeaderLine[] = "Msec,Beat,RR,HR";

// The column value as an interval in ms: times the gain, a negative value becomes 1, a heart rate turns into its
// interval. Nothing for a heart rate of 0.
std::optional<double> Interval(double field, const Options& o) {
    double v = field * o.gain;
    if (v < 0) v = 1.0;
    if (v <= 0) return std::nullopt;
    return o.dataFormat == kHeartRate ? 60000.0 / v : v;
}

}  // namespace

Recognition RecognizeBurdick(std::string_view source, const std::string& path, Options stored) {
    const auto lines = SplitLines(source);
    if (lines.empty() || lines[0] != kHeaderLine) return NotRecognized(Refusal(kNotBurdick, 1));
    Recognition r;
    r.dialog.caption = "Burdick\u2122 holter file";
    r.dialog.fileLabel = std::filesystem::path(path).filename().string();
    for (std::size_t i = 0; i < lines.size() && i < 12; ++i) {
        r.dialog.preview.push_back(PreviewFields(lines[i], ',', CountChar(lines[i], ',') + 1));
    }
    r.dialog.preview.emplace_back(kPreviewEnd);
    r.options = stored;
    return r;
}

Conversion ConvertBurdick(std::string_view source, const Options& o) {
    const auto lines = SplitLines(source);
    if (lines.empty() || lines[0] != kHeaderLine) return Refused(Refusal(kNotBurdick, 1));
    const auto first = static_cast<std::size_t>(std::max(0, o.offset));
    if (first >= lines.size()) return Refused(Refusal(kNotBurdick));
    const std::string line = CollapseBlanks(lines[first]);
    if (!Number(common::TextAfterLast(",", line)))
        return Refused(Refusal(kNotBurdick, static_cast<std::int64_t>(first) + 1));
    const int n = CountChar(line, ',') + 1;
    const auto column = static_cast<std::size_t>(std::clamp(o.column, 0, n - 1));

    // The first reference: the second line's interval, with the same gain and heart-rate rule as the data.
    double ref = 0;
    if (lines.size() > 1) {
        if (const auto v = Number(SplitFields(lines[1], ',', n)[column])) ref = Interval(*v, o).value_or(0.0);
    }
    const double m = o.maxDRRI;
    RriText rri;
    SkippedLines skipped;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (IsBlank(lines[i])) continue;
        const auto lineNo = static_cast<std::int64_t>(i) + 1;
        const auto fields = SplitFields(lines[i], ',', std::max(n, 4));
        const auto field = Number(fields[column]);
        if (!field) {
            skipped.Add(lineNo, kNotANumber);
            continue;
        }
        auto v = Interval(*field, o);
        if (!v) {
            skipped.Add(lineNo, kNotPositive);
            continue;
        }
        if (o.removeEct && !(ref * (100 - m) / 100 <= *v && *v <= ref * (100 + m) / 100)) {
            const auto hr = Number(fields[3]);
            // "-1" marks a beat without a heart rate; it is no rate like any other value of 0 or less.
            const double rounded =
                hr && *hr * o.gain > 0 ? static_cast<double>(common::Round(60000.0 / (*hr * o.gain))) : 0;
            if (rounded <= 0) {
                skipped.Add(lineNo, "beat removed by the ectopic-beat correction without a usable heart rate");
                continue;
            }
            v = rounded;
        }
        rri.Beat(*v);
        ref = *v;
    }
    return Finish(std::move(rri), skipped);
}

}  // namespace shell::convert
