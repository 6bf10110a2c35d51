/*
 * Checks the functions that decide whether a file belongs to a format. Small builders produce just
 * enough of a header to reach the check in question, and the bytes go to a temporary directory
 * because the recognizers take a path. A table covers verdicts and extra text lines, separate
 * tests cover the values found on the way and the MIT header with its signal file, and the last
 * one runs the registered recognizers on short and random input.
 */
#include "prep/import/recognition.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "prep/import/formats.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using import_fixtures::Bytes;
using import_fixtures::Lines;
using importer::Recognition;
using V = Recognition::Verdict;

namespace {

// With a 16-byte fmt chunk the file is 48 bytes long while the RIFF size says 1000, so the
// accepted case also shows that this size need not match. Byte rate and block alignment stay those
// of 16-bit mono, so a stereo or 8-bit header differs from the accepted one in a single field.
std::string Wav(std::uint32_t format, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits,
                std::string_view dataName = "data", std::uint32_t fmtSize = 16) {
    Bytes b;
    b.Text("RIFF").U32(1000).Text("WAVE").Text("fmt ").U32(fmtSize).U16(format).U16(channels).U32(rate);
    b.U32(rate * 2).U16(2).U16(bits);
    if (fmtSize != 16) b.U16(2).U16(0);
    b.Text(dataName).U32(4).U32(0);
    return b.str();
}

// The version takes 8 bytes and the signal count 4 bytes at offset 252, 256 in all. Neither text
// may be longer than its field, since the unsigned padding length would wrap around.
std::string Edf(std::string_view version, std::string_view signals) {
    Bytes b;
    b.Text(version).Fill(8 - version.size(), ' ').Fill(244, ' ').Text(signals).Fill(4 - signals.size(), ' ');
    return b.str();
}

// The signature selects the header length: the channel count lies at offset 193 for 0xAA5555A5 and
// at 201 for other values, the 4 signature bytes included. Each channel then takes 12 bytes: the
// active flag, a zero byte, the 16-bit rate code and 8 bytes of fill.
std::string Dsi(std::uint32_t sig, std::vector<std::pair<int, int>> channels) {  // (active, rate code)
    Bytes b;
    b.U32(sig).Fill((sig == 0xAA5555A5u ? 193 : 201) - 4).U16(static_cast<std::uint32_t>(channels.size()));
    for (auto [active, code] : channels) b.U8(active).U8(0).U16(static_cast<std::uint32_t>(code)).Fill(8);
    return b.str();
}

std::string Mortara(int incrementLine, std::string_view interval, int valueLines, bool secondDigits) {
    std::string s = "<?xml version=\"1.0\"?>\n<AnnotatedECG xmlns=\"urn:hl7-org:v3\">\n";
    for (int n = 3; n < incrementLine; ++n) s += "<x/>\n";
    s += "<increment value=\"" + std::string(interval) + "\" unit=\"s\"/>\n<digits>\n";
    s += Lines("1 2 3 4 5 6 7 8 9 10", valueLines);  // 9 blanks: 1111 lines are searched
    // After 1000 value lines this second element lies within the 1111 searched ones, which is what
    // marks the record as too short.
    if (secondDigits) s += "<digits>\n";
    return s + "</AnnotatedECG>\n";
}

struct Case {
    const char* what;
    importer::RecognizeFn test;
    std::string name;
    std::string bytes;
    V verdict;
    // Compared for each row, so a row that leaves it out demands an empty extra line.
    std::string extra = {};
};

TEST(Recognition, EveryFormatAcceptsItsFileAndRefusesOthersWithItsTexts) {
    test_support::TempDir tmp{"recognition"};
    using namespace importer;
    // 8000 bytes are 4000 16-bit samples, just enough for the single-channel binary test; without
    // one byte only 3999 whole samples remain.
    const std::string big(8000, '\x01');
    // Many rows sit on either side of a limit. Custo: 540000 units of 4 bytes are 9 x 60000 and
    // pass; 539991 is 9 x 59999, whole for nine channels but too short, so it gets its own
    // message; 540001 does not divide by 9 and is the wrong file. For DSI only the rates of active
    // channels must agree, so code 7 on the inactive one is ignored. The SON strings pass their
    // length because they contain a zero byte.
    std::vector<Case> cases = {
        {"binary 4000 samples", RecognizeSingleChannelBinary, "a.bfd", big, V::kAccepted},
        {"binary 3999 samples", RecognizeSingleChannelBinary, "a.bfd", big.substr(1), V::kWrongFile},
        {"vitaport", RecognizeVitaport, "a.vpd", big, V::kAccepted},
        {"embla short", RecognizeEmbla, "a.ebm", big.substr(2), V::kWrongFile},
        {"raw", RecognizeDataTranslation, "a.raw", big, V::kAccepted},
        {"raw with a DSI signature", RecognizeDataTranslation, "a.raw", Bytes().U32(0x51AAAA55u).str() + big,
         V::kWrongFile},
        {"custo 540000 units", RecognizeCustoMed, "a.bin", std::string(540000 * 4, '\0'), V::kAccepted},
        {"custo 539991 units", RecognizeCustoMed, "a.bin", std::string(539991 * 4, '\0'), V::kOwnMessage},
        {"custo not 9 channels", RecognizeCustoMed, "a.bin", std::string(540001 * 4, '\0'), V::kWrongFile},
        {"acq 38, 4 channels", RecognizeAcqKnowledge, "a.acq", Bytes().U16(0).U32(38).U32(0).U16(4).str(),
         V::kAccepted},
        {"acq 51", RecognizeAcqKnowledge, "a.acq", Bytes().U16(0).U32(51).U32(0).U16(4).str(), V::kWrongFile},
        {"acq 0 channels", RecognizeAcqKnowledge, "a.acq", Bytes().U16(0).U32(38).U32(0).U16(0).str(), V::kWrongFile},
        {"edf", RecognizeEdf, "a.edf", Edf("0", "36"), V::kAccepted},
        {"edf 37 signals", RecognizeEdf, "a.edf", Edf("0", "37"), V::kWrongFile},
        {"edf leading blanks", RecognizeEdf, "a.edf", Edf("  0", " 2"), V::kAccepted},
        {"windaq", RecognizeWinDaq, "a.wdq", Bytes().Fill(6).U16(12).Fill(2).U16(0x8001).str(), V::kAccepted},
        {"windaq no mark", RecognizeWinDaq, "a.wdq", Bytes().Fill(6).U16(12).Fill(2).U16(0x8002).str(), V::kWrongFile},
        {"vagus", RecognizeVagus, "a.cva", "xVAGMS210rest", V::kAccepted},
        {"vagus other", RecognizeVagus, "a.cva", "VAGMS210xx", V::kWrongFile},
        {"son", RecognizeSon, "a.smr", std::string("\x06\x00(C) CED 87", 12), V::kAccepted},
        {"son other", RecognizeSon, "a.smr", std::string("\x06\x00(C) CED 88", 12), V::kWrongFile},
        {"poly5", RecognizePoly5, "a.s00", "POLY SAMPLE FILE version 2.03\r\n\x1a", V::kAccepted},
        {"poly5 other", RecognizePoly5, "a.s00", "POLYX SAMPLE FILE version 2.03\r\n", V::kWrongFile},
        {"dataquest", RecognizeDataquest, "a.101", "WD\x01", V::kAccepted},
        {"dataquest other", RecognizeDataquest, "a.101", "W", V::kWrongFile},
        {"dsi short form", RecognizeDsiRaw, "a.raw", Bytes().U32(0x51AAAA55u).str(), V::kAccepted},
        {"dsi same rates", RecognizeDsiRaw, "a.raw", Dsi(0xAA5555A5u, {{1, 1}, {0, 7}, {1, 1}}), V::kAccepted},
        {"dsi mixed rates", RecognizeDsiRaw, "a.raw", Dsi(0xAA5555AAu, {{1, 1}, {1, 2}}), V::kWrongFile,
         "Sampling rate MUST be the same in all channels."},
        {"dsi other", RecognizeDsiRaw, "a.raw", big, V::kWrongFile},
        {"wav", RecognizeStethWav, "a.wav", Wav(1, 1, 4000, 16), V::kAccepted},
        {"wav with extra fmt bytes", RecognizeStethWav, "a.wav", Wav(1, 1, 4000, 16, "data", 18), V::kAccepted},
        {"wav not RIFF", RecognizeStethWav, "a.wav", "RIFX" + Wav(1, 1, 4000, 16).substr(4), V::kWrongFile, "Code=1"},
        {"wav float", RecognizeStethWav, "a.wav", Wav(3, 1, 4000, 16), V::kWrongFile, "Code=2"},
        {"wav stereo", RecognizeStethWav, "a.wav", Wav(1, 2, 4000, 16), V::kWrongFile, "Code=3"},
        {"wav 44100 Hz", RecognizeStethWav, "a.wav", Wav(1, 1, 44100, 16), V::kWrongFile, "Code=4"},
        {"wav 8 bit", RecognizeStethWav, "a.wav", Wav(1, 1, 4000, 8), V::kWrongFile, "Code=5"},
        {"wav no data chunk", RecognizeStethWav, "a.wav", Wav(1, 1, 4000, 16, "LIST"), V::kWrongFile, "Code=6"},
        {"csv ;", RecognizeCardiaxCsv, "a.csv", "1;2;3\n", V::kAccepted},
        {"csv a,b", RecognizeCardiaxCsv, "a.csv", "a,b\n", V::kWrongFile},
        {"csv no separator", RecognizeCardiaxCsv, "a.csv", "12\n", V::kWrongFile},
        {"dyna", RecognizeDynaVision, "a.xml", "<?xml?>\n<rstechmedic>\n<v ver=\"1.01\">\n", V::kAccepted},
        {"dyna root", RecognizeDynaVision, "a.xml", "<?xml?>\n<other>\n<v ver=\"1.01\">\n", V::kWrongFile},
        {"mednatic 10:30:05", RecognizeMedNatic, "a.txt", "10:30:05\t1\t2\n", V::kAccepted},
        {"mednatic 25:00:00", RecognizeMedNatic, "a.txt", "25:00:00\t1\n", V::kWrongFile},
        {"mednatic integer", RecognizeMedNatic, "a.txt", "103005\t1\n", V::kWrongFile},
        {"dsi ascii", RecognizeDsiAscii, "a.ascii", Lines("x", 99) + "Data Conversion: on\n", V::kAccepted},
        {"dsi ascii line 101", RecognizeDsiAscii, "a.ascii", Lines("x", 100) + "Conversion: on\n", V::kWrongFile},
        {"mortara", RecognizeMortara, "a.xml", Mortara(10, "0.002", 1200, false), V::kAccepted},
        {"mortara short", RecognizeMortara, "a.xml", Mortara(10, "0.002", 1000, true), V::kOwnMessage},
        {"mortara increment on 120", RecognizeMortara, "a.xml", Mortara(120, "0.002", 1200, false), V::kWrongFile},
        {"mortara no digits", RecognizeMortara, "a.xml", "<AnnotatedECG>\n<increment value=\"0.002\"/>\n<x/>\n",
         V::kWrongFile},
    };
    for (const Case& c : cases) {
        // Several rows share a file name, so each file is written just before its own test.
        const fs::path p = import_fixtures::Write(tmp.path() / c.name, c.bytes);
        const Recognition r = c.test(p);
        EXPECT_EQ(r.verdict, c.verdict) << c.what;
        EXPECT_EQ(r.extraLine, c.extra) << c.what;
    }
}

TEST(Recognition, FoundValuesAndFormatSpecificTexts) {
    test_support::TempDir tmp{"recognition_values"};
    using namespace importer;
    const auto write = [&](const std::string& name, const std::string& bytes) {
        return import_fixtures::Write(tmp.path() / name, bytes);
    };
    // Splitting at ';' gives 3 columns and splitting at ',' would give 2, so the count shows which
    // separator was taken.
    EXPECT_EQ(RecognizeCardiaxCsv(write("a.csv", "1;2,5;3\n")).columnCount, 3);  // ';' wins over ','
    EXPECT_EQ(RecognizeCardiaxCsv(write("b.csv", "12,-3,7\n")).columnCount, 3);
    const auto dsi = RecognizeDsiRaw(write("a.raw", Dsi(0xAA5555A5u, {{1, 1}, {0, 7}, {1, 1}})));
    // Channels are numbered from 1, and the inactive second one is left out.
    EXPECT_EQ(dsi.channels, (std::vector<int>{1, 3}));
    const auto mortara = RecognizeMortara(write("m.xml", Mortara(10, "0,004", 1200, false)));
    // The interval is written with a decimal comma, 0,004 s; 1 / 0.004 gives 250 Hz.
    EXPECT_DOUBLE_EQ(mortara.rate, 250);
    EXPECT_EQ(mortara.incrementLine, 10);
    EXPECT_EQ(mortara.blanksInFirstValues, 9);
    EXPECT_EQ(RecognizeMortara(write("s.xml", Mortara(10, "0.002", 1000, true))).message,
              "The selected Mortara\u2122 holter record is too short!");
    // Nine units divide evenly among nine channels, so the file counts as a short record and not
    // as a foreign format.
    EXPECT_EQ(RecognizeCustoMed(write("c.bin", std::string(9 * 4, '\0'))).message,
              "The selected Custo med\u2122 record is too short!");
    EXPECT_EQ(RecognizeDynaVision(write("d.xml", "<?xml?>\n<rstechmedic>\n<v ver=\"1.00\">\n")).kindText,
              "a Dyna-Vision\u2122 XML ver. 1.01 format");
    // The extension decides which EDF texts a refused file gets (case-insensitive).
    EXPECT_EQ(RecognizeEdf(write("x.edf", Edf("0", "37"))).textsOfCode, 4);
    EXPECT_EQ(RecognizeEdf(write("x.REC", "short")).textsOfCode, 10);
    EXPECT_EQ(RecognizeEdf(write("x.dat", "short")).verdict, V::kWrongFile);
}

TEST(Recognition, MitHeaderDetails) {
    test_support::TempDir tmp{"recognition_mit"};
    using namespace importer;
    // The signal file named in the header is looked up beside it, so it must exist before the
    // first call. 1000 samples of format 212, two in 3 bytes, need 1500 bytes; 3000 hold them.
    import_fixtures::Write(tmp.path() / "r.dat", std::string(3000, '\0'));
    const auto test = [&](const std::string& header) {
        return RecognizeMit(import_fixtures::Write(tmp.path() / "r.hea", header));
    };
    EXPECT_TRUE(test("# comment\nr 1 360 1000\nr.dat 212 200 11 1024 0 0 0 ECG\n").Accepted());
    EXPECT_EQ(test("100/2 1 360 1000\nr.dat 212\n").extraLine, "The file is a multi-segment record!");
    EXPECT_EQ(test("r 1 360.5 1000\nr.dat 212\n").extraLine, "");
    // A rate with a fraction is refused without an extra line, so the verdict has to be checked as
    // well; the empty text alone would also fit an accepted file.
    EXPECT_EQ(test("r 1 360.5 1000\nr.dat 212\n").verdict, V::kWrongFile);
    EXPECT_EQ(test("r 1 360 1000\nr.dat 310\n").extraLine, "Format310 is not supported.");
    // q.dat was not written, and the text names it by its full path in the header's directory.
    EXPECT_EQ(test("r 1 360 1000\nq.dat 212\n").extraLine, "File " + (tmp.path() / "q.dat").string() + " is missing.");
}

// Short, empty and random files: every test answers without throwing, and a refusal always has its texts.
TEST(Recognition, TruncatedAndRandomFilesNeverCrash) {
    test_support::TempDir tmp{"recognition_random"};
    // The seed is fixed and the output of mt19937 is set by the C++ standard, so repeated runs get
    // the same files and a failure can be reproduced.
    std::mt19937 rng(7);
    std::vector<std::string> inputs = {"", "R", "RIFF", std::string(3, '\xff')};
    for (int i = 0; i < 8; ++i) {
        std::string s(static_cast<std::size_t>(rng() % 20000), '\0');
        for (char& c : s) c = static_cast<char>(rng());
        inputs.push_back(s);
    }
    for (const auto& f : importer::Formats()) {
        if (!f.recognize) continue;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const fs::path p = import_fixtures::Write(tmp.path() / ("in" + std::to_string(i) + ".hea"), inputs[i]);
            Recognition r;
            ASSERT_NO_THROW(r = f.recognize(p)) << f.code << " input " << i;
            // The verdict itself is not checked, since some tests, such as the raw one, accept
            // plain data without a signature. Only a refusal with its own message carries a text
            // to check here.
            if (r.verdict == V::kOwnMessage) {
                EXPECT_FALSE(r.message.empty()) << f.code;
            }
        }
    }
}

}  // namespace
