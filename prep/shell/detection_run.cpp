/*
 * Takes an ECG work file to a beat list, and commits or clears away the work files of an import.
 * RRDClick is the full run: it checks the rate, prepares the ECG file in place and calls RR, which
 * detects through Data2RR and loads the resulting RR file. The steps hand data on through files on
 * disk, so their order matters: each one reads what the one before left there.
 */
#include "prep/shell/detection_run.h"

#include "common/strings.h"
#include "common/numbers.h"
#include "common/user_error.h"
#include "prep/shell/butterworth_filter.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/raw_header.h"

#include <vector>

namespace prep {

// One reader, detector and writer serve the whole recording. Samples are fed in file order and
// finished lines are drained after each chunk, so the sample buffer stays the same size however
// long the recording is.
Data2RRResult Data2RR(const std::filesystem::path& ecg_path, const std::filesystem::path& rr_path,
                      const Data2RROptions& options) {
    Data2RRResult result;
    EcgWorkFileReader reader(ecg_path);
    const std::int64_t n = reader.Info().word_count;
    // Tested before the writer is created, so a recording that is too short is refused without
    // opening the RR file.
    if (n < kDetectorBlock)
        throw common::UserError("The ECG recording is too short for the R-wave detector: it holds " +
                                common::Counted(n, "sample") + ", at least " + std::to_string(kDetectorBlock) +
                                " are needed.");
    // Every sample is analysed, those after the last whole block included; the rate trailer is no sample.
    const std::int64_t analysed = reader.Info().SampleCount();

    RrWorkFileWriter writer(rr_path, options.first_line);
    RWaveDetector detector(options.params, options.input);
    // 32 detector blocks of 2048 make 65536 samples per read. A recording of 150000 samples is
    // read as 65536, 65536 and 18928, with progress at about 0.44, 0.87 and 1.
    std::vector<std::int16_t> chunk(static_cast<std::size_t>(kDetectorBlock) * 32);
    std::int64_t done = 0;
    while (done < analysed) {
        const auto want =
            static_cast<std::size_t>(std::min<std::int64_t>(analysed - done, static_cast<std::int64_t>(chunk.size())));
        const std::size_t got = reader.Read(std::span<std::int16_t>(chunk.data(), want));
        if (got != want) throw common::UserError("Cannot read file " + ecg_path.string() + ": unexpected end of file");
        detector.Feed(std::span<const std::int16_t>(chunk.data(), got));
        const std::vector<RrLine> lines = detector.TakeLines();
        for (const RrLine& l : lines)
            if (l.rr_ms != 0.0) ++result.intervals_written;
        writer.Write(lines);
        if (options.lines && !lines.empty()) options.lines(lines);
        done += static_cast<std::int64_t>(got);
        if (options.progress) options.progress(static_cast<double>(done) / static_cast<double>(analysed));
    }
    // Lines that come out only when the signal ends are collected after Finish and get the same
    // counting, writing and callback as those of the loop.
    detector.Finish();
    const std::vector<RrLine> last = detector.TakeLines();
    for (const RrLine& l : last)
        if (l.rr_ms != 0.0) ++result.intervals_written;
    writer.Write(last);
    if (options.lines && !last.empty()) options.lines(last);
    result.lines_written = writer.LinesWritten();
    result.samples_analysed = analysed;
    result.rr_file = writer.Commit();
    result.status = result.intervals_written > 0 ? DetectionStatus::kBeatsFound : DetectionStatus::kNoBeatFound;
    return result;
}

double RunSampleRatio(const std::optional<int>& trailer_rate, int format_code, double handler_sample_ratio,
                      int adc_sampling_rate) {
    double rate = 0.0;
    std::string from;
    // A trailer wins even when its value is 0 or negative: such a rate is refused below, not
    // replaced by a fallback.
    if (trailer_rate) {
        rate = *trailer_rate;
        from = "The ECG work file gives a sampling rate of ";
    } else if (format_code == kFormatMultichannelAdc) {
        rate = adc_sampling_rate;
        from = "The ECG file has no sampling-rate trailer and the ADC sampling rate is ";
    } else {
        rate = handler_sample_ratio * kBaseRate;
        from = "The ECG work file has no sampling-rate trailer and the sampling rate is ";
    }
    // Written as a negation so that NaN, for which rate > 0 is false, is refused too.
    if (!(rate > 0.0))
        throw common::UserError(from + common::FormatFixed(rate, 0) + " Hz; the R waves cannot be detected without a " +
                                "positive sampling rate.");
    return rate / kBaseRate;
}

// The design is made only for the errors it throws and is then dropped. With a band of 0.5 to 40
// Hz, a rate of 75 Hz is refused when filtering, because 40 lies above half of it, 37.5; without
// filtering the same rate passes.
void CheckDetectionRate(double rate_hz, bool filter, double low_hz, double high_hz) {
    if (!(rate_hz > 0.0))
        throw common::UserError("The sampling rate is " + common::FormatFixed(rate_hz, 0) +
                                " Hz; the R waves cannot be detected without a positive sampling rate.");
    // The detector's constants follow any positive rate; the band-pass is what a low rate cannot carry.
    if (filter) DesignFilter(FilterKind::BandPass, 0.0, low_hz, high_hz, 1.0 / rate_hz);
}

namespace {

std::filesystem::path EcgPathOf(const DetectionRunSettings& s) {
    return s.EcgWorkFilePath.empty() ? s.ProgramDir / kEcgWorkFileName : s.EcgWorkFilePath;
}

}  // namespace

DetectionRunResult RR(const DetectionRunSettings& s) {
    DetectionRunResult r;
    const std::filesystem::path ecg = EcgPathOf(s);
    const EcgFileInfo info = InspectEcgWorkFile(ecg);
    r.EcgWordCount = info.word_count;
    r.SampleRatio = RunSampleRatio(info.trailer_rate, s.FormatCode, s.SampleRatio, s.AdcSamplingRate);
    r.HalfSampleRatio = 0.5 * r.SampleRatio;
    // The RR work file always lives in the work folder, whatever the RRI path is.
    const std::filesystem::path rr_path = s.ProgramDir / kRrWorkFileName;

    // No detection runs for this format and lines_written stays 0, but the rate has already been
    // checked above.
    if (s.FormatCode == kFormatRrListOnly) {
        r.rr_file = RrWorkFile{rr_path, s.ExistingRrFileHasFirstLine};
    } else {
        Data2RROptions o;
        o.params = s.ActiveDetectorParams;
        o.input.sample_ratio = r.SampleRatio;
        o.input.raw_source = s.SourceKind == 0;
        o.input.raw_gain = s.FormatCode == kFormatBinary ? s.SystemEcgGain : 1.0;
        o.first_line = FirstLineText(s.start);
        if (s.progress) o.progress = [&](double f) { s.progress("detect", f); };
        o.lines = s.lines;
        const Data2RRResult d = Data2RR(ecg, rr_path, o);
        r.rr_file = d.rr_file;
        r.lines_written = d.lines_written;
    }
    // The status comes from the loaded beat list, not from the one Data2RR returns, so a
    // ready-made RR file is judged by the same rule as a detected one.
    r.load = FileNalozi(r.rr_file);
    r.status = r.load.beats.BeatCount() > 0 ? DetectionStatus::kBeatsFound : DetectionStatus::kNoBeatFound;
    return r;
}

DetectionRunResult RRDClick(const DetectionRunSettings& settings) {
    // What the run would refuse is refused before the work file is touched (the headers' removal changes it).
    const std::filesystem::path ecg = EcgPathOf(settings);
    const EcgFileInfo info = InspectEcgWorkFile(ecg);
    // The ratio is turned back into Hz for the check and the filter: 0.5 becomes 250.
    const double rate =
        RunSampleRatio(info.trailer_rate, settings.FormatCode, settings.SampleRatio, settings.AdcSamplingRate) *
        kBaseRate;
    CheckDetectionRate(rate, settings.EcgFilterActive, settings.ActiveDetectorParams.LowFreq,
                       settings.ActiveDetectorParams.HighFreq);
    std::error_code ec;
    std::filesystem::remove(settings.ProgramDir / kUnfilteredWorkFileName, ec);  // a leftover of an interrupted run
    // The headers go before the filter sees the samples.
    if (settings.EcgHoldsSourceBytes) FixRawHeader(ecg);
    bool filtered = false;
    if (settings.EcgFilterActive) {
        // The filtered samples replace the work file atomically, so no unfiltered copy is needed. Without a
        // trailer the filter takes the same rate as the detection.
        std::function<void(double)> progress;
        if (settings.progress) progress = [&](double f) { settings.progress("filter", f); };
        FilterWorkFile(FilterKind::BandPass, ecg, ecg, 0.0, settings.ActiveDetectorParams.LowFreq,
                       settings.ActiveDetectorParams.HighFreq, rate, progress);
        filtered = true;
    }
    // RR inspects the file again, so the word count it reports is the one after header removal and
    // filtering.
    DetectionRunResult r = RR(settings);
    r.filtered = filtered;
    return r;
}

std::filesystem::path ImportWorkDir(const std::filesystem::path& work_dir) { return work_dir / kImportFolderName; }

void CommitImportWorkFiles(const std::filesystem::path& import_dir, const std::filesystem::path& work_dir) {
    namespace fs = std::filesystem;
    // rename replaces an existing file of the same name, so the old work file need not be deleted
    // first.
    const auto move = [&](const char* name) {
        std::error_code ec;
        fs::rename(import_dir / name, work_dir / name, ec);
        if (ec)
            throw common::UserError("File I/O error.\nThe work file " + (work_dir / name).string() +
                                    " cannot be replaced: " + ec.message());
    };
    move(kEcgWorkFileName);
    move(kRrWorkFileName);
    std::error_code ec;
    // A marker file of the previous recording must not stay beside the new ECG, so it is deleted
    // when the import has none; having none in either folder is no error.
    if (fs::exists(import_dir / kMarkerWorkFileName, ec)) {
        move(kMarkerWorkFileName);
    } else if (fs::exists(work_dir / kMarkerWorkFileName, ec) && !fs::remove(work_dir / kMarkerWorkFileName, ec)) {
        throw common::UserError("File I/O error.\nThe work file " + (work_dir / kMarkerWorkFileName).string() +
                                " cannot be deleted: " + ec.message());
    }
}

void DiscardImportWorkFiles(const std::filesystem::path& import_dir) {
    std::error_code ec;
    // This overload of remove reports through ec instead of throwing, so a file that is missing or
    // in use does not keep the others from being removed.
    for (const char* name : {kEcgWorkFileName, kRrWorkFileName, kUnfilteredWorkFileName, kMarkerWorkFileName})
        std::filesystem::remove(import_dir / name, ec);
    std::filesystem::remove(import_dir, ec);  // only when empty
}

void RemoveImportWorkDir(const std::filesystem::path& work_dir) {
    namespace fs = std::filesystem;
    const fs::path dir = ImportWorkDir(work_dir);
    std::error_code ec;
    // symlink_status looks at the entry itself, not at what a link points to, so a link to a
    // directory fails the test and remove_all does not run.
    if (fs::is_directory(fs::symlink_status(dir, ec))) fs::remove_all(dir, ec);
}

std::filesystem::path RriPathForSource(const std::filesystem::path& source,
                                       const std::filesystem::path& rr_output_dir) {
    const std::string name = source.filename().string();
    // Only the last dot counts: rec.01.dat gives rec.01.rri, and rec without a dot gives rec.rri.
    // Sources that differ only in their extension therefore share one RRI path.
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    return rr_output_dir / (base + ".rri");
}

}  // namespace prep
