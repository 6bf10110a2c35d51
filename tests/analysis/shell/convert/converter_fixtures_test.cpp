// Every format converts a small hand-written file to byte-exact RRI (and marker and patient) files, and what it
// wrote loads through the real loader with the intervals and markers the source holds.

#include "analysis/shell/convert/format_settings.h"
#include "analysis/shell/convert/output_files.h"
#include "analysis/shell/input_formats.h"
#include "analysis/shell/recording_load.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using namespace shell::convert;
using test_support::ReadText;
using test_support::TempDir;

// One row of the table: a fixture, the choices made for it and what must come out. The expected
// output files are not named here but found by adding an extension to the fixture's name.
struct Case {
    const char* file;
    int code;                              // file type of the Open dialog
    std::function<void(Options&)> dialog;  // what the user sets in the options dialog
    // Compared with the sum of the counts of all notices, not with the number of notices.
    std::int64_t linesNotRead;
    std::vector<float> rr;            // intervals the loader reads back
    std::vector<double> markerTimes;  // s
    const char* outputName = "";      // the RRI file's name when the converter names it
};

// Stands in for "no change in the dialog". The member cannot be left empty, because calling an
// empty std::function throws.
void None(Options&) {}

// File types 2 to 14 have one row each. Marker times can be checked against the intervals: in
// levels.hrv 0.812 + 0.790 = 1.602 and 1.602 + 1.005 = 2.607 s. Repeated times are expected as
// separate markers.
const Case kCases[] = {
    {"laps.hrm", 11, None, 1, {800, 810, 790}, {59.0, 89.5}},
    {"decimal_comma.csv", 9, [](Options& o) { o.offset = 1, o.gain = 1000; }, 1, {812, 790, 1005}, {}},
    {"blanks.txt", 12, [](Options& o) { o.offset = 1, o.column = 1; }, 0, {812, 790, 1000}, {}},
    {"running.dat", 13, [](Options& o) { o.dataFormat = kRunningTime; }, 3, {850, 850, 800}, {}},
    {"beats.out", 4, [](Options& o) { o.offset = 1, o.column = 2, o.gain = 1000; }, 0, {800, 810, 790}, {}},
    {"ectopic.txb",
     2,
     [](Options& o) { o.offset = 1, o.column = 2, o.removeEct = true, o.maxDRRI = 20; },
     1,
     {800, 950, 750, 640, 700},
     {}},
    {"holter.txt", 8, [](Options& o) { o.nrRRI = 2; }, 2, {800, 800, 800, 800}, {}, "Smith-John ; 12-03-2004.RRI"},
    {"timeouts.hr_", 7, None, 0, {812, 790, 805}, {0.812, 0.812}},
    {"levels.hrv", 10, None, 0, {812, 790, 1005}, {0, 1.602, 2.607, 2.607}},
    {"trend.dat", 5, None, 0, {812, 790, 0, 805}, {}},
    {"events.asc", 6, None, 1, {800, 800, 800}, {}},
    {"beats.zym", 14, [](Options& o) { o.scale = 8; }, 0, {800, 800, 800, 3000}, {}},
    {"reynolds.txt", 3, None, 0, {812, 900, 3000}, {}},
};

class ConverterFixture : public ::testing::TestWithParam<Case> {};

fs::path Fixture(const std::string& name) { return fs::path(QUMO_TEST_DIR) / "fixtures" / name; }

// A missing file is an expectation too: the empty optional is compared with the converter's, so
// without an .ema or .rec file the converter must deliver no markers or no patient record. The
// .rri file has to exist for each row, since the test dereferences that result.
std::optional<std::string> Expected(const std::string& name) {
    if (!fs::exists(Fixture(name))) return std::nullopt;
    return ReadText(Fixture(name));
}

