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

// A work folder with the standard detector; WriteEcg puts an ECG work file (with rate trailer) into it.
class DetectionRun : public testing::Test {
protected:
    DetectionRunSettings Settings() const {
        DetectionRunSettings s;
        s.ProgramDir = dir.path();
        s.ActiveDetectorParams = DefaultStdDetectorParams();
        return s;
    }
    void WriteEcg(const std::vector<std::int16_t>& samples, int rate = 500) {
        WriteEcgWorkFile(dir / "Temp1.tmp", samples, rate);
    }
    // The synthetic recording: an R wave every 0.8 s.
    void WriteSynthetic(int rate = 500, double seconds = 30.0) {
        WriteEcg(prep_test::SyntheticEcg(rate, seconds), rate);
    }

    TempDir dir;
};

TEST_F(DetectionRun, SyntheticRecordingGivesTheReferenceRrWorkFile) {
    WriteSynthetic();
    const DetectionRunResult r = RRDClick(Settings());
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

TEST_F(DetectionRun, RateComesFromTheTrailerForEveryFormatCode) {
    WriteSynthetic(1000);
    for (int code : {1, 2, 4, 12, 18}) {
        DetectionRunSettings s = Settings();
        s.FormatCode = code;
        s.SampleRatio = 1.0;  // whatever the handler left is overridden by the trailer
        const DetectionRunResult r = RR(s);
        EXPECT_DOUBLE_EQ(r.SampleRatio, 2.0) << code;
        EXPECT_DOUBLE_EQ(r.HalfSampleRatio, 1.0) << code;
        EXPECT_EQ(r.lines_written, 35) << code;  // the same beats as at 500 Hz
    }
}

TEST_F(DetectionRun, WithoutTrailerTheRateIsTheAdcRateForCode1AndTheHandlersOtherwise) {
    EXPECT_DOUBLE_EQ(RunSampleRatio(std::nullopt, 1, 0.72, 1000), 2.0);
    EXPECT_DOUBLE_EQ(RunSampleRatio(std::nullopt, 2, 0.72, 1000), 0.72);
    EXPECT_DOUBLE_EQ(RunSampleRatio(250, 1, 0.72, 1000), 0.5);
    // No trailer and no rate: refused rather than dividing by zero.
    EXPECT_THROW(RunSampleRatio(std::nullopt, 1, 1.0, 0), common::UserError);
    EXPECT_THROW(RunSampleRatio(std::nullopt, 5, 0.0, 500), common::UserError);
    EXPECT_THROW(RunSampleRatio(0, 5, 1.0, 500), common::UserError);
}

TEST_F(DetectionRun, RrWorkFileAlwaysLivesInTheWorkFolder) {
    const auto out = dir.path() / "out";
    std::filesystem::create_directories(out);
    test_support::WriteText(out / "night.rri", "user data\r\n");
    WriteSynthetic();
    DetectionRunSettings s = Settings();
    const DetectionRunResult r = RR(s);
    EXPECT_EQ(r.rr_file.path, dir.path() / "Temp.tmp");
    EXPECT_EQ(test_support::ReadText(out / "night.rri"), "user data\r\n");
    EXPECT_EQ(RriPathForSource("/rec/night.edf", out), out / "night.rri");
    EXPECT_EQ(RriPathForSource("/rec/a.b.edf", out), out / "a.b.rri");
}

TEST_F(DetectionRun, FilterRemovesAnOffsetWithoutLosingBeats) {
    // A DC offset of -3000 with the filter on: starting in the steady state, the filter makes no transient in
    // the learning window, so the threshold fits the R waves and every beat is found.
    const auto ecg = prep_test::SyntheticEcg(500, 30.0, -3000.0);
    WriteEcg(ecg);
    DetectionRunSettings s = Settings();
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

TEST_F(DetectionRun, FilterCutOffsThatCannotWorkAreRefusedAndTheWorkFileKept) {
    WriteSynthetic(500, 10.0);
    const std::string before = test_support::ReadText(dir / "Temp1.tmp");
    DetectionRunSettings s = Settings();
    s.EcgFilterActive = true;
    s.ActiveDetectorParams.HighFreq = 300.0;
    EXPECT_THROW(RRDClick(s), common::UserError);
    EXPECT_EQ(test_support::ReadText(dir / "Temp1.tmp"), before);
}

TEST_F(DetectionRun, NoBeatIsItsOwnResult) {
    WriteEcg(std::vector<std::int16_t>(20000, 0));
    const DetectionRunResult r = RR(Settings());
    EXPECT_EQ(r.status, DetectionStatus::kNoBeatFound);
    EXPECT_EQ(r.load.beats.BeatCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "Temp.tmp"));

    // Inverted polarity: the R waves become falls that start far below ConValR.
    auto inverted = prep_test::SyntheticEcg(500, 30.0);
    for (auto& v : inverted) v = static_cast<std::int16_t>(-v);
    WriteEcg(inverted);
    EXPECT_EQ(RR(Settings()).status, DetectionStatus::kNoBeatFound);
}

TEST_F(DetectionRun, TooShortRecordingIsRefused) {
    WriteEcg(std::vector<std::int16_t>(2000, 0));
    try {
        RR(Settings());
        ADD_FAILURE();
    } catch (const common::UserError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("too short"));
    }
}

