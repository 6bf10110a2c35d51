#pragma once
// Small DSI-Ponemah raw, DSI-Ponemah ASCII and Custo med files in the layouts the readers take, for the reader and
// window tests.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/prep/import/import_fixtures.h"

namespace dsi_custo_fixtures {

struct DsiEntry {
    int active = 1;
    int rateCode = 1;
    std::string label;
};

struct DsiRawFile {
    std::uint32_t signature = 0xAA5555A5u;
    std::uint32_t rate = 500;
    std::array<int, 6> start = {2024, 3, 9, 22, 30, 5};  // year, month, day, hour, minute, second
    std::vector<DsiEntry> table;
    std::vector<std::vector<int>> frames;  // one value per active channel

    std::string Bytes() const {
        import_fixtures::Bytes b;
        b.U32(signature).U32(rate);
        for (int v : start) b.U16(static_cast<std::uint32_t>(v));
        b.Fill((signature == 0xAA5555AAu ? 201 : 193) - b.size());
        b.U16(static_cast<std::uint32_t>(table.size()));
        for (const DsiEntry& e : table) {
            std::string label = e.label;
            label.resize(8, '\0');
            b.U8(e.active).U8(0).U16(static_cast<std::uint32_t>(e.rateCode)).Text(label);
        }
        for (const auto& f : frames)
            for (int v : f) b.I16(v);
        return b.str();
    }
};

// A DSI-Ponemah ASCII file: a header with the rate, then `rows` as lines of TAB-separated values.
inline std::string DsiAscii(const std::string& rate, const std::vector<std::vector<std::string>>& rows,
                            const std::string& eol = "\r\n") {
    std::string s = "Data Set: night" + eol + "Conversion: ASCII" + eol + "Sampling Rate: " + rate + eol + eol;
    for (const auto& r : rows) {
        for (std::size_t i = 0; i < r.size(); ++i) s += (i ? "\t" : "") + r[i];
        s += eol;
    }
    return s;
}

// A Custo med file: frames of nine 32-bit values.
inline std::string CustoMed(const std::vector<std::array<std::int32_t, 9>>& frames) {
    import_fixtures::Bytes b;
    for (const auto& f : frames)
        for (std::int32_t v : f) b.U32(static_cast<std::uint32_t>(v));
    return b.str();
}

}  // namespace dsi_custo_fixtures
