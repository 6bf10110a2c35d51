/*
 * Parses the event-marker and patient-record files of a recording and writes the latter back.
 * Parsing works on text in memory; the file readers load the whole file through one helper, which
 * turns a failed read into a UserError, and hand the text to the parser. Markers are gathered in
 * file order as parallel lists of times and labels, then sorted together. Unreadable marker lines
 * and a full list become notices in the result, not exceptions.
 */
#include "analysis/shell/side_files.h"

#include "analysis/shell/text_scan.h"
#include "common/atomic_file.h"
#include "common/file_util.h"
#include "common/numbers.h"
#include "common/user_error.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace shell {

namespace {

std::string ReadSideFile(const std::string& path) {
    auto text = common::ReadWholeFile(path);
    if (!text) throw common::UserError("Cannot read file " + path + ".");
    return std::move(*text);
}

// Length in bytes of one UTF-8 sequence starting at s[i], or 0 when the bytes there are none.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte alone fixes the length. 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1
    // could start only overlong forms, and nothing above 0xF4 occurs in UTF-8, so all of these
    // give 0.
    const std::size_t len = b0 < 0x80                    ? 1
                            : (b0 >= 0xC2 && b0 <= 0xDF) ? 2
                            : (b0 >= 0xE0 && b0 <= 0xEF) ? 3
                            : (b0 >= 0xF0 && b0 <= 0xF4) ? 4
                                                         : 0;
    // Tested before the loop so that s[i + k] stays inside the text; a sequence cut off at the end
    // counts as none.
    if (len == 0 || i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    }
    return len;
}

// Bytes of the first `chars` characters of a label: in UTF-8 text a character is one whole sequence (never
// split); 8-bit text counts bytes.
std::size_t LabelPrefixBytes(std::string_view s, std::size_t chars) {
    std::size_t cut = std::string_view::npos;
    std::size_t count = 0;
    // The scan runs on after the cut is found, since one invalid sequence anywhere makes the whole
    // label 8-bit text. With chars = 2, the bytes 61 C3 A9 62 give 3, while 61 E9 62 fail at E9
    // and give 2.
    for (std::size_t i = 0; i < s.size(); ++count) {
        if (count == chars && cut == std::string_view::npos) cut = i;
        const std::size_t len = Utf8SequenceAt(s, i);
        if (len == 0) return std::min(s.size(), chars);
        i += len;
    }
    return cut == std::string_view::npos ? s.size() : cut;
}

}  // namespace

std::string SideFilePath(std::string_view path, std::string_view extension) {
    // "a.dat" keeps "a.". A path under three characters keeps nothing; without the test the
    // unsigned subtraction would wrap.
    const std::size_t keep = path.size() >= 3 ? path.size() - 3 : 0;
    return std::string(path.substr(0, keep)) + std::string(extension);
}

MarkerFileContents ParseEventMarkers(std::string_view text) {
    std::vector<double> times;
    std::vector<std::string> labels;
    long long skipped = 0;
    bool full = false;
    scan::LineCursor cursor(text);
    std::string_view line;
    while (cursor.Next(line)) {
        std::size_t i = 0;
        while (i < line.size() && scan::IsBlankOrTab(line[i])) ++i;
        if (i == line.size()) continue;  // blank line
        std::size_t e = i;
        while (e < line.size() && !scan::IsBlankOrTab(line[e])) ++e;
        const auto ms = common::ParseDouble(line.substr(i, e - i));
        if (!ms) {
            ++skipped;
            continue;
        }
        // Checked after the time has parsed, so blank or unreadable lines behind the last marker
        // that fits do not raise the capacity notice; one more valid marker does.
        if (times.size() >= static_cast<std::size_t>(kMarkerCapacity)) {
            full = true;
            break;
        }
        // The rest still begins with the separator, which therefore counts towards the label
        // limit. TABs go after the cut: "1500", TAB, "Start" gives 1.5 s and "Start", whereas a
        // blank as separator stays in the label.
        const std::string_view rest = line.substr(e);
        std::string label(rest.substr(0, LabelPrefixBytes(rest, kMarkerLabelMax)));
        label.erase(std::remove(label.begin(), label.end(), '\t'), label.end());
        times.push_back(*ms / 1000.0);
        labels.push_back(std::move(label));
    }

    MarkerFileContents out;
    std::vector<std::size_t> order(times.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indices keeps each label with its time, and the stable sort leaves markers of equal
    // time in file order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
    out.times.reserve(order.size());
    out.labels.reserve(order.size());
    for (std::size_t k : order) {
        out.times.push_back(times[k]);
        out.labels.push_back(std::move(labels[k]));
    }
    if (skipped > 0) {
        out.notices.push_back(
            std::to_string(skipped) +
            (skipped == 1 ? " line of the event-marker file has" : " lines of the event-marker file have") +
            " no valid time and " + (skipped == 1 ? "was" : "were") + " skipped.");
    }
    if (full)
        out.notices.push_back("The event-marker file holds more than 1000 markers; only the first 1000 were read.");
    return out;
}

MarkerFileContents ReadEventMarkerFile(const std::string& path) { return ParseEventMarkers(ReadSideFile(path)); }

OneBased<std::string, 12> ParsePatientRecord(std::string_view text) {
    OneBased<std::string, 12> record{};
    scan::LineCursor cursor(text);
    std::string_view line;
    for (int i = 1; i <= 12 && cursor.Next(line); ++i) record[i] = std::string(line);
    return record;
}

OneBased<std::string, 12> ReadPatientRecordFile(const std::string& path) {
    return ParsePatientRecord(ReadSideFile(path));
}

std::string FormatPatientRecord(const OneBased<std::string, 12>& record) {
    std::string out;
    for (int i = 1; i <= 12; ++i) {
        std::string field = record[i];
        // CR and LF are replaced one by one, so a CR LF pair inside a field becomes two blanks.
        std::replace(field.begin(), field.end(), '\r', ' ');
        std::replace(field.begin(), field.end(), '\n', ' ');
        out += field;
        out += "\r\n";
    }
    return out;
}

void WritePatientRecordFile(const std::string& path, const OneBased<std::string, 12>& record) {
    common::WriteFileAtomic(path, FormatPatientRecord(record));
}

}  // namespace shell
