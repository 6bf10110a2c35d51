#pragma once
// CODAS/WinDAQ recordings (.WDQ): a header with one entry per channel, frames of one signed 16-bit sample per
// channel, then the event-marker trailer, the channels' user annotations and the markers' comments.
//
// A stream delivers the stored sample / 16: with the dialog's span of 2 x range / (1000 x gain) the full-scale
// value maps onto the preview's 4096 units whatever the channel's range and gain codes are. ChannelInfo.scale
// gives volts at the input (range x 16 / (gain x 32768000)).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"
#include "prep/import/import_run.h"

namespace importer {

struct WdqChannel {
    std::string units;       // at most 5 characters, up to the first zero byte
    std::string annotation;  // "User Annotation"
    int rangeCode = 0;       // WdqRangeTable
    int gainCode = 0;        // WdqGainTable
    double Range() const;    // full-scale range of the code
    double Gain() const;
};

struct WdqMarker {
    double seconds = 0;
    std::string comment;
};

struct WdqHeader {
    int channelCount = 0;  // 1 .. 31
    int entrySize = 0;
    std::int64_t headerSize = 0;  // offset of the samples
    std::int64_t dataBytes = 0;
    std::int64_t trailerBytes = 0;
    std::int64_t annotationBytes = 0;
    double interval = 0;              // seconds between two samples of one channel
    std::uint32_t openedSeconds = 0;  // time the recording was opened; its time of day is the start
    std::int64_t samplesPerChannel = 0;
    std::vector<WdqChannel> channels;
    std::vector<WdqMarker> markers;  // the first kMaxImportMarkers found
    std::int64_t markersFound = 0;   // every marker of the trailer

    int SamplingRate() const;  // WdqSamplingRate: Round(1 / interval)
    // RecordingTimeText: hour ":" minute ":" second of the opening time, without leading zeros ("1:1:1").
    std::string StartTimeText() const;
};

// The marker list of the preparation program holds this many; later markers are dropped with a note.
inline constexpr std::size_t kMaxImportMarkers = 255;

class WdqReader : public AcquisitionReader {
public:
    explicit WdqReader(const std::filesystem::path& file);

    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override;

    const WdqHeader& Header() const { return header_; }
    std::vector<ImportMarker> Markers() const;
    // Notes for the user (markers dropped beyond the list's capacity).
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    std::filesystem::path file_;
    WdqHeader header_;
    std::vector<ChannelInfo> channels_;
    std::vector<std::string> warnings_;
};

// Reads and checks the header, the channel entries, the trailer, annotations and comments (each area at its real
// length, at most 1 MiB of text); throws ImportError (kNotThisFormat, kTruncated, kBadValue, kBadRate).
std::unique_ptr<WdqReader> OpenWdq(const std::filesystem::path& file);

}  // namespace importer
