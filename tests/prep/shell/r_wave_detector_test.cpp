#include "prep/shell/r_wave_detector.h"

#include "tests/prep/shell/synthetic_ecg.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

std::vector<RrLine> Detect(const std::vector<std::int16_t>& samples, double sample_ratio,
                           const TDetectorParams& params = DefaultStdDetectorParams(), std::size_t chunk = 0) {
    RWaveDetector d(params, DetectorInput{sample_ratio});
    if (chunk == 0) chunk = std::max<std::size_t>(samples.size(), 1);
    std::vector<RrLine> lines;
    for (std::size_t i = 0; i < samples.size(); i += chunk) {
        d.Feed(std::span<const std::int16_t>(samples.data() + i, std::min(chunk, samples.size() - i)));
        for (const RrLine& l : d.TakeLines()) lines.push_back(l);
    }
    d.Finish();
    for (const RrLine& l : d.TakeLines()) lines.push_back(l);
    return lines;
}

// The synthetic recording of 30 s at 500 Hz: learning ends at 2.0 s, the first R wave after it (2.2 s) lies
// too close to that end, so the first beat is the one at 2.6 s; the last one (29.8 s) lies in the last,
// incomplete block of 2048 samples.
TEST(RWaveDetector, SyntheticRecordingAt500Hz) {
    const auto lines = Detect(prep_test::SyntheticEcg(500, 30.0), 1.0);
    ASSERT_EQ(lines.size(), 35u);
    EXPECT_EQ(lines.front().time_ms, 2604.0);
    EXPECT_EQ(lines.front().rr_ms, 0.0);
    EXPECT_EQ(lines.back().time_ms, 29804.0);
    for (std::size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(lines[i].rr_ms, 800.0) << "line " << i;
}

// The time constants keep their durations at every rate, so the same recording sampled at the rates of the
// acquisition formats gives the same beats: each within three sample periods of the lower rate of its 500 Hz
// time, none missing and none added.
TEST(RWaveDetector, SameBeatsAtEveryRate) {
    const auto reference = Detect(prep_test::SyntheticEcg(500, 30.0), 1.0);
    for (int rate : {128, 250, 360, 1000, 4000}) {
        SCOPED_TRACE(rate);
        const double tolerance_ms = 3.0 * 1000.0 / std::min(rate, 500);
        const auto lines = Detect(prep_test::SyntheticEcg(rate, 30.0), rate / 500.0);
        ASSERT_EQ(lines.size(), reference.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NEAR(lines[i].time_ms, reference[i].time_ms, tolerance_ms) << "beat " << i;
    }
}

TEST(RWaveDetector, TimeConstantsScaleWithTheRate) {
    struct Row {
        int count;
        double ratio;
        int scaled;
    };
    const Row rows[] = {
        {86, 1.0, 86},                     // 500 Hz: the tuned values themselves
        {86, 0.72, 62},                    // 61.92 rounds to the nearest
        {5, 0.256, 1},                     // 1.28
        {9, 0.25, 2},                      // 2.25
        {1, 0.256, 1},                     // never below one sample
        {5, 0.5, 2},                       // 2.5: half to even
        {32767, 2.0, 65534}, {0, 2.0, 0},  // a user's 0 stays 0
    };
    for (const Row& r : rows) EXPECT_EQ(ScaledCount(r.count, r.ratio), r.scaled) << r.count << " x " << r.ratio;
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

TEST(RWaveDetector, BeatTimeIsItsFirstFallingSampleOverSampleRatio) {
    // A single sharp fall after a long flat stretch, preceded by the same steep edge in the learning phase, which
    // sets the threshold; four R waves 0.8 s apart after learning end the initial phase. The recording is the
    // same in time at both rates.
    for (int ratio : {1, 2}) {
        std::vector<std::int16_t> s(static_cast<std::size_t>(6144 * ratio), 0);
        auto triangle = [&](std::size_t peak) {
            const int half = 10 * ratio;
            for (int k = -half; k <= half; ++k)
                s[peak + static_cast<std::size_t>(k)] = static_cast<std::int16_t>(1000 - 100 * std::abs(k) / ratio);
        };
        for (std::size_t peak : {300u, 1498u, 1898u, 2298u}) triangle(peak * static_cast<std::size_t>(ratio));
        const auto lines = Detect(s, ratio);
        ASSERT_GE(lines.size(), 1u);
        // The peak is sample 1498 x ratio + 1 (counted from 1); the fall starts at the next sample, and each
        // sample adds two half-samples.
        EXPECT_DOUBLE_EQ(lines[0].time_ms, 2.0 * (1498 * ratio + 2) / ratio);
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
