/*
 * Fills the linked point's time signal with a waveform or noise chosen by the signal type.
 * ProcessData checks the component, the point and the parameters, runs Initialize when the object
 * is Dirty, and lets Generate write the samples. The sample counter joins successive calls: the
 * periodic waveforms add it to the sample index, and ProcessData advances it in real-time mode and
 * clears it otherwise. An exception leaves Dirty set, so the next run initializes again.
 */
#include "analysis/spectral/engine/unused/signal_generator.h"

#include <cmath>
#include <numbers>

#include "analysis/spectral/engine/exceptions.h"
#include "common/numbers.h"

namespace engine {

namespace {

constexpr std::int64_t kCounterLimit = 2'000'000'000;

// Angle in degrees of the triangle and square waves, brought into [0, 360).
double WaveAngle(double sf1, double dt, double m, double sp1) {
    // The angle grows by 360 per period: SF1 1 Hz, dt 0.25 s and m 5 give 450, and less one whole
    // turn that is 90. trunc rounds toward zero, so -90 loses no turn here and becomes 270 below.
    double phi = 360.0 * sf1 * dt * m + sp1;
    phi -= 360.0 * std::trunc(phi / 360.0);
    if (phi < 0.0) phi += 360.0;  // a negative phase continues the wave instead of leaving stale samples
    return phi;
}

}  // namespace

// Setting the same value again returns early, so it neither restarts a running waveform nor marks
// the object Dirty.
void TSignal::SetRealTime(bool v) {
    if (v == real_time_) return;
    real_time_ = v;
    counter_ = 0;
    Dirty = true;
}

// Does nothing for the types without noise. Each successful call takes one value from the seed
// source, so the noise that follows a SeedRandom depends on how many draws came before it.
void TSignal::Initialize() {
    if (signal_type_ == stRandomNoise) {
        if (dc_[1] != dc_[0]) {
            uniform_.Seed(DrawSeed());
            uniform_low_ = dc_[0];
            uniform_high_ = dc_[1];
        } else {
            parameter_error_ = true;
        }
    } else if (signal_type_ == stGaussNoise) {
        if (dc_[1] > 0.0) {
            gauss_.Seed(DrawSeed());
            gauss_mean_ = dc_[0];
            gauss_sd_ = dc_[1];
        } else {
            parameter_error_ = true;
        }
    }
}

void TSignal::ProcessData() {
    if (!Active) return;
    try {
        TTimeSignal* signal = PointSignal();
        if (signal == nullptr) throw EEntryInvalid("TimeSignal = nil!");
        if (signal->Time() == 0.0) throw EEntryInvalid("Sample time is zero!");
        if (signal->Length() == 0) throw EEntryInvalid("Time signal length is zero!");
        if (!MPoint()->Active) return;
        if (sf_[0] == 0.0 && dc_[0] == 0.0) return;

        if (Dirty) Initialize();
        const std::int64_t n = signal->Length();
        const bool written = Generate(signal->Re(), n, signal->Time());
        // Generate repeats the noise conditions of Initialize, so this assignment keeps a failure
        // found there and clears one left by an earlier run.
        parameter_error_ = !written;
        // Cleared after Generate, because the stImpuls branch may call setters that set Dirty
        // again.
        Dirty = false;
        if (real_time_) {
            counter_ += n;
            if (counter_ > kCounterLimit) counter_ = 0;
        } else {
            counter_ = 0;
        }
        if (adjust_phase_) signal->Re()[n / 2] += 0.001;
    } catch (...) {
        parameter_error_ = true;
        Dirty = true;
        throw;
    }
}

bool TSignal::Generate(double* x, std::int64_t n, double T) {
    const double nd = static_cast<double>(n);
    const double dt = T / nd;
    const double c = static_cast<double>(counter_);
    std::array<double, 3> sf = sf_;
    if (harmonic_) {
        sf[1] = 2.0 * sf_[0];
        sf[2] = 3.0 * sf_[0];
    }
    // theta_k(m) = pi (2 T SF_k m / (n FDV) + SP_k / 180): 2 pi SF_k / FDV m dt + SP_k in degrees.
    auto theta = [&](int k, double m) {
        return std::numbers::pi * (2.0 * T * sf[k] * m / (nd * fdv_) + sp_[k] / 180.0);
    };
    const double offset = dc_[0] + dc_[1] + dc_[2];

    switch (signal_type_) {
        case stSine:
            for (std::int64_t i = 0; i < n; ++i) {
                const double m = static_cast<double>(i) + c;
                x[i] = sa_[0] * std::sin(theta(0, m)) + sa_[1] * std::sin(theta(1, m)) +
                       sa_[2] * std::sin(theta(2, m)) + offset;
            }
            return true;
        case stImpuls: {
            // A zero frequency would make the divisor of the sinc term 0. The replacement is
            // stored in the property, and sf is then copied again because theta reads the local
            // array by reference.
            if (sf_[0] == 0.0) SetSF1(1.0);
            if (sf_[1] == 0.0) SetSF2(1.0);
            if (sf_[2] == 0.0) SetSF3(1.0);
            sf = sf_;
            if (harmonic_) {
                sf[1] = 2.0 * sf_[0];
                sf[2] = 3.0 * sf_[0];
            }
            for (std::int64_t i = 0; i < n; ++i) {
                const double m = static_cast<double>(i) + c;
                if (m == 0.0) {  // sin(x)/x is not evaluated at x = 0
                    x[i] = 0.0;
                    continue;
                }
                double v = offset;
                for (int k = 0; k < 3; ++k)
                    v += sa_[k] * std::sin(theta(k, m)) / (std::numbers::pi * 2.0 * T * sf[k] * m / (nd * fdv_));
                x[i] = v;
            }
            return true;
        }
        case stTriangle:
            for (std::int64_t i = 0; i < n; ++i) {
                const double phi = WaveAngle(sf_[0], dt, static_cast<double>(i) + c, sp_[0]);
                // Rises from 0 to SA1 at 90 degrees, falls through 0 at 180 to -SA1 at 270 and
                // returns to 0: 45 degrees gives SA1 / 2, 225 gives -SA1 / 2.
                if (phi < 90.0)
                    x[i] = sa_[0] * 2.0 * phi / 180.0;
                else if (phi < 270.0)
                    x[i] = sa_[0] * 2.0 * (1.0 - phi / 180.0);
                else
                    x[i] = sa_[0] * 2.0 * (phi / 180.0 - 2.0);
            }
            return true;
        case stSquare:
            for (std::int64_t i = 0; i < n; ++i) {
                const double phi = WaveAngle(sf_[0], dt, static_cast<double>(i) + c, sp_[0]);
                x[i] = (phi < 180.0 ? sa_[0] : -sa_[0]) + dc_[0];
            }
            return true;
        case stChirp: {
            // A sweep from SF1 to SF2 over p samples (n, or round(n SA3) when SA3 is set), amplitude from SA1 to
            // SA2, repeated every p samples.
            std::int64_t p = n;
            double duration = T;
            if (sa_[2] != 0.0) {
                const double samples = nd * sa_[2];
                // Written as a negation so that NaN is rejected together with negative and tiny
                // lengths. SA3 0.25 with n 1000 gives 250 samples lasting T / 4.
                if (!(samples >= 0.5) || !std::isfinite(samples))
                    throw EInvalidParameter("The chirp length (SA3) gives no samples.");
                p = common::Round(samples);
                duration = T * sa_[2];
            }
            const double pd = static_cast<double>(p);
            const double g = duration * 2.0 * std::numbers::pi * sf_[0] / pd;
            const double f = duration * (sf_[1] - sf_[0]) * 2.0 * std::numbers::pi / (pd * pd);
            for (std::int64_t i = 0; i < n; ++i) {
                // The phase G (g + f G / 2) has the slope g + f G, which goes from the step angle
                // of SF1 at G = 0 to that of SF2 at G = p. Including counter_ lets a sweep
                // continue across calls.
                const double G = static_cast<double>((i + counter_) % p);
                x[i] = std::sin(G * (g + f * G / 2.0)) * ((pd - G) * sa_[0] + G * sa_[1]) / pd + dc_[0];
            }
            return true;
        }
        case stMultiply: {
            const bool first = sa_[0] != 0.0 && sf_[0] != 0.0;
            const bool second = sa_[1] != 0.0 && sf_[1] != 0.0;
            for (std::int64_t i = 0; i < n; ++i) {
                const double m = static_cast<double>(i) + c;
                const double s1 = std::sin(theta(0, m));
                const double s2 = std::sin(theta(1, m));
                if (first && second)
                    x[i] = sa_[0] * sa_[1] * s1 * s2 + sa_[0] * s1 + sa_[1] * s2;
                else if (second)
                    x[i] = sa_[1] * s2;
                else
                    x[i] = sa_[0] * s1;
            }
            return true;
        }
        case stDelta:
        case stCenteredDelta:
            for (std::int64_t i = 0; i < n; ++i) x[i] = 0.0;
            // One sample of height n SA1 / 2 has that magnitude at every frequency, so a transform
            // scaled by 2 / n reads SA1 in each bin: n 1024 and SA1 1 give 512.
            x[signal_type_ == stDelta ? 0 : n / 2] += nd * sa_[0] / 2.0;
            return true;
        case stRandomNoise:
            if (dc_[1] == dc_[0]) return false;
            // Outside real-time mode each block gets a fresh seed. In real-time mode the generator
            // runs on from the seed set in Initialize, so the blocks form one sequence.
            if (!real_time_) {
                uniform_.Seed(DrawSeed() / 7);
                uniform_low_ = dc_[0];
                uniform_high_ = dc_[1];
            }
            for (std::int64_t i = 0; i < n; ++i) x[i] = uniform_.Uniform(uniform_low_, uniform_high_);
            return true;
        case stGaussNoise:
            if (!(dc_[1] > 0.0)) return false;
            if (!real_time_) {
                gauss_.Seed(DrawSeed());
                gauss_mean_ = dc_[0];
                gauss_sd_ = dc_[1];
            }
            for (std::int64_t i = 0; i < n; ++i) x[i] = gauss_.Gaussian(gauss_mean_, gauss_sd_);
            return true;
    }
    return true;
}

}  // namespace engine
