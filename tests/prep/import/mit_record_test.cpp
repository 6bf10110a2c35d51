/*
 * Checks the reading of MIT records: a text header is parsed and checked against its data file by
 * MitRecord::Open, MitFrameReader decodes the frames, and SampleValue, MIT2TMP and ReadMitPreview
 * turn raw samples into values above the ADC zero. The MitTemp tests write their own headers and
 * data bytes, so expected numbers can be worked out by hand. The MitPublicRecords tests walk a
 * folder of public recordings, skip when it is not there, and measure the decoder against the
 * initial values and checksums in the headers. Decoded frames are interleaved throughout: sample i
 * belongs to signal i modulo the signal count.
 */
#include "prep/import/mit_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "prep/import/import_run.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using importer::MitFormatError;
using importer::MitRecord;

namespace {

// Gives each test a temporary folder of its own and short ways to write a file, open a header and
// decode a record. A header names its data file without a folder, so both have to be written
// through Write to lie side by side. dir_ is initialized from tmp_ and must stay declared after
// it.
class MitTemp : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const std::string& bytes) {
        test_support::WriteText(dir_ / name, bytes);
        return dir_ / name;
    }
    // The extra line of the refusal of `header`, or "<read>" when the record opens.
    std::string Refusal(const std::string& header) {
        // The result tells the outcomes apart: a format refusal gives its extra line or a marker
        // for an empty one, while another user error gets the prefix "<error> ". A test that
        // expects a plain extra line therefore also proves the kind of the error.
        try {
            MitRecord::Open(Write("r.hea", header));
            return "<read>";
        } catch (const MitFormatError& e) {
            return e.ExtraLine().empty() ? "<no extra line>" : e.ExtraLine();
        } catch (const common::UserError& e) {
            return std::string("<error> ") + e.what();
        }
    }
    std::vector<std::int32_t> Frames(const MitRecord& r) {
        importer::MitFrameReader reader(r);
        std::vector<std::int32_t> out;
        // Asking for ten frames too many shows that the reader stops at the record's end; a reader
        // that ran on would return too many samples.
        reader.Read(r.FrameCount() + 10, out);
        return out;
    }
    test_support::TempDir tmp_{"mit"};
    const fs::path dir_ = tmp_.path();
};

TEST_F(MitTemp, HeaderFieldsCommentsAndBaseTime) {
    // Ten frames of two 12-bit samples take 3 bytes each, which makes 30 bytes.
    Write("100.dat", std::string(30, '\0'));
    const auto h = importer::ParseMitHeader(Write("100.hea",
                                                  "# first comment\r\n#second\r\n"
                                                  "100 2 360 10 10:00:00 01/02/2003\r\n"
                                                  "100.dat 212 200 11 1024 995 -22131 0 MLII\r\n"
                                                  "100.dat 212 200 11 1024 1011 20052 0 V5 lead  2\r\n"
                                                  "#  69   M 1085\r\n"
                                                  "no hash here\r\n"));
    EXPECT_EQ(h.recordName, "100");
    EXPECT_EQ(h.signalCount, 2);
    EXPECT_EQ(h.frequency, 360.0);
    EXPECT_EQ(h.samplesPerSignal, 10);
    EXPECT_EQ(h.baseTime, "10:00:00");
    EXPECT_EQ(h.baseDate, "01/02/2003");
    ASSERT_EQ(h.signalList.size(), 2u);
    const auto& s = h.signalList[0];
    EXPECT_EQ(s.fileName, "100.dat");
    EXPECT_EQ(s.format, 212);
    EXPECT_EQ(s.gainText, "200");
    EXPECT_EQ(s.resolutionText, "11");
    EXPECT_EQ(s.adcZero, 1024);
    EXPECT_EQ(s.initialValue, 995);
    EXPECT_EQ(s.description, "MLII");
    EXPECT_EQ(h.signalList[1].description, "V5 lead  2");  // the rest of the line as it stands
    // Only lines after the signal lines count as comments here, so the two at the top are absent.
    // Runs of blanks shrink to one, unlike in a signal's description, and a closing line without a
    // hash still adds an entry, an empty one.
    EXPECT_EQ(h.comments, (std::vector<std::string>{"69 M 1085", ""}));
    EXPECT_EQ(h.dataFile, dir_ / "100.dat");

    // Date and time the other way round.
    const auto h2 =
        importer::ParseMitHeader(Write("b.hea", "b 1 250 5 01/02/2003 10:00:00\nb.dat 16 200 16 0 0 0 0 x\n"));
    EXPECT_EQ(h2.baseTime, "10:00:00");
    EXPECT_EQ(h2.baseDate, "01/02/2003");
}

