#pragma once
// Butterworth IIR filters designed by the bilinear transform with prewarping and run as a cascade of sections in
// direct form I: low-pass and high-pass with second-order sections, band-pass and band-stop with fourth-order
// sections. The ECG is band-passed before R-wave detection; the import previews show the same filter.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace prep {

// The mode argument of the drivers: 0 low-pass, 1 band-pass, 2 high-pass, 3 band-stop.
enum class FilterKind { LowPass = 0, BandPass = 1, HighPass = 2, BandStop = 3 };

inline constexpr int kFilterSections = 4;  // both drivers always design four sections
inline constexpr int kMaxFilterSections = 20;

// Coefficients of sections 1..n (index 0 = section 1). D and E are used by band-pass and band-stop only;
// s is the notch coefficient of the band-stop (0 otherwise).
struct FilterDesign {
    FilterKind kind = FilterKind::BandPass;
    std::vector<double> A, B, C, D, E;
    double s = 0.0;
    int Sections() const { return static_cast<int>(A.size()); }
    int Taps() const { return (kind == FilterKind::BandPass || kind == FilterKind::BandStop) ? 5 : 3; }
};

// Design routines. f, f1 (lower), f2 (upper) in Hz, T (sample interval) in seconds, n sections (1..20).
// Parameters that would make the filter unstable or meaningless are refused with common::UserError:
// a non-positive interval or cut-off, a lower cut-off not below the upper one, a cut-off at or above half the
// sampling rate.
FilterDesign DesignLowPass(int n, double f, double T);
FilterDesign DesignHighPass(int n, double f, double T);
FilterDesign DesignBandPass(int n, double f1, double f2, double T);
FilterDesign DesignBandStop(int n, double f1, double f2, double T);

// The design a driver makes for `kind`: `cutoff` serves low-pass and high-pass, `low`/`high` the other two.
FilterDesign DesignFilter(FilterKind kind, double cutoff, double low, double high, double T, int n = kFilterSections);

// Output conversion of a filtered value to a work-file sample: rounded half to even, then limited to
// -32767..32767 (so a value that rounds to 32768 cannot wrap).
std::int16_t FilterOutputToSample(double y);

// A running filter. History persists across calls, so a long signal can be filtered block by block with
// memory independent of its length. The first value processed (or the value given to StartAt) sets the steady
// state: the filter behaves as if that value had always been its input, so a DC offset makes no start transient.
class IirFilter {
public:
    explicit IirFilter(FilterDesign design);

    // Puts every section into the steady state of a constant input x0.
    void StartAt(double x0);
    // Zero history (as if the signal had been 0 before); the next value does not set a steady state.
    void ResetToZero();

    double Step(double x);
    void Process(std::span<const double> in, std::span<double> out);
    // Filters work-file samples and converts the results (FilterOutputToSample). in and out may be the same.
    void Process(std::span<const std::int16_t> in, std::span<std::int16_t> out);

    const FilterDesign& Design() const { return design_; }

private:
    template <class In, class Out, class Conv>
    void Run(std::span<const In> in, std::span<Out> out, Conv conv);
    FilterDesign design_;
    int taps_;
    int n_;
    // rows 0..n; row 0 holds the input history, row k+1 the output history of section k; newest at [taps-1].
    std::vector<double> h_;
    bool started_ = false;
};

// FilterBuffer: filters `in` into `out` (same length) with a fresh filter started at the first value, results
// converted to whole numbers in -32767..32767. `sample_interval` in seconds.
void FilterBuffer(FilterKind kind, std::span<const double> in, std::span<double> out, double cutoff, double low,
                  double high, double sample_interval);

// FilterWorkFile: filters the samples of the work file `input` into `output` (which may be the same path; the
// result replaces it atomically). The interval comes from the input's rate trailer, else from
// `fallback_rate_hz` (the multichannel ADC rate); the last four words are copied unchanged. A file without a
// trailer and a fallback rate of 0 or less is refused. Progress (0..1) is reported per block when given.
void FilterWorkFile(FilterKind kind, const std::filesystem::path& input, const std::filesystem::path& output,
                    double cutoff, double low, double high, double fallback_rate_hz,
                    const std::function<void(double)>& progress = {});

}  // namespace prep
