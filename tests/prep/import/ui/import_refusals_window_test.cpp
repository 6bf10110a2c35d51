// Files an import window cannot convert, opened as the user would: the window says why in the words of the fault
// (not a full disk, not an empty recording, not a rate of 0 Hz) and keeps "Continue" disabled, so "Back" is the
// only way on.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <memory>
#include <string>

#include "prep/import/binary_reader.h"
#include "prep/import/interleaved_reader.h"
#include "prep/import/ui/edf_window.h"
#include "prep/import/ui/raw_window.h"
#include "prep/import/ui/vitaport_window.h"
#include "prep/import/ui/wav_window.h"
#include "prep/shell/rr_work_file.h"
#include "tests/prep/import/edf_fixture.h"
#include "tests/prep/import/son_cva_dyna_fixtures.h"
#include "tests/prep/import/ui/import_window_fixture.h"
#include "tests/prep/import/ui/open_filters.h"

namespace {

namespace fs = std::filesystem;

using import_window_test::ImportWindowTest;
using prep_import_ui::ImportFrameDialog;

// An HL7 annotated ECG of one lead whose samples lie `increment` seconds apart.
std::string Hl7Document(const std::string& increment) {
    std::string s = "<?xml version=\"1.0\"?>\n<AnnotatedECG xmlns=\"urn:hl7-org:v3\">\n<sequenceSet>\n";
    s += "<sequence><code code=\"TIME_ABSOLUTE\"/><value>\n<increment value=\"" + increment +
         "\" unit=\"s\"/>\n</value></sequence>\n";
    s += "<sequence><code code=\"MDC_ECG_LEAD_II\"/><value><origin value=\"0\" unit=\"uV\"/><scale value=\"5\" "
         "unit=\"uV\"/>\n<digits>\n";
    for (int i = 0; i < 6000; ++i) s += std::to_string(i % 50) + ((i + 1) % 10 == 0 ? "\n" : " ");
    return s + "</digits></value></sequence>\n</sequenceSet>\n</AnnotatedECG>\n";
}

// An EDF file of one ECG signal: `records` records of `duration` seconds with 100 samples each.
std::string EdfFile(const std::string& duration, int records) {
    edf_fixture::Edf e;
    e.duration = duration;
    e.records = records;
    e.sigs = {edf_fixture::Signal{"ECG", 100}};
    return e.Bytes();
}

class ImportRefusalsTest : public ImportWindowTest {
protected:
    // The one-channel binary window's frame on night.bin, a file of `samples` samples.
    prep_import_ui::FrameConfig BinaryFrame(int samples) {
        import_fixtures::Bytes b;
        for (int i = 0; i < samples; ++i) b.I16(static_cast<std::int16_t>(i % 100));
        const fs::path src = import_fixtures::Write(dataDir / "night.bin", b.str());
        prep_import_ui::FrameConfig c;
        c.caption = QStringLiteral("One Channel Binary Format - night.bin");
        c.source = src;
        c.rateField = c.offsetField = true;
        c.open = [src](const importer::TImportSettings& s) {
            return importer::OpenSingleChannelBinary(src, s.SamplingRate);
        };
        return c;
    }
};

TEST_F(ImportRefusalsTest, WindowSaysWhyAndKeepsContinueDisabled) {
    import_fixtures::Bytes binary;
    for (int i = 0; i < 8000; ++i) binary.I16(static_cast<std::int16_t>(i % 100));
    import_fixtures::DynaFile dyna;
    dyna.rate = "1e300";
    const struct Case {
        const char* name;
        int filter;
        std::string file, bytes;
        std::function<void(common::IniFile&)> settings;
        QString message;
    } cases[] = {
        {"binary offset past the end", kBinaryFilter, "night.bfd", binary.str(),
         [](common::IniFile& ini) { ini.WriteInt("BIN Format", "offset", 10000); },
         "The offset of 10000 samples lies beyond the file's 8000 samples."},
        {"binary offset at the end", kBinaryFilter, "end.bfd", binary.str(),
         [](common::IniFile& ini) { ini.WriteInt("BIN Format", "offset", 8000); },
         "The offset of 8000 samples lies beyond the file's 8000 samples."},
        {"EDF offset past the end", kEdfFilter, "night.edf", EdfFile("1", 60),
         [](common::IniFile& ini) { ini.WriteFloat("Europe", "offset", 75); },
         "The offset of 75 s lies beyond the end of the recording (60 s)."},
        {"EDF record of 1e-30 s", kEdfFilter, "fast.edf", EdfFile("1e-30", 60),
         [](common::IniFile& ini) { ini.WriteFloat("Europe", "offset", 0); },
         "Invalid sampling rate 1e+32 Hz: the ECG work file takes 1 to 32767 Hz."},
        {"Dyna-Vision at 1e300 Hz",
         kDynaFilter,
         "fast.xml",
         dyna.Build(),
         {},
         "Invalid sampling rate 1e+300 Hz: the ECG work file takes 1 to 32767 Hz."},
        {"HL7 increment of 1e-300 s",
         kMortaraFilter,
         "fast.xml",
         Hl7Document("1e-300"),
         {},
         "Invalid sampling rate 1e+300 Hz: the ECG work file takes 1 to 32767 Hz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        Start(edition);
        if (c.settings) c.settings(Ini());
        const fs::path src = import_fixtures::Write(dataDir / c.file, c.bytes);
        prompts.openFiles = {QString::fromStdString(src.string()), QString()};
        prompts.openFilterIndexes = {c.filter};
        prompts.dialogsRun = 0;
        QString message;
        bool continueEnabled = true;
        prompts.dialogs = {[&](QDialog& d) {
            if (auto* edf = dynamic_cast<prep_import_ui::TEDFFileForm*>(&d)) {
                message = edf->findChild<QLabel*>(QStringLiteral("MessageLabel"))->text();
                continueEnabled = edf->findChild<QPushButton*>(QStringLiteral("OKBtn"))->isEnabled();
                // "Continue" pressed all the same says the same and converts nothing.
                edf->Continue();
                edf->Back();
                return edf->result();
            }
            return NoteRefusalAndGoBack(message, continueEnabled)(d);
        }};
        form->Open1Click();
        ASSERT_EQ(prompts.dialogsRun, 1) << prompts.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(continueEnabled);
        EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
    }
}

// A channel number the file does not have (stored for another file) shows channel 1, not the last channel.
TEST_F(ImportRefusalsTest, StoredChannelTheFileLacksShowsChannelOne) {
    import_fixtures::Bytes b;
    for (int i = 0; i < 5000; ++i) b.I16(1).I16(2).I16(3);
    const fs::path src = import_fixtures::Write(dataDir / "three.raw", b.str());
    prep_import_ui::FrameConfig c;
    c.caption = QStringLiteral("Test Format - three.raw");
    c.source = src;
    c.channelSpin = true;
    c.open = [src](const importer::TImportSettings&) { return importer::OpenInterleavedInt16(src, 0, 3, 500); };
    for (const int stored : {4, 17}) {
        importer::TImportSettings s;
        s.EcgChannel = stored;
        s.Filter = false;
        ImportFrameDialog f(c, s, {S().paths.EcgWorkFilePath, S().paths.WorkDir / "import.ema"});
        EXPECT_EQ(f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"))->value(), 1) << stored;
        EXPECT_EQ(f.Settings().EcgChannel, 1) << stored;
        EXPECT_EQ(f.Chart()->graph(0)->data()->at(0)->value, 1.0) << stored;  // the samples of channel 1
    }
}

// What a window refuses is written in one colour in every import window; the frame's facts of a readable file are
// in the window's own text colour.
TEST_F(ImportRefusalsTest, RefusalsHaveOneColourInEveryWindow) {
    const std::string refusalColour = "#a00000";
    const auto colourOf = [](QWidget& window, const char* label) {
        auto* l = window.findChild<QLabel*>(QString::fromLatin1(label));
        l->ensurePolished();
        return l->palette().color(l->foregroundRole()).name().toStdString();
    };
    const fs::path tiny = import_fixtures::Write(dataDir / "tiny.bin", std::string(100, '\x01'));
    const importer::ImportTargets targets{S().paths.EcgWorkFilePath, S().paths.WorkDir / "Temp.ema"};
    importer::TImportSettings s;
    prep_import_ui::FrameConfig c;
    c.caption = QStringLiteral("Test Format - tiny.bin");
    c.source = tiny;
    c.open = [](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        throw importer::ImportError(importer::DiagnosticKind::kTruncated, "Data file is too short.");
    };
    ImportFrameDialog frame(c, s, targets);
    ASSERT_FALSE(frame.PreviewError().isEmpty());
    EXPECT_EQ(colourOf(frame, "InfoLabel"), refusalColour);
    prep_import_ui::TEDFFileForm edf(tiny, {}, targets, 0.5, 40.0);
    ASSERT_FALSE(edf.HeaderError().isEmpty());
    EXPECT_EQ(colourOf(edf, "MessageLabel"), refusalColour);
    prep_import_ui::TRawFileForm raw(s, tiny, targets);
    ASSERT_FALSE(raw.PreviewError().isEmpty());
    EXPECT_EQ(colourOf(raw, "ErrorLabel"), refusalColour);
    int deleteSource = 1;
    prep_import_ui::TVPDlgForm vitaport(importer::ConverterSource::kEmbla, s, deleteSource, tiny, targets);
    ASSERT_FALSE(vitaport.PreviewError().isEmpty());
    EXPECT_EQ(colourOf(vitaport, "ErrorLabel"), refusalColour);
    prep_import_ui::TWavFileForm wav(tiny, {}, 1, targets, S().paths.WorkDir / prep::kRrWorkFileName);
    ASSERT_FALSE(wav.ReadError().isEmpty());
    EXPECT_EQ(colourOf(wav, "MessageLabel"), refusalColour);

    import_fixtures::Bytes b;
    for (int i = 0; i < 8000; ++i) b.I16(i % 100);
    const fs::path good = import_fixtures::Write(dataDir / "good.bin", b.str());
    c.open = [good](const importer::TImportSettings&) { return importer::OpenSingleChannelBinary(good, 500); };
    ImportFrameDialog facts(c, s, targets);
    ASSERT_TRUE(facts.PreviewError().isEmpty()) << facts.PreviewError().toStdString();
    EXPECT_EQ(colourOf(facts, "InfoLabel"), QLabel().palette().color(QPalette::WindowText).name().toStdString());
}

// A conversion that fails after it has started (the file cut to 3000 samples after the window read it) leaves the
// window as large as it was: its progress bar comes and goes within the window.
TEST_F(ImportRefusalsTest, FailedConversionLeavesTheWindowsSize) {
    const prep_import_ui::FrameConfig c = BinaryFrame(30000);
    importer::TImportSettings s;
    ImportFrameDialog f(c, s, {S().paths.EcgWorkFilePath, S().paths.WorkDir / "Temp.ema"});
    f.show();
    QApplication::processEvents();
    fs::resize_file(c.source, 2 * 3000);
    const int height = f.height(), width = f.width();
    for (int attempt = 0; attempt < 2; ++attempt) {
        f.Continue();
        QApplication::processEvents();
        EXPECT_EQ(f.height(), height) << attempt;
        EXPECT_EQ(f.width(), width) << attempt;
    }
    EXPECT_EQ(prompts.Texts().size(), 2);
    EXPECT_TRUE(prompts.Texts().front().contains(QStringLiteral("is truncated")))
        << prompts.Texts().front().toStdString();
    EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
    f.Back();
}

// A window that goes while it is still shown, with the caret in its rate field (the program ends under an open
// import, say), neither re-reads the file nor touches what it has already let go.
TEST_F(ImportRefusalsTest, AWindowClosedWhileEditingGoesQuietly) {
    const prep_import_ui::FrameConfig c = BinaryFrame(8000);
    importer::TImportSettings s;
    auto f = std::make_unique<ImportFrameDialog>(
        c, s, importer::ImportTargets{S().paths.EcgWorkFilePath, S().paths.WorkDir / "Temp.ema"});
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    for (const char* name : {"PBNumEdit2", "PBNumEdit1"}) {
        auto* edit = f->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(edit->hasFocus()) << name;
    }
    f.reset();
    EXPECT_TRUE(prompts.Texts().isEmpty());
    EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
}

}  // namespace
