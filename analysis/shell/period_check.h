#pragma once
// The check every analysis command runs before its window opens (PreveriIzracun): the two periods must not overlap,
// must lie within the recording and must hold more than three beats; then both periods' statistics and the
// AWAKE/SLEEP comparison are computed. Also the length test of the spectral commands and the one mapping of a
// period onto resampled-sample indices that the spectral windows use.

#include "analysis/shell/session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

enum PeriodCheckCode : int {
    PeriodsAccepted = 0,
    AwakeTooShort = 1,
    SleepTooShort = 2,
    PeriodsOverlap = 3,
    AwakeOutsideRecording = 4,
    SleepOutsideRecording = 5,
};

// The message of each PeriodCheckCode (index 1..5).
inline const OneBased<std::string, 5> PeriodErrorTexts{{
    "Awake Period must be more than 3 hear beats!",
    "Sleep Period must be more than 3 heart beats!",
    "The AWAKE and SLEEP periods may not overlap!",
    "Awake Period must lie within the recording!",
    "Sleep Period must lie within the recording!",
}};

// A period may end this far beyond RecordingDuration: the resampled series can stop short of the last beat.
inline constexpr double kPeriodEndTolerance = 0.5;  // s

// Everything the period results depend on. The results of the last successful check stand while it is unchanged;
// Revision covers every load and data edit.
struct PeriodCheckKey {
    std::string CachedFileName;
    std::uint64_t CachedRevision = 0;
    OneBased<double, 2> CachedBorderStart{}, CachedBorderEnd{};
    OneBased<double, 2> CachedPeriodStart{}, CachedPeriodEnd{};
    double CachedRecordingDuration = 0;
    std::int32_t CachedSegmentLength = 0;
    std::int32_t CachedSegmentDivisor = 0;
    double CachedNNThreshold = 0;
    OneBased<double, 2> CachedClassInterval{};  // the class intervals, RR and HR
    bool operator==(const PeriodCheckKey&) const = default;
};

// The result cache of PreveriIzracun; the main window keeps one for the session.
struct PeriodCheckCache {
    std::optional<PeriodCheckKey> key;  // of the last successful computation
    void Invalidate() { key.reset(); }
};

struct PeriodCheckOutcome {
    int PeriodCheckResult = PeriodsAccepted;  // index into PeriodErrorTexts, 0 when accepted
    bool Recomputed = false;                  // false: accepted from the cache, or refused
    std::string Message;                      // the error box text; empty when accepted
    bool Ok() const { return PeriodCheckResult == PeriodsAccepted; }
};

// Checks both periods and, when they pass and the cache does not hold their results, computes PeriodStatistics,
// the AWAKE/SLEEP comparison and PeriodMoments of both into the session. When several findings apply the last of
// overlap, AWAKE short, SLEEP short, AWAKE outside, SLEEP outside is reported. A refused check changes nothing in
// the session or the cache.
PeriodCheckOutcome PreveriIzracun(AnalysisSession& session, PeriodCheckCache& cache);

// t value of the difference of the period means (variances divided by the period lengths in seconds) and the line
// y = CoefA + CoefB x t through the two means at the period mid-times. Undefined parts are NaN.
struct AwakeSleepComparison {
    double TValue = 0;
    double CoefA = 0;
    double CoefB = 0;
};
AwakeSleepComparison CompareAwakeSleep(double mean1, double sd1, double start1, double end1, double mean2, double sd2,
                                       double start2, double end2);

// Spectral commands: a period needs at least 64 resampled samples, Trunc((end - start) / resampleInterval).
inline constexpr int kSpectralMinSamples = 64;
// The warning for period p (1 AWAKE, 2 SLEEP) when it is too short, else nothing. The limit in the text is
// 64 x resampleInterval seconds ("32" at 0.5 s, "6.4" at 0.1 s).
std::optional<std::string> SpectralLengthMessage(int p, double start, double end, double resampleInterval);
// The warnings of both periods, AWAKE first; empty when both pass.
std::vector<std::string> SpectralLengthMessages(const AnalysisSession& session);

// Resampled-sample indices of a period: First = Trunc(start / ResampleInterval), Last = Trunc(end /
// ResampleInterval), each clamped to [0, ResampledCount - 1]. Nothing for an empty series, a bad interval or
// bounds that are not finite or reversed. Every reader of a period's samples goes through this.
struct SampleRange {
    std::int64_t First = 0;
    std::int64_t Last = 0;
    std::int64_t Count() const { return Last - First + 1; }
    bool operator==(const SampleRange&) const = default;
};
std::optional<SampleRange> PeriodSampleRange(const ResampledSeries& resampled, double start, double end);

}  // namespace shell
