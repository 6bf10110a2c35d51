// Dataquest recordings: the input is one file, read whole from its start and after a skip.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reader_fuzz.h"
#include "prep/import/dataquest_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.101";
    fuzz_support::WriteBytes(file, data, size);
    try {
        const auto reader = importer::OpenDataquest(file);
        fuzz_support::ReadEveryChannel(*reader, {.skips = {0, 17}});
    } catch (const common::UserError&) {
    }
    return 0;
}