TEST_F(DetectionRun, FirstLineIsWrittenAndRememberedForTheLoad) {
    WriteSynthetic();
    DetectionRunSettings s = Settings();
    s.start.WriteRriFirstLine = true;
    s.start.StartTimeKnown = true;
    s.start.RecordingDateText = "13.07.05";
    s.start.RecordingTimeText = "1:07:09 PM";
    const DetectionRunResult r = RR(s);
    EXPECT_TRUE(r.rr_file.has_first_line);
    EXPECT_EQ(test_support::ReadText(dir / "Temp.tmp").substr(0, 18), "13.07.05\t13:07:09\r");
    EXPECT_EQ(r.load.beats.BeatCount(), 34);
}

TEST_F(DetectionRun, Code21LoadsTheExistingBeatListWithoutDetection) {
    WriteEcg(std::vector<std::int16_t>(3000, 0));
    test_support::WriteText(dir / "Temp.tmp", "3000.00\t0.00\r\n3850.00\t850.00\r\n4700.00\t850.00\r\n");
    DetectionRunSettings s = Settings();
    s.FormatCode = kFormatRrListOnly;
    const DetectionRunResult r = RR(s);
    EXPECT_EQ(r.load.beats.BeatCount(), 2);
    EXPECT_EQ(r.lines_written, 0);
}

TEST_F(DetectionRun, RawHeaderFixUpRunsOnlyOnWorkFilesHoldingTheSourceBytes) {
    // A raw recording of the synthetic ECG (values x 16 in blocks of 2000 behind 15-byte headers), copied unchanged
    // into the work file by the one-channel binary import: the run removes the headers before the filter and the
    // detector see the samples. The same bytes in a work file of any other conversion stay as they are.
    const std::vector<std::int16_t> ecg = prep_test::SyntheticEcg(500, 30.0);
    std::string bytes(269, '\0');
    bytes.replace(55, 5, "kkkkl");  // 4 x 107 + 108 = 536
    const std::size_t blocks = ecg.size() / 2000;
    for (std::size_t b = 0; b < blocks; ++b) {
        bytes += std::string(15, 'B');
        for (std::size_t i = 0; i < 2000; ++i) {
            const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(ecg[b * 2000 + i] * 16));
            bytes += static_cast<char>(v & 0xFF);
            bytes += static_cast<char>(v >> 8);
        }
    }
    bytes.resize(bytes.size() / 2 * 2);
    for (int w : {500, 500, 11, 111}) {
        bytes += static_cast<char>(w & 0xFF);
        bytes += static_cast<char>(w >> 8);
    }
    for (const bool sourceBytes : {true, false}) {
        for (const bool filter : {false, true}) {
            test_support::WriteText(dir / "Temp1.tmp", bytes);
            DetectionRunSettings s = Settings();
            s.EcgHoldsSourceBytes = sourceBytes;
            s.EcgFilterActive = filter;
            const DetectionRunResult r = RRDClick(s);
            const EcgFileInfo info = InspectEcgWorkFile(dir / "Temp1.tmp");
            EXPECT_EQ(info.trailer_rate, 500);
            if (sourceBytes) {
                EXPECT_EQ(info.SampleCount(), static_cast<std::int64_t>(blocks * 2000)) << filter;
                ASSERT_GE(r.load.beats.BeatCount(), 20) << filter;
                EXPECT_NEAR(r.load.beats.BeatRR[10], 800.0, 4.0) << filter;
            } else if (!filter) {
                EXPECT_EQ(test_support::ReadText(dir / "Temp1.tmp"), bytes);
            }
        }
    }
    // A band the rate cannot carry is refused before the headers go: the work file stays as the import wrote it.
    test_support::WriteText(dir / "Temp1.tmp", bytes);
    DetectionRunSettings s = Settings();
    s.EcgHoldsSourceBytes = true;
    s.EcgFilterActive = true;
    s.ActiveDetectorParams.HighFreq = 300.0;
    EXPECT_THROW(RRDClick(s), common::UserError);
    EXPECT_EQ(test_support::ReadText(dir / "Temp1.tmp"), bytes);
}

}  // namespace
}  // namespace prep
