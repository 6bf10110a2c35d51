#pragma once
// EDF and EDF+ recordings (also the older EDF90 files of the same layout): a 256-byte fixed header, one 256-byte
// block of fields per signal, then data records that each hold every signal's samples of one record duration,
// signal after signal, as signed 16-bit values.
//
// The channels offered are the ordinary signals of the header, in order; the EDF+ annotation signal ("EDF
// Annotations") is not one. A stream delivers the stored digital values limited to -32760..32760; a channel's
// scale and offset give the physical value pmin + (d - dmin) x (pmax - pmin) / (dmax - dmin). The record count comes
// from the file's size (an incomplete last record is completed with the channel's last value); a header count that
// disagrees gives a warning, as does a discontinuous EDF+ file. BDF (24-bit) files are refused.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"

namespace importer {

struct EdfSignal {
    std::string label;
    std::string transducer;
    std::string unit;                                              // physical dimension
    std::string physicalMin, physicalMax, digitalMin, digitalMax;  // as written
    std::string prefiltering;
    std::int64_t samplesPerRecord = 0;  // >= 1
    bool annotation = false;            // the EDF+ annotation signal
};

struct EdfHeader {
    std::string version;
    std::string patient;    // local patient identification
    std::string recording;  // local recording identification
    std::string startDate;  // dd.mm.yy as written
    std::string startTime;  // hh.mm.ss as written
    std::int64_t headerBytes = 0;
    std::string reserved;  // "EDF+C" / "EDF+D" for EDF+ files
    std::string recordCountText;
    double recordDuration = 0;          // seconds
    std::vector<EdfSignal> signalList;  // every signal of the header, in order
    std::int64_t recordBytes = 0;       // bytes of one data record
    std::int64_t records = 0;           // data records the file holds (a last incomplete one included)
    bool discontinuous = false;         // EDF+D
};

// Where a sample's two bytes come from: "Little" is the standard's order; "Big" reads h x 256 + l - 2048.
enum class EdfByteOrder { kLittle, kBig };

class EdfReader : public AcquisitionReader {
public:
    EdfReader(const std::filesystem::path& file, EdfByteOrder order);

    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override;

    const EdfHeader& Header() const { return header_; }
    // The signal (0-based, in the header's order) of a channel.
    int SignalOfChannel(int channel) const;
    // Things the user should know before converting (header record count corrected, discontinuous file).
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    std::filesystem::path file_;
    EdfByteOrder order_;
    EdfHeader header_;
    std::vector<ChannelInfo> channels_;
    std::vector<int> signalOfChannel_;
    std::vector<std::int64_t> signalByteOffset_;  // within a record
    std::vector<std::string> warnings_;
};

// Reads and checks the header; throws ImportError (kUnsupportedVariant for BDF, kTruncated for a header the file
// does not hold, kBadValue for a field out of its range).
std::unique_ptr<EdfReader> OpenEdf(const std::filesystem::path& file, EdfByteOrder order = EdfByteOrder::kLittle);

// The field text as the header shows it: blanks at both ends removed, runs of blanks inside collapsed to one.
std::string EdfFieldText(std::string_view raw);

}  // namespace importer
