// VAGUS CVA files: the input is the recording and, read again, its event file; every channel is read whole and the
// test markers are built.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reader_fuzz.h"
#include "prep/import/cva_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.cva";
    fuzz_support::WriteBytes(file, data, size);
    fuzz_support::WriteBytes(fuzz_support::WorkDir() / "rec.evn", data, size);
    try {
        const auto reader = importer::OpenCva(file);
        reader->Markers();
        fuzz_support::ReadEveryChannel(*reader);
    } catch (const common::UserError&) {
    }
    return 0;
}
