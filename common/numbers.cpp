/*
 * Converts numbers with std::to_chars and std::from_chars, which ignore the locale, and brings
 * doubles into the 64-bit integer range. The parsers trim the text, adapt it to what from_chars
 * accepts and require that it is used up to its end. A failed conversion shows as an empty
 * optional or a zero, not as an exception.
 */
#include "common/numbers.h"

#include "common/strings.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace common {

void AppendFixed(std::string& out, double value, int decimals) {
    char buf[64];
    if (value == 0.0) value = 0.0;  // no "-0.00"
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc{}) {
        out += "0";
        return;
    }
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    // A tiny negative value rounds to "-0.00": write it without the sign.
    if (text.size() > 1 && text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos)
        text.remove_prefix(1);
    out.append(text);
}

std::string FormatFixed(double value, int decimals) {
    std::string s;
    AppendFixed(s, value, decimals);
    return s;
}

std::optional<double> ParseDouble(std::string_view text) {
    text = TrimSpace(text);
    if (text.empty()) return std::nullopt;
    char buf[128];
    if (text.size() >= sizeof buf) return std::nullopt;
    std::size_t n = 0;
    for (char c : text) buf[n++] = (c == ',') ? '.' : c;
    const char* first = buf;
    // from_chars accepts no leading '+', so it is skipped: "+1,5" is read as 1.5.
    if (*first == '+') ++first;
    double v = 0;
    auto res = std::from_chars(first, buf + n, v, std::chars_format::general);
    // The end check refuses leftovers: "1.234,5" has become "1.234.5" and stops at the second
    // point. "inf" and "nan" are accepted by from_chars and are dropped by isfinite.
    if (res.ec != std::errc{} || res.ptr != buf + n || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::int64_t> ParseInt(std::string_view text) {
    text = TrimSpace(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

double StrToFloatAnySep(std::string_view text) { return ParseDouble(text).value_or(0.0); }

std::string FormatShortest(double value) {
    if (value == 0.0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    if (res.ec != std::errc{}) return "0";
    return std::string(buf, res.ptr);
}

namespace {
// A whole double into the 64-bit range: values beyond it saturate and NaN gives 0, so no conversion is undefined.
std::int64_t Saturated(double whole) {
    // 2^63 is exact as a double, but the largest int64, 2^63 - 1, is not. Hence >= above and a
    // strict < below, where -2^63 itself still fits.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(whole)) return 0;
    if (whole >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
    if (whole < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}
}  // namespace

// nearbyint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5 gives 4.
std::int64_t Round(double value) { return Saturated(std::nearbyint(value)); }

std::int64_t Trunc(double value) { return Saturated(std::trunc(value)); }

}  // namespace common
