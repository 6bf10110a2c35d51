// Every converter with the settings a fresh installation ships: the small example of each format converts with
// only what its dialog lets the user change, and the loader opens what was written.

#include "analysis/shell/convert/format_settings.h"
#include "analysis/shell/convert/output_files.h"
#include "analysis/shell/default_settings.h"
#include "analysis/shell/input_formats.h"
#include "analysis/shell/recording_load.h"
#include "analysis/shell/system_ini.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace shell::convert;
using test_support::TempDir;

// Puts a carriage return before each line feed, so the examples can be written with a plain \n:
// "a\nb" becomes "a\r\nb". Text that already holds \r\n would get a second \r.
std::string CrLf(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A Mortara export: four title lines, a dashed line, 17 header lines, the table header and its underline.
std::string Mortara(std::string_view table) {
    std::string s =
        "Mortara export\n\n\nPatient demographics\n------\nPatient Name: Smith/John\nPatient ID: 1\n"
        "Record Date: 12/03/2004\nSex: M\n";
    for (int i = 0; i < 6; ++i) s += "Note\n";
    s += "Start Time: 22:15:00\n";
    for (int i = 0; i < 6; ++i) s += "x: y\n";
    s += "Num Time label Fail\n--- ---- ----- ----\n";
    s += table;
    return s;
}

// One small source per format and what the session must hold once the converted file is loaded.
struct InstalledCase {
    const char* name;
    // Counts from 1. It picks the format from the list and is also the code handed to the loader.
    int code;
    std::string source;
    std::function<void(Options&)> dialog;  // only what the format's dialog edits
    // Expected intervals in ms, compared exactly.
    std::vector<float> rr;
    int markers = 0;
};

// A dialog confirmed without a change. It is not nullptr, because nullptr marks a format that has
// no dialog and the test checks that difference.
void Unchanged(Options&) {}

// The expected values follow from each source. Mortara times step by 160 and give 800, so a unit
// is 5 ms. MiniAnalysis times differ by 800, 50, 800 and 800, and the 50 is dropped. Zymed's 60
// and 140 are 480 and 1120 ms, together 1600, and come out as two intervals of 800. The 3100 of
// MiniLogger is missing from the intervals and one marker is expected. Chart and Text cut 812.7 to
// 812.
const InstalledCase kInstalled[] = {
    {"Burdick",
     2,
     "Msec,Beat,RR,HR\n0,1,800,75\n800,2,970,80\n1770,3,760,79\n",
     [](Options& o) { o.removeEct = true; },  // 970 leaves 800 +- 20 %: 60000 / 80
     {800, 750, 760}},
    {"Reynolds", 3, "0.000 0.800 1\n12.345 0.812 1\n13.245 -0.9 1\n16.745 3.5 1\n", Unchanged, {812, 900, 3000}},
    {"Finometer", 4, "Time,HR,RR\n0.0,75,0.800\n0.8,74,0.810\n1.61,76,0.790\n", nullptr, {800, 810, 790}},
    {"FreezeFramer", 5, "FF\nfaTrendIBI\n812\n790\nfaTrendTRG\n700\n", nullptr, {812, 790}},
    {"MiniAnalysis", 6, "1\t1,000\n2\t1,800\n3\t1,850\n4\t2,650\n5\t3,450\n", nullptr, {800, 800, 800}},
    {"MiniLogger",
     7,
     "# Logger\n# ON time: 01/02/2004 22:15:00\n#-----\n800\n3100\n790\n805\n",
     Unchanged,
     {800, 790, 805},
     1},
    {"Mortara", 8, Mortara("1 1000 0 0\n2 1160 0 0\n3 1320 0 0\n4 1480 0 0\n"), Unchanged, {800, 800, 800}},
    {"Csv", 9, "1000;1\n1850;1\n2700;1\n3500;1\n", [](Options& o) { o.dataFormat = kRunningTime; }, {850, 850, 800}},
    {"NerveExpress",
     10,
     "<HRV>\n<RECORDS>\n<date>01.02.2004</date>\n<DATA>\nd 0.812\nd 0.790\nd 0.805\n</DATA>\n",
     nullptr,
     {812, 790, 805}},
    {"Polar",
     11,
     "[Params]\nDate=20040102\nStartTime=10:15:30.0\n[IntTimes]\n0:01:00.0\t1\n\n[HRData]\n800\n810\n790\n",
     Unchanged,
     {800, 810, 790},
     1},
    {"Chart", 12, "812.7\n790\n805\n", Unchanged, {812, 790, 805}},
    {"Text", 13, "812.7\n790\n805\n", Unchanged, {812, 790, 805}},
    {"Zymed", 14, "Study 1\nQ 0\nQ 100\nV 60\nQ 140\n", Unchanged, {800, 800, 800}},  // 8 ms per unit
};

class InstalledSettings : public ::testing::TestWithParam<InstalledCase> {};

// Takes the way of a real conversion: installed settings, recognition, dialog, conversion,
// writing, loading. The asserts stop a case at the first refusal, since the later steps need its
// result.
TEST_P(InstalledSettings, TheExampleConvertsAndLoads) {
    const InstalledCase& c = GetParam();
    shell::AnalysisSession session;
    session.settings.CommonSettings = shell::DefaultCommonSettings();
    common::IniFile ini = common::IniFile::Parse(shell::DefaultSystemSettingsText(0));
    EXPECT_TRUE(shell::ReadSystemSettings(ini, session).empty());

    // Codes start at 1 and the list at 0, so code 2 (Burdick) is element 1.
    const shell::InputFormatInfo format = shell::InputFormats("dat")[static_cast<std::size_t>(c.code - 1)];
    ASSERT_EQ(format.dialog == DialogKind::kNone, c.dialog == nullptr) << "the case's dialog does not match";
    TempDir dir;
    const std::string source = CrLf(c.source);
    const std::string path = dir.Write("example.src", source);
    const Recognition r = format.recognize(source, path, StoredOptions(session, format.settings, path));
    ASSERT_FALSE(r.refusal) << r.refusal->detail;
    // The dialog edits what recognition returned, not the stored options, so values read from the
    // source itself reach the conversion.
    Options options = r.options;
    if (c.dialog) c.dialog(options);
    const Conversion out = format.convert(source, options);
    ASSERT_FALSE(out.refusal) << out.refusal->detail;

    // Without an output name from the converter, example.src leads to example.RRI in the same
    // folder.
    const std::string rri = RriPathFor(path, out.outputName);
    WriteTogether(OutputFiles(rri, out, path));
    shell::LoadRecording(session, {rri, c.code, ""});
    EXPECT_EQ(session.beats.BeatRR, c.rr);
    EXPECT_EQ(session.markers.EventMarkerCount(), c.markers);
}

// The case name becomes the last part of the test name, so it must be unique and hold letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(EveryFormat, InstalledSettings, ::testing::ValuesIn(kInstalled),
                         [](const auto& info) { return std::string(info.param.name); });

// Without its own offset the text converter skips the lines the CSV converter skips.
TEST(InstalledSettings, TextOffsetFallsBackToTheCsvOffset) {
    for (const auto& [text, offset] : {std::pair{"[CSV Format]\r\noffset=3\r\n", 3},
                                       std::pair{"[CSV Format]\r\noffset=3\r\n[Text Format]\r\noffset=5\r\n", 5}}) {
        shell::AnalysisSession session;
        common::IniFile ini = common::IniFile::Parse(text);
        shell::ReadSystemSettings(ini, session);
        EXPECT_EQ(session.system.Text.Offset, offset) << text;
        // Element 12 is code 13, the text format. The offset must reach the options a conversion
        // starts from, not just the session.
        EXPECT_EQ(StoredOptions(session, shell::InputFormats("dat")[12].settings, "x.dat").offset, offset) << text;
    }
}

}  // namespace
