#include "analysis/shell/text_scan.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace shell::scan {

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

std::optional<double> ParseGeneral(std::string_view s) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') {
        ++first;
        // One sign only: from_chars would take the '-' of "+-5".
        if (first != last && *first == '-') return std::nullopt;
    }
    if (first == last || *first == '+') return std::nullopt;
    // from_chars also takes "inf" and "nan", which are no interval.
    if (!(*first == '-' || *first == '.' || (*first >= '0' && *first <= '9'))) return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(first, last, v, std::chars_format::general);
    if (res.ec != std::errc{} || res.ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view s) {
    const char* p = s.data();
    const char* const end = p + s.size();
    if (p == end) return std::nullopt;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    bool seenPoint = false;
    for (; p != end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (digits >= 18) return ParseGeneral(s);  // long texts: the general routine rounds them right
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            if (mantissa != 0) ++digits;
            if (seenPoint) ++fraction;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            return ParseGeneral(s);  // exponent, or not a number at all
        }
    }
    // At least one digit; a lone "." or sign is no number.
    const std::size_t signLen = (s.front() == '+' || s.front() == '-') ? 1 : 0;
    if (s.size() - signLen - (seenPoint ? 1 : 0) == 0) return std::nullopt;
    if (mantissa >= (std::uint64_t{1} << 53) || fraction > 22) return ParseGeneral(s);
    double v = static_cast<double>(mantissa) / kPow10[fraction];
    return negative ? -v : v;
}

}  // namespace shell::scan
