/*
 * Searches, cuts, pads, filters and replaces in byte strings. PosFrom and LastPos turn 0-based
 * hits into 1-based positions with 0 for none, and the word search, the TextBefore and TextAfter
 * families and ReplaceNext build on them; ReplaceText makes a single pass of its own. Searches
 * that ignore case fold both texts through SearchTexts, which relies on UpperText keeping every
 * byte offset. Positions and widths count bytes, while the limit of MessageExcerpt counts
 * characters.
 */
#include "common/strings.h"

#include <climits>
#include <cstdint>
#include <cwctype>

namespace common {

namespace {

int ToPos(std::size_t index) {
    // Positions are ints; a text beyond INT_MAX bytes cannot occur in these files, so clamp rather than wrap.
    return index >= static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(index);
}

// Length of the UTF-8 sequence at s[i] and its code point, or 0 when the bytes there are no valid sequence.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 could only start overlong forms and bytes above 0xF4 only code points past
    // 0x10FFFF, so none of them is accepted as a lead byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else
        return 0;
    // A sequence cut off by the end of the text counts as invalid, and the loop below never reads
    // past it.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The lead byte alone does not rule out everything: E0 80 80 decodes to 0, below the minimum
    // of 0x800 for three bytes, and ED A0 80 is the surrogate 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

std::size_t EncodedLength(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

// `out` must have room for EncodedLength(cp) bytes; no terminating zero is written.
void EncodeUtf8(char32_t cp, char* out) {
    const std::size_t len = EncodedLength(cp);
    if (len == 1) {
        out[0] = static_cast<char>(cp);
        return;
    }
    static constexpr unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Filled from the back, six bits a byte, so that what is left of cp fits the lead byte. U+00E9
    // gives 0xA9 first, then 0xC0 | 3 = 0xC3.
    for (std::size_t k = len - 1; k > 0; --k) {
        out[k] = static_cast<char>(0x80 | (cp & 0x3F));
        cp >>= 6;
    }
    out[0] = static_cast<char>(lead[len] | cp);
}

// `index` must lie inside `s`; the callers test for the ends of the text first.
bool Neighbour(std::string_view s, std::size_t index, const CharSet& delims) { return InSet(delims, s[index]); }

}  // namespace

CharSet MakeCharSet(std::string_view chars) {
    CharSet set;
    // A plain char may be signed; without the cast a byte from 0x80 on would become a huge index
    // and bitset would throw.
    for (char c : chars) set.set(static_cast<unsigned char>(c));
    return set;
}

std::string UpperText(std::string_view s) {
    std::string out(s);
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // ASCII letters are mapped by hand, so 'i' becomes 'I' whatever the locale says.
        if (b < 0x80) {
            if (b >= 'a' && b <= 'z') out[i] = static_cast<char>(b - 'a' + 'A');
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(s, i, cp);
        if (len == 0) {  // an 8-bit character of a Latin-1 text
            const auto up = static_cast<char32_t>(std::towupper(static_cast<std::wint_t>(b)));
            // A capital that does not fit one byte is not used: 0xFF, whose capital is U+0178,
            // stays as it is.
            if (up < 0x100) out[i] = static_cast<char>(up);
            ++i;
            continue;
        }
        const auto up = static_cast<char32_t>(std::towupper(static_cast<std::wint_t>(cp)));
        // The letter is overwritten in place, so its capital must take the same number of bytes.
        // The dotless i U+0131 has two bytes and its capital 'I' one, so it stays unchanged.
        if (up != cp && EncodedLength(up) == len) EncodeUtf8(up, &out[i]);
        i += len;
    }
    return out;
}

namespace {

// The two texts of a search; when case is ignored, both in upper case (UpperText keeps every byte offset, so a hit
// in the folded text is a hit at the same place in the original).
class SearchTexts {
public:
    // When case counts, the views point straight at the caller's texts, which must outlive this
    // object.
    SearchTexts(std::string_view sought, std::string_view text, bool ignoreCase) : needle(sought), hay(text) {
        if (!ignoreCase) return;
        upNeedle_ = UpperText(sought);
        upHay_ = UpperText(text);
        needle = upNeedle_;
        hay = upHay_;
    }
    // The views may point into this object's own strings; a copy would keep pointing into the
    // original.
    SearchTexts(const SearchTexts&) = delete;
    SearchTexts& operator=(const SearchTexts&) = delete;

