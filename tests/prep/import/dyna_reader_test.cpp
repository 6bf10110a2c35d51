/*
 * Builds DynaVision XML texts in memory, writes them to a temporary folder and checks what the
 * reader makes of them. The usual path runs from DynaFile through Write to OpenDynaVision, then to
 * the header fields or, through DynaSamples, to the values of one channel. Refusal takes the same
 * path for texts that must not open and hands back the kind of the error. Header errors show while
 * opening, a bad value only once its channel is streamed, so the two are tested differently.
 */
#include "prep/import/dyna_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "prep/import/formats.h"
#include "prep/import/recognition.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/prep/import/son_cva_dyna_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using import_fixtures::DynaFile;
using importer::DiagnosticKind;

namespace {

// The 4200 samples of a default file make four blocks of 999 and a last one of 204, so reading a
// whole channel also passes block boundaries.
std::vector<double> DynaSamples(const importer::AcquisitionReader& r, int channel) {
    return import_fixtures::ReadChannel(r, channel, 999);
}

int LineCount(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

class DynaReaderTest : public ::testing::Test {
protected:
    fs::path Write(const std::string& text, const std::string& name = "rec.xml") {
        return import_fixtures::Write(dir_.path() / name, text);
    }
    // A text that opens has no error kind, so the test is failed here and kIo is returned only to
    // have a value; no caller expects kIo. The message is set only when the file is refused.
    DiagnosticKind Refusal(const std::string& text, std::string* message = nullptr) {
        try {
            importer::OpenDynaVision(Write(text));
        } catch (const importer::ImportError& e) {
            if (message) *message = e.what();
            return e.Kind();
        }
        ADD_FAILURE() << "opened";
        return DiagnosticKind::kIo;
    }
    test_support::TempDir dir_;
};

TEST_F(DynaReaderTest, HeaderAndSignals) {
    const fs::path p = Write(DynaFile{}.Build());
    EXPECT_TRUE(importer::RecognizeDynaVision(p).Accepted());
    const auto r = importer::OpenDynaVision(p);
    const auto& h = r->Header();
    EXPECT_EQ(h.xmlVersion, "1.01");
    // The start's element name holds a '_' of its own; the date and time come from the element's text.
    EXPECT_EQ(h.recordingDate, "2004/02/10");
    EXPECT_EQ(h.recordingTime, "08:30:15");
    EXPECT_DOUBLE_EQ(h.rate, 500.0);
    EXPECT_EQ(h.patientLines, (std::vector<std::string>{"  name = Doe", "  firstname = John", "  birth = 19600101"}));
    ASSERT_EQ(r->Channels().size(), 12u);
    EXPECT_EQ(h.signalList[1].name, "II");
    EXPECT_EQ(h.signalList[1].unit, "uV");
    EXPECT_EQ(h.signalList[1].description, "Lead II");
    EXPECT_EQ(r->Channels()[6].label, "V1");
    EXPECT_EQ(r->Channels()[6].sampleCount, 4200);
}

TEST_F(DynaReaderTest, PatientLinesStopAtThirty) {
    DynaFile f;
    // Replaces the patient element by one with 70 attributes, a0 to a69. They are kept in file
    // order, so the thirtieth and last line is a29.
    f.patient = "\t\t<patient";
    for (int i = 0; i < 70; ++i) f.patient += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    f.patient += " />";
    const auto reader = importer::OpenDynaVision(Write(f.Build()));
    const auto& lines = reader->Header().patientLines;
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[29], "  a29 = 29");
}

TEST_F(DynaReaderTest, AttributesMatchWholeNames) {
    // The data lines hold V6 .. I, so "II" comes before "I" and "V1" after "aVL".
    const auto r = importer::OpenDynaVision(Write(DynaFile{}.Build()));
    for (int k : {0, 1, 2, 6, 11}) {
        const auto v = DynaSamples(*r, k);
        ASSERT_EQ(v.size(), 4200u);
        for (std::int64_t t : {0, 999, 1000, 4199}) EXPECT_EQ(v[static_cast<std::size_t>(t)], DynaFile::Value(k, t));
    }
    EXPECT_EQ(importer::DynaAttribute("<realtime II=\"5\" I=\"7\" />", "I"), "7");
    EXPECT_EQ(importer::DynaAttribute("<realtime xI=\"5\" />", "I"), std::nullopt);
}

TEST_F(DynaReaderTest, BaselineIsTakenFromEveryValue) {
    // Baseline 100, rescale 2: a value of 350 is written as 500.
    const auto r = importer::OpenDynaVision(Write(DynaFile{}.Build()), 100);
    // The baseline comes off before the rescaling: (350 - 100) * 2 = 500, where the other order
    // would give 350 * 2 - 100 = 600.
    EXPECT_EQ(DynaSamples(*r, 2)[50], 350 - 100);
    importer::ConversionRequest req;
    req.channel = 2;
    req.rate = 500;
    req.mapping = {2.0, 0.0, false};
    const fs::path work = dir_.path() / "Temp1.tmp";
    importer::ConvertChannel(*r, req, work);
    EXPECT_EQ(prep::ReadAllWords(work).at(50), 500);
}

TEST_F(DynaReaderTest, LengthAndSectionRules) {
    // A file of 3199 lines is too short, one of 3200 is read.
    DynaFile f;
    // The limit counts lines of the file, not samples: 3000 samples are enough once filler lines
    // bring the total to 3200.
    f.samples = 3000;
    const int lines = LineCount(f.Build());
    f.fillerLines = 3199 - lines;
    std::string message;
    EXPECT_EQ(Refusal(f.Build(), &message), DiagnosticKind::kNoSamples);
    EXPECT_EQ(message, "Data file is too short.");
    f.fillerLines = 3200 - lines;
    EXPECT_EQ(importer::OpenDynaVision(Write(f.Build()))->Channels()[0].sampleCount, 3000);

    // A measurement line indented with two TABs is found by the stream as by the header.
    DynaFile indented;
    indented.measurementLine = "\t\t<measurement>";
    EXPECT_EQ(DynaSamples(*importer::OpenDynaVision(Write(indented.Build())), 0).size(), 4200u);
}

TEST_F(DynaReaderTest, BadFilesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(DynaFile&)> change;
        std::size_t cut;  // characters kept, 0: all
        DiagnosticKind kind;
    };
    const std::vector<Case> cases = {
        {"decimal comma", [](DynaFile& f) { f.rate = "500,5"; }, 0, DiagnosticKind::kBadRate},
        {"no number", [](DynaFile& f) { f.rate = "fast"; }, 0, DiagnosticKind::kBadRate},
        {"zero rate", [](DynaFile& f) { f.rate = "0"; }, 0, DiagnosticKind::kBadRate},
        {"no measurement", [](DynaFile& f) { f.measurementLine = "\t<measure>"; }, 0, DiagnosticKind::kTruncated},
        {"header only", [](DynaFile&) {}, 200, DiagnosticKind::kTruncated},
    };
    for (const Case& c : cases) {
        DynaFile f;
        c.change(f);
        std::string text = f.Build();
        if (c.cut) text.resize(c.cut);
        EXPECT_EQ(Refusal(text), c.kind) << c.what;
    }
}

