// The rules every converter shares and the per-format rules, each on the smallest text that shows it.

#include "analysis/shell/convert/convert_text.h"
#include "analysis/shell/convert/converter.h"
#include "analysis/shell/rri_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace shell::convert;
using ::testing::HasSubstr;

std::string Crlf(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The first data lines of a converted file, as "T<TAB>RR" texts.
std::string Rri(const Conversion& c) { return c.rri; }

std::int64_t NotRead(const Conversion& c) {
    std::int64_t n = 0;
    for (const Diagnostic& d : c.notices) n += d.count;
    return n;
}

// ---- reading until a keyword stops at the end of the file

struct Truncated {
    const char* name;
    ConvertFn convert;
    const char* text;
    DiagnosticKind kind;
    const char* message;
};

TEST(ConverterRules, KeywordSearchesEndAtTheEndOfTheFile) {
    const Truncated cases[] = {
        {"Polar without [HRData]", ConvertPolar, "[Params]\nDate=1\n", DiagnosticKind::kNotThisFormat,
         "Selected file is not a Polar compatible file!"},
        {"Mortara without its table", ConvertMortara, "a\nb\nc\nPatient demographics\n-\nPatient Name: X\n",
         DiagnosticKind::kNotThisFormat, "Selected file is not a Mortara\u2122 TXT compatible file!"},
        {"Mini-Logger without dashes", ConvertMiniLogger, "# a\n# b\n", DiagnosticKind::kNotThisFormat,
         "Selected file is not a Mini-Logger compatible file!"},
        {"Mini-Logger without data", ConvertMiniLogger, "# a\n#---\nx\n", DiagnosticKind::kNotThisFormat,
         "Selected file is not a Mini-Logger compatible file!"},
        {"Nerve-Express without <DATA>", ConvertNerveExpress, "<HRV>\n<RECORDS>\n<date>1</date>\n",
         DiagnosticKind::kNotThisFormat, "Selected file is not a Nerve-Ekspress\u00ae compatible file!"},
        {"Zymed without a Q line", ConvertZymed, "Study\nV 1\n", DiagnosticKind::kNotThisFormat,
         "Selected file is not a Philips-Zymed compatible file!"},
        {"Mortara table without beats", ConvertMortara,
         "a\nb\nc\nPatient demographics\n-\n\n\n\n\n\n\n\n\n\n\n\n\n\nNum Time label Fail\n---\nx y\n",
         DiagnosticKind::kNoIntervals, kNoIntervalsText},
    };
    for (const Truncated& c : cases) {
        SCOPED_TRACE(c.name);
        const Conversion out = c.convert(Crlf(c.text), Options{});
        ASSERT_TRUE(out.refusal);
        EXPECT_EQ(out.refusal->kind, c.kind);
        EXPECT_EQ(out.refusal->detail, c.message);
        EXPECT_TRUE(out.rri.empty());
    }
    // Freeze-Framer's interval list simply ends with the file when its closing keyword is missing.
    EXPECT_EQ(Rri(ConvertFreezeFramer(Crlf("x\nfaTrendIBI\n800\n"), {})), "800.00\t800.00\r\n");
}

// ---- the header line only with a valid time of day, so the file always loads

TEST(ConverterRules, HeaderOnlyWithATimeOfDay) {
    struct Case {
        const char* name;
        ConvertFn convert;
        const char* text;
        const char* firstLine;
    };
    const Case cases[] = {
        {"Polar without StartTime", ConvertPolar, "Date=20080208\n[HRData]\n800\n900\n", "800.00\t800.00"},
        {"Polar StartTime without fraction", ConvertPolar, "Date=2008\nStartTime=10:15:30\n[HRData]\n800\n900\n",
         "2008\t10:15:30"},
        {"Polar StartTime not a time", ConvertPolar, "Date=2008\nStartTime=soon\n[HRData]\n800\n900\n",
         "800.00\t800.00"},
        {"Mini-Logger without ON time", ConvertMiniLogger, "# x\n#--\n800\n900\n", "800.00\t800.00"},
        {"Mini-Logger ON date only", ConvertMiniLogger, "# ON time: 12/03/2004\n#--\n800\n900\n", "800.00\t800.00"},
        {"Mortara without start time", ConvertMortara,
         "a\nb\nc\nPatient demographics\n-\nRecord Date: 1/2/3\n\n\n\n\n\n\n\n\n\n\n\n\nNum Time label Fail\n-\n1 0 0\n"
         "2 160 0\n3 320 0\n",
         "800.00\t800.00"},
        {"Nerve-Express date", ConvertNerveExpress,
         "<HRV>\n<RECORDS>\n<date>12.03.2004</date>\n<DATA>\n<d>0.8</d>\n"
         "<d>0.9</d>\n</DATA>\n",
         "800.00\t800.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.offset = 2;
        o.nrRRI = 1;
        const Conversion out = c.convert(Crlf(c.text), o);
        ASSERT_FALSE(out.refusal) << out.refusal->detail;
        EXPECT_EQ(out.rri.substr(0, out.rri.find('\r')), c.firstLine);
        EXPECT_NO_THROW(shell::ParseRRIText(out.rri));
    }
}

// ---- values that would divide by zero or go backwards are skipped and counted; one number routine

TEST(ConverterRules, NonPositiveAndMalformedValuesAreSkippedAndCounted) {
    struct Case {
        const char* name;
        ConvertFn convert;
        int dataFormat;
        const char* text;
        const char* rri;
        std::int64_t notRead;
    };
    const Case cases[] = {
        {"CSV heart rate 0", ConvertCsv, kHeartRate, "75;1\n0;1\n60;1\n", "800.00\t800.00\r\n1800.00\t1000.00\r\n", 1},
        {"CSV inf and nan", ConvertCsv, kRRIntervals, "800;1\ninf;1\nnan;1\n900;1\n",
         "800.00\t800.00\r\n1700.00\t900.00\r\n", 2},
        {"CSV running time backwards", ConvertCsv, kRunningTime, "1000;1\n1800;1\n1700;1\n2500;1\n",
         "800.00\t800.00\r\n1600.00\t800.00\r\n", 1},
        {"CSV running-time gap limited", ConvertCsv, kRunningTime, "1000;1\n6000;1\n", "3000.00\t3000.00\r\n", 0},
        {"CSV heart rate ignores the gain", ConvertCsv, kHeartRate, "75;1\n", "800.00\t800.00\r\n", 0},
        {"Polar heart rate 0", ConvertPolar, kHeartRate, "[HRData]\n60\n0\n75\n",
         "1000.00\t1000.00\r\n1800.00\t800.00\r\n", 1},
        {"Polar item not a number ends the data", ConvertPolar, kRRIntervals, "[HRData]\n800\nx\n900\n",
         "800.00\t800.00\r\n", 2},
        {"Zymed heart rate", ConvertZymed, kHeartRate, "Study\nQ 0\nQ 75\n", "800.00\t800.00\r\n", 0},
        {"MiniAnalysis backwards", ConvertMiniAnalysis, 0, "1\t1000\n2\t1800\n3\t1700\n4\t2500\n",
         "1800.00\t800.00\r\n2500.00\t800.00\r\n", 1},
        {"Nerve-Express 0 s", ConvertNerveExpress, 0,
         "<HRV>\n<RECORDS>\n<date>1</date>\n<DATA>\n<d>0</d>\n<d>0.8</d>\n", "800.00\t800.00\r\n", 1},
        // A trend value below 0 would make the written file unreadable: it is passed over (0 is a value).
        {"Freeze-Framer negative trend value", ConvertFreezeFramer, 0, "x\nfaTrendIBI\n800\n-5\n0\n900\nfaTrendTRG\n",
         "800.00\t800.00\r\n800.00\t0.00\r\n1700.00\t900.00\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.gain = 2;
        o.dataFormat = c.dataFormat;
        o.scale = 1;
        const Conversion out = c.convert(Crlf(c.text), o);
        ASSERT_FALSE(out.refusal) << out.refusal->detail;
        const bool gained = c.convert == ConvertCsv && c.dataFormat != kHeartRate;
        if (gained) {  // gain 2 doubles RR and running time alike: compare with gain 1 instead
            o.gain = 1;
            EXPECT_EQ(c.convert(Crlf(c.text), o).rri, c.rri);
        } else {
            EXPECT_EQ(out.rri, c.rri);
        }
        EXPECT_EQ(NotRead(out), c.notRead) << MessageText(out.notices);
    }
}

// ---- truncation of decimal inputs

TEST(ConverterRules, TruncationToleratesBinaryRepresentation) {
    using detail::TruncTolerant;
    EXPECT_EQ(TruncTolerant(1.005 * 1000), 1005);
    EXPECT_EQ(TruncTolerant(812.7), 812);
    EXPECT_EQ(TruncTolerant(812.9999), 812);
    EXPECT_EQ(TruncTolerant(-1.005 * 1000), -1005);
    Options o;
    o.gain = 1000;
    EXPECT_EQ(ConvertText(Crlf("1.005\n0.8127\n"), o).rri,
              " 1.00500000000000E+0003 1005\r\n 1.81700000000000E+0003 812\r\n");
    EXPECT_EQ(detail::ScientificText(0), " 0.00000000000000E+0000");
    EXPECT_EQ(detail::ScientificText(-0.00125), "-1.25000000000000E-0003");
}

// ---- a conversion without a single interval writes nothing

TEST(ConverterRules, NoIntervalsIsARefusal) {
    using Case = std::pair<ConvertFn, const char*>;
    for (const auto& [convert, text] :
         {Case{ConvertPolar, "[HRData]\n0\n"}, Case{ConvertCsv, "a;b\nx;1\n"}, Case{ConvertMiniAnalysis, "1\t1000\n"},
          Case{ConvertFreezeFramer, "x\nfaTrendIBI\nfaTrendTRG\n"}}) {
        SCOPED_TRACE(text);
        Options o;
        o.offset = 1;
        const Conversion out = convert(Crlf(text), o);
        ASSERT_TRUE(out.refusal);
        EXPECT_EQ(out.refusal->kind, DiagnosticKind::kNoIntervals);
        EXPECT_EQ(out.refusal->detail, "No RR intervals were found in the selected file.");
        EXPECT_TRUE(out.rri.empty());
        EXPECT_FALSE(out.markers);
    }
    // The lines passed over come with the refusal: they often say why nothing was left.
    const Conversion out = ConvertPolar(Crlf("[HRData]\n0\n"), Options{});
    ASSERT_TRUE(out.refusal);
    EXPECT_EQ(NotRead(out), 1);
}

// ---- signatures

TEST(ConverterRules, SignaturesRefuseOtherFiles) {
    struct Case {
        RecognizeFn recognize;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {RecognizeBurdick, "Msec, Beat, RR, HR\n", "Selected file is not a Burdick\u2122 TXB compatible file!"},
        {RecognizeFinometer, "time,HR\n", "Selected file is not a Finometer\u00ae compatible file!"},
        {RecognizeCsv, "800\n",
         "The selected file either is not a CSV compatible file\r\n or the parameters were set incorrectly."},
        {RecognizeReynolds, "12.3 0.8 1\nRR 0.8\n", "Selected file is not a Del Mar Reynolds compatible file!"},
        {RecognizeReynolds, "header\n", "Selected file is not a Del Mar Reynolds compatible file!"},
        {RecognizeFreezeFramer, "x\nfaTrendIBIx\n", "Selected file is not a Freeze-Framer\u00ae compatible file!"},
        {RecognizeMiniAnalysis, "Event\tTime\n", "Selected file is not a MiniAnalysis\u00ae compatible file!"},
        {RecognizeZymed, "Studies\n", "Selected file is not a Philips-Zymed compatible file!"},
        {RecognizeNerveExpress, "<HRV>\n<RECORD>\n", "Selected file is not a Nerve-Ekspress\u00ae compatible file!"},
        {RecognizeMiniLogger, "x\n", "Selected file is not a Mini-Logger compatible file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Recognition r = c.recognize(Crlf(c.text), "f", Options{});
        ASSERT_TRUE(r.refusal);
        EXPECT_EQ(r.refusal->kind, DiagnosticKind::kNotThisFormat);
        EXPECT_EQ(r.refusal->detail, c.message);
    }
    // A MiniAnalysis header of 18 titles passes the first look but not the conversion.
    std::string titles = "A";
    for (int i = 1; i < 18; ++i) titles += "\tB";
    EXPECT_FALSE(RecognizeMiniAnalysis(titles, "f", {}).refusal);
    EXPECT_TRUE(ConvertMiniAnalysis(titles + "\r\n1\t800\r\n", {}).refusal);
}

// ---- per-format rules

TEST(Polar, LapTimesInEveryFormAndNotesUpToTheNextSection) {
    const Conversion out = ConvertPolar(Crlf("StartDelay=500\n[IntTimes]\n0:01:00.0\t1\n1:30\t2\n95.5\tlap: 3\n"
                                             "0\t0\n[IntNotes]\n2\tsecond\n9999\tfar\nx\tnone\n[HRData]\n800\n"),
                                        {});
    ASSERT_TRUE(out.markers);
    EXPECT_EQ(*out.markers, "59500\t\r\n89500\tsecond\r\n95000\t\r\n");
    // Laps without any note section, and no laps: no marker file.
    EXPECT_FALSE(ConvertPolar(Crlf("[HRData]\n800\n"), {}).markers);
}

TEST(Burdick, InitialReferenceGetsGainAndHeartRate) {
    Options o;
    o.offset = 1;
    o.column = 2;
    o.gain = 2;
    o.dataFormat = kHeartRate;
    o.removeEct = true;
    o.maxDRRI = 10;
    // Reference: 60000 / (37.5 x 2) = 800. The next beat (800) lies in the band and is kept as it is; 60 x 2 gives
    // 500 ms, outside the band, and is replaced by the heart-rate column (150 x 2 -> 200 ms).
    const Conversion out = ConvertBurdick(Crlf("Msec,Beat,RR,HR\n0,1,37.5,1\n0,2,37.5,1\n0,3,60,150\n"), o);
    EXPECT_EQ(out.rri, "800.00\t800.00\r\n1600.00\t800.00\r\n1800.00\t200.00\r\n");
    // With the correction off every numeric line passes unchanged (times the gain).
    o.removeEct = false;
    o.dataFormat = kRRIntervals;
    EXPECT_EQ(ConvertBurdick(Crlf("Msec,Beat,RR,HR\n0,1,400,1\n0,2,100,-1\n"), o).rri,
              "800.00\t800.00\r\n1000.00\t200.00\r\n");
}

std::string MortaraFile(const std::string& name, const std::string& beats) {
    return Crlf("a\nb\nc\nPatient demographics\n-\nPatient Name: " + name +
                "\n\nRecord Date: 12/03/2004\n\n\n\n\n\n\n\n\n\n\nNum Time label Fail\n-\n" + beats);
}

TEST(Mortara, SkipsIntervalsOfZeroOrLessAndNamesTheOutput) {
    Options o;
    o.nrRRI = 1;
    o.sourceName = "REC01.TXT";
    const Conversion out = ConvertMortara(MortaraFile("Smith, J.", "1 0 0\n2 160 0\n3 160 0\n4 100 0\n5 260 0\n"), o);
    EXPECT_EQ(out.rri, "800.00\t800.00\r\n1600.00\t800.00\r\n");
    EXPECT_EQ(NotRead(out), 2);
    EXPECT_EQ(out.outputName, "Smith J ; 12-03-2004.RRI");
    // A name of nothing but removed characters falls back to the source's name.
    const std::string noName = Crlf(
        "a\nb\nc\nPatient demographics\n-\nPatient Name: ...\n\n\n\n\n\n\n\n\n\n\n\n\nNum Time label Fail\n-\n"
        "1 0 0\n2 160 0\n");
    EXPECT_EQ(ConvertMortara(noName, o).outputName, "REC01.RRI");
}

TEST(Mortara, CorrectionReplacesAbnormalAndDropsNormalBeatsOutsideTheBand) {
    Options o;
    o.nrRRI = 1;
    o.removeEct = true;
    o.maxDRRI = 20;
    // C = 800: an abnormal 970 ms beat is written as 800, and so is the interval after it (the previous one).
    // Then a normal 970 ms beat is not written but its time passes, and becomes the reference.
    const Conversion out = ConvertMortara(MortaraFile("X", "1 0 0\n2 160 0\n3 354 V\n4 548 0\n5 742 0\n6 902 0\n"), o);
    EXPECT_EQ(out.rri, "800.00\t800.00\r\n1600.00\t800.00\r\n2400.00\t800.00\r\n4170.00\t800.00\r\n");
}

TEST(Mortara, SamplingRateBelowOneIsRefusedByName) {
    Options o;
    o.samplingRate = 0;
    const Conversion out = ConvertMortara(MortaraFile("X", "1 0 0\n2 160 0\n"), o);
    ASSERT_TRUE(out.refusal);
    EXPECT_EQ(out.refusal->kind, DiagnosticKind::kBadSetting);
    EXPECT_THAT(out.refusal->detail, HasSubstr("\"sampling rate\""));
    EXPECT_THAT(out.refusal->detail, HasSubstr("[Mortara Format]"));
}

TEST(MiniLogger, HeaderAndColumnsComeFromTheFileWithinTheDialogRanges) {
    std::string wide = "# x\n#--\n";
    for (int k = 0; k < 10; ++k) wide += std::string(k ? "," : "") + "\"8" + std::to_string(k) + "\"";
    const Recognition r = RecognizeMiniLogger(Crlf(wide + "\n"), "f", {});
    ASSERT_FALSE(r.refusal);
    EXPECT_EQ(r.options.offset, 2);
    EXPECT_EQ(r.options.column, 7);  // ten numeric columns; the dialog offers eight
    std::string tall = "# x\n";
    for (int k = 0; k < 1000; ++k) tall += "#\n";
    EXPECT_TRUE(RecognizeMiniLogger(Crlf(tall + "#--\n800\n"), "f", {}).refusal);
}

TEST(MiniLogger, ThousandTimeoutsAreMarkersOneMoreIsRefused) {
    std::string text = "# x\n#--\n800\n";
    for (int k = 0; k < 1000; ++k) text += "3000\n";
    Options o;
    o.offset = 2;
    const Conversion ok = ConvertMiniLogger(Crlf(text), o);
    ASSERT_FALSE(ok.refusal);
    EXPECT_EQ(ok.markers->substr(0, 26), " 8.00000000000000E+0002 1\r");
    const Conversion over = ConvertMiniLogger(Crlf(text + "\n"), o);
    ASSERT_TRUE(over.refusal);
    EXPECT_EQ(over.refusal->kind, DiagnosticKind::kTooManyTimeouts);
    EXPECT_EQ(over.refusal->detail, "Number of Timeouts is more than 1000!");
}

TEST(NerveExpress, LevelLinesWithoutALevelAreIgnored) {
    const Conversion out = ConvertNerveExpress(
        Crlf("<HRV>\n<RECORDS>\n<date>1</date>\n<DATA>\n<s></s>\n<d>0.8</d>\n<s>2</s>\n</DATA>\n"), {});
    ASSERT_TRUE(out.markers);
    EXPECT_EQ(*out.markers, "800.00\t2\r\n800.00\t2\r\n");
}

TEST(Reynolds, StopsAtALineThatIsNotThreeNumbers) {
    const Conversion out = ConvertReynolds(Crlf("0 0 0\n1 0.8 1\n2 0.9\n3 0.7 1\n"), {});
    EXPECT_EQ(out.rri, "1000.000\t800.000\r\n");
    EXPECT_EQ(NotRead(out), 2);
}

TEST(ColumnText, SeparatorsAndColumns) {
    Options o;
    o.column = 4;                                                             // clamped to the last of three columns
    EXPECT_EQ(ConvertCsv(Crlf("1,2;3;812\n"), o).rri, "812.00\t812.00\r\n");  // ';' occurs last
    o.column = 0;
    EXPECT_EQ(ConvertChart(Crlf("1,5 2,5\n"), o).rri, " 1.00000000000000E+0000 1\r\n");  // blank kept: 1.5
    EXPECT_EQ(ConvertChart(Crlf("812, 1\n790, 1\n"), o).rri,
              " 8.12000000000000E+0002 812\r\n 1.60200000000000E+0003 790\r\n");  // ", " makes ',' the separator
    // The column read is the clamped one, and it is the one the conversion reports for keeping.
    o.column = 4;
    for (ConvertFn convert : {ConvertCsv, ConvertChart, ConvertText}) {
        const Conversion two = convert(Crlf("1;812\n2;790\n"), o);
        ASSERT_FALSE(two.refusal);
        EXPECT_EQ(two.beats, 2);
        EXPECT_EQ(two.column, 1);
    }
    o.column = 0;
    const Recognition csv = RecognizeCsv(Crlf("a;b;c\n"), "/d/x.csv", o);
    EXPECT_EQ(csv.dialog.caption, "CSV Data File - /d/x.csv");
    EXPECT_EQ(csv.dialog.preview.front(), "a\t   b\t   c\t   ");
    EXPECT_EQ(csv.dialog.preview.back(), "... etc. ...");
}

// A Finometer file has no dialog: a column setting made for another export must not load pressures or rates as
// intervals. A column where most intervals read lie above 3000 ms (so their median does) cannot hold heart periods
// and is refused by naming the column read and the key that chooses it, however few small values it also holds;
// otherwise the conversion keeps its rules (no 3000 ms limit of its own: a pause stays as it is).
TEST(Finometer, ColumnsThatHoldNoHeartPeriodsAreRefusedByName) {
    const std::string beatscope =
        Crlf("Time\tSys\tDia\tMean\tHR\tIBI\n0.000\t121\t78\t95\t72\t0.833\n0.833\t119\t81\t94\t70\t0.857\n");
    // 300 beats whose diastolic pressures (77-81 mmHg) hold one stray 2.
    std::string longExport = "Time,Sys,Dia,Mean,HR,IBI\n";
    for (int k = 0; k < 300; ++k)
        longExport += std::to_string(k) + ",120," + (k == 150 ? "2" : std::to_string(77 + k % 5)) + ",95,75,0.8\n";
    longExport = Crlf(longExport);
    const std::string pauses = Crlf("Time,RR\n0,0.8\n0.8,3.5\n4.3,4.1\n8.4,0.81\n9.2,0.79\n");
    const std::string mostlyPauses = Crlf("Time,RR\n0,0.8\n0.8,3.5\n4.3,4.1\n8.4,3.2\n9.2,0.79\n");
    struct Case {
        const char* name;
        const std::string& source;
        int column;
        double gain;
        int dataFormat;
        const char* refusedColumn;  // nullptr: converts
        const char* howMany;        // of a refusal: how many intervals it names as too long
        std::vector<float> rr;      // of a conversion: the first intervals written
        std::int64_t beats;
    };
    const Case cases[] = {
        {"installed settings read the diastolic pressure",
         beatscope,
         2,
         1000,
         kRRIntervals,
         "\"Dia\"",
         "every interval read from it (its values times the gain 1000) is above 3000 ms",
         {},
         0},
        {"heart rates read as intervals",
         beatscope,
         4,
         1000,
         kRRIntervals,
         "\"HR\"",
         "every interval read from it (its values times the gain 1000) is above 3000 ms",
         {},
         0},
        {"one stray small pressure does not make heart periods",
         longExport,
         2,
         1000,
         kRRIntervals,
         "\"Dia\"",
         "299 of the 300 intervals read from it (its values times the gain 1000) are above 3000 ms",
         {},
         0},
        {"pauses in most intervals",
         mostlyPauses,
         1,
         1000,
         kRRIntervals,
         "\"RR\"",
         "3 of the 5 intervals read from it (its values times the gain 1000) are above 3000 ms",
         {},
         0},
        {"the interval column", beatscope, 5, 1000, kRRIntervals, nullptr, nullptr, {833, 857}, 2},
        {"the interval column of the long export",
         longExport,
         5,
         1000,
         kRRIntervals,
         nullptr,
         nullptr,
         {800, 800},
         300},
        {"a column past the last is the last", beatscope, 9, 1000, kRRIntervals, nullptr, nullptr, {833, 857}, 2},
        {"heart rates", beatscope, 4, 1, kHeartRate, nullptr, nullptr, {833.33f, 857.14f}, 2},
        {"pauses in fewer than half the intervals stay",
         pauses,
         1,
         1000,
         kRRIntervals,
         nullptr,
         nullptr,
         {800, 3500, 4100, 810, 790},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.column = c.column;
        o.offset = 1;
        o.gain = c.gain;
        o.dataFormat = c.dataFormat;
        const Conversion out = ConvertFinometer(c.source, o);
        if (c.refusedColumn) {
            ASSERT_TRUE(out.refusal);
            EXPECT_EQ(out.refusal->kind, DiagnosticKind::kBadSetting);
            EXPECT_THAT(out.refusal->detail,
                        HasSubstr(std::string("The column ") + c.refusedColumn +
                                  " of the selected file holds no RR intervals: " + c.howMany + ".\r\n"));
            EXPECT_THAT(out.refusal->detail,
                        HasSubstr("the key \"RRI column\" (now " + std::to_string(c.column) + ","));
            EXPECT_THAT(out.refusal->detail,
                        HasSubstr("of the section [Finometer Format] in the settings file QumoSystem.cfg."));
            EXPECT_TRUE(out.rri.empty());
            continue;
        }
        ASSERT_FALSE(out.refusal) << out.refusal->detail;
        EXPECT_EQ(out.beats, c.beats);
        std::vector<float> rr;
        for (std::size_t at = out.rri.find('\t'); at != std::string::npos && rr.size() < c.rr.size();
             at = out.rri.find('\t', at + 1))
            rr.push_back(std::stof(out.rri.substr(at + 1)));
        ASSERT_EQ(rr.size(), c.rr.size());
        for (std::size_t k = 0; k < rr.size(); ++k) EXPECT_NEAR(rr[k], c.rr[k], 0.01);
    }
    // A pause longer than 3000 ms among heart periods is written as it is.
    Options o;
    o.offset = 1;
    o.column = 1;
    o.gain = 1000;
    const Conversion pause = ConvertFinometer(Crlf("Time,RR\n0,0.8\n0.8,3.5\n4.3,0.81\n"), o);
    ASSERT_FALSE(pause.refusal);
    EXPECT_EQ(pause.rri, "800.00\t800.00\r\n4300.00\t3500.00\r\n5110.00\t810.00\r\n");
}

}  // namespace
