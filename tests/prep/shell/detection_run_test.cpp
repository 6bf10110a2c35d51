#include "prep/shell/detection_run.h"

#include "prep/shell/butterworth_filter.h"

#include "common/user_error.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/raw_header.h"
#include "tests/prep/shell/synthetic_ecg.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace prep {
namespace {

using test_support::TempDir;

DetectionRunSettings Settings(const TempDir& dir) {
    DetectionRunSettings s;
    s.ProgramDir = dir.path();
    s.ActiveDetectorParams = DefaultStdDetectorParams();
    return s;
}

TEST(DetectionRun, SyntheticRecordingGivesTheReferenceRrWorkFile) {
    TempDir dir;
    WriteEcgWorkFile(dir / "Temp1.tmp", prep_test::SyntheticEcg(500, 30.0), 500);
    const DetectionRunResult r = RRDClick(Settings(dir));
    EXPECT_EQ(r.status, DetectionStatus::kBeatsFound);
    EXPECT_EQ(r.lines_written, 35);  // the last beat (29.8 s) lies after the last whole block of 2048 samples
    EXPECT_EQ(r.EcgWordCount, 15004);
    const std::string text = test_support::ReadText(dir / "Temp.tmp");
    EXPECT_EQ(text.substr(0, 26), "2604.00\t0.00\r\n3404.00\t800.");
    EXPECT_THAT(text, testing::EndsWith("29804.00\t800.00\r\n"));
    EXPECT_EQ(r.load.beats.BeatCount(), 34);
    EXPECT_DOUBLE_EQ(r.load.beats.BeatTime[0], 3.404);
    EXPECT_DOUBLE_EQ(r.load.LastRrLineTime, 29804);
}

TEST(DetectionRun, RateComesFromTheTrailerForEveryFormatCode) {
    TempDir dir;
    WriteEcgWorkFile(dir / "Temp1.tmp", prep_test::SyntheticEcg(1000, 30.0), 1000);
    for (int code : {1, 2, 4, 12, 18}) {
        DetectionRunSettings s = Settings(dir);
        s.FormatCode = code;
        s.SampleRatio = 1.0;  // whatever the handler left is overridden by the trailer
        const DetectionRunResult r = RR(s);
        EXPECT_DOUBLE_EQ(r.SampleRatio, 2.0) << code;
        EXPECT_DOUBLE_EQ(r.HalfSampleRatio, 1.0) << code;
        EXPECT_EQ(r.lines_written, 35) << code;  // the same beats as at 500 Hz
    }
}

TEST(DetectionRun, WithoutTrailerTheRateIsTheAdcRateForCode1AndTheHandlersOtherwise) {
    EXPECT_DOUBLE_EQ(RunSampleRatio(std::nullopt, 1, 0.72, 1000), 2.0);
    EXPECT_DOUBLE_EQ(RunSampleRatio(std::nullopt, 2, 0.72, 1000), 0.72);
    EXPECT_DOUBLE_EQ(RunSampleRatio(250, 1, 0.72, 1000), 0.5);
    // No trailer and no rate: refused rather than dividing by zero.
    EXPECT_THROW(RunSampleRatio(std::nullopt, 1, 1.0, 0), common::UserError);
    EXPECT_THROW(RunSampleRatio(std::nullopt, 5, 0.0, 500), common::UserError);
    EXPECT_THROW(RunSampleRatio(0, 5, 1.0, 500), common::UserError);
}

TEST(DetectionRun, RrWorkFileAlwaysLivesInTheWorkFolder) {
    TempDir dir;
    const auto out = dir.path() / "out";
    std::filesystem::create_directories(out);
    test_support::WriteText(out / "night.rri", "user data\r\n");
    WriteEcgWorkFile(dir / "Temp1.tmp", prep_test::SyntheticEcg(500, 30.0), 500);
    DetectionRunSettings s = Settings(dir);
    const DetectionRunResult r = RR(s);
    EXPECT_EQ(r.rr_file.path, dir.path() / "Temp.tmp");
    EXPECT_EQ(test_support::ReadText(out / "night.rri"), "user data\r\n");
    EXPECT_EQ(RriPathForSource("/rec/night.edf", out), out / "night.rri");
    EXPECT_EQ(RriPathForSource("/rec/a.b.edf", out), out / "a.b.rri");
}

TEST(DetectionRun, FilterRemovesAnOffsetWithoutLosingBeats) {
    // A DC offset of -3000 with the filter on: starting in the steady state, the filter makes no transient in
    // the learning window, so the threshold fits the R waves and every beat is found.
    TempDir dir;
    const auto ecg = prep_test::SyntheticEcg(500, 30.0, -3000.0);
    WriteEcgWorkFile(dir / "Temp1.tmp", ecg, 500);
    DetectionRunSettings s = Settings(dir);
    s.EcgFilterActive = true;
    test_support::WriteText(dir / "Temp4.tmp", "stale");
    const DetectionRunResult r = RRDClick(s);
    EXPECT_TRUE(r.filtered);
    EXPECT_FALSE(std::filesystem::exists(dir / "Temp4.tmp"));
    EXPECT_EQ(r.status, DetectionStatus::kBeatsFound);
    EXPECT_EQ(r.lines_written, 35);
    for (double rr : r.load.beats.BeatRR) EXPECT_NEAR(rr, 800.0, 2.0);
    const auto words = ReadAllWords(dir / "Temp1.tmp");
    EXPECT_EQ(std::vector<std::int16_t>(words.end() - 4, words.end()), (std::vector<std::int16_t>{500, 500, 11, 111}));
    EXPECT_LT(std::abs(words[0]), 5);

    // Started from zero history instead, the step into -3000 rings through the learning window, the learned
    // slope threshold is far above the R waves' and not a single beat is found in the whole recording.
    std::vector<std::int16_t> zero_start(ecg);
    IirFilter f(DesignBandPass(4, 0.5, 40.0, 1.0 / 500));
    f.ResetToZero();
    f.Process(std::span<const std::int16_t>(zero_start), std::span<std::int16_t>(zero_start));
    RWaveDetector d(DefaultStdDetectorParams(), DetectorInput{1.0});
    d.Feed(std::span<const std::int16_t>(zero_start.data(), 14336));
    EXPECT_EQ(d.LinesWritten(), 0);
}

TEST(DetectionRun, FilterCutOffsThatCannotWorkAreRefusedAndTheWorkFileKept) {
    TempDir dir;
    WriteEcgWorkFile(dir / "Temp1.tmp", prep_test::SyntheticEcg(500, 10.0), 500);
    const std::string before = test_support::ReadText(dir / "Temp1.tmp");
    DetectionRunSettings s = Settings(dir);
    s.EcgFilterActive = true;
    s.ActiveDetectorParams.HighFreq = 300.0;
    EXPECT_THROW(RRDClick(s), common::UserError);
    EXPECT_EQ(test_support::ReadText(dir / "Temp1.tmp"), before);
}

TEST(DetectionRun, NoBeatIsItsOwnResult) {
    TempDir dir;
    WriteEcgWorkFile(dir / "Temp1.tmp", std::vector<std::int16_t>(20000, 0), 500);
    const DetectionRunResult r = RR(Settings(dir));
    EXPECT_EQ(r.status, DetectionStatus::kNoBeatFound);
    EXPECT_EQ(r.load.beats.BeatCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "Temp.tmp"));

