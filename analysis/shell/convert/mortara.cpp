// Mortara holter text exports: a "Patient demographics" header of key: value lines, then the beat table
// "Num Time label Fail" with the time in samples. The RRI file is named after the patient and the recording date;
// the header also gives the patient record.

#include "analysis/shell/convert/convert_text.h"
#include "common/strings.h"

#include <algorithm>
#include <filesystem>

namespace shell::convert {

namespace {

using namespace detail;

constexpr char kNotMortara[] = "Selected file is not a Mortara\u2122 TXT compatible file!";
constexpr char kTableHeader[] = "Num Time label Fail";

bool IsMortara(const std::vector<std::string_view>& lines) {
    return lines.size() >= 4 && lines[3] == "Patient demographics";
}

// Line `n` (1-based) of the source, empty when the file is shorter.
std::string_view LineAt(const std::vector<std::string_view>& lines, std::size_t n) {
    return n >= 1 && n <= lines.size() ? lines[n - 1] : std::string_view();
}

std::string After(const std::vector<std::string_view>& lines, std::size_t n) {
    return common::TextAfter(":", LineAt(lines, n));
}

struct Header {
    std::string name, date, time;
};

Header ReadHeader(const std::vector<std::string_view>& lines, std::vector<std::pair<std::string, std::string>>* shown) {
    Header h;
    for (std::size_t n = 6; n <= 22 && n <= lines.size(); ++n) {
        const std::string key = common::TextBefore(":", lines[n - 1]);
        const std::string value = CollapseBlanks(common::TextAfter(":", lines[n - 1]));
        if (shown) shown->emplace_back(CollapseBlanks(key + ":"), value);
        if (key == "Patient Name") h.name = value;
        if (key == "Record Date") {
            h.name += " ; " + value;
            h.date = value;
        }
        if (key == "Start Time") h.time = value;
    }
    return h;
}

// The output name: '/' and '\' become '-', then only blanks, '-', digits, ';' and the letters A-Z, a-z stay.
std::string CleanName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '-');
    std::replace(name.begin(), name.end(), '\\', '-');
    static const common::CharSet keep =
        common::MakeCharSet(" -;0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return common::KeepChars(name, keep);
}

struct Beat {
    std::optional<double> time;
    std::string label;
};

Beat ReadBeat(std::string_view line) {
    const std::string collapsed = CollapseBlanks(line);
    const auto f = SplitFields(collapsed, ' ', 4);
    return Beat{Number(f[1]), std::string(f[2])};
}

}  // namespace

Recognition RecognizeMortara(std::string_view source, const std::string&, Options stored) {
    const auto lines = SplitLines(source);
    if (!IsMortara(lines)) return NotRecognized(Refusal(kNotMortara, 4));
    Recognition r;
    r.dialog.caption = "Mortara\u2122 holter file";
    ReadHeader(lines, &r.dialog.header);
    r.options = stored;
    return r;
}

Conversion ConvertMortara(std::string_view source, const Options& o) {
    const auto lines = SplitLines(source);
    if (!IsMortara(lines)) return Refused(Refusal(kNotMortara, 4));
    if (o.samplingRate < 1) {
        return Refused(Diagnostic{DiagnosticKind::kBadSetting, 0,
                                  "The setting \"sampling rate\" of the section [Mortara Format] is " +
                                      std::to_string(o.samplingRate) +
                                      "; it must be at least 1 to convert a Mortara file.",
                                  0});
    }
    const double rate = o.samplingRate;
    const int nr = std::max(1, o.nrRRI);
    const Header h = ReadHeader(lines, nullptr);

    // The beat table starts one line after its column header; the start line is the first with a time.
    std::size_t i = 18;
    while (i < lines.size() && CollapseBlanks(lines[i]) != kTableHeader) ++i;
    if (i >= lines.size()) return Refused(Refusal(kNotMortara));
    i += 2;
    while (i < lines.size() && !ReadBeat(lines[i]).time) ++i;
    if (i >= lines.size()) return Refused(NoIntervals());
    const std::size_t start = i;

    double previous = *ReadBeat(lines[start]).time;
    double sum = 0;
    for (std::size_t k = start + 1; k < lines.size() && k <= start + static_cast<std::size_t>(nr); ++k) {
        if (const auto t = ReadBeat(lines[k]).time) {
            sum += (*t - previous) * 1000 / rate;
            previous = *t;
        }
    }
    double c = sum / nr;

    RriText rri;
    rri.Header(h.date, h.time);
    SkippedLines skipped;
    previous = *ReadBeat(lines[start]).time;
    const double m = o.maxDRRI;
    bool abnormal = false;
    for (std::size_t k = start + 1; k < lines.size(); ++k) {
        if (IsBlank(lines[k])) continue;
        const auto lineNo = static_cast<std::int64_t>(k) + 1;
        const Beat b = ReadBeat(lines[k]);
        if (!b.time) {
            skipped.Add(lineNo, "no number in the time column");
            continue;
        }
        double e = (*b.time - previous) * 1000 / rate;
        previous = *b.time;
        if (abnormal) e = c;  // the interval after an abnormal beat takes the previous interval
        if (e <= 0) {
            skipped.Add(lineNo, "interval of 0 ms or less");
            continue;
        }
        if (e >= 2000) {
            skipped.Add(lineNo, "interval of 2000 ms or more");
            continue;
        }
        const double low = c * (100 - m) / 100, high = c * (100 + m) / 100;
        if (b.label != "0" && o.removeEct && (e < low || e > high)) {
            e = c;
            rri.Beat(e);
        } else if (!o.removeEct || (low < e && e < high)) {
            rri.Beat(e);
        } else {
            rri.AddTime(e);  // a normal beat outside the band is not written; its time still passes
            skipped.Add(lineNo, "beat removed by the ectopic-beat correction");
        }
        c = e;
        abnormal = b.label != "0";
    }

    Conversion out = Finish(std::move(rri), skipped);
    if (out.refusal) return out;
    std::string record;
    auto add = [&record](std::string_view field) {
        record.append(field);
        record += "\r\n";
    };
    add(After(lines, 6));
    add(After(lines, 7));
    add(After(lines, 10));
    add("");
    add("");
    add(After(lines, 9));
    add(After(lines, 11));
    add(After(lines, 17) + ", " + After(lines, 18));
    for (std::size_t n = 12; n <= 15; ++n) add("  " + CollapseBlanks(LineAt(lines, n)));
    out.patientRecord = std::move(record);
    std::string base = CleanName(h.name);
    if (CollapseBlanks(base).empty()) base = std::filesystem::path(o.sourceName).stem().string();
    out.outputName = base + ".RRI";
    return out;
}

}  // namespace shell::convert
