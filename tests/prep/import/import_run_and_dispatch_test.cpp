/*
 * Tests the way from a source file to the work files: the conversion run, the rule for its
 * sampling rate, the choice to delete the source, the texts for a wrong file and the loop around
 * the Open dialog. The conversion tests start from work files of an earlier recording, so that
 * they can tell a commit, which replaces them together, from a refusal or cancel, which must leave
 * them byte for byte. The Open loop runs against a scripted user whose log shows the order of the
 * dialogs.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "prep/import/binary_reader.h"
#include "prep/import/dispatch.h"
#include "prep/import/import_run.h"
#include "prep/shell/rr_work_file.h"
#include "prep/shell/detection_run.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/markers.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using import_fixtures::Bytes;
using import_fixtures::Write;
using importer::DiagnosticKind;
using importer::ImportError;

namespace {

// A file that cannot be opened reads as an empty string, so comparing with known non-empty content
// also proves that the file exists.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own folder holding the ECG and marker work files of an earlier recording,
// with the ECG file's bytes kept for comparison.
class ImportRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous recording's work files.
        prep::WriteEcgWorkFile(targets_.ecgWorkFile, std::vector<std::int16_t>(5000, 3), 250);
        Write(targets_.markerWorkFile, "1000\told\r\n");
        oldEcg_ = ReadBytes(targets_.ecgWorkFile);
    }
    // Writes 16-bit little-endian samples that count 0 to 99 over and over. Each call overwrites
    // the same src.bfd, so a reader from an earlier call should be used up before the next one.
    fs::path Source(int samples) {
        Bytes b;
        for (int i = 0; i < samples; ++i) b.I16(i % 100);
        return Write(tmp_.path() / "src.bfd", b.str());
    }
    importer::ConversionRequest Request(int rate = 500) {
        importer::ConversionRequest r;
        r.rate = rate;
        return r;
    }
    test_support::TempDir tmp_{"import_run"};
    // Built from tmp_, so it must be declared after it: members are initialised in the order of
    // their declaration.
    const importer::ImportTargets targets_{tmp_.path() / "Temp1.tmp", tmp_.path() / "Temp.ema"};
    std::string oldEcg_;
};

TEST_F(ImportRun, CommitsBothWorkFilesTogetherWithDotTimesAndCleanLabels) {
    const auto reader = importer::OpenSingleChannelBinary(Source(4000), 500);
    // Both markers lie past the end of the recording, as 4000 samples at 500 Hz last 8 s, yet both
    // are written.
    const auto r =
        importer::RunImportConversion(*reader, Request(), targets_, {{12500.5, "Apnea\tstart\x01"}, {60000, "PVC"}});
    EXPECT_EQ(r.samplesWritten, 4000);
    EXPECT_EQ(prep::InspectEcgWorkFile(targets_.ecgWorkFile).SampleCount(), 4000);
    // The tab and the control character in the label become spaces, since a tab separates time
    // from label and a line holds one marker.
    EXPECT_EQ(ReadBytes(targets_.markerWorkFile), "12500.5\tApnea start \r\n60000\tPVC\r\n");
    const auto loaded = prep::LoadMarkerWorkFile(targets_.markerWorkFile);
    // The file holds milliseconds and the loaded markers seconds: 12500.5 becomes 12.5005.
    EXPECT_EQ(loaded.markers.MarkerTimes, (std::vector<double>{12.5005, 60}));
    EXPECT_EQ(loaded.markers.MarkerLabels.front(), "Apnea start ");
    // Without markers the previous recording's marker file goes with the commit.
    importer::RunImportConversion(*reader, Request(), targets_);
    EXPECT_FALSE(fs::exists(targets_.markerWorkFile));
}

TEST_F(ImportRun, RefusedFailedOrCancelledImportsLeaveThePreviousWorkFiles) {
    // Returns kIo when nothing was thrown, a kind that no case below expects, so an import that
    // wrongly succeeds fails the comparison. Exceptions other than ImportError pass through.
    const auto kindOf = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (const ImportError& e) {
            return e.Kind();
        }
        return DiagnosticKind::kIo;
    };
    // One sample below the least that is taken: the test above converts 4000.
    const auto shortReader = importer::OpenSingleChannelBinary(Source(3999), 500);
    EXPECT_EQ(kindOf([&] {
                  importer::RunImportConversion(*shortReader, Request(), targets_, {{1, "x"}});
              }),
              DiagnosticKind::kNoSamples);
    const auto reader = importer::OpenSingleChannelBinary(Source(20000), 500);
    EXPECT_EQ(kindOf([&] { importer::RunImportConversion(*reader, Request(0), targets_); }), DiagnosticKind::kBadRate);
    // One above the highest rate the work file carries, 32767 Hz.
    EXPECT_EQ(kindOf([&] { importer::RunImportConversion(*reader, Request(32768), targets_); }),
              DiagnosticKind::kBadRate);
    // A rate the detection run's band-pass cannot carry is refused before anything is written.
    importer::ConversionRequest slow = Request(50);
    // Half of 50 Hz is 25 Hz, below the upper cut-off of 40 Hz.
    slow.runFilter = {true, 0.5, 40.0};
    EXPECT_EQ(kindOf([&] {
                  importer::RunImportConversion(*reader, slow, targets_, {{1, "new"}});
              }),
              DiagnosticKind::kBadRate);
    // The callback asks to stop by returning false, here once its number reaches 50. A cancel is
    // reported in the result and not thrown.
    const auto r =
        importer::RunImportConversion(*reader, Request(), targets_, {{1, "new"}}, [](int p) { return p < 50; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(ReadBytes(targets_.ecgWorkFile), oldEcg_);
    EXPECT_EQ(ReadBytes(targets_.markerWorkFile), "1000\told\r\n");
    // The three entries are the source and the two old work files, so neither the refusals nor the
    // cancel left a partial file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp_.path()), fs::directory_iterator()), 3);
}

// The one rule for the rate of an import's work file: the work file must carry it and the detection run must
// take it with the import's filter choice; a refusal is kBadRate in the words the run itself would use.
TEST_F(ImportRun, RateRuleSaysWhatTheRunWouldSay) {
    // The cut-offs must lie strictly below half the rate: 81 Hz gives 40.5 and takes an upper
    // cut-off of 40, while 80 Hz gives exactly 40 and is refused. At 1 Hz both cut-offs are too
    // high, and the message names the lower one, which fixes the order of the checks.
    const struct Row {
        int rate;
        bool filter;
        double low, high;
        std::string message;  // empty: taken
    } rows[] = {
        {500, true, 0.5, 40, ""},
        {81, true, 0.5, 40, ""},
        {80, true, 0.5, 40, "The upper cut-off frequency (40.00 Hz) must be below half the sampling rate (40.00 Hz)."},
        {79, true, 0.5, 40, "The upper cut-off frequency (40.00 Hz) must be below half the sampling rate (39.50 Hz)."},
        {50, true, 0.5, 40, "The upper cut-off frequency (40.00 Hz) must be below half the sampling rate (25.00 Hz)."},
        {9, true, 0.5, 40, "The upper cut-off frequency (40.00 Hz) must be below half the sampling rate (4.50 Hz)."},
        {1, true, 0.5, 40, "The lower cut-off frequency (0.50 Hz) must be below half the sampling rate (0.50 Hz)."},
        {200, true, 0.5, 100,
         "The upper cut-off frequency (100.00 Hz) must be below half the sampling rate (100.00 Hz)."},
        {500, true, 45, 40,
         "The lower cut-off frequency (45.00 Hz) must be below the upper cut-off frequency (40.00 Hz)."},
        {500, true, 0, 40, "The lower cut-off frequency must be above 0 Hz."},
        // Without the filter the detector takes any rate the work file carries, whatever the band.
        {9, false, 0.5, 40, ""},
        {1, false, 0.5, 40, ""},
        {500, false, 45, 40, ""},
        {0, false, 0.5, 40, "Invalid sampling rate 0 Hz: the ECG work file takes 1 to 32767 Hz."},
        {32768, true, 0.5, 40, "Invalid sampling rate 32768 Hz: the ECG work file takes 1 to 32767 Hz."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.rate) + (row.filter ? " Hz filtered" : " Hz"));
        // Stays empty when nothing is thrown, which matches the empty message of a row that is
        // taken.
        std::string said;
        try {
            importer::CheckImportRate(row.rate, {row.filter, row.low, row.high});
        } catch (const ImportError& e) {
            EXPECT_EQ(e.Kind(), DiagnosticKind::kBadRate);
            said = e.what();
        }
        EXPECT_EQ(said, row.message);
        // The rows at 0 and 32768 Hz stop here, because no work file can be written at those rates
        // for the run to read.
        if (row.rate < 1 || row.rate > prep::kMaxTrailerRate) continue;
        // The run on a work file at that rate says the same, or takes it.
        prep::WriteEcgWorkFile(tmp_.path() / "Temp1.tmp", std::vector<std::int16_t>(4000, 0), row.rate);
        prep::DetectionRunSettings run;
        // The run looks for its work file in this folder, so the file above must bear the name
        // Temp1.tmp.
        run.ProgramDir = tmp_.path();
        run.EcgFilterActive = row.filter;
        run.ActiveDetectorParams.LowFreq = row.low;
        run.ActiveDetectorParams.HighFreq = row.high;
        std::string runSaid;
        try {
            prep::RRDClick(run);
        } catch (const std::exception& e) {
            runSaid = e.what();
        }
        // For a row that is taken, this also requires the run to get through 4000 zero samples
        // without an exception.
        EXPECT_EQ(runSaid, row.message);
    }
}

TEST_F(ImportRun, DeleteSourceOnlyAfterACompleteCommitAndNeverAWorkFile) {
    using C = importer::DeleteSourceChoice;
    const fs::path src = Source(4000);
    const auto reader = importer::OpenSingleChannelBinary(src, 500);
    importer::RunImportConversion(*reader, Request(), targets_);
    int asked = 0;
    // Counts how often the user is asked, then declines: the comma expression returns its last
    // operand.
    const auto no = [&] { return ++asked, false; };
    EXPECT_FALSE(importer::DeleteSourceWanted(C::kNo, src, targets_, 4000, no));
    EXPECT_FALSE(importer::DeleteSourceWanted(C::kAsk, src, targets_, 4000, no));
    // One question after two calls: kNo settles the matter without asking.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(importer::DeleteSourceWanted(C::kYes, src, targets_, 4001, no));  // not what was expected
    // A work file is refused as a source even with kYes and the right sample count.
    EXPECT_FALSE(importer::DeleteSourceWanted(C::kYes, targets_.ecgWorkFile, targets_, 4000, no));
    EXPECT_TRUE(fs::exists(src));
    EXPECT_TRUE(fs::exists(targets_.ecgWorkFile));
    // Converted into the import folder, beside the work files of the recording in hand: those are no source either.
    const fs::path stage = tmp_.path() / prep::kImportFolderName;
    fs::create_directories(stage);
    // The targets are now the staged files, so the work files one folder up no longer match them
    // by path and need a check of their own. The marker file is written anew below because the
    // first conversion had no markers and removed it.
    const importer::ImportTargets staged{stage / "Temp1.tmp", stage / "Temp.ema"};
    importer::RunImportConversion(*reader, Request(), staged);
    Write(targets_.markerWorkFile, "1000\told\r\n");
    for (const fs::path& inHand : {targets_.ecgWorkFile, targets_.markerWorkFile}) {
        EXPECT_FALSE(importer::DeleteSourceWanted(C::kYes, inHand, staged, 4000, no)) << inHand;
        EXPECT_TRUE(fs::exists(inHand)) << inHand;
    }
    // The choice is taken here; the source goes with the detection run's commit, not before.
    EXPECT_TRUE(importer::DeleteSourceWanted(C::kYes, src, targets_, 4000, no));
    EXPECT_TRUE(importer::DeleteSourceWanted(C::kAsk, src, targets_, 4000, [&] { return ++asked, true; }));
    // Only the two kAsk calls have asked; kYes neither asked when it was refused nor when it was
    // granted.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(fs::exists(src));
}

TEST(DispatchServices, NoteFilesLabelsAndWrongFileTexts) {
    // The name without its extension must end in NOTE, in capitals; the folder may be written with
    // either kind of slash.
    EXPECT_TRUE(importer::IsNoteFile("C:\\x\\sampleNOTE.acq"));
    EXPECT_FALSE(importer::IsNoteFile("samplenote.acq"));
    EXPECT_TRUE(importer::IsNoteFile("/x/sampleNOTE"));
    // Characters outside the allowed set are dropped, not replaced: the tab, the underscore and
    // the brackets vanish.
    EXPECT_EQ(importer::FilterChars("a\tb_c[1]", importer::LabelChars()), "abc1");

    const auto* mit = importer::FindFormat(12);
    const auto wrong = importer::Recognition::Wrong("The file is a multi-segment record!");
    // These two stand in for the check whether the example file exists. When it does, the texts
    // name its local path; when it does not, they offer a link built from the base address.
    const auto none = [](const fs::path&) { return false; };
    const auto all = [](const fs::path&) { return true; };
    auto t = importer::MakeWrongFileTexts(false, *mit, wrong, 'a', "/prog", all, "https://example.org/");
    EXPECT_EQ(t.label1, "Selected file is not an MIT format compatible file");
    EXPECT_EQ(t.label2, "The file is a multi-segment record!");
    EXPECT_EQ(t.label4, "/prog/ECGsamples/ECG-MIT_example.hea.");
    t = importer::MakeWrongFileTexts(false, *mit, importer::Recognition::Wrong(), 'b', "/prog", none,
                                     "https://example.org/");
    EXPECT_EQ(t.label1, "Selected file is not an MIT format compatible file.");
    EXPECT_TRUE(t.linkShown);
    EXPECT_EQ(t.linkTarget, "https://example.org/ECG-MIT_L_example.hea");
    // Edition k has no example: the short form whatever the extra line.
    t = importer::MakeWrongFileTexts(false, *mit, wrong, 'k', "/prog", all, "");
    EXPECT_EQ(t.label1, "");
    EXPECT_EQ(t.label2, "Selected file is not an MIT format compatible file.");
    EXPECT_EQ(t.label4, "The example file is not included in the downloaded package.");
    // With the first argument true, the notice about the missing example moves from label4 to
    // label3, in bold, and label2 stays empty.
    t = importer::MakeWrongFileTexts(true, *mit, wrong, 'k', "/prog", all, "");
    EXPECT_EQ(t.label3, "The example file is not included in the downloaded package.");
    EXPECT_TRUE(t.label3Bold);
    EXPECT_EQ(t.label2, "");
    // EDF texts follow the extension; AcqKnowledge shows the export note.
    auto edf = importer::Recognition::Wrong();
    edf.textsOfCode = 10;
    t = importer::MakeWrongFileTexts(false, *importer::FindFormat(4), edf, 'a', "/prog", all, "");
    EXPECT_EQ(t.label2, "Selected file is not an European Data Format (EDF90) compatible file.");
    t = importer::MakeWrongFileTexts(false, *importer::FindFormat(8), importer::Recognition::Wrong(), 'a', "/p", all,
                                     "");
    EXPECT_EQ(t.memo.size(), 3u);
}

// A scripted user: each Open answer is a file and the filter entry's code, or a cancel.
class ScriptedUi : public importer::ImportUi {
public:
    // Answers are taken from the front, one a call. The script must hold as many as the loop asks
    // for, since front() on an empty deque is undefined.
    std::deque<std::optional<Choice>> opens;
    std::deque<bool> dialogs;  // true: Continue
    std::vector<std::string> log;
    std::optional<Choice> ChooseFile(int code, const fs::path& folder) override {
        // Logs just the last part of the folder, because the temporary folder's own path differs
        // from run to run. An empty folder leaves the entry ending in a space.
        log.push_back("open " + std::to_string(code) + " " + folder.filename().string());
        auto c = opens.front();
        opens.pop_front();
        return c;
    }
    void ShowWrongFile(const importer::FormatInfo& f, const importer::Recognition&, const fs::path&) override {
        log.push_back("wrong " + std::to_string(f.code));
    }
    void ShowMessage(const std::string& text) override { log.push_back("message " + text); }
    bool RunImportDialog(const importer::FormatInfo& f, const fs::path& file, const importer::Recognition&) override {
        log.push_back("dialog " + std::to_string(f.code) + " " + file.filename().string());
        const bool ok = dialogs.front();
        dialogs.pop_front();
        return ok;
    }
};

TEST(OpenLoop, BackAndRefusedFilesReturnToTheOpenDialogWithoutNesting) {
    test_support::TempDir tmp{"open_loop"};
    fs::create_directories(tmp.path() / "a");
    fs::create_directories(tmp.path() / "b");
    // 8000 bytes are 4000 samples of two bytes, just enough for an import; the 10 bytes of the
    // other file are refused.
    const fs::path good = Write(tmp.path() / "a" / "good.bfd", std::string(8000, '\1'));
    const fs::path shortFile = Write(tmp.path() / "b" / "short.bfd", std::string(10, '\1'));
    ScriptedUi ui;
    ui.opens = {importer::ImportUi::Choice{shortFile, 2}, importer::ImportUi::Choice{good, 2},
                importer::ImportUi::Choice{good, 2}};
    // The first dialog goes back, the second continues. The refused file reaches no dialog, so two
    // answers serve three choices.
    ui.dialogs = {false, true};
    importer::DispatchState state;
    state.formatCode = 12;
    std::vector<int> stored;
    state.storeDefaultFormat = [&](int c) { stored.push_back(c); };
    EXPECT_EQ(importer::RunOpenLoop(ui, state), good);
    // The first Open dialog starts with the stored code 12 and no folder. Each later one takes the
    // code and the folder of the file chosen last, even a refused one: b after short.bfd, then a
    // after going back from good.bfd.
    EXPECT_EQ(ui.log, (std::vector<std::string>{"open 12 ", "wrong 2", "open 2 b", "dialog 2 good.bfd", "open 2 a",
                                                "dialog 2 good.bfd"}));
    EXPECT_EQ(state.lastOpenedFile, good);
    // The format is stored at each choice of a file, including the refused one and the one the
    // user backed out of.
    EXPECT_EQ(stored, (std::vector<int>{2, 2, 2}));
    // Cancelling the Open dialog changes nothing.
    ui.opens = {std::nullopt};
    EXPECT_EQ(importer::RunOpenLoop(ui, state), std::nullopt);
    EXPECT_EQ(state.lastOpenedFile, good);
    // Still three entries: a cancel stores no format.
    EXPECT_EQ(stored.size(), 3u);
}

}  // namespace