TEST_F(MitTemp, RefusedHeadersSayWhy) {
    // 100 bytes are enough for the ten samples that these headers announce, so no refusal below
    // comes from a short data file.
    Write("x.dat", std::string(100, '\0'));
    struct Case {
        const char* header;
        const char* extra;
    } cases[] = {
        {"100/2 2 360 10\n", "The file is a multi-segment record!"},
        {"x 1 360.5 10\nx.dat 16 200 16 0 0 0 0 a\n", "<no extra line>"},
        {"x 1 0 10\nx.dat 16 200 16 0 0 0 0 a\n", "<no extra line>"},
        {"x 1 40000 10\nx.dat 16 200 16 0 0 0 0 a\n", "<no extra line>"},
        {"x one 360 10\nx.dat 16\n", "<no extra line>"},
        {"\n# only comments\n", "<no extra line>"},
        {"x 1 360 10\nx.dat 310 200 10 0 0 0 0 a\n", "Format310 is not supported."},
        {"x 1 360 10\nx.dat 212x4 200 12 0 0 0 0 a\n", "Format212x4 is not supported."},
        {"x 2 360 10\nx.dat 16\nx.dat 61\n", "The signals of this record are stored in different formats."},
        {"x 2 360 10\nx.dat 16\ny.dat 16\n", "The signals of this record are stored in more than one data file."},
        {"x 3 360 10\nx.dat 212\nx.dat 212\nx.dat 212\n",
         "Format 212 records of more than 2 signals are not supported."},
        {"x 33 360 10\n", "Records of more than 32 signals are not supported."},
        {"x 0 360 10\n", "The record holds no signals."},
        {"x 2 360 10\nx.dat 16\n", "The header describes 1 of its 2 signals."},
        {"x 1 360\nx.dat 16\n", "The header gives no number of samples."},
        {"x 1 360 10\n../x.dat 16\n", "The data file name ../x.dat is not a plain file name in the header's folder."},
        {"x 1 360 10\nsub/x.dat 16\n", "The data file name sub/x.dat is not a plain file name in the header's folder."},
        {"x 1 360 10\nC:x.dat 16\n", "The data file name C:x.dat is not a plain file name in the header's folder."},
        {"x 1 360 10\n..\\x.dat 16\n", "The data file name ..\\x.dat is not a plain file name in the header's folder."},
        {"x 1 360 10\n.. 16\n", "The data file name .. is not a plain file name in the header's folder."},
    };
    // The texts also fix the order of the checks. The headers with 0 and 33 signals have no signal
    // lines, yet the complaint is about the count, and y.dat does not exist, yet the complaint is
    // about the second file name. The names with a slash, a backslash, a drive or two dots must be
    // refused before they can lead out of the header's folder.
    for (const auto& c : cases) EXPECT_EQ(Refusal(c.header), c.extra) << c.header;
    // The message carries the full path and comes back without the "<error> " prefix, so a missing
    // data file is a format refusal too.
    EXPECT_EQ(Refusal("x 1 360 10\nnone.dat 16\n"), "File " + (dir_ / "none.dat").string() + " is missing.");
    // Two comment lines before the record line, and runs of blanks between fields.
    EXPECT_EQ(Refusal("#a\n#b\nx  1 360  50\nx.dat 16 200 16 0 0 0 0 a\n"), "<read>");
}

