#pragma once
// The signal generator: writes a synthetic test signal into the time signal of its linked measuring point (up to
// three sines with offsets, their sinc form, triangle, square, linear chirp, a product of two sines, unit impulses,
// uniform or Gaussian noise). In real-time mode successive calls continue the waveform.

#include <array>
#include <cstdint>

#include "analysis/spectral/engine/analysis.h"
#include "analysis/spectral/engine/random.h"

namespace engine {

// Ordinals as stored in form descriptions.
enum TSignalType : std::int32_t {
    stSine,
    stImpuls,
    stTriangle,
    stSquare,
    stChirp,
    stMultiply,
    stDelta,
    stRandomNoise,
    stGaussNoise,
    stCenteredDelta
};

class TSignal : public TAnalysis {
public:
    TSignal() = default;

    // Both generate (AnalyzeData calls ProcessData). Inactive component: nothing. No linked point: EEntryInvalid
    // "TimeSignal = nil!"; Time 0: "Sample time is zero!"; Length 0: "Time signal length is zero!". An inactive
    // point, or SF1 and DC1 both 0: nothing is written. Any failure sets ParameterError and Dirty and propagates.
    void AnalyzeData() override { ProcessData(); }
    void ProcessData();
    // Sets up the noise generator of the noise types from DC1 and DC2 (uniform: low DC1, high DC2, needs
    // DC1 != DC2; Gaussian: mean DC1, deviation DC2, needs DC2 > 0); a failed condition sets ParameterError.
    void Initialize();

    // Seeds the generator that draws the noise seeds (0 .. 1999), so that noise sequences can be repeated.
    void SeedRandom(std::uint64_t seed) { seed_source_.Seed(seed); }

    // --- properties; every setter also sets Dirty ---
    TSignalType SignalType() const { return signal_type_; }
    void SetSignalType(TSignalType value) { Store(signal_type_, value); }
    // Amplitudes, frequencies in Hz, phases in degrees and offsets of components 1 .. 3 (for the noise types DC1
    // and DC2 are the noise parameters).
    double SA1() const { return sa_[0]; }
    double SA2() const { return sa_[1]; }
    double SA3() const { return sa_[2]; }
    void SetSA1(double v) { Store(sa_[0], v); }
    void SetSA2(double v) { Store(sa_[1], v); }
    void SetSA3(double v) { Store(sa_[2], v); }
    double SF1() const { return sf_[0]; }
    double SF2() const { return sf_[1]; }
    double SF3() const { return sf_[2]; }
    void SetSF1(double v) { Store(sf_[0], v); }
    void SetSF2(double v) { Store(sf_[1], v); }
    void SetSF3(double v) { Store(sf_[2], v); }
    double SP1() const { return sp_[0]; }
    double SP2() const { return sp_[1]; }
    double SP3() const { return sp_[2]; }
    void SetSP1(double v) { Store(sp_[0], v); }
    void SetSP2(double v) { Store(sp_[1], v); }
    void SetSP3(double v) { Store(sp_[2], v); }
    double DC1() const { return dc_[0]; }
    double DC2() const { return dc_[1]; }
    double DC3() const { return dc_[2]; }
    void SetDC1(double v) { Store(dc_[0], v); }
    void SetDC2(double v) { Store(dc_[1], v); }
    void SetDC3(double v) { Store(dc_[2], v); }
    // Frequency divider of the sine components; 0 is stored as 1.
    double FDV() const { return fdv_; }
    void SetFDV(double v) { Store(fdv_, v == 0.0 ? 1.0 : v); }
    // Components 2 and 3 at 2 SF1 and 3 SF1.
    bool Harmonic() const { return harmonic_; }
    void SetHarmonic(bool v) { Store(harmonic_, v); }
    // Continue the waveform over successive calls; a change resets the sample counter.
    bool RealTime() const { return real_time_; }
    void SetRealTime(bool v);
    // Adds 0.001 to the middle sample.
    bool AdjustPhase() const { return adjust_phase_; }
    void SetAdjustPhase(bool v) { Store(adjust_phase_, v); }

    // The last generation failed (also when noise parameters were invalid and nothing was written).
    bool ParameterError() const { return parameter_error_; }
    // Samples generated so far in real-time mode (the index of the next sample's time).
    std::int64_t Counter() const { return counter_; }

private:
    template <class T, class V>
    void Store(T& field, V value) {
        field = static_cast<T>(value);
        Dirty = true;
    }
    // A noise seed as the platform's generator would give it: an integer 0 .. 1999.
    std::uint64_t DrawSeed() { return static_cast<std::uint64_t>(seed_source_.Uniform() * 2000.0); }
    // Writes the samples; false when the noise parameters do not allow a signal (nothing written).
    bool Generate(double* x, std::int64_t n, double T);

    TSignalType signal_type_ = stSine;
    std::array<double, 3> sa_{1.0, 0.0, 0.0};
    std::array<double, 3> sf_{1.0, 0.0, 0.0};
    std::array<double, 3> sp_{0.0, 0.0, 0.0};
    std::array<double, 3> dc_{0.0, 0.0, 0.0};
    double fdv_ = 1.0;
    bool harmonic_ = false;
    bool real_time_ = false;
    bool adjust_phase_ = false;
    bool parameter_error_ = false;
    std::int64_t counter_ = 0;

    RandomGenerator seed_source_;
    RandomGenerator uniform_;
    double uniform_low_ = 0.0;
    double uniform_high_ = 0.0;
    RandomGenerator gauss_;
    double gauss_mean_ = 0.0;
    double gauss_sd_ = 0.0;
};

}  // namespace engine
