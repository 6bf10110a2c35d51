/*
 * Converts between the integers of the common-settings table and the real values the spectrum code
 * works with. Reading divides an entry by its key's factor; writing multiplies, clamps and rounds,
 * and FitsScaled lets a caller test a value before it is written. The option readers clamp what
 * they fetch, whereas the axis readers pass limits on unchecked, so FrequencySpan or
 * SpectralValueSpan has to turn a pair into a drawable range before use.
 */
#include "analysis/spectral/spectral_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numbers.h"

namespace spectral {
namespace {

// A double holds both 32-bit limits exactly, so comparing and clamping against them loses nothing.
constexpr double kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t Raw(const shell::CommonTable& table, int index) {
    return shell::pref::Get(table, shell::pref::CommonIntKey{index});
}

int Clamped(const shell::CommonTable& table, shell::pref::CommonIntKey key, int lo, int hi) {
    return std::clamp<std::int32_t>(shell::pref::Get(table, key), lo, hi);
}

}  // namespace

double Get(const shell::CommonTable& table, ScaledEntry key) { return Raw(table, key.index) / key.factor; }

bool FitsScaled(double value, ScaledEntry key) {
    if (!std::isfinite(value)) return false;
    const double scaled = std::nearbyint(value * key.factor);
    return scaled >= kInt32Min && scaled <= kInt32Max;
}

// A value that is not finite is stored as 0. Clamping comes before the cast because converting an
// out-of-range double to an integer is undefined. With factor 100, 0.15 becomes 15.
void Set(shell::CommonTable& table, ScaledEntry key, double value) {
    const double scaled = std::isfinite(value) ? std::clamp(value * key.factor, kInt32Min, kInt32Max) : 0.0;
    shell::pref::Set(table, shell::pref::CommonIntKey{key.index}, static_cast<std::int32_t>(common::Round(scaled)));
}

FftOptions ReadFftOptions(const shell::CommonTable& common) {
    FftOptions o;
    o.FFTSpectrumType = Clamped(common, key::FFTSpectrumType, 1, 3) & 0xFF;
    o.FFTWindowIndex = Clamped(common, key::FFTWindowIndex, 0, 11);
    // The low byte is taken before clamping, so a stored 258 gives 2, while 256 gives 0 and is
    // raised to 1.
    o.FFTLogType = std::clamp(shell::pref::Get(common, key::FFTLogType) & 0xFF, 1, 2);
    o.FFTLogSpan = std::clamp(shell::pref::Get(common, key::FFTLogSpan) & 0xFF, 0, 6);
    o.FFTNormalized = shell::pref::Get(common, key::FFTNormalized);
    o.FFTAreaSource = Clamped(common, key::FFTAreaSource, 0, 1);
    o.FFTSmoothIndex = Clamped(common, key::FFTSmoothIndex, 1, kMaxSmoothIndex);
    o.FFTTotalPowerLimit = std::clamp(Get(common, key::TotalPowerLimit), 0.0, 1.0);
    return o;
}

AROptions ReadAROptions(const shell::CommonTable& common, int pointsPerHz) {
    AROptions o;
    o.ARModelOrder = Clamped(common, key::ARModelOrder, kMinModelOrder, kMaxModelOrder);
    o.ARNormalized = shell::pref::Get(common, key::ARNormalized);
    o.ARTotalPowerLimit = std::clamp(Get(common, key::TotalPowerLimit), 0.0, 1.0);
    // R arrives from the caller, not from the table; the lower bound of 1 keeps the grid from
    // having no points per Hz.
    o.ARPointsPerHz = std::clamp(pointsPerHz, 1, 10000);
    return o;
}

}  // namespace spectral

namespace spectral {

FftAxisScales ReadFftAxisScales(const shell::CommonTable& c) {
    FftAxisScales s;
    s.FFTFreqMin = Get(c, key::FFTFreqMin);
    s.FFTFreqMax = Get(c, key::FFTFreqMax);
    s.FFTAmplMin = Get(c, key::FFTAmplMin);
    s.FFTAmplMax = Get(c, key::FFTAmplMax);
    s.FFTRmsMin = Get(c, key::FFTRmsMin);
    s.FFTRmsMax = Get(c, key::FFTRmsMax);
    s.FFTPowerMin = Get(c, key::FFTPowerMin);
    s.FFTPowerMax = Get(c, key::FFTPowerMax);
    s.FFTAmplMinNU = Get(c, key::FFTAmplMinNU);
    s.FFTAmplMaxNU = Get(c, key::FFTAmplMaxNU);
    s.FFTRmsMinNU = Get(c, key::FFTRmsMinNU);
    s.FFTRmsMaxNU = Get(c, key::FFTRmsMaxNU);
    s.FFTPowerMinNU = Get(c, key::FFTPowerMinNU);
    s.FFTPowerMaxNU = Get(c, key::FFTPowerMaxNU);
    return s;
}

ARAxisScales ReadARAxisScales(const shell::CommonTable& c) {
    ARAxisScales s;
    s.ARFreqAxisMin = Get(c, key::ARFreqAxisMin);
    s.ARFreqAxisMax = Get(c, key::ARFreqAxisMax);
    s.ARPSDAxisMin = Get(c, key::ARPSDAxisMin);
    s.ARPSDAxisMax = Get(c, key::ARPSDAxisMax);
    s.ARPSDAxisMinNU = Get(c, key::ARPSDAxisMinNU);
    s.ARPSDAxisMaxNU = Get(c, key::ARPSDAxisMaxNU);
    return s;
}

shell::LimitSpan FrequencySpan(double min, double max) {
    constexpr double kStep = 0.01;  // the frequency fields take two decimals
    shell::LimitSpan span = shell::SpanOfLimits(min, max, kStep);
    span.min = std::max(span.min, 0.0);
    // Raising the minimum to 0 can leave it at or above the maximum. Limits of -2 and -1 end as 0
    // to 0.01, so the axis keeps a positive width.
    if (!(span.max > span.min)) span.max = span.min + kStep;
    return span;
}

shell::LimitSpan SpectralValueSpan(double min, double max, bool normalised) {
    return shell::SpanOfLimits(min, max, normalised ? 1.0 : 0.001);  // the fields take 0 and 3 decimals
}

}  // namespace spectral
