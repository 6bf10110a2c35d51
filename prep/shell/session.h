#pragma once
// The state of the preparation program: typed settings and desktops, the work folder and the paths of the recording
// in hand, the beat list with its markers and rate, and the view values the windows share. The windows hold a
// reference to it; state changes go through its few operations, which bump `revision`. The system settings file
// itself is owned by prep::SettingsBinding (settings_binding.h).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "prep/shell/beat_editing.h"
#include "prep/shell/beat_list.h"
#include "prep/shell/prep_settings.h"
#include "prep/shell/start_time.h"

namespace prep {

struct PrepPaths {
    std::filesystem::path ProgramDir;       // settings files and the Repository
    std::filesystem::path WorkDir;          // work files of this instance (ProgramDir, or a subfolder of it)
    std::filesystem::path SourceFilePath;   // the recording the user opened
    std::filesystem::path LastOpenedFile;   // source or repository entry: names the repository entry
    std::filesystem::path OpenedSourceDir;  // folder of the last File/Open
    std::filesystem::path RrOutputDir;      // folder of the RRI file
    std::filesystem::path RriFilePath;      // set by the detection run (a repository entry's rpr after a restore)
    std::filesystem::path EcgWorkFilePath;  // <WorkDir>/Temp1.tmp
    std::filesystem::path RrWorkFilePath;   // <WorkDir>/Temp.tmp once a run succeeded; empty before
};

struct PrepRecording {
    BeatList beats;
    MarkerList markers;
    double SampleRatio = 1.0;
    double HalfSampleRatio = 0.5;
    std::int64_t EcgWordCount = 0;  // words of the ECG work file, trailer included
    std::int64_t EcgSampleCount = 0;
    double RecordingDuration = 0;  // s, time of the last line of the RR work file
    std::int64_t RecordingSeconds = 0;
    RecordingStartInfo start;
    int FormatCode = 2;
    int SourceKind = 1;
    bool edited = false;

    bool Loaded() const { return beats.BeatCount() > 0; }
    int RateHz() const { return static_cast<int>(SampleRatio * 500.0 + 0.5); }
};

struct PrepSession {
    Edition edition;
    PrepSettings settings;
    DesktopSets desktops;
    std::string KorvanProgramDir, LTKorvanProgramDir, QumoProgramDir;
    PrepPaths paths;
    PrepRecording rec;
    double EcgWindowCentre = 0;
    std::uint64_t revision = 0;

    Desktop& ActiveDesktopValues() { return desktops[settings.ActiveDesktop]; }
    const Desktop& ActiveDesktopValues() const { return desktops[settings.ActiveDesktop]; }
    std::filesystem::path SystemFilePath() const { return paths.ProgramDir / edition.SystemFileName(); }

    PrepTimeAxis Axis() const { return AxisFor(rec.start); }
    // The time axis of a recording that starts at `start` (the detector graph of a run shows the new recording's).
    PrepTimeAxis AxisFor(const RecordingStartInfo& start) const {
        PrepTimeAxis a;
        a.startSeconds = RecordingStartSeconds(settings.TimeFormatActual, start);
        a.hms = settings.TimeAxisHMS;
        return a;
    }

    // Beat edits of the ECG window.
    std::optional<std::int64_t> DeleteBeat(double t) {
        auto r = DeleteNearestBeat(rec.beats, t);
        if (r) Changed(true);
        return r;
    }
    std::optional<std::int64_t> InsertBeatAt(double t) {
        auto r = InsertBeat(rec.beats, t);
        if (r) Changed(true);
        return r;
    }
    void Changed(bool edit = false) {
        ++revision;
        if (edit) rec.edited = true;
    }
};

}  // namespace prep
