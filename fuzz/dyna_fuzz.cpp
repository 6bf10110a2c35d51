// Dyna-Vision XML exports: the input is one file; every signal is read whole.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reader_fuzz.h"
#include "prep/import/dyna_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.xml";
    fuzz_support::WriteBytes(file, data, size);
    try {
        const auto reader = importer::OpenDynaVision(file, 100);
        fuzz_support::ReadEveryChannel(*reader, {.channelMayRefuse = true});
    } catch (const common::UserError&) {
    }
    return 0;
}
