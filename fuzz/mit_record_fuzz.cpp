// MIT records: the input is the header text, a NUL byte, then the bytes of the data file the header names.
// The record is opened and checked, decoded in blocks, previewed and converted into an ECG work file.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/mit_record.h"

#include <algorithm>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* nul = std::find(data, data + size, std::uint8_t{0});
    const auto dir = fuzz_support::WorkDir();
    const auto header = dir / "rec.hea";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove(entry.path(), ec);
    fuzz_support::WriteBytes(header, data, static_cast<std::size_t>(nul - data));
    const std::uint8_t* body = nul == data + size ? nul : nul + 1;
    try {
        const importer::MitHeader h = importer::ParseMitHeader(header);
        if (h.dataFile.parent_path() == dir)
            fuzz_support::WriteBytes(h.dataFile, body, static_cast<std::size_t>(data + size - body));
        const importer::MitRecord record = importer::MitRecord::Open(header);
        importer::MitFrameReader reader(record);
        std::vector<std::int32_t> frames;
        while (reader.Read(333, frames) > 0) {
        }
        (void)importer::ReadMitPreview(record, 500);
        for (int signal = 0; signal < record.SignalCount(); ++signal)
            (void)record.SampleValue(signal, frames.empty() ? 0 : frames.front());
        (void)importer::MIT2TMP(record, record.SignalCount() - 1, importer::SampleMapping{}, dir / "Temp1.tmp");
    } catch (const common::UserError&) {
    }
    return 0;
}