TEST_F(DynaReaderTest, ValueThatIsNoNumberStopsTheStreamWithItsLine) {
    std::string text = DynaFile{}.Build();
    // The search starts at the measurement element to pass over the header, and the leading space
    // keeps it from matching II. Adding 1 steps over that space, so the replacement puts an x in
    // front of the number.
    const std::size_t at = text.find(" I=\"", text.find("<measurement>")) + 1;
    text.replace(at, 3, "I=\"x");
    // Opening stays outside the try because it has to succeed: the damaged value is met only when
    // channel 0 is read.
    const auto r = importer::OpenDynaVision(Write(text));
    try {
        DynaSamples(*r, 0);
        ADD_FAILURE() << "read";
    } catch (const importer::ImportError& e) {
        EXPECT_EQ(e.Kind(), DiagnosticKind::kBadValue);
        EXPECT_EQ(e.Diag().line, 27);
    }
}

TEST_F(DynaReaderTest, FormatTableOpensDynaVisionFiles) {
    const importer::FormatInfo* f = importer::FindFormat(17);
    ASSERT_TRUE(f && f->open);
    importer::ReaderOptions o;
    o.offset = 100;  // the baseline
    const auto r = f->open(Write(DynaFile{}.Build()), o);
    EXPECT_EQ(DynaSamples(*r, 0)[0], DynaFile::Value(0, 0) - 100);
}

}  // namespace
