#pragma once
// med-NATIC Physio-Logger text recordings (.TXT). No description of this format was at hand, so the reader takes
// the simplest layout that fits the file's first-line test (a clock time of six digits before the first TAB) and
// its one-channel import window:
//
//   hh:mm:ss<TAB>value        one line per sample, CR LF or LF
//
// The time is the clock time of the sample to the second, so every line of one second carries the same time and
// the next second's lines the time one second later (from 23:59:59 on to 00:00:00). The value is the ECG as a
// number with '.' or ',' as its decimal point. The sampling rate is the number of lines of a whole second: every
// second between the first and the last must hold exactly that many lines, the first and the last at most that
// many. Blank lines may end the file. The whole file is checked when it is opened; a line that does not fit
// (another time form, a second left out or repeated, a second with another number of lines, more than one value)
// is refused as a variant this program does not read rather than converted.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "prep/import/acquisition_reader.h"
#include "prep/import/format_reader.h"

namespace importer {

struct MedNaticInfo {
    int rate = 0;              // lines of a whole second
    std::int64_t samples = 0;  // lines of samples
    std::string startTime;     // the first line's time, "hh:mm:ss"
    std::int64_t seconds = 0;  // distinct seconds the lines cover
};

class MedNaticReader : public AcquisitionReader {
public:
    explicit MedNaticReader(const std::filesystem::path& file);

    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override;
    const MedNaticInfo& Info() const { return info_; }

private:
    std::filesystem::path file_;
    MedNaticInfo info_;
    std::vector<ChannelInfo> channels_;
};

// Reads and checks the whole file; throws ImportError (kUnsupportedVariant with the line that does not fit,
// kNoSamples for a file too short to show its rate, kIo).
std::unique_ptr<MedNaticReader> OpenMedNatic(const std::filesystem::path& file);

// The same as the format table's reader (the file alone decides the layout).
std::unique_ptr<AcquisitionReader> OpenMedNaticFormat(const std::filesystem::path& file, const ReaderOptions& options);

}  // namespace importer
