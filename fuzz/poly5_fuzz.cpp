// Poly5 recordings: the input is one file; every signal is read from its start and after a skip into its second
// block. The header's counts are checked against the file's size, so a whole read stays within the input.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/poly5_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.S00";
    fuzz_support::WriteBytes(file, data, size);
    try {
        const auto reader = importer::OpenPoly5(file);
        std::vector<double> block(333);
        for (int c = 0; c < static_cast<int>(reader->Channels().size()); ++c)
            for (const std::int64_t skip : {std::int64_t{0}, std::int64_t{reader->Header().periodsPerBlock} + 1}) {
                const auto s = reader->OpenChannel(c);
                s->Skip(skip);
                while (s->Read(block) > 0) {
                }
            }
    } catch (const common::UserError&) {
    }
    return 0;
}
