#pragma once
// Text routines shared by every reader, exporter and report of both programs. Texts are 8-bit strings with
// 1-based positions; position 0 means "not found". Every routine returns a new text and never changes its
// arguments (except ReplaceNext's position). None of them cuts a text to a fixed length.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// A set over the 256 byte values.
using CharSet = std::bitset<256>;

// The set of the characters of `chars`.
CharSet MakeCharSet(std::string_view chars);
inline bool InSet(const CharSet& set, char c) { return set.test(static_cast<unsigned char>(c)); }

// S upper-cased by the system locale's mapping (the C library's, which a Qt program sets from the environment).
// The byte length never changes, so positions found in the upper-cased text are positions in S: UTF-8 sequences
// are mapped only where the upper-case letter has the same encoded length, other bytes >= 0x80 as Latin-1.
std::string UpperText(std::string_view s);

// `s` without the blanks, TABs, CRs and line feeds around it.
std::string_view TrimSpace(std::string_view s);

// Position of the first occurrence of `sub` in `s` at or after `from` (0 or 1: the whole text), else 0.
int PosFrom(std::string_view sub, std::string_view s, int from, bool ignoreCase);

// Position of the last occurrence of `sub` lying wholly inside `s`, else 0 (also for an empty `sub` or `s`).
int LastPos(std::string_view sub, std::string_view s, bool ignoreCase);

// Position of the first occurrence of `sub` whose neighbours are in `delims` (the ends of `s` count as
// boundaries), else 0. Case-sensitive.
int WordPos(std::string_view sub, std::string_view s, const CharSet& delims);

// True when `word` occurs in `s` bounded by blanks or the ends of `s`.
bool ContainsWord(std::string_view word, std::string_view s);

bool CharInText(char c, std::string_view s);

// Text before the first `sep` found from `from` on (all of `s` when there is none).
std::string TextBefore(std::string_view sep, std::string_view s, int from = 0);
// Text behind the first `sep` found from `from` on (empty when there is none).
std::string TextAfter(std::string_view sep, std::string_view s, int from = 0);
// Text before the last `sep` (all of `s` when there is none).
std::string TextBeforeLast(std::string_view sep, std::string_view s);
// Text behind the last `sep` (empty when there is none).
std::string TextAfterLast(std::string_view sep, std::string_view s);

// Width >= 0: `fill` appended until the length reaches width; width < 0: put in front until it reaches -width.
// A text that is long enough already comes back unchanged.
std::string PadText(std::string_view s, int width, char fill);

// A field of a text table that follows another field on its line: `s` right-aligned in `width` characters
// ("%<width>s") while it is shorter than the column; a text that fills or overflows the column comes with one
// blank in front instead, so it never touches the field before it and every value of the line can be told apart.
std::string ColumnField(std::string_view s, int width);

// Decimal digits of n padded by PadText with the width negated: a positive width pads on the left ("07"),
// a negative one on the right, 0 not at all. A negative n keeps its '-' in front of zero padding ("-07").
std::string ZeroPadInt(int n, int width, char fill);

// `s` without leading and trailing `c`, each run of `c` inside reduced to one.
std::string CollapseChar(std::string_view s, char c);

std::string KeepChars(std::string_view s, const CharSet& chars);
std::string DropChars(std::string_view s, const CharSet& chars);
std::string DropChar(std::string_view s, char c);
std::string ReplaceCharsInSet(std::string_view s, const CharSet& chars, char c);

// Replaces the next qualifying occurrence of `find` at or after `pos` (0 is taken as 1). With wholeWord both
// neighbours of an occurrence must be in `delims` (an empty set accepts any neighbour). On a replacement `pos`
// moves behind the inserted text; when nothing qualifies `s` comes back unchanged and `pos` becomes 0.
std::string ReplaceNext(std::string_view find, std::string_view repl, std::string_view s, bool wholeWord,
                        bool matchCase, const CharSet& delims, int& pos);

// Every qualifying occurrence replaced, left to right; inserted text is never searched again.
std::string ReplaceText(std::string_view find, std::string_view repl, std::string_view s, bool wholeWord,
                        bool matchCase, const CharSet& delims);

// ReplaceText, case-sensitive, not whole words.
std::string ReplaceAll(std::string_view find, std::string_view repl, std::string_view s);

// A count and its noun for a message, the noun singular for one: Counted(1, "sample") is "1 sample",
// Counted(4000, "sample") "4000 samples". `plural` for a noun that does not just add "s".
std::string Counted(std::int64_t n, std::string_view noun, std::string_view plural = {});

// Text from a file, fit to be quoted in a message: at most `maxChars` characters (an ellipsis "..." marks a cut),
// every control or non-printable character and every byte that is not valid UTF-8 shown as '?'.
std::string MessageExcerpt(std::string_view text, std::size_t maxChars = 40);

}  // namespace common
