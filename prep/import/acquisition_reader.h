#pragma once
// The one interface every acquisition-format reader offers, and the one conversion loop into the ECG work file.
//
// A reader of a format is a class derived from AcquisitionReader, made by a function of the form
//
//     std::unique_ptr<AcquisitionReader> OpenXxx(const std::filesystem::path& file, ...format options...);
//
// which opens the file, reads and checks the whole header and every size, offset and count in it against the
// file's size (64-bit throughout, nothing allocated from a count before that check) and throws ImportError with
// a Diagnostic when the file cannot be converted (see diagnostic.h for the kinds: kNotThisFormat for a file of
// another format, kUnsupportedVariant for a layout that is not read, kTruncated, kBadValue, kBadRate, ...).
// A reader that opened without throwing describes its channels and delivers any of them as a stream of values;
// all binary reading goes through BinaryFile/ByteCursor (byte_reader.h), so a short file is an error, never a
// shorter success.
//
// Values. A stream delivers "source values": the numbers that the import's sample mapping (gain, zero line,
// polarity; ecg_conversion.h) turns into 16-bit work-file samples. For integer formats they are the stored
// integers (less an ADC zero where the format has one); for text formats the numbers as written. The channel's
// `scale` and `offset` turn a source value into the physical value in `unit` (physical = value x scale + offset),
// for the dialogs' information; the conversion itself never applies them.
//
// Cancelling and progress. ConvertChannel reports whole per cent through a ProgressFn and stops when it returns
// false; the work file then stays exactly as it was. A reader never shows anything itself.
//
// Example (a reader of a headerless file of 16-bit samples is in binary_reader.h; the user gives its rate, and
// the samples to skip at its start are the request's, not the reader's):
//
//     auto reader = OpenSingleChannelBinary(path, rate);
//     const ChannelInfo& ch = reader->Channels().at(0);
//     ConversionRequest req{.channel = 0, .rate = RoundRate(ch.rate), .mapping = mapping, .firstSample = offset};
//     ConversionResult r = ConvertChannel(*reader, req, workFile, progressFn);
//
// A new format's reader gets its row in the format table (formats.h says what else a format brings).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "prep/import/diagnostic.h"
#include "prep/import/ecg_conversion.h"

namespace prep {
class EcgWorkFileWriter;
}

namespace importer {

struct ChannelInfo {
    std::string label;             // name as the file gives it (may be empty)
    double rate = 0;               // samples per second
    std::string unit;              // physical unit as the file gives it ("mV", "uV", ...); empty when unknown
    double scale = 1.0;            // physical = value x scale + offset
    double offset = 0.0;           //
    std::int64_t sampleCount = 0;  // values the channel's stream delivers from its first sample to its end
};

// A forward-only stream of one channel's source values.
class ChannelStream {
public:
    virtual ~ChannelStream() = default;
    // Fills `out` from the front with the next values; returns how many. It may return fewer than out.size()
    // (a block boundary of the file); 0 means the end is reached. Throws ImportError (kTruncated, kBadValue, kIo) when
    // the file cannot deliver what its header announced.
    virtual std::size_t Read(std::span<double> out) = 0;
    // Passes over the next `count` values (fewer at the end). The default reads and drops them.
    virtual void Skip(std::int64_t count);
};

class AcquisitionReader {
public:
    virtual ~AcquisitionReader() = default;
    virtual const std::vector<ChannelInfo>& Channels() const = 0;
    // A stream of channel `channel` (0-based) starting at its first sample. Streams of one reader are
    // independent of each other. Throws ImportError(kBadChannel) for a channel outside Channels().
    virtual std::unique_ptr<ChannelStream> OpenChannel(int channel) const = 0;
};

// Refuses a channel outside the reader's list (kBadChannel).
void CheckChannel(const AcquisitionReader& reader, int channel);

// The first `count` values of every channel (fewer when a channel is shorter): result[channel][i]. The import
// dialogs' preview.
std::vector<std::vector<double>> ReadPreview(const AcquisitionReader& reader, std::int64_t count = 4000);

// Makes the folder of `workFile` when it is missing, as a conversion into it starts (an import's folder exists only
// from then on). A folder that cannot be made fails the first write into it.
void MakeWorkFileFolder(const std::filesystem::path& workFile);
// Refuses (kNoSpace) a work file of `samples` samples that would not fit in the free space of its folder.
void CheckFreeSpace(const std::filesystem::path& workFile, std::int64_t samples);

// The whole-number rate of a channel for the work file's trailer (rounded half to even).
int RoundRate(double rate);

// The rate of a channel as the work file's trailer takes it; a rate that does not round into 1 .. 32767 Hz is
// refused (kBadRate) with the rate the file states, however large or small.
int WorkFileRateOf(double rate);

// Refuses (kBadValue) an offset of `firstSample` samples that leaves none of the channel's samples to convert.
// `channel` has passed CheckChannel.
void CheckFirstSample(const AcquisitionReader& reader, int channel, std::int64_t firstSample);

// A conversion that yields fewer samples than this has nothing worth detecting in it.
inline constexpr std::int64_t kMinUsableSamples = 4000;

// Refuses (kNoSamples) a channel that holds fewer than `needed` samples from `firstSample` on, in the words of the
// conversion ("The channel holds 2250 samples; a conversion needs at least 4000."). `channel` has passed
// CheckChannel.
void CheckUsableSamples(const AcquisitionReader& reader, int channel, std::int64_t firstSample,
                        std::int64_t needed = kMinUsableSamples);

struct ConversionRequest {
    int channel = 0;               // 0-based
    int rate = 0;                  // written to the trailer; refused (kBadRate) by CheckImportRate before reading
    SampleMapping mapping;         //
    std::int64_t firstSample = 0;  // values of the stream skipped before the conversion starts
    std::int64_t minSamples = 0;   // fewer samples converted than this: kNoSamples, nothing committed
    bool checkSpace = false;       // refuse (kNoSpace) when the work file's folder has no room for it
    RunFilter runFilter{};         // the detection run's band-pass: `rate` must suit it (CheckImportRate)
};

// The conversion loop: reads the channel in blocks, maps every value to one work-file sample and appends it to
// `out`, reporting progress over the channel's sampleCount. Does not commit `out`: the caller finishes it (with
// any other work file of the same import) so that all of them replace their targets together. A cancelled
// conversion returns with `cancelled` set and nothing more written.
ConversionResult ConvertChannel(const AcquisitionReader& reader, const ConversionRequest& request,
                                prep::EcgWorkFileWriter& out, const ProgressFn& progress = {});

// The same for a single work file: writes the trailer and commits unless cancelled. The work file is replaced
// only by a complete conversion.
ConversionResult ConvertChannel(const AcquisitionReader& reader, const ConversionRequest& request,
                                const std::filesystem::path& workFile, const ProgressFn& progress = {});

}  // namespace importer
