// The RR work file of the preparation program, with and without its first (date and time) line.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/shell/rr_work_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz_support::WorkDir() / prep::kRrWorkFileName;
    fuzz_support::WriteBytes(path, data, size);
    for (bool firstLine : {false, true}) {
        try {
            (void)prep::FileNalozi(prep::RrWorkFile{path, firstLine});
        } catch (const common::UserError&) {
        }
    }
    return 0;
}
