// The import windows of DSI-Ponemah raw, DSI-Ponemah ASCII and Custo med files, through File/Open as a user goes:
// the window shows the format's labels and the preview, "Continue" writes the work file and the section, and the
// detection runs at the file's rate (the synthetic beats are 800 ms apart only at the right rate).
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "prep/import/custo_med_reader.h"
#include "prep/import/ui/custo_med_window.h"
#include "prep/import/ui/dsi_window.h"
#include "prep/import/ui/file_info_dialog.h"
#include "prep/import/ui/import_dispatcher.h"
#include "prep/import/ui/import_frame_dialog.h"
#include "tests/prep/import/dsi_custo_fixtures.h"
#include "tests/prep/import/ui/import_window_fixture.h"
#include "tests/prep/import/ui/open_filters.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;
using import_window_test::Rows;
using import_window_test::Shown;
using prep_import_ui::ImportFrameDialog;

// What the user saw in the import window.
struct DsiCustoSeen {
    QString caption, formCaption;
    Rows particulars;
    int previewPoints = 0;
};

class DsiCustoWindows : public import_window_test::ImportWindowTest {
protected:
    // Opens `src` with the filter entry `filter`; the window chooses `channel`, sets the polarity, looks, and
    // presses "Continue" (after `more`).
    DsiCustoSeen Import(const fs::path& src, int filter, int channel, bool invert,
                        const std::function<void(ImportFrameDialog&)>& more = {}) {
        prompts.openFiles = {QString::fromStdString(src.string())};
        prompts.openFilterIndexes = {filter};
        DsiCustoSeen seen;
        prompts.dialogs = {[&, channel, invert](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"))->setValue(channel);
            f.findChild<QCheckBox*>(QStringLiteral("invbox"))->setChecked(invert);
            seen.caption = f.windowTitle();
            seen.formCaption = f.findChild<QLabel*>(QStringLiteral("FormCaption"))->text();
            seen.particulars = Shown(f.Particulars());
            seen.previewPoints = f.Chart()->graph(0)->dataCount();
            f.show();
            SavePicture(&f, QStringLiteral("import_%1.png").arg(filter));
            if (more) more(f);
            f.Continue();
            return f.result();
        }};
        form->Open1Click();
        return seen;
    }
    // The detection ran on the work file at `rate`: beats 800 ms apart.
    void ExpectDetectedAt(int rate, std::int64_t samples) {
        const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
        EXPECT_EQ(info.trailer_rate, rate);
        EXPECT_EQ(info.SampleCount(), samples);
        const auto rr = form->rrSeries(1)->data();
        ASSERT_GE(rr->size(), 30);
        // Within a sample or two of the detector's placing; any other rate is far off.
        EXPECT_NEAR(rr->at(1)->value, 800.0, 2.0);
        EXPECT_NEAR(rr->at(rr->size() / 2)->value, 800.0, 2.0);
    }
};

TEST_F(DsiCustoWindows, DsiRawConvertsTheChosenActiveChannelAndShowsItsFileInfo) {
    const auto ecg = prep_test::SyntheticEcg(250, 30);
    dsi_custo_fixtures::DsiRawFile f;
    f.rate = 250;
    f.table = {{1, 1, "BP"}, {0, 3, "off"}, {1, 1, "ECG"}};
    for (std::int16_t v : ecg) f.frames.push_back({0, -v});  // the ECG upside down in the third table channel
    const fs::path src = import_fixtures::Write(dataDir / "rat 7.raw", f.Bytes());
    Rows info;
    QString infoTitle;
    const DsiCustoSeen seen = Import(src, kDsiRawFilter, 2, true, [&](ImportFrameDialog& d) {
        prompts.dialogs.push_front([&](QDialog& w) {
            auto& fi = dynamic_cast<prep_import_ui::FileInfoDialog&>(w);
            infoTitle = fi.windowTitle();
            info = import_window_test::InfoRows(fi);
            return static_cast<int>(QDialog::Accepted);
        });
        d.ShowFileInfo();
    });
    EXPECT_EQ(seen.caption, QStringLiteral("DSI-Ponemah\u2122 Format - rat 7.raw"));
    EXPECT_EQ(seen.formCaption, QStringLiteral("DSI Ponemah Format"));
    EXPECT_EQ(seen.particulars,
              (Rows{{"Num. of channels:", "2"}, {"Sampling Rate :", "250 Hz"}, {"Channel Label:", "ECG"}}));
    EXPECT_EQ(seen.previewPoints, 4000);
    EXPECT_EQ(infoTitle, QStringLiteral("DSI-Ponemah\u00ae File Information"));
    const Rows expectedInfo = {{"File name:", "rat 7.raw"},
                               {"Signature:", "0xAA5555A5"},
                               {"Recording date:", QLocale::system().toString(QDate(2024, 3, 9), QLocale::ShortFormat)},
                               {"Recording time:", "22:30:05"},
                               {"Sampling rate:", "250 Hz"},
                               {"Channels in the table:", "3"},
                               {"Active channels:", "1, 3"},
                               {"Samples per channel:", "7500"},
                               {"Duration:", "00:00:30.000"}};
    EXPECT_EQ(info, expectedInfo);
    ExpectDetectedAt(250, static_cast<std::int64_t>(ecg.size()));
    EXPECT_EQ(Ini().ReadInt("DSI Ponemah Format", "ECG channel", 0), 2);
    EXPECT_TRUE(Ini().ReadBool("DSI Ponemah Format", "invert", false));  // read back from the window
    EXPECT_EQ(Ini().ReadInt("General", "default format", 0), 19);
    // The recording's start goes with the work file to the detection run (and the RRI file's first line).
    EXPECT_TRUE(S().rec.start.StartTimeKnown);
    EXPECT_EQ(S().rec.start.RecordingDateText, "09.03.2024");
    EXPECT_EQ(S().rec.start.RecordingTimeText, "22:30:05");
}

