// EDF/EDF+ recordings: the input is one file, opened in both byte orders; every channel is read from its start
// and after a skip into its second record, and as the import maps it onto detector units after a start offset.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/edf_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.edf";
    fuzz_support::WriteBytes(file, data, size);
    for (const auto order : {importer::EdfByteOrder::kLittle, importer::EdfByteOrder::kBig}) {
        try {
            const auto reader = importer::OpenEdf(file, order);
            (void)importer::EdfStartAfterOffset(reader->Header(), 3725.0);
            std::vector<double> block(333);
            for (int c = 0; c < static_cast<int>(reader->Channels().size()); ++c) {
                const auto signal = static_cast<std::size_t>(reader->SignalOfChannel(c));
                const std::int64_t record = reader->Header().signalList.at(signal).samplesPerRecord;
                for (const std::int64_t skip : {std::int64_t{0}, record + 1}) {
                    const auto s = reader->OpenChannel(c);
                    s->Skip(skip);
                    // A padded last record may announce far more values than the file holds: read a bounded part.
                    for (int i = 0; i < 64 && s->Read(block) > 0; ++i) {
                    }
                }
                const auto mapped = importer::EdfDetectorReader(*reader, c, {2.0, 10, true});
                const auto s = mapped->OpenChannel(c);
                s->Skip(importer::EdfOffsetSamples(*reader, c, 1.5));
                for (int i = 0; i < 16 && s->Read(block) > 0; ++i) {
                }
            }
        } catch (const common::UserError&) {
        }
    }
    return 0;
}
