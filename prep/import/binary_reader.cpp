/*
 * Presents a headerless file as a reader with a single channel, whose length comes from the file
 * size and whose rate comes from the caller. The samples are delivered by the interleaved reader,
 * set up for one channel starting at byte 0.
 */
#include "prep/import/binary_reader.h"

#include <limits>
#include <vector>

#include "prep/import/byte_reader.h"
#include "prep/import/interleaved_reader.h"

namespace importer {

namespace {

class SingleChannelBinaryReader : public AcquisitionReader {
public:
    SingleChannelBinaryReader(const std::filesystem::path& file, double rate) : file_(file) {
        // Opened only for its size, and to fail early on an unreadable file; streams are opened
        // later from the stored path.
        const BinaryFile probe(file);
        ChannelInfo ch;
        ch.rate = rate;
        ch.sampleCount = probe.Size() / 2;
        channels_.push_back(ch);
    }
    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override {
        // The call below does not pass the channel on, so an index other than 0 must be refused
        // here.
        CheckChannel(*this, channel);
        // Words from the first byte on, as many as the caller asks for in one read.
        return OpenInterleavedInt16Channel(file_, 0, 1, 0, channels_.front().sampleCount,
                                           std::numeric_limits<std::int64_t>::max());
    }

private:
    std::filesystem::path file_;
    std::vector<ChannelInfo> channels_;
};

}  // namespace

std::unique_ptr<AcquisitionReader> OpenSingleChannelBinary(const std::filesystem::path& file, double rate) {
    return std::make_unique<SingleChannelBinaryReader>(file, rate);
}

}  // namespace importer