// A file of the format without a channel table passes the recognition but is not read: the window says so, offers
// no "Continue", and "Back" returns to the Open dialog with nothing converted.
TEST_F(DsiCustoWindows, DsiRawWithoutChannelTableIsRefusedInTheWindow) {
    dsi_custo_fixtures::DsiRawFile f;
    f.signature = 0x51AAAA55u;
    f.table = {{1, 1, "ECG"}};
    f.frames.assign(5000, {100});
    const fs::path src = import_fixtures::Write(dataDir / "old.raw", f.Bytes());
    prompts.openFiles = {QString::fromStdString(src.string()), QString()};
    prompts.openFilterIndexes = {kDsiRawFilter};
    QString error;
    bool continueEnabled = true;
    prompts.dialogs = {NoteRefusalAndGoBack(error, continueEnabled)};
    form->Open1Click();
    EXPECT_TRUE(error.startsWith(QString::fromLatin1(importer::kUnsupportedVariantText))) << error.toStdString();
    EXPECT_FALSE(continueEnabled);
    EXPECT_EQ(prompts.openFilterShown.size(), 2u);
    EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
}

TEST_F(DsiCustoWindows, DsiAsciiConvertsTheChosenColumnAtTheHeaderRate) {
    const auto ecg = prep_test::SyntheticEcg(500, 30);
    std::vector<std::vector<std::string>> rows;
    for (std::int16_t v : ecg) rows.push_back({"0.25", std::to_string(v)});
    const fs::path src = import_fixtures::Write(dataDir / "night.ascii", dsi_custo_fixtures::DsiAscii("500", rows));
    const DsiCustoSeen seen = Import(src, kDsiAsciiFilter, 2, false);
    EXPECT_EQ(seen.caption, QStringLiteral("DSI-Ponemah\u2122 ASCII Format - night.ascii"));
    EXPECT_EQ(seen.formCaption, QStringLiteral("DSI Ponemah ASCII Format"));
    EXPECT_EQ(seen.particulars,
              (Rows{{"Num. of channels:", "2"}, {"Sampling Rate:", "500 Hz"}, {"Duration:", "00:00:30.000"}}));
    EXPECT_EQ(seen.previewPoints, 4000);
    ExpectDetectedAt(500, static_cast<std::int64_t>(ecg.size()));
    EXPECT_EQ(Ini().ReadInt("DSIA Ponemah Format", "ECG channel", 0), 2);
    EXPECT_FALSE(Ini().ReadBool("DSIA Ponemah Format", "invert", true));
}

// Sees the wait panel while the file is read.
class PanelWatch : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("WaitPanel")) {
            const auto* w = static_cast<QWidget*>(o);
            titles << w->windowTitle();
            for (const QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
        }
        return false;
    }
    QStringList titles, texts;
};

TEST_F(DsiCustoWindows, CustoMedConvertsTheChosenLeadAt1000Hz) {
    // One minute, the shortest record the format takes: the ECG in lead 2, other leads busy with a ramp.
    const auto ecg = prep_test::SyntheticEcg(importer::kCustoMedRate, 60);
    std::vector<std::array<std::int32_t, 9>> frames;
    for (std::size_t i = 0; i < ecg.size(); ++i)
        frames.push_back({static_cast<std::int32_t>(i), ecg[i], 1, 2, 3, 4, 5, 6, -static_cast<std::int32_t>(i)});
    const fs::path src = import_fixtures::Write(dataDir / "holter.bin", dsi_custo_fixtures::CustoMed(frames));
    PanelWatch watch;
    qApp->installEventFilter(&watch);
    const DsiCustoSeen seen = Import(src, kCustoMedFilter, 2, false);
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(seen.caption, QStringLiteral("Custo med\u00ae Format - holter.bin"));
    EXPECT_EQ(seen.formCaption, QStringLiteral("Custo med\u00ae Format"));
    EXPECT_EQ(seen.particulars, (Rows{{"Sampling rate:", "1000 Hz"}, {"Num. of chan.:", "9"}, {"LEAD:", "2"}}));
    EXPECT_EQ(watch.titles, QStringList{QString::fromLatin1(prep_import_ui::kWaitCaption)});  // once, not per lead
    EXPECT_EQ(watch.texts, QStringList{QStringLiteral("Wait, processing data ...")});
    ExpectDetectedAt(1000, static_cast<std::int64_t>(ecg.size()));
    EXPECT_EQ(Ini().ReadInt("Custo med Format", "ECG channel", 0), 2);
}

}  // namespace
