/*
 * Reads and writes files of bare 16-bit words and decodes the four-word trailer that may end them.
 * An EcgWorkFileReader first has InspectEcgWorkFile measure the file and look for the trailer,
 * then opens its own stream; Seek and Read move position_ and that stream together. A writer
 * passes words to out_ through Append, and the target is replaced only when Finish or
 * FinishWithoutTrailer commits. WordAt and PutWord fix the byte order on both sides, whatever the
 * machine's own.
 */
#include "prep/shell/ecg_work_file.h"

#include "common/user_error.h"

#include <cstring>

namespace prep {

namespace {

[[noreturn]] void ReadFailure(const std::filesystem::path& path, const std::string& why) {
    throw common::UserError("Cannot read file " + path.string() + ": " + why);
}

// The casts to uint8_t come first because plain char may be signed: byte F4 would otherwise widen
// to a negative number and spoil the high byte. Bytes F4 01 give 0x01F4 = 500, and FF FF gives -1.
std::int16_t WordAt(const char* p) {
    const auto lo = static_cast<std::uint8_t>(p[0]);
    const auto hi = static_cast<std::uint8_t>(p[1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

void PutWord(char* p, std::int16_t w) {
    const auto u = static_cast<std::uint16_t>(w);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>(u >> 8);
}

}  // namespace

std::optional<int> TrailerRate(std::span<const std::int16_t, 4> last4) {
    if (last4[2] == kTrailerMark1 && last4[3] == kTrailerMark2) return static_cast<int>(last4[0]);
    return std::nullopt;
}

EcgFileInfo InspectEcgWorkFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ReadFailure(path, "the file cannot be opened");
    in.seekg(0, std::ios::end);
    const std::int64_t bytes = static_cast<std::int64_t>(in.tellg());
    EcgFileInfo info;
    // Integer division drops an odd last byte: 1001 bytes count as 500 words, and the tail is read
    // from byte 992. A failed tellg gives -1, which becomes 0 words and is refused below.
    info.word_count = bytes / 2;
    if (info.word_count < kTrailerWords) ReadFailure(path, "the file holds fewer than four 16-bit words");
    char tail[8];
    in.seekg(static_cast<std::streamoff>((info.word_count - kTrailerWords) * 2));
    if (!in.read(tail, 8)) ReadFailure(path, "read error");
    const std::int16_t words[4] = {WordAt(tail), WordAt(tail + 2), WordAt(tail + 4), WordAt(tail + 6)};
    info.trailer_rate = TrailerRate(std::span<const std::int16_t, 4>(words, 4));
    return info;
}

EcgWorkFileReader::EcgWorkFileReader(const std::filesystem::path& path) : path_(path), info_(InspectEcgWorkFile(path)) {
    in_.open(path, std::ios::binary);
    if (!in_) ReadFailure(path, "the file cannot be opened");
}

EcgWorkFileReader::~EcgWorkFileReader() = default;

void EcgWorkFileReader::Seek(std::int64_t word) {
    if (word < 0 || word > info_.word_count) ReadFailure(path_, "position outside the file");
    // A stream with a failure flag set ignores seekg, so the flags go first; position_ changes
    // only once the seek has worked. Seeking to word_count is allowed, and the next Read returns
    // 0.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(word * 2));
    if (!in_) ReadFailure(path_, "seek error");
    position_ = word;
}

std::size_t EcgWorkFileReader::Read(std::span<std::int16_t> out) {
    const std::int64_t left = info_.word_count - position_;
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(out.size())));
    if (n == 0) return 0;
    bytes_.resize(n * 2);
    // A file that shrank since the constructor measured it ends here with an error, not with a
    // short count.
    if (!in_.read(bytes_.data(), static_cast<std::streamsize>(n * 2))) ReadFailure(path_, "read error");
    for (std::size_t i = 0; i < n; ++i) out[i] = WordAt(bytes_.data() + 2 * i);
    position_ += static_cast<std::int64_t>(n);
    return n;
}

std::vector<std::int16_t> ReadAllWords(const std::filesystem::path& path) {
    EcgWorkFileReader reader(path);
    std::vector<std::int16_t> words(static_cast<std::size_t>(reader.Info().word_count));
    const std::size_t n = reader.Read(words);
    if (n != words.size()) ReadFailure(path, "the file is shorter than its size says");
    return words;
}

EcgWorkFileWriter::EcgWorkFileWriter(const std::filesystem::path& target) : out_(target) {}

EcgWorkFileWriter::~EcgWorkFileWriter() = default;

void EcgWorkFileWriter::Append(std::int16_t word) {
    char b[2];
    PutWord(b, word);
    out_.Write(b, 2);
    ++words_written_;
}

void EcgWorkFileWriter::Append(std::span<const std::int16_t> words) {
    char b[8192];
    std::size_t i = 0;
    while (i < words.size()) {
        // The 8192-byte buffer takes 4096 words, so 10000 words go out as 4096, 4096 and 1808.
        const std::size_t n = std::min<std::size_t>(words.size() - i, sizeof b / 2);
        for (std::size_t j = 0; j < n; ++j) PutWord(b + 2 * j, words[i + j]);
        out_.Write(b, n * 2);
        i += n;
    }
    words_written_ += static_cast<std::int64_t>(words.size());
}

void EcgWorkFileWriter::Finish(int rate) {
    // Checked before the narrowing casts below, which would turn 40000 into -25536.
    if (rate < 1 || rate > kMaxTrailerRate)
        throw common::UserError("Sampling rate " + std::to_string(rate) + " Hz cannot be stored in the ECG work file " +
                                "(allowed: 1 to " + std::to_string(kMaxTrailerRate) + " Hz).");
    const std::int16_t trailer[4] = {static_cast<std::int16_t>(rate), static_cast<std::int16_t>(rate), kTrailerMark1,
                                     kTrailerMark2};
    // The trailer goes through Append and so counts in WordsWritten: 1000 samples give 1004 after
    // Finish.
    Append(std::span<const std::int16_t>(trailer, 4));
    out_.Commit();
}

void EcgWorkFileWriter::FinishWithoutTrailer() { out_.Commit(); }

void WriteEcgWorkFile(const std::filesystem::path& target, std::span<const std::int16_t> samples, int rate) {
    EcgWorkFileWriter w(target);
    w.Append(samples);
    w.Finish(rate);
}

}  // namespace prep
