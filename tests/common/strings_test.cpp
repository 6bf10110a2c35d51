#include "common/strings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

namespace {

using common::CharSet;
using common::MakeCharSet;
using common::MessageExcerpt;

TEST(StringSearch, PosFromAndLastPos) {
    struct Case {
        const char* sub;
        const char* s;
        int from;
        bool ignoreCase;
        int want;
    };
    const Case cases[] = {
        {"b", "abcb", 0, false, 2}, {"b", "abcb", 1, false, 2},  // From 1 equals From 0
        {"b", "abcb", 3, false, 4},                              // the second b
        {"b", "abcb", 5, false, 0},                              // past the end: empty tail
        {"B", "abcb", 0, false, 0}, {"B", "abcb", 3, true, 4},  {"", "abc", 0, false, 0}, {"abc", "ab", 0, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::PosFrom(c.sub, c.s, c.from, c.ignoreCase), c.want)
            << c.sub << " in " << c.s << " from " << c.from;

    EXPECT_EQ(common::LastPos("b", "abcb", false), 4);
    EXPECT_EQ(common::LastPos("", "abcb", false), 0);
    EXPECT_EQ(common::LastPos("b", "", false), 0);
    EXPECT_EQ(common::LastPos("cb", "abcb", false), 3);
    EXPECT_EQ(common::LastPos("bcbx", "abcb", false), 0);  // must lie wholly inside S
    EXPECT_EQ(common::LastPos("CB", "abcb", true), 3);
}

TEST(StringSearch, WordPosAndContainsWord) {
    EXPECT_TRUE(common::ContainsWord("HR", "mean HR 72"));
    EXPECT_FALSE(common::ContainsWord("HR", "HRV only"));
    EXPECT_TRUE(common::ContainsWord("HR", "HRV and HR"));  // a later occurrence qualifies
    EXPECT_TRUE(common::ContainsWord("HR", "HR"));          // both ends are boundaries

    const CharSet delims = MakeCharSet(" ,;");
    EXPECT_EQ(common::WordPos("RR", "xRR,RR;", delims), 5);
    EXPECT_EQ(common::WordPos("RR", "RRR", delims), 0);
    EXPECT_EQ(common::WordPos("", "a b", delims), 0);

    // A long run of non-qualifying occurrences ends (no search from every character).
    std::string many(200000, 'a');
    many += " a";
    EXPECT_EQ(common::WordPos("a", many, MakeCharSet(" ")), 200002);
}

TEST(StringSplit, BeforeAndAfter) {
    EXPECT_EQ(common::TextBefore(" ", "AWAKE Period"), "AWAKE");
    EXPECT_EQ(common::TextBefore(" ", "AWAKE"), "AWAKE");
    EXPECT_EQ(common::TextAfter(" ", "AWAKE Period"), "Period");
    EXPECT_EQ(common::TextAfter(" ", "AWAKE"), "");
    EXPECT_EQ(common::TextAfter("::", "a::b::c"), "b::c");  // behind the whole separator
    EXPECT_EQ(common::TextBefore(",", "a,b,c", 3), "a,b");  // the hit at or after From
    EXPECT_EQ(common::TextBeforeLast("\\", "C:\\data\\rec.rri"), "C:\\data");
    EXPECT_EQ(common::TextAfterLast("\\", "C:\\data\\rec.rri"), "rec.rri");
    EXPECT_EQ(common::TextBeforeLast(".", "no separator"), "no separator");
    EXPECT_EQ(common::TextAfterLast(".", "no separator"), "");
}

TEST(StringPadding, PadTextAndZeroPadInt) {
    EXPECT_EQ(common::PadText("5", -3, '0'), "005");
    EXPECT_EQ(common::PadText("5", 3, '.'), "5..");
    EXPECT_EQ(common::PadText("abcde", 3, '0'), "abcde");  // never cut
    EXPECT_EQ(common::PadText("abcde", -3, '0'), "abcde");
    // A table field keeps its column while the text is shorter, else one blank parts it from the field before.
    EXPECT_EQ(common::ColumnField("45.123", 12), "      45.123");
    EXPECT_EQ(common::ColumnField("12345.678901", 12), " 12345.678901");
    EXPECT_EQ(common::ColumnField("6320.3100585938", 12), " 6320.3100585938");
    EXPECT_EQ(common::ColumnField("", 3), "   ");
    EXPECT_EQ(common::ZeroPadInt(7, 2, '0'), "07");
    EXPECT_EQ(common::ZeroPadInt(0, 2, '0'), "00");
    EXPECT_EQ(common::ZeroPadInt(123, 2, '0'), "123");
    EXPECT_EQ(common::ZeroPadInt(7, -3, ' '), "7  ");
    EXPECT_EQ(common::ZeroPadInt(42, 0, '0'), "42");
    EXPECT_EQ(common::ZeroPadInt(70000, 6, '0'), "070000");  // beyond 16 bits
    EXPECT_EQ(common::ZeroPadInt(-7, 3, '0'), "-07");
}

TEST(StringFilters, CollapseKeepDropReplace) {
    EXPECT_EQ(common::CollapseChar("  812   790 ", ' '), "812 790");
    EXPECT_EQ(common::CollapseChar("    ", ' '), "");
    EXPECT_EQ(common::CollapseChar("a\t\tb", '\t'), "a\tb");
    EXPECT_EQ(common::KeepChars("12:30:05", MakeCharSet("0123456789")), "123005");
    EXPECT_EQ(common::DropChars("1 2\t3", MakeCharSet(" \t")), "123");
    EXPECT_EQ(common::DropChar("lap\tnote\t", '\t'), "lapnote");
    EXPECT_EQ(common::ReplaceCharsInSet("a;b,c", MakeCharSet(";,"), ' '), "a b c");
    EXPECT_TRUE(common::CharInText(',', "1,5"));
    EXPECT_FALSE(common::CharInText('.', "1,5"));
}

TEST(StringReplace, ReplaceAllAndText) {
    EXPECT_EQ(common::ReplaceAll(".", ",", "1.234.5"), "1,234,5");
    EXPECT_EQ(common::ReplaceAll("a", "aa", "banana"), "baanaanaa");  // inserted text is not searched again
    EXPECT_EQ(common::ReplaceAll("x", "y", "abc"), "abc");
    EXPECT_EQ(common::ReplaceAll("", "y", "abc"), "abc");
    EXPECT_EQ(common::ReplaceAll("ab", "", "aabbab"), "ab");
    const CharSet blank = MakeCharSet(" ");
    EXPECT_EQ(common::ReplaceText("HR", "RR", "HR HRV HR", true, true, blank), "RR HRV RR");
    EXPECT_EQ(common::ReplaceText("hr", "RR", "HR HRV hr", true, false, blank), "RR HRV RR");
    EXPECT_EQ(common::ReplaceText("hr", "RR", "HR HRV hr", false, true, CharSet{}), "HR HRV RR");
    // Whole word with an empty delimiter set accepts any neighbour.
    EXPECT_EQ(common::ReplaceText("R", "x", "RRV", true, true, CharSet{}), "xxV");
}

TEST(StringReplace, ReplaceNextKeepsTheWholeTail) {
    const std::string tail(100000, 'z');
    int pos = 0;
    const std::string out = common::ReplaceNext("a", "bc", "a" + tail, false, true, CharSet{}, pos);
    EXPECT_EQ(out, "bc" + tail);
    EXPECT_EQ(pos, 3);  // behind the inserted text
    pos = 3;
    EXPECT_EQ(common::ReplaceNext("a", "bc", out, false, true, CharSet{}, pos), out);
    EXPECT_EQ(pos, 0);
}

// ReplaceText is built in one pass; it must agree with ReplaceNext applied until nothing qualifies.
TEST(StringReplace, ReplaceTextAgreesWithRepeatedReplaceNext) {
    std::mt19937 rng(7);
    const std::string alphabet = "ab ,";
    const CharSet delims = MakeCharSet(" ,");
    for (int round = 0; round < 3000; ++round) {
        auto randomText = [&](int maxLen) {
            std::string t;
            const int n = static_cast<int>(rng() % static_cast<unsigned>(maxLen + 1));
            for (int i = 0; i < n; ++i) t += alphabet[rng() % alphabet.size()];
            return t;
        };
        const std::string s = randomText(14);
        std::string find = randomText(3);
        if (find.empty()) find.push_back('a');
        const std::string repl = randomText(3);
        const bool whole = rng() % 2;
        const bool match = rng() % 2;
        const CharSet set = (rng() % 3 == 0) ? CharSet{} : delims;

        std::string expect = s;
        int pos = 1;
        for (;;) {
            std::string next = common::ReplaceNext(find, repl, expect, whole, match, set, pos);
            if (pos == 0) break;
            expect = next;
        }
        ASSERT_EQ(common::ReplaceText(find, repl, s, whole, match, set), expect)
            << "s='" << s << "' find='" << find << "' repl='" << repl << "' whole=" << whole;
    }
}

TEST(StringCase, UpperTextFollowsTheLocaleAndKeepsLength) {
    EXPECT_EQ(common::UpperText("data file: rec01.rri"), "DATA FILE: REC01.RRI");
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_EQ(common::UpperText("\xC3\xA9t\xC3\xA9"), "\xC3\x89T\xC3\x89");  // été, UTF-8
    EXPECT_EQ(common::UpperText("\xE9t\xE9"), "\xC9T\xC9");                  // été, Latin-1
    // U+0131 (dotless i, 2 bytes) upper-cases to 'I' (1 byte): kept, so positions stay valid.
    EXPECT_EQ(common::UpperText("\xC4\xB1x"), "\xC4\xB1X");
    EXPECT_EQ(common::PosFrom("T\xC3\x89", "\xC3\xA9t\xC3\xA9", 0, true), 3);
    std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace

TEST(Counted, TheNounIsSingularForOne) {
    EXPECT_EQ(common::Counted(1, "sample"), "1 sample");
    EXPECT_EQ(common::Counted(-1, "byte"), "-1 byte");
    EXPECT_EQ(common::Counted(0, "value"), "0 values");
    EXPECT_EQ(common::Counted(4000, "sample"), "4000 samples");
    EXPECT_EQ(common::Counted(1, "entry", "entries"), "1 entry");
    EXPECT_EQ(common::Counted(2, "entry", "entries"), "2 entries");
}

TEST(MessageExcerpt, QuotesAtMost40PrintableCharacters) {
    struct Row {
        std::string text, shown;
    };
    const Row rows[] = {
        {"1590 778,5", "1590 778,5"},
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10), "?PNG??????"},  // binary bytes and controls
        {"Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x80\x94 ok",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x80\x94 ok"},                       // UTF-8 kept
        {"\xc3(\xe2\x82 \xf0\x9f\x98", "?(?? ???"},  // broken sequences: one ? a byte
        {"\xc2\x85tab\there", "?tab here"},          // C1 control; TAB as a blank
        {std::string(41, 'x'), std::string(40, 'x') + "..."},
        {std::string(40, 'x'), std::string(40, 'x')},
    };
    for (const Row& r : rows) EXPECT_EQ(MessageExcerpt(r.text), r.shown) << r.text;
}
