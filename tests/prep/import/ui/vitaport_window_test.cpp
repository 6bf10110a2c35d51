/*
 * Runs the Vitaport and Embla imports through the main window, from the Open dialog to the
 * detected beats. Each test writes a file, presets the format's settings and queues the file names
 * and the answers to the windows; all this has to be ready before Open1Click, which runs the whole
 * import before it returns. The answers note what the window shows and act on it, and the checks
 * afterwards look at the work file and the stored settings. The first two tests turn on the
 * difference between a value that is entered and one that is applied.
 */
#include "prep/import/ui/vitaport_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

#include "common/ui/numeric_edit.h"
#include "prep/import/ui/import_dispatcher.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/import/ui/open_filters.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;
using prep_import_ui::TVPDlgForm;

common_ui::NumericEdit* Edit(QDialog& d, const char* name) {
    return d.findChild<common_ui::NumericEdit*>(QString::fromLatin1(name));
}
QGroupBox* Group(QDialog& d, const char* name) { return d.findChild<QGroupBox*>(QString::fromLatin1(name)); }
// The index counts the group's radio buttons in the order in which findChildren returns them.
// Checking one only selects it; the tests press Apply or OK themselves.
void Choose(QDialog& d, const char* group, int index) {
    Group(d, group)->findChildren<QRadioButton*>().at(index)->setChecked(true);
}

class ConverterWindowTest : public prep_test::PrepFormTest {
protected:
    void SetUp() override {
        PrepFormTest::SetUp();
        // Has to be in `parts` before Start, which builds the main window.
        prep_import_ui::InstallImportDispatcher(parts);
        Start();
    }
    // The synthetic ECG (30 s of 800 ms beats) as "12 bit" Vitaport words after a 16-byte header.
    fs::path Vitaport(int rate) {
        import_fixtures::Bytes b;
        b.Fill(16, 'H');
        // Each sample is raised by 2048 and written high byte first: -1 becomes 2047, the bytes 7
        // and 255.
        for (std::int16_t v : prep_test::SyntheticEcg(rate, 30)) b.U8((v + 2048) >> 8).U8(v + 2048);
        return import_fixtures::Write(dataDir / "night.vpd", b.str());
    }
    // The synthetic ECG (60 s), halved, as Embla samples after 4 words.
    fs::path Embla(int rate) {
        import_fixtures::Bytes b;
        // 8 bytes are 4 words, and the Embla offset is preset to 4 because it counts words; the
        // Vitaport offset counts bytes, 16 for its 16.
        b.Fill(8, 'H');
        // The gain of 2 that the Embla test enters makes up for the halving.
        for (std::int16_t v : prep_test::SyntheticEcg(rate, 60)) b.I16(v / 2);
        return import_fixtures::Write(dataDir / "night.ebm", b.str());
    }
    void ChooseFile(const fs::path& file, int filter) {
        prompts.openFiles = {QString::fromStdString(file.string()), QString()};
        prompts.openFilterIndexes = {filter};
    }
};

