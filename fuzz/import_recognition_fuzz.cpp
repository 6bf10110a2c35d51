// Recognition tests of every acquisition format: the input is one file, tested as each format in turn.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "source.edf";
    fuzz_support::WriteBytes(file, data, size);
    for (const importer::FormatInfo& f : importer::Formats()) {
        if (!f.recognize) continue;
        try {
            (void)f.recognize(file);
        } catch (const common::UserError&) {
        }
    }
    return 0;
}
