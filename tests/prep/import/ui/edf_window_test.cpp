// The EDF dialog through File/Open: preview in physical units, byte order, channel, the start offset of the
// settings, conversion into the detector's units, the detection at the channel's rate, File Info, and the handler's
// messages for refused files.

#include "prep/import/ui/edf_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>

#include "common/ui/numeric_edit.h"
#include "prep/import/ui/import_dispatcher.h"
#include "tests/prep/import/edf_fixture.h"
#include "tests/prep/import/ui/open_filters.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;

using edf_fixture::Edf;
using edf_fixture::Signal;
using prep_import_ui::TEDFFileForm;
using prep_import_ui::TEDFInfoForm;

QStringList Column(const QTableWidget* g) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->item(r, 1)->text();
    return out;
}

class EdfWindowTest : public prep_test::PrepFormTest {
protected:
    void SetUp() override {
        PrepFormTest::SetUp();
        prep_import_ui::InstallImportDispatcher(parts);
        Start(edition);
    }
    // Annotations first, respiration at 50 Hz, then the synthetic ECG at `rate` Hz in half-second records.
    fs::path Night(int rate = 250, double seconds = 30, const char* name = "night.edf") {
        ecg = prep_test::SyntheticEcg(rate, seconds);
        Edf e;
        e.duration = "0.5";
        e.reserved = "EDF+C";
        e.records = static_cast<int>(ecg.size()) / (rate / 2);
        e.sigs = {Signal{"EDF Annotations", 6}, Signal{"Resp", 25}, Signal{"ECG", rate / 2}};
        const int spr = rate / 2;
        e.data = [this, spr](std::size_t s, int r, std::int64_t j) {
            return s == 2 ? ecg[static_cast<std::size_t>(r * spr + j)] : 0;
        };
        return import_fixtures::Write(dataDir / name, e.Bytes());
    }
    void Choose(const fs::path& file) {
        prompts.openFiles.push_back(QString::fromStdString(file.string()));
        prompts.openFilterIndexes.push_back(kEdfFilter);
    }
    template <class T>
    static T* Child(QWidget& w, const char* name) {
        return w.findChild<T*>(QString::fromLatin1(name));
    }
    std::vector<std::int16_t> ecg;
};

TEST_F(EdfWindowTest, PreviewConversionOffsetAndDetectionAtTheChannelRate) {
    Ini().WriteFloat("Europe", "offset", 2.0);  // seconds, set only in the settings file
    const fs::path src = Night();
    Choose(src);
    QString caption, labels;
    int channels = 0, points = 0;
    double axisMin = 0, axisMax = 0, peak = 0;
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<TEDFFileForm&>(d);
        caption = f.windowTitle();
        auto* spin = Child<QSpinBox>(f, "FnpEditCh");
        spin->setValue(2);
        channels = spin->maximum();
        for (const char* n : {"LabelNC", "LabelCN", "LabelCU", "LabelSR"}) labels += Child<QLabel>(f, n)->text() + "|";
        points = f.Chart()->graph(0)->dataCount();
        axisMin = f.Chart()->yAxis->range().lower;
        axisMax = f.Chart()->yAxis->range().upper;
        Child<QCheckBox>(f, "filtbox")->setChecked(false);
        Child<QCheckBox>(f, "invbox")->setChecked(false);
        Child<QSpinBox>(f, "SpinButton2")->setValue(0);
        Child<common_ui::NumericEdit>(f, "EDFgainEdit")->setValue(1.0);
        for (auto it = f.Chart()->graph(0)->data()->begin(); it != f.Chart()->graph(0)->data()->end(); ++it)
            peak = std::max(peak, it->value);
        f.show();
        SavePicture(&f, QStringLiteral("import_edf_dialog.png"));
        f.Continue();
        return f.result();
    }};
    form->Open1Click();
    ASSERT_EQ(prompts.dialogsRun, 1) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(caption, QStringLiteral("European Data Format - night.edf"));
    EXPECT_EQ(channels, 2);  // the annotation signal is not offered
    EXPECT_EQ(labels, QStringLiteral("2|ECG|mV|250 Hz|"));
    EXPECT_EQ(points, 1999);  // every second sample of 4000
    EXPECT_EQ(axisMin, -5);   // the channel's physical window
    EXPECT_EQ(axisMax, 5);
    EXPECT_NEAR(peak, -5 + (1000 + 2048) * 10.0 / 4095, 1e-9);  // an R wave in mV
    // The offset skipped 2 s; the physical window maps onto 4096 detector units.
    const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
    EXPECT_EQ(info.trailer_rate, 250);
    EXPECT_EQ(info.SampleCount(), static_cast<std::int64_t>(ecg.size()) - 500);
    const auto words = prep::ReadAllWords(S().paths.EcgWorkFilePath);
    for (std::size_t k : {std::size_t{0}, std::size_t{50}, std::size_t{1000}}) {
        const double phys = -5 + (ecg[k + 500] + 2048) * 10.0 / 4095;
        EXPECT_EQ(words[k], std::nearbyint(4096 * phys / 10)) << k;
    }
    // The start moved on by the offset; the section holds the choices.
    EXPECT_EQ(S().rec.start.RecordingDateText, "01/02/03");
    EXPECT_EQ(S().rec.start.RecordingTimeText, "22:30:02");
    EXPECT_TRUE(S().rec.start.StartTimeKnown);
    EXPECT_EQ(Ini().ReadInt("Europe", "ECG channel", 0), 2);
    EXPECT_TRUE(Ini().ReadBool("Europe", "little endian", false));
    EXPECT_FALSE(Ini().ReadBool("Europe", "filter", true));
    EXPECT_DOUBLE_EQ(Ini().ReadFloat("Europe", "offset", 0), 2.0);
    EXPECT_EQ(Ini().ReadBool("Europe", "RRI first line", !S().settings.WriteRriFirstLine),
              S().settings.WriteRriFirstLine);
    EXPECT_EQ(S().rec.FormatCode, 4);
    EXPECT_DOUBLE_EQ(S().rec.SampleRatio, 0.5);
    const auto rr = form->rrSeries(1)->data();
    ASSERT_GE(rr->size(), 25);
    EXPECT_DOUBLE_EQ(rr->at(rr->size() / 2)->value, 800.0);
}

