// Detector evaluation on annotated MIT records.
//
// For each record the ECG work file is built as a user would build it in the MIT import: the first signal,
// rescaled so that 1 mV is about 1000 units, zero line 0, and the polarity a user would pick from the preview
// (the R waves pointing up: the larger deflection from the median of the unfiltered preview is taken as the R wave;
// the choice is kept when the filter box is switched on, whose preview is dominated by S waves and PVCs). The
// detection run of the preparation program then runs on it with the standard detector set, once without and
// once with the default band-pass filter. Detected beats are matched one to one with the reference beat
// annotations within 150 ms; sensitivity (Se) and positive predictivity (+P) are printed for the whole record
// and from minute 5 on. The other polarity is run too and printed for comparison.
//
// With --rate the work file is resampled (polyphase, anti-aliased) to that rate before the detection run, to see
// the detector on the rates of other acquisition formats.
//
// Usage: detector_eval [--rate Hz] [record.hea | folder] ...   (default: the mitdb folder of the public recordings)

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/user_error.h"
#include "mit_annotations.h"
#include "prep/import/mit_record.h"
#include "prep/shell/detection_run.h"
#include "prep/shell/ecg_work_file.h"
#include "polyphase_resampler.h"

namespace fs = std::filesystem;

namespace {

constexpr double kMatchWindowMs = 150.0;
constexpr double kLateStartS = 300.0;
constexpr int kMitFormatCode = 12;

// ADC units per mV from a WFDB gain field such as "200", "2281/mV" or "200(1024)/mV"; 200 when absent or 0.
double AdcGainPerMv(const std::string& gainText) {
    std::size_t end = 0;
    while (end < gainText.size() && (std::isdigit(static_cast<unsigned char>(gainText[end])) || gainText[end] == '.' ||
                                     gainText[end] == '-' || gainText[end] == '+' || gainText[end] == 'e'))
        ++end;
    const auto g = common::ParseDouble(gainText.substr(0, end));
    double gain = (g && *g > 0) ? *g : 200.0;
    if (gainText.find("/uV") != std::string::npos) gain *= 1000.0;  // per microvolt
    return gain;
}

struct Score {
    std::int64_t tp = 0, fn = 0, fp = 0;
    double Se() const { return tp + fn ? 100.0 * tp / (tp + fn) : 0.0; }
    double PP() const { return tp + fp ? 100.0 * tp / (tp + fp) : 0.0; }
};

// One-to-one matching of detections to reference beats (times in ms, both ascending): each reference beat takes
// the nearest free detection within the window.
void Match(const std::vector<double>& ref, const std::vector<double>& det, double fromMs, Score& score) {
    std::vector<char> used(det.size(), 0);
    std::size_t lo = 0;
    for (double r : ref) {
        while (lo < det.size() && det[lo] < r - kMatchWindowMs) ++lo;
        std::ptrdiff_t best = -1;
        double bestD = kMatchWindowMs + 1;
        for (std::size_t j = lo; j < det.size() && det[j] <= r + kMatchWindowMs; ++j) {
            const double d = std::fabs(det[j] - r);
            if (!used[j] && d <= kMatchWindowMs && d < bestD) {
                bestD = d;
                best = static_cast<std::ptrdiff_t>(j);
            }
        }
        if (best >= 0) used[static_cast<std::size_t>(best)] = 1;
        if (r >= fromMs) (best >= 0 ? score.tp : score.fn)++;
    }
    for (std::size_t j = 0; j < det.size(); ++j)
        if (!used[j] && det[j] >= fromMs) score.fp++;
}

// Times (ms) of every beat line of an RR work file, the first beat and beats after gaps included.
std::vector<double> DetectionTimes(const prep::RrWorkFile& rr) {
    std::ifstream in(rr.path);
    std::string line;
    std::vector<double> t;
    if (rr.has_first_line) std::getline(in, line);
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        if (const auto v = common::ParseDouble(line.substr(0, tab))) t.push_back(*v);
    }
    return t;
}

// The user's polarity choice in the preview: invert when the deepest deflection below the median is larger than
// the highest one above it.
bool PreviewSaysInvert(const importer::MitRecord& rec) {
    const std::vector<double> p = importer::ReadMitPreview(rec, 4000).front();
    std::vector<double> sorted = p;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const auto [mn, mx] = std::minmax_element(p.begin(), p.end());
    return median - *mn > *mx - median;
}

struct RunOutcome {
    Score whole, late;
    std::int64_t detections = 0;
    std::int64_t beatListCount = 0;
};

// Replaces the work file by its samples resampled to `rate`, with the rate trailer of that rate.
void ResampleWorkFile(const fs::path& file, int rate) {
    const std::vector<std::int16_t> words = prep::ReadAllWords(file);
    const prep::EcgFileInfo info = prep::InspectEcgWorkFile(file);
    std::vector<double> x(words.begin(), words.begin() + info.SampleCount());
    const std::vector<double> y = detector_eval::ResamplePolyphase(x, info.trailer_rate.value_or(rate), rate);
    prep::EcgWorkFileWriter writer(file);
    for (double v : y) writer.Append(static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0)));
    writer.Finish(rate);
}

