#pragma once
// Dyna-Vision real-time ECG exports: an XML text read line by line with plain text searches. Line 3 carries the
// version ("1.01"), line 5 the recording start (YYYYMMDD_HHMMSS between the element's tags), line 7 the sampling
// frequency (first quoted value, '.' as decimal separator), line 8 the patient data as name="value" attributes.
// After the line that reads "<realtime_signals>" one line is passed over and the next 12 define the signals
// (name, unit, desc); after the line that reads "<measurement>" every "realtime" element up to "</measurement>"
// is one sample time with one integer attribute per signal. A line "reads" X when, TABs trimmed at both ends and
// runs of TABs inside reduced to one, it equals X.
//
// Attributes are found by their whole name (a signal I never matches inside II). A stream delivers the sample
// values less the baseline of the import settings. A file of fewer than 3200 lines is refused.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prep/import/acquisition_reader.h"

namespace importer {

inline constexpr int kDynaSignals = 12;
inline constexpr std::int64_t kDynaMinLines = 3200;
inline constexpr int kDynaMaxPatientLines = 30;

struct DynaSignal {
    std::string name, description, unit;
};

struct DynaHeader {
    std::string xmlVersion;
    std::string recordingDate;              // RecordingDateText, "YYYY/MM/DD" (empty when line 5 holds none)
    std::string recordingTime;              // RecordingTimeText, "HH:MM:SS"
    std::string rateText;                   // the sampling frequency as written
    double rate = 0;                        // Hz
    std::vector<std::string> patientLines;  // "  name = value", at most 30
    std::vector<DynaSignal> signalList;     // 12
    std::int64_t measurementLine = 0;       // 1-based line that reads "<measurement>"
    std::int64_t samples = 0;               // "realtime" lines of the measurement
};

// The value of the attribute `name` in a line: the text between name=" and the next '"', where the name starts
// the line or follows a blank, TAB or '<'; nothing when the line has no such attribute.
std::optional<std::string_view> DynaAttribute(std::string_view line, std::string_view name);

class DynaReader : public AcquisitionReader {
public:
    DynaReader(const std::filesystem::path& file, int baseline);

    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override;

    const DynaHeader& Header() const { return header_; }

private:
    std::filesystem::path file_;
    int baseline_;
    DynaHeader header_;
    std::vector<ChannelInfo> channels_;
};

// Reads the header lines and counts the sample lines; throws ImportError ("Data file is too short." (kNoSamples)
// for fewer than 3200 lines, kBadRate for a frequency that is no number above 0, kBadValue for a missing section).
std::unique_ptr<DynaReader> OpenDynaVision(const std::filesystem::path& file, int baseline = 0);

}  // namespace importer
