#pragma once
// Small Poly5, Dataquest and med-NATIC recordings built byte by byte for the reader and window tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "prep/import/diagnostic.h"
#include "tests/prep/import/import_fixtures.h"

namespace logger_fixtures {

using import_fixtures::Bytes;

using import_fixtures::F32;

// A text of a length byte and `capacity` characters.
inline Bytes& Pascal(Bytes& b, const std::string& s, std::size_t capacity) {
    b.U8(static_cast<int>(s.size()));
    std::string t = s;
    t.resize(capacity, '\0');
    return b.Text(t);
}

struct Poly5Spec {
    int rate = 250;
    std::string measurement = "Night 3";
    std::vector<std::string> names = {"ECG", "Resp"};
    std::vector<std::string> units = {"uV", "mV"};
    int periodsPerBlock = 100;
    std::vector<std::vector<std::int16_t>> samples;  // per signal, all of one length
    std::vector<std::vector<float>> floats;          // when given: 32-bit float channels named after `names`
    int version = 203;
    int delta = 0;
    int start[7] = {2024, 3, 5, 2, 22, 15, 30};  // year, month, day, day of week, hour, minute, second
};

// The header, the signal descriptions and the blocks (the last one filled up with zeros).
inline std::string Poly5Bytes(const Poly5Spec& s) {
    const bool floats = !s.floats.empty();
    std::vector<std::string> names, units;
    for (std::size_t k = 0; k < s.names.size(); ++k) {
        if (floats) {
            names.push_back("(Lo) " + s.names[k]);
            units.push_back(s.units[k]);
            names.push_back("(Hi) " + s.names[k]);
        } else {
            names.push_back(s.names[k]);
        }
        units.push_back(s.units[k]);
    }
    const int signalCount = static_cast<int>(names.size());
    const std::size_t length = floats ? s.floats.front().size() : s.samples.empty() ? 0 : s.samples.front().size();
    const auto periods = static_cast<std::int64_t>(length);
    const std::int64_t blocks = (periods + s.periodsPerBlock - 1) / s.periodsPerBlock;
    Bytes b;
    b.Text(std::string("POLY SAMPLE FILEversion 2.03\r\n\x1a", 31)).U16(static_cast<std::uint32_t>(s.version));
    Pascal(b, s.measurement, 80);
    b.I16(s.rate).I16(s.rate).U8(0).I16(signalCount).U32(static_cast<std::uint32_t>(periods)).Fill(4);
    for (int v : s.start) b.I16(v);
    b.U32(static_cast<std::uint32_t>(blocks)).U16(static_cast<std::uint32_t>(s.periodsPerBlock));
    b.U16(static_cast<std::uint32_t>(s.periodsPerBlock * signalCount * 2)).I16(s.delta).Fill(64);
    for (int k = 0; k < signalCount; ++k) {
        Pascal(b, names[static_cast<std::size_t>(k)], 40).Fill(4);
        Pascal(b, units[static_cast<std::size_t>(k)], 10);
        F32(b, -1000.0f);
        F32(b, 1000.0f);
        F32(b, -2000.0f);
        F32(b, 2000.0f);
        b.I16(k).I16(0).Fill(60);
    }
    for (std::int64_t k = 0; k < blocks; ++k) {
        b.U32(static_cast<std::uint32_t>(k * s.periodsPerBlock)).Fill(4);
        for (int v : s.start) b.I16(v);
        b.Fill(64);
        for (std::int64_t p = k * s.periodsPerBlock; p < (k + 1) * s.periodsPerBlock; ++p) {
            const auto i = static_cast<std::size_t>(p);
            if (floats) {
                for (const auto& channel : s.floats) F32(b, p < periods ? channel[i] : 0.0f);
            } else {
                for (const auto& signal : s.samples) b.I16(p < periods ? signal[i] : 0);
            }
        }
    }
    return b.str();
}

struct DataquestSpec {
    std::string id = "RAT-12", channelId = "EKG 1", location = "Lab 2", dataType = "ECG";
    int rate = 500;
    int date[6] = {2023, 11, 2, 9, 41, 7};  // year, month, day, hour, minute, second
    std::vector<std::int16_t> samples;
};

inline std::string DataquestBytes(const DataquestSpec& s) {
    Bytes b;
    b.Text("WD");
    for (const std::string* t : {&s.id, &s.channelId, &s.location, &s.dataType}) {
        std::string f = *t;
        f.resize(16, '\0');
        b.Text(f);
    }
    b.U16(static_cast<std::uint32_t>(s.rate)).U16(static_cast<std::uint32_t>(s.date[0]));
    for (int i = 1; i < 6; ++i) b.U8(s.date[i]);
    b.U8(0).U32(static_cast<std::uint32_t>(s.samples.size()));
    for (std::int16_t v : s.samples) b.I16(v);
    return b.str();
}

// A med-NATIC text: `values` at `rate` lines a second from hh:mm:ss, the first second holding `firstLines` of them
// (its earlier lines fell before the recording started).
inline std::string MedNaticText(int hh, int mm, int ss, int rate, const std::vector<double>& values, int firstLines,
                                const char* eol = "\r\n") {
    std::string out;
    int second = hh * 3600 + mm * 60 + ss;
    int inSecond = rate - firstLines;
    char time[32];
    for (double v : values) {
        if (inSecond == rate) {
            inSecond = 0;
            second = (second + 1) % 86400;
        }
        std::snprintf(time, sizeof time, "%02d:%02d:%02d\t", second / 3600, second / 60 % 60, second % 60);
        out += time;
        char num[32];
        std::snprintf(num, sizeof num, "%.3f", v);
        out += num;
        out += eol;
        ++inSecond;
    }
    return out;
}

// A file the reader must refuse: its bytes and the kind of the refusal.
struct RefusalCase {
    std::string name;
    std::string bytes;
    importer::DiagnosticKind kind;
};

// Opens each case's bytes, written by `write`, with `open` and expects the case's refusal; a refusal as an
// unsupported variant also starts its message with the common text.
template <class Write, class Open>
void ExpectRefusals(const std::vector<RefusalCase>& cases, Write write, Open open) {
    for (const RefusalCase& c : cases) {
        try {
            open(write(c.bytes));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const importer::ImportError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.name << ": " << e.what();
            if (c.kind == importer::DiagnosticKind::kUnsupportedVariant) {
                EXPECT_EQ(std::string(e.what()).rfind(importer::kUnsupportedVariantText, 0), 0u) << e.what();
            }
        }
    }
}

}  // namespace logger_fixtures
