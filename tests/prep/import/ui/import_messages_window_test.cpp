// What an import window says before "Continue", as the user sees it: what "Continue" would refuse (a channel too
// short to convert, a heart-sound recording without beats, a text file cut inside its last value, a rate the run
// cannot use) is said in the window in the refusals' dark red with "Continue" disabled; what the reader read past
// (a cut file read as far as it goes) is a warning in dark amber with "Continue" enabled. Messages coming and going
// never change a window's size.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <memory>
#include <random>
#include <string>

#include "common/ui/numeric_edit.h"
#include "prep/import/ui/edf_window.h"
#include "prep/import/ui/raw_window.h"
#include "prep/import/ui/text_window.h"
#include "prep/import/ui/vitaport_window.h"
#include "prep/import/ui/wav_window.h"
#include "prep/shell/rr_work_file.h"
#include "tests/prep/import/dsi_custo_fixtures.h"
#include "tests/prep/import/edf_fixture.h"
#include "tests/prep/import/heart_sound_fixture.h"
#include "tests/prep/import/logger_fixtures.h"
#include "tests/prep/import/ui/import_window_fixture.h"
#include "tests/prep/import/ui/open_filters.h"

namespace {
namespace import_messages {

namespace fs = std::filesystem;

using import_window_test::ImportWindowTest;
using prep_import_ui::ImportFrameDialog;

const std::string kRefusal = "#a00000";
const std::string kWarning = "#8c5000";

QLabel* LabelOf(QWidget& w, const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name)); }
std::string Text(QWidget& w, const char* name) {
    QLabel* l = LabelOf(w, name);
    return l ? l->text().toStdString() : "<no label " + std::string(name) + ">";
}
std::string Colour(QWidget& w, const char* name) {
    QLabel* l = LabelOf(w, name);
    if (!l) return "<no label>";
    l->ensurePolished();
    return l->palette().color(l->foregroundRole()).name().toStdString();
}
bool ContinueEnabled(QWidget& w) { return w.findChild<QPushButton*>(QStringLiteral("OKBtn"))->isEnabled(); }
// Whether every line of the label's text is shown whole in the label as laid out.
bool Whole(QWidget& w, const char* name) {
    QLabel* l = LabelOf(w, name);
    if (!l) return false;
    const QRect need =
        l->fontMetrics().boundingRect(QRect(0, 0, l->contentsRect().width(), 100000), Qt::TextWordWrap, l->text());
    return need.height() <= l->contentsRect().height() && need.width() <= l->contentsRect().width();
}
QSize ShownSize(QWidget& w) {
    w.show();
    QApplication::processEvents();
    return w.size();
}

// An EDF file of one ECG channel of `spr` samples a record: `records` records of `duration` seconds, the header
// announcing `stated` records (`records` when empty).
std::string EdfFile(const std::string& duration, int records, const std::string& stated = {}, int spr = 100) {
    edf_fixture::Edf e;
    e.duration = duration;
    e.records = records;
    e.recordsField = stated;
    e.sigs = {edf_fixture::Signal{"ECG", spr}};
    return e.Bytes();
}

