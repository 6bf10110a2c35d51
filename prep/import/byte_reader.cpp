/*
 * Provides the binary input for the format readers in two layers: BinaryFile brings blocks of
 * bytes from disk, and ByteCursor decodes numbers and text from a block in memory. Both keep a
 * position that moves on with each read, and both turn a request beyond their end into a
 * kTruncated error. Multi-byte values are assembled by shifting, so the result does not depend on
 * the byte order of the host.
 */
#include "prep/import/byte_reader.h"

#include <system_error>

#include <bit>
#include <cstring>

#include "prep/import/diagnostic.h"

namespace importer {

BinaryFile::BinaryFile(const std::filesystem::path& path) : path_(path) {
    std::error_code ec;
    // Folders and devices are refused here, as is a path whose status cannot be read.
    if (!std::filesystem::is_regular_file(path, ec))
        throw ImportError(DiagnosticKind::kIo, "Cannot open " + path.string() + ": it is not a readable file.");
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw ImportError(DiagnosticKind::kIo, "Cannot read the size of " + path.string() + ".");
    in_.open(path, std::ios::binary);
    if (!in_) throw ImportError(DiagnosticKind::kIo, "Cannot open " + path.string() + " for reading.");
    size_ = static_cast<std::int64_t>(size);
}

void BinaryFile::Seek(std::int64_t offset) {
    // An offset equal to the size is allowed: it stands at the end, where a read of nothing still
    // succeeds.
    if (offset < 0 || offset > size_) Truncated();
    // A stream with its fail flag set would ignore the seek.
    in_.clear();
    in_.seekg(offset);
    if (!in_) throw ImportError(DiagnosticKind::kIo, "Cannot read " + path_.string() + ".");
    position_ = offset;
}

void BinaryFile::ReadExact(std::span<std::uint8_t> out) {
    // Compared with the size first, so a request that is too long fails before any byte is read or
    // the position moves. The second test catches a file that delivers less than its size at
    // opening.
    if (static_cast<std::int64_t>(out.size()) > size_ - position_) Truncated();
    if (ReadSome(out) != out.size()) Truncated();
}

std::size_t BinaryFile::ReadSome(std::span<std::uint8_t> out) {
    if (out.empty()) return 0;
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) throw ImportError(DiagnosticKind::kIo, "Cannot read " + path_.string() + ".");
    // A read that meets the end sets the end and fail flags; they are cleared because a short
    // count is a normal result here.
    in_.clear();
    position_ += static_cast<std::int64_t>(got);
    return got;
}

void BinaryFile::Truncated() const {
    FailAtByte(DiagnosticKind::kTruncated, size_,
               "The file " + path_.string() + " is truncated: it ends before the data it should hold.");
}

void ByteCursor::Need(std::size_t n) const {
    // Compared with what remains rather than by adding n to the position, which could wrap for a
    // huge n.
    if (n > Remaining())
        FailAtByte(DiagnosticKind::kTruncated, static_cast<std::int64_t>(bytes_.size()),
                   "A block of binary data ends before the value that was to be read.");
}

std::uint8_t ByteCursor::U8() {
    Need(1);
    return bytes_[pos_++];
}

std::int16_t ByteCursor::I16LE() {
    Need(2);
    // Goes through the unsigned type so that the top bit becomes the sign last: bytes FE FF give
    // 0xFFFE, which is -2.
    const auto v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return static_cast<std::int16_t>(v);
}

std::int16_t ByteCursor::I16BE() {
    Need(2);
    const auto v = static_cast<std::uint16_t>((bytes_[pos_] << 8) | bytes_[pos_ + 1]);
    pos_ += 2;
    return static_cast<std::int16_t>(v);
}

std::uint64_t ByteCursor::UnsignedLE(int bytes) {
    Need(static_cast<std::size_t>(bytes));
    std::uint64_t v = 0;
    // Starts at the last byte, the most significant one: 01 02 00 00 gives 0x0201 = 513. The
    // result holds at most 8 bytes.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | bytes_[pos_ + static_cast<std::size_t>(i)];
    pos_ += static_cast<std::size_t>(bytes);
    return v;
}

std::uint64_t ByteCursor::UnsignedBE(int bytes) {
    Need(static_cast<std::size_t>(bytes));
    std::uint64_t v = 0;
    // The first byte is the most significant, so 00 00 02 01 gives the same 513.
    for (int i = 0; i < bytes; ++i) v = (v << 8) | bytes_[pos_ + static_cast<std::size_t>(i)];
    pos_ += static_cast<std::size_t>(bytes);
    return v;
}

std::uint16_t ByteCursor::U16LE() { return static_cast<std::uint16_t>(UnsignedLE(2)); }
std::uint32_t ByteCursor::U32LE() { return static_cast<std::uint32_t>(UnsignedLE(4)); }
std::int32_t ByteCursor::I32LE() { return static_cast<std::int32_t>(U32LE()); }
std::int64_t ByteCursor::I64LE() { return static_cast<std::int64_t>(UnsignedLE(8)); }
std::uint16_t ByteCursor::U16BE() { return static_cast<std::uint16_t>(UnsignedBE(2)); }
std::uint32_t ByteCursor::U32BE() { return static_cast<std::uint32_t>(UnsignedBE(4)); }
std::int32_t ByteCursor::I32BE() { return static_cast<std::int32_t>(U32BE()); }
// The floating-point readers reinterpret the assembled bits as they are; no numeric conversion
// takes place.
float ByteCursor::F32LE() { return std::bit_cast<float>(U32LE()); }
double ByteCursor::F64LE() { return std::bit_cast<double>(UnsignedLE(8)); }
float ByteCursor::F32BE() { return std::bit_cast<float>(U32BE()); }
double ByteCursor::F64BE() { return std::bit_cast<double>(UnsignedBE(8)); }

// Takes exactly n bytes, including zero bytes and padding; trimming is up to the caller.
std::string ByteCursor::Text(std::size_t n) {
    Need(n);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return s;
}

void ByteCursor::Skip(std::size_t n) {
    // Checked before moving, so the position never passes the end and Remaining cannot wrap.
    Need(n);
    pos_ += n;
}

}  // namespace importer
