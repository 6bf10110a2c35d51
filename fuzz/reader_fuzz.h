#pragma once
// What the recording reader targets share: every channel of an opened reader read to its end, in blocks, from its
// start and after the skips a target chooses.

#include "common/user_error.h"
#include "prep/import/acquisition_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fuzz_support {

struct ChannelReads {
    std::size_t block = 333;             // values asked for by each Read
    std::vector<std::int64_t> skips{0};  // each channel is opened once per skip and read on from there
    bool channelMayRefuse = false;       // a refusal while reading one channel goes on with the next one
    bool deliversSampleCount = false;    // a stream that ends before its channel's sampleCount is a fault
};

// Reads every channel of `reader` as `reads` says. A refusal (common::UserError) leaves the reader to the caller,
// except a channel's own when channelMayRefuse; a stream shorter than announced aborts when deliversSampleCount.
inline void ReadEveryChannel(const importer::AcquisitionReader& reader, const ChannelReads& reads = {}) {
    std::vector<double> block(reads.block);
    const auto& channels = reader.Channels();
    for (int c = 0; c < static_cast<int>(channels.size()); ++c) {
        for (const std::int64_t skip : reads.skips) {
            try {
                const auto s = reader.OpenChannel(c);
                if (skip > 0) s->Skip(skip);
                std::int64_t n = skip;
                while (const std::size_t got = s->Read(block)) n += static_cast<std::int64_t>(got);
                if (reads.deliversSampleCount && n < channels[static_cast<std::size_t>(c)].sampleCount) std::abort();
            } catch (const common::UserError&) {
                if (!reads.channelMayRefuse) throw;
            }
        }
    }
}

}  // namespace fuzz_support
