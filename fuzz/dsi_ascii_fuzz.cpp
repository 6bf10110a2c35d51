// DSI-Ponemah ASCII files: the reader checks the whole file when it opens; every channel is then read to its end
// (a value that is not a number is an ordinary refusal).
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/dsi_ascii_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.ascii";
    fuzz_support::WriteBytes(file, data, size);
    try {
        const auto reader = importer::OpenDsiAscii(file);
        std::vector<double> block(77);
        for (int c = 0; c < static_cast<int>(reader->Channels().size()); ++c) {
            try {
                const auto s = reader->OpenChannel(c);
                s->Skip(c);
                while (s->Read(block) > 0) {
                }
            } catch (const common::UserError&) {
            }
        }
    } catch (const common::UserError&) {
    }
    return 0;
}
