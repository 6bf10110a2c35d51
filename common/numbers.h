#pragma once
// Locale-independent number texts for the system's own file formats ('.' always written; '.' or ',' read).

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The value of a result that cannot be computed (too few beats, an empty period).
inline constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// Fixed-point text with exactly `decimals` digits after a '.', no padding ("800.00", "-0.50").
std::string FormatFixed(double value, int decimals);

// Appends the same text to `out` without a temporary string.
void AppendFixed(std::string& out, double value, int decimals);

// Reads a real number; blanks around it are ignored, '.' or ',' is the decimal separator, an exponent is allowed.
// The whole text (after trimming) must be the number. Returns nothing for an empty or malformed text.
std::optional<double> ParseDouble(std::string_view text);

// Reads a whole number (optional sign, blanks around it ignored); nothing when malformed or out of range.
std::optional<std::int64_t> ParseInt(std::string_view text);

// Reads a real number written with '.' or ',' as the decimal separator (settings values, user entries);
// a text that is a number in neither form gives 0.
double StrToFloatAnySep(std::string_view text);

// The shortest text that reads back as exactly `value`, with '.' as separator ("0.0033", "1e-05", "250").
// Used for reals kept as text in the settings files.
std::string FormatShortest(double value);

// "Round": to the nearest integer, exact halves to the even neighbour (saturating outside the 64-bit range).
std::int64_t Round(double value);

// "Trunc": drops the fraction (toward zero; saturating outside the 64-bit range).
std::int64_t Trunc(double value);

}  // namespace common
