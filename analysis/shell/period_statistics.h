#pragma once
// Time-domain statistics of one analysis period (1 AWAKE, 2 SLEEP), for the RR interval (ms) and the heart rate
// (bpm, always 60000 / RR). The pure functions take what they read and return plain results; the session steps at
// the end store them in AnalysisSession. An undefined figure (a 0/0, for example the skewness of equal intervals)
// is NaN and shows as "-" (FormatResult); the other figures are still computed.

#include "analysis/shell/session.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// Inclusive beat index range of a period.
struct PeriodBeats {
    std::int32_t First = 0;                                                      // PeriodFirstBeat
    std::int32_t Last = -1;                                                      // PeriodLastBeat
    std::int32_t Count() const { return Last >= First ? Last - First + 1 : 0; }  // PeriodBeatCount
    bool operator==(const PeriodBeats&) const = default;
};

// Beats with start <= BeatTime <= end; with end >= recordingDuration the range runs to the last beat. The count is
// the size of that range, so the mean and every sum use exactly the beats counted. Binary search on BeatTime.
PeriodBeats SelectPeriodBeats(const BeatSeries& beats, double start, double end, double recordingDuration);

struct StatisticsOptions {
    double NNThreshold = 50;           // ms; successive differences of at least this magnitude are counted
    std::int32_t SegmentLength = 300;  // L, s
    std::int32_t SegmentDivisor = 1;   // D; a segment of L seconds starts every L div D seconds
};

// The time segments of a period: segment j spans [j x Step, j x Step + L] for j = FirstSegment ..
// FirstSegment + Count - 1. Valid when the period is at least 2 L long and holds more than one segment.
struct TimeSegmentPlan {
    bool Valid = false;
    std::int64_t Step = 0;          // s = L div D
    std::int64_t FirstSegment = 0;  // j0: the first j >= 0 with j x s >= start
    std::int64_t Count = 0;         // X = (Round(end - j0 x s) div s) - D + 1, never below 0 (ResSegments)
};
TimeSegmentPlan PlanTimeSegments(double start, double end, std::int32_t segmentLength, std::int32_t segmentDivisor);

using QuantityPair = OneBased<double, 2>;  // [1] RR, [2] HR

struct PeriodStatisticsResult {
    PeriodBeats beats;
    std::array<QuantityPair, PeriodResultCount> values{};  // results 0..22; 23..26 are left NaN (PeriodMoments)
    bool SegmentsValid = false;
    OneBased<SegmentTables, 2> segments{};  // per quantity, one row per segment; empty unless valid
};

// Results 0..22 of a period (formulas: the comment block above PeriodStatistics in period_statistics.cpp). SD, variance
// and the confidence intervals of HR are taken about 60000 / mean RR; pNN divides by the number of beats; the median is
// the lower middle value.
PeriodStatisticsResult PeriodStatistics(const BeatSeries& beats, double start, double end, double recordingDuration,
                                        const StatisticsOptions& options);

struct PeriodMomentsResult {
    QuantityPair ResUncertainty{};  // 2 SD / sqrt(N)
    QuantityPair ResDispersion{};   // SD / mean
    QuantityPair ResSkewness{};     // m3 / m2^1.5, moments about the period mean divided by N
    QuantityPair ResKurtosis{};     // m4 / m2^2 - 3 (excess)
};

// Results 23..26 from the period's beats and its ResMean and ResSD columns.
PeriodMomentsResult PeriodMoments(const BeatSeries& beats, PeriodBeats range, const QuantityPair& mean,
                                  const QuantityPair& sd);

// The element at 1-based position (N + 1) div 2 of the sorted values (true median for odd N, lower middle value
// for even N), found by selection in linear time; NaN for no values.
double Median(std::vector<float> values);

// x to the integer power n by repeated squaring; a negative n gives the reciprocal.
double IntPower(double x, std::int64_t n);
// base to the power exponent: 1 for exponent 0, IntPower for whole exponents, else 2^(exponent x log2 base).
double PowerReal(double base, double exponent);

bool IsDefined(double value);                          // finite
std::string FormatResult(double value, int decimals);  // fixed point with '.', or "-" when undefined

// The threshold in force: NNThresholds[NNThresholdIndex] (index 0 when the index is out of range).
double CurrentNNThreshold(const StatisticsSettings& settings);

// Session steps (p = 1 AWAKE, 2 SLEEP).
// Sets PeriodFirstBeat, PeriodLastBeat and ResBeats[p]; returns the range.
PeriodBeats SelectPeriodBeats(AnalysisSession& session, int p);
// Results 0..22 of period p in both columns, SegmentsValid[p] and the segment tables of p.
void PeriodStatistics(AnalysisSession& session, int p);
// ClassInterval from the common settings (pref::common::ClassIntervalRR, ClassIntervalHR) and results 23..26 of period
// p; run after PeriodStatistics(p).
void PeriodMoments(AnalysisSession& session, int p);

}  // namespace shell