    std::string_view needle, hay;

private:
    std::string upNeedle_, upHay_;
};

}  // namespace

int PosFrom(std::string_view sub, std::string_view s, int from, bool ignoreCase) {
    // std::string_view::find would report an empty text as found at the start position; here it
    // counts as not found.
    if (sub.empty() || s.empty()) return 0;
    const SearchTexts t(sub, s, ignoreCase);
    // Turns the 1-based position into an index; 0 and negative values start at the beginning as
    // well.
    const std::size_t start = from <= 1 ? 0 : static_cast<std::size_t>(from) - 1;
    if (start >= t.hay.size()) return 0;
    const std::size_t hit = t.hay.find(t.needle, start);
    return hit == std::string_view::npos ? 0 : ToPos(hit + 1);
}

int LastPos(std::string_view sub, std::string_view s, bool ignoreCase) {
    if (sub.empty() || s.empty()) return 0;
    const SearchTexts t(sub, s, ignoreCase);
    const std::size_t hit = t.hay.rfind(t.needle);
    return hit == std::string_view::npos ? 0 : ToPos(hit + 1);
}

int WordPos(std::string_view sub, std::string_view s, const CharSet& delims) {
    if (sub.empty()) return 0;
    const int len = ToPos(sub.size());
    int start = 1;
    for (;;) {
        const int p = PosFrom(sub, s, start, false);
        if (p == 0) return 0;
        const std::size_t i = static_cast<std::size_t>(p) - 1;
        // p == 1 is tested first, since there is no byte in front of the first one to look at.
        const bool before = p == 1 || Neighbour(s, i - 1, delims);
        const bool after = i + sub.size() >= s.size() || Neighbour(s, i + sub.size(), delims);
        if (before && after) return p;
        // The search restarts `len` characters after the previous start; every restart up to p finds p again,
        // so jump straight to the first restart behind p.
        start += len * ((p - start) / len + 1);
    }
}

bool ContainsWord(std::string_view word, std::string_view s) {
    static const CharSet blank = MakeCharSet(" ");
    return WordPos(word, s, blank) != 0;
}

bool CharInText(char c, std::string_view s) { return s.find(c) != std::string_view::npos; }

// `from` only moves the search: the result still begins at the first byte of `s`.
std::string TextBefore(std::string_view sep, std::string_view s, int from) {
    const int p = PosFrom(sep, s, from, false);
    if (p == 0) return std::string(s);
    return std::string(s.substr(0, static_cast<std::size_t>(p) - 1));
}

std::string TextAfter(std::string_view sep, std::string_view s, int from) {
    const int p = PosFrom(sep, s, from, false);
    if (p == 0) return {};
    // The index is at most s.size(), so a separator at the very end gives an empty text and substr
    // does not throw.
    return std::string(s.substr(static_cast<std::size_t>(p) - 1 + sep.size()));
}

std::string TextBeforeLast(std::string_view sep, std::string_view s) {
    const int p = LastPos(sep, s, false);
    if (p == 0) return std::string(s);
    return std::string(s.substr(0, static_cast<std::size_t>(p) - 1));
}

std::string TextAfterLast(std::string_view sep, std::string_view s) {
    const int p = LastPos(sep, s, false);
    if (p == 0) return {};
    return std::string(s.substr(static_cast<std::size_t>(p) - 1 + sep.size()));
}

std::string PadText(std::string_view s, int width, char fill) {
    std::string out(s);
    // Negated as long long, because the lowest int has no positive counterpart in int.
    const std::size_t target =
        width >= 0 ? static_cast<std::size_t>(width) : static_cast<std::size_t>(-static_cast<long long>(width));
    if (out.size() >= target) return out;
    if (width >= 0)
        out.append(target - out.size(), fill);
    else
        out.insert(0, target - out.size(), fill);
    return out;
}

std::string ColumnField(std::string_view s, int width) {
    // The negated width makes PadText fill on the left: "12" in 4 columns is "  12", while "1234"
    // gets one blank in front and is 5 long.
    if (width > 0 && s.size() < static_cast<std::size_t>(width)) return PadText(s, -width, ' ');
    std::string out(1, ' ');
    out.append(s);
    return out;
}

std::string ZeroPadInt(int n, int width, char fill) {
    // The sign takes one column of its own, so the digits are padded to width - 1. They are made
    // from a long long because negating the lowest int would overflow.
    if (n < 0 && width > 0 && fill == '0') {
        // "-7" padded to 3 is "-07", not "0-7".
        const std::string digits = std::to_string(-static_cast<long long>(n));
        std::string out = "-";
        out += PadText(digits, -(width - 1), fill);
        return out;
    }
    const std::string digits = std::to_string(n);
    if (width == 0) return digits;
    return PadText(digits, -width, fill);
}

std::string CollapseChar(std::string_view s, char c) {
    // Both ends are trimmed first, so a run met in the loop has other characters on both sides and
    // may shrink to one: "--a---b-" becomes "a-b" for '-'.
    std::size_t first = 0, last = s.size();
    while (first < last && s[first] == c) ++first;
    while (last > first && s[last - 1] == c) --last;
    std::string out;
    out.reserve(last - first);
    bool inRun = false;
    for (std::size_t i = first; i < last; ++i) {
        if (s[i] == c) {
            if (!inRun) out.push_back(c);
            inRun = true;
        } else {
            out.push_back(s[i]);
            inRun = false;
        }
    }
    return out;
}

std::string KeepChars(std::string_view s, const CharSet& chars) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (InSet(chars, c)) out.push_back(c);
    return out;
}

std::string DropChars(std::string_view s, const CharSet& chars) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!InSet(chars, c)) out.push_back(c);
    return out;
}

