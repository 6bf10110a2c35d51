// The input-format table holds every fact of a file type: its position is its code, its row says where its options
// are kept, and the range of the stored default follows the number of rows.

#include "analysis/shell/convert/format_settings.h"
#include "analysis/shell/input_formats.h"
#include "analysis/shell/preference_keys.h"
#include "analysis/shell/system_ini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace shell::convert {
namespace {

// Walks the whole table and checks that each row is complete in itself: a dialog that lets the
// user change options is useless unless the row also says where those options are stored.
TEST(FormatTable, EveryRowHasItsCodeItsStepsAndAPlaceForWhatItsDialogChanges) {
    const std::vector<InputFormatInfo> formats = InputFormats("dat");
    // The count and the table come from separate calls, and the stored default is range-checked
    // against the count, so the two must agree.
    ASSERT_EQ(static_cast<int>(formats.size()), InputFormatCount());
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const InputFormatInfo& f = formats[i];
        SCOPED_TRACE(f.title);
        // Codes start at 1 and indexes at 0, so the row of code 8 is formats[7]; the tests below
        // index the table that way. Inserting a row in the middle shifts every later code.
        EXPECT_EQ(f.code, static_cast<int>(i) + 1);  // the Open dialog's filter index and the stored default
        EXPECT_FALSE(f.extension.empty());
        // The first type loads directly; every other one converts.
        EXPECT_EQ(f.recognize == nullptr, i == 0);
        EXPECT_EQ(f.convert == nullptr, i == 0);
        const FormatSettings& s = f.settings;
        // Each dialog kind needs its own members of the settings. The data-format dialog needs no
        // section, while a row without a dialog or with only a preview has nothing to keep and is
        // not checked.
        switch (f.dialog) {
            case DialogKind::kColumns:
                EXPECT_TRUE(s.columns && s.section);
                break;
            case DialogKind::kEctopic:
                EXPECT_TRUE(s.ectopic && s.section);
                break;
            case DialogKind::kLogger:
                EXPECT_TRUE(s.storeMore && s.section);
                break;
            case DialogKind::kDataFormat:
                EXPECT_TRUE(s.storeMore);
                break;
            case DialogKind::kNone:
            case DialogKind::kPreview:
                break;
        }
    }
}

// Which options a type keeps when its dialog is confirmed; the rest come back as stored before.
enum Kept : unsigned {
    // One bit per option group, so a case can combine them: kColumn | kOffset is 3, and kColumns
    // is 1 + 2 + 4 + 8 = 15.
    kNothing = 0,
    kColumn = 1,
    kOffset = 2,
    kGain = 4,
    kDataFormat = 8,
    kEct = 16,
    kColumns = kColumn | kOffset | kGain | kDataFormat,
};

struct SettingsCase {
    int code;
    unsigned kept;
    std::vector<std::string> written;  // "Section/key" in the order written
};

