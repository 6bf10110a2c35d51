/*
 * Checks the CVA reader on files that CvaFile builds in memory and the fixture writes to a
 * temporary directory. Each test changes fields of the builder, opens the result with OpenCva and
 * compares the header, the markers, the channels or the samples with what was put in. Event counts
 * come from a second file beside the recording, so that file has to exist before the recording is
 * opened. The last tests cover the limits of the header's counts and the way to the reader through
 * the format table.
 */
#include "prep/import/cva_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "prep/import/formats.h"
#include "prep/import/recognition.h"
#include "tests/prep/import/son_cva_dyna_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using import_fixtures::CvaFile;
using importer::DiagnosticKind;

namespace {

// Reads in blocks of 777, so a channel of 1001 samples takes one full block and a rest of 224, and
// a fault at the block edge would show.
std::vector<double> CvaSamples(const importer::AcquisitionReader& r, int channel) {
    return import_fixtures::ReadChannel(r, channel, 777);
}

class CvaReaderTest : public ::testing::Test {
protected:
    // The default name matters to the event test, which puts its rec.evn beside this rec.cva.
    fs::path Write(const std::string& bytes, const std::string& name = "rec.cva") {
        return import_fixtures::Write(dir_.path() / name, bytes);
    }
    test_support::TempDir dir_;
};

TEST_F(CvaReaderTest, HeaderTestsAndMarkers) {
    const fs::path p = Write(CvaFile{}.Build());
    EXPECT_TRUE(importer::RecognizeVagus(p).Accepted());
    const auto r = importer::OpenCva(p);
    const auto& h = r->Header();
    EXPECT_EQ(h.productId, "VAGMS210 2.1");
    EXPECT_EQ(h.patient, "Doe JohnX");
    EXPECT_EQ(h.batteryName, "Autonomic battery");
    EXPECT_EQ(h.channelCount, 5);
    EXPECT_FALSE(h.eventFileExists);
    ASSERT_EQ(h.tests.size(), 2u);
    EXPECT_EQ(h.tests[0].codeText, "110");
    EXPECT_DOUBLE_EQ(h.tests[0].duration, 60.0);
    EXPECT_DOUBLE_EQ(h.tests[1].duration, 30.0);
    // The blanks belong to the name and are kept, in the header as in the marker's label; both
    // names here come to 35 characters.
    const std::string name110 = "Active Orthostatic Test" + std::string(12, ' ');
    const std::string name120 = "Valsalva Manoeuvre" + std::string(17, ' ');
    const auto markers = r->Markers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].timeMs, 0);
    EXPECT_EQ(markers[0].label, "AFT110  " + name110 + "\tSize= 60.000 s");
    // A marker stands at the start of its test, the sum of the durations before it: the first test
    // lasts 60 s, so the second starts at 60000 ms.
    EXPECT_EQ(markers[1].timeMs, 60000);
    EXPECT_EQ(markers[1].label, "AFT120  " + name120 + "\tSize= 30.000 s");
    // The channels: 256 Hz, named from the header.
    ASSERT_EQ(r->Channels().size(), 5u);
    EXPECT_EQ(r->Channels()[1].label, "EKG");
    EXPECT_EQ(r->Channels()[1].rate, 256);
    EXPECT_EQ(r->Channels()[1].sampleCount, 4500);
    // The recorded time follows from the samples, 4500 / 256 or about 17.6 s, and not from the
    // tests, whose durations add up to 90 s.
    EXPECT_NEAR(h.RecordedSeconds(), 4500.0 / 256, 1e-9);
}

TEST_F(CvaReaderTest, TestCodesAndNames) {
    struct Case {
        int code;
        std::string name;
    };
    // Codes 102 and 201 have no name. Their markers are still made, with nothing between the two
    // blanks after the code and the TAB.
    for (const Case& c : std::vector<Case>{{102, ""},
                                           {113, "Passive Orthostatic Test, metronomic"},
                                           {130, "Handgrip Test"},
                                           {122, "Cough Test" + std::string(32, ' ')},
                                           {201, ""}}) {
        CvaFile f;
        f.tests = {{c.code, 2560}};
        const auto r = importer::OpenCva(Write(f.Build()));
        EXPECT_EQ(r->Header().tests[0].name, c.name) << c.code;
        EXPECT_EQ(r->Markers()[0].label, "AFT" + std::to_string(c.code) + "  " + c.name + "\tSize= 2.000 s");
    }
}

