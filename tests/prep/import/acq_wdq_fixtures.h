/*
 * Builds whole AcqKnowledge and WinDAQ recordings in memory as byte strings, so that a test can
 * alter single fields and hand the result to a reader. A test fills one of the file structs and
 * calls its Bytes(), which writes header, channel entries, interleaved samples and closing
 * sections in one forward pass. Fixed offsets come from padding up to them from the bytes already
 * written, so the order of the writes is the layout. Some count and length fields can be set apart
 * from the contents, to state what the file does not hold.
 */
#pragma once
// AcqKnowledge and WinDAQ files built field by field for the reader and window tests.

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/prep/import/import_fixtures.h"

namespace import_fixtures {

// The low 32 bits go first, which gives a little-endian double provided U32 writes its own bytes
// low first.
inline Bytes& F64(Bytes& b, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return b.U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
}

struct AcqChannelSpec {
    std::string comment = "ECG (mV)";
    std::string units = "mV";
    double voltOffset = 0, voltScale = 0.5;  // half range 1
    std::int32_t samples = 5000;
    double amplitudeScale = 0.001, amplitudeOffset = 0;
    // Base ticks per sample: with 4 a sample is due on ticks 0, 4, 8. It must not be 0, since
    // Bytes() takes the tick modulo it, and it is written to the file only when the channel header
    // has at least 252 bytes.
    int divider = 1;
    // Size alone picks the encoding of the samples: 8 writes doubles, other values int16. The type
    // is written as given.
    int size = 2, type = 2;
};

struct AcqMarkerSpec {
    std::uint32_t sample = 0;
    std::string text;
};

// An AcqKnowledge file of the layout before 4.0. Sample i of channel c holds Stored(c, i) (as int16 or double).
struct AcqFile {
    int version = 38;
    double intervalMs = 2.0;  // 500 Hz
    bool compressed = false;  // the flag of revision 41 on
    std::vector<AcqChannelSpec> channels{AcqChannelSpec{}};
    std::vector<AcqMarkerSpec> markers;
    bool markerSection = true;
    // The unset mark is -1 and not 0, so that a count of 0 can be stated while markers follow.
    std::int32_t markerCountField = -1;    // -1: the number of markers
    std::int32_t channelHeaderLength = 0;  // 0: 252 from revision 38 on, else 108
    std::uint16_t foreignLength = 8;
    int channelCountField = -1;  // -1: channels.size()
    // A sawtooth of 200 samples from -1000 to 990, raised by 7 per channel so that mixed-up
    // channels show: channel 1 starts at -993.
    std::function<double(std::size_t, std::int64_t)> stored = [](std::size_t c, std::int64_t i) {
        return static_cast<double>((i % 200) * 10 - 1000 + static_cast<std::int64_t>(c) * 7);
    };

