#pragma once
// The two side files of a recording, named by replacing the last three characters of its path: the event-marker
// file ("ema": time in ms, TAB, label, one marker per line) and the patient-record file ("rec": twelve lines).

#include "analysis/shell/session.h"

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// `path` with its last three characters replaced by `extension` ("ema", "rec"), whatever their case.
std::string SideFilePath(std::string_view path, std::string_view extension);

// Markers read from an event-marker file, sorted by time (seconds).
struct MarkerFileContents {
    std::vector<double> times;         // elapsed s
    std::vector<std::string> labels;   // at most 80 characters, TABs removed
    std::vector<std::string> notices;  // lines skipped, capacity stop
};

// Reads markers from text: per line a time in ms, then the rest of the line as the label (its first 80
// characters, then every TAB removed). A line whose time is not a number is skipped and counted in one notice;
// blank lines are ignored. Reading stops at kMarkerCapacity markers with one notice.
MarkerFileContents ParseEventMarkers(std::string_view text);

// The same from a file. Throws common::UserError when the file cannot be read.
MarkerFileContents ReadEventMarkerFile(const std::string& path);

// Twelve fields from text: the first twelve lines in order; missing lines leave their fields empty.
OneBased<std::string, 12> ParsePatientRecord(std::string_view text);

// The same from a file. Throws common::UserError when the file cannot be read.
OneBased<std::string, 12> ReadPatientRecordFile(const std::string& path);

// The file text: exactly twelve lines with CR LF. A line break inside a field would shift every later field, so
// each CR or LF in a field is written as a blank.
std::string FormatPatientRecord(const OneBased<std::string, 12>& record);

// Writes the patient-record file atomically. Throws common::UserError on failure.
void WritePatientRecordFile(const std::string& path, const OneBased<std::string, 12>& record);

}  // namespace shell
