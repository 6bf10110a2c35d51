#include "prep/shell/raw_header.h"

#include "prep/shell/ecg_work_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

using test_support::TempDir;

// A raw recording: 269-byte header whose bytes 56..60 sum to 536, then blocks of 15 header bytes and 4000 data
// bytes holding 2000 signed 16-bit values.
std::string RawRecording(int blocks, std::int16_t first_value) {
    std::string bytes(kRawFileHeaderBytes, 'h');
    for (int i = 55; i < 60; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(107);
    bytes[59] = static_cast<char>(108);  // 4 x 107 + 108 = 536
    for (int b = 0; b < blocks; ++b) {
        bytes += std::string(kRawBlockHeaderBytes, 'B');
        for (int i = 0; i < 2000; ++i) {
            const auto v = static_cast<std::uint16_t>(i == 0 ? first_value : static_cast<std::int16_t>(16 * i));
            bytes += static_cast<char>(v & 0xFF);
            bytes += static_cast<char>(v >> 8);
        }
    }
    return bytes;
}

TEST(RawHeader, RawRecordingLosesItsHeadersAndItsValuesAreDividedBy16) {
    TempDir dir;
    const auto p = dir / "rec.raw";
    test_support::WriteText(p, RawRecording(2, -17));
    ASSERT_TRUE(IsRawRecording(p));
    EXPECT_TRUE(FixRawHeader(p));
    const auto words = ReadAllWords(p);
    ASSERT_EQ(words.size(), 4000u);
    EXPECT_EQ(words[0], -1);  // -17 / 16 toward zero
    EXPECT_EQ(words[1], 1);
    EXPECT_EQ(words[1999], 1999);
    EXPECT_EQ(words[2000], -1);
    EXPECT_EQ(test_support::FileCount(dir.path()), 1u);
}

// The one-channel binary import's copy of a source: its samples (an odd last byte dropped) and the rate trailer.
std::string WorkFileOf(const std::string& source, int rate) {
    std::string bytes = source.substr(0, source.size() / 2 * 2);
    for (int w : {rate, rate, 11, 111}) {
        bytes += static_cast<char>(w & 0xFF);
        bytes += static_cast<char>(w >> 8);
    }
    return bytes;
}

TEST(RawHeader, AWorkFileHoldingARawRecordingKeepsItsTrailer) {
    struct Case {
        int blocks;
        std::size_t values;  // the last block of an odd-sized source loses its incomplete last value
    } cases[] = {{1, 2000}, {2, 3999}, {3, 6000}};
    for (const Case& c : cases) {
        TempDir dir;
        const auto p = dir / "Temp1.tmp";
        test_support::WriteText(p, WorkFileOf(RawRecording(c.blocks, -17), 250));
        ASSERT_TRUE(IsRawRecording(p)) << c.blocks;
        EXPECT_TRUE(FixRawHeader(p)) << c.blocks;
        const auto words = ReadAllWords(p);
        ASSERT_EQ(words.size(), c.values + 4) << c.blocks;
        EXPECT_EQ(words[0], -1) << c.blocks;
        EXPECT_EQ(words[1999], 1999) << c.blocks;
        EXPECT_EQ(words[c.values - 1], c.values % 2000 == 0 ? 1999 : 1998) << c.blocks;
        EXPECT_EQ(InspectEcgWorkFile(p).trailer_rate, 250) << c.blocks;
    }
}

TEST(RawHeader, FilesThatDoNotFitTheLayoutAreLeftAlone) {
    TempDir dir;
    // The recognition sum alone is not enough: an import work file whose sample bytes happen to match it (and
    // any file of another size) must not be touched.
    std::vector<std::int16_t> samples(5000, 0);
    auto* bytes = reinterpret_cast<unsigned char*>(samples.data());
    for (int i = 55; i < 59; ++i) bytes[i] = 107;
    bytes[59] = 108;
    WriteEcgWorkFile(dir / "Temp1.tmp", samples, 500);
    const std::string work = test_support::ReadText(dir / "Temp1.tmp");
    EXPECT_FALSE(FixRawHeader(dir / "Temp1.tmp"));
    EXPECT_EQ(test_support::ReadText(dir / "Temp1.tmp"), work);

    const std::string cut = RawRecording(2, 5).substr(0, 269 + 4015 + 100);
    test_support::WriteText(dir / "cut.raw", cut);
    EXPECT_FALSE(FixRawHeader(dir / "cut.raw"));
    EXPECT_EQ(test_support::ReadText(dir / "cut.raw"), cut);

    std::string no_sum = RawRecording(1, 5);
    no_sum[59] = 'x';
    test_support::WriteText(dir / "nosum.raw", no_sum);
    EXPECT_FALSE(FixRawHeader(dir / "nosum.raw"));

    test_support::WriteText(dir / "tiny.raw", "abc");
    EXPECT_FALSE(FixRawHeader(dir / "tiny.raw"));
}

}  // namespace
}  // namespace prep
