#pragma once
// The detection run: optional band-pass of the ECG work file, sampling rate from its trailer, R-wave detection
// into the RR work file, loading of the beat list. The window layer shows progress and turns the results and
// errors (common::UserError) into its messages.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "prep/shell/beat_list.h"
#include "prep/shell/detector_params.h"
#include "prep/shell/r_wave_detector.h"
#include "prep/shell/rr_work_file.h"
#include "prep/shell/start_time.h"

namespace prep {

inline constexpr double kBaseRate = 500.0;        // SampleRatio = rate / 500
inline constexpr int kFormatMultichannelAdc = 1;  // channel files of the separator carry no trailer
inline constexpr int kFormatBinary = 2;           // the [System] "ECG gain" applies to its raw samples
inline constexpr int kFormatRrListOnly = 21;      // the RR work file already holds the beat list

enum class DetectionStatus {
    kBeatsFound,
    kNoBeatFound,  // the detector found no beat, or a single one that gives no interval: nothing to show
};

// Data2RR: runs the detector over every sample of the ECG file (the rate trailer excluded) and writes the RR
// work file; a file of fewer than 2048 words is refused with a message.
struct Data2RROptions {
    TDetectorParams params;
    DetectorInput input;                                 // SampleRatio, raw-sample gain
    std::optional<std::string> first_line;               // the date/time line, when one is to be written
    std::function<void(double)> progress;                // 0..1 per chunk
    std::function<void(std::span<const RrLine>)> lines;  // the lines of each chunk as they are written
};
struct Data2RRResult {
    RrWorkFile rr_file;
    std::int64_t lines_written = 0;
    std::int64_t intervals_written = 0;  // lines with RR other than 0
    std::int64_t samples_analysed = 0;
    DetectionStatus status = DetectionStatus::kNoBeatFound;
};
Data2RRResult Data2RR(const std::filesystem::path& ecg_path, const std::filesystem::path& rr_path,
                      const Data2RROptions& options);

// What the format handler leaves for the run (program-wide data of the preparation program).
struct DetectionRunSettings {
    std::filesystem::path ProgramDir;       // work folder: Temp1.tmp, Temp4.tmp, Temp.tmp
    std::filesystem::path EcgWorkFilePath;  // empty: ProgramDir / "Temp1.tmp"
    bool EcgFilterActive = false;
    TDetectorParams ActiveDetectorParams;
    int FormatCode = kFormatBinary;
    double SampleRatio = 1.0;    // as the handler set it (rate / 500), used without a trailer
    int AdcSamplingRate = 500;   // [General] "sampling rate", for files without a trailer
    int SourceKind = 1;          // 0: raw channel samples
    double SystemEcgGain = 1.0;  // [System] "ECG gain"
    // The ECG work file holds the source file's bytes unchanged (the one-channel binary import without offset,
    // rescale, zero line or inversion): a raw recording among such files loses its headers before anything else.
    bool EcgHoldsSourceBytes = false;
    bool ExistingRrFileHasFirstLine = false;  // format code 21 only: how its RR work file was written
    RecordingStartInfo start;
    std::function<void(const char* stage, double fraction)> progress;  // "filter" / "detect"
    std::function<void(std::span<const RrLine>)> lines;                // the detector's lines as they are found
};

struct DetectionRunResult {
    DetectionStatus status = DetectionStatus::kNoBeatFound;
    double SampleRatio = 1.0;
    double HalfSampleRatio = 0.5;
    std::int64_t EcgWordCount = 0;
    bool filtered = false;
    RrWorkFile rr_file;  // always ProgramDir / "Temp.tmp"
    std::int64_t lines_written = 0;
    RrWorkFileLoad load;  // the beat list and LastRrLineTime
};

// The rate of the run: the trailer's when there is one (for every format code), else the ADC rate for format
// code 1 and the handler's rate otherwise. A rate that is not positive is refused with a message.
double RunSampleRatio(const std::optional<int>& trailer_rate, int format_code, double handler_sample_ratio,
                      int adc_sampling_rate);

// What the run asks of the rate of the ECG work file, known before anything is converted or filtered: a positive
// rate and, when the ECG is band-passed first (`filter`), one at which the band `low_hz` .. `high_hz` can be
// designed. Throws common::UserError with the run's own texts (those of the filter design).
void CheckDetectionRate(double rate_hz, bool filter, double low_hz, double high_hz);

// RRDClick: checks the rate (CheckDetectionRate) before it touches the ECG work file, removes a stale Temp4.tmp,
// removes the headers of a raw recording (EcgHoldsSourceBytes), band-passes the ECG work file when EcgFilterActive
// (with the cut-offs of ActiveDetectorParams), then RR.
DetectionRunResult RRDClick(const DetectionRunSettings& settings);
// RR: rate from the trailer, Data2RR into the work folder's RR work file (skipped for format code 21), FileNalozi.
DetectionRunResult RR(const DetectionRunSettings& settings);

// The work files of an import: the import converts into the import folder of the work folder (kImportFolderName)
// and the run detects there, under the work files' own names, so that the recording in hand and its work files stay
// as they are until the new one has beats. The folder is made only when a conversion or a run starts (the
// conversion makes the folder of its work file); this gives its path.
std::filesystem::path ImportWorkDir(const std::filesystem::path& work_dir);
// After a run that found beats: the import folder's ECG and RR work files replace the work folder's, and so does its
// marker work file, or the work folder's goes when the import wrote none. Throws common::UserError naming a file that
// cannot be moved.
void CommitImportWorkFiles(const std::filesystem::path& import_dir, const std::filesystem::path& work_dir);
// After a run that failed: removes the import folder's work files and the folder itself when nothing else is in it.
// Failures are ignored (a leftover is replaced by the next import).
void DiscardImportWorkFiles(const std::filesystem::path& import_dir);
// When an Open ends, whatever its window answered, at the start of the program and at its end: removes the import
// folder of `work_dir` with everything in it, such as the partial file of an import that was killed. Only the
// instance that holds the lock of `work_dir` may call it. Failures are ignored; nothing outside the folder goes,
// and a link or file of that name stays as it is.
void RemoveImportWorkDir(const std::filesystem::path& work_dir);

// The RRI path of a source: <RrOutputDir>/<file name of source up to its last '.'>.rri (CD-ROM redirect is the
// caller's).
std::filesystem::path RriPathForSource(const std::filesystem::path& source, const std::filesystem::path& rr_output_dir);

}  // namespace prep
