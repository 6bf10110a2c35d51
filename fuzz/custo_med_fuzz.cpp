// Custo med files: the recognition test and the reader on the same file; every lead is read to its end, from its
// start and after a skip.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reader_fuzz.h"
#include "prep/import/custo_med_reader.h"
#include "prep/import/recognition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.bin";
    fuzz_support::WriteBytes(file, data, size);
    try {
        (void)importer::RecognizeCustoMed(file);
    } catch (const common::UserError&) {
    }
    try {
        const auto reader = importer::OpenCustoMed(file);
        fuzz_support::ReadEveryChannel(*reader, {.block = 100, .skips = {0, 3}, .deliversSampleCount = true});
    } catch (const common::UserError&) {
    }
    return 0;
}
