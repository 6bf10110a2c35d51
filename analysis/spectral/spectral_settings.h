#pragma once
// The common-settings entries of the two spectrum windows, typed, and the options each window computes with.
// Frequencies are stored x 100 and spectral values x 100000, rounded half to even; a scaled value that would
// not fit the 32-bit entry is refused (`FitsScaled`), never wrapped. Options read from the table are clamped to
// their valid ranges, so a damaged settings file cannot select a window, type or order that does not exist.

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/session.h"

#include <cstdint>

namespace spectral {

// An entry holding Round(value x factor).
struct ScaledEntry {
    int index;
    double factor;
};

double Get(const shell::PreferenceSet& table, ScaledEntry key);
// True when Round(value x factor) fits a 32-bit entry (and value is finite).
bool FitsScaled(double value, ScaledEntry key);
// Stores Round(value x factor); a value that does not fit is clamped into the 32-bit range.
void Set(shell::PreferenceSet& table, ScaledEntry key, double value);

namespace key {
using shell::pref::FlagKey;
using shell::pref::IntKey;
using shell::pref::SwitchKey;
// Shared by both windows.
inline constexpr FlagKey ShowAreas{21};
inline constexpr FlagKey CrossHairHorizontal{38};
inline constexpr ScaledEntry TotalPowerLimit{70, 100000.0};  // Hz

// FFT window.
inline constexpr ScaledEntry FFTFreqMin{9, 100.0}, FFTFreqMax{10, 100.0};
inline constexpr ScaledEntry FFTAmplMin{11, 100000.0}, FFTAmplMax{12, 100000.0};
inline constexpr IntKey FFTSpectrumType{13};  // 1 amplitude, 2 RMS, 3 power
inline constexpr IntKey FFTWindowIndex{14};   // 0..11, the window list's order
inline constexpr IntKey FFTLogScale{15};
inline constexpr IntKey FFTLogType{16};
inline constexpr IntKey FFTLogSpan{18};
inline constexpr SwitchKey FFTShowBars{19};
inline constexpr SwitchKey FFTShowLine{20};
inline constexpr FlagKey FFTFreqAuto{22};
inline constexpr FlagKey FFTAmplAuto{23}, FFTRmsAuto{24}, FFTPowerAuto{25};
inline constexpr ScaledEntry FFTRmsMin{26, 100000.0}, FFTRmsMax{27, 100000.0};
inline constexpr ScaledEntry FFTPowerMin{28, 100000.0}, FFTPowerMax{29, 100000.0};
inline constexpr FlagKey FFTShowGrid{37};
inline constexpr FlagKey FFTShowSmooth{41};
inline constexpr IntKey FFTSmoothIndex{42};
inline constexpr IntKey FFTAreaSource{43};  // 0 original, 1 smoothed
inline constexpr FlagKey FFTShowResults{45};
inline constexpr ScaledEntry FFTAmplMinNU{61, 100000.0}, FFTAmplMaxNU{62, 100000.0};
inline constexpr ScaledEntry FFTRmsMinNU{63, 100000.0}, FFTRmsMaxNU{64, 100000.0};
inline constexpr ScaledEntry FFTPowerMinNU{65, 100000.0}, FFTPowerMaxNU{66, 100000.0};
inline constexpr FlagKey FFTAmplAutoNU{67}, FFTRmsAutoNU{68}, FFTPowerAutoNU{69};
inline constexpr IntKey FFTExportForm{86};
inline constexpr SwitchKey FFTNormalized{87};
inline constexpr IntKey FFTGridLeft{88}, FFTGridTop{89};

// Autoregressive window.
inline constexpr FlagKey ARShowGrid{3};
inline constexpr SwitchKey ARNormalized{60};
inline constexpr FlagKey ARPSDAuto{71};
inline constexpr ScaledEntry ARPSDAxisMin{72, 100000.0}, ARPSDAxisMax{73, 100000.0};
inline constexpr SwitchKey ARPSDAutoNU{74};
inline constexpr ScaledEntry ARPSDAxisMinNU{75, 100000.0}, ARPSDAxisMaxNU{76, 100000.0};
inline constexpr FlagKey ARFreqAuto{77};
inline constexpr ScaledEntry ARFreqAxisMin{78, 100.0}, ARFreqAxisMax{79, 100.0};
inline constexpr IntKey ARModelOrder{80};
inline constexpr FlagKey ARShowResults{81};
inline constexpr IntKey ARTableLeft{82}, ARTableTop{83};
inline constexpr IntKey ARExportForm{85};
}  // namespace key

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
FftOptions ReadFftOptions(const shell::PreferenceSet& common);
// Reads and clamps (model order 1..100, total-power limit 0..1 Hz); R is clamped to 1..10000.
AROptions ReadAROptions(const shell::PreferenceSet& common, int pointsPerHz);

}  // namespace spectral

namespace spectral {

// The FFT window's fixed axis ranges (loaded from the common settings, written back by the axis-scale dialog).
struct FftAxisScales {
    double FFTFreqMin = 0, FFTFreqMax = 0.5;
    double FFTAmplMin = 0, FFTAmplMax = 1, FFTRmsMin = 0, FFTRmsMax = 1, FFTPowerMin = 0, FFTPowerMax = 1;
    double FFTAmplMinNU = 0, FFTAmplMaxNU = 100, FFTRmsMinNU = 0, FFTRmsMaxNU = 100, FFTPowerMinNU = 0,
           FFTPowerMaxNU = 100;
};
FftAxisScales ReadFftAxisScales(const shell::PreferenceSet& common);

// The autoregressive window's fixed axis ranges.
struct ARAxisScales {
    double ARFreqAxisMin = 0, ARFreqAxisMax = 0.5;
    double ARPSDAxisMin = 0, ARPSDAxisMax = 1;
    double ARPSDAxisMinNU = 0, ARPSDAxisMaxNU = 100;
};
ARAxisScales ReadARAxisScales(const shell::PreferenceSet& common);

// The largest spectral value the axis dialogs accept: Round(value x 100000) must fit 32 bits.
inline constexpr double kMaxScaledSpectralValue = 21474.836;

}  // namespace spectral
