// The MIT window as a user meets it: File/Open on a record's header, the preview of the chosen signal with the
// header's labels, File Info, and "Continue", which converts the signal and starts the detection at the record's
// rate; the data file is what "Delete Source File" deletes, the header names the recording. MIT-BIH records (skipped
// when ../shared/data is absent) then go on as a user's recording does: a beat edited, saved, the PVC views.

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include "common/ui/numeric_edit.h"
#include "prep/import/ui/file_info_dialog.h"
#include "prep/import/ui/import_dispatcher.h"
#include "prep/import/ui/import_frame_dialog.h"
#include "prep/shell/pvc_hrt.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/import/ui/import_window_fixture.h"
#include "tests/prep/import/ui/open_filters.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;

using import_window_test::Rows;
using import_window_test::Shown;
using prep_import_ui::ImportFrameDialog;

class MitWindowTest : public import_window_test::ImportWindowTest {
protected:
    // A two-signal format 16 record at 250 Hz: a flat signal, then the synthetic ECG less its ADC zero of 100.
    fs::path Record(double seconds) {
        const auto ecg = prep_test::SyntheticEcg(250, seconds);
        import_fixtures::Bytes b;
        for (std::int16_t v : ecg) b.I16(7).I16(v + 100);
        import_fixtures::Write(dataDir / "night.dat", b.str());
        const std::string header = "# made for the test\nnight 2 250 " + std::to_string(ecg.size()) +
                                   " 22:30:00 01/02/2003\n"
                                   "night.dat 16 200/mV 16 0 7 0 0 Resp belt\n"
                                   "night.dat 16 200/mV 16 100 100 0 0 ECG lead II\n"
                                   "#  age: 61   sex: F\n# no medication\n";
        return import_fixtures::Write(dataDir / "night.hea", header);
    }
    // Copies an MIT-BIH record into the recordings' folder and opens its first signal (MLII) with "Rescale" 5, as a
    // user would (200 ADC units per mV fill a tenth of the preview); false when the record is not there.
    bool OpenPublic(const std::string& record) {
        const fs::path from = fs::path(QUMO_SHARED_DATA) / "mitdb";
        if (!fs::exists(from / (record + ".hea"))) return false;
        for (const char* ext : {".hea", ".dat"}) fs::copy_file(from / (record + ext), dataDir / (record + ext));
        Choose(dataDir / (record + ".hea"));
        prompts.dialogs = {Dialog(1, QStringLiteral("import_mit_%1.png").arg(QString::fromStdString(record)),
                                  QStringLiteral("No"), 5.0)};
        form->Open1Click();
        QApplication::processEvents();
        return true;
    }
    void Choose(const fs::path& header) {
        prompts.openFiles.push_back(QString::fromStdString(header.string()));
        prompts.openFilterIndexes.push_back(kMitFilter);
    }
    // Picks `channel`, reads the labels and the File Info window, chooses the delete answer and presses "Continue".
    std::function<int(QDialog&)> Dialog(int channel, const QString& picture, const QString& deleteAnswer = "No",
                                        double gain = 1.0) {
        return [=, this](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            caption = f.windowTitle();
            f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"))->setValue(channel);
            f.findChild<common_ui::NumericEdit*>(QStringLiteral("FnpNumericEdit1"))->setValue(gain);
            previewError = f.PreviewError();
            previewPoints = f.Chart()->graph(0)->dataCount();
            particulars = Shown(f.Particulars());
            ReadFileInfo(f, infoTitle, fileInfo);
            for (QRadioButton* b : f.findChildren<QRadioButton*>())
                if (b->text() == deleteAnswer) b->setChecked(true);
            f.show();
            SavePicture(&f, picture);
            f.Continue();
            continueEnabled = f.findChild<QWidget*>(QStringLiteral("OKBtn"))->isEnabled();
            if (f.result() != QDialog::Accepted) f.Back();
            return f.result();
        };
    }
    QString caption, infoTitle, previewError;
    int previewPoints = 0;
    bool continueEnabled = false;
    Rows particulars, fileInfo;
};

TEST_F(MitWindowTest, RecordPreviewsConvertsDeletesItsDataFileAndDetects) {
    const fs::path header = Record(30);
    Choose(header);
    prompts.dialogs = {Dialog(2, QStringLiteral("import_mit_dialog.png"), QStringLiteral("Yes"))};
    form->Open1Click();

    EXPECT_EQ(caption, QStringLiteral("MIT Format - night.hea"));
    EXPECT_EQ(previewPoints, 4000);
    EXPECT_EQ(particulars, (Rows{{"Number of channels:", "2"},
                                 {"Smpl. rate:", "250 Hz"},
                                 {"Channel ID:", "ECG lead II"},
                                 {"Comment:", "age: 61 sex: F"}}));
    EXPECT_EQ(infoTitle, QStringLiteral("MIT File Information"));
    EXPECT_EQ(fileInfo, (Rows{{"Record", "night"},
                              {"Created (date)", "01/02/2003"},
                              {"Created (time)", "22:30:00"},
                              {"Number of channels", "2"},
                              {"Sampling frequency", "250 Hz"},
                              {"Selected channel", "2"},
                              {"Channel ID", "ECG lead II"},
                              {"ADC gain", "200/mV"},
                              {"Resolution", "16 bit"},
                              {"Number of samples", "7500"},
                              {"Data type", "Format 16"},
                              {"Duration (h:m:s)", "00 : 00 : 30.000"},
                              {"Comment:", "age: 61 sex: F"},
                              {"", "no medication"}}));
    // Converted at the record's rate, detected, named after the header; the data file is gone, the header stays.
    const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
    EXPECT_EQ(info.trailer_rate, 250);
    EXPECT_EQ(info.SampleCount(), 7500);
    EXPECT_EQ(S().rec.FormatCode, 12);
    EXPECT_EQ(S().paths.RriFilePath.filename(), fs::path("night.rri"));
    EXPECT_FALSE(fs::exists(dataDir / "night.dat"));
    EXPECT_TRUE(fs::exists(header));
    EXPECT_EQ(Ini().ReadInt("MIT Format", "ECG channel", 0), 2);
    const auto rr = form->rrSeries(1)->data();
    ASSERT_GE(rr->size(), 30);
    EXPECT_DOUBLE_EQ(rr->at(rr->size() / 2)->value, 800.0);
}