// The record is as long as the smaller of the header's count and the frames the data file holds; a count far
// beyond the file is never used to allocate or read.
TEST_F(MitTemp, FrameCountIsTheSmallerOfHeaderAndDataFile) {
    // In format 16 these 100 bytes hold 50 frames of one signal or 25 of two. In format 80, three
    // signals take 3 bytes a frame, so 33 frames fit and one byte is left over. The count of
    // 9000000000000000000 still fits 64 bits, but twice that, its size in bytes, would not.
    Write("x.dat", std::string(100, '\0'));
    struct Case {
        const char* header;
        std::int64_t frames;
        bool warned;
    } cases[] = {
        {"x 1 360 50\nx.dat 16\n", 50, false},
        {"x 1 360 40\nx.dat 16\n", 40, false},
        {"x 1 360 51\nx.dat 16\n", 50, true},
        {"x 1 360 9000000000000000000\nx.dat 16\n", 50, true},
        {"x 2 360 34\nx.dat 16\nx.dat 16\n", 25, true},
        {"x 3 360 40\nx.dat 80\nx.dat 80\nx.dat 80\n", 33, true},
        // One-signal 212: 33 byte groups and one trailing byte hold 66 samples; two signals: 33 frames.
        {"x 1 360 67\nx.dat 212\n", 66, true},
        {"x 2 360 40\nx.dat 212\nx.dat 212\n", 33, true},
    };
    for (const auto& c : cases) {
        const auto r = MitRecord::Open(Write("x.hea", c.header));
        EXPECT_EQ(r.FrameCount(), c.frames) << c.header;
        // Only a header that promises more than the file holds brings a warning; 40 announced
        // frames out of 50 stored ones do not.
        EXPECT_EQ(r.Warnings().size(), c.warned ? 1u : 0u) << c.header;
        EXPECT_EQ(static_cast<std::int64_t>(Frames(r).size()), c.frames * r.SignalCount()) << c.header;
    }
    // Two trailing bytes of a one-signal 212 file hold one more sample.
    Write("x.dat", std::string(101, '\0'));
    // 101 bytes are 33 groups of 3 with two samples each, and the two bytes left hold the low byte
    // and the upper four bits of one more: 66 + 1 = 67.
    EXPECT_EQ(MitRecord::Open(Write("x.hea", "x 1 360 67\nx.dat 212\n")).FrameCount(), 67);
    // A data file without one whole frame is refused.
    Write("x.dat", std::string(1, '\0'));
    // One byte is less than a single 16-bit sample. The prefix shows that this is reported as a
    // general user error and not as a format refusal.
    EXPECT_EQ(Refusal("x 1 360 10\nx.dat 16\n").rfind("<error> The data file ", 0), 0u);
    EXPECT_EQ(Refusal("x 2 360 10\nx.dat 16\nx.dat 16\n").rfind("<error> The data file ", 0), 0u);
}

TEST_F(MitTemp, HostileHeadersAndAFileThatShrinksGiveMessagesNotCrashes) {
    // The fixed seed gives the same 300 headers on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    Write("x.dat", std::string(1000, '\x55'));
    for (int k = 0; k < 300; ++k) {
        std::string h = k % 2 ? "x " : "";  // half of them start like a record line
        const int n = static_cast<int>(rng() % 200);
        // Every third header is made of random bytes; the others draw from characters that occur
        // in real headers, which gets them further into the parser. The literal has 23 characters,
        // so index 23 picks its closing zero byte and puts NULs into the text as well. Both
        // opening and a UserError are accepted; another type of exception fails the test.
        for (int i = 0; i < n; ++i)
            h.push_back(static_cast<char>(k % 3 ? "x.dat 0123456789 /+-:#\n"[rng() % 24] : rng()));
        try {
            MitRecord::Open(Write("x.hea", h));
        } catch (const common::UserError&) {
        }
    }
    // The data file loses its end after the header was checked: reading it is an error, not a shorter record.
    Write("y.dat", std::string(200, '\0'));
    // Two signals of 2 bytes make 4 bytes a frame, so 200 bytes match the 50 frames announced. Cut
    // to 150 bytes, the file holds only 37 whole frames, and constructing the reader must already
    // throw.
    const auto r = MitRecord::Open(Write("y.hea", "y 2 360 50\ny.dat 16\ny.dat 16\n"));
    fs::resize_file(dir_ / "y.dat", 150);
    EXPECT_THROW(importer::MitFrameReader{r}, common::UserError);
}

