// Text recordings cut inside their last line (a copy that stopped, a recorder that ended mid-line): every reader of
// lines says the file is cut short, with the line, where it would otherwise blame the line's layout; a last line
// that only lacks its line end is read as it stands.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/strings.h"
#include "prep/import/dsi_ascii_reader.h"
#include "prep/import/mednatic_reader.h"
#include "prep/import/text_recording.h"
#include "tests/prep/import/dsi_custo_fixtures.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/import/logger_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using importer::DiagnosticKind;
using importer::ImportError;

// Opens the file and reads all of `channel`; returns the samples read.
using OpenAndRead = std::function<std::int64_t(const fs::path&)>;

std::int64_t ReadAllOf(const importer::AcquisitionReader& r, int channel) {
    return static_cast<std::int64_t>(import_fixtures::ReadChannel(r, channel, 1 << 20).size());
}

// The readers of the cases, each reading all of one column, and the med-NATIC file of 39 values before its last
// line: 4 lines in 10:30:05, 10 in each of the three seconds after, 5 in 10:30:09.
std::int64_t MednaticOpen(const fs::path& p) { return ReadAllOf(*importer::OpenMedNatic(p), 0); }
std::int64_t DsiOpen(const fs::path& p) { return ReadAllOf(*importer::OpenDsiAscii(p), 1); }
// The text format in `separator` (TextSeparators index) of three columns, reading `column` (0-based).
OpenAndRead TextOpen(int separator, int column, int columns = 3) {
    return [=](const fs::path& p) {
        return ReadAllOf(*importer::OpenTextRecording(p, 0, importer::TextLayout{separator, columns}, 500), column);
    };
}
constexpr int kTab = 0, kBlank = 2, kSingle = 3;
std::int64_t CsvOpen(const fs::path& p) { return ReadAllOf(*importer::OpenCardiaxCsv(p, 3, 500), 2); }
std::string MednaticWhole() {
    std::vector<double> values;
    for (int i = 0; i < 39; ++i) values.push_back(i * 0.25 - 3);
    return logger_fixtures::MedNaticText(10, 30, 5, 10, values, 4);
}
std::string DsiWhole() { return dsi_custo_fixtures::DsiAscii("500", {{"1", "2"}, {"3", "4"}}); }

struct CutCase {
    const char* name;
    std::string whole;  // the file up to its last line, line ends included
    std::string cut;    // the last line as the cut left it, without its end
    std::string full;   // the last line complete, without its end
    std::int64_t line;  // the number of the last line
    std::string where;  // where the message says the line ends
    OpenAndRead open;
    std::int64_t samples;  // read from the file with the complete last line
};

class CutLines : public ::testing::Test {
protected:
    fs::path File(const std::string& text) { return import_fixtures::Write(tmp_.path() / "rec.txt", text); }
    // Each case: the complete last line is read; the cut one is a cut file whose message says the field the line
    // ends in; with its line end the cut line is a line of another layout or a bad value, refused as before.
    void ExpectCutFiles(const std::vector<CutCase>& cases) {
        for (const CutCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.open(File(c.whole + c.full)), c.samples);
            try {
                c.open(File(c.whole + c.cut));
                ADD_FAILURE() << "read";
            } catch (const ImportError& e) {
                EXPECT_EQ(e.Kind(), DiagnosticKind::kTruncated) << e.what();
                EXPECT_EQ(e.Diag().line, c.line);
                EXPECT_EQ(e.Diag().detail, "The file is cut short: its last line \"" + common::MessageExcerpt(c.cut) +
                                               "\" ends in " + c.where + ".");
            }
            try {
                c.open(File(c.whole + c.cut + "\n"));
                ADD_FAILURE() << "read with its line end";
            } catch (const ImportError& e) {
                EXPECT_NE(e.Kind(), DiagnosticKind::kTruncated) << e.what();
            }
        }
    }
    test_support::TempDir tmp_{"cut_lines"};
};

// The counts are the file's: the fields of a line, whichever column is read, and one field in the singular.
TEST_F(CutLines, ALastLineThatEndsEarlyIsACutFileWithItsLine) {
    const std::string text = import_fixtures::Lines("1 2 3", 20);
    const std::vector<CutCase> cases = {
        {"DSI-Ponemah ASCII", DsiWhole(), "5", "5\t6", 7, "field 1 of the 2 fields of a line", DsiOpen, 3},
        {"med-NATIC inside the time", MednaticWhole(), "10:30:0", "10:30:09\t1.5", 40,
         "field 1 of the 2 fields of a line", MednaticOpen, 40},
        {"text, the third column cut", text, "4 5", "4 5 6", 21, "field 2 of the 3 fields of a line",
         TextOpen(kBlank, 2), 21},
        {"CSV", import_fixtures::Lines("1;2;3", 20), "4;5", "4;5;6", 21, "field 2 of the 3 fields of a line", CsvOpen,
         21},
    };
    ExpectCutFiles(cases);
    // The text file is refused when it is opened, whichever column is to be read.
    try {
        importer::OpenTextRecording(File(text + "4 5"), 0, importer::TextLayout{kBlank, 3}, 500);
        ADD_FAILURE() << "opened";
    } catch (const ImportError& e) {
        EXPECT_EQ(e.Kind(), DiagnosticKind::kTruncated) << e.what();
    }
}

