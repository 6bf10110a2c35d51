// The format table: the Open dialog's order follows the rows' descriptions, and MissingFacts names what a row lacks
// (the window layer's test checks every row of the program with it once the windows are installed).

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "prep/import/formats.h"
#include "prep/import/import_settings.h"

namespace {

namespace fs = std::filesystem;
using importer::ExtensionRule;
using importer::FormatInfo;

TEST(FormatTable, FilterOrderFollowsTheDescriptionsWithoutCase) {
    // The Open dialog's list and the Default Input Format menu as the program offers them: AcqKnowledge, the two
    // binary formats, Cardiax, CODAS, Custo med, Data Translation, Dataquest, DSI ASCII and raw, ... Vitaport.
    const std::vector<int> expected = {8, 1,  2,  9,  11, 23, 7,  16, 20, 19, 17, 6,
                                       4, 10, 18, 12, 22, 15, 14, 21, 5,  13, 3};
    std::vector<int> codes;
    for (const FormatInfo* f : importer::FormatsInFilterOrder()) codes.push_back(f->code);
    EXPECT_EQ(codes, expected);
    for (int i = 0; i < importer::kFormatCount; ++i) {
        const int code = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(importer::FilterIndexOf(code), i + 1) << code;
        EXPECT_EQ(importer::CodeOfFilterIndex(i + 1), code);
    }
    EXPECT_EQ(importer::FilterIndexOf(importer::kFormatCount + 1), std::nullopt);
    EXPECT_EQ(importer::CodeOfFilterIndex(0), std::nullopt);
}

TEST(FormatTable, BuiltInRowsLackOnlyTheWindowThatTheWindowLayerInstalls) {
    for (const FormatInfo& f : importer::Formats())
        EXPECT_EQ(importer::MissingFacts(f), (std::vector<std::string>{"window"})) << f.code;
}

bool NoWindow(importer::ImportWindowContext&, const FormatInfo&, const fs::path&, const importer::Recognition&) {
    return false;
}

TEST(FormatTable, MissingFactsNamesWhatARowLacks) {
    struct Case {
        const char* name;
        std::function<void(FormatInfo&)> change;
        std::vector<std::string> missing;
    };
    const std::vector<Case> cases = {
        {"complete", [](FormatInfo&) {}, {}},
        {"no window", [](FormatInfo& f) { f.window = nullptr; }, {"window"}},
        {"a section without keys", [](FormatInfo& f) { f.continueKeys = 0; }, {"keys"}},
        {"keys without a section", [](FormatInfo& f) { f.section = ""; }, {"keys"}},
        {"an entry left open without a rule",
         [](FormatInfo& f) {
             f.description = "Stand-in format (*.";
             f.pattern = "*.";
         },
         {"extension"}},
        {"a rule with a closed entry",
         [](FormatInfo& f) { f.extension = ExtensionRule::kTxtExtension; },
         {"extension"}},
        {"a pattern left open", [](FormatInfo& f) { f.pattern = "*."; }, {"extension"}},
        {"the user's extension, complete",
         [](FormatInfo& f) {
             f.description = "Stand-in format (*.";
             f.pattern = "*.";
             f.extension = ExtensionRule::kEcgExtension;
             f.menuCaption = "Stand-in format (*.SIF)";
         },
         {}},
        {"no menu item", [](FormatInfo& f) { f.menuName = ""; }, {"menu"}},
        {"no wrong-file texts", [](FormatInfo& f) { f.kindText = nullptr; }, {"texts"}},
        {"nothing but a code",
         [](FormatInfo& f) {
             f = FormatInfo{f.code, "",      "",     ExtensionRule::kPattern, "", "", "", 0, "", {"", "", "", ""},
                            false,  nullptr, nullptr};
         },
         {"window", "extension", "menu", "texts"}},
    };
    for (const Case& c : cases) {
        FormatInfo f = *importer::FindFormat(importer::kFormatAcqKnowledge);
        f.window = NoWindow;
        c.change(f);
        EXPECT_EQ(importer::MissingFacts(f), c.missing) << c.name;
    }
}

}  // namespace
