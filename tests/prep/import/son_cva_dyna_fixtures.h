#pragma once
// Small SON, VAGUS CVA and Dyna-Vision files built field by field for the reader and window tests.

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/prep/import/import_fixtures.h"

namespace import_fixtures {

// A field of `width` bytes: `text`, then zero bytes.
inline Bytes& Field(Bytes& b, const std::string& text, std::size_t width) {
    return b.Text(text.substr(0, width)).Fill(width - std::min(width, text.size()));
}

// A counted text: its length byte, then `width` bytes.
inline Bytes& Counted(Bytes& b, const std::string& text, std::size_t width) {
    return Field(b.U8(static_cast<int>(text.size())), text, width);
}

struct SonChannelSpec {
    int kindWord = 1;
    std::string title = "ECG", comment = "chest lead", units = "mV";
    float idealRate = 0, scale = 1, offset = 0;
    int divisor = 10;
    std::vector<std::vector<int>> blocks{{}};  // samples of each data block
};

// A SON file: header, channel headers (area rounded up to 512 bytes), then every channel's blocks in order.
struct SonFile {
    int usPerTime = 100, timePerAdc = 1;
    int channelCountField = -1;       // -1: the number of channels
    int channelHeaderSizeField = -1;  // -1: the rounded area as writers give it
    std::vector<SonChannelSpec> channels{SonChannelSpec{}};
    std::vector<std::int64_t> blockAt;  // filled by Bytes(): file offset of every block in order

    static std::vector<int> Ramp(int n, int from = 0) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(from + i);
        return v;
    }

    std::string Build() {
        const int n = static_cast<int>(channels.size());
        const int area = (140 * n + 511) / 512 * 512;
        Bytes b;
        b.I16(6).Text("(C) CED 87").Text("00000000").U16(usPerTime).U16(timePerAdc).I16(0).U32(512 + area);
        b.I16(channelCountField >= 0 ? channelCountField : n)
            .I16(channelHeaderSizeField < 0 ? area : channelHeaderSizeField);
        b.I16(0).I16(0).I16(0).U32(0).Fill(8);                // .. time base
        b.U8(12).U8(30).U8(15).U8(8).U8(10).U8(2).U16(2004);  // 08:15:30.12, 10 Feb 2004
        b.Fill(112 - b.size());
        Counted(b, "demo recording", 79);
        b.Fill(512 - b.size());
        std::int64_t at = 512 + area;
        std::vector<std::vector<std::int64_t>> offsets;
        for (const auto& c : channels) {
            offsets.emplace_back();
            for (const auto& blk : c.blocks) {
                offsets.back().push_back(at);
                at += 20 + 2 * static_cast<std::int64_t>(blk.size());
            }
        }
        for (int k = 0; k < n; ++k) {
            const auto& c = channels[static_cast<std::size_t>(k)];
            const auto& off = offsets[static_cast<std::size_t>(k)];
            b.I16(0).U32(0).U32(off.empty() ? 0xFFFFFFFFu : static_cast<std::uint32_t>(off.front()));
            b.U32(off.empty() ? 0xFFFFFFFFu : static_cast<std::uint32_t>(off.back()));
            b.U16(static_cast<std::uint32_t>(c.blocks.size())).U16(0).I16(0).I16(0).I16(2).I16(1500);
            Counted(b, c.comment, 71);
            b.U32(0).U32(0).I16(k);
            Counted(b, c.title, 9);
            F32(b, c.idealRate).U16(static_cast<std::uint32_t>(c.kindWord));
            F32(F32(b, c.scale), c.offset);
            Counted(b, c.units, 5);
            b.U16(static_cast<std::uint32_t>(c.divisor));
        }
        b.Fill(static_cast<std::size_t>(512 + area) - b.size());
        blockAt.clear();
        for (int k = 0; k < n; ++k) {
            const auto& c = channels[static_cast<std::size_t>(k)];
            const auto& off = offsets[static_cast<std::size_t>(k)];
            for (std::size_t i = 0; i < c.blocks.size(); ++i) {
                blockAt.push_back(off[i]);
                const std::int64_t prev = i == 0 ? -1 : off[i - 1];
                const std::int64_t next = i + 1 == c.blocks.size() ? -1 : off[i + 1];
                b.U32(static_cast<std::uint32_t>(prev)).U32(static_cast<std::uint32_t>(next)).U32(0).U32(0);
                b.I16(k).U16(static_cast<std::uint32_t>(c.blocks[i].size()));
                for (int v : c.blocks[i]) b.I16(v);
            }
        }
        return b.str();
    }
};

