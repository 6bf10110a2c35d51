/*
 * Serves a headerless file of interleaved 32-bit samples as nine separately readable channels. The
 * reader takes the sample count from the file's size alone and keeps just the path and the channel
 * list. OpenChannel gives each stream its own open file, so streams share no position. A stream
 * reads whole frames in sequence and picks its one lead out of them.
 */
#include "prep/import/custo_med_reader.h"

#include <algorithm>
#include <vector>

#include "prep/import/byte_reader.h"

namespace importer {

namespace {

constexpr std::int64_t kFrameBytes = 4 * kCustoMedChannels;
constexpr std::int64_t kCustoBlockFrames = 8192;

class CustoMedStream : public ChannelStream {
public:
    CustoMedStream(const std::filesystem::path& file, int channel, std::int64_t frames)
        : in_(file), channel_(channel), frames_(frames) {}

    std::size_t Read(std::span<double> out) override {
        // One call reads at most 8192 frames (294912 bytes) however large `out` is, so a caller
        // has to go on until it gets 0.
        const std::int64_t n =
            std::min({static_cast<std::int64_t>(out.size()), frames_ - position_, kCustoBlockFrames});
        if (n <= 0) return 0;
        bytes_.resize(static_cast<std::size_t>(n * kFrameBytes));
        in_.ReadExact(bytes_);
        // Channel 2 starts at byte 8 of the block and recurs every 36 bytes: 8, 44, 80.
        const std::uint8_t* p = bytes_.data() + static_cast<std::size_t>(channel_) * 4;
        for (std::int64_t i = 0; i < n; ++i, p += kFrameBytes)
            out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
        position_ += n;
        return static_cast<std::size_t>(n);
    }

    void Skip(std::int64_t count) override {
        // Negative counts skip nothing and large ones stop at the end. The file must be moved too,
        // because Read goes on from the file's own position without seeking.
        position_ = std::min(frames_, position_ + std::max<std::int64_t>(count, 0));
        in_.Seek(position_ * kFrameBytes);
    }

private:
    BinaryFile in_;
    int channel_;
    std::int64_t frames_;
    std::int64_t position_ = 0;
    std::vector<std::uint8_t> bytes_;
};

class CustoMedReader : public AcquisitionReader {
public:
    explicit CustoMedReader(const std::filesystem::path& file) : file_(file) {
        const std::int64_t size = BinaryFile(file).Size();
        // An empty file passes this test (0 % 36 is 0) and is caught by the next one. A file of
        // 2160000 bytes gives 60000 frames, which is 60 s.
        if (size % kFrameBytes != 0)
            FailAtByte(DiagnosticKind::kUnsupportedVariant, size,
                       std::string(kUnsupportedVariantText) + "\nThe file is not whole frames of " +
                           std::to_string(kCustoMedChannels) + " leads of 4 bytes.");
        if (size == 0) throw ImportError(DiagnosticKind::kNoSamples, "The file holds no samples.");
        for (int c = 0; c < kCustoMedChannels; ++c) {
            ChannelInfo ch;
            ch.label = std::to_string(c + 1);
            ch.rate = kCustoMedRate;
            ch.sampleCount = size / kFrameBytes;
            channels_.push_back(ch);
        }
    }
    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override {
        CheckChannel(*this, channel);
        return std::make_unique<CustoMedStream>(file_, channel, channels_.front().sampleCount);
    }

private:
    std::filesystem::path file_;
    std::vector<ChannelInfo> channels_;
};

}  // namespace

std::unique_ptr<AcquisitionReader> OpenCustoMed(const std::filesystem::path& file) {
    return std::make_unique<CustoMedReader>(file);
}

std::unique_ptr<AcquisitionReader> OpenCustoMedFormat(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenCustoMed(file);
}

}  // namespace importer
