// med-NATIC text recordings: the input is one file; when it opens, its one channel is read whole.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/mednatic_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.TXT";
    fuzz_support::WriteBytes(file, data, size);
    try {
        const auto reader = importer::OpenMedNatic(file);
        std::vector<double> block(333);
        const auto s = reader->OpenChannel(0);
        std::int64_t n = 0;
        while (const std::size_t got = s->Read(block)) n += static_cast<std::int64_t>(got);
        if (n != reader->Channels()[0].sampleCount) __builtin_trap();  // the stream delivers what the check counted
    } catch (const common::UserError&) {
    }
    return 0;
}
