// Vitaport and Embla recordings: the first two bytes pick the header size, the format, the rate and the gain, the
// rest is the file. The preview is read and the channel converted, in both layouts.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/vitaport_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int header = data[0];
    const int format = data[1] & 1;
    const int rate = importer::kVitaportRates[(data[1] >> 1) % 3];
    const double gain = 0.01 + (data[1] >> 3) * 1000.0;
    const auto dir = fuzz_support::WorkDir();
    const auto file = dir / "rec.vpd";
    fuzz_support::WriteBytes(file, data + 2, size - 2);
    const auto work = dir / "Temp1.tmp";
    try {
        const auto vp = importer::OpenVitaport(file, header, format, rate);
        try {
            (void)importer::ReadConverterPreview(*vp, gain, importer::VitaportFactor(format), 5000);
        } catch (const common::UserError&) {
        }
        (void)importer::ConvertConverterSource(
            *vp, {importer::ConverterSource::kVitaport, gain, importer::VitaportFactor(format)}, work);
    } catch (const common::UserError&) {
    }
    try {
        const auto eb = importer::OpenEmbla(file, header, 200 + header * 37);
        try {
            (void)importer::ReadConverterPreview(*eb, gain, 1, 10000);
        } catch (const common::UserError&) {
        }
        (void)importer::ConvertConverterSource(*eb, {importer::ConverterSource::kEmbla, gain, 1}, work);
    } catch (const common::UserError&) {
    }
    return 0;
}
