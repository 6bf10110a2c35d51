// Text recordings and Cardiax CSV files: the first byte picks the number of header lines, the rest is the file.
// The data line is analysed, and every column read through the reader; the first column is converted.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/text_recording.h"

namespace {

void ReadEveryColumn(const importer::AcquisitionReader& reader) {
    std::vector<double> block(1000);
    for (int c = 0; c < static_cast<int>(reader.Channels().size()); ++c) {
        try {
            const auto s = reader.OpenChannel(c);
            while (s->Read(block) > 0) {
            }
        } catch (const common::UserError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int header = data[0] % 8;
    const auto file = fuzz_support::WorkDir() / "rec.txt";
    fuzz_support::WriteBytes(file, data + 1, size - 1);
    try {
        (void)importer::ReadTextPreview(file);
        (void)importer::TextRecordingLongEnough(file);
        if (const auto layout = importer::AnalyzeTextDataLine(file, header)) {
            const auto reader = importer::OpenTextRecording(file, header, *layout, 500);
            ReadEveryColumn(*reader);
            importer::ConversionRequest req;
            req.rate = 500;
            (void)importer::ConvertChannel(*reader, req, fuzz_support::WorkDir() / "Temp1.tmp");
        }
    } catch (const common::UserError&) {
    }
    try {
        const auto csv = importer::OpenCardiaxCsv(file, 1 + header, 250);
        ReadEveryColumn(*csv);
    } catch (const common::UserError&) {
    }
    return 0;
}
