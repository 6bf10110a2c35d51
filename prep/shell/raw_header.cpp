#include "prep/shell/raw_header.h"

#include "common/atomic_file.h"
#include "common/user_error.h"

#include <fstream>
#include <vector>

namespace prep {

bool IsRawRecording(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
    if (ec) return false;
    const std::int64_t body = size - kRawFileHeaderBytes;
    const std::int64_t block = kRawBlockHeaderBytes + kRawBlockDataBytes;
    if (body < block || body % block != 0) return false;
    std::ifstream in(path, std::ios::binary);
    unsigned char header[60];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    int sum = 0;
    for (int i = 55; i < 60; ++i) sum += header[i];
    return sum == 536;
}

bool FixRawHeader(const std::filesystem::path& path) {
    if (!IsRawRecording(path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw common::UserError("Cannot read file " + path.string() + ": the file cannot be opened");
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    const std::int64_t blocks = (size - kRawFileHeaderBytes) / (kRawBlockHeaderBytes + kRawBlockDataBytes);
    common::AtomicOutFile out(path);
    std::vector<char> block(static_cast<std::size_t>(kRawBlockHeaderBytes + kRawBlockDataBytes));
    in.seekg(kRawFileHeaderBytes);
    for (std::int64_t b = 0; b < blocks; ++b) {
        if (!in.read(block.data(), static_cast<std::streamsize>(block.size())))
            throw common::UserError("Cannot read file " + path.string() + ": unexpected end of file");
        char* data = block.data() + kRawBlockHeaderBytes;
        for (std::int64_t i = 0; i < kRawBlockDataBytes; i += 2) {
            const auto lo = static_cast<std::uint8_t>(data[i]);
            const auto hi = static_cast<std::uint8_t>(data[i + 1]);
            auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
            v = static_cast<std::int16_t>(v / 16);  // toward zero: -17 gives -1
            const auto u = static_cast<std::uint16_t>(v);
            data[i] = static_cast<char>(u & 0xFF);
            data[i + 1] = static_cast<char>(u >> 8);
        }
        out.Write(data, static_cast<std::size_t>(kRawBlockDataBytes));
    }
    in.close();
    out.Commit();
    return true;
}

}  // namespace prep
