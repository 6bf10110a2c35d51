#pragma once
// A small recording whose AWAKE period holds the Poincaré fixture (800, 900, 850, 950, 800, 900 ms) and whose
// SLEEP period holds the histogram fixture (800 x5, 805 x3, 812 x2), with the statistics the period check computes.
// Segments of 3 s: the AWAKE period (4.5 s) has fewer than two, the SLEEP period two.

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/period_check.h"
#include "analysis/shell/preference_keys.h"
#include "analysis/shell/period_statistics.h"
#include "../shell/beat_series.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace stats_test {

// A recording of `rr` named `fileName`, every resampled value `resampled`, its AWAKE period from 0 to `awakeEnd` s
// and its SLEEP period from `sleepStart` s to the end, segments of `segmentLength` s, viewed whole. The caller sets
// what it needs more and has the periods checked (Checked).
inline shell::AnalysisSession PlacedSession(const std::vector<float>& rr, const char* fileName, float resampled,
                                            double awakeEnd, double sleepStart, int segmentLength) {
    shell::AnalysisSession s;
    s.beats = shell_test::MakeBeats(rr);
    s.facts.CurrentFileName = fileName;
    s.resampled.ResampleInterval = 0.5;
    s.resampled.RecordingDuration = s.beats.BeatTime.back();
    s.resampled.ResampledCount = static_cast<std::int32_t>(s.resampled.RecordingDuration / 0.5);
    s.resampled.ResampledRR.assign(static_cast<std::size_t>(s.resampled.ResampledCount), resampled);
    s.periods.PeriodStart = {{0.0, sleepStart}};
    s.periods.PeriodEnd = {{awakeEnd, s.resampled.RecordingDuration}};
    s.periods.PeriodBorderStart = s.periods.PeriodStart;
    s.periods.PeriodBorderEnd = s.periods.PeriodEnd;
    s.periods.PeriodsPlaced = true;
    s.periods.SegmentLength = segmentLength;
    s.view.ViewStart = 0;
    s.view.ViewEnd = s.resampled.RecordingDuration;
    return s;
}

// `s` with the statistics the period check computes; throws when the check refuses the periods.
inline shell::AnalysisSession Checked(shell::AnalysisSession s) {
    shell::PeriodCheckCache cache;
    if (!shell::PreveriIzracun(s, cache).Ok()) throw std::logic_error("fixture periods refused");
    return s;
}

inline shell::AnalysisSession FixtureSession() {
    std::vector<float> rr{800, 900, 850, 950, 800, 900, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    rr.insert(rr.end(), 5, 800.0f);
    rr.insert(rr.end(), 3, 805.0f);
    rr.insert(rr.end(), 2, 812.0f);
    shell::AnalysisSession s = PlacedSession(rr, "/data/night/Patient 7.rri", 900.0f, 4.5, 12.0, 3);
    shell::pref::Set(s.settings.CommonSettings, shell::pref::common::ClassIntervalRR, 10.0);  // ms
    shell::pref::Set(s.settings.CommonSettings, shell::pref::common::ClassIntervalHR, 1.0);   // bpm
    return Checked(std::move(s));
}

}  // namespace stats_test
