// The fast decimal parser of the line readers must give exactly what std::from_chars gives, bit for bit.

#include "analysis/shell/text_scan.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace {

using shell::scan::ParseDecimal;

// What ParseDecimal promises: one optional sign ('+' too, which from_chars itself refuses), then a number that
// std::from_chars reads whole; infinities, NaN and results out of range are no number.
std::optional<double> Reference(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return std::nullopt;
    }
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

void ExpectSameAsReference(const std::string& text) {
    const auto got = ParseDecimal(text);
    const auto want = Reference(text);
    ASSERT_EQ(got.has_value(), want.has_value()) << '"' << text << '"';
    if (got) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(*want)) << '"' << text << '"';
    }
}

TEST(ParseDecimal, EdgeCasesMatchFromChars) {
    const char* const texts[] = {
        "0", "-0", "+0", "0.", ".5", "-.5", "+.5", "812.00", "00012.5000", "-778.25",
        // where the fast path ends: 18 significant digits, 2^53, 22 fraction digits
        "123456789012345678", "1234567890123456789", "9007199254740992", "9007199254740993", "0.1234567890123456789",
        "0.0000000000000000000001", "0.00000000000000000000001", "1000000000000000000000000", "1e22", "1E-5", "2.5e+3",
        "4.9e-324", "1e-400", "1e400", "1.7976931348623157e308",
        // not numbers
        "", "+", "-", ".", "-.", "+.", "+-5", "-+5", "++5", "--5", " 1", "1 ", "1,5", "1.2.3", "1e", "1e+", "e5",
        "0x10", "inf", "-inf", "+inf", "infinity", "nan", "-nan", "+-inf", "1\t", "12a"};
    for (const char* t : texts) ExpectSameAsReference(t);
}

// Random texts from the grammar of a decimal number, now and then broken by a stray character.
TEST(ParseDecimal, GeneratedTextsMatchFromChars) {
    std::mt19937_64 rng(20261217);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    auto digits = [&](int count) {
        std::string d;
        for (int i = 0; i < count; ++i) d += static_cast<char>('0' + pick(10));
        return d;
    };
    const char strays[] = " ,.+-eExn\t";
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        const int sign = pick(8);
        if (sign == 0) t += '-';
        if (sign == 1) t += '+';
        if (pick(6) == 0) t += std::string(static_cast<std::size_t>(pick(4)), '0');
        t += digits(pick(4) == 0 ? pick(26) : pick(6));
        if (pick(3) != 0) t += '.' + digits(pick(4) == 0 ? pick(26) : pick(4));
        if (pick(8) == 0) {
            t += pick(2) ? 'e' : 'E';
            if (pick(2)) t += pick(2) ? '-' : '+';
            t += digits(pick(4));
        }
        if (pick(10) == 0)
            t.insert(static_cast<std::size_t>(pick(static_cast<int>(t.size()) + 1)), 1,
                     strays[pick(sizeof strays - 1)]);
        ExpectSameAsReference(t);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
