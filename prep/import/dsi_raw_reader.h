#pragma once
// DSI-Ponemah raw files (format code 19). No public description of the layout exists here; this program reads the
// simplest layout that agrees with the recognition test (signature, channel table, rate code of each channel) and
// with what the import window shows (number of channels, sampling rate, channel label, start of the recording).
// All fields little-endian:
//
//   offset 0     u32      signature: 0xAA5555A5 (channel table at 193) or 0xAA5555AA (channel table at 201);
//                         files that begin with 0x51AAAA55 carry no channel table and are not read
//   offset 4     u32      sampling rate in Hz of a channel whose rate code is 1
//   offset 8     6 x u16  start of the recording: year, month, day, hour, minute, second
//   table        u16      number of channels N (1 .. 129), then N entries of 12 bytes:
//                         u8 active (not 0), u8 not used, u16 rate code (1 for every active channel: all run at
//                         the file's rate), 8 bytes channel label (text, NUL- or blank-padded)
//   table+2+12N  ...      the samples to the end of the file: frames of one signed 16-bit value per active
//                         channel, in the order of the table; the data hold whole frames
//
// Every field, size and count is checked against the file; whatever does not fit is refused with "This variant of
// the format is not supported." (kUnsupportedVariant; kTruncated for a header the file does not hold, kNotThisFormat
// for a file without a signature), never converted as garbage.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"
#include "prep/import/format_reader.h"

namespace importer {

struct DsiRawHeader {
    std::uint32_t signature = 0;
    std::int64_t tableOffset = 0;     // 193 or 201
    int tableChannels = 0;            // entries of the channel table
    std::vector<int> activeChannels;  // 1-based numbers in the table of the channels the file holds
    std::uint32_t rate = 0;           // Hz
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t dataOffset = 0;  // first byte of the samples
    std::int64_t frames = 0;      // samples per channel
};

class DsiRawReader : public AcquisitionReader {
public:
    explicit DsiRawReader(const std::filesystem::path& file);

    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override;

    const DsiRawHeader& Header() const { return header_; }
    std::string StartDateText() const;  // dd.mm.yyyy
    std::string StartTimeText() const;  // hh:mm:ss

private:
    std::filesystem::path file_;
    DsiRawHeader header_;
    std::vector<ChannelInfo> channels_;
};

// Reads and checks the header (see above); throws ImportError.
std::unique_ptr<DsiRawReader> OpenDsiRaw(const std::filesystem::path& file);
// The format table's reader (OpenReaderFn); the file says all, the options are not used.
std::unique_ptr<AcquisitionReader> OpenDsiRawFormat(const std::filesystem::path& file, const ReaderOptions& options);

}  // namespace importer
