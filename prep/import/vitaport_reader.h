#pragma once
// Vitaport (*.VPD) and Embla (*.EBM) recordings: one channel of 16-bit words after a header that the user skips
// by an offset; the user also states the rate (and, for Vitaport, the sample format). Neither header is read.
//
//  - Vitaport: after `offset` bytes, words written high byte first; "12 bit" samples are w - 2048, "16 bit"
//    samples w - 32768 (format factor 16). The work file always holds 512 samples a second: a 256 Hz recording
//    gets the midpoint between every two samples, a 1024 Hz recording loses every second sample.
//  - Embla: after `offset` 16-bit words, signed little-endian samples at the rate entered.
// A lone last byte is not a sample. Both conversions map a sample s to round(s x gain) div f (f = 1 for Embla),
// values above 32767 becoming 32766 and values below -32767 becoming -32766.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "prep/import/acquisition_reader.h"

namespace importer {

// SourceKind of the two formats (the dialog serves both).
enum class ConverterSource { kVitaport = 1, kEmbla = 4 };

inline constexpr int kVitaportWorkRate = 512;
// The Vitaport rates of the "Sampling Rate" choice, in its order.
inline constexpr int kVitaportRates[3] = {256, 512, 1024};

// The format factor of the Vitaport "Format" choice: 0 "12 bit" -> 1, 1 "16 bit" -> 16.
int VitaportFactor(int dataFormat);

// One channel of size - offset bytes div 2 values (w - f x 2048) at `rate`. Throws ImportError(kIo).
std::unique_ptr<AcquisitionReader> OpenVitaport(const std::filesystem::path& file, std::int64_t offsetBytes,
                                                int dataFormat, int rate);
// One channel of the signed samples after `offsetWords` words at `rate`. Throws ImportError(kIo).
std::unique_ptr<AcquisitionReader> OpenEmbla(const std::filesystem::path& file, std::int64_t offsetWords, int rate);

// round(value x gain) div factor, rounded half to even, then limited (above 32767 -> 32766, below -32767 ->
// -32766).
std::int16_t ConverterValue(double value, double gain, int factor);

// The dialog's preview: the first `count` values as points (k x 1000 / rate ms, ConverterValue), k = 1 .. count.
// Throws ImportError(kTruncated) when the file holds fewer.
struct ConverterPreview {
    std::vector<double> timeMs, value;
};
ConverterPreview ReadConverterPreview(const AcquisitionReader& reader, double gain, int factor, int count);

struct ConverterConversion {
    ConverterSource source = ConverterSource::kVitaport;
    double gain = 1.0;
    int factor = 1;         // Vitaport format factor; 1 for Embla
    RunFilter runFilter{};  // the detection run's band-pass: the work rate must suit it (CheckImportRate)
};

// Converts the reader's channel into the ECG work file (Vitaport resampled to 512 Hz, Embla at its rate) with
// the rate trailer. Refuses a work rate CheckImportRate refuses, fewer than kMinUsableSamples samples and a disk
// without room before anything is committed; the work file is replaced only by a complete conversion. Returns with
// `cancelled` set when the progress callback stopped it.
ConversionResult ConvertConverterSource(const AcquisitionReader& reader, const ConverterConversion& conversion,
                                        const std::filesystem::path& workFile, const ProgressFn& progress = {});

// The rate the work file of a conversion carries.
int ConverterWorkRate(const AcquisitionReader& reader, ConverterSource source);

}  // namespace importer
