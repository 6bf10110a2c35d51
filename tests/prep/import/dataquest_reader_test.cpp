/*
 * Checks the Dataquest reader on one small recording built by the fixtures. The first test follows
 * it from the header through the conversion to the exact bytes of the work file; the second spoils
 * a copy of it in one way at a time and expects the matching kind of refusal.
 */
#include "prep/import/dataquest_reader.h"

#include <gtest/gtest.h>

#include "prep/import/recognition.h"
#include "tests/prep/import/logger_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using importer::DiagnosticKind;
using logger_fixtures::DataquestSpec;

namespace {

DataquestSpec Small() {
    DataquestSpec s;
    // Signs alternate and the size grows by 300: 0, -300, 600, -900 and so on to -14700, which
    // fits 16 bits.
    for (int i = 0; i < 50; ++i) s.samples.push_back(static_cast<std::int16_t>(i % 2 ? -i * 300 : i * 300));
    return s;
}

class DataquestReaderTest : public ::testing::Test {
protected:
    fs::path Write(const std::string& bytes) { return import_fixtures::Write(tmp_.path() / "rat.101", bytes); }
    test_support::TempDir tmp_{"dataquest"};
};

TEST_F(DataquestReaderTest, HeaderFactsAndByteExactConversion) {
    const DataquestSpec spec = Small();
    const fs::path file = Write(logger_fixtures::DataquestBytes(spec));
    ASSERT_TRUE(importer::RecognizeDataquest(file).Accepted());
    const auto r = importer::OpenDataquest(file);
    const importer::DataquestHeader& h = r->Header();
    EXPECT_EQ(h.id, "RAT-12");
    EXPECT_EQ(h.channelId, "EKG 1");
    EXPECT_EQ(h.location, "Lab 2");
    EXPECT_EQ(h.dataType, "ECG");
    EXPECT_EQ(h.sampleRate, 500);
    EXPECT_EQ(h.year, 2023);
    EXPECT_EQ(h.minute, 41);
    ASSERT_EQ(r->Channels().size(), 1u);
    EXPECT_EQ(r->Channels()[0].unit, "mV");
    EXPECT_EQ(r->Channels()[0].sampleCount, 50);
    // The scale turns stored counts into the channel's unit: the fourth sample, -900, is -0.9 mV,
    // so a count is 0.001 mV.
    EXPECT_DOUBLE_EQ(r->Channels()[0].scale * -900, -0.9);

    const fs::path work = tmp_.path() / "Temp1.tmp";
    importer::ConversionRequest req;
    req.rate = importer::RoundRate(r->Channels()[0].rate);
    req.mapping = {1.0, 409.6, false};  // ZeroAdj 10
    // Two of the 50 samples are skipped, so 48 are written and the expected bytes start at index
    // 2.
    req.firstSample = 2;
    EXPECT_EQ(importer::ConvertChannel(*r, req, work).samplesWritten, 48);
    import_fixtures::Bytes expected;
    // Adding 410 holds for negative samples too: -900 + 409.6 = -490.4, which rounds to -490.
    for (std::size_t i = 2; i < spec.samples.size(); ++i) expected.I16(spec.samples[i] + 410);  // x.6 rounds up
    expected.I16(500).I16(500).I16(11).I16(111);
    EXPECT_EQ(test_support::ReadText(work), expected.str());
}

TEST_F(DataquestReaderTest, RefusedFiles) {
    // Applies one change to a new copy of the small recording, so no case sees the change of
    // another.
    const auto with = [](auto change) {
        DataquestSpec s = Small();
        change(s);
        return logger_fixtures::DataquestBytes(s);
    };
    const std::string good = with([](DataquestSpec&) {});
    // The header's sample count is held against the file's size both ways: two bytes too few is a
    // cut file, while 200 bytes too many, 100 further samples, is another variant.
    const std::vector<logger_fixtures::RefusalCase> cases = {
        {"no signature", "XD" + good.substr(2), DiagnosticKind::kNotThisFormat},
        {"header cut", good.substr(0, 60), DiagnosticKind::kTruncated},
        {"samples cut", good.substr(0, good.size() - 2), DiagnosticKind::kTruncated},
        {"odd byte after the samples", good + "x", DiagnosticKind::kUnsupportedVariant},
        {"samples after the count", good + std::string(200, '\0'), DiagnosticKind::kUnsupportedVariant},
        {"control character in a text", with([](DataquestSpec& s) { s.location = "Lab\x01"; }),
         DiagnosticKind::kUnsupportedVariant},
        {"month 13", with([](DataquestSpec& s) { s.date[1] = 13; }), DiagnosticKind::kUnsupportedVariant},
        {"hour 24", with([](DataquestSpec& s) { s.date[3] = 24; }), DiagnosticKind::kUnsupportedVariant},
        {"rate 0", with([](DataquestSpec& s) { s.rate = 0; }), DiagnosticKind::kBadRate},
    };
    // The helper takes the cases, a way to write their bytes and a way to open the file.
    logger_fixtures::ExpectRefusals(
        cases, [&](const std::string& bytes) { return Write(bytes); },
        [](const fs::path& file) { importer::OpenDataquest(file); });
}

}  // namespace
