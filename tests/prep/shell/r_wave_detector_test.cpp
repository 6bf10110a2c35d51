#include "prep/shell/r_wave_detector.h"

#include "tests/prep/shell/synthetic_ecg.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

std::vector<RrLine> Detect(const std::vector<std::int16_t>& samples, double sample_ratio,
                           const TDetectorParams& params = DefaultStdDetectorParams(), std::size_t chunk = 0) {
    RWaveDetector d(params, DetectorInput{sample_ratio});
    // The work file's trailer counts as four samples when the whole blocks are counted.
    const auto analysed =
        static_cast<std::size_t>(RWaveDetector::AnalysedSampleCount(static_cast<std::int64_t>(samples.size()) + 4));
    const std::size_t n = std::min(analysed, samples.size());
    if (chunk == 0) chunk = n;
    std::vector<RrLine> lines;
    for (std::size_t i = 0; i < n; i += chunk) {
        d.Feed(std::span<const std::int16_t>(samples.data() + i, std::min(chunk, n - i)));
        for (const RrLine& l : d.TakeLines()) lines.push_back(l);
    }
    return lines;
}

// The synthetic recording of 30 s at several rates. The constants count samples (tuned for 500 Hz), so the
// learning phase (1000 samples), the first-beat distance (ConTime + 2 half-samples) and the whole blocks of
// 2048 samples cover different times at each rate; the rows were worked out from those rules by hand.
TEST(RWaveDetector, SyntheticRecordingAtSeveralRates) {
    struct Row {
        int rate;
        std::size_t lines;
        double first_ms, last_ms;
        const char* why;
    };
    const Row rows[] = {
        // learning ends at 2.0 s, first R wave after it at 2.6 s; 7 blocks (14336 samples) reach 28.672 s
        {500, 33, 2604.00, 28204.00, "the reference case"},
        // learning ends at 4.0 s; the R wave at 4.2 s starts 104 half-samples after it (< 202): first beat 5.0 s;
        // 3 blocks reach 24.576 s
        {250, 25, 5008.00, 24208.00, "4.2 s too close to the end of learning"},
        // learning ends at 2.78 s; 5 blocks reach 28.44 s; times are positions / 0.72
        {360, 32, 3405.56, 28205.56, "non-integer SampleRatio"},
        // learning ends at 1.0 s, right at the peak of the 1.0 s R wave (rejected); 14 blocks reach 28.672 s
        {1000, 34, 1802.00, 28202.00, "1.0 s too close to the end of learning"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const auto lines = Detect(prep_test::SyntheticEcg(r.rate, 30.0), r.rate / 500.0);
        ASSERT_EQ(lines.size(), r.lines) << r.rate;
        EXPECT_NEAR(lines.front().time_ms, r.first_ms, 0.005);
        EXPECT_EQ(lines.front().rr_ms, 0.0);
        EXPECT_NEAR(lines.back().time_ms, r.last_ms, 0.005);
        for (std::size_t i = 1; i < lines.size(); ++i)
            ASSERT_NEAR(lines[i].rr_ms, 800.0, 1e-9) << r.rate << " line " << i;
    }
}

TEST(RWaveDetector, ResultDoesNotDependOnHowTheSamplesAreFed) {
    const auto s = prep_test::SyntheticEcg(500, 30.0);
    const auto whole = Detect(s, 1.0);
    for (std::size_t chunk : {1u, 100u, 2048u, 5000u}) {
        const auto parts = Detect(s, 1.0, DefaultStdDetectorParams(), chunk);
        ASSERT_EQ(parts.size(), whole.size()) << chunk;
        for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(parts[i].time_ms, whole[i].time_ms);
    }
}

TEST(RWaveDetector, ConditioningScalesClipsAndShifts) {
    TDetectorParams p = DefaultStdDetectorParams();
    p.Scale = 2.0;
    RWaveDetector d(p, DetectorInput{1.0});
    EXPECT_EQ(d.Condition(-1500), -4095);  // -3000 after scaling enters as -2047 - 2048
    EXPECT_EQ(d.Condition(1500), -1);      // 2047 - 2048
    EXPECT_EQ(d.Condition(0), -2048);
    p.Scale = 0.3;
    RWaveDetector t(p, DetectorInput{1.0});
    EXPECT_EQ(t.Condition(5), -2047);   // 1.5 truncated toward zero
    EXPECT_EQ(t.Condition(-5), -2049);  // -1.5 truncated toward zero

    // Raw channel samples are gained and rounded first, and limited to 16 bits.
    RWaveDetector raw(DefaultStdDetectorParams(), DetectorInput{1.0, true, 2.5});
    EXPECT_EQ(raw.Condition(3), 8 - 2048);  // 7.5 rounds half to even
    EXPECT_EQ(raw.Condition(1), 2 - 2048);  // 2.5 rounds half to even
    RWaveDetector big(DefaultStdDetectorParams(), DetectorInput{1.0, true, 1000.0});
    EXPECT_EQ(big.Condition(-100), -2047 - 2048);  // limited to 16 bits, then clipped
}

TEST(RWaveDetector, WholeBlocksOnly) {
    EXPECT_EQ(RWaveDetector::AnalysedSampleCount(4096), 4096);
    EXPECT_EQ(RWaveDetector::AnalysedSampleCount(4095), 2048);
    EXPECT_EQ(RWaveDetector::AnalysedSampleCount(2047), 0);
}

TEST(RWaveDetector, BeatTimeIsItsFirstFallingSampleOverSampleRatio) {
    // A single sharp fall at sample 1500 (counted from 1), preceded by a long flat stretch; the same steep edges
    // in the learning phase set the threshold. Four R waves 0.8 s apart after learning end the initial phase.
    for (double ratio : {1.0, 2.0}) {
        std::vector<std::int16_t> s(6144, 0);
        auto triangle = [&](std::size_t peak) {
            for (int k = -10; k <= 10; ++k)
                s[peak + static_cast<std::size_t>(k)] = static_cast<std::int16_t>(1000 - 100 * std::abs(k));
        };
        triangle(300);
        triangle(1498);  // peak at index 1498 (sample 1499): first falling sample is sample 1500
        triangle(1898);
        triangle(2298);
        const auto lines = Detect(s, ratio);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(lines[0].time_ms, 3000.0 / ratio);
    }
}

TEST(RWaveDetector, GapLongerThanTheDetectorCanMeasureGivesRrZero) {
    // R waves every 0.8 s, then a lost lead of 40 s (flat), then R waves again.
    auto s = prep_test::SyntheticEcg(500, 80.0);
    for (std::size_t i = 15000; i < 35000; ++i) s[i] = 0;
    const auto lines = Detect(s, 1.0);
    std::size_t zeros = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].rr_ms == 0.0) {
            ++zeros;
            EXPECT_GT(lines[i].time_ms - lines[i - 1].time_ms, 32767.0);
        }
    EXPECT_EQ(zeros, 1u);
}

TEST(RWaveDetector, EdgesStartingBelowConValRAreNeverBeats) {
    TDetectorParams p = DefaultStdDetectorParams();
    p.ConValR = -1000;  // the R peaks reach -1048 only
    EXPECT_TRUE(Detect(prep_test::SyntheticEcg(500, 30.0), 1.0, p).empty());
}

TEST(RWaveDetector, FlatLearningLeavesThresholdZero) {
    RWaveDetector d(DefaultStdDetectorParams(), DetectorInput{1.0});
    for (int i = 0; i < kLearningSamples; ++i) d.DetectorSample(-2048);
    EXPECT_TRUE(d.Learned());
    EXPECT_EQ(d.Threshold(), 0);
}

TEST(RWaveDetector, ThresholdIsHalfTheLargestFiveSampleFall) {
    RWaveDetector d(DefaultStdDetectorParams(), DetectorInput{1.0});
    const std::vector<std::int16_t> s = prep_test::SyntheticEcg(500, 2.0);  // exactly the learning phase
    d.Feed(s);
    EXPECT_EQ(d.Threshold(), 250);  // the triangle falls 100 units per sample
}

}  // namespace
}  // namespace prep
