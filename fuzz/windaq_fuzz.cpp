// CODAS/WinDAQ recordings: the input is one file; every channel is read to its end and the markers are turned
// into marker lines.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reader_fuzz.h"
#include "prep/import/windaq_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.wdq";
    fuzz_support::WriteBytes(file, data, size);
    try {
        const auto reader = importer::OpenWdq(file);
        (void)importer::MarkerWorkFileText(reader->Markers());
        (void)reader->Header().StartTimeText();
        fuzz_support::ReadEveryChannel(*reader);
    } catch (const common::UserError&) {
    }
    return 0;
}
