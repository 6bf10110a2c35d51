/*
 * Checks the reader of annotated ECG files in HL7's XML form, first on small documents built in
 * memory and then on a real recording. A document is written to a temporary folder, opened, and
 * its leads compared as channels with their rate, scale, offset and values. Broken documents must
 * fail with the right kind of error, some on opening and one not until its values are read.
 */
#include "prep/import/hl7_ecg_reader.h"

#include <gtest/gtest.h>

#include "prep/import/recognition.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using importer::DiagnosticKind;

namespace {

// Read fills the buffer and returns how many values it got, so a channel shorter than n gives a
// shorter vector: asking for 10 of 3 values returns 3.
std::vector<double> First(const importer::AcquisitionReader& r, int channel, std::size_t n) {
    std::vector<double> v(n);
    v.resize(r.OpenChannel(channel)->Read(v));
    return v;
}

std::string Doc(std::string_view increment, std::string_view lead2Digits) {
    return "<AnnotatedECG>\n<sequence><code code=\"TIME_ABSOLUTE\"/><value><head value=\"2002\"/>"
           "<increment value=\"" +
           std::string(increment) +
           "\" unit=\"s\"/></value></sequence>\n"
           "<sequence><code code=\"MDC_ECG_LEAD_I\"/><value><origin value=\"0\" unit=\"uV\"/>"
           "<scale value=\"2.5\" unit=\"uV\"/><digits>1 -2 3</digits></value></sequence>\n"
           "<sequence><code code=\"MDC_ECG_LEAD_II\"/><value><origin value=\"10\" unit=\"uV\"/>"
           "<scale value=\"5\" unit=\"uV\"/><digits>\n" +
           std::string(lead2Digits) +
           "\n</digits></value></sequence>\n"
           "</AnnotatedECG>\n";
}

TEST(Hl7Ecg, LeadsRateScaleAndValues) {
    test_support::TempDir tmp{"hl7"};
    const auto r = importer::OpenHl7Ecg(import_fixtures::Write(tmp.path() / "a.xml", Doc("0.004", "7  8\t-9")));
    ASSERT_EQ(r->Channels().size(), 2u);
    EXPECT_EQ(r->Channels()[1].label, "II");
    EXPECT_DOUBLE_EQ(r->Channels()[1].rate, 250);
    EXPECT_DOUBLE_EQ(r->Channels()[1].scale, 5);
    EXPECT_DOUBLE_EQ(r->Channels()[1].offset, 10);
    EXPECT_EQ(r->Channels()[1].unit, "uV");
    // The values come as the digits stand in the file, with scale and offset left to the caller: 7
    // stays 7, not 7 * 5 + 10 = 45. Runs of spaces and tabs separate them alike.
    EXPECT_EQ(First(*r, 1, 10), (std::vector<double>{7, 8, -9}));
    const struct {
        std::string doc;
        DiagnosticKind kind;
    } bad[] = {
        {Doc("0", "7 8 9"), DiagnosticKind::kBadValue},
        {Doc("x", "7 8 9"), DiagnosticKind::kBadValue},
        {Doc("0.004", "7 8"), DiagnosticKind::kUnsupportedVariant},  // leads of different length
        {"<html/>", DiagnosticKind::kNotThisFormat},
        {Doc("0.004", "7 8 9").substr(0, 400), DiagnosticKind::kTruncated},
    };
    // The truncated document ends after 400 characters, inside the digits of lead II.
    for (const auto& c : bad) {
        try {
            importer::OpenHl7Ecg(import_fixtures::Write(tmp.path() / "b.xml", c.doc));
            ADD_FAILURE() << c.doc;
        } catch (const importer::ImportError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << e.what();
        }
    }
    // A word among the digits does not stop the file from opening; the error comes when the
    // channel is read.
    const auto word = importer::OpenHl7Ecg(import_fixtures::Write(tmp.path() / "c.xml", Doc("0.004", "7 x 9")));
    EXPECT_THROW(First(*word, 1, 10), importer::ImportError);
}

TEST(Hl7Ecg, RealAnnotatedEcg) {
    const fs::path src = fs::path(QUMO_SHARED_DATA) / "hl7" / "ecgkit_ecg_hl7.xml";
    if (!fs::exists(src)) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    const auto r = importer::OpenHl7Ecg(src);
    ASSERT_EQ(r->Channels().size(), 12u);
    EXPECT_EQ(r->Channels()[0].label, "I");
    EXPECT_EQ(r->Channels()[1].label, "II");
    EXPECT_DOUBLE_EQ(r->Channels()[1].rate, 500);
    EXPECT_DOUBLE_EQ(r->Channels()[1].scale, 2.5);
    EXPECT_EQ(First(*r, 1, 10), (std::vector<double>{-7, -7, -7, -7, -7, -7, -7, -7, -7, -9}));
    EXPECT_EQ(First(*r, 2, 3), (std::vector<double>{43, 43, 43}));  // V1
    // Its increment lies beyond line 119, where the holter test stops looking.
    EXPECT_EQ(importer::RecognizeMortara(src).verdict, importer::Recognition::Verdict::kWrongFile);
}

}  // namespace