TEST_F(EdfWindowTest, FileInfoShowsTheHeaderFactsOfTheChannel) {
    Choose(Night());
    prompts.openFiles.push_back(QString());
    QStringList grid1, grid2;
    QString label1, label2;
    prompts.dialogs = {[&](QDialog& d) {
                           auto& f = dynamic_cast<TEDFFileForm&>(d);
                           Child<QSpinBox>(f, "FnpEditCh")->setValue(2);
                           f.ButtonFIClick();
                           f.Back();
                           return f.result();
                       },
                       [&](QDialog& d) {
                           auto& info = dynamic_cast<TEDFInfoForm&>(d);
                           grid1 = Column(info.Grid1());
                           grid2 = Column(info.Grid2());
                           label1 = info.Label1()->text();
                           label2 = info.Label2()->text();
                           info.show();
                           SavePicture(&info, QStringLiteral("import_edf_info.png"));
                           return QDialog::Accepted;
                       }};
    form->Open1Click();
    EXPECT_EQ(label2, QStringLiteral("night.edf"));
    EXPECT_EQ(label1, QStringLiteral("Selected channel  =  2"));
    ASSERT_EQ(grid1.size(), 6);
    EXPECT_EQ(grid1[0], QStringLiteral("X X X X"));
    EXPECT_EQ(grid1[1], QStringLiteral("Startdate X"));
    EXPECT_EQ(grid1[3], QStringLiteral("01/02/03       22:30:00"));
    EXPECT_EQ(grid1[4], QStringLiteral("0"));
    EXPECT_EQ(grid1[5], QStringLiteral("2"));
    EXPECT_EQ(grid2, (QStringList{"ECG", "AgAgCl", "mV", "HP:0.1Hz", "7500", "250 Hz", "00 : 00 : 30.000"}));
}