std::string DropChar(std::string_view s, char c) {
    CharSet set;
    set.set(static_cast<unsigned char>(c));
    return DropChars(s, set);
}

std::string ReplaceCharsInSet(std::string_view s, const CharSet& chars, char c) {
    std::string out(s);
    for (char& ch : out)
        if (InSet(chars, ch)) ch = c;
    return out;
}

std::string ReplaceNext(std::string_view find, std::string_view repl, std::string_view s, bool wholeWord,
                        bool matchCase, const CharSet& delims, int& pos) {
    if (pos <= 0) pos = 1;
    // An empty set would reject every neighbour, so it is taken as a switch that turns the word
    // check off.
    const bool anyNeighbour = delims.none();
    for (;;) {
        pos = PosFrom(find, s, pos, !matchCase);
        if (pos == 0) return std::string(s);
        const std::size_t i = static_cast<std::size_t>(pos) - 1;
        bool qualifies = true;
        if (wholeWord && !anyNeighbour) {
            if (i > 0 && !Neighbour(s, i - 1, delims)) qualifies = false;
            if (i + find.size() < s.size() && !Neighbour(s, i + find.size(), delims)) qualifies = false;
        }
        if (!qualifies) {
            // Moves on by a single byte, so an occurrence overlapping the rejected one is still
            // considered.
            ++pos;
            continue;
        }
        std::string out;
        out.reserve(s.size() - find.size() + repl.size());
        out.append(s.substr(0, i));
        out.append(repl);
        out.append(s.substr(i + find.size()));  // the whole tail, however long
        // `pos` must be used with the returned text on the next call. Replacing "a" by "bb" in
        // "xay" moves it from 2 to 4, the place of 'y' in "xbby".
        pos += ToPos(repl.size());
        return out;
    }
}

