/*
 * Serves one channel of a file of interleaved 16-bit samples as a stream of doubles. The reader
 * derives the number of whole frames from the file size and describes the channels. Its streams
 * open the file again by path, so each has its own position and buffer. A stream loads a block of
 * whole frames and picks one sample out of each, dropping the other channels' bytes. The second
 * factory opens such a stream directly for a caller that already knows the data offset and the
 * frame count.
 */
#include "prep/import/interleaved_reader.h"

#include <algorithm>
#include <vector>

#include "common/strings.h"
#include "prep/import/byte_reader.h"

namespace importer {

namespace {

constexpr int kMaxChannels = 64;

class InterleavedStream : public ChannelStream {
public:
    // The channel must lie in 0 .. channels - 1, because Read uses it as an offset into each
    // frame; OpenChannel checks it before coming here.
    InterleavedStream(const std::filesystem::path& file, std::int64_t header, int channels, int channel,
                      std::int64_t frames, std::int64_t blockFrames)
        : in_(file),
          header_(header),
          channels_(channels),
          channel_(channel),
          frames_(frames),
          blockFrames_(blockFrames) {
        in_.Seek(header_);
    }

    // One call delivers at most blockFrames_ frames, so a count below out.size() does not mean the
    // end; 0 for a non-empty `out` does.
    std::size_t Read(std::span<double> out) override {
        const std::int64_t n = std::min({static_cast<std::int64_t>(out.size()), frames_ - position_, blockFrames_});
        if (n <= 0) return 0;
        bytes_.resize(static_cast<std::size_t>(n * channels_ * 2));
        in_.ReadExact(bytes_);
        // With 3 channels and channel 1, p starts at byte 2 and moves on by 6, taking bytes 2-3,
        // 8-9, 14-15.
        const std::uint8_t* p = bytes_.data() + static_cast<std::size_t>(channel_) * 2;
        const std::size_t step = static_cast<std::size_t>(channels_) * 2;
        // The low byte comes first, and the cast to a signed type restores the sign: 0x38 0xFF
        // gives 0xFF38, which is -200.
        for (std::int64_t i = 0; i < n; ++i, p += step)
            out[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        position_ += n;
        return static_cast<std::size_t>(n);
    }

    // A negative count moves nothing, and a count past the end stops at frames_, after which Read
    // returns 0. The seek keeps the file in step with position_.
    void Skip(std::int64_t count) override {
        position_ = std::min(frames_, position_ + std::max<std::int64_t>(count, 0));
        in_.Seek(header_ + position_ * channels_ * 2);
    }

private:
    BinaryFile in_;
    std::int64_t header_;
    int channels_;
    int channel_;
    std::int64_t frames_;
    std::int64_t blockFrames_;
    std::int64_t position_ = 0;
    std::vector<std::uint8_t> bytes_;
};

class InterleavedReader : public AcquisitionReader {
public:
    InterleavedReader(const std::filesystem::path& file, std::int64_t header, int channels, double rate)
        : file_(file), header_(header) {
        if (channels < 1 || channels > kMaxChannels)
            throw ImportError(DiagnosticKind::kBadValue, "The number of channels must be 1 to " +
                                                             std::to_string(kMaxChannels) + ", not " +
                                                             std::to_string(channels) + ".");
        const std::int64_t size = BinaryFile(file).Size();
        if (header < 0 || header > size)
            FailAtByte(DiagnosticKind::kBadValue, size,
                       "The header of " + common::Counted(header, "byte") + " is longer than the file.");
        // The division drops an incomplete last frame: 1030 bytes with a header of 24 and 4
        // channels give 1006 / 8 = 125 frames, 6 bytes unused. A header as long as the file gives
        // 0 frames.
        const std::int64_t frames = (size - header) / (2 * static_cast<std::int64_t>(channels));
        for (int c = 0; c < channels; ++c) {
            ChannelInfo ch;
            ch.label = "Channel " + std::to_string(c + 1);
            ch.rate = rate;
            ch.sampleCount = frames;
            channels_.push_back(ch);
        }
    }
    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override {
        CheckChannel(*this, channel);
        return OpenInterleavedInt16Channel(file_, header_, static_cast<int>(channels_.size()), channel,
                                           channels_.front().sampleCount);
    }

private:
    std::filesystem::path file_;
    std::int64_t header_;
    std::vector<ChannelInfo> channels_;
};

}  // namespace

std::unique_ptr<AcquisitionReader> OpenInterleavedInt16(const std::filesystem::path& file, std::int64_t headerBytes,
                                                        int channels, double rate) {
    return std::make_unique<InterleavedReader>(file, headerBytes, channels, rate);
}

std::unique_ptr<ChannelStream> OpenInterleavedInt16Channel(const std::filesystem::path& file, std::int64_t dataOffset,
                                                           int channels, int channel, std::int64_t frames,
                                                           std::int64_t blockFrames) {
    return std::make_unique<InterleavedStream>(file, dataOffset, channels, channel, frames, blockFrames);
}

}  // namespace importer
