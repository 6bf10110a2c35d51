// Throughput of the EDF import: the ECG channel of a generated 8-channel EDF recording at 1000 Hz (one-second
// records of 8 x 1000 samples) converted into the ECG work file exactly as the EDF dialog's "Continue" does it
// (physical window onto detector units, the import's checks and commit). Two lengths, 1 hour (3600 records of
// 16000 bytes, 58 MB) and 24 hours (1.38 GB), generated once into the temporary folder (not timed). Reports source
// bytes per second (the whole file, all channels) and the process's peak resident memory (VmHWM), which does not grow
// with the length because the conversion streams in blocks.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/peak_rss.h"
#include "prep/import/edf_import.h"
#include "prep/import/import_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 1000;
constexpr int kSignals = 8;
constexpr int kEcgSignal = 2;  // 0-based: the third signal holds the ECG

fs::path Folder() {
    const fs::path p = fs::temp_directory_path() / "qumo_edf_bench";
    fs::create_directories(p);
    return p;
}

// ECG-like values: a spike per second on a slow wave; the other signals carry slower shapes.
std::int16_t Value(int signal, std::int64_t i) {
    if (signal != kEcgSignal)
        return static_cast<std::int16_t>(1000 * std::sin(static_cast<double>(i) * 0.001 * signal));
    const int beat = static_cast<int>(i % kRate);
    return static_cast<std::int16_t>(200 * std::sin(static_cast<double>(i) * 0.002) +
                                     (beat < 20 ? 1000 - beat * 50 : 0));
}

std::string Field(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::int64_t FileBytes(std::int64_t records) { return 256LL * (kSignals + 1) + records * kSignals * kRate * 2; }

const fs::path& Source(std::int64_t hours) {
    static std::map<std::int64_t, fs::path> made;
    auto& p = made[hours];
    if (!p.empty()) return p;
    const std::int64_t records = hours * 3600;
    p = Folder() / ("day" + std::to_string(hours) + "h.edf");
    if (fs::exists(p) && static_cast<std::int64_t>(fs::file_size(p)) == FileBytes(records)) return p;
    std::ofstream out(p, std::ios::binary);
    std::string h = Field("0", 8) + Field("bench", 80) + Field("Startdate X", 80) + "01.02.0322.30.00" +
                    Field(std::to_string(256 * (kSignals + 1)), 8) + Field("", 44) + Field(std::to_string(records), 8) +
                    Field("1", 8) + Field(std::to_string(kSignals), 4);
    for (int s = 0; s < kSignals; ++s) h += Field(s == kEcgSignal ? "ECG" : "Sig" + std::to_string(s), 16);
    for (int s = 0; s < kSignals; ++s) h += Field("AgAgCl", 80);
    for (int s = 0; s < kSignals; ++s) h += Field("mV", 8);
    for (const char* v : {"-5", "5", "-2048", "2047"})
        for (int s = 0; s < kSignals; ++s) h += Field(v, 8);
    for (int s = 0; s < kSignals; ++s) h += Field("", 80);
    for (int s = 0; s < kSignals; ++s) h += Field(std::to_string(kRate), 8);
    for (int s = 0; s < kSignals; ++s) h += Field("", 32);
    out.write(h.data(), static_cast<std::streamsize>(h.size()));
    std::vector<std::int16_t> record(static_cast<std::size_t>(kSignals * kRate));
    for (std::int64_t r = 0; r < records; ++r) {
        for (int s = 0; s < kSignals; ++s)
            for (int j = 0; j < kRate; ++j) record[static_cast<std::size_t>(s * kRate + j)] = Value(s, r * kRate + j);
        out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size() * 2));
    }
    return p;
}

// Opening (the header) is timed with the conversion.
void ConvertEcg(benchmark::State& state) {
    const fs::path& source = Source(state.range(0));
    const importer::ImportTargets targets{Folder() / "Temp1.tmp", Folder() / "Temp.ema"};
    for (auto _ : state) {
        const auto edf = importer::OpenEdf(source);
        const auto detector = importer::EdfDetectorReader(*edf, kEcgSignal, {1.0, 0, false});
        importer::ConversionRequest req;
        req.channel = kEcgSignal;
        req.rate = kRate;
        const auto r = importer::RunImportConversion(*detector, req, targets);
        benchmark::DoNotOptimize(r.samplesWritten);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(source)));
    state.counters["peak_rss_MB"] = bench_support::PeakRssMb();
    fs::remove(targets.ecgWorkFile);
}

}  // namespace

BENCHMARK(ConvertEcg)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
