// Throughput of the import conversion on 24-hour recordings at 1000 Hz (86.4 million samples): a one-channel
// binary file (172.8 MB) and a one-column text file, each converted into the ECG work file through the reader
// interface and the one conversion loop. The sources are generated once into the temporary folder (not timed).
// Reports source bytes per second and the process's peak resident memory (VmHWM), which stays at a few MB
// whatever the length because the loop streams in blocks.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/peak_rss.h"
#include "prep/import/acquisition_reader.h"
#include "prep/import/binary_reader.h"
#include "prep/import/text_recording.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 1000;
constexpr std::int64_t kSamples = 24LL * 3600 * kRate;

fs::path Folder() {
    const fs::path p = fs::temp_directory_path() / "qumo_import_bench";
    fs::create_directories(p);
    return p;
}

// ECG-like values: a spike per second on a slow wave.
int Value(std::int64_t i) {
    const int beat = static_cast<int>(i % kRate);
    return static_cast<int>(200 * std::sin(static_cast<double>(i) * 0.002)) + (beat < 20 ? 1000 - beat * 50 : 0);
}

const fs::path& BinarySource() {
    static const fs::path p = [] {
        const fs::path f = Folder() / "day.bfd";
        if (fs::exists(f) && static_cast<std::int64_t>(fs::file_size(f)) == kSamples * 2) return f;
        std::ofstream out(f, std::ios::binary);
        std::vector<std::int16_t> block(1 << 16);
        for (std::int64_t i = 0; i < kSamples;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(block.size(), kSamples - i));
            for (std::size_t k = 0; k < n; ++k)
                block[k] = static_cast<std::int16_t>(Value(i + static_cast<std::int64_t>(k)));
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n * 2));
            i += static_cast<std::int64_t>(n);
        }
        return f;
    }();
    return p;
}

const fs::path& TextSource() {
    static const fs::path p = [] {
        const fs::path f = Folder() / "day.txt";
        if (fs::exists(f) && fs::file_size(f) > static_cast<std::uintmax_t>(kSamples)) return f;
        std::ofstream out(f, std::ios::binary);
        std::string chunk;
        for (std::int64_t i = 0; i < kSamples; ++i) {
            chunk += std::to_string(Value(i) / 100.0).substr(0, 6);  // e.g. "10.000", "-1.234"
            chunk += "\r\n";
            if (chunk.size() > (1 << 20)) {
                out << chunk;
                chunk.clear();
            }
        }
        out << chunk;
        return f;
    }();
    return p;
}

// Opening is timed with the conversion: the text reader counts the lines of the file when it opens.
template <typename OpenFn>
void Convert(benchmark::State& state, const OpenFn& open, const fs::path& source) {
    importer::ConversionRequest req;
    req.rate = kRate;
    req.mapping.gain = 1.0;
    const fs::path work = Folder() / "Temp1.tmp";
    for (auto _ : state) {
        const auto reader = open();
        const auto r = importer::ConvertChannel(*reader, req, work);
        benchmark::DoNotOptimize(r.samplesWritten);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(source)));
    state.counters["peak_rss_MB"] = bench_support::PeakRssMb();
    fs::remove(work);
}

void Binary24h(benchmark::State& state) {
    Convert(
        state, [] { return importer::OpenSingleChannelBinary(BinarySource(), kRate); }, BinarySource());
}

void Text24h(benchmark::State& state) {
    const auto layout = importer::AnalyzeTextDataLine(TextSource(), 0);
    if (!layout) {
        state.SkipWithError("generated text not recognised");
        return;
    }
    Convert(
        state, [&] { return importer::OpenTextRecording(TextSource(), 0, *layout, kRate); }, TextSource());
}

}  // namespace

BENCHMARK(Binary24h)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Text24h)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
