// HL7 annotated ECG documents: the input is one file; when it opens, every channel is read whole.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/hl7_ecg_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.xml";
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
    return 0;
}