RunOutcome RunOnce(const importer::MitRecord& rec, const std::vector<double>& refMs, const fs::path& work, bool invert,
                   bool filter, double gain, int rate) {
    const prep::TDetectorParams params = prep::DefaultStdDetectorParams();
    importer::MIT2TMP(rec, 0, importer::SampleMapping{gain, 0.0, invert}, work / prep::kEcgWorkFileName);
    if (rate != rec.RoundedRate()) ResampleWorkFile(work / prep::kEcgWorkFileName, rate);
    prep::DetectionRunSettings s;
    s.ProgramDir = work;
    s.EcgFilterActive = filter;
    s.ActiveDetectorParams = params;
    s.FormatCode = kMitFormatCode;
    s.SampleRatio = rate / prep::kBaseRate;
    const prep::DetectionRunResult r = prep::RRDClick(s);
    RunOutcome o;
    const std::vector<double> det = DetectionTimes(r.rr_file);
    o.detections = static_cast<std::int64_t>(det.size());
    o.beatListCount = r.load.beats.BeatCount();
    Match(refMs, det, 0.0, o.whole);
    Match(refMs, det, kLateStartS * 1000.0, o.late);
    return o;
}

void EvaluateRecord(const fs::path& hea, const fs::path& work, int rateOption) {
    const fs::path atr = fs::path(hea).replace_extension(".atr");
    if (!fs::exists(atr)) {
        std::printf("%-8s no reference annotations (%s)\n", hea.stem().c_str(), atr.filename().c_str());
        return;
    }
    const importer::MitRecord rec = importer::MitRecord::Open(hea);
    const auto& sig = rec.Header().signalList.front();
    // The value handed on is in ADC units (times 16 for 8-bit samples); 1 mV should become about 1000 units. The
    // rescale field keeps four decimals.
    const double unitsPerMv = AdcGainPerMv(sig.gainText) * (rec.Format() == 80 ? 16.0 : 1.0);
    const double gain = static_cast<double>(common::Round(1000.0 / unitsPerMv * 10000.0)) / 10000.0;

    std::vector<double> refMs;
    for (const auto& a : detector_eval::ReadMitAnnotations(atr))
        if (detector_eval::IsBeatCode(a.code))
            refMs.push_back(1000.0 * static_cast<double>(a.sample) / rec.Header().frequency);
    const int rate = rateOption > 0 ? rateOption : rec.RoundedRate();

    const bool chosen = PreviewSaysInvert(rec);
    for (bool filter : {false, true}) {
        for (bool invert : {chosen, !chosen}) {
            const RunOutcome o = RunOnce(rec, refMs, work, invert, filter, gain, rate);
            std::printf("%-8s %5d %-9s %-8s %c %6zu %6lld %7.2f %7.2f   %7.2f %7.2f   %5lld %4lld %4lld\n",
                        hea.stem().c_str(), rate, filter ? "0.5-40Hz" : "none", invert ? "inverted" : "as is",
                        invert == chosen ? '*' : ' ', refMs.size(), static_cast<long long>(o.detections), o.whole.Se(),
                        o.whole.PP(), o.late.Se(), o.late.PP(), static_cast<long long>(o.late.tp),
                        static_cast<long long>(o.late.fn), static_cast<long long>(o.late.fp));
        }
    }
    std::printf("%-8s gain %.4f (ADC %s per mV), signal %s\n", hea.stem().c_str(), gain, sig.gainText.c_str(),
                sig.description.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> records;
    std::vector<fs::path> args;
    int rate = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--rate" && i + 1 < argc) {
            const auto r = common::ParseDouble(argv[++i]);
            if (!r || *r < 1 || *r > prep::kMaxTrailerRate || *r != std::floor(*r)) {
                std::fprintf(stderr, "--rate needs a whole number of Hz from 1 to %d\n", prep::kMaxTrailerRate);
                return 2;
            }
            rate = static_cast<int>(*r);
            continue;
        }
        args.emplace_back(argv[i]);
    }
    if (args.empty()) args.emplace_back(fs::path(QUMO_SHARED_DATA) / "mitdb");
    for (const auto& a : args) {
        if (fs::is_directory(a)) {
            std::vector<fs::path> found;
            for (const auto& e : fs::directory_iterator(a))
                if (e.path().extension() == ".hea") found.push_back(e.path());
            std::sort(found.begin(), found.end());
            records.insert(records.end(), found.begin(), found.end());
        } else {
            records.push_back(a);
        }
    }
    const fs::path work = fs::temp_directory_path() / ("detector_eval_" + std::to_string(std::random_device{}()));
    fs::create_directories(work);
    std::printf(
        "Match window %.0f ms; Se and +P in %%; * = polarity chosen from the preview; 'late' counts from "
        "minute 5; rate = sampling rate of the work file in Hz\n",
        kMatchWindowMs);
    std::printf("%-8s %5s %-9s %-8s %c %6s %6s %7s %7s   %7s %7s   %5s %4s %4s\n", "record", "rate", "filter",
                "polarity", ' ', "ref", "det", "Se", "+P", "Se late", "+P late", "TP", "FN", "FP");
    int rc = 0;
    for (const auto& r : records) {
        try {
            EvaluateRecord(r, work, rate);
        } catch (const common::UserError& e) {
            std::printf("%-8s refused: %s\n", r.stem().c_str(), e.what());
            rc = 1;
        }
    }
    fs::remove_all(work);
    return rc;
}
