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

namespace stats_test {

inline shell::AnalysisSession FixtureSession() {
    std::vector<float> rr{800, 900, 850, 950, 800, 900, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    rr.insert(rr.end(), 5, 800.0f);
    rr.insert(rr.end(), 3, 805.0f);
    rr.insert(rr.end(), 2, 812.0f);
    shell::AnalysisSession s;
    s.beats = shell_test::MakeBeats(rr);
    s.facts.CurrentFileName = "/data/night/Patient 7.rri";
    s.resampled.ResampleInterval = 0.5;
    s.resampled.RecordingDuration = s.beats.BeatTime.back();
    s.resampled.ResampledCount = static_cast<std::int32_t>(s.resampled.RecordingDuration / 0.5);
    s.resampled.ResampledRR.assign(static_cast<std::size_t>(s.resampled.ResampledCount), 900.0f);
    s.periods.PeriodStart = {{0.0, 12.0}};
    s.periods.PeriodEnd = {{4.5, s.resampled.RecordingDuration}};
    s.periods.PeriodBorderStart = s.periods.PeriodStart;
    s.periods.PeriodBorderEnd = s.periods.PeriodEnd;
    s.periods.PeriodsPlaced = true;
    s.periods.SegmentLength = 3;
    s.view.ViewStart = 0;
    s.view.ViewEnd = s.resampled.RecordingDuration;
    shell::pref::Set(s.settings.CommonSettings, shell::pref::common::ClassIntervalRR, 10.0);  // ms
    shell::pref::Set(s.settings.CommonSettings, shell::pref::common::ClassIntervalHR, 1.0);   // bpm
    shell::PeriodCheckCache cache;
    if (!shell::PreveriIzracun(s, cache).Ok()) throw std::logic_error("fixture periods refused");
    return s;
}

}  // namespace stats_test
