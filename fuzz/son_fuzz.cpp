// CED SON files: the input is one file; every waveform channel is read from its start and after a skip.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/son_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.smr";
    fuzz_support::WriteBytes(file, data, size);
    try {
        const auto reader = importer::OpenSon(file);
        std::vector<double> block(333);
        for (int c = 0; c < static_cast<int>(reader->Channels().size()); ++c) {
            reader->ChannelZero(c);
            for (const std::int64_t skip : {std::int64_t{0}, std::int64_t{7}}) {
                try {
                    const auto s = reader->OpenChannel(c);
                    s->Skip(skip);
                    while (s->Read(block) > 0) {
                    }
                } catch (const common::UserError&) {
                }
            }
        }
    } catch (const common::UserError&) {
    }
    return 0;
}
