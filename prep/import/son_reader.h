#pragma once
// CED SON files (".SMR", "(C) CED 87"): a 512-byte file header, up to 32 channel headers of 140 bytes from byte
// 512, and data blocks that each channel chains together through the file (a 20-byte block header with the
// previous and next block, then the block's 16-bit samples).
//
// Only waveform channels (kind 1) are offered as channels. A sample s is worth s x scale x 10 / 65535 + offset in
// the channel's units and the channel's full range is offset -+ 5 x scale; the import writes the range as 4096
// steps. So a stream delivers s x scale x 10 / 65535 x 4096 / range, and ChannelZero() gives the work-file value of
// the channel's offset, which the import adds to its zero line (it is neither inverted nor rescaled).
//
// Every block chain is followed at open, at most (file size / 20) steps and never back to a block already seen,
// and every block's samples must lie inside the file. A file without a waveform channel is refused.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"

namespace importer {

inline constexpr int kSonMaxChannels = 32;
inline constexpr std::int64_t kSonChannelHeaderBytes = 140;

struct SonBlock {
    std::int64_t at = 0;     // file offset of the block header
    std::int64_t items = 0;  // samples in the block
};

struct SonChannel {
    int number = 0;    // 1-based number in the file
    int kindWord = 0;  // channel kind and its pad byte as one 16-bit value; 1 is a waveform channel
    int kind = 0;      // the kind byte alone
    std::string comment, title, units;
    std::int32_t firstBlock = -1, lastBlock = -1;
    int blocks = 0;    // number of blocks as the header gives it
    int maxItems = 0;  // maximum items per block
    float idealRate = 0, scale = 0, offset = 0;
    int divisor = 0;  // sample-interval divisor
    double rate = 0;  // Hz; 0 when the header gives none that is usable
    bool Waveform() const { return kindWord == 1; }
    // offset - 5 x scale .. offset + 5 x scale, and |upper| + |lower|.
    double Lower() const { return static_cast<double>(offset) - 5.0 * scale; }
    double Upper() const { return static_cast<double>(offset) + 5.0 * scale; }
    double Range() const;
};

struct SonHeader {
    std::string identification;  // "(C) CED 87"
    std::string creator;
    int usPerTime = 0;   // microseconds per time unit
    int timePerAdc = 0;  // time units per converter tick
    int channelCount = 0;
    int channelHeaderSize = 0;  // as the file header gives it
    int hundredths = 0, seconds = 0, minutes = 0, hours = 0, day = 0, month = 0, year = 0;
    std::string comment;               // the first file comment
    std::vector<SonChannel> channels;  // every channel header, in file order

    // RecordingDateText "month-day-year" and RecordingTimeText "hours:minutes:seconds", plain decimals.
    std::string RecordingDateText() const;
    std::string RecordingTimeText() const;
};

// The name of a channel kind value ("ChanOff", "Waveform", ...); "Kind n" beyond the table.
std::string SonKindName(int kind);

class SonReader : public AcquisitionReader {
public:
    explicit SonReader(const std::filesystem::path& file);

    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override;

    const SonHeader& Header() const { return header_; }
    // The channel header of a channel (0-based among the waveform channels).
    const SonChannel& ChannelHeader(int channel) const;
    // The work-file value of the channel's offset: offset x 4096 / range.
    double ChannelZero(int channel) const;

private:
    std::filesystem::path file_;
    SonHeader header_;
    std::vector<ChannelInfo> channels_;
    std::vector<int> headerIndex_;               // per offered channel, its index in header_.channels
    std::vector<std::vector<SonBlock>> blocks_;  // per offered channel
};

// Reads and checks the headers and every waveform channel's block chain; throws ImportError (kTruncated for a
// header or block the file does not hold, kBadValue for a channel count outside 1 .. 32, a channel header size
// that is not the 140 bytes read here or a broken block chain, kNoSamples for a file without a waveform channel).
std::unique_ptr<SonReader> OpenSon(const std::filesystem::path& file);

}  // namespace importer
