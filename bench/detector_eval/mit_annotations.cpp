/*
 * Turns the words of an annotation file into absolute sample positions by summing intervals into a
 * running time, and separately tells which codes are beats. The reader does not filter by beat
 * code.
 */
#include "mit_annotations.h"

#include "common/user_error.h"
#include "prep/import/byte_reader.h"

namespace detector_eval {

namespace {
constexpr int kSkip = 59, kNum = 60, kSub = 61, kChn = 62, kAux = 63;
}

std::vector<Annotation> ReadMitAnnotations(const std::filesystem::path& atr) {
    importer::BinaryFile file(atr);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
    file.ReadExact(bytes);
    importer::ByteCursor cur(bytes);
    std::vector<Annotation> out;
    std::int64_t t = 0;
    while (cur.Remaining() >= 2) {
        // Unsigned, so that the shift brings no sign bits into the code; 0x0412 gives code 1,
        // value 18.
        const auto word = static_cast<std::uint16_t>(cur.I16LE());
        const int code = word >> 10;
        const int value = word & 0x3FF;
        if (code == 0 && value == 0) break;  // end of the annotations
        switch (code) {
            case kSkip: {
                // A 32-bit interval, the high 16-bit word first, each word least significant byte first.
                const auto hi = static_cast<std::uint16_t>(cur.I16LE());
                const auto lo = static_cast<std::uint16_t>(cur.I16LE());
                // Signed, so 0xFFFF then 0xFFFE moves t back by 2; the next annotation adds its
                // own value on top.
                t += static_cast<std::int32_t>((static_cast<std::uint32_t>(hi) << 16) | lo);
                break;
            }
            case kNum:
            case kSub:
            case kChn:
                // The value is no interval here, so t must not advance.
                break;
            case kAux:
                // Odd lengths are padded to whole words: value 5 skips 6 bytes.
                cur.Skip(static_cast<std::size_t>(value + (value & 1)));
                break;
            default:
                t += value;
                out.push_back(Annotation{t, code});
        }
    }
    return out;
}

bool IsBeatCode(int code) {
    return (code >= 1 && code <= 13) || code == 25 || code == 30 || code == 34 || code == 35 || code == 38 ||
           code == 41;
}

}  // namespace detector_eval
