// The Data Translation raw window as the user meets it: numeric fields that take effect with "Apply", the
// preview of 10000 frames, the conversion with the fields as they stand and the detection run; the messages of
// refused entries, after which a field holds the value of the last preview. And the Cardiax CSV window's count of
// channels.

#include "prep/import/ui/raw_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

#include "common/ui/numeric_edit.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/import/ui/import_window_fixture.h"
#include "tests/prep/import/ui/open_filters.h"

namespace {

namespace fs = std::filesystem;

using common_ui::NumericEdit;
using import_window_test::ImportWindowTest;
using prep_import_ui::TRawFileForm;

constexpr const char* kRawSection = "RAW Format";

class RawWindowTest : public ImportWindowTest {
protected:
    // 512 header bytes, then frames of three channels: a flat one, the synthetic ECG at 500 Hz, a ramp.
    fs::path Recording(double seconds = 30) {
        ecg = prep_test::SyntheticEcg(500, seconds);
        import_fixtures::Bytes b;
        b.Fill(512, 'h');
        for (std::size_t i = 0; i < ecg.size(); ++i) b.I16(0).I16(ecg[i]).I16(static_cast<std::int16_t>(i % 100));
        return import_fixtures::Write(dataDir / "rec.raw", b.str());
    }
    // The window on the recording with the stored settings at 500 Hz after the 512 header bytes.
    std::unique_ptr<TRawFileForm> Window(int storedChannels, int storedEcgChannel) {
        importer::TImportSettings s;
        s.SamplingRate = 500;
        s.ChannelCount = storedChannels;
        s.Offset = 512;
        s.EcgChannel = storedEcgChannel;
        return std::make_unique<TRawFileForm>(
            s, Recording(), importer::ImportTargets{S().paths.EcgWorkFilePath, S().paths.WorkDir / "Temp.ema"});
    }
    static NumericEdit* Edit(QWidget& w, const char* name) {
        return w.findChild<NumericEdit*>(QString::fromLatin1(name));
    }
    static QStringList LabelTexts(QWidget& w) {
        QStringList out;
        for (const QLabel* l : w.findChildren<QLabel*>()) out << l->text();
        for (const QCheckBox* b : w.findChildren<QCheckBox*>()) out << b->text();
        return out;
    }
    std::vector<std::int16_t> ecg;
};

TEST_F(RawWindowTest, FieldsAppliedPreviewedAndConverted) {
    const fs::path src = Recording();
    prompts.openFiles = {QString::fromStdString(src.string())};
    prompts.openFilterIndexes = {kRawFilter};
    QString caption;
    QStringList labels;
    bool applyShown = false;
    int points = 0;
    double second = 0;
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<TRawFileForm&>(d);
        caption = f.windowTitle();
        labels = LabelTexts(f);
        applyShown = f.findChild<QPushButton*>(QStringLiteral("Apply")) != nullptr;
        Edit(f, "srEdit")->setValue(500);
        Edit(f, "nchEdit")->setValue(3);
        Edit(f, "HeaderEdit")->setValue(512);
        Edit(f, "ECGchEdit")->setValue(2);
        Edit(f, "FnpNumericEdit1")->setValue(0.5);
        f.findChild<QCheckBox*>(QStringLiteral("filtbox"))->setChecked(false);  // the work file as converted
        f.findChild<QPushButton*>(QStringLiteral("Apply"))->click();
        points = f.Chart()->graph(0)->dataCount();
        second = f.Chart()->graph(0)->data()->at(1)->key;
        f.show();
        SavePicture(&f, QStringLiteral("import_raw_dialog.png"));
        f.OKBtnClick();
        return f.result();
    }};
    form->Open1Click();
    ASSERT_EQ(prompts.dialogsRun, 1) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(caption, QStringLiteral("Data Translation\u2122 Format - rec.raw"));
    EXPECT_TRUE(applyShown);
    for (const char* shown :
         {"Smpl. rate (Hz):", "No. of channels:", "Offset (bytes):", "ECG is recorded",
          "in channel:", "ECG Gain :", "Filter*", "*Change filter settings in the Options/Preferences menu"})
        EXPECT_TRUE(labels.contains(QString::fromLatin1(shown))) << shown;
    for (const char* absent : {"Rescale:", "Zero Line Offset:", "Invert signal:"})
        EXPECT_FALSE(labels.contains(QString::fromLatin1(absent))) << absent;
    EXPECT_EQ(points, 10000);
    EXPECT_DOUBLE_EQ(second, 4.0);  // milliseconds at 500 Hz
    const auto words = prep::ReadAllWords(S().paths.EcgWorkFilePath);
    ASSERT_EQ(words.size(), ecg.size() + 4);
    for (std::size_t k : {std::size_t{0}, std::size_t{777}, ecg.size() - 1})
        EXPECT_EQ(words[k], std::nearbyint(ecg[k] * 0.5)) << k;
    EXPECT_EQ(std::vector<std::int16_t>(words.end() - 4, words.end()), (std::vector<std::int16_t>{500, 500, 11, 111}));
    EXPECT_EQ(Ini().ReadInt(kRawSection, "sampling rate", 0), 500);
    EXPECT_EQ(Ini().ReadInt(kRawSection, "no. of channels", 0), 3);
    EXPECT_EQ(Ini().ReadInt(kRawSection, "offset", 0), 512);
    EXPECT_EQ(Ini().ReadInt(kRawSection, "ECG channel", 0), 2);
    EXPECT_DOUBLE_EQ(Ini().ReadFloat(kRawSection, "ECG gain", 0), 0.5);
    EXPECT_FALSE(Ini().ReadBool(kRawSection, "filter", true));
    EXPECT_EQ(S().rec.FormatCode, 7);
    const auto rr = form->rrSeries(1)->data();
    ASSERT_GE(rr->size(), 30);
    EXPECT_DOUBLE_EQ(rr->at(rr->size() / 2)->value, 800.0);
}

