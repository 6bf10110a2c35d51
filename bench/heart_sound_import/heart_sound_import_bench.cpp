// The whole import of a 30-minute heart-sound recording at 2000 Hz (3.6 million samples): the WAV file read in
// blocks, both envelopes, the beats and the two work files written. The recording is a synthetic sequence with a
// holosystolic murmur whose rate drifts from 60 to 80 beats a minute, generated once into the temporary folder
// (not timed). Reports the beats found.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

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

void BM_HeartSoundImportThirtyMinutes(benchmark::State& state) {
    const fs::path& wav = Recording();
    const fs::path folder = wav.parent_path();
    std::size_t beats = 0;
    for (auto _ : state) {
        const auto r = importer::ImportHeartSoundWav(wav, {}, folder / "Temp1.tmp", folder / "Temp.tmp");
        beats = r.beats.size();
    }
    state.counters["beats"] = static_cast<double>(beats);
}
BENCHMARK(BM_HeartSoundImportThirtyMinutes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
