// Interleaved 16-bit files (Data Translation raw, multichannel ADC files): the first two bytes pick the header size
// and the channel count, the rest is the file. Every channel is read; the ADC separator splits a copy named .CH<n>.
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"
#include "prep/import/adc_separator.h"
#include "prep/import/interleaved_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int header = data[0];
    const int channels = 1 + data[1] % 8;
    const auto dir = fuzz_support::WorkDir();
    const auto raw = dir / "rec.raw";
    fuzz_support::WriteBytes(raw, data + 2, size - 2);
    try {
        const auto reader = importer::OpenInterleavedInt16(raw, header, channels, 1000);
        std::vector<double> block(777);
        for (int c = 0; c < channels; ++c) {
            const auto s = reader->OpenChannel(c);
            while (s->Read(block) > 0) {
            }
        }
    } catch (const common::UserError&) {
    }
    const auto adc = dir / ("REC." + std::string("CH") + std::to_string(channels));
    fuzz_support::WriteBytes(adc, data + 2, size - 2);
    try {
        importer::AdcSplitSettings s;
        for (int k = 0; k < importer::kAdcMaxChannels; ++k) {
            s.channelDirs[static_cast<std::size_t>(k)] = dir;
            s.channelExts[static_cast<std::size_t>(k)] = "C" + std::to_string(k + 1);
        }
        s.ecgChannel = header % channels;
        s.invert = (header & 1) != 0;
        const auto plan = importer::PlanAdcSplit(adc, s);
        (void)importer::SplitAdcFile(adc, s, plan, dir / "Temp1.tmp");
    } catch (const common::UserError&) {
    }
    return 0;
}
