// DSI-Ponemah raw files: the recognition test and the reader on the same file; every channel is read from its
// start and after a skip, and the reader must agree with the recognition about the active channels.
#include <cstdlib>

#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reader_fuzz.h"
#include "prep/import/dsi_raw_reader.h"
#include "prep/import/recognition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.raw";
    fuzz_support::WriteBytes(file, data, size);
    importer::Recognition recognition;
    try {
        recognition = importer::RecognizeDsiRaw(file);
    } catch (const common::UserError&) {
    }
    try {
        const auto reader = importer::OpenDsiRaw(file);
        if (!recognition.Accepted() || recognition.channels != reader->Header().activeChannels) std::abort();
        fuzz_support::ReadEveryChannel(*reader, {.skips = {0, 5}, .deliversSampleCount = true});
    } catch (const common::UserError&) {
    }
    return 0;
}
