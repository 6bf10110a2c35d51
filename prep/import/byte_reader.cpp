#include "prep/import/byte_reader.h"

#include <system_error>

#include "common/user_error.h"

namespace importer {

BinaryFile::BinaryFile(const std::filesystem::path& path) : path_(path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw common::UserError("Cannot open " + path.string() + ": it is not a readable file.");
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw common::UserError("Cannot read the size of " + path.string() + ".");
    in_.open(path, std::ios::binary);
    if (!in_) throw common::UserError("Cannot open " + path.string() + " for reading.");
    size_ = static_cast<std::int64_t>(size);
}

void BinaryFile::Seek(std::int64_t offset) {
    if (offset < 0 || offset > size_) Truncated();
    in_.clear();
    in_.seekg(offset);
    if (!in_) throw common::UserError("Cannot read " + path_.string() + ".");
    position_ = offset;
}

void BinaryFile::ReadExact(std::span<std::uint8_t> out) {
    if (static_cast<std::int64_t>(out.size()) > size_ - position_) Truncated();
    if (ReadSome(out) != out.size()) Truncated();
}

std::size_t BinaryFile::ReadSome(std::span<std::uint8_t> out) {
    if (out.empty()) return 0;
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) throw common::UserError("Cannot read " + path_.string() + ".");
    in_.clear();
    position_ += static_cast<std::int64_t>(got);
    return got;
}

void BinaryFile::Truncated() const {
    throw common::UserError("The file " + path_.string() + " is truncated: it ends before the data it should hold.");
}

void ByteCursor::Need(std::size_t n) const {
    if (n > Remaining()) throw common::UserError("A block of binary data ends before the value that was to be read.");
}

std::uint8_t ByteCursor::U8() {
    Need(1);
    return bytes_[pos_++];
}

std::int16_t ByteCursor::I16LE() {
    Need(2);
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

void ByteCursor::Skip(std::size_t n) {
    Need(n);
    pos_ += n;
}

}  // namespace importer