    // Inverted polarity: the R waves become falls that start far below ConValR.
    auto inverted = prep_test::SyntheticEcg(500, 30.0);
    for (auto& v : inverted) v = static_cast<std::int16_t>(-v);
    WriteEcgWorkFile(dir / "Temp1.tmp", inverted, 500);
    EXPECT_EQ(RR(Settings(dir)).status, DetectionStatus::kNoBeatFound);
}

TEST(DetectionRun, TooShortRecordingIsRefused) {
    TempDir dir;
    WriteEcgWorkFile(dir / "Temp1.tmp", std::vector<std::int16_t>(2000, 0), 500);
    try {
        RR(Settings(dir));
        ADD_FAILURE();
    } catch (const common::UserError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("too short"));
    }
}

TEST(DetectionRun, FirstLineIsWrittenAndRememberedForTheLoad) {
    TempDir dir;
    WriteEcgWorkFile(dir / "Temp1.tmp", prep_test::SyntheticEcg(500, 30.0), 500);
    DetectionRunSettings s = Settings(dir);
    s.start.WriteRriFirstLine = true;
    s.start.StartTimeKnown = true;
    s.start.RecordingDateText = "13.07.05";
    s.start.RecordingTimeText = "1:07:09 PM";
    const DetectionRunResult r = RR(s);
    EXPECT_TRUE(r.rr_file.has_first_line);
    EXPECT_EQ(test_support::ReadText(dir / "Temp.tmp").substr(0, 18), "13.07.05\t13:07:09\r");
    EXPECT_EQ(r.load.beats.BeatCount(), 34);
}

TEST(DetectionRun, Code21LoadsTheExistingBeatListWithoutDetection) {
    TempDir dir;
    WriteEcgWorkFile(dir / "Temp1.tmp", std::vector<std::int16_t>(3000, 0), 500);
    test_support::WriteText(dir / "Temp.tmp", "3000.00\t0.00\r\n3850.00\t850.00\r\n4700.00\t850.00\r\n");
    DetectionRunSettings s = Settings(dir);
    s.FormatCode = kFormatRrListOnly;
    const DetectionRunResult r = RR(s);
    EXPECT_EQ(r.load.beats.BeatCount(), 2);
    EXPECT_EQ(r.lines_written, 0);
}

TEST(DetectionRun, RawHeaderFixUpRunsOnlyOnFilesNotWrittenByAnImport) {
    TempDir dir;
    // An import work file of 6153 samples plus trailer is 12314 = 269 + 3 x 4015 bytes, and its first samples
    // happen to give the recognition sum: it looks exactly like a raw recording.
    std::vector<std::int16_t> samples(6153, 0);
    auto* bytes = reinterpret_cast<unsigned char*>(samples.data());
    for (int i = 55; i < 59; ++i) bytes[i] = 107;
    bytes[59] = 108;
    WriteEcgWorkFile(dir / "Temp1.tmp", samples, 500);
    ASSERT_TRUE(IsRawRecording(dir / "Temp1.tmp"));
    const std::string before = test_support::ReadText(dir / "Temp1.tmp");
    RR(Settings(dir));
    EXPECT_EQ(test_support::ReadText(dir / "Temp1.tmp"), before);

    // A channel file handed over directly (not by an import) is converted before detection.
    DetectionRunSettings s = Settings(dir);
    s.EcgFromImport = false;
    s.FormatCode = kFormatMultichannelAdc;
    RR(s);
    EXPECT_EQ(std::filesystem::file_size(dir / "Temp1.tmp"), 3u * 4000u);
}

}  // namespace
}  // namespace prep