// The order of the four keys matters, because the test compares the written list element by
// element.
std::vector<std::string> ColumnKeys(const std::string& section) {
    return {section + "/RRI column", section + "/offset", section + "/gain", section + "/ECG format"};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row per code, and the number of rows must equal that of the table, so a new file type needs
// a row here too. What is kept and what is written can differ: code 4 keeps all column options but
// writes no key, and codes 12 and 13 each write both the Chart and the Text section.
std::vector<SettingsCase> SettingsCases() {
    const std::vector<std::string> burdickEct{"Burdick Format/remove ect", "Burdick Format/max. dRRI"};
    const std::vector<std::string> chartAndText = Join(ColumnKeys("Chart Format"), ColumnKeys("Text Format"));
    return {
        {1, kNothing, {}},
        {2, kColumns | kEct, Join(ColumnKeys("Burdick Format"), burdickEct)},
        {3, kNothing, {}},
        {4, kColumns, {}},
        {5, kNothing, {}},
        {6, kNothing, {}},
        {7, kColumn | kOffset, {"Mini-Logger Format/offset", "Mini-Logger Format/RRI column"}},
        {8, kEct, {"Mortara Format/remove ect", "Mortara Format/max. dRRI", "Mortara Format/nr. RRI"}},
        {9, kColumns, ColumnKeys("CSV Format")},
        {10, kNothing, {}},
        {11, kDataFormat, {}},
        {12, kColumns, chartAndText},
        {13, kColumns, chartAndText},
        {14, kNothing, {}},
    };
}

TEST(FormatTable, EachTypeKeepsAndWritesItsOwnOptions) {
    const std::vector<InputFormatInfo> formats = InputFormats("dat");
    ASSERT_EQ(SettingsCases().size(), formats.size());
    // All options are set, including scale, sampling rate and nr. RRI, which have no Kept bit. If
    // a type stored one it should not keep, the full comparison below would show it.
    Options changed;
    changed.column = 3;
    changed.offset = 4;
    changed.gain = 5.5;
    changed.dataFormat = kHeartRate;
    changed.removeEct = true;
    changed.maxDRRI = 33;
    changed.scale = 7;
    changed.samplingRate = 500;
    changed.nrRRI = 12;
    for (const SettingsCase& c : SettingsCases()) {
        const FormatSettings& format = formats[static_cast<std::size_t>(c.code - 1)].settings;
        SCOPED_TRACE(c.code);
        // A fresh session for each case, so nothing stored by one type can reach the next.
        AnalysisSession session;
        // Must be read before StoreOptions: it holds the earlier values, and only the kept ones
        // are then overwritten. For code 7 the column becomes 3 and the offset 4, while the gain
        // stays as it was.
        Options expected = StoredOptions(session, format, "/data/source.src");
        EXPECT_EQ(expected.sourceName, "source.src");
        StoreOptions(session, format, changed);
        if (c.kept & kColumn) expected.column = changed.column;
        if (c.kept & kOffset) expected.offset = changed.offset;
        if (c.kept & kGain) expected.gain = changed.gain;
        if (c.kept & kDataFormat) expected.dataFormat = changed.dataFormat;
        if (c.kept & kEct) {
            expected.removeEct = changed.removeEct;
            expected.maxDRRI = changed.maxDRRI;
        }
        EXPECT_EQ(StoredOptions(session, format, "/data/source.src"), expected);

        common::IniFile ini;
        WriteFormatSettings(ini, session, format);
        std::vector<std::string> written;
        // Lists the keys grouped by section, in the order the ini object returns them.
        for (const std::string& section : ini.Sections())
            for (const std::string& key : ini.Keys(section)) written.push_back(section + "/" + key);
        EXPECT_EQ(written, c.written);
    }
}

// Options that come from elsewhere than the type's dialog section.
TEST(FormatTable, StoredOptionsReadWhatTheFileTypeKeepsElsewhere) {
    const std::vector<InputFormatInfo> formats = InputFormats("dat");
    AnalysisSession session;
    session.system.MortaraSamplingRate = 250;
    session.system.MortaraNrRRI = 7;
    session.system.Zymed.EcgFormat = 1;
    session.system.TextScale = 8;
    // Index 7 is code 8, index 13 is code 14 and index 10 is code 11.
    const Options mortara = StoredOptions(session, formats[7].settings, "m.txt");
    EXPECT_EQ(mortara.samplingRate, 250);
    EXPECT_EQ(mortara.nrRRI, 7);
    const Options zymed = StoredOptions(session, formats[13].settings, "z.txt");
    EXPECT_EQ(zymed.dataFormat, 1);
    EXPECT_DOUBLE_EQ(zymed.scale, 8);
    Options polar;
    polar.dataFormat = kHeartRate;
    StoreOptions(session, formats[10].settings, polar);
    EXPECT_EQ(pref::Get(session.settings.CommonSettings, pref::common::PolarDataFormat), 1);
}

// The stored default input format accepts every row of the table and nothing past it.
TEST(FormatTable, StoredDefaultRangeFollowsTheTable) {
    const int count = InputFormatCount();
    // Both ends of the valid range and the first value beyond each: with 14 rows, 1 and 14 are
    // accepted, 15 and 0 are not.
    for (int code : {1, count, count + 1, 0}) {
        common::IniFile ini;
        ini.WriteInt(ini_key::kSystem, ini_key::kDefaultFormat, code);
        AnalysisSession session;
        // Differs from every code tried and from the fallback 1, so a value left untouched by the
        // reading would fail the check.
        session.facts.InputFormat = 5;
        const std::vector<std::string> repaired = ReadSystemSettings(ini, session);
        const bool valid = code >= 1 && code <= count;
        EXPECT_EQ(session.facts.InputFormat, valid ? code : 1) << code;
        // A rejected code is both replaced by 1 and reported under its section and key; an
        // accepted one must not be reported.
        const bool noted = std::find(repaired.begin(), repaired.end(), "System/default format") != repaired.end();
        EXPECT_EQ(noted, !valid) << code;
    }
}

}  // namespace
}  // namespace shell::convert
