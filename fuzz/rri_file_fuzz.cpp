// The RRI reader as File/Open uses it: read, check and resample the file into a session.
#include "analysis/shell/recording_load.h"
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz_support::WorkDir() / "REC.RRI";
    fuzz_support::WriteBytes(path, data, size);
    shell::AnalysisSession session;
    try {
        shell::LoadRecording(session, {path.string()});
    } catch (const common::UserError&) {
    }
    return 0;
}
