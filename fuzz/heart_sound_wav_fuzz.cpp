// Stethographics heart-sound WAV files: the input is one file, taken through the WAV window's steps: its
// recognition test, the chunk walk, the first seconds of samples and the envelope of the preview, then the import
// that writes the ECG and RR work files. Every step runs whatever the one before said, so each meets any input.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/heart_sound_beats.h"
#include "prep/import/recognition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = fuzz_support::WorkDir();
    const auto file = dir / "rec.wav";
    fuzz_support::WriteBytes(file, data, size);
    try {
        (void)importer::RecognizeStethWav(file);
    } catch (const common::UserError&) {
    }
    try {
        const importer::HeartSoundWav info = importer::ReadHeartSoundWav(file);
        const auto samples = importer::ReadHeartSoundSamples(file, info, 0, 4000);
        if (samples.size() > static_cast<std::size_t>(info.sampleCount)) __builtin_trap();  // more than it holds
        (void)importer::HeartSoundEnvelope(file, info);
    } catch (const common::UserError&) {
    }
    try {
        (void)importer::ImportHeartSoundWav(file, {}, dir / "Temp1.tmp", dir / "Temp.tmp");
    } catch (const common::UserError&) {
    }
    return 0;
}