// Overwrites four bytes of `s` at `at` with a little-endian 32-bit value.
inline void PutI32(std::string& s, std::int64_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct CvaTestSpec {
    int code;
    std::int32_t size;
};

// A VAGUS CVA file of `frames` frames whose sample of channel k in frame f is Value(k, f).
struct CvaFile {
    int channels = 5;
    std::optional<int> testCountField;  // none: tests.size()
    std::vector<CvaTestSpec> tests{{110, 76800}, {120, 38400}};
    std::string patient = std::string("Doe|John") + std::string(3, '\0') + "X";
    std::int64_t frames = 4500;
    int extraBytes = 0;  // bytes after the last whole frame

    static int Value(int k, std::int64_t f) { return k * 1000 + static_cast<int>(f % 500) - 250; }

    std::string Build() const {
        Bytes b;
        b.U8(0).Text("VAGMS210 2.1").Fill(18 - 13);
        Field(b, patient, 26);
        b.Fill(114 - b.size()).U8(channels).Fill(123 - 115);
        Field(b, "Autonomic battery", 50);
        b.U32(static_cast<std::uint32_t>(testCountField.value_or(static_cast<int>(tests.size()))));
        for (const auto& t : tests) b.U32(static_cast<std::uint32_t>(t.code) | 0x7A0000u);  // high bits ignored
        b.Fill(241 - b.size());
        for (const auto& t : tests) b.U32(static_cast<std::uint32_t>(t.size));
        b.Fill(320 - b.size());
        for (int k = 1; k <= channels && 320 + 39 * (k - 1) + 8 <= 629; ++k) {
            Field(b, k == 2 ? "EKG" : "Ch" + std::to_string(k), 8);
            b.Fill(std::min<std::size_t>(31, 629 - b.size()));
        }
        b.Fill(629 - b.size());
        for (std::int64_t f = 0; f < frames; ++f)
            for (int k = 0; k < channels; ++k) b.I16(Value(k, f));
        for (int i = 0; i < extraBytes; ++i) b.U8(i % 2 ? 0x01 : 0x70);
        return b.str();
    }
};

// An event file with one 18-byte record per test number.
inline std::string CvaEvents(const std::vector<int>& testNumbers) {
    Bytes b;
    for (int t : testNumbers) b.I16(t).I16(7).U32(1234).Fill(10);
    return b.str();
}

inline const char* const kDynaSignalNames[12] = {"I",  "II", "III", "aVR", "aVL", "aVF",
                                                 "V1", "V2", "V3",  "V4",  "V5",  "V6"};

// A Dyna-Vision export whose signal k at sample time t holds Value(k, t).
struct DynaFile {
    std::string version = "1.01";
    std::string rate = "500";
    std::string start = "20040210_083015";
    std::string patient = "\t\t<patient name=\"Doe\" firstname=\"John\" birth=\"19600101\" />";
    std::string measurementLine = "\t<measurement>";
    std::int64_t samples = 4200;
    std::int64_t fillerLines = 0;   // empty lines after the root element
    bool reverseAttributes = true;  // write V6 .. I (so II comes before I)

    static int Value(int k, std::int64_t t) { return (k + 1) * 100 + static_cast<int>(t % 300); }
    std::function<int(int k, std::int64_t t)> value = Value;

    std::string Build() const {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rstechmedic>\n";
        s += "\t<xmlversion value=\"" + version + "\" />\n\t<recording>\n";
        s += "\t\t<recording_start>" + start + "</recording_start>\n";
        s += "\t\t<device type=\"DV12\" />\n";
        s += "\t\t<samplingrate value=\"" + rate + "\" unit=\"Hz\" />\n";
        s += patient + "\n\t</recording>\n\t<realtime_signals>\n\t\t<signals count=\"12\">\n";
        for (int k = 0; k < 12; ++k)
            s += std::string("\t\t\t<signal name=\"") + kDynaSignalNames[k] + "\" unit=\"uV\" desc=\"Lead " +
                 kDynaSignalNames[k] + "\" />\n";
        s += "\t\t</signals>\n\t</realtime_signals>\n" + measurementLine + "\n";
        for (std::int64_t t = 0; t < samples; ++t) {
            s += "\t\t<realtime";
            for (int i = 0; i < 12; ++i) {
                const int k = reverseAttributes ? 11 - i : i;
                s += std::string(" ") + kDynaSignalNames[k] + "=\"" + std::to_string(value(k, t)) + "\"";
            }
            s += " />\n";
            if (t % 1000 == 999) s += "\t\t<mark />\n";  // no sample
        }
        s += "\t</measurement>\n</rstechmedic>\n";
        s.append(static_cast<std::size_t>(fillerLines), '\n');
        return s;
    }
};

}  // namespace import_fixtures