class ImportMessagesTest : public ImportWindowTest {
protected:
    importer::ImportTargets Targets() { return {S().paths.EcgWorkFilePath, S().paths.WorkDir / "Temp.ema"}; }
    std::unique_ptr<prep_import_ui::TEDFFileForm> Edf(const std::string& name, const std::string& bytes,
                                                      bool filter = false) {
        prep_import_ui::EdfChoices choices;
        choices.base.Filter = filter;
        return std::make_unique<prep_import_ui::TEDFFileForm>(import_fixtures::Write(dataDir / name, bytes), choices,
                                                              Targets(), 0.5, 40.0);
    }
    std::unique_ptr<prep_import_ui::TWavFileForm> Wav(const std::string& name, const std::string& bytes) {
        return std::make_unique<prep_import_ui::TWavFileForm>(import_fixtures::Write(dataDir / name, bytes),
                                                              importer::HeartSoundOptions{}, 1, Targets(),
                                                              S().paths.WorkDir / prep::kRrWorkFileName);
    }
    // Opens `bytes` as a file of format `code` through File/Open and notes what its frame window shows (the text
    // import's first window is passed with "Continue" on the way in and "Back" on the way out).
    void OpenInFrame(importer::FormatCode code, const std::string& name, const std::string& bytes) {
        const fs::path src = import_fixtures::Write(dataDir / name, bytes);
        prompts.openFiles = {QString::fromStdString(src.string()), QString()};
        prompts.openFilterIndexes = {*importer::FilterIndexOf(code)};
        prompts.dialogsRun = 0;
        prompts.dialogs.clear();
        if (code == importer::kFormatText)
            prompts.dialogs.push_back([](QDialog& d) {
                auto& first = dynamic_cast<prep_import_ui::TTXTFileDlgForm&>(d);
                first.Continue();
                return first.result();
            });
        prompts.dialogs.push_back([this](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            shown = Text(f, "InfoLabel");
            colour = Colour(f, "InfoLabel");
            enabled = ContinueEnabled(f);
            f.Back();
            return f.result();
        });
        if (code == importer::kFormatText)  // "Back" shows the first window again, and "Back" there the Open dialog
            prompts.dialogs.push_back([](QDialog& d) {
                d.reject();
                return d.result();
            });
        const int windows = static_cast<int>(prompts.dialogs.size());
        form->Open1Click();
        ASSERT_EQ(prompts.dialogsRun, windows) << prompts.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    }
    std::string shown, colour;
    bool enabled = true;
};

// An EDF file cut after 9 of its 60 records: the window shows the 2250 samples it holds, says it is cut (a
// warning) and that they are too few to convert (a refusal), and keeps "Continue" disabled, in a window as large as
// that of a complete file.
TEST_F(ImportMessagesTest, CutEdfWithTooFewSamplesIsRefusedInTheWindow) {
    const QSize whole = ShownSize(*Edf("whole.edf", EdfFile("1", 60, {}, 250)));
    const auto cut = Edf("cut.edf", EdfFile("1", 9, "60", 250));
    EXPECT_EQ(ShownSize(*cut), whole);
    EXPECT_EQ(Text(*cut, "MessageLabel"), "The channel holds 2250 samples; a conversion needs at least 4000.");
    EXPECT_EQ(Colour(*cut, "MessageLabel"), kRefusal);
    EXPECT_EQ(Text(*cut, "NoteLabel"), "The EDF header gives 60 data records, the file holds 9; 9 are read.");
    EXPECT_EQ(Colour(*cut, "NoteLabel"), kWarning);
    EXPECT_TRUE(Whole(*cut, "MessageLabel") && Whole(*cut, "NoteLabel"));
    EXPECT_FALSE(ContinueEnabled(*cut));
    EXPECT_GT(cut->Chart()->graph(0)->dataCount(), 1000);  // the samples it holds are shown
    // "Continue" pressed all the same says the same and converts nothing.
    cut->Continue();
    EXPECT_EQ(prompts.Texts().join(QLatin1Char('|')).toStdString(),
              "The channel holds 2250 samples; a conversion needs at least 4000.");
    EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));

    // Cut after 50 records: a warning only, and "Continue" converts what the file holds.
    const auto enough = Edf("enough.edf", EdfFile("1", 50, "60", 250));
    EXPECT_EQ(Text(*enough, "NoteLabel"), "The EDF header gives 60 data records, the file holds 50; 50 are read.");
    EXPECT_EQ(Colour(*enough, "NoteLabel"), kWarning);
    EXPECT_EQ(Text(*enough, "MessageLabel"), "");
    EXPECT_TRUE(ContinueEnabled(*enough));
    EXPECT_EQ(ShownSize(*enough), whole);
}

