// Files an import window cannot convert, opened as the user would: the window says why in the words of the fault
// (not a full disk, not an empty recording, not a rate of 0 Hz) and keeps "Continue" disabled, so "Back" is the
// only way on.

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <string>

#include "prep/import/interleaved_reader.h"
#include "prep/import/ui/edf_window.h"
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

class ImportRefusalsTest : public ImportWindowTest {};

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

}  // namespace
