/*
 * Checks the EDF reader from the header to the streamed values. Most tests build a file with Edf,
 * change or cut its bytes, write it to a temporary folder and compare channels, warnings and
 * samples with values worked out from the fixture's formula. Channels are numbered without the
 * annotation signals, so SignalOfChannel is needed to get back to the signal in the file. The last
 * test decodes real recordings byte by byte, without the reader, and compares both the reader and
 * the conversion with that.
 */
#include "prep/import/edf_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "prep/import/formats.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/prep/import/edf_fixture.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using importer::DiagnosticKind;
using importer::EdfByteOrder;

namespace {

using edf_fixture::Edf;
using edf_fixture::Signal;

// A small block crosses record boundaries.
std::vector<double> EdfSamples(const importer::AcquisitionReader& r, int channel, std::int64_t skip = 0) {
    // With blocks of 3 and records of 4 samples, the second block takes the last sample of one
    // record and the first two of the next.
    return import_fixtures::ReadChannel(r, channel, 3, skip);
}

// The reader delivers stored values; scale and offset of the channel turn them into physical ones.
double Physical(const importer::ChannelInfo& c, double d) { return d * c.scale + c.offset; }

class EdfReaderTest : public ::testing::Test {
protected:
    fs::path Write(const std::string& bytes, const std::string& name = "rec.edf") {
        return import_fixtures::Write(tmp_.path() / name, bytes);
    }
    std::unique_ptr<importer::EdfReader> Open(const Edf& e, EdfByteOrder order = EdfByteOrder::kLittle) {
        return importer::OpenEdf(Write(e.Bytes()), order);
    }
    test_support::TempDir tmp_{"edf"};
};

// Annotations first, then two signals of different rates, half-second records, one with an asymmetric digital
// range: channels skip the annotation signal, rates are real, values never mix signals, scaling is the EDF one.
TEST_F(EdfReaderTest, MixedRatesAnnotationsAndPhysicalScaling) {
    // A record holds 3 + 4 + 2 = 9 samples, and the annotation block comes first, so a reader that
    // forgot to step over it would shift both channels.
    Edf e;
    e.reserved = "EDF+C";
    e.duration = "0.5";
    e.sigs = {{"EDF Annotations", 3, "-1", "1", "-32768", "32767"},
              {"ECG", 4, "-5", "5", "-2048", "2047"},
              {"Resp", 2, "0", "100", "0", "4095"}};
    const auto r = Open(e);
    ASSERT_EQ(r->Channels().size(), 2u);
    EXPECT_TRUE(r->Warnings().empty());
    EXPECT_EQ(r->SignalOfChannel(0), 1);
    const auto& ecg = r->Channels()[0];
    const auto& resp = r->Channels()[1];
    EXPECT_EQ(ecg.label, "ECG");
    EXPECT_EQ(ecg.unit, "mV");
    // 4 samples in half a second make 8 Hz, and three records make 12 samples.
    EXPECT_DOUBLE_EQ(ecg.rate, 8);
    EXPECT_DOUBLE_EQ(resp.rate, 4);
    EXPECT_EQ(ecg.sampleCount, 12);
    EXPECT_EQ(resp.sampleCount, 6);
    EXPECT_NEAR(Physical(ecg, 2047), 5, 1e-12);
    EXPECT_NEAR(Physical(ecg, -2048), -5, 1e-12);
    EXPECT_NEAR(Physical(ecg, 1000), -5 + 3048 * 10.0 / 4095, 1e-12);
    EXPECT_NEAR(Physical(resp, 0), 0, 1e-12);  // no offset term: this would read -50
    EXPECT_NEAR(Physical(resp, 4095), 100, 1e-12);

    for (int c = 0; c < 2; ++c) {
        const std::size_t s = static_cast<std::size_t>(r->SignalOfChannel(c));
        std::vector<double> expected;
        for (int rec = 0; rec < e.records; ++rec)
            for (std::int64_t j = 0; j < e.sigs[s].spr; ++j) expected.push_back(Edf::Value(s, rec, j));
        EXPECT_EQ(EdfSamples(*r, c), expected) << c;
        // A start offset passes whole records and then samples of this signal only.
        for (std::int64_t skip : {1, 3, 4, 5, 9, 12, 40}) {
            // The skip is limited to the channel's length, so 40 expects nothing. For ECG a skip
            // of 5 passes one record and one sample; for Resp it passes two records and one
            // sample.
            const auto from = std::min<std::size_t>(static_cast<std::size_t>(skip), expected.size());
            EXPECT_EQ(EdfSamples(*r, c, skip),
                      std::vector<double>(expected.begin() + static_cast<long>(from), expected.end()))
                << c << " skip " << skip;
        }
    }
    // The file has three signals but only channels 0 and 1, so 2 is out of range.
    EXPECT_THROW(r->OpenChannel(2), importer::ImportError);
}

// The record count follows the file; a header that disagrees is noted; an incomplete last record is completed
// with the channel's last stored value.
TEST_F(EdfReaderTest, RecordCountFromTheFileSize) {
    struct Case {
        std::string recordsField;
        std::size_t cutBytes;  // taken off the end of 3 full records (2 signals of 4 samples: 16 bytes a record)
        std::int64_t records;
        bool warned;
        std::vector<double> ecg;  // channel 0
    };
    const std::vector<double> full = {-500, -499, -498, -497, -490, -489, -488, -487, -480, -479, -478, -477};
    // Three full records are 48 bytes. Cutting 10 leaves 6 bytes of the third, so channel 0 has
    // three samples there and repeats -478; the partial record still counts, hence no warning.
    // Cutting 16 removes a whole record and the stated 3 no longer fits. Cutting 4 only touches
    // the other signal, whose block comes last.
    const std::vector<Case> cases = {
        {"3", 0, 3, false, full},
        {"7", 0, 3, true, full},
        {"-1", 0, 3, true, full},
        {"2", 0, 3, true, full},
        {"3", 10, 3, false, {-500, -499, -498, -497, -490, -489, -488, -487, -480, -479, -478, -478}},
        {"3", 16, 2, true, {-500, -499, -498, -497, -490, -489, -488, -487}},
        {"3", 4, 3, false, full},  // the second signal's block is short: this channel is whole
    };
    for (const Case& c : cases) {
        Edf e;
        e.sigs = {Signal{}, Signal{"Other"}};
        e.recordsField = c.recordsField;
        std::string bytes = e.Bytes();
        bytes.resize(bytes.size() - c.cutBytes);
        const auto r = importer::OpenEdf(Write(bytes));
        const std::string what = c.recordsField + " cut " + std::to_string(c.cutBytes);
        EXPECT_EQ(r->Header().records, c.records) << what;
        EXPECT_EQ(!r->Warnings().empty(), c.warned) << what;
        EXPECT_EQ(r->Channels()[0].sampleCount, static_cast<std::int64_t>(c.ecg.size())) << what;
        EXPECT_EQ(EdfSamples(*r, 0), c.ecg) << what;
        // Keeps the iterator inside the vector for the row with 8 samples, where a skip of 9
        // leaves nothing. In the row cut by 10 the skip ends inside the incomplete record, so the
        // repeated value is tested after a skip too.
        const long skip = std::min<long>(9, static_cast<long>(c.ecg.size()));
        EXPECT_EQ(EdfSamples(*r, 0, 9), std::vector<double>(c.ecg.begin() + skip, c.ecg.end())) << what;
    }
}

TEST_F(EdfReaderTest, RefusedHeaders) {
    struct Case {
        std::string name;
        std::string bytes;
        DiagnosticKind kind;
        std::string text;  // in the message
    };
    // Each change starts from a fresh valid file, so a case has one defect and its message cannot
    // come from another.
    auto edf = [](auto change) {
        Edf e;
        change(e);
        return e.Bytes();
    };
    const std::string good = Edf{}.Bytes();
    std::string bdf = good;
    // The literal is split because B is a hex digit and would be taken into the \xff escape. The
    // result has 8 bytes, exactly the version field.
    bdf.replace(0, 8,
                "\xff"
                "BIOSEMI");
    // The header needs 256 bytes plus 256 per signal: 512 for one and 768 for two. The signal
    // count is the last fixed field, at byte 252, so the case without signals is cut there and
    // ends as a complete 256 byte header.
    const std::vector<Case> cases = {
        {"BDF", bdf, DiagnosticKind::kUnsupportedVariant, "BDF (24-bit) files are not supported."},
        {"BDF+", edf([](Edf& e) { e.reserved = "24BIT"; }), DiagnosticKind::kUnsupportedVariant,
         "BDF (24-bit) files are not supported."},
        {"short fixed header", good.substr(0, 100), DiagnosticKind::kTruncated, "header ends at byte 100, needs 256"},
        {"short signal header", edf([](Edf& e) { e.sigs.resize(2); }).substr(0, 600), DiagnosticKind::kTruncated,
         "header ends at byte 600, needs 768"},
        {"header size", edf([](Edf& e) { e.headerBytesField = "256"; }), DiagnosticKind::kBadValue, "need 512"},
        {"header size text", edf([](Edf& e) { e.headerBytesField = "5x2"; }), DiagnosticKind::kBadValue,
         "number of bytes in header"},
        {"no signals", good.substr(0, 252) + "0   ", DiagnosticKind::kBadValue, "at least one"},
        {"duration 0", edf([](Edf& e) { e.duration = "0"; }), DiagnosticKind::kBadValue, "record duration"},
        {"duration negative", edf([](Edf& e) { e.duration = "-1"; }), DiagnosticKind::kBadValue, "record duration"},
        {"duration text", edf([](Edf& e) { e.duration = "1s"; }), DiagnosticKind::kBadValue, "record duration"},
        {"no samples", edf([](Edf& e) { e.sigs[0].spr = 0; }), DiagnosticKind::kBadValue, "at least 1"},
    };
    for (const Case& c : cases) {
        try {
            importer::OpenEdf(Write(c.bytes));
            // A case that opens is noted without ending the test, so the remaining cases still
            // run.
            ADD_FAILURE() << c.name << " opened";
        } catch (const importer::ImportError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST_F(EdfReaderTest, VariantsThatOpen) {
    // A record duration of 0 is accepted here because no ordinary signal needs a rate from it;
    // RefusedHeaders has the same duration refused for a file with an ECG signal.
    Edf annotationsOnly;
    annotationsOnly.sigs = {{"EDF Annotations", 60}};
    annotationsOnly.duration = "0";
    annotationsOnly.reserved = "EDF+C";
    EXPECT_TRUE(Open(annotationsOnly)->Channels().empty());

    // Gaps between records do not stop the file from opening; they are reported by a flag and one
    // warning.
    Edf discontinuous;
    discontinuous.reserved = "EDF+D";
    const auto r = Open(discontinuous);
    EXPECT_TRUE(r->Header().discontinuous);
    ASSERT_EQ(r->Warnings().size(), 1u);
    EXPECT_NE(r->Warnings()[0].find("EDF+D"), std::string::npos);

    // Both digital extremes 0: values stay unscaled.
    Edf unscaled;
    // The digital range is the divisor of the scaling, so a range of 0 cannot be used and the
    // channel gets scale 1 and offset 0.
    unscaled.sigs[0].dmin = unscaled.sigs[0].dmax = "0";
    const auto u = Open(unscaled);
    EXPECT_EQ(u->Channels()[0].scale, 1);
    EXPECT_EQ(u->Channels()[0].offset, 0);

    // The format table opens EDF files with this reader.
    const importer::FormatInfo* f = importer::FindFormat(4);
    ASSERT_TRUE(f && f->open);
    EXPECT_EQ(f->open(Write(Edf{}.Bytes(), "table.edf"), {})->Channels().at(0).sampleCount, 12);
}

// Stored values are limited to +-32760; "Big" reads the first byte as the high one, less 2048.
TEST_F(EdfReaderTest, ByteOrderAndLimits) {
    Edf e;
    // With no records Bytes ends after the header, and the four samples appended below form the
    // single record. The reader finds it by the file size, although the header says 0.
    e.records = 0;
    std::string bytes = e.Bytes();
    import_fixtures::Bytes data;
    // I16 writes the low byte first. Read as "Big", 32767 becomes 0xFF7F = 65407 without a sign;
    // less 2048 that is 63359, limited to 32760. The first pair is 0x0800 = 2048, which gives 0.
    data.U8(0x08).U8(0x00).I16(32767).I16(-32768).U8(0x00).U8(0x01);
    const auto file = Write(bytes + data.str());
    EXPECT_EQ(EdfSamples(*importer::OpenEdf(file), 0), (std::vector<double>{8, 32760, -32760, 256}));
    EXPECT_EQ(EdfSamples(*importer::OpenEdf(file, EdfByteOrder::kBig), 0),
              (std::vector<double>{0, 32760, 0x80 - 2048, 1 - 2048}));
}

// The public recordings: each opens, lists its ordinary signals, and its ECG channel's values match the EDF
// definition read here straight from the bytes; the conversion writes them through the sample mapping.
TEST(EdfRealFiles, OpenListAndConvertEcg) {
    const fs::path dir = fs::path(QUMO_SHARED_DATA) / "edf";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "public recordings not present at " << dir;
    test_support::TempDir tmp{"edfreal"};
    int ecgFiles = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::path file = entry.path();
        const std::string name = file.filename().string();
        const std::string bytes = test_support::ReadText(file);
        // Fields are padded with spaces, at which stod stops; a field that holds no number throws
        // and fails the test.
        auto field = [&](std::size_t at, std::size_t w) { return std::stod(bytes.substr(at, w)); };
        const auto ns = static_cast<std::size_t>(field(252, 4));
        std::vector<std::string> labels;
        std::vector<std::size_t> spr;
        // Samples per record come after the label (16), the transducer (80), five fields of 8 and
        // the prefilter (80), each stored for all signals together.
        const std::size_t sprAt = 256 + ns * (16 + 80 + 8 * 5 + 80);
        for (std::size_t s = 0; s < ns; ++s) {
            std::string l = bytes.substr(256 + 16 * s, 16);
            // A label of nothing but spaces becomes empty, as npos + 1 is 0.
            l.erase(l.find_last_not_of(' ') + 1);
            labels.push_back(l);
            spr.push_back(static_cast<std::size_t>(field(sprAt + 8 * s, 8)));
        }

        const auto r = importer::OpenEdf(file);
        std::vector<std::string> listed;
        for (const auto& c : r->Channels()) listed.push_back(c.label);
        std::vector<std::string> ordinary;
        std::optional<std::size_t> ecgSignal;
        for (std::size_t s = 0; s < ns; ++s) {
            if (labels[s] == "EDF Annotations") continue;
            // Takes the first signal with ECG in its label. Files without one are still checked
            // for their channel list.
            if (!ecgSignal && labels[s].find("ECG") != std::string::npos) ecgSignal = s;
            ordinary.push_back(labels[s]);
        }
        EXPECT_EQ(listed, ordinary) << name;
        if (!ecgSignal) continue;
        ++ecgFiles;

        // Independent reading of the first 2.5 records of the ECG signal.
        const std::size_t s = *ecgSignal;
        // Here `before` is the number of samples that precede this signal's block inside each
        // record.
        const std::size_t header = 256 * (ns + 1), before = [&] {
            std::size_t n = 0;
            for (std::size_t k = 0; k < s; ++k) n += spr[k];
            return n;
        }();
        std::size_t recordSamples = 0;
        for (std::size_t k : spr) recordSamples += k;
        // The physical minimum starts after label, transducer and unit, 16 + 80 + 8 = 104 bytes
        // per signal; the other extremes follow 8 bytes apart.
        const double pmin = field(256 + ns * 104 + 8 * s, 8), pmax = field(256 + ns * 112 + 8 * s, 8);
        const double dmin = field(256 + ns * 120 + 8 * s, 8), dmax = field(256 + ns * 128 + 8 * s, 8);
        std::vector<double> digital, physical;
        // Two and a half records cross two record boundaries and end inside the third.
        for (std::size_t i = 0; i < spr[s] * 5 / 2; ++i) {
            // Whole records before sample i, then the blocks of earlier signals, then the place in
            // its own block, at 2 bytes a sample. With 4 samples a record, i = 5 is record 1,
            // sample 1.
            const std::size_t at = header + 2 * ((i / spr[s]) * recordSamples + before + i % spr[s]);
            // The bytes are joined unsigned, low byte first, and the cast to 16 bits restores the
            // sign.
            const auto d = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                     (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
            digital.push_back(d);
            physical.push_back(pmin + (d - dmin) * (pmax - pmin) / (dmax - dmin));
        }
        // The signal is an ordinary one, so the search counts on the reader having a channel for
        // it.
        int channel = 0;
        while (r->SignalOfChannel(channel) != static_cast<int>(s)) ++channel;
        const auto& info = r->Channels()[static_cast<std::size_t>(channel)];
        EXPECT_DOUBLE_EQ(info.rate, static_cast<double>(spr[s]) / field(244, 8)) << name;
        const auto values = EdfSamples(*r, channel);
        ASSERT_GE(values.size(), digital.size()) << name;
        for (std::size_t i = 0; i < digital.size(); ++i) {
            // Equality holds only for stored values within +-32760, the reader's limit; a
            // recording that goes beyond it would differ here.
            ASSERT_EQ(values[i], digital[i]) << name << " " << i;
            ASSERT_NEAR(Physical(info, values[i]), physical[i], 1e-9 * (std::abs(physical[i]) + 1)) << name << " " << i;
        }

        const fs::path work = tmp.path() / "Temp1.tmp";
        importer::ConversionRequest req{.channel = channel, .rate = importer::RoundRate(info.rate), .mapping = {}};
        // A gain other than 1 shows whether the mapping is applied at all.
        req.mapping.gain = 0.5;
        const auto result = importer::ConvertChannel(*r, req, work);
        EXPECT_EQ(result.samplesWritten, info.sampleCount) << name;
        const auto words = prep::ReadAllWords(work);
        // The work file has further words after the samples, so its size is only checked from
        // below.
        ASSERT_GE(words.size(), digital.size()) << name;
        for (std::size_t i = 0; i < digital.size(); ++i)
            ASSERT_EQ(words[i], importer::MapSample(digital[i], req.mapping)) << name << " " << i;
    }
    // Guards against a folder that exists but holds too few recordings, where the loop would
    // otherwise pass with little or nothing compared.
    EXPECT_GE(ecgFiles, 3);
}

}  // namespace
