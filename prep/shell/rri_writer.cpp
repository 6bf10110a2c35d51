/*
 * Turns the beat list and the markers into the RRI text and the marker text, and saves them. The
 * first beat with a non-zero RR links the two: FormatRriText reports its time, which sets the
 * clock time in the first line, and FileSave hands it on as the origin of the marker times.
 */
#include "prep/shell/rri_writer.h"

#include "common/atomic_file.h"
#include "common/numbers.h"
#include "common/user_error.h"
#include "prep/shell/rr_work_file.h"

namespace prep {

RriText FormatRriText(const BeatList& beats, const RecordingStartInfo& start) {
    RriText out;
    // Kept apart because the first line, which goes in front, depends on a beat found during the
    // loop.
    std::string body;
    for (std::int64_t i = 0; i < beats.BeatCount(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        // With beats at 1.00 s (RR 0) and 1.85 s (RR 850), the first is skipped and
        // first_beat_time becomes 1.85.
        if (beats.BeatRR[k] == 0.0) continue;
        if (!out.first_beat_time) out.first_beat_time = beats.BeatTime[k];
        AppendRrLine(body, beats.BeatTime[k] * 1000.0, beats.BeatRR[k]);
        ++out.beats_written;
    }
    if (out.first_beat_time) {
        if (auto line = FirstLineText(start, *out.first_beat_time)) {
            out.text = *line + "\r\n";
            out.has_first_line = true;
        }
    }
    out.text += body;
    return out;
}

std::string FormatMarkerText(const MarkerList& markers, double origin_seconds) {
    std::string text;
    for (std::int64_t i = 0; i < markers.MarkerCount(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        // With origin 1.85, a marker at 2.50 s gives 650.00; one at 1.00 s would give -850 and is
        // written as 0.00.
        double ms = (markers.MarkerTimes[k] - origin_seconds) * 1000.0;
        if (ms < 0.0) ms = 0.0;
        common::AppendFixed(text, ms, 2);
        text += '\t';
        text += markers.MarkerLabels[k];
        text += "\r\n";
    }
    return text;
}

std::filesystem::path SavePathFor(const std::filesystem::path& rri_file_path, const std::filesystem::path& rr_dir) {
    const std::string name = rri_file_path.filename().string();
    // Redirects "a.rpr" to "a.rri" in `rr_dir`, so a save after a restore does not overwrite the
    // entry's beat list.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".rpr") == 0)
        return rr_dir / (name.substr(0, name.size() - 3) + "rri");
    return rri_file_path;
}

std::filesystem::path MarkerPathFor(const std::filesystem::path& rri_path, const std::filesystem::path& rr_output_dir) {
    const std::string name = rri_path.filename().string();
    // Cuts three characters without looking at them: "rec.rri" gives "rec.ema", and a name shorter
    // than three gives plain "ema".
    const std::string base = name.size() >= 3 ? name.substr(0, name.size() - 3) : std::string();
    return rr_output_dir / (base + "ema");
}

RriText WriteRriFile(const std::filesystem::path& path, const BeatList& beats, const RecordingStartInfo& start) {
    RriText t = FormatRriText(beats, start);
    if (t.beats_written == 0)
        throw common::UserError("There are no RR intervals to save: " + path.string() + " was not written.");
    common::WriteFileAtomic(path, t.text);
    return t;
}

FileSaveResult FileSave(const std::filesystem::path& rri_path, const std::filesystem::path& marker_path,
                        const BeatList& beats, const MarkerList& markers, const RecordingStartInfo& start) {
    FileSaveResult r;
    // Must come first: it throws when no beat was written, so first_beat_time is set wherever it
    // is dereferenced below.
    r.rri = WriteRriFile(rri_path, beats, start);
    if (markers.MarkersPresent) {
        common::WriteFileAtomic(marker_path, FormatMarkerText(markers, *r.rri.first_beat_time));
        r.markers_written = true;
    }
    return r;
}

}  // namespace prep