// The frame windows: an offset that leaves too few samples is refused as it is typed, the samples still shown.
TEST_F(ImportMessagesTest, OffsetLeavingTooFewSamplesIsRefusedInTheFrame) {
    OpenInFrame(importer::kFormatBinary, "night.bin", std::string(2 * 9000, '\x01'));
    EXPECT_TRUE(enabled);
    Ini().WriteInt("BIN Format", "offset", 6000);
    OpenInFrame(importer::kFormatBinary, "night.bin", std::string(2 * 9000, '\x01'));
    EXPECT_EQ(shown, "The channel holds 3000 samples after the offset; a conversion needs at least 4000.");
    EXPECT_EQ(colour, kRefusal);
    EXPECT_FALSE(enabled);
}

// A heart-sound recording without beats (silence, noise) is refused when the window opens, "Continue" disabled; a cut
// one is read as far as it goes and said to be cut.
TEST_F(ImportMessagesTest, HeartSoundWithoutBeatsIsRefusedAndACutOneSaidToBeCut) {
    const auto phono = heart_sound_fixture::MakePhono(2000, 20);
    const std::string complete = heart_sound_fixture::Wav(phono.samples, 2000, false);
    const auto whole = Wav("whole.wav", complete);
    const QSize size = ShownSize(*whole);
    EXPECT_EQ(Text(*whole, "NoteLabel"), "");
    EXPECT_EQ(Text(*whole, "MessageLabel"), "");
    EXPECT_TRUE(ContinueEnabled(*whole));

    const auto silent = Wav("silent.wav", heart_sound_fixture::Wav(std::vector<std::int16_t>(2000 * 20, 0), 2000));
    EXPECT_EQ(ShownSize(*silent), size);
    EXPECT_EQ(Text(*silent, "MessageLabel"), "No heart beats found in the recording.");
    EXPECT_EQ(Colour(*silent, "MessageLabel"), kRefusal);
    EXPECT_FALSE(ContinueEnabled(*silent));
    silent->Continue();
    EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));

    // Nor has noise in which no sound rises out of quiet.
    std::mt19937 rng(7);
    std::normal_distribution<double> gauss(0, 30);
    std::vector<std::int16_t> hiss(2000 * 20);
    for (auto& v : hiss) v = static_cast<std::int16_t>(std::lround(gauss(rng)));
    const auto noise = Wav("noise.wav", heart_sound_fixture::Wav(hiss, 2000));
    EXPECT_EQ(Text(*noise, "MessageLabel"), "No heart beats found in the recording.");
    EXPECT_FALSE(ContinueEnabled(*noise));

    // Cut 15 s into its 20 s (and inside a sample).
    const auto cut = Wav("cut.wav", complete.substr(0, complete.size() - 2 * 2000 * 5 - 1));
    EXPECT_EQ(ShownSize(*cut), size);
    EXPECT_EQ(Text(*cut, "NoteLabel"), "The data chunk announces 40000 samples, the file holds 29999; 29999 are read.");
    EXPECT_EQ(Colour(*cut, "NoteLabel"), kWarning);
    EXPECT_TRUE(Whole(*cut, "NoteLabel"));
    EXPECT_TRUE(ContinueEnabled(*cut));
}

// A last line without its line end that stops short of a line's fields or inside its last value is a cut file, said
// so in the window when it opens, in every text format (DSI-Ponemah ASCII and the text format used to open and refuse
// it only on "Continue"); so is a DSI-Ponemah ASCII value that is not a number, as med-NATIC's is.
TEST_F(ImportMessagesTest, TextFileCutInsideItsLastLineIsRefusedInTheWindow) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 5000; ++i) rows.push_back({std::to_string(i % 7), std::to_string(i % 5)});
    std::vector<std::vector<std::string>> bad = rows;
    bad[2000][0] = "7,5";
    std::vector<double> values(20 * 300, 0.5);
    const struct {
        importer::FormatCode code;
        std::string bytes;
        std::string said;
    } cases[] = {
        {importer::kFormatDsiAscii, dsi_custo_fixtures::DsiAscii("500", rows) + "-0.1767\t-",
         "The file is cut short: its last line \"-0.1767 -\" ends in field 2 of the 2 fields of a line. (line 5005)"},
        {importer::kFormatMedNatic, logger_fixtures::MedNaticText(10, 1, 38, 300, values, 300) + "10:01:59\t-",
         "The file is cut short: its last line \"10:01:59 -\" ends in field 2 of the 2 fields of a line. (line 6001)"},
        {importer::kFormatText, import_fixtures::Lines("1 2 3", 10000) + "4 -",
         "The file is cut short: its last line \"4 -\" ends in field 2 of the 3 fields of a line. (line 10001)"},
        {importer::kFormatDsiAscii, dsi_custo_fixtures::DsiAscii("500", bad),
         "The value \"7,5\" is not a number. (line 2005)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        OpenInFrame(c.code, "night.txt", c.bytes);
        EXPECT_EQ(shown, c.said);
        EXPECT_EQ(colour, kRefusal);
        EXPECT_FALSE(enabled);
    }
}

