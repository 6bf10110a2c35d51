// AcqKnowledge recordings: the input is one file; every channel is read to its end (the data are bounded by the
// file's size) and the markers are turned into marker lines.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/acq_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.acq";
    fuzz_support::WriteBytes(file, data, size);
    try {
        const auto reader = importer::OpenAcq(file);
        (void)importer::MarkerWorkFileText(reader->Markers());
        std::vector<double> block(333);
        for (int c = 0; c < static_cast<int>(reader->Channels().size()); ++c) {
            try {
                const auto s = reader->OpenChannel(c);
                while (s->Read(block) > 0) {
                }
            } catch (const common::UserError&) {
            }
        }
    } catch (const common::UserError&) {
    }
    return 0;
}
