// The ECG work file: its trailer, block reading and seeking, and the raw-recording fix-up that runs on it before
// detection.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/raw_header.h"
#include "prep/shell/rr_work_file.h"

#include <array>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz_support::WorkDir() / prep::kEcgWorkFileName;
    fuzz_support::WriteBytes(path, data, size);
    try {
        prep::EcgWorkFileReader reader(path);
        const prep::EcgFileInfo info = reader.Info();
        // The count is in 16-bit words, so an odd last byte is left out: 7 bytes must give 3
        // words.
        if (info.word_count != static_cast<std::int64_t>(size / 2) || info.SampleCount() < 0) std::abort();
        std::array<std::int16_t, 700> block{};
        std::int64_t words = 0;
        while (const std::size_t n = reader.Read(block)) words += static_cast<std::int64_t>(n);
        // Block reads must add up to exactly the announced count, with the last block possibly
        // short.
        if (words != info.word_count) std::abort();
        // A third of the count stays within the file, even at zero words.
        reader.Seek(info.word_count / 3);
        (void)reader.Read(block);
    } catch (const common::UserError&) {
    }
    // A separate try, so the fix-up also runs on files the reader refused; the reader is already
    // destroyed here.
    try {
        (void)prep::FixRawHeader(path);
    } catch (const common::UserError&) {
    }
    return 0;
}