// A Cardiax CSV file whose lines end in a TAB after their last value, the last one without its line end, is no cut
// file: the window opens it without a refusal and its last column converts into a recording; where that last value
// is not a number, "Continue" names the value and its line.
TEST_F(ImportMessagesTest, CardiaxCsvWhoseLinesEndInATabConverts) {
    std::string lines;
    for (const std::int16_t v : prep_test::SyntheticEcg(500, 12)) lines += "1;28;" + std::to_string(v) + "\t\n";
    for (const auto& [last, error] : {std::pair<std::string, std::string>{"149999;28;-15\t", ""},
                                      {"149999;28;-\t", "The value \"-\" is not a number. (line 6001)"}}) {
        SCOPED_TRACE(last);
        const fs::path src = import_fixtures::Write(dataDir / "ecg.csv", lines + last);
        prompts.openFiles = {QString::fromStdString(src.string()), QString()};
        prompts.openFilterIndexes = {kCsvFilter};
        prompts.messages.clear();
        prompts.dialogs = {[this](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            f.findChild<common_ui::NumericEdit*>(QStringLiteral("PBNumEdit2"))->setValue(500);
            f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"))->setValue(3);
            f.Reload();
            shown = Text(f, "InfoLabel");
            enabled = ContinueEnabled(f);
            f.Continue();
            if (f.result() != QDialog::Accepted) f.Back();
            return f.result();
        }};
        form->Open1Click();
        EXPECT_EQ(shown, "3 channels, 6001 samples at 500 Hz");
        EXPECT_TRUE(enabled);
        EXPECT_TRUE(S().rec.Loaded());  // the recording converted, or the one of before kept
        EXPECT_EQ(prompts.Texts().join(QLatin1Char('|')).toStdString(), error);
    }
}

// A channel whose rate is no whole number: the refusal names the rate the work file takes, and the rate shown.
TEST_F(ImportMessagesTest, RefusedRateIsNamedAsTheWindowShowsIt) {
    for (const auto& [duration, shownRate, text] :
         {std::tuple{"7.8125", "12.8 Hz",
                     "The upper cut-off frequency (40.00 Hz) must be below half the sampling rate (6.50 Hz). The ECG "
                     "work file takes the channel's 12.8 Hz as 13 Hz."},
          std::tuple{"25.6", "3.90625 Hz",
                     "The upper cut-off frequency (40.00 Hz) must be below half the sampling rate (2.00 Hz). The ECG "
                     "work file takes the channel's 3.90625 Hz as 4 Hz."}}) {
        SCOPED_TRACE(duration);
        const auto f = Edf("slow.edf", EdfFile(duration, 60), true);
        ShownSize(*f);
        EXPECT_EQ(Text(*f, "LabelSR"), shownRate);
        EXPECT_EQ(Text(*f, "MessageLabel"), text);
        EXPECT_TRUE(Whole(*f, "MessageLabel"));
        EXPECT_FALSE(ContinueEnabled(*f));
    }
}