TEST_F(ConverterWindowTest, VitaportAt256HzConvertsTo512HzAndRunsTheDetection) {
    const fs::path src = Vitaport(256);
    Ini().WriteInt("Vitaport", "offset", 16);
    Ini().WriteInt("Vitaport", "sampling rate", 256);
    Ini().WriteInt("Vitaport", "format", 0);
    ChooseFile(src, kVitaportFilter);
    // Each member starts with a value the checks reject, so an answer that never ran fails the
    // test.
    struct Seen {
        QString caption;
        bool rateChoiceShown = false, rateFieldShown = true, channelEnabled = true;
        int channel = 0, rateChoice = -1, points = 0;
    } seen;
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<TVPDlgForm&>(d);
        // Qt reports the children of a window that is not shown as not visible, so isVisible()
        // below needs this.
        f.show();
        seen.caption = f.windowTitle();
        seen.rateChoiceShown = Group(f, "RadioGroup3")->isVisible();
        seen.rateFieldShown = Edit(f, "TXTsrEdit")->isVisible();
        auto* spin = f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"));
        seen.channel = spin->value();
        seen.channelEnabled = spin->isEnabled();
        const auto rates = Group(f, "RadioGroup3")->findChildren<QRadioButton*>();
        for (int i = 0; i < rates.size(); ++i)
            if (rates[i]->isChecked()) seen.rateChoice = i;
        // The preview reads 10000 bytes, which at 2 bytes a word make the 5000 points expected.
        seen.points = f.Chart()->graph(0)->dataCount();
        SavePicture(&f, QStringLiteral("import_vitaport_dialog.png"));
        // "16 bit" chosen but never applied: the conversion keeps the applied "12 bit".
        Choose(f, "RadioGroup2", 1);
        f.findChild<QCheckBox*>(QStringLiteral("filtbox"))->setChecked(false);
        f.OKBtnClick();
        return f.result();
    }};
    form->Open1Click();
    EXPECT_EQ(seen.caption, QStringLiteral("Vitaport\u2122 File Format - night.vpd"));
    EXPECT_TRUE(seen.rateChoiceShown);
    EXPECT_FALSE(seen.rateFieldShown);
    EXPECT_EQ(seen.channel, 1);
    EXPECT_FALSE(seen.channelEnabled);
    EXPECT_EQ(seen.rateChoice, 0);
    EXPECT_EQ(seen.points, 5000);
    const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
    EXPECT_EQ(info.trailer_rate, 512);
    // The 7680 samples at 256 Hz get one value between each two neighbours: 7680 + 7679 = 15359,
    // one less than double.
    EXPECT_EQ(info.SampleCount(), 2 * 256 * 30 - 1);
    EXPECT_EQ(S().rec.SourceKind, 1);
    EXPECT_FALSE(S().settings.EcgFilterActive);
    EXPECT_EQ(Ini().ReadInt("Vitaport", "format", -1), 1);  // the choice as it was left
    EXPECT_FALSE(Ini().ReadBool("Vitaport", "filter", true));
    EXPECT_EQ(Ini().ReadString("Vitaport", "source directory", ""), dataDir.string());
    // Detected at 512 Hz: the beats are 800 ms apart (12-bit values read as 16-bit would give no beats).
    const auto rr = form->rrSeries(1)->data();
    ASSERT_GE(rr->size(), 30);
    // At 512 Hz a beat is 409.6 samples long, so an interval cannot be exactly 800 ms; 4 ms allows
    // for about two samples.
    EXPECT_NEAR(rr->at(rr->size() / 2)->value, 800.0, 4.0);
}

