#pragma once
// AcqKnowledge recordings of the layouts before version 4.0 (file revisions 30 to 50, little-endian): a graph
// header, one header per channel, a foreign-data block, a table of sample sizes and types, the interleaved
// samples, then the event markers.
//
// Channels may run at the base rate divided by their own sample-rate divider (revisions 38 and later): at base
// tick t every channel whose divider divides t and that still has samples to come contributes one sample, in
// channel order. A stream picks its channel's samples out of that sequence, so a channel at half the base rate is
// read at its own rate.
//
// A stream delivers work-file units: the physical value (stored integer x amplitude scale + amplitude offset, or
// the stored float) x 2048 / half range, where the half range (2 x volt scale + volt offset) is the channel's
// display range; a value of +-half range so becomes +-2048. ChannelInfo.scale turns it back into physical units.
// Compressed files, the Macintosh (big-endian) layout and revisions from 4.0 on are refused with
// kAcqUnsupportedText.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"
#include "prep/import/import_run.h"

namespace importer {

inline constexpr const char* kAcqUnsupportedText = "This AcqKnowledge variant is not supported.";

struct AcqChannelHeader {
    int number = 0;            // "Channel ID"
    std::string comment;       // header characters kept: blank + , - . 0-9 A-Z a-z
    std::string units;         // likewise
    double voltOffset = 0;     //
    double voltScale = 0;      //
    std::int64_t samples = 0;  // samples of this channel
    double amplitudeScale = 1;
    double amplitudeOffset = 0;
    int divider = 1;     // base samples per sample of this channel
    int sampleSize = 2;  // bytes: 2 (16-bit integer) or 8 (64-bit float)
    int sampleType = 2;  // 1 floating point, 2 binary (integer)

    double HalfRange() const { return 2 * voltScale + voltOffset; }
};

struct AcqMarker {
    std::int64_t sample = 0;  // base-rate sample index
    std::string text;         // at most 256 bytes
};

struct AcqHeader {
    int version = 0;
    std::int64_t extHeaderLength = 0;  // offset of the first channel header
    double sampleIntervalMs = 0;       // of the base rate
    double rate = 0;                   // base rate in Hz, 1000 / interval
    std::vector<AcqChannelHeader> channels;
    std::int64_t dataOffset = 0;
    std::int64_t dataBytes = 0;  // of every channel's samples together
    std::vector<AcqMarker> markers;
};

class AcqReader : public AcquisitionReader {
public:
    explicit AcqReader(const std::filesystem::path& file);

    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    // Throws ImportError(kBadValue) for a channel whose half range is not above 0.
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override;

    const AcqHeader& Header() const { return header_; }
    // The markers for the marker work file: time = sample index / the base rate rounded to whole Hz, in whole ms
    // (the rate the work file's trailer carries when the channel runs at the base rate).
    std::vector<ImportMarker> Markers() const;

private:
    std::filesystem::path file_;
    AcqHeader header_;
    std::vector<ChannelInfo> channels_;
};

// Reads and checks the whole header, the sizes of the data and the marker section against the file; throws
// ImportError (kUnsupportedVariant with kAcqUnsupportedText, kTruncated, kBadValue, kNotThisFormat).
std::unique_ptr<AcqReader> OpenAcq(const std::filesystem::path& file);

// The "File version" text of a revision ("3.7.x" for 38; empty for 40 to 50 and unknown ones).
std::string AcqVersionText(int version);

}  // namespace importer
