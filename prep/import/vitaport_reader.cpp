/*
 * Reads one channel of 16-bit words from an offset the caller gives and converts it into the ECG
 * work file. OpenVitaport and OpenEmbla differ in the layout and scale they hand to WordReader,
 * which counts the samples and opens a WordStream to decode them. The preview and the conversion
 * both pull blocks from such a stream and pass values through ConverterValue, so they round and
 * limit alike. The conversion checks rate and length before it creates the writer, and finishes
 * the file only when the expected count has been written.
 */
#include "prep/import/vitaport_reader.h"

#include <algorithm>
#include <cmath>

#include "common/strings.h"
#include "prep/import/byte_reader.h"
#include "prep/import/diagnostic.h"
#include "prep/shell/ecg_work_file.h"

namespace importer {

namespace {

// The most words one Read delivers, 32768 or 64 KiB; a caller that wants more has to loop.
constexpr std::size_t kBlockWords = 1 << 15;

// Words of one channel after a header: big-endian unsigned less a bias (Vitaport) or little-endian signed (Embla).
struct WordLayout {
    // Counted in bytes for both formats; OpenEmbla converts its word offset before it gets here.
    std::int64_t offsetBytes = 0;
    bool bigEndianUnsigned = false;
    int bias = 0;
};

class WordStream : public ChannelStream {
public:
    WordStream(const std::filesystem::path& file, const WordLayout& layout, std::int64_t words)
        : in_(file), layout_(layout), words_(words) {
        // An offset beyond the end is limited to the file size; WordReader counts 0 samples in
        // that case.
        in_.Seek(std::min(in_.Size(), layout_.offsetBytes));
    }

    // Delivers the smallest of the room in out, one block and the words left, so 0 marks the end
    // of the channel for a non-empty out.
    std::size_t Read(std::span<double> out) override {
        const auto n = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(std::min(out.size(), kBlockWords)), words_ - position_));
        bytes_.resize(n * 2);
        in_.ReadExact(bytes_);
        const std::uint8_t* p = bytes_.data();
        // Bytes 08 01 read high byte first are 2049, less a bias of 2048 gives 1. Bytes FE FF read
        // low byte first are 0xFFFE, and the cast to a signed 16-bit type makes that -2.
        for (std::size_t i = 0; i < n; ++i, p += 2)
            out[i] = layout_.bigEndianUnsigned
                         ? static_cast<double>(p[0] * 256 + p[1] - layout_.bias)
                         : static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        position_ += static_cast<std::int64_t>(n);
        return n;
    }

    // A negative count does nothing and a large one stops at the end. The seek is computed from
    // the start of the data, so it does not depend on where the last read stopped.
    void Skip(std::int64_t count) override {
        position_ = std::min(words_, position_ + std::max<std::int64_t>(count, 0));
        in_.Seek(layout_.offsetBytes + position_ * 2);
    }

private:
    BinaryFile in_;
    WordLayout layout_;
    std::int64_t words_;
    std::int64_t position_ = 0;
    std::vector<std::uint8_t> bytes_;
};

class WordReader : public AcquisitionReader {
public:
    WordReader(const std::filesystem::path& file, const WordLayout& layout, int rate, double scale)
        : file_(file), layout_(layout) {
        // Opened only to learn the size. Each stream opens the file for itself and so keeps its
        // own position.
        const BinaryFile probe(file);
        ChannelInfo ch;
        ch.rate = rate;
        ch.scale = scale;
        // A file of 1001 bytes with an offset of 100 leaves 901 bytes, so 450 samples; the
        // division drops the odd byte. An offset past the end gives 0, not a negative count.
        ch.sampleCount = std::max<std::int64_t>(0, probe.Size() - std::max<std::int64_t>(0, layout.offsetBytes)) / 2;
        channels_.push_back(ch);
    }
    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override {
        CheckChannel(*this, channel);
        return std::make_unique<WordStream>(file_, layout_, channels_.front().sampleCount);
    }

private:
    std::filesystem::path file_;
    WordLayout layout_;
    std::vector<ChannelInfo> channels_;
};

std::int64_t NonNegative(std::int64_t v) { return std::max<std::int64_t>(v, 0); }

}  // namespace

int VitaportFactor(int dataFormat) { return dataFormat == 1 ? 16 : 1; }

std::unique_ptr<AcquisitionReader> OpenVitaport(const std::filesystem::path& file, std::int64_t offsetBytes,
                                                int dataFormat, int rate) {
    const int f = VitaportFactor(dataFormat);
    // For factor 16 the bias is 16 x 2048 = 32768, the middle of the unsigned 16-bit range, and
    // the scale is 1/16.
    return std::make_unique<WordReader>(file, WordLayout{NonNegative(offsetBytes), true, f * 2048}, rate, 1.0 / f);
}

std::unique_ptr<AcquisitionReader> OpenEmbla(const std::filesystem::path& file, std::int64_t offsetWords, int rate) {
    // The offset is counted in words; a count that would overflow as bytes lies beyond any file anyway.
    const std::int64_t words = std::min<std::int64_t>(NonNegative(offsetWords), std::int64_t{1} << 61);
    // The cap keeps the doubled offset at 2^62 or less, which still fits std::int64_t.
    return std::make_unique<WordReader>(file, WordLayout{words * 2, false, 0}, rate, 1.0);
}