TEST_F(ConverterWindowTest, EmblaTakesTheAppliedFieldsAndKeepsThemAfterBack) {
    const fs::path src = Embla(250);
    Ini().WriteInt("Embla", "offset", 4);
    // Twice the real rate of the file, so finding 250 later shows that the window's value has
    // replaced it.
    Ini().WriteInt("Embla", "sampling rate", 500);
    Ini().WriteFloat("Embla", "ECG gain", 1.0);
    // First showing: the rate and gain are applied, then "Back". Second showing (the same file chosen again):
    // the applied values are preset; "Continue".
    prompts.openFiles = {QString::fromStdString(src.string()), QString::fromStdString(src.string())};
    // No empty name closes this list: the second showing ends in an import, and the Open dialog
    // does not come a third time.
    prompts.openFilterIndexes = {kEmblaFilter, kEmblaFilter};
    double firstPointMs = 0, secondShowingRate = 0, secondShowingGain = 0;
    int secondShowingDelete = -1;
    bool rateFieldShown = false, formatShown = true;
    prompts.dialogs = {[&](QDialog& d) {
                           auto& f = dynamic_cast<TVPDlgForm&>(d);
                           f.show();
                           rateFieldShown = Edit(f, "TXTsrEdit")->isVisible();
                           formatShown = Group(f, "RadioGroup2")->isVisible();
                           Edit(f, "TXTsrEdit")->setValue(250);
                           Edit(f, "FnpNumericEdit1")->setValue(2.0);
                           Choose(f, "RadioGroup1", 0);  // "Yes", applied
                           f.ApplyClick();
                           // The first point stands at one sample, not at 0: 4 ms at 250 Hz, where
                           // the preset 500 Hz would give 2 ms. This shows that Apply has redrawn
                           // the preview.
                           firstPointMs = f.Chart()->graph(0)->data()->at(0)->key;
                           f.reject();
                           return f.result();
                       },
                       [&](QDialog& d) {
                           auto& f = dynamic_cast<TVPDlgForm&>(d);
                           secondShowingRate = Edit(f, "TXTsrEdit")->value();
                           secondShowingGain = Edit(f, "FnpNumericEdit1")->value();
                           const auto del = Group(f, "RadioGroup1")->findChildren<QRadioButton*>();
                           for (int i = 0; i < del.size(); ++i)
                               if (del[i]->isChecked()) secondShowingDelete = i;
                           // Unlike the sample format in the Vitaport test, which the conversion
                           // takes only as applied.
                           Choose(f, "RadioGroup1", 1);  // "No", not applied: the choice shown is the one acted on
                           f.OKBtnClick();
                           return f.result();
                       }};
    form->Open1Click();
    EXPECT_TRUE(rateFieldShown);
    EXPECT_FALSE(formatShown);
    EXPECT_DOUBLE_EQ(firstPointMs, 1000.0 / 250);
    ASSERT_EQ(prompts.openFilterShown.size(), 2u);
    EXPECT_EQ(prompts.openFilterShown[1], kEmblaFilter);  // "Back" returns to the Open dialog with the format
    EXPECT_EQ(secondShowingRate, 250);
    EXPECT_EQ(secondShowingGain, 2.0);
    EXPECT_EQ(secondShowingDelete, 0);
    const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
    EXPECT_EQ(info.trailer_rate, 250);
    // The rate of 250 Hz is kept without doubling, so 60 s give 15000 samples.
    EXPECT_EQ(info.SampleCount(), 250 * 60);
    EXPECT_EQ(S().rec.SourceKind, 4);
    EXPECT_EQ(Ini().ReadInt("Embla", "sampling rate", 0), 250);
    EXPECT_EQ(Ini().ReadInt("Converter", "delete source", -1), 1);
    EXPECT_TRUE(fs::exists(src));
    const auto rr = form->rrSeries(1)->data();
    ASSERT_GE(rr->size(), 30);
    // 800 ms are 200 whole samples of 4 ms, so no tolerance is needed here.
    EXPECT_DOUBLE_EQ(rr->at(rr->size() / 2)->value, 800.0);
}

TEST_F(ConverterWindowTest, ShortRemainderLeavesOnlyBackAndApply) {
    import_fixtures::Bytes b;
    // A flat line of words with the value 2048, which stands for zero in the "12 bit" form; 12000
    // bytes in all.
    for (int i = 0; i < 6000; ++i) b.U8(0x08).U8(0);
    const fs::path src = import_fixtures::Write(dataDir / "short.vpd", b.str());
    Ini().WriteInt("Vitaport", "offset", 4000);  // 8000 bytes remain of the 10000 the preview needs
    ChooseFile(src, kVitaportFilter);
    bool okEnabled = true, applyEnabled = false;
    QString error;
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<TVPDlgForm&>(d);
        okEnabled = f.findChild<QPushButton*>(QStringLiteral("OKBtn"))->isEnabled();
        applyEnabled = f.findChild<QPushButton*>(QStringLiteral("Apply"))->isEnabled();
        error = f.PreviewError();
        f.reject();
        return f.result();
    }};
    form->Open1Click();
    EXPECT_FALSE(okEnabled);
    // Apply stays usable so that a smaller offset can be tried: at 2000, the 12000 bytes would
    // still leave the 10000 needed.
    EXPECT_TRUE(applyEnabled);
    EXPECT_TRUE(error.contains(QStringLiteral("beyond end of file"))) << error.toStdString();
    EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
}

}  // namespace
