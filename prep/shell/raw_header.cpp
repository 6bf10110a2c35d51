/*
 * Recognises a raw recording by its size and a byte sum in its header, and rewrites it as plain
 * 16-bit samples. RawLayoutOf makes the whole decision and finds where the recording ends; both
 * public functions rest on it. FixRawHeader then walks the blocks up to that end, writes the
 * scaled samples to an atomic output on the same path, and puts the rate trailer back behind them.
 * The source stays readable under its name until Commit replaces it.
 */
#include "prep/shell/raw_header.h"

#include "common/atomic_file.h"
#include "common/user_error.h"
#include "prep/shell/ecg_work_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <vector>

namespace prep {

namespace {

constexpr std::int64_t kRawBlockBytes = kRawBlockHeaderBytes + kRawBlockDataBytes;

struct RawLayout {
    std::int64_t recording_bytes = 0;  // before the trailer
    std::optional<int> trailer_rate;
};

std::optional<RawLayout> RawLayoutOf(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
    // A missing or unreadable file counts as "not raw", not as an error. The smallest size let
    // through is 269 + 4015 - 1 = 4283 bytes.
    if (ec || size < kRawFileHeaderBytes + kRawBlockBytes - 1) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    // Unsigned, because bytes from 128 up would count as negative in a signed char and change the
    // sum.
    unsigned char header[60];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    int sum = 0;
    for (int i = 55; i < 60; ++i) sum += header[i];
    if (sum != 536) return std::nullopt;
    RawLayout l;
    l.recording_bytes = size;
    if (size % 2 == 0) {
        std::array<std::int16_t, kTrailerWords> last{};
        in.seekg(size - 2 * kTrailerWords);
        if (!in.read(reinterpret_cast<char*>(last.data()), sizeof last)) return std::nullopt;
        l.trailer_rate = TrailerRate(last);
        if (l.trailer_rate) l.recording_bytes -= 2 * kTrailerWords;
    }
    const std::int64_t body = l.recording_bytes - kRawFileHeaderBytes;
    // Whole blocks, or one byte less: a body of 8030 or 8029 bytes passes, 8028 does not.
    if (body < kRawBlockBytes - 1 || (body % kRawBlockBytes != 0 && (body + 1) % kRawBlockBytes != 0))
        return std::nullopt;
    return l;
}

}  // namespace

bool IsRawRecording(const std::filesystem::path& path) { return RawLayoutOf(path).has_value(); }

bool FixRawHeader(const std::filesystem::path& path) {
    const std::optional<RawLayout> layout = RawLayoutOf(path);
    if (!layout) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw common::UserError("Cannot read file " + path.string() + ": the file cannot be opened");
    common::AtomicOutFile out(path);
    std::vector<char> block(static_cast<std::size_t>(kRawBlockBytes));
    in.seekg(kRawFileHeaderBytes);
    for (std::int64_t pos = kRawFileHeaderBytes; pos < layout->recording_bytes; pos += kRawBlockBytes) {
        // The last block misses the odd byte the import dropped; its last value is incomplete and goes too.
        const std::int64_t bytes = std::min(kRawBlockBytes, layout->recording_bytes - pos);
        if (!in.read(block.data(), static_cast<std::streamsize>(bytes)))
            throw common::UserError("Cannot read file " + path.string() + ": unexpected end of file");
        char* data = block.data() + kRawBlockHeaderBytes;
        // Rounded down to whole samples: a full block gives 4000 bytes, a last block of 4014 bytes
        // gives 3999, so 3998.
        const std::int64_t data_bytes = (bytes - kRawBlockHeaderBytes) / 2 * 2;
        for (std::int64_t i = 0; i < data_bytes; i += 2) {
            // Without the unsigned casts a low byte such as 0xF0 would be sign-extended and
            // overwrite the high byte in the OR.
            const auto lo = static_cast<std::uint8_t>(data[i]);
            const auto hi = static_cast<std::uint8_t>(data[i + 1]);
            auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
            v = static_cast<std::int16_t>(v / 16);  // toward zero: -17 gives -1
            const auto u = static_cast<std::uint16_t>(v);
            data[i] = static_cast<char>(u & 0xFF);
            data[i + 1] = static_cast<char>(u >> 8);
        }
        out.Write(data, static_cast<std::size_t>(data_bytes));
    }
    // The loop above stops before the trailer, so its words are not divided by 16; they are
    // written afresh, low byte first.
    if (layout->trailer_rate) {
        const auto r = static_cast<std::uint16_t>(*layout->trailer_rate);
        const char trailer[8] = {static_cast<char>(r & 0xFF),
                                 static_cast<char>(r >> 8),
                                 static_cast<char>(r & 0xFF),
                                 static_cast<char>(r >> 8),
                                 11,
                                 0,
                                 111,
                                 0};
        out.Write(trailer, sizeof trailer);
    }
    // Closed before Commit, since Windows can refuse to replace a file that is still open.
    in.close();
    out.Commit();
    return true;
}

}  // namespace prep
