/*
 * Compares dotted version texts without converting any component to an integer. Each text is first
 * split into views of its digits, and the two lists are then walked from the left until a pair
 * differs.
 */
#include "common/version.h"

#include <algorithm>
#include <vector>

namespace common {

namespace {

// The components without leading zeros, nothing when the text is no dotted number.
std::optional<std::vector<std::string_view>> Split(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    for (;;) {
        std::size_t j = s.find('.', i);
        // The last component runs to the end of the text. After a trailing dot, as in "1.", it is
        // empty and the whole text is refused.
        if (j == std::string_view::npos) j = s.size();
        std::string_view part = s.substr(i, j - i);
        if (part.empty()) return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        while (part.size() > 1 && part.front() == '0') part.remove_prefix(1);
        // The views point into the caller's text, which must outlive them.
        parts.push_back(part);
        if (j == s.size()) break;
        i = j + 1;
    }
    return parts;
}

// Digit strings without leading zeros: the longer one is larger, equal lengths compare as text.
int CompareNumber(std::string_view a, std::string_view b) {
    // Comparing lengths first puts "10" above "9", and a component of any length cannot overflow.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

std::optional<int> CompareDottedVersions(std::string_view a, std::string_view b) {
    const auto pa = Split(a);
    const auto pb = Split(b);
    if (!pa || !pb) return std::nullopt;
    const std::size_t n = std::max(pa->size(), pb->size());
    for (std::size_t i = 0; i < n; ++i) {
        // The shorter version is padded with zeros, so "1.2" against "1.2.0" compares "0" with "0"
        // and ends equal.
        const std::string_view x = i < pa->size() ? (*pa)[i] : std::string_view("0");
        const std::string_view y = i < pb->size() ? (*pb)[i] : std::string_view("0");
        if (const int c = CompareNumber(x, y); c != 0) return c;
    }
    return 0;
}

}  // namespace common
