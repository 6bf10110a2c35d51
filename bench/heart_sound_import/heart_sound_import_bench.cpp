// The whole import of a 30-minute heart-sound recording at 2000 Hz (3.6 million samples): the WAV file read in
// blocks, the envelopes, the beats and the two work files written. The recording is a synthetic sequence with a
// holosystolic murmur whose rate drifts from 60 to 80 beats a minute, generated once into the temporary folder
// (not timed). Reports the beats found. The same for a real, noisy recording: uit_AS.wav of the shared data folder
// (61 s at 2000 Hz, noise bursts over a low rumble in its first 39 s) repeated 30 times (skipped without it).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "prep/import/heart_sound_beats.h"
#include "tests/prep/import/heart_sound_fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Recording() {
    static const fs::path file = [] {
        const fs::path folder = fs::temp_directory_path() / "qumo_heart_sound_bench";
        fs::create_directories(folder);
        heart_sound_fixture::SoundCase c;
        c.rate = 2000;
        c.bpm = 60;
        c.bpmEnd = 80;
        c.s2 = 1.2;
        c.murmur = heart_sound_fixture::Murmur::kHolosystolic;
        c.murmurLevel = 0.6;
        c.noise = 0.05;
        c.seconds = 1800;
        const auto p = heart_sound_fixture::MakeHeartSounds(c);
        std::ofstream(folder / "thirty_minutes.wav", std::ios::binary) << heart_sound_fixture::Wav(p.samples, c.rate);
        return folder / "thirty_minutes.wav";
    }();
    return file;
}

// The whole import of `wav` into work files beside it, timed, and the beats found.
void ImportRepeatedly(benchmark::State& state, const fs::path& wav) {
    const fs::path folder = wav.parent_path();
    std::size_t beats = 0;
    for (auto _ : state) {
        const auto r = importer::ImportHeartSoundWav(wav, {}, folder / "Temp1.tmp", folder / "Temp.tmp");
        beats = r.beats.size();
    }
    state.counters["beats"] = static_cast<double>(beats);
}

void BM_HeartSoundImportThirtyMinutes(benchmark::State& state) { ImportRepeatedly(state, Recording()); }
BENCHMARK(BM_HeartSoundImportThirtyMinutes)->Unit(benchmark::kMillisecond);

// uit_AS.wav's samples 30 times over, or an empty path where the shared data folder does not hold it.
const fs::path& RealRecording() {
    static const fs::path file = []() -> fs::path {
        const fs::path source = fs::path(QUMO_SHARED_DATA) / "wav" / "uit_AS.wav";
        if (!fs::exists(source)) return {};
        const auto info = importer::ReadHeartSoundWav(source);
        const auto once = importer::ReadHeartSoundSamples(source, info, 0, info.sampleCount);
        std::vector<std::int16_t> samples;
        for (int i = 0; i < 30; ++i) samples.insert(samples.end(), once.begin(), once.end());
        const fs::path folder = fs::temp_directory_path() / "qumo_heart_sound_bench";
        fs::create_directories(folder);
        std::ofstream(folder / "uit_AS_x30.wav", std::ios::binary) << heart_sound_fixture::Wav(samples, info.rate);
        return folder / "uit_AS_x30.wav";
    }();
    return file;
}

void BM_HeartSoundImportRealThirtyMinutes(benchmark::State& state) {
    const fs::path& wav = RealRecording();
    if (wav.empty())
        state.SkipWithError("uit_AS.wav not present in the shared data folder");
    else
        ImportRepeatedly(state, wav);
}
BENCHMARK(BM_HeartSoundImportRealThirtyMinutes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