// Byte-level decoding of every format, ADC zero and the value handed on to the import.
TEST_F(MitTemp, DecodingOfEveryFormat) {
    struct Case {
        const char* what;
        std::string header;
        std::string bytes;
        std::vector<std::int32_t> raw;    // frame-major
        std::vector<std::int64_t> value;  // SampleValue of the same
    };
    // In format 212 the middle byte shares its halves: the low one tops the first sample, the high
    // one the second. 01 F8 FF gives 0x801 = -2047 and 0xFFF = -1 in 12-bit two's complement.
    // Format 80 stores sample + 128, so 7B is 123 - 128 = -5; the ADC zero comes off before the
    // factor, as in (127 - 1) * 16 = 2016. Format 8 adds each difference to the sample before:
    // -2047 + 0, + 127 = -1920, - 128 = -2048. The explicit string lengths keep zero bytes inside
    // the data.
    const Case cases[] = {
        {"212, two signals: 0x01 0xF8 0xFF gives -2047 and -1",
         "x 2 360 1\nx.dat 212 200 12 0 0\nx.dat 212 200 12 5 0\n",
         std::string("\x01\xF8\xFF", 3),
         {-2047, -1},
         {-2047, -6}},
        {"212, one signal: both samples of a group, ADC zero 1024 from each; odd count ends in 2 bytes",
         "x 1 360 3\nx.dat 212 200 11 1024 995\n",
         std::string("\xE3\x33\xF3\x10\x02", 5),
         {995, 1011, 528},
         {-29, -13, -496}},
        {"61: most significant byte first",
         "x 1 360 2\nx.dat 61 200 16 -2\n",
         std::string("\xFF\xFE\x01\x00", 4),
         {-2, 256},
         {0, 258}},
        {"16: least significant byte first",
         "x 2 360 1\nx.dat 16 200 16 10\nx.dat 16 200 16 0\n",
         std::string("\xFE\xFF\x00\x80", 4),
         {-2, -32768},
         {-12, -32768}},
        {"80: offset binary, times 16",
         "x 2 125 2\nx.dat 80 29 8 0 -5\nx.dat 80 24 8 1 0\n",
         std::string("\x7B\x80\x00\xFF", 4),
         {-5, 0, -128, 127},
         {-80, -16, -2048, 2016}},
        {"8: first differences from the initial value",
         "x 1 200 4\nx.dat 8 200 12 100 -2047\n",
         std::string("\x00\x7F\x80\x01", 4),
         {-2047, -1920, -2048, -2047},
         {-2147, -2020, -2148, -2147}},
    };
    for (const auto& c : cases) {
        Write("x.dat", c.bytes);
        const auto r = MitRecord::Open(Write("x.hea", c.header));
        const auto raw = Frames(r);
        EXPECT_EQ(raw, c.raw) << c.what;
        std::vector<std::int64_t> values;
        // The signal index has to follow the interleaving, because the signals of one record can
        // have different ADC zeros, such as 0 and 5 in the first case.
        for (std::size_t i = 0; i < raw.size(); ++i)
            values.push_back(r.SampleValue(static_cast<int>(i % static_cast<std::size_t>(r.SignalCount())), raw[i]));
        EXPECT_EQ(values, c.value) << c.what;
    }
}

