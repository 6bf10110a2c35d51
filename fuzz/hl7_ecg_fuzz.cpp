// HL7 annotated ECG documents and Stethographics WAV files: the input is one file, opened as each and read whole.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/heart_sound_beats.h"
#include "prep/import/hl7_ecg_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = fuzz_support::WorkDir();
    const auto file = dir / "rec.xml";
    fuzz_support::WriteBytes(file, data, size);
    try {
        const auto reader = importer::OpenHl7Ecg(file);
        std::vector<double> block(500);
        for (int c = 0; c < static_cast<int>(reader->Channels().size()); ++c) {
            const auto s = reader->OpenChannel(c);
            while (s->Read(block) > 0) {
            }
        }
    } catch (const common::UserError&) {
    }
    try {
        (void)importer::ImportHeartSoundWav(file, {}, dir / "Temp1.tmp", dir / "Temp.tmp");
    } catch (const common::UserError&) {
    }
    return 0;
}
