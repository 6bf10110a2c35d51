/*
 * Turns the date and time texts of a recording into an optional header line. FirstLineText asks
 * ValidStart, which checks the flags and the date before it parses the time, then shifts the start
 * by the offset and formats it. Parsing removes blanks, cuts off an AM/PM suffix and reads the
 * numbers from left to right; a text that breaks the pattern gives nothing. The functions share no
 * state.
 */
#include "prep/shell/start_time.h"

#include <cctype>
#include <cmath>

#include "common/strings.h"

namespace prep {

namespace {

// Reads at most max_digits digits from position i and leaves i behind them. With a limit of 2,
// "123" gives 12 and i stands on the 3, which the caller then rejects because it is no separator.
bool ReadNumber(std::string_view s, std::size_t& i, int max_digits, int& value, int& digits) {
    value = 0;
    digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && digits < max_digits) {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    return digits > 0;
}

}  // namespace

std::optional<ClockTime> ParseClockTime(std::string_view text) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t') s += c;
    // AM/PM suffix: letters at the end, dots allowed ("PM", "p.m.", "am").
    int meridiem = 0;  // 0 none, 1 AM, 2 PM
    {
        std::size_t end = s.size();
        while (end > 0 && (std::isalpha(static_cast<unsigned char>(s[end - 1])) || s[end - 1] == '.')) {
            // A dot after a digit belongs to the number, so it is not taken into the suffix:
            // "14:22:10." keeps its dot and then fails for want of fraction digits.
            if (end >= 2 && s[end - 1] == '.' && std::isdigit(static_cast<unsigned char>(s[end - 2]))) break;
            --end;
        }
        std::string suffix;
        for (std::size_t i = end; i < s.size(); ++i)
            if (s[i] != '.') suffix += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
        if (!suffix.empty()) {
            if (suffix == "AM" || suffix == "A")
                meridiem = 1;
            else if (suffix == "PM" || suffix == "P")
                meridiem = 2;
            else
                return std::nullopt;
            s.resize(end);
        }
    }
    ClockTime t;
    std::size_t i = 0;
    int digits = 0;
    if (!ReadNumber(s, i, 2, t.hour, digits)) return std::nullopt;
    if (i >= s.size() || s[i] != ':') return std::nullopt;
    ++i;
    if (!ReadNumber(s, i, 2, t.minute, digits)) return std::nullopt;
    if (i < s.size()) {
        if (s[i] != ':') return std::nullopt;
        ++i;
        if (!ReadNumber(s, i, 2, t.second, digits)) return std::nullopt;
        if (i < s.size()) {
            if (s[i] != '.' && s[i] != ',') return std::nullopt;
            ++i;
            int frac = 0;
            // Nine digits stay below 1,000,000,000, which a 32-bit int holds. A tenth digit is
            // left unread, and the next check rejects the text.
            if (!ReadNumber(s, i, 9, frac, digits)) return std::nullopt;
            if (i != s.size()) return std::nullopt;
            // keep milliseconds (truncated)
            while (digits > 3) {
                frac /= 10;
                --digits;
            }
            // Short fractions are filled up: ".5" becomes 500, while ".2507" was cut to 250 above.
            while (digits < 3) {
                frac *= 10;
                ++digits;
            }
            t.millisecond = frac;
        }
    }
    if (t.minute > 59 || t.second > 59) return std::nullopt;
    if (meridiem != 0) {
        // The range is checked before the shift: "2:00 PM" becomes 14, while "0:30 AM" and "13:00
        // PM" are rejected.
        if (t.hour < 1 || t.hour > 12) return std::nullopt;
        if (meridiem == 1 && t.hour == 12) t.hour = 0;
        if (meridiem == 2 && t.hour != 12) t.hour += 12;
    } else if (t.hour > 23) {
        return std::nullopt;
    }
    return t;
}

std::string FormatClockTime(const ClockTime& t) {
    return std::to_string(t.hour) + ":" + common::ZeroPadInt(t.minute, 2, '0') + ":" +
           common::ZeroPadInt(t.second, 2, '0');
}

ClockTime AddSeconds(const ClockTime& start, double seconds) {
    const std::int64_t start_ms =
        ((static_cast<std::int64_t>(start.hour) * 60 + start.minute) * 60 + start.second) * 1000 + start.millisecond;
    // The small addend keeps a product just under a millisecond from being cut: 249.9999999999
    // counts as 250.
    std::int64_t ms = start_ms + static_cast<std::int64_t>(std::floor(seconds * 1000.0 + 1e-6));
    constexpr std::int64_t kDay = 86'400'000;
    ms %= kDay;
    // The remainder of a negative number is negative in C++: midnight minus 1 s gives -1000, which
    // becomes 86,399,000, that is 23:59:59.
    if (ms < 0) ms += kDay;
    ClockTime t;
    t.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<int>(ms % 60);
    ms /= 60;
    t.minute = static_cast<int>(ms % 60);
    // No further remainder is needed, since ms is below one day and the hour ends at 23 at most.
    t.hour = static_cast<int>(ms / 60);
    return t;
}

bool IsValidDateText(std::string_view text) {
    bool digit = false;
    for (char c : text) {
        if (c == '\t' || c == '\r' || c == '\n' || c == ':') return false;
        if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
    }
    return digit;
}

std::optional<ClockTime> RecordingStartInfo::ValidStart() const {
    if (!FirstLineWanted() || !IsValidDateText(RecordingDateText)) return std::nullopt;
    return ParseClockTime(RecordingTimeText);
}

std::optional<std::string> FirstLineText(const RecordingStartInfo& start, double offset_seconds) {
    const auto t = start.ValidStart();
    if (!t) return std::nullopt;
    std::string date(start.RecordingDateText);
    while (!date.empty() && date.back() == ' ') date.pop_back();
    while (!date.empty() && date.front() == ' ') date.erase(date.begin());
    return date + "\t" + FormatClockTime(AddSeconds(*t, offset_seconds));
}

}  // namespace prep
