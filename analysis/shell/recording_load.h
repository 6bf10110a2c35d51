#pragma once
// Opening a recording: the RRI file, its resampled tachogram and its side files are read and checked into fresh
// structures and swapped into the session only when all of that succeeded. A refused file leaves the session as
// it was (recording, period borders, edits).

#include "analysis/shell/session.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr int kInputFormatFreezeFramer = 5;  // its values are evenly spaced samples already

struct LoadRequest {
    std::string path{};      // the RRI file (for a converted file: the RRI file the converter wrote)
    int inputFormat = 1;     // the Open dialog's file type, 1..14
    std::string dumpPath{};  // where the resampled dump "temp.$$$" goes; empty: no dump
};

struct LoadOutcome {
    std::vector<std::string> notices;  // to show after the load: capacity stops, skipped marker lines, dump failure
};

// Loads `request.path` into `session`. Throws common::UserError with the text to show when the file cannot be
// read, is refused by the RRI reader, yields fewer than 2 beats or intervals that leave no point of the resampled
// tachogram (the chart would be empty); the session is unchanged then.
//
// On success the session holds the new beat series, file facts (RriHasHeader, RriClockTimes, RriDateText,
// RriTimeText, FileStartTime, RecordingStart: 0 unless TimeFormatActual), CurrentFileName, DataDir and
// InputFormat, the resampled series (ResampleInterval as set at start-up; RecordingDuration = ResampledCount x
// ResampleInterval), the event markers of the "ema" side file (none when it is missing), the patient record of the
// "rec" side file (empty fields when it is missing); DataEdited is cleared, the zoom is off, all four period
// borders are -1 and PeriodsPlaced is false; Revision is increased. FileDateText and FileTimeText are left to the
// caller (they are in the user's locale). EventMarkersShown is a setting and is kept.
LoadOutcome LoadRecording(AnalysisSession& session, const LoadRequest& request);

// The text LoadRecording would refuse an RRI file of this text with (named `fileName` in the message), or nothing:
// a conversion checks what it is about to write. `dt`: the resampling interval of the session.
std::optional<std::string> LoadRefusal(std::string_view rriText, const std::string& fileName, int inputFormat,
                                       double dt);

}  // namespace shell