TEST_F(EdfWindowTest, BigEndianChoiceReadsTheSamplesAgainOnTheChannelShown) {
    Ini().WriteInt("Europe", "ECG channel", 2);
    Choose(Night());
    prompts.openFiles.push_back(QString());
    int opened = 0, kept = 0;
    double before = 0, after = 0;
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<TEDFFileForm&>(d);
        const auto order = [&f](const char* text) {
            for (QRadioButton* b : f.findChildren<QRadioButton*>())
                if (b->text() == QLatin1String(text)) b->click();
        };
        auto* spin = Child<QSpinBox>(f, "FnpEditCh");
        opened = spin->value();
        Child<QCheckBox>(f, "filtbox")->setChecked(false);
        before = f.Chart()->graph(0)->data()->at(0)->value;
        order("Big");
        after = f.Chart()->graph(0)->data()->at(0)->value;
        EXPECT_FALSE(f.Choices().LittleEndian);
        spin->setValue(1);
        order("Little");
        kept = spin->value();
        f.Back();
        return f.result();
    }};
    form->Open1Click();
    EXPECT_EQ(opened, 2);  // the channel of the settings
    EXPECT_EQ(kept, 1);    // reading the header again keeps the channel the user chose
    // Sample 3 of the ECG is 0: little-endian bytes 00 00 read big-endian give 0 - 2048 digital units.
    EXPECT_NEAR(before, -5 + 2048 * 10.0 / 4095, 1e-9);
    EXPECT_NEAR(after, -5, 1e-9);
    EXPECT_EQ(Ini().ReadBool("Europe", "little endian", true), true);  // "Back" stored nothing
}

// The band-passed preview is rounded in the detector's units, after the rescale: at Rescale 10 a digital unit is
// 10 detector units, and the preview shows what the detection run's filter gives, not steps of 10.
TEST_F(EdfWindowTest, FilteredPreviewIsWhatTheDetectorReceivesAtAnyRescale) {
    Choose(Night());
    std::vector<std::pair<int, double>> preview;  // sample index, value in detector units
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<TEDFFileForm&>(d);
        Child<QSpinBox>(f, "FnpEditCh")->setValue(2);
        Child<QSpinBox>(f, "SpinButton2")->setValue(0);
        Child<QCheckBox>(f, "invbox")->setChecked(false);
        Child<QCheckBox>(f, "filtbox")->setChecked(true);
        Child<common_ui::NumericEdit>(f, "EDFgainEdit")->setValue(10.0);
        const auto data = f.Chart()->graph(0)->data();
        for (auto it = data->begin(); it != data->end(); ++it)
            preview.emplace_back(static_cast<int>(std::lround(it->key * 250)), it->value * 4096 / 10);
        f.Continue();
        return f.result();
    }};
    form->Open1Click();
    ASSERT_EQ(prompts.dialogsRun, 1) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(S().settings.EcgFilterActive);
    const std::vector<std::int16_t> filtered = prep::ReadAllWords(S().paths.EcgWorkFilePath);
    ASSERT_EQ(preview.size(), 1999u);
    double worst = 0;
    for (const auto& [i, v] : preview) worst = std::max(worst, std::abs(v - filtered[static_cast<std::size_t>(i - 1)]));
    EXPECT_LE(worst, 1.0);
}

TEST_F(EdfWindowTest, LowRateWarnsAndConvertsAllTheSame) {
    Choose(Night(80, 60));
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<TEDFFileForm&>(d);
        Child<QSpinBox>(f, "FnpEditCh")->setValue(2);
        // Unfiltered: 80 Hz cannot carry the 40 Hz band-pass, but the detector takes it.
        Child<QCheckBox>(f, "filtbox")->setChecked(false);
        f.Continue();
        return f.result();
    }};
    form->Open1Click();
    EXPECT_TRUE(prompts.Texts().contains(QStringLiteral("Sampling rate is TOO LOW for the HRV Analysis!")))
        << prompts.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath).trailer_rate, 80);
}

// Refused files: .EDF and .REC get the wrong-file window, other names nothing; the Open dialog follows.
TEST_F(EdfWindowTest, RefusedFilesGetTheirMessageByExtension) {
    Edf many;
    many.sigs.assign(37, Signal{});
    struct Case {
        const char* name;
        int filter;
        int windows;
    } cases[] = {{"many.edf", kEdfFilter, 1}, {"many.REC", 14, 1}, {"many.dat", kEdfFilter, 0}};
    for (const auto& c : cases) {
        const fs::path bad = import_fixtures::Write(dataDir / c.name, many.Bytes());
        prompts.openFiles = {QString::fromStdString(bad.string()), QString()};
        prompts.openFilterIndexes = {c.filter};
        prompts.openFilterShown.clear();
        int windows = 0;
        prompts.dialogs = {[&](QDialog&) {
            ++windows;
            return QDialog::Accepted;
        }};
        form->Open1Click();
        EXPECT_EQ(windows, c.windows) << c.name;
        EXPECT_EQ(prompts.openFilterShown.size(), 2u) << c.name;
        prompts.dialogs.clear();
    }
}

