#pragma once
// VAGUS CVA recordings ("VAGMS210"): a fixed header of 629 bytes (identification, patient, channel count, the
// battery of tests with their codes and sizes, channel names), then frames of C signed 16-bit samples at 256 Hz.
// Beside the file may lie an event file (same name, extension "evn") of 18-byte records whose first field is the
// number of the test the event belongs to.
//
// Channel counts outside 1 .. 16 and test counts outside 0 .. 16 are refused. A channel name whose field would
// reach into the sample data (channels 9 and above) is "Channel k". Events are counted per test by their test
// number. A last frame that the file ends inside is delivered, a missing sample keeping the frame before's value.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"
#include "prep/import/import_run.h"

namespace importer {

inline constexpr std::int64_t kCvaDataStart = 629;
inline constexpr int kCvaRate = 256;
inline constexpr int kCvaMaxChannels = 16;
inline constexpr int kCvaMaxTests = 16;

// The name of a test code 100 .. 200, padded with blanks as the test table stores it; empty for other codes.
std::string CvaTestName(int code);

struct CvaTest {
    int code = 0;           // low 16 bits of the stored number, signed
    std::string codeText;   // its decimal text cut to 3 characters
    std::string name;       // CvaTestName(code)
    std::int64_t size = 0;  // samples of all channels together
    double duration = 0;    // size / (channels x 256) seconds
    int events = 0;         // events of the event file that name this test
};

struct CvaHeader {
    std::string productId;  // 12 bytes as stored
    std::string patient;    // zero bytes removed, '|' as blank
    std::string batteryName;
    int channelCount = 0;
    std::vector<CvaTest> tests;
    std::vector<std::string> channelNames;  // zero bytes removed
    std::filesystem::path eventFile;        // the source with "evn" for the last three characters
    bool eventFileExists = false;
    std::int64_t fileSize = 0;
    // The recorded duration from the file's size: (size - 629) / (256 x 2 x channels) seconds.
    double RecordedSeconds() const;
};

class CvaReader : public AcquisitionReader {
public:
    explicit CvaReader(const std::filesystem::path& file);

    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override;

    const CvaHeader& Header() const { return header_; }
    // One marker per test at its start: "AFT<code>  <name>", a TAB and "Size= <duration> s".
    std::vector<ImportMarker> Markers() const;

private:
    std::filesystem::path file_;
    CvaHeader header_;
    std::vector<ChannelInfo> channels_;
};

// Reads and checks the header and counts the events; throws ImportError (kTruncated for a file shorter than its
// header, kBadValue for channel or test counts out of range).
std::unique_ptr<CvaReader> OpenCva(const std::filesystem::path& file);

}  // namespace importer
