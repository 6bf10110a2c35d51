#pragma once
// Dataquest A.R.T. recordings. No description of this format was at hand, so the reader takes the simplest layout
// that fits the file's "WD" signature and the facts its import window shows (one channel; ID, channel ID,
// location, data type, sampling rate; values in mV; a start date and time), little-endian:
//
//   offset  size  field
//     0       2   "WD"
//     2      16   ID              (text, padded with NUL or blanks)
//    18      16   channel ID
//    34      16   location
//    50      16   data type       (the kind of signal, e.g. "ECG")
//    66       2   sampling rate, Hz (unsigned)
//    68       2   year;  70 month, 71 day, 72 hour, 73 minute, 74 second (one byte each);  75 reserved
//    76       4   number of samples N (unsigned)
//    80   2 x N   the samples, signed 16-bit, in uV (0.001 mV)
//
// Every field is checked against this layout and the file's size: a file that ends early is truncated, any other
// mismatch (texts with control characters, an impossible date or time, bytes after the samples) is refused as a
// variant this program does not read rather than converted.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "prep/import/acquisition_reader.h"
#include "prep/import/format_reader.h"

namespace importer {

struct DataquestHeader {
    std::string id, channelId, location, dataType;
    int sampleRate = 0;  // Hz
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t samples = 0;
};

inline constexpr std::int64_t kDataquestHeaderBytes = 80;
inline constexpr double kDataquestMvPerValue = 0.001;

class DataquestReader : public AcquisitionReader {
public:
    explicit DataquestReader(const std::filesystem::path& file);

    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override;
    const DataquestHeader& Header() const { return header_; }

private:
    std::filesystem::path file_;
    DataquestHeader header_;
    std::vector<ChannelInfo> channels_;
};

// Throws ImportError: kNotThisFormat without the signature, kTruncated, kUnsupportedVariant, kBadRate for a rate of
// 0 Hz.
std::unique_ptr<DataquestReader> OpenDataquest(const std::filesystem::path& file);

// The same as the format table's reader (the file alone decides the layout).
std::unique_ptr<AcquisitionReader> OpenDataquestFormat(const std::filesystem::path& file, const ReaderOptions& options);

}  // namespace importer
