#pragma once
// The RRI file as the preparation program writes it: an optional first line "<date>\t<H:MM:SS>", then one line
// "<BeatTime x 1000>\t<BeatRR>" (two decimals, '.') for every beat of the list whose RR is not 0. The analysis
// program rebuilds beat times from the intervals with time 0 at the first written beat, so the first line
// carries the clock time of that beat, and the event-marker file written beside the RRI holds marker times in ms
// relative to it (earlier markers at 0): a marker on a beat here lies on the same beat there.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "prep/shell/beat_list.h"
#include "prep/shell/start_time.h"

namespace prep {

struct RriText {
    std::string text;
    std::int64_t beats_written = 0;
    std::optional<double> first_beat_time;  // s from the start of the ECG work file
    bool has_first_line = false;
};

// The text of the RRI file for the beat list (CR LF line ends).
RriText FormatRriText(const BeatList& beats, const RecordingStartInfo& start);

// The text of the event-marker file: "<ms>\t<label>" per marker, ms relative to `origin_seconds`, never negative.
std::string FormatMarkerText(const MarkerList& markers, double origin_seconds);

// Where FileSave writes: a path of a repository entry (".rpr") becomes <RrDir>/<name>.rri.
std::filesystem::path SavePathFor(const std::filesystem::path& rri_file_path, const std::filesystem::path& rr_dir);
// The marker file of an RRI path: <RrOutputDir>/<RRI file name without its last three characters>ema.
std::filesystem::path MarkerPathFor(const std::filesystem::path& rri_path, const std::filesystem::path& rr_output_dir);

// Writes the RRI file atomically. A list without any interval is refused (common::UserError) and nothing is
// written: the analysis program cannot open such a file, and an existing file must not be replaced by it.
RriText WriteRriFile(const std::filesystem::path& path, const BeatList& beats, const RecordingStartInfo& start);

// FileSave: the RRI file and, when the recording has markers, its event-marker file (both atomic).
// FileSaveAs writes the RRI file alone (WriteRriFile). The overwrite question is the window's.
struct FileSaveResult {
    RriText rri;
    bool markers_written = false;
};
FileSaveResult FileSave(const std::filesystem::path& rri_path, const std::filesystem::path& marker_path,
                        const BeatList& beats, const MarkerList& markers, const RecordingStartInfo& start);

}  // namespace prep
