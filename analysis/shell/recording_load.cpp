/*
 * Turns an RRI file into the state of a session. LoadRecording works on local structures: it
 * parses the beats, resamples them or takes them as samples, reads the side files and writes the
 * dump, and only then moves the results into the session. Errors in the beats or the resampling
 * throw, while user errors from side files and the dump become notices. LoadRefusal applies the
 * same beat and resampling checks to text in memory and returns the message instead of throwing,
 * so the two must stay in step.
 */
#include "analysis/shell/recording_load.h"

#include "analysis/shell/resample.h"
#include "analysis/shell/rri_file.h"
#include "analysis/shell/side_files.h"
#include "common/file_util.h"
#include "common/user_error.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <utility>

namespace shell {

namespace {

// The dump of a recording whose values are samples already: i x 0.5, TAB, the value, in the general form of 15
// significant digits.
void WriteSampleDump(const std::string& path, const std::vector<float>& samples) {
    // `done` lives outside the callback because WriteScratchFile calls it until it returns false,
    // with an emptied chunk each time. 40000 samples go out as 16384, 16384 and 7232 lines, and
    // the fourth call ends the file.
    std::size_t done = 0;
    WriteScratchFile(path, [&](std::string& chunk) {
        if (done >= samples.size()) return false;
        char buf[64];
        for (const std::size_t end = std::min(samples.size(), done + 16384); done < end; ++done) {
            auto r =
                std::to_chars(buf, buf + sizeof buf, static_cast<double>(done) * 0.5, std::chars_format::general, 15);
            chunk.append(buf, r.ptr);
            chunk += '\t';
            // Widening the float shows its binary value: 0.1 is written as 0.100000001490116. 15
            // digits with sign and exponent fit well inside `buf`, so the result's error code is
            // not tested.
            r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(samples[done]), std::chars_format::general,
                              15);
            chunk.append(buf, r.ptr);
            chunk += "\r\n";
        }
        return true;
    });
}

// Accepts both separators and drops the last one; a bare file name gives an empty folder.
std::string FolderOf(const std::string& path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string TooFewBeats(const std::string& fileName) {
    return "'" + fileName + "' holds too few beats: a single beat gives no RR interval; at least two are needed.";
}

std::string NoTachogram(const std::string& fileName) {
    return "'" + fileName +
           "' gives no tachogram: its RR intervals are too few or too long to leave a point of the resampled series.";
}

}  // namespace

std::optional<std::string> LoadRefusal(std::string_view rriText, const std::string& fileName, int inputFormat,
                                       double dt) {
    try {
        const RriContents rri = ParseRRIText(rriText, fileName);
        if (rri.beats.BeatRR.size() < 2) return TooFewBeats(fileName);
        // Passing the size check is not enough. At dt 0.5, intervals of 800 and 100 ms after entry
        // 0 put knots at 0.8 and 0.9 s, no grid point falls between them, and the series is empty.
        if (inputFormat != kInputFormatFreezeFramer && ResampleTachogram(rri.beats.BeatRR, dt).ResampledRR.empty())
            return NoTachogram(fileName);
    } catch (const common::UserError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

LoadOutcome LoadRecording(AnalysisSession& session, const LoadRequest& request) {
    LoadOutcome outcome;

    RriContents rri = ReadRRIFile(request.path);
    if (rri.beats.BeatRR.size() < 2) throw common::UserError(TooFewBeats(FileNameOf(request.path)));
    for (auto& n : rri.notices) outcome.notices.push_back(std::move(n));

    // Taken from the old series and carried into the new one, because the swap replaces the whole
    // structure.
    const double dt = session.resampled.ResampleInterval;
    ResampledSeries resampled;
    resampled.ResampleInterval = dt;
    ResampleResult spline;
    const bool samplesAsRead = request.inputFormat == kInputFormatFreezeFramer;
    if (samplesAsRead) {
        // Copied, not moved: the session also receives `rri.beats` further down.
        resampled.ResampledRR = rri.beats.BeatRR;
        resampled.ResampledFirstTime = 0;
    } else {
        spline = ResampleTachogram(rri.beats.BeatRR, dt);
        if (spline.CapacityReached) outcome.notices.push_back(ResampleCapacityNotice());
        resampled.ResampledFirstTime = spline.FirstSampleTime(dt);
    }
    // Splined samples stay in `spline` until the dump is written, so the count has to come from
    // there.
    const std::size_t sampleCount = samplesAsRead ? resampled.ResampledRR.size() : spline.ResampledRR.size();
    if (sampleCount == 0) throw common::UserError(NoTachogram(FileNameOf(request.path)));
    resampled.ResampledCount = static_cast<std::int32_t>(sampleCount);
    resampled.RecordingDuration = resampled.ResampledCount * dt;

    EventMarkers markers;
    // Has to be carried over, since the swap overwrites all of the session's markers.
    markers.EventMarkersShown = session.markers.EventMarkersShown;
    markers.EventMarkerFile = SideFilePath(request.path, "ema");
    markers.EventMarkersPresent = common::FileCanOpen(markers.EventMarkerFile);
    if (markers.EventMarkersPresent) {
        try {
            MarkerFileContents m = ReadEventMarkerFile(markers.EventMarkerFile);
            // Reached only when the whole file was read, so a failure leaves both lists empty.
            markers.EventMarkerTimes = std::move(m.times);
            markers.EventMarkerLabels = std::move(m.labels);
            for (auto& n : m.notices) outcome.notices.push_back(std::move(n));
        } catch (const common::UserError& e) {
            // Side files are optional: an unreadable one costs its markers, not the recording.
            markers.EventMarkersPresent = false;
            outcome.notices.push_back(e.what());
        }
    }

    Patient patient;
    patient.PatientRecordFile = SideFilePath(request.path, "rec");
    // A missing record passes silently; an unreadable one adds a notice and leaves the fields
    // empty.
    if (common::FileCanOpen(patient.PatientRecordFile)) {
        try {
            patient.PatientRecord = ReadPatientRecordFile(patient.PatientRecordFile);
        } catch (const common::UserError& e) {
            outcome.notices.push_back(e.what());
        }
    }

    // The dump is informative only; failing to write it does not refuse the recording.
    if (!request.dumpPath.empty()) {
        try {
            if (samplesAsRead)
                WriteSampleDump(request.dumpPath, resampled.ResampledRR);
            else
                WriteResampleDump(request.dumpPath, spline, dt);
        } catch (const common::UserError& e) {
            outcome.notices.push_back(e.what());
        }
    }

    // Copying strings can run out of memory, so both are built before the swap and only moved in
    // it. Despite its name, `fileName` holds the full path.
    std::string fileName = request.path;
    std::string dataDir = FolderOf(request.path);

    // Waits until here because WriteResampleDump reads the samples from `spline`.
    if (!samplesAsRead) {
        resampled.ResampledRR = std::move(spline.ResampledRR);
        resampled.SwingSamples = std::move(spline.SwingSamples);
    }

    // Nothing below throws: the swap is all or nothing.
    session.beats = std::move(rri.beats);
    RecordingFacts& facts = session.facts;
    facts.FileStartTime = rri.FileStartTime;
    facts.RriHasHeader = rri.RriHasHeader;
    facts.RriClockTimes = rri.RriClockTimes;
    facts.RriDateText = std::move(rri.RriDateText);
    facts.RriTimeText = std::move(rri.RriTimeText);
    facts.RecordingStart = session.display.TimeFormatActual ? rri.FileStartTime.value_or(0.0) : 0.0;
    facts.CurrentFileName = std::move(fileName);
    facts.InputFormat = request.inputFormat;
    facts.DataEdited = false;
    session.folders.DataDir = std::move(dataDir);
    session.resampled = std::move(resampled);
    session.markers = std::move(markers);
    session.patient = std::move(patient);

    Periods& periods = session.periods;
    // Periods are numbered 1 and 2; entry 0 is left alone.
    for (int p = 1; p <= 2; ++p) {
        periods.PeriodBorderStart[p] = -1;
        periods.PeriodBorderEnd[p] = -1;
        periods.StartOrigin[p] = periods.EndOrigin[p] = BorderOrigin{};
    }
    periods.PeriodsPlaced = false;
    periods.SegmentsValid = {};
    session.view = View{};
    // Comes last, so a refused load leaves the number as it was.
    ++session.Revision;
    return outcome;
}

}  // namespace shell
