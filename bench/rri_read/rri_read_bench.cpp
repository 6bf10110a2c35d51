// Reading and resampling a recording at the beat capacity: 1,000,001 beats (about 10 days at 70 bpm).
// The file is generated once into the temporary folder.

#include "analysis/shell/recording_load.h"
#include "analysis/shell/resample.h"
#include "analysis/shell/rri_file.h"
#include "common/numbers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The path and the file are made once, on the first call, which the benchmarks make before their
// timed loops. The process id in the name keeps two runs at the same time from sharing a file.
const std::string& BigFile() {
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() / ("bench_rri_" + std::to_string(::getpid()) + ".rri");
        std::string text = "16.12.2026\t22:15:00\r\n";
        // A late line takes about 21 bytes (a 12-character time, a tab, 6 characters of interval,
        // "\r\n"), so a million lines fit without the string growing.
        text.reserve(24'000'000);
        double elapsed = 0;
        for (int k = 0; k < shell::kBeatCapacity; ++k) {
            // Rounded to hundredths before summing, so the elapsed column is the sum of the
            // intervals as written: 850.126 counts as 850.13 in both columns.
            const double rr = std::round((850 + 60 * std::sin(k * 0.063) + 25 * std::sin(k * 0.31)) * 100) / 100;
            elapsed += rr;
            common::AppendFixed(text, elapsed, 2);
            text += '\t';
            common::AppendFixed(text, rr, 2);
            text += "\r\n";
        }
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }();
    return path;
}

// Lives in main, so it runs while the static path in BigFile() still exists. The error code
// overload keeps a failed removal from throwing out of the destructor.
struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        std::filesystem::remove(BigFile(), ec);
        std::filesystem::remove(BigFile() + ".dump", ec);
    }
};

void BM_ReadRRIFile(benchmark::State& state) {
    const std::string& path = BigFile();
    for (auto _ : state) {
        shell::RriContents r = shell::ReadRRIFile(path);
        benchmark::DoNotOptimize(r.beats.BeatRR.data());
        // BeatCount is the index of the last beat, one less than the number of beats; the date
        // line at the top is not a beat.
        if (r.beats.BeatCount != shell::kBeatCapacity - 1) state.SkipWithError("wrong beat count");
    }
    // Total bytes over all iterations, from which the library reports the read speed.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadRRIFile)->Unit(benchmark::kMillisecond);

void BM_ResampleTachogram(benchmark::State& state) {
    const shell::RriContents r = shell::ReadRRIFile(BigFile());
    // Benchmark arguments are whole numbers, so the step is passed as a code: 5 means 0.5 s,
    // another value 0.1 s. Adding Arg(1) would measure the finer step.
    const double dt = state.range(0) == 5 ? 0.5 : 0.1;
    std::size_t samples = 0;
    for (auto _ : state) {
        shell::ResampleResult res = shell::ResampleTachogram(r.beats.BeatRR, dt);
        samples = res.ResampledRR.size();
        benchmark::DoNotOptimize(res.ResampledRR.data());
    }
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_ResampleTachogram)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_FormatResampleDump(benchmark::State& state) {
    const shell::RriContents r = shell::ReadRRIFile(BigFile());
    // Reading and resampling stay outside the loop, so only the formatting is timed. The step
    // given to the formatter must match the one used here.
    const shell::ResampleResult res = shell::ResampleTachogram(r.beats.BeatRR, 0.5);
    for (auto _ : state) {
        std::string text = shell::FormatResampleDump(res, 0.5);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatResampleDump)->Unit(benchmark::kMillisecond);

// The dump "temp.$$$" written to disk in pieces (about 40 MB for this recording).
void BM_WriteResampleDump(benchmark::State& state) {
    const shell::RriContents r = shell::ReadRRIFile(BigFile());
    const shell::ResampleResult res = shell::ResampleTachogram(r.beats.BeatRR, 0.5);
    // Each pass writes to the same path, so one dump is left at the end, and Cleanup removes it.
    for (auto _ : state) shell::WriteResampleDump(BigFile() + ".dump", res, 0.5);
}
BENCHMARK(BM_WriteResampleDump)->Unit(benchmark::kMillisecond);

// The whole open: read, resample, side files, the dump written to disk, the swap.
void BM_LoadRecording(benchmark::State& state) {
    const std::string& path = BigFile();
    // Kept across iterations: from the second pass on, the load replaces a filled session, as when
    // a user opens another recording.
    shell::AnalysisSession session;
    for (auto _ : state) {
        shell::LoadRecording(session, {path, 1, path + ".dump"});
        benchmark::DoNotOptimize(session.resampled.ResampledRR.data());
    }
}
BENCHMARK(BM_LoadRecording)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Destroyed when main returns, after the last benchmark has finished with the files.
    Cleanup cleanup;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
