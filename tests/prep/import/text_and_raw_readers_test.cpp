/*
 * Checks the readers for text columns, Cardiax CSV and interleaved 16-bit data, and the splitter
 * that writes each channel of an ADC file to a file of its own. Inputs are written to a temporary
 * folder; the readers share the AcquisitionReader interface, so ReadAll drains any of them and
 * ConvertChannel turns a channel into a work file with a four-word trailer. Splitting takes two
 * steps: PlanAdcSplit checks the settings and names the outputs, then SplitAdcFile writes them.
 * One test reads a public recording and skips itself when that is absent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "prep/import/acquisition_reader.h"
#include "prep/import/adc_separator.h"
#include "prep/import/interleaved_reader.h"
#include "prep/import/text_recording.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using import_fixtures::Bytes;
using import_fixtures::Lines;
using import_fixtures::Write;
using importer::DiagnosticKind;
using importer::ImportError;

namespace {

// Reads until sampleCount values have come or the stream returns 0. Read may deliver fewer than
// asked for, so each call is given only the unfilled rest. An ImportError passes through to the
// caller.
std::vector<double> ReadAll(const importer::AcquisitionReader& r, int channel) {
    std::vector<double> out(static_cast<std::size_t>(r.Channels()[static_cast<std::size_t>(channel)].sampleCount));
    const auto s = r.OpenChannel(channel);
    std::size_t got = 0;
    while (got < out.size()) {
        const std::size_t n = s->Read(std::span<double>(out).subspan(got));
        if (n == 0) break;
        got += n;
    }
    // Shrinking to what really arrived makes a stream that ends early fail the callers' size
    // checks instead of passing as zeros.
    out.resize(got);
    return out;
}

// The mapping is gain, zero level and inversion, in that order: {2, 0, true} doubles the values
// and turns them over.
importer::ConversionRequest Request(int channel, int rate, importer::SampleMapping m = {}) {
    importer::ConversionRequest r;
    r.channel = channel;
    r.rate = rate;
    r.mapping = m;
    return r;
}

class TextReaders : public ::testing::Test {
protected:
    fs::path File(const std::string& text) { return Write(tmp_.path() / "rec.txt", text); }
    test_support::TempDir tmp_{"text_readers"};
};

TEST_F(TextReaders, DataLineLayouts) {
    // In these rows separator 0 is a TAB, 2 is blanks, and 3 is a line with a single value and no
    // separator.
    const struct {
        std::string line;
        int separator, columns;  // nothing found: separator -1
    } cases[] = {
        {"  1.5 \t 2.25 \t -0.5  ", 0, 3},  // TAB wins, blanks around values dropped
        {"1.5    2   3", 2, 3},             // runs of blanks count once
        {"-12", 3, 1},
        {"\t42", 0, 2},          // a TAB and one number
        {"0,5\t7", 0, 2},        // ',' is a decimal point
        {"0,123;0,456", -1, 0},  // ';' dropped: 0.1230.456 is no number
        {"ECG 1 2", -1, 0},
        {"1e-3 4", 2, 2},
    };
    for (const auto& c : cases) {
        // The 1 is the number of header lines to pass over, so the line under test is the second.
        const auto layout = importer::AnalyzeTextDataLine(File("% header\n" + c.line + "\n"), 1);
        if (c.separator < 0) {
            EXPECT_FALSE(layout) << c.line;
            continue;
        }
        // The layout is dereferenced below, so a missing one must end the test here.
        ASSERT_TRUE(layout) << c.line;
        EXPECT_EQ(layout->separatorIndex, c.separator) << c.line;
        EXPECT_EQ(layout->columnCount, c.columns) << c.line;
    }
}

TEST_F(TextReaders, PreviewProposesHeaderLinesAndLengthTestCountsWholeFile) {
    const auto p = importer::ReadTextPreview(File("%a\n%b\nx%\n1\n2\n"));
    // The preview has 101 entries however short the file is; those past its end are empty strings.
    EXPECT_EQ(p.lines.size(), 101u);
    // "x%" counts too, so a line need not begin with '%'.
    EXPECT_EQ(p.percentLines, 3);
    EXPECT_EQ(p.lines[3], "1");
    EXPECT_EQ(p.lines[100], "");
    // The limit is 10000 lines: exactly that many pass, 9999 do not, and a last line without a
    // line end counts as one.
    EXPECT_TRUE(importer::TextRecordingLongEnough(File(Lines("1", 10000))));
    EXPECT_TRUE(importer::TextRecordingLongEnough(File(Lines("1", 9999) + "1")));  // no line end at the end
    EXPECT_FALSE(importer::TextRecordingLongEnough(File(Lines("1", 9999))));
}

TEST_F(TextReaders, ColumnConvertsWithDecimalCommaCrLfAndTrailingBlankLines) {
    std::string text = "% head\r\n";
    // The second column is i % 7 plus a half, written with a decimal comma, a blank on either side
    // and a CR LF ending.
    for (int i = 0; i < 5000; ++i) text += std::to_string(i) + "\t " + std::to_string(i % 7) + ",5 \r\n";
    text += "\r\n  \r\n";
    const fs::path src = File(text);
    const auto layout = importer::AnalyzeTextDataLine(src, 1);
    ASSERT_TRUE(layout);
    const auto reader = importer::OpenTextRecording(src, 1, *layout, 250);
    ASSERT_EQ(reader->Channels().size(), 2u);
    // The blank lines at the end, with or without spaces, add no samples.
    EXPECT_EQ(reader->Channels()[1].sampleCount, 5000);
    const fs::path work = tmp_.path() / "Temp1.tmp";
    importer::ConvertChannel(*reader, Request(1, 250, {2, 0, true}), work);
    const auto words = prep::ReadAllWords(work);
    ASSERT_EQ(words.size(), 5004u);
    EXPECT_EQ(words[0], -1);  // -(0.5 x 2)
    EXPECT_EQ(words[3], -7);  // -(3.5 x 2)
    // (i % 7 + 0.5) x 2 is 2 x (i % 7) + 1 before the inversion. 4999 % 7 is 1, so the last sample
    // is -3.
    EXPECT_EQ(words[4999], -(4999 % 7) * 2 - 1);
    // The trailer begins right after the 5000 samples, with the rate.
    EXPECT_EQ(words[5000], 250);
}

TEST_F(TextReaders, ValueThatIsNotANumberNamesItsLine) {
    const fs::path src = File(Lines("1 2", 10) + "3 x\n" + Lines("1 2", 10));
    // Opening succeeds although a value is bad; the error appears only when its column is read.
    const auto reader = importer::OpenTextRecording(src, 0, {2, 2}, 500);
    EXPECT_EQ(ReadAll(*reader, 0).size(), 21u);  // the other column reads
    try {
        ReadAll(*reader, 1);
        FAIL();
    } catch (const ImportError& e) {
        EXPECT_EQ(e.Kind(), DiagnosticKind::kBadValue);
        EXPECT_EQ(e.Diag().line, 11);
    }
    // The layout is handed in rather than worked out from the file, so it can promise a second
    // column that the first three lines lack. The first of them is the one reported.
    const auto one = importer::OpenTextRecording(File(Lines("5", 3) + "5 6\n"), 0, {2, 2}, 500);
    try {
        ReadAll(*one, 1);
        FAIL();
    } catch (const ImportError& e) {
        EXPECT_EQ(e.Diag().line, 1);  // no second column
    }
}

// Words the number parser knows but a recording cannot hold are refused like any other text, with their line.
TEST_F(TextReaders, NonFiniteValuesAreRefusedWithTheirLine) {
    // 1e999 is well-formed but too large for a double, so it is refused along with the words for
    // infinity and not-a-number.
    for (const std::string bad : {"nan", "NaN", "inf", "-inf", "+infinity", "1e999", "-1e999"}) {
        const auto text = importer::OpenTextRecording(File(Lines("1\t2", 10) + "3\t" + bad + "\n" + Lines("1\t2", 5)),
                                                      0, {0, 2}, 500);
        const auto csv = importer::OpenCardiaxCsv(
            Write(tmp_.path() / "rec.csv", Lines("1;2", 10) + "3;" + bad + "\n" + Lines("1;2", 5)), 2, 500);
        for (const auto* reader : {text.get(), csv.get()}) {
            EXPECT_EQ(ReadAll(*reader, 0).size(), 16u) << bad;
            try {
                ReadAll(*reader, 1);
                ADD_FAILURE() << bad << " read as a number";
            } catch (const ImportError& e) {
                EXPECT_EQ(e.Kind(), DiagnosticKind::kBadValue) << bad;
                EXPECT_EQ(e.Diag().line, 11) << bad;
                // The message must quote the refused word as the file has it.
                EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
            }
        }
        // Nor is such a word a data line.
        EXPECT_FALSE(importer::AnalyzeTextDataLine(Write(tmp_.path() / "line.txt", "% head\n" + bad + "\t1\n"), 1))
            << bad;
    }
}

TEST_F(TextReaders, CardiaxCsvDecimalCommaOnlyWithSemicolons) {
    const auto semi = importer::OpenCardiaxCsv(File("12;1,5;7\n13;2,5;8\n"), 3, 500);
    EXPECT_EQ(ReadAll(*semi, 1), (std::vector<double>{1.5, 2.5}));
    const auto comma = importer::OpenCardiaxCsv(File("12,-3,7\n13,4,8\n"), 3, 500);
    EXPECT_EQ(ReadAll(*comma, 1), (std::vector<double>{-3, 4}));
    EXPECT_EQ(ReadAll(*comma, 2), (std::vector<double>{7, 8}));
    // '.' is read with either separator; with ',' between columns "1,5" is two columns.
    EXPECT_EQ(ReadAll(*importer::OpenCardiaxCsv(File("12;1.5\n"), 2, 500), 1), (std::vector<double>{1.5}));
    EXPECT_EQ(ReadAll(*importer::OpenCardiaxCsv(File("12,1,5\n"), 3, 500), 1), (std::vector<double>{1}));
}

TEST(RealTextRecording, OpenSignalsEcgColumn) {
    const fs::path src = fs::path(QUMO_SHARED_DATA) / "ecg_text" / "pyhrv_SampleECG.txt";
    if (!fs::exists(src)) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    const auto preview = importer::ReadTextPreview(src);
    EXPECT_EQ(preview.lines[2], "# EndOfHeader");
    // The end-of-header mark is at index 2, so three lines are passed over and the fourth is
    // analysed.
    const auto layout = importer::AnalyzeTextDataLine(src, 3);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->separatorIndex, 0);
    EXPECT_EQ(layout->columnCount, 7);  // the line ends with a TAB
    const auto reader = importer::OpenTextRecording(src, 3, *layout, 1000);
    const auto ecg = ReadAll(*reader, 5);
    ASSERT_EQ(ecg.size(), 22350u);
    EXPECT_EQ(std::vector<double>(ecg.begin(), ecg.begin() + 5), (std::vector<double>{496, 496, 497, 498, 498}));
    EXPECT_EQ(ReadAll(*reader, 0).back(), 14);  // the sequence number counts modulo 16
}

class RawReaders : public ::testing::Test {
protected:
    test_support::TempDir tmp_{"raw_readers"};
    // Must stay declared after tmp_: members are initialised in declaration order, and this path
    // is built from it.
    const fs::path work_ = tmp_.path() / "Temp1.tmp";
};

// Data Translation raw: an odd header is skipped byte-exact; frames interleaved; gain rounds half to even.
TEST_F(RawReaders, DataTranslationOddHeaderAndRounding) {
    Bytes b;
    // An odd header puts every sample at an odd byte offset. Rounding 513 to an even number would
    // pair the wrong bytes.
    b.Fill(513, '\x55');
    for (int f = 0; f < 5000; ++f) b.I16(10).I16(f % 2 ? 9 : 7).I16(1);
    // A frame is three 16-bit values, 6 bytes, so this single byte must not add a sample.
    b.U8(3);  // an incomplete last frame
    const fs::path src = Write(tmp_.path() / "a.raw", b.str());
    const auto reader = importer::OpenInterleavedInt16(src, 513, 3, 1000);
    EXPECT_EQ(reader->Channels()[1].sampleCount, 5000);
    importer::ConvertChannel(*reader, Request(1, 1000, {0.5, 0, false}), work_);
    const auto words = prep::ReadAllWords(work_);
    ASSERT_EQ(words.size(), 5004u);
    EXPECT_EQ(words[0], 4);  // 3.5 to even
    // Rounding halves upwards would give 5 here, while 3.5 becomes 4 either way, so this is the
    // line that tells the two rules apart.
    EXPECT_EQ(words[1], 4);  // 4.5 to even
    EXPECT_EQ(std::vector<std::int16_t>(words.end() - 4, words.end()),
              (std::vector<std::int16_t>{1000, 1000, 11, 111}));
    // The file has 513 + 30000 + 1 = 30514 bytes, so a header of 1048576 bytes lies beyond its
    // end. Zero channels are refused as well.
    EXPECT_THROW(importer::OpenInterleavedInt16(src, 1 << 20, 3, 1000), ImportError);
    EXPECT_THROW(importer::OpenInterleavedInt16(src, 0, 0, 1000), ImportError);
}

class AdcSeparator : public ::testing::Test {
protected:
    // Writes interleaved frames in which each channel runs through the same five values, one step
    // ahead of the channel before it, so mixed-up channels show at once.
    fs::path Source(const std::string& name, int frames, int channels) {
        Bytes b;
        // -1 and -17 show that division by 16 drops the fraction towards zero, giving 0 and -1; an
        // arithmetic shift would give -1 and -2. The other values are the 16-bit limits and an
        // exact multiple.
        const int values[] = {-1, -17, 32767, -32768, 160};
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c) b.I16(values[(f + c) % 5]);
        return Write(tmp_.path() / name, b.str());
    }
    importer::AdcSplitSettings Settings() {
        importer::AdcSplitSettings s;
        for (int k = 0; k < importer::kAdcMaxChannels; ++k) {
            // All channels share one folder, so only their extensions keep the files apart. The
            // folder is not created here.
            s.channelDirs[static_cast<std::size_t>(k)] = tmp_.path() / "out";
            s.channelExts[static_cast<std::size_t>(k)] = {'E', static_cast<char>('1' + k)};  // E1 .. E8
        }
        s.rate = 500;
        return s;
    }
    // Reads the whole file as 16-bit words, without expecting a trailer.
    std::vector<std::int16_t> Words(const fs::path& p) {
        std::vector<std::int16_t> w(fs::file_size(p) / 2);
        std::ifstream(p, std::ios::binary)
            .read(reinterpret_cast<char*>(w.data()), static_cast<std::streamsize>(w.size() * 2));
        return w;
    }
    test_support::TempDir tmp_{"adc_separator"};
    const fs::path work_ = tmp_.path() / "Temp1.tmp";
};

TEST_F(AdcSeparator, SplitsTwoChannelsDividesBy16AndGivesTheEcgFileARateTrailer) {
    fs::create_directories(tmp_.path() / "out");
    const fs::path src = Source("REC01.CH2", 2000, 2);
    auto s = Settings();
    // Channels count from 0 here: 1 is the second channel, written to REC01.E2.
    s.ecgChannel = 1;
    s.invert = true;
    const auto plan = importer::PlanAdcSplit(src, s);
    // The base name keeps its dot, so an extension can be appended directly.
    EXPECT_EQ(plan.baseName, "REC01.");
    // 2000 frames at 500 Hz last 4 seconds.
    EXPECT_EQ(plan.recordingSeconds, 4);
    ASSERT_EQ(plan.outputs.size(), 2u);
    EXPECT_EQ(plan.outputs[1], tmp_.path() / "out" / "REC01.E2");
    const auto r = importer::SplitAdcFile(src, s, plan, work_);
    // The count is per channel, not the 4000 values of both together.
    EXPECT_EQ(r.samplesWritten, 2000);
    const auto ch1 = Words(plan.outputs[0]);
    const auto ch2 = Words(plan.outputs[1]);
    // Exactly 2000 words: a channel file has no trailer, unlike the work file.
    ASSERT_EQ(ch1.size(), 2000u);
    EXPECT_EQ(std::vector<std::int16_t>(ch1.begin(), ch1.begin() + 5),
              (std::vector<std::int16_t>{0, -1, 2047, -2048, 10}));
    // Inverted ECG channel: 32767 -> -2047, -32768 -> 2048.
    EXPECT_EQ(std::vector<std::int16_t>(ch2.begin(), ch2.begin() + 5),
              (std::vector<std::int16_t>{1, -2047, 2048, -10, 0}));
    auto work = prep::ReadAllWords(work_);
    EXPECT_EQ(std::vector<std::int16_t>(work.end() - 4, work.end()), (std::vector<std::int16_t>{500, 500, 11, 111}));
    work.resize(2000);
    // The work file holds the same samples as the ECG channel's own file, inversion included.
    EXPECT_EQ(work, ch2);
}

TEST_F(AdcSeparator, RefusesBeforeWritingAnything) {
    const fs::path src = Source("REC01.CH2", 2000, 2);
    // Returns the kind of the refusal. kIo stands for a plan that was accepted; no check below
    // expects it, so an accepted plan fails.
    const auto kindOf = [&](const fs::path& source, const importer::AdcSplitSettings& s) {
        try {
            importer::PlanAdcSplit(source, s);
        } catch (const ImportError& e) {
            return e.Kind();
        }
        return DiagnosticKind::kIo;
    };
    auto s = Settings();
    // Two channels have the indexes 0 and 1, so 2 is one too many.
    s.ecgChannel = 2;
    EXPECT_EQ(kindOf(src, s), DiagnosticKind::kBadChannel);
    s = Settings();
    s.channelExts[1] = "E1";
    EXPECT_EQ(kindOf(src, s), DiagnosticKind::kBadValue);  // two channels, one file
    s = Settings();
    s.channelDirs[0] = tmp_.path();
    // With the source's own folder and extension, the output path becomes REC01.CH2 itself.
    s.channelExts[0] = "CH2";
    EXPECT_EQ(kindOf(src, s), DiagnosticKind::kBadValue);  // would overwrite the source
    s = Settings();
    // 40000 would not fit the signed 16-bit words in which the trailer keeps the rate.
    s.rate = 40000;
    EXPECT_EQ(kindOf(src, s), DiagnosticKind::kBadRate);
    EXPECT_EQ(kindOf(Source("REC01.CH9", 2000, 2), Settings()), DiagnosticKind::kUnsupportedVariant);
    // One frame fewer than the 2000 accepted in the test above is already too short.
    EXPECT_EQ(kindOf(Source("SHORT.CH2", 1999, 2), Settings()), DiagnosticKind::kNotThisFormat);
    // None of the refused plans has created the output folder.
    EXPECT_FALSE(fs::exists(tmp_.path() / "out"));
    // A cancelled split leaves the previous files as they were.
    fs::create_directories(tmp_.path() / "out");
    const auto plan = importer::PlanAdcSplit(src, Settings());
    Write(plan.outputs[0], "old");
    // Eight samples and the four trailer words make the 12 words expected after the cancelled
    // split.
    prep::WriteEcgWorkFile(work_, std::vector<std::int16_t>(8, 1), 250);
    // Only files already on disk are listed, so the second channel's output is missing here.
    EXPECT_EQ(importer::ExistingOutputs(plan), std::vector<fs::path>{plan.outputs[0]});
    // The progress callback cancels by returning false, here at the first report of 10 or more.
    EXPECT_TRUE(importer::SplitAdcFile(src, Settings(), plan, work_, [](int p) { return p < 10; }).cancelled);
    // Three bytes is the length of "old", so the earlier file was not replaced.
    EXPECT_EQ(fs::file_size(plan.outputs[0]), 3u);
    EXPECT_FALSE(fs::exists(plan.outputs[1]));
    EXPECT_EQ(prep::ReadAllWords(work_).size(), 12u);
}

}  // namespace