TEST_P(ConverterFixture, WritesTheExpectedFilesAndTheLoaderReadsThem) {
    const Case& c = GetParam();
    // File types count from 1 and the table from 0, so type 11 is element 10.
    const shell::InputFormatInfo format = shell::InputFormats("dat")[static_cast<std::size_t>(c.code - 1)];
    const std::string source = ReadText(Fixture(c.file));
    TempDir dir;
    // The fixture is copied because the RRI path is derived from the source's path; the output
    // thus lands in the temporary folder and not among the fixtures.
    const std::string path = dir.File(c.file);
    fs::copy_file(Fixture(c.file), path);

    shell::AnalysisSession session;
    const Recognition r = format.recognize(source, path, StoredOptions(session, format.settings, path));
    ASSERT_FALSE(r.refusal) << r.refusal->detail;
    Options options = r.options;
    // Applied after recognition, so the row's choices override what the recognizer proposed, and
    // everything they do not touch keeps its recognized value.
    c.dialog(options);
    const Conversion out = format.convert(source, options);
    ASSERT_FALSE(out.refusal) << out.refusal->detail;

    const std::string name = c.file;
    EXPECT_EQ(out.rri, *Expected(name + ".rri"));
    EXPECT_EQ(out.markers, Expected(name + ".ema"));
    EXPECT_EQ(out.patientRecord, Expected(name + ".rec"));
    EXPECT_EQ(out.outputName, c.outputName);
    std::int64_t notRead = 0;
    for (const Diagnostic& d : out.notices) {
        // No other kind of notice is accepted from a fixture.
        EXPECT_EQ(d.kind, DiagnosticKind::kLinesNotRead);
        notRead += d.count;
    }
    EXPECT_EQ(notRead, c.linesNotRead) << MessageText(out.notices);

    const std::string rri = RriPathFor(path, out.outputName);
    WriteTogether(OutputFiles(rri, out));
    shell::LoadRecording(session, {rri, c.code, ""});
    // Exact comparison works because the intervals are whole milliseconds, which a float holds
    // exactly. The marker times are decimal fractions and get a tolerance.
    EXPECT_EQ(session.beats.BeatRR, c.rr);
    // Stops the test on a wrong count, since the loop below indexes both lists.
    ASSERT_EQ(session.markers.EventMarkerTimes.size(), c.markerTimes.size());
    for (std::size_t k = 0; k < c.markerTimes.size(); ++k)
        EXPECT_NEAR(session.markers.EventMarkerTimes[k], c.markerTimes[k], 1e-9);
    if (out.patientRecord) {
        EXPECT_EQ(session.patient.PatientRecord[7], " Dr. Who");
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so "laps.hrm" becomes
// "laps_hrm". File names that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(EveryFormat, ConverterFixture, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.file;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace

namespace {

// The public Polar recordings (RR mode) convert and load; the malformed one holds no intervals.
TEST(PolarRecordings, ConvertAndLoad) {
    const fs::path dir = fs::path(QUMO_SHARED_DATA) / "polar_hrm";
    // The recordings are optional: without the folder the test is reported as skipped, not failed.
    if (!fs::exists(dir)) GTEST_SKIP() << "public recordings not present at " << dir;
    struct Expect {
        const char* file;
        float firstRR;
        const char* header;
    };
    for (const Expect& e : {Expect{"exercise_rri.hrm", 1589, "20080208\t08:50:31\r\n"},
                            Expect{"noisy_rri.hrm", 904, "20080125\t08:57:29\r\n"},
                            Expect{"test_file_2.hrm", 800, "20080209\t09:28:17\r\n"}}) {
        SCOPED_TRACE(e.file);
        const std::string source = ReadText(dir / e.file);
        ASSERT_FALSE(RecognizePolar(source, e.file, {}).refusal);
        const Conversion out = ConvertPolar(source, {});
        ASSERT_FALSE(out.refusal);
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // output begins with the date and time line.
        EXPECT_EQ(out.rri.rfind(e.header, 0), 0u);
        ASSERT_TRUE(out.markers);  // every recording has laps
        TempDir tmp;
        const std::string rri = tmp.File("run.RRI");
        WriteTogether(OutputFiles(rri, out));
        shell::AnalysisSession session;
        shell::LoadRecording(session, {rri, 11, ""});
        // BeatCount is the index of the last beat, one less than the number of intervals.
        EXPECT_EQ(session.beats.BeatCount + 1, out.beats);
        EXPECT_EQ(session.beats.BeatRR[0], e.firstRR);
        // The first eight characters of the header are the date, such as 20080208.
        EXPECT_EQ(session.facts.RriDateText, std::string(e.header).substr(0, 8));
        EXPECT_GT(session.markers.EventMarkerCount(), 0);
    }
    const std::string malformed = ReadText(dir / "test_file_mistake_2.hrm");
    // Recognition accepts the malformed file; the refusal comes only from the conversion, when it
    // finds no intervals.
    ASSERT_FALSE(RecognizePolar(malformed, "x", {}).refusal);
    const Conversion bad = ConvertPolar(malformed, {});
    ASSERT_TRUE(bad.refusal);
    EXPECT_EQ(bad.refusal->kind, DiagnosticKind::kNoIntervals);
    EXPECT_EQ(bad.refusal->detail, kNoIntervalsText);
}

}  // namespace
