#pragma once
// Poly5 sample files (.S00, .POLY5), little-endian throughout:
//
//   offset  size  field
//     0      31   identification "POLY SAMPLE FILEversion 2.03" CR LF 0x1A
//    31       2   version number (203)
//    33      81   measurement name (length byte, then up to 80 characters)
//   114       2   sampling rate, Hz          116  2  storage rate        118  1  storage type
//   119       2   number of signals          121  4  number of sample periods (samples per signal)
//   125       4   reserved                   129 14  start: year, month, day, day of week, hour, minute, second
//   143       4   number of sample blocks    147  2  sample periods per block
//   149       2   bytes of sample data per block (periods x signals x 2)
//   151       2   delta compression flag (0)
//   153      64   reserved
//   217   136 x signals: signal descriptions (name: length byte + 40, 4 reserved, unit: length byte + 10, unit low,
//                 unit high, ADC low, ADC high as 32-bit floats, index, cache offset, 60 reserved)
//   then the sample blocks: an 86-byte block header (period index, reserved, time, reserved) followed by the
//   block's sample periods, each one signed 16-bit value per signal in signal order.
//
// Files of 32-bit floating-point samples describe each channel as two signals, "(Lo) <name>" and "(Hi) <name>",
// whose two 16-bit words hold the channel's float value (low word first); their values are physical already.
// Otherwise a signal's physical value is unit low + (value - ADC low) x (unit high - unit low) / (ADC high - ADC
// low); the streams deliver the stored values. Delta-compressed files, other identifications and "(Lo)"/"(Hi)"
// descriptions that do not pair up are refused as variants this program does not read; counts that disagree with
// the file's size are refused before anything is read.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"
#include "prep/import/format_reader.h"

namespace importer {

struct Poly5Signal {
    std::string name;  // "Channel ID"
    std::string unit;  // "Units text"
    double unitLow = 0, unitHigh = 0, adcLow = 0, adcHigh = 0;
};

struct Poly5Start {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool Valid() const;
};

struct Poly5Header {
    std::string identification;   // the first 31 bytes without CR LF and the end-of-file mark
    int version = 0;              // 203
    std::string measurementName;  // "Comment text"
    int sampleRate = 0;           // Hz
    int storageRate = 0;
    int signalCount = 0;
    std::int64_t samplePeriods = 0;  // samples of each signal
    Poly5Start start;
    std::int64_t blocks = 0;
    int periodsPerBlock = 0;
    int blockDataBytes = 0;
    std::vector<Poly5Signal> signalList;
    std::int64_t dataStart = 0;  // byte offset of the first block
    bool floatSamples = false;   // 32-bit float channels, each described by a "(Lo)" and a "(Hi)" signal
};

inline constexpr std::int64_t kPoly5HeaderBytes = 217;
inline constexpr std::int64_t kPoly5SignalBytes = 136;
inline constexpr std::int64_t kPoly5BlockHeaderBytes = 86;

class Poly5Reader : public AcquisitionReader {
public:
    explicit Poly5Reader(const std::filesystem::path& file);

    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override;
    const Poly5Header& Header() const { return header_; }
    // The description of a channel's values (of its "(Hi)" signal for float channels).
    const Poly5Signal& SignalOfChannel(int channel) const;

private:
    std::filesystem::path file_;
    Poly5Header header_;
    std::vector<ChannelInfo> channels_;
};

// Reads and checks the header; throws ImportError (kUnsupportedVariant for the variants above, kTruncated for a file
// shorter than its header and blocks, kBadValue for counts that do not agree, kBadRate for a rate below 1 Hz).
std::unique_ptr<Poly5Reader> OpenPoly5(const std::filesystem::path& file);

// The same as the format table's reader (the file alone decides the layout).
std::unique_ptr<AcquisitionReader> OpenPoly5Format(const std::filesystem::path& file, const ReaderOptions& options);

}  // namespace importer
