#pragma once
// Spectrum measures from the current mark list of a spectrum (THD, THD+N, SNR, SINAD, SFDR, noise floor) and the
// bin-level peak routines that the FFT analysis builds its peak marks on (peak width, largest peaks, peak search,
// hill climb, interpolation between bins, single-frequency DFT).
//
// Common terms of the measures: W = PeakWidth bins are taken to belong to a peak, h = W Df / 2, bin(x) =
// round(x / Df) (half to even); "noise" bins are those outside [bin(f - h), bin(f + h)] of every mark. Every measure
// stores 0 when the list is empty or any step fails numerically (a zero amplitude, a noise sum of 0, Df of 0, ...):
// no NaN or infinity is ever stored. Bin ranges are limited to the spectrum.

#include <complex>
#include <cstdint>

#include "analysis/spectral/engine/fft_analysis.h"
#include "analysis/spectral/engine/spectrum.h"

namespace engine {

// THDValue (percent) = sqrt(a2^2 + .. + a_min(H,m)^2) * 100 / |a1| over the marks sorted by frequency (a1 is the
// fundamental, the lowest mark). The list is left sorted by frequency.
void CalcTHD(TSpectrum& spectrum, int Harmonics);
// THDNValue (percent) = sqrt(sum of Amplt^2 over the noise bins + sum of a^2 over the marks but the largest)
// * 100 / |Amax|. The list is left sorted by amplitude.
void CalcTHDNoise(TSpectrum& spectrum);
// SNRValue (dB) = 20 log10(sum |a| over the marks / sum |Amplt| over the noise bins). Left sorted by frequency.
void CalcSNR(TSpectrum& spectrum);
// SINADValue (dB) = 20 log10(|Amax| / (sum |Amplt| over the noise bins, each gap between marks one bin narrower at
// both ends, + sum |a| over the marks but the largest)). Left sorted by frequency.
void CalcSINAD(TSpectrum& spectrum);
// SFDRValue (dB) = 20 log10(Amax / A2), the largest over the second largest mark; 0 for a single mark. Left sorted
// by frequency.
void CalcSFDR(TSpectrum& spectrum);
// NFValue (dB) = 20 log10(noise / (Amax (Length + a - b - 1))), noise = sum |Amplt| over bins 0 .. a, the gaps
// between marks and b .. Length-1 (a = bin(f1 - h) plus the width of every gap, b = bin(fm + h)). Left sorted by
// amplitude.
void CalcNF(TSpectrum& spectrum);

// Clears the current mark list and fills it with the local maxima of Amplt (bins 1 .. Length-2 with
// Amplt[i-1] <= Amplt[i] > Amplt[i+1]; Freq = i Df), keeping only the `largest` highest (sorted ascending by
// amplitude, order 1). Nothing is marked when `largest` < 1.
void MarkLargestPeaks(TSpectrum& spectrum, std::int64_t largest);

// The frequency of the largest bin within TraceInterval / 200 * Fmax of F (first of equal maxima); F unchanged when
// TraceInterval is 0 or the spectrum is empty.
double FindPeakBin(const TSpectrum& spectrum, double TraceInterval, double F);

// Climbs from bin round(F / Df) (limited to 1 .. Length-1) to the nearest local maximum: down while the lower
// neighbour is larger (not below bin 1), then up while the upper neighbour is larger (not beyond Length-1); returns
// Df * min(k, Length-2).
double HillClimb(const TSpectrum& spectrum, double F);

// Refinement between bins from the magnitudes around the hill-climb result f0 (bins round(f0/Df) - 1 .. + 1):
// quadratic f0 + Df (A+ - A-) / (2 A0 - A- - A+), barycentric f0 + Df (A+ - A-) / (A- + A0 + A+), Jain (towards
// the larger neighbour). A zero denominator leaves f0.
double QuadraticPeak(const TSpectrum& spectrum, double f0);
double BarycentricPeak(const TSpectrum& spectrum, double f0);
double JainPeak(const TSpectrum& spectrum, double f0);
// Quinn's first and second estimators from the complex DFT values at f0 - Df, f0 and f0 + Df.
double QuinnFirstPeak(double f0, double Df, std::complex<double> below, std::complex<double> at,
                      std::complex<double> above);
double QuinnSecondPeak(double f0, double Df, std::complex<double> below, std::complex<double> at,
                       std::complex<double> above);

// Single-frequency DFT X = sum_n x[n] e^(-2 pi i nu n), unscaled like the forward FFT (nu relative to the sampling
// rate, 0 .. 0.5). The phase of every term is reduced exactly, so long signals keep full accuracy.
std::complex<double> GoertzelReal(const double* x, std::int64_t n, double nu);
std::complex<double> GoertzelComplex(const double* re, const double* im, std::int64_t n, double nu);

// ---- Peak marks of an FFT analysis (they work on the current mark list of its result Spectrum) ----

// Makes `analysis` refresh its marks and compute its switched-on measures after every analysis (AnalyzePeaks).
void InstallPeakAnalysis(TFFTAnalysis& analysis);

// After an analysis: marks by PeakTrace (ptNone re-evaluates Amplt and Phase of every mark of the three lists,
// ptCurrent traces them, ptLargest finds the largest peaks), PeakWidth, then the switched-on measures in the order
// THD, THD+N, SNR, SINAD, SFDR, NF. With `marks_only` just the marks are re-evaluated as with ptNone.
void AnalyzePeaks(TFFTAnalysis& analysis, bool marks_only = false);
// The LargestPeaks highest local maxima, each refined by PeakApproximate with Amplt and Phase there (order 1).
void FindLargestPeaks(TFFTAnalysis& analysis);
// Every mark of the three lists: FindPeak, PeakApproximate, then Amplt and Phase at the result.
void Trace(TFFTAnalysis& analysis);
// F := the largest bin within TraceInterval / 200 * Fmax of F (unchanged for TraceInterval 0).
void FindPeak(const TFFTAnalysis& analysis, double& F);
// The peak near F by the hill climb, refined by the analysis' Interpolation.
double PeakApproximate(const TFFTAnalysis& analysis, double F);
// Amplitude at F: the result bin (Averaging on or Interpolation itNone; such bins are already integrated and in
// decibels as the analysis made them), else from the single-frequency DFT of the working signal in the analysis'
// SpectrumType (window gain and zero padding undone, ScaleFactor not applied), then integrated or differentiated
// and converted to decibels like the spectrum. Never NaN or infinite.
double Amplt(const TFFTAnalysis& analysis, double F);
// Phase at F in degrees [0, 360): the result bin, or from the single-frequency DFT (450 - angle + 360 F / rate).
double Phase(const TFFTAnalysis& analysis, double F);
// Single-frequency DFT of the working signal at F (nu = F / its sampling rate). Before any analysis or
// InitPeakAnalysis: ENotInitialized "Goertz not initalized!".
std::complex<double> Complex(const TFFTAnalysis& analysis, double F);
// Subtracts the sinusoid of mark `Index` (amplitude and phase at its frequency) from the point's time signal.
// Bad index: EngineError "Mark index out of range!" (nothing changes). A complex point is refused with
// EInvalidParameter (what it should lose is not defined).
void FilterPeak(TFFTAnalysis& analysis, std::int64_t Index);
// FilterPeak for every mark of the current list, then AnalyzeData.
void FilterPeaks(TFFTAnalysis& analysis);
// Prepares the working signal for Amplt, Phase and Complex without a transform (ptLargest: a full AnalyzeData).
// No point: EMPointIsNil "MPoint = nil"; inactive component or point or an empty signal: nothing happens.
void InitPeakAnalysis(TFFTAnalysis& analysis);

}  // namespace engine
