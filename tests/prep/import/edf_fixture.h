/*
 * Composes the bytes of an EDF file from plain fields, so that a test changes one field and leaves
 * the rest valid. Bytes writes the fixed header, the signal headers and then the records, with
 * samples from `data` or from Value. Counts and sizes are derived from `sigs` and `records` unless
 * a text field overrides them, which is how a header is made to disagree with its file.
 */
#pragma once
// An EDF file built field by field for the EDF tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/prep/import/import_fixtures.h"

namespace edf_fixture {

struct Signal {
    std::string label = "ECG";
    std::int64_t spr = 4;
    std::string pmin = "-5", pmax = "5", dmin = "-2048", dmax = "2047";
};

// An EDF file built field by field. Sample j of record r of signal s is Value(s, r, j) unless `data` is given.
struct Edf {
    std::vector<Signal> sigs{Signal{}};
    int records = 3;           // records written
    std::string recordsField;  // empty: `records`
    std::string duration = "1";
    std::string reserved;
    std::string headerBytesField;  // empty: the right size
    std::string version = "0";
    std::string startDate = "01.02.03", startTime = "22.30.00";
    std::function<int(std::size_t s, int r, std::int64_t j)> data;

    // Signal 1, record 2, sample 3 gives 1000 - 500 + 20 + 3 = 523. With more than 10 samples a
    // record the values of neighbouring records overlap.
    static int Value(std::size_t s, int r, std::int64_t j) {
        return static_cast<int>(s) * 1000 - 500 + r * 10 + static_cast<int>(j);
    }

    std::string Bytes() const {
        // Pads with spaces to the fixed width, and cuts a longer text so that later fields keep
        // their places.
        auto field = [](std::string t, std::size_t w) {
            t.resize(w, ' ');
            return t;
        };
        const std::size_t n = sigs.size();
        import_fixtures::Bytes b;
        b.Text(field(version, 8)).Text(field("X X X X", 80)).Text(field("Startdate X", 80));
        b.Text(field(startDate, 8)).Text(field(startTime, 8));
        b.Text(field(headerBytesField.empty() ? std::to_string(256 * (n + 1)) : headerBytesField, 8));
        b.Text(field(reserved, 44));
        b.Text(field(recordsField.empty() ? std::to_string(records) : recordsField, 8));
        b.Text(field(duration, 8)).Text(field(std::to_string(n), 4));
        // Signal headers are stored field by field: all labels, then all transducers, and so on,
        // 256 bytes per signal in total.
        for (const auto& s : sigs) b.Text(field(s.label, 16));
        for (std::size_t i = 0; i < n; ++i) b.Text(field("AgAgCl", 80));
        for (std::size_t i = 0; i < n; ++i) b.Text(field("mV", 8));
        for (const auto& s : sigs) b.Text(field(s.pmin, 8));
        for (const auto& s : sigs) b.Text(field(s.pmax, 8));
        for (const auto& s : sigs) b.Text(field(s.dmin, 8));
        for (const auto& s : sigs) b.Text(field(s.dmax, 8));
        for (std::size_t i = 0; i < n; ++i) b.Text(field("HP:0.1Hz", 80));
        for (const auto& s : sigs) b.Text(field(std::to_string(s.spr), 8));
        b.Fill(32 * n, ' ');
        // Within a record each signal's samples form one block, in header order.
        for (int r = 0; r < records; ++r)
            for (std::size_t s = 0; s < n; ++s)
                for (std::int64_t j = 0; j < sigs[s].spr; ++j) b.I16(data ? data(s, r, j) : Value(s, r, j));
        return b.str();
    }
};

}  // namespace edf_fixture
