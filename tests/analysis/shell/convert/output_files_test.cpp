// Where a conversion writes and how: names from the final RRI path, never over the source, all files or none.

#include "analysis/shell/convert/output_files.h"

#include "common/user_error.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace shell::convert;
using test_support::FileCount;
using test_support::ReadText;
using test_support::TempDir;

TEST(OutputFiles, OnlyTheFileNamesExtensionIsReplaced) {
    const struct {
        const char *source, *outputName, *rri;
    } cases[] = {
        {"/d/x/rec01.txb", "", "/d/x/rec01.RRI"},
        {"/d/x.y/rec01", "", "/d/x.y/rec01.RRI"},  // a dot in the folder stays
        {"/d/x.y/rec.01.hrm", "", "/d/x.y/rec.01.RRI"},
        {"/d/x/holter.txt", "Smith-John ; 12-03-2004.RRI", "/d/x/Smith-John ; 12-03-2004.RRI"},
    };
    for (const auto& c : cases) EXPECT_EQ(RriPathFor(c.source, c.outputName), c.rri) << c.source;

    Conversion conv;
    conv.rri = "r";
    conv.markers = "m";
    conv.patientRecord = "p";
    const auto files = OutputFiles("/results/Smith ; 1.RRI", conv);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1].path, "/results/Smith ; 1.ema");
    EXPECT_EQ(files[2].path, "/results/Smith ; 1.rec");
}

TEST(OutputFiles, AnOutputThatIsTheSourceIsRefused) {
    TempDir dir;
    const std::string source = dir.Write("night.RRI", "800\r\n");
    fs::create_directories(dir.File("sub"));
    Conversion conv;
    conv.markers = "m";
    // A text file with the extension RRI would be converted over itself, also when named by another path.
    for (const std::string& rri : {source, dir.File("sub/../night.RRI")}) {
        const auto refusal = CheckAgainstSource(source, OutputFiles(rri, conv));
        ASSERT_TRUE(refusal) << rri;
        EXPECT_EQ(refusal->kind, DiagnosticKind::kOverwritesSource);
        EXPECT_EQ(refusal->detail, "The converted file would overwrite the selected file.");
    }
    // A marker file over the source counts as well.
    const std::string ema = dir.Write("night.ema", "x");
    EXPECT_TRUE(CheckAgainstSource(ema, OutputFiles(dir.File("night.RRI"), conv)));
    EXPECT_FALSE(CheckAgainstSource(source, OutputFiles(dir.File("night2.RRI"), conv)));
}

TEST(OutputFiles, AllFilesAppearTogetherOrNoneAndOlderFilesStay) {
    TempDir dir;
    const std::string rri = dir.Write("run.RRI", "old rri");
    const std::vector<OutputFile> files{{rri, "new rri"}, {dir.File("run.ema"), "new ema"}};

    // The marker file cannot be placed (a folder has its name): the older RRI file keeps its content.
    fs::create_directories(dir.File("run.ema"));
    const std::size_t before = FileCount(dir.Dir());
    EXPECT_THROW(WriteTogether(files), common::UserError);
    EXPECT_EQ(ReadText(rri), "old rri");
    EXPECT_EQ(FileCount(dir.Dir()), before);  // no temporary or kept copy left behind

    // A new RRI file that cannot be completed is removed again.
    fs::remove(rri);
    EXPECT_THROW(WriteTogether(files), common::UserError);
    EXPECT_FALSE(fs::exists(rri));

    fs::remove(dir.File("run.ema"));
    dir.Write("run.RRI", "old rri");
    WriteTogether(files);
    EXPECT_EQ(ReadText(rri), "new rri");
    EXPECT_EQ(ReadText(dir.File("run.ema")), "new ema");
    EXPECT_EQ(FileCount(dir.Dir()), 2u);
}

}  // namespace

namespace {

// A reconversion leaves no marker file of an earlier conversion behind: a conversion without markers removes it in
// the same step as it writes the RRI file (and puts it back when that step fails); the source is never removed.
TEST(OutputFiles, AConversionWithoutMarkersRemovesEarlierOnes) {
    TempDir dir;
    Conversion withMarkers;
    withMarkers.rri = "800\r\n900\r\n";
    withMarkers.markers = "800 1\r\n";
    Conversion without;
    without.rri = "810\r\n910\r\n";
    const std::string rri = dir.File("log.RRI");
    WriteTogether(OutputFiles(rri, withMarkers));
    ASSERT_TRUE(fs::exists(dir.File("log.ema")));

    // The patient record, placed after the removal, cannot be written: the old RRI and marker files come back.
    Conversion withRecord = without;
    withRecord.patientRecord = "rec";
    fs::create_directories(dir.File("log.rec"));
    EXPECT_THROW(WriteTogether(OutputFiles(rri, withRecord)), common::UserError);
    EXPECT_EQ(ReadText(rri), "800\r\n900\r\n");
    EXPECT_EQ(ReadText(dir.File("log.ema")), "800 1\r\n");
    fs::remove(dir.File("log.rec"));

    WriteTogether(OutputFiles(rri, without));
    EXPECT_EQ(ReadText(rri), "810\r\n910\r\n");
    EXPECT_FALSE(fs::exists(dir.File("log.ema")));

    // A text source named like the marker file is kept.
    const std::string source = dir.Write("log.ema", "800\r\n900\r\n");
    const auto files = OutputFiles(rri, without, source);
    EXPECT_FALSE(CheckAgainstSource(source, files));
    WriteTogether(files);
    EXPECT_EQ(ReadText(source), "800\r\n900\r\n");
}

}  // namespace
