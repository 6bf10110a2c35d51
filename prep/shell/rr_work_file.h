#pragma once
// The RR work file ("Temp.tmp" in the work folder): an optional first line with the recording's start date and
// time, then one line per detected beat, "<time ms>\t<RR ms>" with two decimals and '.' (CR LF line ends). The
// first beat and a beat after a gap too long to measure have RR 0.00. Loading it fills the beat list with the
// beats whose RR is not 0.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "prep/shell/beat_list.h"
#include "prep/shell/r_wave_detector.h"

namespace prep {

inline constexpr const char* kRrWorkFileName = "Temp.tmp";
inline constexpr const char* kEcgWorkFileName = "Temp1.tmp";
inline constexpr const char* kUnfilteredWorkFileName = "Temp4.tmp";
inline constexpr const char* kMarkerWorkFileName = "Temp.ema";
// The folder in the work folder where an import converts and detects, into work files of the same names, while the
// loaded recording keeps its own (detection_run.h).
inline constexpr const char* kImportFolderName = "Import";

// An RR work file and whether it was written with a first line; readers take that from here rather than from
// the settings of the moment.
struct RrWorkFile {
    std::filesystem::path path;
    bool has_first_line = false;
};

// Appends one beat line with its line end, "3850.00\t850.00" CR LF (the lines of the RRI file are the same).
void AppendRrLine(std::string& out, double time_ms, double rr_ms);

// Streaming writer: lines go to a temporary file beside the target; Commit replaces the target.
class RrWorkFileWriter {
public:
    // `first_line` is written first when given (the date/time line).
    RrWorkFileWriter(const std::filesystem::path& target, const std::optional<std::string>& first_line);
    void Write(std::span<const RrLine> lines);
    RrWorkFile Commit();
    std::int64_t LinesWritten() const { return lines_; }

private:
    common::AtomicOutFile out_;
    bool has_first_line_;
    std::int64_t lines_ = 0;
    std::string text_;
};

// Writes the whole file at once (tests, the repository).
RrWorkFile WriteRrWorkFile(const std::filesystem::path& target, std::span<const RrLine> lines,
                           const std::optional<std::string>& first_line);

// FileNalozi: what loading an RR work file gives.
struct RrWorkFileLoad {
    BeatList beats;
    double LastRrLineTime = 0.0;       // ms, time of the last line read (also of a line with RR 0)
    std::int64_t lines_read = 0;       // beat lines, RR 0 included
    std::vector<std::string> notices;  // informative messages (the capacity stop)
};

// Reads the file. Numbers may be separated by blanks or TABs; text after the two numbers of a line is ignored;
// blank lines are skipped. A line whose time or RR is not a number stops the load with common::UserError
// naming the line. Beyond kBeatCapacity beats no beat is stored (one notice); LastRrLineTime still comes from
// the last line.
RrWorkFileLoad FileNalozi(const RrWorkFile& file);

}  // namespace prep
