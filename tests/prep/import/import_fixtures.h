#pragma once
// Small source files built byte by byte for the import tests.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "prep/import/acquisition_reader.h"

namespace import_fixtures {

class Bytes {
public:
    Bytes& U8(int v) {
        b_.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& U16(std::uint32_t v) { return U8(static_cast<int>(v)).U8(static_cast<int>(v >> 8)); }
    Bytes& I16(int v) { return U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
    Bytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& Text(std::string_view s) {
        b_.append(s);
        return *this;
    }
    Bytes& Fill(std::size_t n, char c = 0) {
        b_.append(n, c);
        return *this;
    }
    const std::string& str() const { return b_; }
    std::size_t size() const { return b_.size(); }

private:
    std::string b_;
};

inline std::filesystem::path Write(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

// Every value of channel `channel` from its `skip`-th on, read in blocks of `block` values.
inline std::vector<double> ReadChannel(const importer::AcquisitionReader& r, int channel, std::size_t block,
                                       std::int64_t skip = 0) {
    const auto s = r.OpenChannel(channel);
    if (skip != 0) s->Skip(skip);
    std::vector<double> v, buf(block);
    while (const std::size_t n = s->Read(buf)) v.insert(v.end(), buf.begin(), buf.begin() + n);
    return v;
}

// `lines` lines of `line` each ended by `eol`.
inline std::string Lines(std::string_view line, int lines, std::string_view eol = "\n") {
    std::string s;
    for (int i = 0; i < lines; ++i) s.append(line).append(eol);
    return s;
}

// A float in its 4 little-endian IEEE bytes.
inline Bytes& F32(Bytes& b, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return b.U32(u);
}

}  // namespace import_fixtures
