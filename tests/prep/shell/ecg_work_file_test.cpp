/*
 * Checks the ECG work file, a run of 16-bit little-endian words that may end in a four-word
 * trailer: the rate twice, then 11 and 111. Files are written through the writer or the one-call
 * helper and then examined as raw bytes, by inspection and by streaming. A writer replaces its
 * target only when it is finished successfully, so an abandoned one leaves the old file as it was.
 */
#include "prep/shell/ecg_work_file.h"

#include "common/user_error.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

using test_support::TempDir;

TEST(EcgWorkFile, WritesLittleEndianSamplesAndTheRateTrailer) {
    TempDir dir;
    const auto p = dir / "Temp1.tmp";
    const std::int16_t samples[] = {1, -2, 0x1234};
    WriteEcgWorkFile(p, samples, 500);
    const std::string bytes = test_support::ReadText(p);
    // The explicit length is needed because the text holds zero bytes. Seven words make 14 bytes;
    // 500 is 0x01F4 and so appears as f4 01.
    const std::string expected("\x01\x00\xfe\xff\x34\x12\xf4\x01\xf4\x01\x0b\x00\x6f\x00", 14);
    EXPECT_EQ(bytes, expected);

    const EcgFileInfo info = InspectEcgWorkFile(p);
    EXPECT_EQ(info.word_count, 7);
    ASSERT_TRUE(info.trailer_rate);
    EXPECT_EQ(*info.trailer_rate, 500);
    EXPECT_EQ(info.SampleCount(), 3);
    EXPECT_EQ(ReadAllWords(p), (std::vector<std::int16_t>{1, -2, 0x1234, 500, 500, 11, 111}));
    EXPECT_EQ(test_support::FileCount(dir.path()), 1u);  // no temporary file left
}

TEST(EcgWorkFile, FileWithoutTrailerEndsWithSamples) {
    TempDir dir;
    const auto p = dir / "chan.bin";
    EcgWorkFileWriter w(p);
    // A near miss of a trailer: 110 stands where 111 belongs and another word follows, so all five
    // words must count as samples.
    const std::int16_t s[] = {1000, 1000, 11, 110, 7};
    w.Append(s);
    w.FinishWithoutTrailer();
    const EcgFileInfo info = InspectEcgWorkFile(p);
    EXPECT_FALSE(info.trailer_rate);  // last four words are 1000, 11, 110, 7
    EXPECT_EQ(info.SampleCount(), 5);
}

TEST(EcgWorkFile, ReaderStreamsInPiecesAndSeeks) {
    TempDir dir;
    const auto p = dir / "Temp1.tmp";
    std::vector<std::int16_t> s(10000);
    // From i = 8967 the value exceeds 32767 and wraps to negative numbers, which is harmless as
    // only equality is checked.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(i * 7 - 30000);
    WriteEcgWorkFile(p, s, 1000);
    EcgWorkFileReader r(p);
    // 333 does not divide the 10004 words, so the last filled read returns just 14; a read of 0
    // words then ends the loop.
    std::vector<std::int16_t> got, part(333);
    while (std::size_t n = r.Read(part)) got.insert(got.end(), part.begin(), part.begin() + static_cast<long>(n));
    ASSERT_EQ(got.size(), 10004u);
    EXPECT_TRUE(std::equal(s.begin(), s.end(), got.begin()));
    // Seek counts words, not bytes, and works after the end was reached. Word 9999 is the last
    // sample, so the next one is already the rate in the trailer.
    r.Seek(9999);
    std::int16_t w[2];
    ASSERT_EQ(r.Read(w), 2u);
    EXPECT_EQ(w[0], s[9999]);
    EXPECT_EQ(w[1], 1000);
}

TEST(EcgWorkFile, RefusesFilesOfFewerThanFourWordsAndMissingFiles) {
    TempDir dir;
    test_support::WriteText(dir / "short.tmp", std::string("\x01\x00\x02\x00\x03\x00", 6));
    EXPECT_THROW(InspectEcgWorkFile(dir / "short.tmp"), common::UserError);
    EXPECT_THROW(EcgWorkFileReader(dir / "missing.tmp"), common::UserError);
}

TEST(EcgWorkFile, RateThatTheTrailerCannotHoldLeavesTheOldFile) {
    TempDir dir;
    const auto p = dir / "Temp1.tmp";
    const std::int16_t old_samples[] = {5, 6};
    WriteEcgWorkFile(p, old_samples, 250);
    const std::string before = test_support::ReadText(p);
    // The trailer stores the rate in a signed 16-bit word, so 40000 cannot fit, and rates of 0 or
    // less are refused as well.
    for (int rate : {0, -5, 40000}) {
        EcgWorkFileWriter w(p);
        const std::int16_t s[] = {1, 2, 3};
        w.Append(s);
        EXPECT_THROW(w.Finish(rate), common::UserError) << rate;
    }
    {
        EcgWorkFileWriter abandoned(p);  // destroyed without Finish: a failed conversion
        abandoned.Append(std::int16_t{9});
    }
    EXPECT_EQ(test_support::ReadText(p), before);
    EXPECT_EQ(test_support::FileCount(dir.path()), 1u);
}

}  // namespace
}  // namespace prep
