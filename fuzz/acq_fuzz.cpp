// AcqKnowledge recordings: the input is one file; every channel is read to its end (the data are bounded by the
// file's size) and the markers are turned into marker lines.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reader_fuzz.h"
#include "prep/import/acq_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.acq";
    fuzz_support::WriteBytes(file, data, size);
    try {
        const auto reader = importer::OpenAcq(file);
        (void)importer::MarkerWorkFileText(reader->Markers());
        fuzz_support::ReadEveryChannel(*reader, {.channelMayRefuse = true});
    } catch (const common::UserError&) {
    }
    return 0;
}
