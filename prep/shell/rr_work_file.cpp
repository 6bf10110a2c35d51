/*
 * Writes and reads the text file of beat times and RR intervals. The writer streams lines into an
 * atomic output, and Commit both replaces the target and returns an RrWorkFile that records
 * whether a first line was written. FileNalozi needs that flag to know whether to skip a line,
 * since it does not guess from the content. Times are ms in the file and seconds in the beat list;
 * RR is ms in both.
 */
#include "prep/shell/rr_work_file.h"

#include "common/numbers.h"
#include "common/user_error.h"

#include <fstream>

namespace prep {

// The first line must go out before any Write. An empty string still counts as one: a blank line
// is written and skipped again on loading.
RrWorkFileWriter::RrWorkFileWriter(const std::filesystem::path& target, const std::optional<std::string>& first_line)
    : out_(target), has_first_line_(first_line.has_value()) {
    if (first_line) {
        out_.Write(*first_line);
        out_.Write("\r\n");
    }
}

// The work file, the repository entry and the RRI file all take their beat lines from here, so a
// format change reaches all three.
void AppendRrLine(std::string& out, double time_ms, double rr_ms) {
    common::AppendFixed(out, time_ms, 2);
    out += '\t';
    common::AppendFixed(out, rr_ms, 2);
    out += "\r\n";
}

void RrWorkFileWriter::Write(std::span<const RrLine> lines) {
    text_.clear();
    for (const RrLine& l : lines) AppendRrLine(text_, l.time_ms, l.rr_ms);
    out_.Write(text_);
    lines_ += static_cast<std::int64_t>(lines.size());
}

RrWorkFile RrWorkFileWriter::Commit() {
    out_.Commit();
    return RrWorkFile{out_.Target(), has_first_line_};
}

RrWorkFile WriteRrWorkFile(const std::filesystem::path& target, std::span<const RrLine> lines,
                           const std::optional<std::string>& first_line) {
    RrWorkFileWriter w(target, first_line);
    w.Write(lines);
    return w.Commit();
}

namespace {

// CR is included because the file is read in binary mode, where getline leaves the CR of a CR LF
// on the line.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next blank-separated token of `line` from `pos`.
std::string_view NextToken(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

}  // namespace

RrWorkFileLoad FileNalozi(const RrWorkFile& file) {
    std::ifstream in(file.path, std::ios::binary);
    if (!in) throw common::UserError("Cannot read file " + file.path.string() + ": the file cannot be opened");
    RrWorkFileLoad load;
    std::string line;
    std::int64_t line_no = 0;
    bool skipped_first = !file.has_first_line;
    bool full = false;
    while (std::getline(in, line)) {
        // Counts the first line and blank lines too, so an error names the line's real position in
        // the file.
        ++line_no;
        if (!skipped_first) {
            skipped_first = true;
            continue;
        }
        std::string_view v(line);
        std::size_t pos = 0;
        const std::string_view t_text = NextToken(v, pos);
        if (t_text.empty()) continue;
        const std::string_view rr_text = NextToken(v, pos);
        const auto t = common::ParseDouble(t_text);
        const auto rr = rr_text.empty() ? std::nullopt : common::ParseDouble(rr_text);
        if (!t || !rr)
            throw common::UserError("Line " + std::to_string(line_no) + " of the RR work file " + file.path.string() +
                                    " is not a beat time and an RR interval.");
        ++load.lines_read;
        // Set before the RR 0 and capacity checks: a last line "60000.00", TAB, "0.00" stores no
        // beat but still gives 60000 as the last time.
        load.LastRrLineTime = *t;
        if (*rr == 0.0 || full) continue;
        // Tested when one more beat arrives, so a file with exactly kBeatCapacity beats gives no
        // notice.
        if (load.beats.BeatCount() >= kBeatCapacity) {
            // The list is full; the rest of the file still gives the recording's length.
            full = true;
            load.notices.push_back("The recording holds more than " + std::to_string(kBeatCapacity) +
                                   " beats; only the first " + std::to_string(kBeatCapacity) + " were loaded.");
            continue;
        }
        load.beats.BeatTime.push_back(*t / 1000.0);
        load.beats.BeatRR.push_back(*rr);
    }
    // getline ends the loop on a read error as well as at the end of the file; without this test a
    // cut-off list would pass as complete.
    if (in.bad()) throw common::UserError("Cannot read file " + file.path.string() + ": read error");
    return load;
}

}  // namespace prep
