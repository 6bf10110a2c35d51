#pragma once
// DSI-Ponemah ASCII files (format code 20). No public description of the layout exists here; this program reads the
// simplest layout that agrees with the recognition test (the word "Conversion:" on one of the first 100 lines) and
// with what the import window shows (number of channels, sampling rate, duration):
//
//   header  every line before the first data line. One of them holds "Sampling Rate:" followed by the rate in Hz
//           ('.' as the decimal point, an optional unit after it); the recognition line with "Conversion:" is among
//           the first 100 lines.
//   data    a data line is the first line whose first field is a number, and every line after it: one value per
//           channel (1 .. 64), separated by TABs or blanks, '.' as the decimal point; every data line holds as many
//           values as the first. Blank lines after the last data line are not samples.
//
// The whole file is checked when it is opened (line ends, value counts, values); a channel with a value that is not
// a number is refused with that value's line number (kBadValue) when it is opened, before anything is converted.
// Whatever does not fit the layout is refused with "This variant of the format is not supported."
// (kUnsupportedVariant), never converted as garbage.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prep/import/acquisition_reader.h"
#include "prep/import/format_reader.h"

namespace importer {

struct DsiAsciiHeader {
    std::int64_t headerLines = 0;  // lines before the first data line
    double rate = 0;               // Hz, from "Sampling Rate:"
    int columns = 0;               // values per data line = channels
    std::int64_t samples = 0;      // data lines
};

class DsiAsciiReader : public AcquisitionReader {
public:
    explicit DsiAsciiReader(const std::filesystem::path& file);

    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override;

    const DsiAsciiHeader& Header() const { return header_; }
    double DurationSeconds() const { return static_cast<double>(header_.samples) / header_.rate; }

private:
    struct BadValue {
        std::int64_t line = 0;
        std::string text;
    };
    std::filesystem::path file_;
    DsiAsciiHeader header_;
    std::vector<ChannelInfo> channels_;
    std::vector<std::optional<BadValue>> badValues_;  // per channel, its first value that is not a number

    void NoteBadValues(std::string_view line, std::int64_t number);
};

// Reads and checks the whole file (see above); throws ImportError.
std::unique_ptr<DsiAsciiReader> OpenDsiAscii(const std::filesystem::path& file);
// The format table's reader (OpenReaderFn); the file says all, the options are not used.
std::unique_ptr<AcquisitionReader> OpenDsiAsciiFormat(const std::filesystem::path& file, const ReaderOptions& options);

}  // namespace importer