// A value outside its field's range is refused in the field's words; the field then holds what the last preview
// was drawn with (here after a preview with 4 channels, not the 3 preset).
TEST_F(RawWindowTest, RefusedEntriesTheirMessagesAndTheValueOfTheLastPreview) {
    const auto window = Window(3, 2);
    TRawFileForm& f = *window;
    Edit(f, "nchEdit")->setValue(4);
    f.ApplyClick();
    const struct {
        const char* field;
        double typed;
        QString message, restored;
    } cases[] = {
        {"srEdit", 199, "Invalid SAMPLING RATE entry!\n(SAMPLING RATE must be in the range of 200 to 10000)", "500"},
        {"srEdit", 10001, "Invalid SAMPLING RATE entry!\n(SAMPLING RATE must be in the range of 200 to 10000)", "500"},
        {"nchEdit", 17, "Invalid NUMBER OF CHANNELS entry!\n(NUMBER OF CHANNELS must be in the range of 2 to 16)", "4"},
        {"HeaderEdit", 10001, "Invalid OFFSET entry!\n(OFFSET must be in the range of 0 to 10000)", "512"},
        {"ECGchEdit", 5, "Invalid ECG CHANNEL entry!\n(ECG CHANNEL must be in the range of 1 to 4)", "2"},
        {"FnpNumericEdit1", 0, "Invalid ECG GAIN entry!\n(ECG GAIN must be in the range of 0.000 to 10000.000)",
         "1.0000"},
    };
    for (const auto& c : cases) {
        prompts.messages.clear();
        Edit(f, c.field)->setValue(c.typed);
        f.ApplyClick();
        ASSERT_EQ(prompts.messages.size(), 1u) << c.field;
        EXPECT_EQ(prompts.messages[0].text, c.message) << c.field;
        EXPECT_EQ(Edit(f, c.field)->text(), c.restored) << c.field;
    }
    EXPECT_TRUE(f.PreviewError().isEmpty()) << f.PreviewError().toStdString();
}

// The ECG channel field takes the channels of the count typed in the window, before any preview or conversion with
// it: a 3-channel file whose ECG is channel 3, with 2 channels stored.
TEST_F(RawWindowTest, TheChannelFieldFollowsTheChannelCountInTheWindow) {
    const auto window = Window(2, 1);
    TRawFileForm& f = *window;
    NumericEdit* channel = Edit(f, "ECGchEdit");
    EXPECT_EQ(channel->maximum(), 2);
    Edit(f, "nchEdit")->setValue(3);
    EXPECT_EQ(channel->maximum(), 3);
    channel->setValue(3);
    prompts.messages.clear();
    f.ApplyClick();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(f.PreviewError().isEmpty()) << f.PreviewError().toStdString();
    // The third channel is the ramp 0, 1, 2, ...
    ASSERT_EQ(f.Chart()->graph(0)->dataCount(), 10000);
    EXPECT_EQ(f.Chart()->graph(0)->data()->at(7)->value, 7);
    // Fewer channels again: the field's range and its message follow.
    Edit(f, "nchEdit")->setValue(2);
    EXPECT_EQ(channel->maximum(), 2);
    EXPECT_EQ(channel->invalidText(),
              QStringLiteral("Invalid ECG CHANNEL entry!\n(ECG CHANNEL must be in the range of 1 to 2)"));
}

TEST_F(RawWindowTest, FileTooShortForThePreviewLeavesOnlyBack) {
    importer::TImportSettings s;
    s.SamplingRate = 500;
    s.ChannelCount = 3;
    s.Offset = 512;
    s.EcgChannel = 2;
    TRawFileForm f(s, Recording(19), {S().paths.EcgWorkFilePath, S().paths.WorkDir / "Temp.ema"});
    EXPECT_EQ(f.PreviewError(), QStringLiteral("The file holds 9500 frames of 3 channels after its header; the preview "
                                               "needs 10000."));
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("OKBtn"))->isEnabled());
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->isEnabled());
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("Apply"))->isEnabled());
}

// The Cardiax window names its number of channels beside the editable rate.
TEST_F(RawWindowTest, CardiaxWindowShowsTheNumberOfChannels) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += std::to_string(i) + ";" + std::to_string(i % 7) + ";0\r\n";
    const fs::path src = import_fixtures::Write(dataDir / "ecg.csv", text);
    prompts.openFiles = {QString::fromStdString(src.string()), QString()};
    prompts.openFilterIndexes = {kCsvFilter};
    import_window_test::Rows shown;
    bool rateField = false;
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<prep_import_ui::ImportFrameDialog&>(d);
        shown = import_window_test::Shown(f.Particulars());
        rateField = Edit(f, "PBNumEdit2") != nullptr;
        f.Back();
        return f.result();
    }};
    form->Open1Click();
    EXPECT_EQ(shown, (import_window_test::Rows{{"Num. of channels:", "3"}}));
    EXPECT_TRUE(rateField);
}

}  // namespace
