/*
 * Builds small logs of time stamps and values as text, writes them to a temporary folder and
 * checks how importer::OpenMedNatic reads, converts or refuses them. Such a text states no rate,
 * so the tests turn on how many lines share a time stamp, with the first and last seconds free to
 * be cut short. Accepted texts must give back the generated values exactly. The table of refusals
 * starts from one good text and replaces a single line in it.
 */
#include "prep/import/mednatic_reader.h"

#include <gtest/gtest.h>

#include "prep/import/recognition.h"
#include "tests/prep/import/logger_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using importer::DiagnosticKind;

namespace {

// 10 lines a second: 4 in the first second, 3 whole seconds, 5 in the last.
std::vector<double> Values() {
    // The steps of 0.25 run from -3 to 6.5 and have exact binary forms, and the three decimals of
    // the text hold them whole, so the tests can compare without a tolerance.
    std::vector<double> v;
    for (int i = 0; i < 4 + 30 + 5; ++i) v.push_back(i * 0.25 - 3);
    return v;
}

std::vector<double> MednaticSamples(const importer::AcquisitionReader& r) {
    return import_fixtures::ReadChannel(r, 0, 6);
}

// `line` `n` times, CR LF between.
std::string Repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "\r\n" : "") + line;
    return s;
}

class MedNaticReaderTest : public ::testing::Test {
protected:
    fs::path Write(const std::string& text) { return import_fixtures::Write(tmp_.path() / "log.TXT", text); }
    test_support::TempDir tmp_{"mednatic"};
};

TEST_F(MedNaticReaderTest, RateFromTheLinesOfAWholeSecond) {
    struct Case {
        std::string name;
        std::string text;
        std::string start;
    };
    std::string comma = logger_fixtures::MedNaticText(10, 30, 5, 10, Values(), 4, "\n");
    // Each hit is overwritten, so the next search from the same position moves on by itself.
    for (std::size_t p = 0; (p = comma.find('.', p)) != std::string::npos;) comma[p] = ',';
    // With four first lines the seconds hold 4, 10, 10, 10 and 5 lines; with a whole first second
    // they hold 10, 10, 10 and 9. The third text runs from 23:59:58 through 00:00:00 to 00:00:02,
    // so the change of day must not count as a gap.
    const std::vector<Case> cases = {
        {"CR LF", logger_fixtures::MedNaticText(10, 30, 5, 10, Values(), 4), "10:30:05"},
        {"LF, decimal comma, blank lines at the end", comma + "\n \n", "10:30:05"},
        {"past midnight", logger_fixtures::MedNaticText(23, 59, 58, 10, Values(), 4), "23:59:58"},
        {"whole first second", logger_fixtures::MedNaticText(7, 0, 0, 10, Values(), 10), "07:00:00"},
    };
    for (const Case& c : cases) {
        const fs::path file = Write(c.text);
        ASSERT_TRUE(importer::RecognizeMedNatic(file).Accepted()) << c.name;
        const auto r = importer::OpenMedNatic(file);
        EXPECT_EQ(r->Info().rate, 10) << c.name;
        EXPECT_EQ(r->Info().samples, 39) << c.name;
        EXPECT_EQ(r->Info().startTime, c.start) << c.name;
        EXPECT_DOUBLE_EQ(r->Channels()[0].rate, 10) << c.name;
        EXPECT_EQ(MednaticSamples(*r), Values()) << c.name;
    }
}

TEST_F(MedNaticReaderTest, ConvertsByteExact) {
    const auto r = importer::OpenMedNatic(Write(logger_fixtures::MedNaticText(10, 30, 5, 10, Values(), 4)));
    const fs::path work = tmp_.path() / "Temp1.tmp";
    importer::ConversionRequest req;
    req.rate = importer::RoundRate(r->Channels()[0].rate);
    req.mapping = {1000.0, 0, false};
    importer::ConvertChannel(*r, req, work);
    import_fixtures::Bytes expected;
    // -3 becomes -3000 and 6.5 becomes 6500, whole numbers within 16 bits, so the cast drops
    // nothing. Four closing words follow the samples: the rate twice, then 11 and 111.
    for (double v : Values()) expected.I16(static_cast<int>(v * 1000));
    expected.I16(10).I16(10).I16(11).I16(111);
    EXPECT_EQ(test_support::ReadText(work), expected.str());
}

TEST_F(MedNaticReaderTest, RefusedFiles) {
    struct Case {
        std::string name;
        int line;  // the line replaced (1-based)
        std::string with;
        std::int64_t reportedLine;  // -1: not checked
    };
    // Lines 1-4 are 10:30:05, 5-14 10:30:06, 15-24 10:30:07, 25-34 10:30:08, 35-39 10:30:09.
    const std::vector<Case> cases = {
        {"a second left out", 25, "10:30:09\t1.0", 25},
        {"a second too short", 14, "10:30:07\t1.0", 25},
        {"time without colons", 7, "10.30.06\t1.0", 7},
        {"seconds beyond 59", 1, "10:30:65\t1.0", 1},
        {"two values", 9, "10:30:06\t1.0\t2.0", 9},
        {"not a number", 9, "10:30:06\t1.0x", 9},
        {"nan", 9, "10:30:06\tnan", 9},
        {"infinite", 9, "10:30:06\t-inf", 9},
        {"no TAB", 9, "10:30:06 1.0", 9},
        {"blank line inside", 20, "", 20},
        {"last second too long", 39, Repeat("10:30:09\t1.0", 7), -1},
        {"first second too long", 1, Repeat("10:30:05\t1.0", 8), 1},
    };
    for (const Case& c : cases) {
        std::string text = logger_fixtures::MedNaticText(10, 30, 5, 10, Values(), 4);
        test_support::ReplaceLine(text, c.line, c.with);
        try {
            importer::OpenMedNatic(Write(text));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const importer::ImportError& e) {
            EXPECT_EQ(e.Kind(), DiagnosticKind::kUnsupportedVariant) << c.name << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(importer::kUnsupportedVariantText, 0), 0u) << e.what();
            if (c.reportedLine > 0) {
                EXPECT_EQ(e.Diag().line, c.reportedLine) << c.name;
            }
        }
    }
    // Too short to tell the rate: a first second and a last one only.
    try {
        // Ten lines fall in 10:30:05 and five in 10:30:06. Neither second has a neighbour on both
        // sides, so nothing proves that it is whole, and the refusal is kNoSamples instead of an
        // unsupported variant.
        importer::OpenMedNatic(Write(logger_fixtures::MedNaticText(10, 30, 5, 10, std::vector<double>(15, 1.0), 10)));
        ADD_FAILURE() << "two seconds accepted";
    } catch (const importer::ImportError& e) {
        EXPECT_EQ(e.Kind(), DiagnosticKind::kNoSamples) << e.what();
    }
}

}  // namespace