    std::string Bytes() const {
        // Inside the struct the plain name Bytes means this method, so the buffer type needs its
        // namespace.
        import_fixtures::Bytes b;
        const std::int32_t ext = version >= 41 ? 1944 : 256;
        const std::int32_t chLen = channelHeaderLength ? channelHeaderLength : (version >= 38 ? 252 : 108);
        b.U16(ext).U32(static_cast<std::uint32_t>(version)).U32(static_cast<std::uint32_t>(ext));
        b.U16(
            static_cast<std::uint32_t>(channelCountField >= 0 ? channelCountField : static_cast<int>(channels.size())));
        b.Fill(4);
        F64(b, intervalMs);
        if (version >= 41) {
            // 24 bytes are written so far; the padding puts the flag at byte 1936. The flag does
            // not change how the samples below are written.
            b.Fill(1936 - b.size());
            b.U32(compressed ? 1 : 0);
        }
        b.Fill(static_cast<std::size_t>(ext) - b.size());
        for (std::size_t k = 0; k < channels.size(); ++k) {
            const AcqChannelSpec& c = channels[k];
            const std::size_t start = b.size();
            std::string comment = c.comment, units = c.units;
            // resize pads and cuts, so the fields keep their 40 and 20 bytes; a text that fills
            // its field has no closing zero.
            comment.resize(40, '\0');
            units.resize(20, '\0');
            b.U32(static_cast<std::uint32_t>(chLen)).U16(static_cast<std::uint32_t>(k + 1)).Text(comment).Fill(6);
            F64(b, c.voltOffset);
            F64(b, c.voltScale);
            b.Text(units).U32(static_cast<std::uint32_t>(c.samples));
            F64(b, c.amplitudeScale);
            F64(b, c.amplitudeOffset);
            // The fields so far take 108 bytes, all of the short header. A long one gets 142 bytes
            // of padding, then the divider in bytes 250 and 251.
            if (chLen >= 252) {
                b.Fill(250 - (b.size() - start));
                b.I16(c.divider);
            }
            if (static_cast<std::int64_t>(b.size() - start) < chLen) b.Fill(chLen - (b.size() - start));
        }
        // The length counts its own two bytes and the next two, so 8 leaves 4 to pad. A length
        // below 4 still writes these four bytes.
        b.U16(foreignLength).U16(100).Fill(foreignLength >= 4 ? foreignLength - 4u : 0u);
        for (const AcqChannelSpec& c : channels)
            b.U16(static_cast<std::uint32_t>(c.size)).U16(static_cast<std::uint32_t>(c.type));
        // Base ticks: every channel due and not yet full adds its next sample, in channel order.
        std::vector<std::int64_t> done(channels.size(), 0);
        // With dividers 1 and 2 the samples come as A0 B0, A1, A2 B1. A channel that is not due
        // still counts as unfinished, so the loop ends only on a tick that finds all of them full.
        for (std::int64_t t = 0;; ++t) {
            bool more = false;
            for (std::size_t k = 0; k < channels.size(); ++k) {
                const AcqChannelSpec& c = channels[k];
                if (done[k] >= c.samples) continue;
                more = true;
                if (t % c.divider != 0) continue;
                const double v = stored(k, done[k]++);
                if (c.size == 8)
                    F64(b, v);
                else
                    b.I16(static_cast<int>(v));
            }
            if (!more) break;
        }
        if (markerSection) {
            b.U32(22).U32(static_cast<std::uint32_t>(markerCountField >= 0 ? markerCountField
                                                                           : static_cast<int>(markers.size())));
            // The stated text length leaves out the closing zero byte: a text of 3 characters
            // makes a marker of 12 + 3 + 1 = 16 bytes.
            for (const AcqMarkerSpec& m : markers)
                b.U32(m.sample).U16(0).U16(0).U16(0).U16(static_cast<std::uint32_t>(m.text.size())).Text(m.text).U8(0);
        }
        return b.str();
    }
};

struct WdqChannelSpec {
    // The explicit length keeps the zero bytes; from the bare literal the string would end after
    // "mV".
    std::string unitsTag = std::string("mV\0\0\0\0", 6);
    int rangeCode = 0, gainCode = 0;
};

// A CODAS/WinDAQ file. Frame f of channel c holds Stored(c, f).
struct WdqFile {
    std::vector<WdqChannelSpec> channels{WdqChannelSpec{}};
    int channelBits = -1;  // -1: channels.size()
    std::int64_t frames = 5000;
    double interval = 0.002;  // 500 Hz
    std::uint32_t opened = 3661;
    int headerSize = 1156;
    int entrySize = 36;
    std::int64_t dataBytesField = -1;  // -1: the frames written
    std::vector<std::int32_t> trailer;
    std::string annotations;  // as written, zero bytes included
    std::string comments;     // after the annotations, to the end of the file
    std::function<int(std::size_t, std::int64_t)> stored = [](std::size_t c, std::int64_t f) {
        return static_cast<int>((f % 100) * 64 - 3200 + static_cast<std::int64_t>(c) * 16);
    };

    std::string Bytes() const {
        import_fixtures::Bytes b;
        const std::int64_t dataBytes = frames * 2 * static_cast<std::int64_t>(channels.size());
        b.U16(static_cast<std::uint32_t>(channelBits >= 0 ? channelBits : static_cast<int>(channels.size())));
        // 110 is the offset of the first channel entry, which the padding before the channel loop
        // has to reach exactly.
        b.U16(0).U8(110).U8(entrySize).U16(static_cast<std::uint32_t>(headerSize));
        b.U32(static_cast<std::uint32_t>(dataBytesField >= 0 ? dataBytesField : dataBytes));
        b.U32(static_cast<std::uint32_t>(trailer.size() * 4)).U16(static_cast<std::uint32_t>(annotations.size()));
        b.Fill(10);
        F64(b, interval);
        b.U32(opened);
        b.Fill(110 - b.size());
        for (const WdqChannelSpec& c : channels) {
            const std::size_t start = b.size();
            // The tag is cut to six bytes but not padded, so a shorter one would shift the code
            // byte from its place at offset 33. Range 2 and gain 3 pack to 0x23.
            b.Fill(24).Text(c.unitsTag.substr(0, 6)).Fill(3).U8((c.rangeCode << 4) | c.gainCode);
            if (static_cast<std::size_t>(entrySize) > b.size() - start)
                b.Fill(static_cast<std::size_t>(entrySize) - (b.size() - start));
        }
        // The closing word takes the last two header bytes: by default 146 bytes are padded to
        // 1154, and the samples start at 1156. headerSize must be at least 2, or the cast wraps.
        if (static_cast<std::size_t>(headerSize - 2) > b.size())
            b.Fill(static_cast<std::size_t>(headerSize - 2) - b.size());
        b.U16(0x8001);
        for (std::int64_t f = 0; f < frames; ++f)
            for (std::size_t c = 0; c < channels.size(); ++c) b.I16(stored(c, f));
        for (std::int32_t v : trailer) b.U32(static_cast<std::uint32_t>(v));
        b.Text(annotations).Text(comments);
        return b.str();
    }
};

}  // namespace import_fixtures