// A file the dialog cannot convert stays open with the reason and without "Continue".
TEST_F(EdfWindowTest, AnnotationOnlyFileOffersNothingToConvert) {
    Edf notes;
    notes.sigs = {Signal{"EDF Annotations", 60}};
    Choose(import_fixtures::Write(dataDir / "notes.edf", notes.Bytes()));
    prompts.openFiles.push_back(QString());
    QString message;
    bool continueEnabled = true, infoEnabled = true;
    QCPRange seconds;
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<TEDFFileForm&>(d);
        message = Child<QLabel>(f, "MessageLabel")->text();
        seconds = Child<QCustomPlot>(f, "Chart1")->xAxis->range();
        continueEnabled = Child<QWidget>(f, "OKBtn")->isEnabled();
        infoEnabled = Child<QWidget>(f, "ButtonFI")->isEnabled();
        f.Back();
        return f.result();
    }};
    form->Open1Click();
    EXPECT_EQ(message, QStringLiteral("This EDF file holds no signal but its annotations."));
    EXPECT_EQ(seconds.upper, 1.0);  // no rate: an empty one-second preview, not 4000 samples of a rate of zero
    EXPECT_FALSE(continueEnabled);
    EXPECT_FALSE(infoEnabled);
    EXPECT_EQ(prompts.openFilterShown.size(), 2u);
}

// A program started with an EDF file opens it without the Open dialog, once.
class EdfCommandLineTest : public EdfWindowTest {
protected:
    void SetUp() override { PrepFormTest::SetUp(); }
    void StartWith(const fs::path& file) {
        prep_import_ui::InstallImportDispatcher(parts);
        prep_ui::StartOptions o;
        o.registry = &registry;
        o.edition = edition;
        o.currentDir = QString::fromStdString(dir.Dir());
        o.arguments = {QString::fromStdString(file.string())};
        o.parts = &parts;
        form = std::make_unique<prep_ui::TMainForm>(o);
    }
};

TEST_F(EdfCommandLineTest, RefusedFileShowsTheMessageThenTheOpenDialog) {
    Edf many;
    many.sigs.assign(37, Signal{});
    const fs::path bad = import_fixtures::Write(dataDir / "many.edf", many.Bytes());
    StartWith(bad);
    prompts.openFiles = {QString()};
    int windows = 0;
    prompts.dialogs = {[&](QDialog& d) {
        windows += dynamic_cast<prep_import_ui::TExForm*>(&d) != nullptr;
        return QDialog::Accepted;
    }};
    form->Open1Click();
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(prompts.openFilterShown.size(), 1u);  // the Open dialog after the message, not the same file again
    EXPECT_TRUE(form->CommandLineFile().isEmpty());
}

TEST_F(EdfCommandLineTest, FileIsConvertedWithoutTheOpenDialog) {
    StartWith(Night());
    prompts.dialogs = {[](QDialog& d) {
        auto& f = dynamic_cast<TEDFFileForm&>(d);
        f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"))->setValue(2);
        f.Continue();
        return f.result();
    }};
    form->Open1Click();
    EXPECT_TRUE(prompts.openFilterShown.empty());
    EXPECT_EQ(prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath).trailer_rate, 250);
    EXPECT_TRUE(form->CommandLineFile().isEmpty());
}

// A public EDF+ file written by a signal generator: its ECG signal converts at its own rate.
TEST_F(EdfWindowTest, PublicGeneratorFileConvertsItsEcg) {
    const fs::path src = fs::path(QUMO_SHARED_DATA) / "edf" / "wfdb_test_generator_2.edf";
    if (!fs::exists(src)) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    Choose(src);
    QString label;
    std::vector<double> shown;
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<TEDFFileForm&>(d);
        Child<QSpinBox>(f, "FnpEditCh")->setValue(4);
        label = Child<QLabel>(f, "LabelCN")->text();
        // Its R waves reach 61 uV of a +-1000 uV window: rescaled to fill a tenth of the detector's range.
        Child<common_ui::NumericEdit>(f, "EDFgainEdit")->setValue(16);
        f.show();
        SavePicture(&f, QStringLiteral("import_edf_generator.png"));
        f.Continue();
        return f.result();
    }};
    form->Open1Click();
    EXPECT_EQ(label, QStringLiteral("ECG"));
    const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
    EXPECT_EQ(info.trailer_rate, 200);
    EXPECT_EQ(info.SampleCount(), 600 * 200);
    EXPECT_DOUBLE_EQ(S().rec.SampleRatio, 0.4) << prompts.Texts().join(QLatin1Char('|')).toStdString();
}

}  // namespace
