#pragma once
// The common-settings entries of the two spectrum windows, typed, and the options each window computes with.
// Frequencies are stored x 100 and spectral values x 100000, rounded half to even; a scaled value that would
// not fit the 32-bit entry is refused (`FitsScaled`), never wrapped. Options read from the table are clamped to
// their valid ranges, so a damaged settings file cannot select a window, type or order that does not exist.

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/session.h"
#include "analysis/shell/tachogram_view.h"

#include <cstdint>

namespace spectral {

// An entry holding Round(value x factor).
using ScaledEntry = shell::pref::CommonFactorKey;

double Get(const shell::CommonTable& table, ScaledEntry key);
// True when Round(value x factor) fits a 32-bit entry (and value is finite).
bool FitsScaled(double value, ScaledEntry key);
// Stores Round(value x factor); a value that does not fit is clamped into the 32-bit range.
void Set(shell::CommonTable& table, ScaledEntry key, double value);

// The entries of both windows; their indices are allocated with the rest of the common settings.
namespace key = shell::pref::spectrum_window;

// Valid ranges of the stored choices.
inline constexpr int kMinModelOrder = 1, kMaxModelOrder = 100;
inline constexpr int kMaxSmoothIndex = 100000;

// Inputs of the FFT computation (`Opcija`).
struct FftOptions {
    int FFTSpectrumType = 3;  // 1 amplitude, 2 RMS, 3 power
    int FFTWindowIndex = 0;   // 0..11
    int FFTLogType = 1;       // 1 absolute, 2 relative
    int FFTLogSpan = 3;       // engine TLogSpan ordinal 0..6
    bool FFTNormalized = false;
    int FFTAreaSource = 0;   // 0 original, 1 smoothed
    int FFTSmoothIndex = 1;  // K >= 1
    double FFTTotalPowerLimit = 0.04;
};

// Inputs of the autoregressive computation.
struct AROptions {
    int ARModelOrder = 10;  // 1..100
    bool ARNormalized = false;
    double ARTotalPowerLimit = 0.04;
    int ARPointsPerHz = 1000;  // R, grid points per Hz
};

// Reads and clamps (spectrum type 1..3, window 0..11, log type 1..2, log span 0..6, area source 0..1, smoothing
// index 1..100000, total-power limit 0..1 Hz).
FftOptions ReadFftOptions(const shell::CommonTable& common);
// Reads and clamps (model order 1..100, total-power limit 0..1 Hz); R is clamped to 1..10000.
AROptions ReadAROptions(const shell::CommonTable& common, int pointsPerHz);

}  // namespace spectral

namespace spectral {

// The FFT window's fixed axis ranges (loaded from the common settings, written back by the axis-scale dialog).
struct FftAxisScales {
    double FFTFreqMin = 0, FFTFreqMax = 0.5;
    double FFTAmplMin = 0, FFTAmplMax = 1, FFTRmsMin = 0, FFTRmsMax = 1, FFTPowerMin = 0, FFTPowerMax = 1;
    double FFTAmplMinNU = 0, FFTAmplMaxNU = 100, FFTRmsMinNU = 0, FFTRmsMaxNU = 100, FFTPowerMinNU = 0,
           FFTPowerMaxNU = 100;
};
FftAxisScales ReadFftAxisScales(const shell::CommonTable& common);

// The autoregressive window's fixed axis ranges.
struct ARAxisScales {
    double ARFreqAxisMin = 0, ARFreqAxisMax = 0.5;
    double ARPSDAxisMin = 0, ARPSDAxisMax = 1;
    double ARPSDAxisMinNU = 0, ARPSDAxisMaxNU = 100;
};
ARAxisScales ReadARAxisScales(const shell::CommonTable& common);

// A fixed axis range of either page as the page draws it and its density export covers it, by the rule the
// tachogram applies to its value axis: a pair kept the wrong way round spans its two values, and equal limits stand
// for one step of the dialog's last decimal either side (0.01 Hz, 0.001 in absolute units, 1 n.u.). A frequency
// range starts at 0 Hz at the lowest.
shell::LimitSpan FrequencySpan(double min, double max);
shell::LimitSpan SpectralValueSpan(double min, double max, bool normalised);

// The largest spectral value the axis dialogs accept: Round(value x 100000) must fit 32 bits.
inline constexpr double kMaxScaledSpectralValue = 21474.836;

}  // namespace spectral
