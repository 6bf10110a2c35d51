// Poly5 recordings: the input is one file; every signal is read from its start and after a skip into its second
// block. The header's counts are checked against the file's size, so a whole read stays within the input.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reader_fuzz.h"
#include "prep/import/poly5_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.S00";
    fuzz_support::WriteBytes(file, data, size);
    try {
        const auto reader = importer::OpenPoly5(file);
        fuzz_support::ReadEveryChannel(*reader, {.skips = {0, std::int64_t{reader->Header().periodsPerBlock} + 1}});
    } catch (const common::UserError&) {
    }
    return 0;
}
