#include "prep/import/binary_reader.h"

#include <vector>

#include "prep/import/byte_reader.h"

namespace importer {

namespace {

class BinaryStream : public ChannelStream {
public:
    BinaryStream(const std::filesystem::path& file, std::int64_t samples) : in_(file), samples_(samples) {}

    std::size_t Read(std::span<double> out) override {
        const auto n = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(out.size()), samples_ - position_));
        bytes_.resize(n * 2);
        in_.ReadExact(bytes_);
        // ReadExact filled the whole block, so the words are decoded without a check each.
        const std::uint8_t* p = bytes_.data();
        for (std::size_t i = 0; i < n; ++i, p += 2)
            out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        position_ += static_cast<std::int64_t>(n);
        return n;
    }

    void Skip(std::int64_t count) override {
        position_ = std::min(samples_, position_ + std::max<std::int64_t>(count, 0));
        in_.Seek(position_ * 2);
    }

private:
    BinaryFile in_;
    std::int64_t samples_;
    std::int64_t position_ = 0;
    std::vector<std::uint8_t> bytes_;
};

class SingleChannelBinaryReader : public AcquisitionReader {
public:
    SingleChannelBinaryReader(const std::filesystem::path& file, double rate) : file_(file) {
        const BinaryFile probe(file);
        ChannelInfo ch;
        ch.rate = rate;
        ch.sampleCount = probe.Size() / 2;
        channels_.push_back(ch);
    }
    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override {
        CheckChannel(*this, channel);
        return std::make_unique<BinaryStream>(file_, channels_.front().sampleCount);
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
