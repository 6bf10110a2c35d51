#pragma once
// MIT/PhysioNet (WFDB) records: the text header (.hea) and the one binary data file it names, storage formats
// 8, 16, 61, 80 and 212, with one sample of every signal per frame.
//
// Sample values handed on (MitRecord::SampleValue) are in ADC units less the signal's ADC zero; 8-bit samples of
// format 80 are multiplied by 16 to reach the 12-bit range of the other formats.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"
#include "prep/import/byte_reader.h"
#include "prep/import/diagnostic.h"
#include "prep/import/ecg_conversion.h"

namespace importer {

// A header the import refuses as "not an MIT format compatible file". ExtraLine() is the detail shown under that
// sentence (empty when there is none), e.g. "The file is a multi-segment record!".
class MitFormatError : public ImportError {
public:
    explicit MitFormatError(const std::string& extraLine)
        : ImportError(DiagnosticKind::kNotThisFormat, extraLine.empty()
                                                          ? std::string(kKindSentence) + "."
                                                          : std::string(kKindSentence) + "\n" + extraLine),
          extra_(extraLine) {}
    const std::string& ExtraLine() const { return extra_; }
    static constexpr const char* kKindSentence = "Selected file is not an MIT format compatible file";

private:
    std::string extra_;
};

inline constexpr int kMitMaxSignals = 32;
inline constexpr int kMitMaxComments = 32;

struct MitSignal {
    std::string fileName;        // bare data-file name as the header gives it
    int format = 0;              // 8, 16, 61, 80 or 212; 0 for any other
    std::string formatText;      // the format field as written
    std::string gainText;        // "ADC gain" as written, e.g. "200" or "2281/mV"
    std::string resolutionText;  // ADC resolution in bits, as written
    int adcZero = 0;
    int initialValue = 0;     // first sample (formats other than 8) or the value the differences of format 8 start at
    std::string description;  // "Channel ID": the rest of the line after the eighth field
};

struct MitHeader {
    std::string recordName;
    int signalCount = 0;
    double frequency = 0;  // Hz, a whole number
    std::int64_t samplesPerSignal = 0;
    std::string baseTime;  // texts, for the information window
    std::string baseDate;
    std::vector<MitSignal> signalList;
    std::vector<std::string> comments;  // at most 32, blanks collapsed
    std::filesystem::path dataFile;     // header's folder / the signals' data-file name
};

// Reads and checks a header without touching the data file. Throws MitFormatError for what the import refuses:
// not a header, a multi-segment record, a frequency that is not a whole number of 1 .. 32767 Hz, more than 32
// signals, an unsupported format, format 212 with more than two signals, signals in different formats or data
// files, more than one sample per frame, and a data-file name that is not a bare name in the header's folder.
MitHeader ParseMitHeader(const std::filesystem::path& headerPath);

// A header together with its checked data file. Open() also refuses a missing data file ("File <path> is missing.")
// and one that holds no whole frame (kNoSamples). The record is as long as the smaller of the header's sample count
// and the frames the data file holds; a data file shorter than the header announces gives a warning.
class MitRecord {
public:
    static MitRecord Open(const std::filesystem::path& headerPath);

    const MitHeader& Header() const { return header_; }
    int SignalCount() const { return header_.signalCount; }
    int Format() const { return header_.signalList.front().format; }
    // Frames read: the header's samples per signal, or fewer when the data file ends before them.
    std::int64_t FrameCount() const { return frames_; }
    // What the user should know before converting (a data file shorter than the header announces).
    const std::vector<std::string>& Warnings() const { return warnings_; }
    int RoundedRate() const;  // MitSamplingRate
    // Bytes the header's samples occupy in the data file.
    std::int64_t DataBytes() const;

    // The value passed on for the import of `raw` (ADC units) of signal `signal` (0-based).
    std::int64_t SampleValue(int signal, std::int64_t raw) const;

private:
    MitHeader header_;
    std::int64_t frames_ = 0;
    std::vector<std::string> warnings_;
};

// Whole frames (one sample of every signal) that `bytes` bytes of a data file hold.
std::int64_t MitFramesInBytes(int format, int signalCount, std::int64_t bytes);

// Decodes the frames of a record from the start, in blocks, through the bounds-checked reader. Each frame is one
// raw value (ADC units, ADC zero not subtracted) per signal.
class MitFrameReader {
public:
    explicit MitFrameReader(const MitRecord& record);

    // Decodes up to `maxFrames` frames into `out` (frame-major: signal values of frame 0, then of frame 1, ...);
    // returns the number of frames decoded, 0 at the end of the record.
    std::int64_t Read(std::int64_t maxFrames, std::vector<std::int32_t>& out);
    std::int64_t FramesRead() const { return framesRead_; }

private:
    void Refill(std::size_t minBytes);
    std::uint8_t NextByte();
    const MitRecord& record_;
    BinaryFile file_;
    std::vector<std::uint8_t> buffer_;
    std::size_t bufferPos_ = 0;
    std::int64_t bytesLeft_ = 0;  // of DataBytes() not yet taken into the buffer
    std::int64_t framesRead_ = 0;
    std::vector<std::int64_t> diffState_;  // format 8: the running values
    bool pendingSecond_ = false;           // format 212 with one signal: second sample of the last byte group
    std::int32_t pendingValue_ = 0;
};

// The record as an acquisition reader: one channel per signal at the header's frequency, values as SampleValue
// gives them, unit "mV" with the scale 1 / ADC gain where the gain is a number.
std::unique_ptr<AcquisitionReader> OpenMitReader(const MitRecord& record);

// The record as the import dialog opens it, shared by the dialog's reader and its labels: refused (kNoSamples) when
// it holds fewer samples per signal than a conversion needs (kMinUsableSamples).
std::shared_ptr<const MitRecord> OpenMitForImport(const std::filesystem::path& headerPath);

// The first `frames` frames of every signal, as SampleValue gives them: result[signal][frame] (the preview).
std::vector<std::vector<double>> ReadMitPreview(const MitRecord& record, std::int64_t frames = 4000);

// MIT2TMP: converts signal `signal` (0-based) of the record into the ECG work file with the mapping and the rate
// trailer of the rounded frequency. The work file is replaced only when complete.
ConversionResult MIT2TMP(const MitRecord& record, int signal, const SampleMapping& mapping,
                         const std::filesystem::path& workFile, const ProgressFn& progress = {});

}  // namespace importer