std::string ReplaceText(std::string_view find, std::string_view repl, std::string_view s, bool wholeWord,
                        bool matchCase, const CharSet& delims) {
    // ReplaceNext applied until nothing qualifies, built in one pass: the working text is always
    // out + s[j..], so searching s from j on finds what ReplaceNext would find behind the inserted text.
    if (find.empty()) return std::string(s);
    const SearchTexts t(find, s, !matchCase);
    const std::string_view hay = t.hay, needle = t.needle;
    const bool checkWords = wholeWord && delims.any();
    std::string out;
    // s[j..] is the part not yet copied to `out`, and `from` is where the search resumes; the two
    // differ only after a rejected hit.
    std::size_t j = 0, from = 0;
    for (;;) {
        const std::size_t i = hay.find(needle, from);
        if (i == std::string_view::npos) break;
        if (checkWords) {
            bool ok = true;
            // A hit directly behind a replacement has the inserted text as its left neighbour, not
            // the bytes of `s`. With find "-a", replacement "x" and '-' as the only delimiter,
            // "-a-a" becomes "x-a": the second hit follows an 'x'. At the very start there is
            // nothing to test.
            if (i > j)
                ok = InSet(delims, s[i - 1]);
            else if (!out.empty())
                ok = InSet(delims, out.back());
            if (ok && i + find.size() < s.size()) ok = InSet(delims, s[i + find.size()]);
            if (!ok) {
                // j stays put, so the rejected text is copied along with the next piece.
                from = i + 1;
                continue;
            }
        }
        out.append(s.substr(j, i - j));
        out.append(repl);
        // Searching resumes in `s` behind the hit, so inserted text is never searched and a
        // replacement containing `find` cannot loop.
        j = from = i + find.size();
    }
    out.append(s.substr(j));
    return out;
}

std::string ReplaceAll(std::string_view find, std::string_view repl, std::string_view s) {
    return ReplaceText(find, repl, s, false, true, CharSet{});
}

std::string Counted(std::int64_t n, std::string_view noun, std::string_view plural) {
    std::string out = std::to_string(n) + " ";
    // -1 takes the singular too, while 0 takes the plural: "0 samples".
    if (n == 1 || n == -1)
        out += noun;
    else if (plural.empty())
        out.append(noun).append("s");
    else
        out += plural;
    return out;
}

std::string MessageExcerpt(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0, i = 0;
    while (i < text.size()) {
        // Tested only while text remains, so a text of exactly maxChars characters gets no dots.
        // The dots come on top of the limit.
        if (chars == maxChars) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        // Length and code point of a well-formed UTF-8 sequence starting here (0: not well-formed).
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if (c >= 0xC2 && c <= 0xF4) {
            len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F
            // for three, 0x07 for four.
            cp = c & (0x7F >> len);
            for (std::size_t k = 1; k < len; ++k) {
                // Past the end a 0 stands in, which is no continuation byte, so a sequence cut
                // short counts as malformed.
                const auto b = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
                if ((b & 0xC0) != 0x80) {
                    len = 0;
                    break;
                }
                cp = (cp << 6) | (b & 0x3F);
            }
            // Indexed by length, the smallest code point that needs that many bytes; anything
            // lower is an overlong form.
            const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (len && (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) len = 0;
        }
        const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
        if (cp == '\t') {
            out += ' ';  // shown as the blank it stands for
            i += 1;
        } else if (len == 0 || control) {
            out += '?';
            // A malformed sequence is left one byte at a time, so a valid character right behind
            // it is still recognised. A two-byte control such as U+0085 is skipped whole and gives
            // one '?'.
            i += len == 0 ? 1 : len;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
        ++chars;
    }
    return out;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view TrimSpace(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t b = s.find_first_not_of(kSpace);
    if (b == std::string_view::npos) return {};
    // Some other character exists at this point, so find_last_not_of cannot fail and the length is
    // at least 1.
    return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}

}  // namespace common
