// Typed keys over the 300-integer tables: each encoding reads and writes as its kind says.

#include "analysis/shell/default_settings.h"
#include "analysis/shell/preference_keys.h"
#include "analysis/shell/settings_store.h"
#include "tests/analysis/shell/stored_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace shell {
namespace {

namespace pk = pref;

// The stored value 2 tells the two on/off encodings apart. NoBack and ShowGrid are on only at
// exactly 1, while TimeAxisHMS is on at any non-zero value.
TEST(PreferenceKeys, FlagsAreOnOnlyAtOneAndSwitchesAtAnyNonZero) {
    PreferenceSet t{};
    qumo_test::Stored(t, pk::tacho::NoBack.index) = 2;
    EXPECT_FALSE(pk::Get(t, pk::tacho::NoBack));  // a flag stored as 2 reads as off ...
    // Reading a flag and writing it back is not lossless: 2 reads as false, and false is stored as
    // 0, so the odd value is gone after one round trip.
    pk::Set(t, pk::tacho::NoBack, pk::Get(t, pk::tacho::NoBack));
    EXPECT_EQ(qumo_test::Stored(t, pk::tacho::NoBack.index), 0);  // ... and is written back as 0
    CommonTable c{};
    qumo_test::Stored(c, pk::common::TimeAxisHMS.index) = 2;
    EXPECT_TRUE(pk::Get(c, pk::common::TimeAxisHMS));
    qumo_test::Stored(c, pk::common::ShowGrid.index) = 2;
    EXPECT_FALSE(pk::Get(c, pk::common::ShowGrid));
}

// Out-of-range values go to the nearest end, both when read and when written. The upper ends
// differ by kind: a direction stops at 6 (17 reads as 6), a pattern at 7 (9 is stored as 7).
TEST(PreferenceKeys, DirectionsAndPatternsFromADamagedFileAreClamped) {
    PreferenceSet t{};
    qumo_test::Stored(t, pk::tacho::GradientDirection.index) = 17;
    qumo_test::Stored(t, pk::histogram::Pattern.index) = -3;
    EXPECT_EQ(pk::Get(t, pk::tacho::GradientDirection), 6);
    EXPECT_EQ(pk::Get(t, pk::histogram::Pattern), 0);
    pk::Set(t, pk::fft::UlfPattern, 9);
    EXPECT_EQ(qumo_test::Stored(t, pk::fft::UlfPattern.index), 7);
}

// The cell holds the real times 10000, so 1.2345 becomes 12345.
TEST(PreferenceKeys, ScaledRealsRoundTripAndClampInsteadOfWrapping) {
    PreferenceSet t{};
    pk::Set(t, pk::tacho::Scaled25, 1.2345);
    EXPECT_EQ(qumo_test::Stored(t, 25), 12345);
    EXPECT_DOUBLE_EQ(pk::Get(t, pk::tacho::Scaled25), 1.2345);
    // 1e9 times 10000 is 1e13, far above the 32-bit maximum of 2147483647. The cell must stick at
    // the limit, because a wrapped value could even change sign.
    pk::Set(t, pk::tacho::Scaled25, 1e9);
    EXPECT_EQ(qumo_test::Stored(t, 25), std::numeric_limits<std::int32_t>::max());
    pk::Set(t, pk::tacho::Scaled25, -1e9);
    EXPECT_EQ(qumo_test::Stored(t, 25), std::numeric_limits<std::int32_t>::min());
}

TEST(PreferenceKeys, ColoursKeepRgbAndSystemColours) {
    PreferenceSet t{};
    pk::Set(t, pk::tacho::Plot, pk::Colour::Rgb(255, 128, 64));
    EXPECT_EQ(qumo_test::Stored(t, 0), 4227327);  // 255 + 256 x 128 + 65536 x 64
    const pk::Colour c = pk::Get(t, pk::tacho::Plot);
    EXPECT_EQ(c.Red(), 255);
    EXPECT_EQ(c.Green(), 128);
    EXPECT_EQ(c.Blue(), 64);
    // The top bit marks a system colour and the low bits carry its index, here 0x0F = 15. The cast
    // keeps the bit pattern, so the cell holds a negative integer.
    qumo_test::Stored(t, 1) = static_cast<std::int32_t>(0x8000000F);  // a system colour (button face)
    EXPECT_TRUE(pk::Get(t, pk::tacho::Panel).IsSystem());
    EXPECT_EQ(pk::Get(t, pk::tacho::Panel).SystemIndex(), 15);
}

TEST(DefaultSettings, TablesAreUsableAsShipped) {
    const CommonTable common = DefaultCommonSettings();
    EXPECT_EQ(pk::Get(common, pk::common::SegmentLength), 300);
    EXPECT_TRUE(pk::Get(common, pk::common::ShowGrid));
    // The range check gets a copy, so the reads of common further down still see the table exactly
    // as shipped. An empty result means the check had nothing to report.
    CommonTable repaired = common;
    EXPECT_TRUE(CheckCommonSettingsRanges(repaired, std::nullopt).empty());
    // The axis pairs are shipped usable (minimum below maximum).
    for (const auto& [lo, hi] : {std::pair{9, 10}, {78, 79}, {11, 12}, {28, 29}, {65, 66}, {72, 73}, {75, 76}})
        EXPECT_LT(qumo_test::Stored(common, lo), qumo_test::Stored(common, hi)) << lo;
    // Set 3 starts out equal to set 1; only set 2 is compared as different.
    EXPECT_EQ(DefaultPreferenceSet(3), DefaultPreferenceSet(1));
    EXPECT_NE(DefaultPreferenceSet(2), DefaultPreferenceSet(1));
    const std::string system = DefaultSystemSettingsText(2);
    // rfind with position 0 can match only at the very start, which makes this a prefix test. The
    // 2 passed above must turn up in the savesett. line.
    EXPECT_EQ(system.rfind("[settings]\r\nsavesett.=2\r\n", 0), 0u);
}

// Cells of a map that two or more keys name without the pair being listed as shared on purpose, as
// "index: name, name".
std::vector<std::string> UnlistedSharedCells(std::span<const pk::MappedKey> map,
                                             std::span<const pk::SharedCell> shared) {
    // Each listed pair goes in both ways round, so the lookup below does not depend on which of
    // the two names the map holds first.
    std::set<std::pair<std::string, std::string>> listed;
    for (const pk::SharedCell& c : shared) {
        listed.emplace(c.first, c.second);
        listed.emplace(c.second, c.first);
    }
    // An ordered map makes the report come out by ascending index, which keeps the expected text
    // stable.
    std::map<int, std::vector<std::string>> byCell;
    for (const pk::MappedKey& k : map) byCell[k.index].push_back(k.name);
    std::vector<std::string> out;
    // Each pair in a cell is judged separately. With three names A, B and C on one cell and only
    // A, B listed, the result holds A, C and B, C.
    for (const auto& [index, names] : byCell)
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                if (!listed.count({names[i], names[j]}))
                    out.push_back(std::to_string(index) + ": " + names[i] + ", " + names[j]);
    return out;
}

TEST(IndexMaps, NoTwoKeysShareACellUnlessListed) {
    EXPECT_EQ(UnlistedSharedCells(pk::PreferenceSetMap(), pk::SharedCells()), std::vector<std::string>{});
    EXPECT_EQ(UnlistedSharedCells(pk::CommonMap(), pk::SharedCells()), std::vector<std::string>{});
    for (const auto map : {pk::PreferenceSetMap(), pk::CommonMap()})
        for (const pk::MappedKey& k : map) {
            EXPECT_GE(k.index, 0) << k.name;
            EXPECT_LT(k.index, kPreferenceSize) << k.name;
        }
    // A new key put on a used cell is caught.
    const pk::MappedKey standIn[] = {{"tacho::Plot", 0}, {"stand_in::Colour", 0}};
    // Without this counter-example, the empty results above could also come from a helper that
    // never reports anything.
    EXPECT_EQ(UnlistedSharedCells(standIn, pk::SharedCells()),
              std::vector<std::string>{"0: tacho::Plot, stand_in::Colour"});
    // Every listed pair does share a cell.
    std::map<std::string, int> index;
    for (const auto map : {pk::PreferenceSetMap(), pk::CommonMap()})
        for (const pk::MappedKey& k : map) index[k.name] = k.index;
    for (const pk::SharedCell& c : pk::SharedCells()) {
        // This has to come before the comparison: operator[] inserts 0 for an unknown name, so two
        // misspelt names would compare as equal.
        ASSERT_TRUE(index.count(c.first) && index.count(c.second)) << c.first << " / " << c.second;
        EXPECT_EQ(index[c.first], index[c.second]) << c.first << " / " << c.second;
    }
}

// The maps hold every key the header declares, each in the map of its table: a key added without its map entry
// would escape the check above.
TEST(IndexMaps, HoldEveryDeclaredKey) {
    // The keys are read from the header's source text, since the program cannot list its own
    // constants. QUMO_SOURCE_DIR must point at the root of the source tree.
    std::ifstream in(std::filesystem::path(QUMO_SOURCE_DIR) / "analysis/shell/preference_keys.h");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();
    // Section headings in the header serve as cut points, so their wording and order are part of
    // what this test relies on.
    const auto setStart = header.find("// ---- A preference set.");
    const auto commonStart = header.find("// ---- The common settings.");
    const auto mapStart = header.find("// ---- The index maps");
    ASSERT_TRUE(setStart < commonStart && commonStart < mapStart);
    const auto declared = [&](std::size_t from, std::size_t to) {
        std::set<std::pair<std::string, int>> keys;
        std::string space;
        std::istringstream lines(header.substr(from, to - from));
        // Patterns are applied line by line, so a declaration must start in the first column and
        // end on the same line. A line declaring A{3}, B{4, 10} yields A with index 3 and B with
        // index 4; the optional second number is ignored.
        const std::regex ns(R"(^namespace (\w+) \{)"), decl(R"(^inline constexpr \w+ ([^;]*);)"),
            entry(R"((\w+)\{(\d+)(, [\d.]+)?\})");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            // The namespace holds until the next one opens, as closing braces are not tracked.
            if (std::regex_search(line, m, ns)) space = m[1];
            if (!std::regex_search(line, m, decl)) continue;
            // Anything behind // is cut off so that words in a comment are not taken for keys. The
            // text needs a named string because the regex iterator points into it.
            const std::string keysText = std::string(m[1]).substr(0, std::string(m[1]).find("//"));
            for (std::sregex_iterator it(keysText.begin(), keysText.end(), entry), end; it != end; ++it)
                keys.emplace(space + "::" + (*it)[1].str(), std::stoi((*it)[2].str()));
        }
        return keys;
    };
    const auto mapped = [](std::span<const pk::MappedKey> map) {
        std::set<std::pair<std::string, int>> keys;
        for (const pk::MappedKey& k : map) keys.emplace(k.name, k.index);
        return keys;
    };
    // Set equality works both ways: it catches a declared key missing from its map, a map entry
    // without a declaration, and a differing index.
    EXPECT_EQ(mapped(pk::PreferenceSetMap()), declared(setStart, commonStart));
    EXPECT_EQ(mapped(pk::CommonMap()), declared(commonStart, mapStart));
    // If the patterns stopped matching and the maps were empty too, the comparisons above would
    // pass on nothing; these floors prevent that.
    EXPECT_GT(pk::PreferenceSetMap().size(), 100u);
    EXPECT_GT(pk::CommonMap().size(), 80u);
}

}  // namespace
}  // namespace shell