// Test numbers in the event records count from 1, so a record with number 2 adds to tests[1].
TEST_F(CvaReaderTest, EventsAreCountedByTheirTestNumber) {
    struct Case {
        std::vector<int> records;
        std::vector<int> counts;
    };
    const std::vector<Case> cases = {
        {{1, 1, 1, 2, 2, 3}, {3, 2, 1}},
        {{2, 2, 3}, {0, 2, 1}},
        {{1, 3, 1, 3}, {2, 0, 2}},   // interleaved numbers still count for their own test
        {{0, 4, -1, 2}, {0, 1, 0}},  // numbers outside the tests are not counted
    };
    for (const Case& c : cases) {
        CvaFile f;
        f.tests = {{100, 2560}, {101, 2560}, {110, 2560}};
        const fs::path p = Write(f.Build());
        // The four bytes of "tail" after the records must not change the counts.
        test_support::WriteText(dir_.path() / "rec.evn", import_fixtures::CvaEvents(c.records) + "tail");
        const auto r = importer::OpenCva(p);
        EXPECT_TRUE(r->Header().eventFileExists);
        std::vector<int> counts;
        for (const auto& t : r->Header().tests) counts.push_back(t.events);
        EXPECT_EQ(counts, c.counts);
    }
}

// With five channels of 16-bit samples, five bytes more hold channels 0 and 1 whole and half of
// channel 2. Every channel tried still has 1001 samples, the begun frame included; the value of
// channel 2 in that frame is not checked.
TEST_F(CvaReaderTest, SamplesOfTheChosenChannel) {
    CvaFile f;
    f.frames = 1000;
    f.extraBytes = 5;  // the file ends inside a frame: two samples and one byte of it
    const auto r = importer::OpenCva(Write(f.Build()));
    for (int k : {0, 2, 4}) {
        const auto v = CvaSamples(*r, k);
        ASSERT_EQ(v.size(), 1001u) << k;
        EXPECT_EQ(v[0], CvaFile::Value(k, 0));
        EXPECT_EQ(v[999], CvaFile::Value(k, 999));
        // The sample the last frame lacks keeps the frame before's value.
        if (k == 4) {
            EXPECT_EQ(v[1000], CvaFile::Value(k, 999));
        }
    }
    // Channel 0 is complete in the begun frame, so its last value is read from the extra bytes and
    // not carried over from frame 999.
    EXPECT_EQ(CvaSamples(*r, 0)[1000], static_cast<std::int16_t>(0x0170));
}

// Numbers in the names count from 1: index 8 is "Channel 9". The eighth channel still has the
// short form "Ch8".
TEST_F(CvaReaderTest, NamesThatWouldReachTheDataAreNumbered) {
    CvaFile f;
    f.channels = 10;
    f.frames = 10;
    const auto r = importer::OpenCva(Write(f.Build()));
    const auto& names = r->Header().channelNames;
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[7], "Ch8");
    EXPECT_EQ(names[8], "Channel 9");
    EXPECT_EQ(names[9], "Channel 10");
}

TEST_F(CvaReaderTest, OutOfRangeHeadersAreRefused) {
    struct Case {
        const char* what;
        // Changes the builder before the bytes are made, while cut shortens the finished bytes.
        std::function<void(CvaFile&)> change;
        std::size_t cut;  // bytes kept, 0: all
        DiagnosticKind kind;
    };
    // The counts lie just outside the limits, 0 and 17 channels and 17 tests, besides a negative
    // count. testCountField sets the header's number apart from the list of tests.
    const std::vector<Case> cases = {
        {"no channel", [](CvaFile& f) { f.channels = 0; }, 0, DiagnosticKind::kBadValue},
        {"17 channels", [](CvaFile& f) { f.channels = 17; }, 0, DiagnosticKind::kBadValue},
        {"negative tests", [](CvaFile& f) { f.testCountField = -2; }, 0, DiagnosticKind::kBadValue},
        {"17 tests", [](CvaFile& f) { f.testCountField = 17; }, 0, DiagnosticKind::kBadValue},
        {"header cut", [](CvaFile&) {}, 600, DiagnosticKind::kTruncated},
    };
    for (const Case& c : cases) {
        CvaFile f;
        f.frames = 10;
        c.change(f);
        std::string bytes = f.Build();
        if (c.cut) bytes.resize(c.cut);
        try {
            importer::OpenCva(Write(bytes));
            ADD_FAILURE() << c.what << ": opened";
        } catch (const importer::ImportError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.what << ": " << e.what();
        }
    }
    // 16 tests and no test at all are read.
    for (int tests : {0, 16}) {
        CvaFile f;
        f.tests.assign(static_cast<std::size_t>(tests), {100, 256});
        EXPECT_EQ(importer::OpenCva(Write(f.Build()))->Markers().size(), static_cast<std::size_t>(tests));
    }
}

TEST_F(CvaReaderTest, FormatTableOpensCvaFiles) {
    const importer::FormatInfo* f = importer::FindFormat(13);
    // Both the entry and its open function are needed before the call below, hence the assertion
    // that stops the test.
    ASSERT_TRUE(f && f->open);
    EXPECT_EQ(f->open(Write(CvaFile{}.Build()), {})->Channels().size(), 5u);
}

}  // namespace
