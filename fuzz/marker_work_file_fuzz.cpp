// The marker work file of the preparation program.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/shell/markers.h"
#include "prep/shell/rr_work_file.h"

#include <cstdlib>

// Stores the input as the work file, loads it and aborts if the loaded times and labels differ in
// number; a common::UserError counts as a normal refusal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz_support::WorkDir() / prep::kMarkerWorkFileName;
    fuzz_support::WriteBytes(path, data, size);
    try {
        const prep::MarkerLoad load = prep::LoadMarkerWorkFile(path);
        if (load.markers.MarkerTimes.size() != load.markers.MarkerLabels.size()) std::abort();
    } catch (const common::UserError&) {
    }
    return 0;
}