TEST_F(MitWindowTest, ShortRecordIsRefusedInTheWindow) {
    Choose(Record(10));  // 2500 samples
    prompts.openFiles.push_back(QString());
    prompts.dialogs = {Dialog(1, QStringLiteral("import_mit_short.png"))};
    form->Open1Click();
    EXPECT_EQ(previewError.toStdString(),
              "The record holds 2500 samples per signal; a conversion needs at least 4000.");
    EXPECT_FALSE(continueEnabled);
    EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
    EXPECT_TRUE(fs::exists(dataDir / "night.dat"));
}

// MIT-BIH record 100: its MLII signal at 360 Hz, the whole half hour.
TEST_F(MitWindowTest, PublicRecord100ConvertsAtItsRate) {
    const fs::path from = fs::path(QUMO_SHARED_DATA) / "mitdb";
    if (!fs::exists(from / "100.hea")) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    for (const char* f : {"100.hea", "100.dat"}) fs::copy_file(from / f, dataDir / f);
    Choose(dataDir / "100.hea");
    // 200 ADC units per mV fill a tenth of the preview: rescaled five times, as a user would.
    prompts.dialogs = {Dialog(1, QStringLiteral("import_mit_100.png"), QStringLiteral("No"), 5.0)};
    form->Open1Click();
    EXPECT_EQ(particulars.at(2), (std::pair<QString, QString>{"Channel ID:", "MLII"}));
    const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
    EXPECT_EQ(info.trailer_rate, 360);
    EXPECT_EQ(info.SampleCount(), 650000);
    EXPECT_DOUBLE_EQ(S().rec.SampleRatio, 0.72);
    // 2273 annotated beats in 30 min 5 s.
    EXPECT_NEAR(static_cast<double>(S().rec.beats.BeatCount()), 2273, 25);
}

// Record 100 as a user's recording: detected, a beat deleted in the ECG window at 10 minutes, saved.
TEST_F(MitWindowTest, PublicRecord100IsDetectedEditedAndSaved) {
    if (!OpenPublic("100")) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    prep::PrepSession& s = S();
    ASSERT_TRUE(s.rec.Loaded()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    // 2273 annotated beats in 30 min 5 s at 360 Hz.
    EXPECT_NEAR(static_cast<double>(s.rec.beats.BeatCount()), 2272, 25);
    EXPECT_DOUBLE_EQ(s.rec.SampleRatio, 0.72);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("RR Interval Editor - 100.rri"));
    // A right click at 10 minutes, then a beat deleted in the ECG window.
    QCustomPlot* rr = form->chart(1);
    form->Chart1MouseDown(QPoint(static_cast<int>(rr->xAxis->coordToPixel(600.0)), rr->axisRect()->center().y()),
                          Qt::RightButton);
    const std::int64_t before = s.rec.beats.BeatCount();
    const auto& T = s.rec.beats.BeatTime;
    const double t = *std::lower_bound(T.begin(), T.end(), 600.0);
    QCustomPlot* ecg = form->chart(2);
    form->Chart2MouseDown(QPoint(static_cast<int>(ecg->xAxis->coordToPixel(t + 0.02)), ecg->axisRect()->center().y()),
                          Qt::RightButton);
    EXPECT_EQ(s.rec.beats.BeatCount(), before - 1);
    SavePicture(form.get(), QStringLiteral("rrqumo_mit100.png"));
    ASSERT_TRUE(form->FileSave());
    EXPECT_TRUE(fs::exists(programDir / "RRIsamples" / "100.rri"));
}

// Record 119 and its ventricular premature beats in the viewer, the PVC and the HRT layouts.
TEST_F(MitWindowTest, PublicRecord119ShowsItsPvcs) {
    if (!OpenPublic("119")) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    prep::PrepSession& s = S();
    ASSERT_TRUE(s.rec.Loaded());
    form->DediClick();
    SavePicture(form.get(), QStringLiteral("rrqumo_mit119_viewer.png"));
    const std::vector<std::int64_t> pvcs = prep::PoisciPVC(s.rec.beats.BeatRR);
    std::printf("119: %lld beats, %zu PVCs found\n", static_cast<long long>(s.rec.beats.BeatCount()), pvcs.size());
    form->sbPVCClick();
    if (!pvcs.empty()) {
        EXPECT_EQ(form->Layout(), prep_ui::LayoutMode::Pvc);
        SavePicture(form.get(), QStringLiteral("rrqumo_mit119_pvc.png"));
        form->sbHRTClick();
        SavePicture(form.get(), QStringLiteral("rrqumo_mit119_hrt.png"));
    }
}

}  // namespace