// An MIT record whose data file is shorter than its header says: the note is a warning, wrapped within the window,
// which keeps the width of a complete record's.
TEST_F(ImportMessagesTest, MitNoteIsAWarningAndLeavesTheWindowsWidth) {
    const auto record = [this](std::int64_t stated) {
        import_fixtures::Bytes b;
        for (int i = 0; i < 6000; ++i) b.I16(static_cast<std::int16_t>(i % 50));
        import_fixtures::Write(dataDir / "night.dat", b.str());
        import_fixtures::Write(dataDir / "night.hea", "night 1 250 " + std::to_string(stated) +
                                                          "\nnight.dat 16 200/mV 16 0 0 0 0 ECG lead II\n");
    };
    QSize size;
    std::string note, noteColour;
    bool noteWhole = false, enabledWithNote = false;
    for (const std::int64_t stated : {6000, 8000}) {
        record(stated);
        prompts.openFiles = {QString::fromStdString((dataDir / "night.hea").string()), QString()};
        prompts.openFilterIndexes = {kMitFilter};
        prompts.dialogs = {[&](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            const QSize shownSize = ShownSize(f);
            if (stated == 6000) {
                size = shownSize;
            } else {
                EXPECT_EQ(shownSize, size);
                note = Text(f, "NoteLabel");
                noteColour = Colour(f, "NoteLabel");
                noteWhole = Whole(f, "NoteLabel");
                enabledWithNote = ContinueEnabled(f);
            }
            f.Back();
            return f.result();
        }};
        form->Open1Click();
    }
    EXPECT_EQ(note, "The header announces 8000 samples per signal, the data file night.dat holds 6000; 6000 are read.");
    EXPECT_EQ(noteColour, kWarning);
    EXPECT_TRUE(noteWhole);
    EXPECT_TRUE(enabledWithNote);
}

// The Data Translation and Embla windows keep their size when a refusal appears (the filter checked for a band
// the rate cannot carry) and goes again.
TEST_F(ImportMessagesTest, RefusalLeavesTheOlderWindowsSize) {
    const import_fixtures::Bytes raw = import_window_test::RawTwoChannelEcg();
    const import_fixtures::Bytes embla = import_window_test::EmblaEcg();
    importer::TImportSettings s;
    s.SamplingRate = 200;
    s.ChannelCount = 2;
    s.EcgChannel = 2;
    s.Offset = 512;
    s.Filter = false;
    const importer::RunFilter band{true, 0.5, 150.0};
    prep_import_ui::TRawFileForm rawForm(s, import_fixtures::Write(dataDir / "rec.raw", raw.str()), Targets(), band);
    importer::TImportSettings e = s;
    e.Offset = 4;
    int deleteSource = 1;
    prep_import_ui::TVPDlgForm emblaForm(importer::ConverterSource::kEmbla, e, deleteSource,
                                         import_fixtures::Write(dataDir / "night.ebm", embla.str()), Targets(), band);
    for (QDialog* d : {static_cast<QDialog*>(&rawForm), static_cast<QDialog*>(&emblaForm)}) {
        SCOPED_TRACE(d->metaObject()->className());
        const QSize size = ShownSize(*d);
        ASSERT_TRUE(ContinueEnabled(*d));
        d->findChild<QCheckBox*>(QStringLiteral("filtbox"))->setChecked(true);
        EXPECT_EQ(ShownSize(*d), size);
        EXPECT_EQ(Text(*d, "ErrorLabel"),
                  "The upper cut-off frequency (150.00 Hz) must be below half the sampling rate (100.00 Hz).");
        EXPECT_EQ(Colour(*d, "ErrorLabel"), kRefusal);
        EXPECT_TRUE(Whole(*d, "ErrorLabel"));
        EXPECT_FALSE(ContinueEnabled(*d));
        d->findChild<QCheckBox*>(QStringLiteral("filtbox"))->setChecked(false);
        EXPECT_EQ(ShownSize(*d), size);
        EXPECT_TRUE(ContinueEnabled(*d));
    }
}

}  // namespace import_messages
}  // namespace
