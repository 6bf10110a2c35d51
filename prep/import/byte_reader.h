#pragma once
// All binary reading of the importers goes through here: a file opened once with its size known, read in checked
// blocks (a short read is an error, never a shorter success), and a cursor over a block whose every read is bounds
// checked. Header counts are to be checked against Size() before anything is allocated.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace importer {

// A binary file for reading. Errors are ImportError (kIo, kTruncated with the file's size as position) with the
// file's name in the text.
class BinaryFile {
public:
    explicit BinaryFile(const std::filesystem::path& path);

    std::int64_t Size() const { return size_; }
    std::int64_t Position() const { return position_; }
    const std::filesystem::path& Path() const { return path_; }

    void Seek(std::int64_t offset);  // 0 .. Size()
    // Fills `out` completely from the current position; throws when the file ends first ("truncated").
    void ReadExact(std::span<std::uint8_t> out);
    // Reads up to out.size() bytes; returns the count (0 at the end of the file).
    std::size_t ReadSome(std::span<std::uint8_t> out);

private:
    [[noreturn]] void Truncated() const;
    std::filesystem::path path_;
    std::ifstream in_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

// Bounds-checked little- and big-endian reads over a block of bytes. Reading past the end throws
// ImportError(kTruncated).
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Remaining() const { return bytes_.size() - pos_; }
    std::size_t Position() const { return pos_; }

    std::uint8_t U8();
    std::int16_t I16LE();
    std::int16_t I16BE();
    std::uint16_t U16LE();
    std::uint32_t U32LE();
    std::int32_t I32LE();
    std::int64_t I64LE();
    std::uint16_t U16BE();
    std::uint32_t U32BE();
    std::int32_t I32BE();
    float F32LE();  // IEEE 754
    double F64LE();
    float F32BE();
    double F64BE();
    std::string Text(std::size_t n);  // n bytes as they stand
    void Skip(std::size_t n);

private:
    std::uint64_t UnsignedLE(int bytes);
    std::uint64_t UnsignedBE(int bytes);
    void Need(std::size_t n) const;
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace importer
