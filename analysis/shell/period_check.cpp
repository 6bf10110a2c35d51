/*
 * Decides whether the two periods can be analysed and, if so, fills the session with their
 * results. A key built from the inputs is compared with that of the last success; on a match
 * nothing is recomputed. Otherwise the findings are gathered without writing to the session, then
 * statistics, comparison and moments run in that order, each relying on stored results of the
 * first. The remaining functions test period lengths for spectra and map elapsed bounds to sample
 * indices.
 */
#include "analysis/shell/period_check.h"

#include "analysis/shell/preference_keys.h"

#include "analysis/shell/period_statistics.h"
#include "common/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shell {
namespace {

using common::kUndefined;

double Defined(double v) { return std::isfinite(v) ? v : kUndefined; }

// An input of the results that is missing here would let outdated results stand. The class
// intervals come from the settings because the copy in `statistics` is only brought up to date by
// PeriodMoments.
PeriodCheckKey KeyOf(const AnalysisSession& s) {
    PeriodCheckKey key;
    key.CachedFileName = s.facts.CurrentFileName;
    key.CachedRevision = s.Revision;
    key.CachedBorderStart = s.periods.PeriodBorderStart;
    key.CachedBorderEnd = s.periods.PeriodBorderEnd;
    key.CachedPeriodStart = s.periods.PeriodStart;
    key.CachedPeriodEnd = s.periods.PeriodEnd;
    key.CachedRecordingDuration = s.resampled.RecordingDuration;
    key.CachedSegmentLength = s.periods.SegmentLength;
    key.CachedSegmentDivisor = s.periods.SegmentDivisor;
    key.CachedNNThreshold = CurrentNNThreshold(s.statistics);
    key.CachedClassInterval[1] = pref::Get(s.settings.CommonSettings, pref::common::ClassIntervalRR);
    key.CachedClassInterval[2] = pref::Get(s.settings.CommonSettings, pref::common::ClassIntervalHR);
    return key;
}

// Strict comparisons let periods touch: 100..450 and 450..900 do not overlap. Each pair must
// already be in order, as OsveziDN leaves it.
bool Overlap(const Periods& p) {
    return p.PeriodBorderStart[1] < p.PeriodBorderEnd[2] && p.PeriodBorderStart[2] < p.PeriodBorderEnd[1];
}

bool OutsideRecording(const AnalysisSession& s, int p) {
    // Periods not placed on this recording lie nowhere in it. Written so that a NaN border counts as outside.
    return !s.periods.PeriodsPlaced || !(s.periods.PeriodStart[p] >= 0) ||
           !(s.periods.PeriodEnd[p] <= s.resampled.RecordingDuration + kPeriodEndTolerance);
}

// Uses the overload that takes bare bounds; the one taking the session would store the beat range
// and count even for a refused check.
std::int32_t BeatsIn(const AnalysisSession& s, int p) {
    return SelectPeriodBeats(s.beats, s.periods.PeriodStart[p], s.periods.PeriodEnd[p], s.resampled.RecordingDuration)
        .Count();
}

// Seconds as short text: "32", "6.4", "12.8".
std::string Seconds(double v) {
    // "32.000" loses its zeros and then the point. The point ends the first loop, so "30.000"
    // becomes "30" and not "3".
    std::string text = common::FormatFixed(v, 3);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

PeriodCheckOutcome PreveriIzracun(AnalysisSession& session, PeriodCheckCache& cache) {
    PeriodCheckKey key = KeyOf(session);
    // A refusal leaves the old key in place, so going back to the last accepted periods is
    // answered from here without computing.
    if (cache.key && *cache.key == key) return {};

    // The findings are checked on their own (nothing stored), so a refused check leaves the session as it was.
    int result = PeriodsAccepted;
    if (Overlap(session.periods)) result = PeriodsOverlap;
    if (BeatsIn(session, 1) <= 3) result = AwakeTooShort;
    if (BeatsIn(session, 2) <= 3) result = SleepTooShort;
    if (OutsideRecording(session, 1)) result = AwakeOutsideRecording;
    if (OutsideRecording(session, 2)) result = SleepOutsideRecording;
    if (result != PeriodsAccepted) return {result, false, PeriodErrorTexts[result]};

    // Must come before the comparison and PeriodMoments, which read the means and standard
    // deviations stored here.
    PeriodStatistics(session, 1);
    PeriodStatistics(session, 2);
    const auto& r = session.results.PeriodResults;
    const Periods& p = session.periods;
    for (int q = 1; q <= 2; ++q) {
        const AwakeSleepComparison c =
            CompareAwakeSleep(r[ResMean](1, q), r[ResSD](1, q), p.PeriodStart[1], p.PeriodEnd[1], r[ResMean](2, q),
                              r[ResSD](2, q), p.PeriodStart[2], p.PeriodEnd[2]);
        session.results.AwakeSleepTValue[q] = c.TValue;
        session.results.AwakeSleepCoefA[q] = c.CoefA;
        session.results.AwakeSleepCoefB[q] = c.CoefB;
    }
    PeriodMoments(session, 1);
    PeriodMoments(session, 2);
    // Stored last, so a computation cut short by an exception is not taken for a finished one.
    cache.key = std::move(key);
    return {PeriodsAccepted, true, {}};
}

// Means 800 and 1000 with SD 50 over 0..1000 and 2000..3000 have mid-times 500 and 2500: CoefB is
// 0.1, CoefA 750 and t about -89.4. Equal mid-times leave CoefB undefined, and CoefA with it.
AwakeSleepComparison CompareAwakeSleep(double mean1, double sd1, double start1, double end1, double mean2, double sd2,
                                       double start2, double end2) {
    const double length1 = end1 - start1, length2 = end2 - start2;
    const double mid1 = start1 + length1 / 2, mid2 = start2 + length2 / 2;
    AwakeSleepComparison c;
    c.TValue = Defined((mean1 - mean2) / std::sqrt(sd1 * sd1 / length1 + sd2 * sd2 / length2));
    c.CoefB = Defined((mean1 - mean2) / (mid1 - mid2));
    c.CoefA = Defined(mean1 - mid1 * c.CoefB);
    return c;
}

// At 0.5 s, a length of 31.9 s truncates to 63 samples and fails, while 32 s gives 64 and passes.
std::optional<std::string> SpectralLengthMessage(int p, double start, double end, double resampleInterval) {
    // Written so that a NaN length fails as well.
    if (std::trunc((end - start) / resampleInterval) >= kSpectralMinSamples) return std::nullopt;
    const std::string& name = PeriodNames[p];
    return "Selected " + name + " is too short for Spectrum Analysis!\r\n\r\n" + name + " must be more than " +
           Seconds(kSpectralMinSamples * resampleInterval) + " seconds!";
}

std::vector<std::string> SpectralLengthMessages(const AnalysisSession& session) {
    std::vector<std::string> messages;
    for (int p = 1; p <= 2; ++p)
        if (auto m = SpectralLengthMessage(p, session.periods.PeriodStart[p], session.periods.PeriodEnd[p],
                                           session.resampled.ResampleInterval))
            messages.push_back(std::move(*m));
    return messages;
}

// The count is capped by the vector's real size, so the indices are valid for ResampledRR even if
// ResampledCount is larger.
std::optional<SampleRange> PeriodSampleRange(const ResampledSeries& resampled, double start, double end) {
    const std::int64_t count = std::min<std::int64_t>(resampled.ResampledCount, resampled.ResampledRR.size());
    const double dt = resampled.ResampleInterval;
    if (count <= 0 || !(dt > 0) || !std::isfinite(start) || !std::isfinite(end) || end < start) return std::nullopt;
    const auto index = [&](double t) {
        // Clamp before converting so that no bound can overflow the integer.
        const double i = std::clamp(std::trunc(t / dt), 0.0, static_cast<double>(count - 1));
        return static_cast<std::int64_t>(i);
    };
    // With 1000 samples at 0.5 s, 10.2..600 s gives 20..999. A period wholly past the end yields
    // the last sample, not an empty result.
    return SampleRange{index(start), index(end)};
}

}  // namespace shell