TEST_F(MitTemp, Mit2TmpMapsTheChosenSignalAndWritesTheTrailer) {
    // Format 16, two signals, ADC zero 100 on signal 2 (0-based 1): a sample equal to its ADC zero becomes
    // 409.6 -> 410 with ZeroAdj 10; with invert and gain 2 a value of 100 above zero becomes -200.
    std::string bytes;
    // Writes the low byte first, as format 16 wants it, whatever the byte order of the machine.
    auto put = [&](std::int16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    for (std::int16_t v : {0, 100, 5, 200, -7, 300}) put(v);
    Write("x.dat", bytes);
    const auto r = MitRecord::Open(Write("x.hea", "x 2 360 3\nx.dat 16 200 16 0\nx.dat 16 200 16 100\n"));
    const fs::path work = dir_ / "Temp1.tmp";
    importer::MIT2TMP(r, 1, {1, importer::ZeroLevelFromAdj(10), false}, work);
    // The second signal holds 100, 200 and 300, which is 0, 100 and 200 above its ADC zero; adding
    // 409.6 and rounding gives 410, 510 and 610. The four closing words are the rate twice, then
    // 11 and 111.
    EXPECT_EQ(prep::ReadAllWords(work), (std::vector<std::int16_t>{410, 510, 610, 360, 360, 11, 111}));
    importer::MIT2TMP(r, 1, {2, 0, true}, work);
    // Still seven words: the second conversion replaces the work file and does not append to it.
    EXPECT_EQ(prep::ReadAllWords(work), (std::vector<std::int16_t>{0, -200, -400, 360, 360, 11, 111}));
    // Signals count from 0, so 2 is the first index beyond a two-signal record.
    EXPECT_THROW(importer::MIT2TMP(r, 2, {}, work), common::UserError);

    const auto preview = importer::ReadMitPreview(r, 4000);  // shorter records give what they hold
    ASSERT_EQ(preview.size(), 2u);
    EXPECT_EQ(preview[0], (std::vector<double>{0, 5, -7}));
    EXPECT_EQ(preview[1], (std::vector<double>{0, 100, 200}));
}

// ---- The public records -------------------------------------------------------------------------------------

fs::path SharedData() { return fs::path(QUMO_SHARED_DATA); }

// WFDB's checksum of a signal: the sum of all its samples (ADC units) kept to 16 bits.
std::int16_t Checksum16(const std::vector<std::int32_t>& frames, int nsig, int sig) {
    // Unsigned arithmetic wraps at 65536 without overflow, and the cast at the end gives the
    // signed form used in headers: a sum of 43405 comes out as 43405 - 65536 = -22131.
    std::uint16_t sum = 0;
    for (std::size_t i = static_cast<std::size_t>(sig); i < frames.size(); i += static_cast<std::size_t>(nsig))
        sum = static_cast<std::uint16_t>(sum + static_cast<std::uint16_t>(frames[i]));
    return static_cast<std::int16_t>(sum);
}

// The header's own initial values and checksums (written by the software that made the record) are checked
// against every sample decoded; refused records must give their message.
TEST(MitPublicRecords, EveryRecordReadsOrIsRefusedWithItsMessage) {
    if (!fs::is_directory(SharedData() / "mit") || !fs::is_directory(SharedData() / "mitdb"))
        GTEST_SKIP() << "public recordings not present at " << SharedData();
    // Each header found must stand in one of the two tables, and the count at the end catches an
    // entry whose file was not found. A record added to the folders therefore needs an expectation
    // here.
    const std::map<std::string, std::string> refused = {
        {"mit/03700181", "Format212x4 is not supported."},
        {"mit/237s1", "Format212x4 is not supported."},
        {"mit/237s2", "Format212x4 is not supported."},
        {"mit/237s", "The file is a multi-segment record!"},
        {"mit/100_3chan", "Format 212 records of more than 2 signals are not supported."},
        {"mit/v102s", "Format 212 records of more than 2 signals are not supported."},
        {"mit/binformats", "The signals of this record are stored in different formats."},
        {"mit/s0010_re", "The signals of this record are stored in more than one data file."},
    };
    const std::map<std::string, std::pair<int, int>> readable = {
        // format, signals
        {"mit/100s", {212, 2}},      {"mit/800", {212, 2}},   {"mit/3000003_0003", {80, 2}}, {"mit/TestICU", {16, 6}},
        {"mit/test01_00s", {16, 4}}, {"mitdb/100", {212, 2}}, {"mitdb/105", {212, 2}},       {"mitdb/119", {212, 2}},
        {"mitdb/203", {212, 2}},     {"mitdb/208", {212, 2}}, {"mitdb/231", {212, 2}},
    };
    int seen = 0;
    for (const char* folder : {"mit", "mitdb"}) {
        for (const auto& e : fs::directory_iterator(SharedData() / folder)) {
            if (e.path().extension() != ".hea") continue;
            const std::string key = std::string(folder) + "/" + e.path().stem().string();
            ++seen;
            if (refused.count(key)) {
                try {
                    MitRecord::Open(e.path());
                    ADD_FAILURE() << key << " was read";
                } catch (const MitFormatError& err) {
                    EXPECT_EQ(err.ExtraLine(), refused.at(key)) << key;
                }
                continue;
            }
            ASSERT_TRUE(readable.count(key)) << "no expectation for " << key;
            const auto r = MitRecord::Open(e.path());
            EXPECT_EQ(r.Format(), readable.at(key).first) << key;
            ASSERT_EQ(r.SignalCount(), readable.at(key).second) << key;
            importer::MitFrameReader reader(r);
            std::vector<std::int32_t> frames;
            ASSERT_EQ(reader.Read(r.FrameCount(), frames), r.FrameCount()) << key;
            for (int s = 0; s < r.SignalCount(); ++s) {
                const auto& sig = r.Header().signalList[static_cast<std::size_t>(s)];
                // The first frame holds one sample of each signal in order, so index s is the
                // first sample of signal s.
                EXPECT_EQ(frames[static_cast<std::size_t>(s)], sig.initialValue) << key << " signal " << s + 1;
                // Checksum field: the seventh of the signal line.
                std::ifstream hea(e.path());
                std::string line;
                int lineNo = -1;
                // Counts only lines that are neither empty nor comments. Starting from -1, the
                // record line becomes number 0 and the line of signal s becomes number s + 1,
                // where the loop stops with that line still in the variable.
                while (std::getline(hea, line))
                    if (!line.empty() && line[0] != '#' && ++lineNo == s + 1) break;
                std::istringstream fields(line);
                std::string f;
                // The same variable is overwritten seven times and ends up with the checksum, past
                // the file name, format, gain, resolution, ADC zero and initial value.
                for (int k = 0; k < 7; ++k) fields >> f;
                EXPECT_EQ(Checksum16(frames, r.SignalCount(), s), std::stoi(f)) << key << " signal " << s + 1;
            }
        }
    }
    EXPECT_EQ(seen, static_cast<int>(refused.size() + readable.size()));
}

// What the import makes of every public record: its first signal converted into the ECG work file at the record's
// rate with every frame, or a refusal with its message.
TEST(MitPublicRecords, EveryRecordConvertsOrIsRefusedWithItsMessage) {
    if (!fs::is_directory(SharedData() / "mit") || !fs::is_directory(SharedData() / "mitdb"))
        GTEST_SKIP() << "public recordings not present at " << SharedData();
    test_support::TempDir tmp("mit_import");
    const importer::ImportTargets targets{tmp.path() / "Temp1.tmp", tmp.path() / "Temp.ema"};
    // This record decodes without trouble in the test above and fails only here, because the
    // conversion has a minimum length that reading does not have.
    const std::map<std::string, std::string> refusedShort = {
        {"mit/3000003_0003", "The record holds 1028 samples per signal; a conversion needs at least 4000."},
    };
    int converted = 0, refused = 0;
    for (const char* folder : {"mit", "mitdb"}) {
        for (const auto& e : fs::directory_iterator(SharedData() / folder)) {
            if (e.path().extension() != ".hea") continue;
            const std::string key = std::string(folder) + "/" + e.path().stem().string();
            try {
                const auto record = importer::OpenMitForImport(e.path());
                importer::ConversionRequest req;
                // Asking for the record's own rate means that no samples are added or dropped,
                // which is why the number written must equal the frame count.
                req.rate = record->RoundedRate();
                const auto r = importer::RunImportConversion(*importer::OpenMitReader(*record), req, targets);
                EXPECT_EQ(r.samplesWritten, record->FrameCount()) << key;
                EXPECT_EQ(prep::InspectEcgWorkFile(targets.ecgWorkFile).trailer_rate, record->RoundedRate()) << key;
                ++converted;
            } catch (const MitFormatError& err) {
                // The exact texts are compared in the test above; here it is enough that a refusal
                // gives a reason.
                EXPECT_FALSE(err.ExtraLine().empty()) << key;
                ++refused;
            } catch (const importer::ImportError& err) {
                ASSERT_TRUE(refusedShort.count(key)) << key << ": " << err.what();
                EXPECT_EQ(err.what(), refusedShort.at(key)) << key;
                ++refused;
            }
        }
    }
    // Of the 11 readable records one is too short, which leaves 10. It joins the 8 format refusals
    // to make 9.
    EXPECT_EQ(converted, 10);
    EXPECT_EQ(refused, 9);
}

// Record 100 from its raw bytes: the first byte group e3 33 f3 holds MLII = 0x3e3 = 995 and V5 = 0x3f3 = 1011.
TEST(MitPublicRecords, Record100FirstSamplesFromTheRawBytes) {
    const fs::path hea = SharedData() / "mitdb" / "100.hea";
    if (!fs::exists(hea)) GTEST_SKIP() << "public recordings not present at " << SharedData();
    std::ifstream dat(SharedData() / "mitdb" / "100.dat", std::ios::binary);
    unsigned char b[3] = {};
    dat.read(reinterpret_cast<char*>(b), 3);
    // Works out the two samples without the reader, so that a mistake in its decoder cannot hide.
    // With 33 in the middle, the low half gives 0x300 | 0xE3 = 995 and the high half 0x300 | 0xF3
    // = 1011. Both lie below 0x800, so no sign has to be extended.
    const int mlii = ((b[1] & 0x0F) << 8) | b[0];
    const int v5 = ((b[1] & 0xF0) << 4) | b[2];
    ASSERT_EQ(mlii, 995);
    ASSERT_EQ(v5, 1011);
    const auto r = MitRecord::Open(hea);
    EXPECT_EQ(r.FrameCount(), 650000);
    EXPECT_EQ(r.RoundedRate(), 360);
    const auto preview = importer::ReadMitPreview(r);
    // Without a length argument the preview stops at 4000 samples, although the record has 650000.
    ASSERT_EQ(preview[0].size(), 4000u);
    // Preview values are counted from the ADC zero of 1024: 995 gives -29 and 1011 gives -13.
    EXPECT_EQ(preview[0][0], 995 - 1024);
    EXPECT_EQ(preview[1][0], 1011 - 1024);
}

// Each one-signal file of the "binformats" record, given a header of its own: formats 8, 16, 61, 80 and 212
// (with an odd sample count) decode to the initial value and checksum that the record's header lists; format 160
// is refused.
TEST_F(MitTemp, EveryFormatOfTheFormatSampleRecord) {
    const fs::path src = SharedData() / "mit" / "binformats.hea";
    if (!fs::exists(src)) GTEST_SKIP() << "public recordings not present at " << SharedData();
    std::ifstream in(src);
    std::string line;
    std::getline(in, line);  // record line: binformats 10 200 499
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string file, fmt, gain, res, zero, init, sum;
        fields >> file >> fmt >> gain >> res >> zero >> init >> sum;
        fs::copy_file(SharedData() / "mit" / file, dir_ / file, fs::copy_options::overwrite_existing);
        // The whole record is refused because its formats differ, so each signal line goes under a
        // record line for one signal with the same rate and length. In format 212 the 499 samples
        // are 249 groups of 3 bytes and a last one of 2 bytes, which exercises the odd ending on
        // real data.
        const std::string header = "one 1 200 499\n" + line + "\n";
        const bool supported = fmt == "8" || fmt == "16" || fmt == "61" || fmt == "80" || fmt == "212";
        if (!supported) {
            EXPECT_EQ(Refusal(header), "Format" + fmt + " is not supported.");
            continue;
        }
        const auto r = MitRecord::Open(Write("one.hea", header));
        const auto frames = Frames(r);
        ASSERT_EQ(frames.size(), 499u) << file;
        EXPECT_EQ(frames[0], std::stoi(init)) << file;
        // The checksum covers all 499 samples, so an error in the middle of the file would show
        // even when the first sample is right.
        EXPECT_EQ(Checksum16(frames, 1, 0), std::stoi(sum)) << file;
    }
}

}  // namespace
