// EDF/EDF+ recordings: the input is one file, opened in both byte orders; every channel is read from its start
// and after a skip into its second record.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/edf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz_support::WorkDir() / "rec.edf";
    fuzz_support::WriteBytes(file, data, size);
    for (const auto order : {importer::EdfByteOrder::kLittle, importer::EdfByteOrder::kBig}) {
        try {
            const auto reader = importer::OpenEdf(file, order);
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
            }
        } catch (const common::UserError&) {
        }
    }
    return 0;
}
