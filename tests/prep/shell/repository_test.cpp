/*
 * Saves a beat list, an ECG file and optional markers as one repository entry, restores the entry
 * into a work directory, and checks both directions byte for byte. The entry is just a set of
 * paths derived from the source name, and save, restore, delete and list all work on those paths.
 * The fixture gives each test its own repository and work directories. Tests that restore also
 * plant work files first, because a restore has to replace or remove what an earlier recording
 * left there.
 */
#include "prep/shell/repository.h"

#include "common/user_error.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

namespace fs = std::filesystem;
using test_support::ReadText;
using test_support::TempDir;
using test_support::WriteText;

// BeatTime is in seconds and BeatRR in milliseconds. The .rpr text has both in milliseconds, so
// 3.85 s is expected there as 3850.00.
BeatList TwoBeats() {
    BeatList b;
    b.BeatTime = {3.85, 4.7};
    b.BeatRR = {850, 850};
    return b;
}

class RepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(repo);
        fs::create_directories(work);
    }
    // Must stay declared before repo and work: their initialisers call dir.path(), and members are
    // initialised in declaration order.
    TempDir dir;
    fs::path repo = dir.path() / "Repository";
    fs::path work = dir.path() / "work";
};

// Only the last extension is dropped, so a.b.edf keeps a.b. An .rpr path already inside the
// repository maps to itself.
TEST_F(RepositoryTest, EntryIsNamedByTheCompleteBaseNameOfTheSource) {
    EXPECT_EQ(EntryFor(repo, "/data/rec07.acq").rpr, repo / "rec07.rpr");
    EXPECT_EQ(EntryFor(repo, "/data/x.poly5").rpd, repo / "x.rpd");
    EXPECT_EQ(EntryFor(repo, "/data/a.b.edf").rpe, repo / "a.b.rpe");
    EXPECT_EQ(EntryFor(repo, repo / "night.rpr").rpr, repo / "night.rpr");
}

TEST_F(RepositoryTest, SaveAndRestoreRoundTripWithExactlyOneTrailer) {
    struct Case {
        const char* what;
        bool trailer;
        bool markers;
    } cases[] = {{"work file with trailer and markers", true, true}, {"channel file without trailer", false, false}};
    // The order of the cases matters. Both use the name night, so the second save meets the first
    // one's .rpe, and the second restore meets the marker work file the first one put into work.
    for (const Case& c : cases) {
        const std::vector<std::int16_t> samples = {1, -2, 3, -4, 5, -6};
        const fs::path ecg = work / "ecg.tmp";
        if (c.trailer) {
            WriteEcgWorkFile(ecg, samples, 360);
        } else {
            WriteText(ecg, std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2));
        }
        const fs::path ema = work / "markers.ema";
        // Without this the first case's markers would still be the source in the case that should
        // have none.
        fs::remove(ema);
        if (c.markers) WriteText(ema, "1000\tA\r\n");
        const RepositoryEntry e = EntryFor(repo, "/data/night.edf");
        SaveRepositoryEntry(e, TwoBeats(), ecg, ema, 360);
        EXPECT_EQ(ReadText(e.rpr), "3850.00\t850.00\r\n4700.00\t850.00\r\n") << c.what;
        const std::vector<std::int16_t> words = ReadAllWords(e.rpd);
        // Six samples plus four trailer words make 10 in both cases: a trailer already present is
        // not doubled, and a missing one is added.
        ASSERT_EQ(words.size(), samples.size() + 4) << c.what;
        // For the file without a trailer, the rate can come only from the last argument of the
        // save.
        EXPECT_EQ(InspectEcgWorkFile(e.rpd).trailer_rate, 360) << c.what;
        // An entry without markers has no marker file, also when an earlier entry of the name had one.
        EXPECT_EQ(fs::exists(e.rpe), c.markers) << c.what;

        const RestoredWorkFiles r = RestoreRepositoryEntry(e, work);
        EXPECT_EQ(ReadText(r.rr_work_file), ReadText(e.rpr)) << c.what;
        EXPECT_EQ(ReadText(r.ecg_work_file), ReadText(e.rpd)) << c.what;
        EXPECT_EQ(r.has_markers, c.markers) << c.what;
        EXPECT_EQ(fs::exists(r.marker_work_file), c.markers) << c.what;
    }
}

TEST_F(RepositoryTest, AnEntryWithAnEmptyMarkerFileRestoresWithoutMarkers) {
    const fs::path ecg = work / "Temp1.tmp";
    WriteEcgWorkFile(ecg, std::vector<std::int16_t>{7, 7, 7}, 500);
    WriteText(work / "Temp.ema", "1000\tA\r\n");  // the markers of the recording shown before
    const RepositoryEntry e = EntryFor(repo, "/data/night.edf");
    SaveRepositoryEntry(e, TwoBeats(), ecg, work / "none.ema", 500);
    // The save made no .rpe, as none.ema does not exist; this creates one of zero length, which
    // must count as no markers.
    WriteText(e.rpe, "");
    const RestoredWorkFiles r = RestoreRepositoryEntry(e, work);
    EXPECT_FALSE(r.has_markers);
    EXPECT_FALSE(fs::exists(work / "Temp.ema"));
}

TEST_F(RepositoryTest, ABrokenEntryLeavesTheWorkFilesAsTheyWere) {
    const fs::path ecg = work / "Temp1.tmp";
    WriteEcgWorkFile(ecg, std::vector<std::int16_t>{7, 7, 7}, 500);
    WriteText(work / "Temp.tmp", "current");
    const RepositoryEntry e = EntryFor(repo, "/data/night.edf");
    SaveRepositoryEntry(e, TwoBeats(), ecg, work / "none.ema", 500);
    const std::string before = ReadText(ecg);
    // Only the ECG part goes missing while the .rpr stays readable, so a restore that replaced
    // Temp.tmp before checking the rest would be caught below.
    fs::remove(e.rpd);
    EXPECT_THROW(RestoreRepositoryEntry(e, work), common::UserError);
    EXPECT_EQ(ReadText(work / "Temp.tmp"), "current");
    EXPECT_EQ(ReadText(ecg), before);
    EXPECT_EQ(test_support::FileCount(work), 2u);  // no temporary copy left behind
}

TEST_F(RepositoryTest, DeleteRemovesExactlyTheEntrysThreeFiles) {
    const fs::path ecg = work / "Temp1.tmp";
    WriteEcgWorkFile(ecg, std::vector<std::int16_t>{7, 7, 7}, 500);
    // One name is a prefix of the other, so deleting by a pattern such as rec* would also take
    // rec07. rec.notes catches deletion by base name with any extension. rec was saved without
    // markers, so the delete also has to cope with an absent .rpe.
    const RepositoryEntry rec = EntryFor(repo, "/data/rec.edf");
    const RepositoryEntry rec07 = EntryFor(repo, "/data/rec07.edf");
    SaveRepositoryEntry(rec, TwoBeats(), ecg, work / "none.ema", 500);
    WriteText(work / "Temp.ema", "1000\tA\r\n");
    SaveRepositoryEntry(rec07, TwoBeats(), ecg, work / "Temp.ema", 500);
    WriteText(repo / "rec.notes", "not an entry file");
    DeleteRepositoryEntry(rec);
    for (const fs::path& p : {rec.rpr, rec.rpd, rec.rpe}) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : {rec07.rpr, rec07.rpd, rec07.rpe, repo / "rec.notes"}) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(ListRepositoryEntries(repo), std::vector<fs::path>{rec07.rpr});
}

}  // namespace
}  // namespace prep
