/*
 * Checks the conversion of a raw file of 16-bit samples into the work file. MapSample is tried
 * alone first, as a table of inputs and results; the later tests write a source file, run BIN2TMP
 * on it and read the work file back as words. They expect the mapped samples followed by four
 * trailer words, and they expect a refused or cancelled conversion to leave an existing work file
 * unchanged.
 */
#include "prep/import/ecg_conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "common/user_error.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using importer::BIN2TMP;
using importer::MapSample;
using importer::SampleMapping;

namespace {

class Bin2Tmp : public ::testing::Test {
protected:
    // Writes the samples low byte first. With oddByte a single byte follows them, half a sample
    // that the conversion has to ignore.
    fs::path WriteSamples(const std::vector<std::int16_t>& s, bool oddByte = false) {
        const fs::path p = dir_ / "source.bin";
        std::ofstream out(p, std::ios::binary);
        for (std::int16_t v : s) {
            // The shift needs the unsigned value, so that the high byte comes out without sign
            // extension: -2 becomes 0xFFFE and is written as FE FF.
            const auto u = static_cast<std::uint16_t>(v);
            out.put(static_cast<char>(u & 0xFF)).put(static_cast<char>(u >> 8));
        }
        if (oddByte) out.put('\x7f');
        return p;
    }
    // Members are initialised in the order of their declaration, so the directory has to stand
    // before dir_, and dir_ before work_, which are built from it.
    test_support::TempDir tmp_{"bin2tmp"};
    const fs::path dir_ = tmp_.path();
    const fs::path work_ = dir_ / "Temp1.tmp";
};

TEST(SampleMapping, PolarityGainZeroLineRoundingAndLimits) {
    struct Case {
        double s;
        // The three values are gain, zero level and inversion; the result is the sample times the
        // gain, negated if inverted, plus the zero level, then rounded and limited to 16 bits.
        SampleMapping m;
        std::int16_t out;
        bool limited;
    } cases[] = {
        {100, {1, 0, true}, -100, false},
        {100, {2, importer::ZeroLevelFromAdj(10), true}, 210, false},  // -200 + 409.6 = 209.6
        {0, {1, importer::ZeroLevelFromAdj(10), false}, 410, false},   // 409.6
        {2.5, {1, 0, false}, 2, false},                                // halves go to the even neighbour
        {3.5, {1, 0, false}, 4, false},
        {-2.5, {1, 0, false}, -2, false},
        {5, {0.5, 0, false}, 2, false},  // 2.5
        {32767, {1, 0, false}, 32767, false},
        {-32768, {1, 0, false}, -32768, false},
        {-32768, {1, 0, true}, 32767, true},  // 32768 does not fit
        {30000, {2, 0, false}, 32767, true},
        {30000, {2, 0, true}, -32768, true},
        {32767, {1, importer::ZeroLevelFromAdj(100), false}, 32767, true},
    };
    for (const auto& c : cases) {
        // Starts anew for each case, so a limit reported by an earlier case cannot carry over.
        bool limited = false;
        EXPECT_EQ(MapSample(c.s, c.m, &limited), c.out) << c.s << " gain " << c.m.gain;
        EXPECT_EQ(limited, c.limited) << c.s;
    }
    // One unit of adjustment is 40.96 counts, so 100 gives 4096 and the sign is kept.
    EXPECT_DOUBLE_EQ(importer::ZeroLevelFromAdj(-100), -4096.0);
}

TEST_F(Bin2Tmp, ExactlyFourThousandSamplesGiveFourThousandAndFourWords) {
    std::vector<std::int16_t> s(4000);
    // A ramp from -2000 to 1999 has no value twice, so a lost, doubled or swapped sample shows.
    for (int i = 0; i < 4000; ++i) s[i] = static_cast<std::int16_t>(i - 2000);
    const auto src = WriteSamples(s);
    std::vector<int> progress;
    const auto r = BIN2TMP(src, 0, 500, SampleMapping{}, work_, [&](int p) {
        progress.push_back(p);
        return true;
    });
    EXPECT_EQ(r.samplesWritten, 4000);
    EXPECT_EQ(r.samplesLimited, 0);
    const auto words = prep::ReadAllWords(work_);
    ASSERT_EQ(words.size(), 4004u);
    EXPECT_EQ(std::vector<std::int16_t>(words.begin(), words.begin() + 4000), s);
    // The trailer is the rate twice, then 11 and 111.
    EXPECT_EQ(std::vector<std::int16_t>(words.end() - 4, words.end()), (std::vector<std::int16_t>{500, 500, 11, 111}));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(Bin2Tmp, OffsetInvertGainZeroLineAndOddLastByte) {
    // 70000 samples cross the conversion's block size; the first 3 are skipped; an odd last byte is no sample.
    std::vector<std::int16_t> s(70000);
    // The values stay within -2000 and 2000, so gain 2 and the zero level take them to 4409.6 at
    // most; the one sample limited is the 30000 set below.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>((i * 37) % 4001) - 2000;
    s[3] = 100;
    s[4] = 30000;
    const auto src = WriteSamples(s, true);
    const SampleMapping m{2, importer::ZeroLevelFromAdj(10), true};
    const auto r = BIN2TMP(src, 3, 1000, m, work_);
    EXPECT_EQ(r.samplesWritten, 69997);
    EXPECT_EQ(r.samplesLimited, 1);
    const auto words = prep::ReadAllWords(work_);
    ASSERT_EQ(words.size(), 69997u + 4);
    EXPECT_EQ(words[0], 210);     // -200 + 409.6
    EXPECT_EQ(words[1], -32768);  // -60000 + 409.6 limited
    for (std::size_t i = 2; i < 69997; ++i) ASSERT_EQ(words[i], MapSample(s[i + 3], m)) << i;
    EXPECT_EQ(prep::InspectEcgWorkFile(work_).trailer_rate, 1000);
}

TEST_F(Bin2Tmp, RefusalsAndCancelLeaveTheWorkFileAsItWas) {
    // All 5000 samples are there, so an offset of 5000 lands exactly on the end of the file.
    const auto src = WriteSamples(std::vector<std::int16_t>(5000, 7));
    prep::WriteEcgWorkFile(work_, std::vector<std::int16_t>{1, 2, 3}, 250);
    const auto before = prep::ReadAllWords(work_);
    EXPECT_THROW(BIN2TMP(src, 0, 0, {}, work_), common::UserError);
    EXPECT_THROW(BIN2TMP(src, 0, 40000, {}, work_), common::UserError);   // the trailer holds 16 bits
    EXPECT_THROW(BIN2TMP(src, 5000, 500, {}, work_), common::UserError);  // nothing after the offset
    EXPECT_THROW(BIN2TMP(src, -1, 500, {}, work_), common::UserError);
    EXPECT_THROW(BIN2TMP(dir_ / "missing.bin", 0, 500, {}, work_), common::UserError);
    // Returning false from the callback, here at 50 percent or more, cancels; this is reported in
    // the result and not thrown.
    const auto r = BIN2TMP(src, 0, 500, {}, work_, [](int p) { return p < 50; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(prep::ReadAllWords(work_), before);
    for (const auto& e : fs::directory_iterator(dir_))  // no temporary file left behind
        EXPECT_TRUE(e.path() == src || e.path() == work_) << e.path();
}

}  // namespace