// A line cut just after a separator has begun its next field, in every reader.
TEST_F(CutLines, ALastLineCutAfterASeparatorEndsInTheNextField) {
    const std::vector<CutCase> cases = {
        {"DSI-Ponemah ASCII", DsiWhole(), "5\t", "5\t6", 7, "field 2 of the 2 fields of a line", DsiOpen, 3},
        {"med-NATIC", MednaticWhole(), "10:30:09\t", "10:30:09\t1.5", 40, "field 2 of the 2 fields of a line",
         MednaticOpen, 40},
        {"text in TABs", import_fixtures::Lines("1\t2\t3", 20), "4\t5\t", "4\t5\t6", 21,
         "field 3 of the 3 fields of a line", TextOpen(kTab, 2), 21},
        {"text in blanks", import_fixtures::Lines("1 2 3", 20), "4 5 ", "4 5 6", 21,
         "field 3 of the 3 fields of a line", TextOpen(kBlank, 2), 21},
        {"CSV", import_fixtures::Lines("1;2;3", 20), "4;5;", "4;5;6", 21, "field 3 of the 3 fields of a line", CsvOpen,
         21},
    };
    ExpectCutFiles(cases);
}

// A last line without its line end that stops inside its last value ("-" of "-0.25") is the same cut file; with its
// line end the line is a bad value, refused as before, and a last value that is a number is read as it stands.
TEST_F(CutLines, ALastLineCutInsideItsLastValueIsACutFile) {
    // The DSI-Ponemah ASCII file is refused on opening, before its second column is read.
    try {
        importer::OpenDsiAscii(File(dsi_custo_fixtures::DsiAscii("500", {{"1", "2"}}) + "-0.1767\t-"));
        ADD_FAILURE() << "DSI-Ponemah ASCII opened";
    } catch (const ImportError& e) {
        EXPECT_EQ(e.Kind(), DiagnosticKind::kTruncated) << e.what();
    }
    const std::string text = import_fixtures::Lines("1 2 3", 20);
    const std::vector<CutCase> cases = {
        {"DSI-Ponemah ASCII", DsiWhole(), "-0.1767\t-", "-0.1767\t-0.5", 7, "field 2 of the 2 fields of a line",
         DsiOpen, 3},
        {"med-NATIC", MednaticWhole(), "10:30:09\t-", "10:30:09\t-1.5", 40, "field 2 of the 2 fields of a line",
         MednaticOpen, 40},
        {"text, the third column", text, "4 5 -", "4 5 -6", 21, "field 3 of the 3 fields of a line",
         TextOpen(kBlank, 2), 21},
        {"text, the second column read", text, "4 -", "4 -5 6", 21, "field 2 of the 3 fields of a line",
         TextOpen(kBlank, 1), 21},
        {"text of one column", import_fixtures::Lines("1", 20), "-", "-6", 21, "the one field of a line",
         TextOpen(kSingle, 0, 1), 21},
    };
    ExpectCutFiles(cases);
}

// A Cardiax CSV file whose lines end in a TAB after their last value, the last one without its line end, is whole:
// every column converts, the last line too. So does a last line ending in a blank or a CR. A last value there that
// is not a number is named, with its line, as in any other line, and not taken for a cut.
TEST_F(CutLines, ALastLineEndingInATabBlankOrCrHoldsItsFieldsWhole) {
    const std::string whole = import_fixtures::Lines("149998;28;-15\t", 20, "\n");
    for (const std::string end : {"\t", " ", "\r", "\t\r", " \t"}) {
        SCOPED_TRACE("ends in \"" + common::MessageExcerpt(end) + "\"");
        const fs::path file = File(whole + "149999;28;-15" + end);
        const auto csv = importer::OpenCardiaxCsv(file, 3, 500);
        EXPECT_EQ(import_fixtures::ReadChannel(*csv, 0, 7).back(), 149999);
        EXPECT_EQ(import_fixtures::ReadChannel(*csv, 1, 7), std::vector<double>(21, 28));
        EXPECT_EQ(import_fixtures::ReadChannel(*csv, 2, 7), std::vector<double>(21, -15));
        try {
            CsvOpen(File(whole + "149999;28;-" + end));
            ADD_FAILURE() << "read";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.Kind(), DiagnosticKind::kBadValue) << e.what();
            EXPECT_EQ(e.Diag().line, 21);
            EXPECT_EQ(e.Diag().detail, "The value \"-\" is not a number.");
        }
    }
}

// A last line with more fields than a line is no cut file but a line of another layout, with or without its end.
TEST_F(CutLines, ALastLineWithAFieldTooManyIsAnotherLayout) {
    for (const std::string end : {"", "\n"}) {
        SCOPED_TRACE(end.empty() ? "cut" : "with its line end");
        try {
            importer::OpenDsiAscii(File(DsiWhole() + "5\t6\t-" + end));
            ADD_FAILURE() << "opened";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.Kind(), DiagnosticKind::kUnsupportedVariant) << e.what();
            EXPECT_EQ(e.Diag().detail, std::string(importer::kUnsupportedVariantText) +
                                           "\nThe line holds 3 values, the first data line 2.");
        }
    }
}

}  // namespace