// The value is rounded before it is divided: 100 x 2.5 = 250, and 250 div 16 = 15, while -250
// gives -15.
std::int16_t ConverterValue(double value, double gain, int factor) {
    const double r = std::nearbyint(value * gain);  // half to even in the default rounding mode
    // NaN has to go first, since clamp would let it through and its conversion to an integer is
    // undefined.
    if (std::isnan(r)) return 0;
    // Keeps infinities and huge products within what std::int64_t can hold; the 16-bit limits
    // apply only after the division.
    const double limited = std::clamp(r, -1e15, 1e15);
    std::int64_t c = static_cast<std::int64_t>(limited) / std::max(factor, 1);  // div: toward zero
    // 32767 itself is kept, while 32768 becomes 32766.
    if (c > 32767) c = 32766;
    if (c < -32767) c = -32766;
    return static_cast<std::int16_t>(c);
}

ConverterPreview ReadConverterPreview(const AcquisitionReader& reader, double gain, int factor, int count) {
    CheckChannel(reader, 0);
    const ChannelInfo& ch = reader.Channels().front();
    if (ch.sampleCount < count)
        throw ImportError(DiagnosticKind::kTruncated,
                          "Read beyond end of file: the preview needs " + std::to_string(count) +
                              " samples after the offset, the file holds " + std::to_string(ch.sampleCount) + ".");
    const auto stream = reader.OpenChannel(0);
    std::vector<double> values(static_cast<std::size_t>(count));
    std::size_t got = 0;
    // One Read may deliver less than asked, so the rest is requested until the vector is full.
    while (got < values.size()) {
        const std::size_t n = stream->Read(std::span<double>(values).subspan(got));
        if (n == 0) throw ImportError(DiagnosticKind::kTruncated, "Read beyond end of file.");
        got += n;
    }
    ConverterPreview p;
    p.timeMs.reserve(values.size());
    p.value.reserve(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        // The first point lies one sample interval after zero: at 512 Hz that is 1.953125 ms.
        p.timeMs.push_back(static_cast<double>(k + 1) * 1000.0 / ch.rate);
        p.value.push_back(ConverterValue(values[k], gain, factor));
    }
    return p;
}

int ConverterWorkRate(const AcquisitionReader& reader, ConverterSource source) {
    if (source == ConverterSource::kVitaport) return kVitaportWorkRate;
    CheckChannel(reader, 0);
    return RoundRate(reader.Channels().front().rate);
}

ConversionResult ConvertConverterSource(const AcquisitionReader& reader, const ConverterConversion& conv,
                                        const std::filesystem::path& workFile, const ProgressFn& progress) {
    CheckChannel(reader, 0);
    const ChannelInfo& ch = reader.Channels().front();
    const int workRate = ConverterWorkRate(reader, conv.source);
    CheckImportRate(workRate, conv.runFilter);
    const bool vitaport = conv.source == ConverterSource::kVitaport;
    const int rate = RoundRate(ch.rate);
    // Only 256 and 1024 Hz are resampled below. Any other rate would be copied unchanged and still
    // be labelled 512 Hz, so it is refused here.
    if (vitaport && std::find(std::begin(kVitaportRates), std::end(kVitaportRates), rate) == std::end(kVitaportRates))
        throw ImportError(DiagnosticKind::kBadRate,
                          "A Vitaport recording is read at 256, 512 or 1024 Hz, not " + std::to_string(rate) + " Hz.");
    const bool doubled = vitaport && rate == 256;  // a midpoint before every sample but the first
    const bool halved = vitaport && rate == 1024;  // every second sample dropped
    // 1000 samples at 256 Hz give 1999, as no midpoint precedes the first; 1001 samples at 1024 Hz
    // give 501, as the first is kept.
    const std::int64_t expected = doubled  ? std::max<std::int64_t>(0, 2 * ch.sampleCount - 1)
                                  : halved ? (ch.sampleCount + 1) / 2
                                           : ch.sampleCount;
    if (expected < kMinUsableSamples)
        throw ImportError(DiagnosticKind::kNoSamples, "No usable samples found: the conversion would give " +
                                                          common::Counted(expected, "sample") + ", fewer than " +
                                                          std::to_string(kMinUsableSamples) + ".");
    MakeWorkFileFolder(workFile);
    CheckFreeSpace(workFile, expected);

    const int factor = vitaport ? std::max(conv.factor, 1) : 1;
    prep::EcgWorkFileWriter out(workFile);
    const auto stream = reader.OpenChannel(0);
    ProgressTracker tracker(progress, ch.sampleCount);
    std::vector<double> in(kBlockWords);
    std::vector<std::int16_t> words;
    // Room for a full block when each sample brings a midpoint with it.
    words.reserve(2 * kBlockWords);
    // Runs on across blocks, as does previous, so the choice of every second sample and the
    // midpoints do not depend on where a block ends.
    std::int64_t index = 0;  // of the source word
    int previous = 0;
    ConversionResult result;
    for (;;) {
        const std::size_t n = stream->Read(in);
        if (n == 0) break;
        words.clear();
        for (std::size_t i = 0; i < n; ++i, ++index) {
            if (halved && index % 2 == 1) continue;
            const int c = ConverterValue(in[i], conv.gain, factor);
            // The midpoint is taken between converted values and leans toward the earlier one: 10
            // and 13 give 11, 13 and 10 give 12.
            if (doubled && index > 0) words.push_back(static_cast<std::int16_t>((c - previous) / 2 + previous));
            words.push_back(static_cast<std::int16_t>(c));
            previous = c;
        }
        out.Append(words);
        result.samplesWritten += static_cast<std::int64_t>(words.size());
        if (!tracker.Update(index)) {
            result.cancelled = true;
            return result;  // the writer drops its temporary file
        }
    }
    // Tested before Finish, so a short read ends in an error and not in a finished work file.
    if (result.samplesWritten != expected)
        throw ImportError(DiagnosticKind::kTruncated, "The file ended early: " + std::to_string(result.samplesWritten) +
                                                          " of " + std::to_string(expected) + " samples converted.");
    // The file carries the rate after resampling, not the rate of the source.
    out.Finish(workRate);
    return result;
}

}  // namespace importer
