#pragma once
// Text exports of the two spectrum windows, in the three forms of their Save As dialog: the spectrum density of
// both periods, the band-area table with a header, and the band-area table without one. Lines end in CR LF;
// numbers are fixed-point with '.' whatever the locale.

#include "analysis/shell/one_based.h"
#include "analysis/spectral/ar_spectrum.h"
#include "analysis/spectral/bands.h"
#include "analysis/spectral/fft_spectrum.h"

#include <filesystem>
#include <string>

namespace spectral {

enum class ExportForm { Density = 1, BandTable = 2, BandTableNoHeader = 3 };

// "Spectrum Density files (*.txt)|*.txt|Spectrum Area Table (*.txt)|*.txt|Spectrum Area Table - NO Header
// (*.txt)|*.txt"
inline constexpr const char* kExportFilter =
    "Spectrum Density files (*.txt)|*.txt|Spectrum Area Table (*.txt)|*.txt|Spectrum Area Table - NO Header "
    "(*.txt)|*.txt";

// What the header lines of both windows read of the recording.
struct ExportHeader {
    std::string fileName;  // file-name part of CurrentFileName
    bool TimeAxisHMS = false;
    double RecordingStart = 0;  // day fraction
    double ResampleInterval = 0.5;
    shell::OneBased<double, 2> PeriodStart{};
};

// " from " S " to " E and " duration= " D of a block of N samples starting at t0: clock times without leading
// zeros (22:5:7) in h:m:s mode, else seconds with two decimals and " s".
std::string FromToLine(const ExportHeader& h, double t0, std::int64_t N);
std::string DurationLine(const ExportHeader& h, std::int64_t N);

struct FftExportInput {
    const BandTable* bands = nullptr;
    shell::OneBased<const FftPeriodResult*, 2> periods{};
    int FFTSpectrumType = 3;
    int FFTWindowIndex = 0;
    bool FFTNormalized = false;
    double freqMin = 0, freqMax = 1;  // range of the density lines
};
std::string FftExportText(const ExportHeader& header, const FftExportInput& input, ExportForm form);

struct ARExportInput {
    const BandTable* bands = nullptr;
    shell::OneBased<const ARPeriodResult*, 2> periods{};
    bool ARNormalized = false;
    bool fineSampling = false;
};
std::string ARExportText(const ExportHeader& header, const ARExportInput& input, ExportForm form);

// Writes the text atomically. Throws common::UserError when the file cannot be written.
void WriteExport(const std::filesystem::path& path, const std::string& text);

}  // namespace spectral
