// The Poly5, Dataquest and med-NATIC import windows, each used once as the user would: File/Open with the format's
// filter, the window with its own labels and File Info, "Continue", and the detection run at the file's rate.
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "common/ui/numeric_edit.h"
#include "prep/import/ui/file_info_dialog.h"
#include "prep/import/ui/import_dispatcher.h"
#include "prep/import/ui/import_frame_dialog.h"
#include "tests/prep/import/logger_fixtures.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;

using prep_import_ui::ImportFrameDialog;
using Rows = std::vector<std::pair<QString, QString>>;

struct Case {
    std::string name;
    int code;
    std::string fileName;
    std::string bytes;
    int rate;
    std::int64_t samples;
    int channel;  // chosen in the window (1-based)
    double gain;  // typed into "Rescale:"
    double gainMax;
    QString caption, formCaption;
    Rows particulars;  // as shown for the chosen channel
    QString fileInfoTitle;
    std::pair<QString, QString> fileInfoRow;  // one of its rows
    const char* section;
    std::string dateText, timeText;  // the recording's start as handed to the detection run
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const auto ecg250 = prep_test::SyntheticEcg(250, 30);
    {
        logger_fixtures::Poly5Spec s;
        s.names = {"Resp", "ECG II"};
        s.units = {"mV", "uV"};
        s.samples = {std::vector<std::int16_t>(ecg250.size(), 0), ecg250};
        cases.push_back({"Poly5",
                         15,
                         "night.S00",
                         logger_fixtures::Poly5Bytes(s),
                         250,
                         static_cast<std::int64_t>(ecg250.size()),
                         2,
                         1.0,
                         10000,
                         QStringLiteral("Poly5/TMS32 Format - night.S00"),
                         QStringLiteral("Poly-5/TMS32 Format"),
                         Rows{{"Num. of channels:", "2"},
                              {"Sampling rate:", "250 Hz"},
                              {"Channel ID:", "ECG II"},
                              {"Units text:", "uV"},
                              {"Comment text:", "Night 3"}},
                         QStringLiteral("Poly5/TMS32 File Information"),
                         {QStringLiteral("Duration:"), QStringLiteral("00:00:30")},
                         "Poly5/TMS Format",
                         "05.03.2024",
                         "22:15:30"});
    }
    {
        logger_fixtures::Poly5Spec s;
        s.names = {"ECG"};
        s.units = {"uV"};
        s.floats = {std::vector<float>(ecg250.begin(), ecg250.end())};
        cases.push_back({"Poly5 float",
                         15,
                         "float.poly5",
                         logger_fixtures::Poly5Bytes(s),
                         250,
                         static_cast<std::int64_t>(ecg250.size()),
                         1,
                         1.0,
                         10000,
                         QStringLiteral("Poly5/TMS32 Format - float.poly5"),
                         QStringLiteral("Poly-5/TMS32 Format"),
                         Rows{{"Num. of channels:", "1"},
                              {"Sampling rate:", "250 Hz"},
                              {"Channel ID:", "ECG"},
                              {"Units text:", "uV"},
                              {"Comment text:", "Night 3"}},
                         QStringLiteral("Poly5/TMS32 File Information"),
                         {QStringLiteral("Samples:"), QStringLiteral("32-bit floating point, physical values")},
                         "Poly5/TMS Format",
                         "05.03.2024",
                         "22:15:30"});
    }
    {
        logger_fixtures::DataquestSpec s;
        s.rate = 500;
        s.samples = prep_test::SyntheticEcg(500, 30);
        cases.push_back({"Dataquest",
                         16,
                         "rat.101",
                         logger_fixtures::DataquestBytes(s),
                         500,
                         static_cast<std::int64_t>(s.samples.size()),
                         1,
                         1.0,
                         10000,
                         QStringLiteral("Dataquest A.R.T. Format File - rat.101"),
                         QStringLiteral("Dataquest Format"),
                         Rows{{"ID:", "RAT-12"},
                              {"Channel ID:", "EKG 1"},
                              {"Location:", "Lab 2"},
                              {"Data Type:", "ECG"},
                              {"Samp. rate:", "500 Hz"},
                              {"Units:", "mV"}},
                         QStringLiteral("Dataquest File Information"),
                         {QStringLiteral("Start time:"), QStringLiteral("09:41:07")},
                         "Dataquest Format",
                         "02.11.2023",
                         "09:41:07"});
    }
    {
        // Values in mV (the synthetic ECG / 1000), so the window's rescale goes beyond the frame's usual 10000.
        std::vector<double> mv;
        for (std::int16_t v : ecg250) mv.push_back(v / 1000.0);
        cases.push_back({"med-NATIC",
                         18,
                         "logger.TXT",
                         logger_fixtures::MedNaticText(23, 59, 50, 250, mv, 100),
                         250,
                         static_cast<std::int64_t>(mv.size()),
                         1,
                         1000.0,
                         1000000,
                         QStringLiteral("med-NATIC Format - logger.TXT"),
                         QStringLiteral("One Channel Binary Source"),
                         Rows{{"Smpl. rate:", "250 Hz"}},
                         QString(),
                         {},
                         "medNATIC Format",
                         "",
                         "23:59:50"});
    }
    return cases;
}

class LoggerWindowsTest : public prep_test::PrepFormTest {
protected:
    void SetUp() override {
        PrepFormTest::SetUp();
        prep_import_ui::InstallImportDispatcher(parts);
        Start();
    }
};

TEST_F(LoggerWindowsTest, OpenPreviewContinueAndDetectAtTheFilesRate) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const fs::path src = import_fixtures::Write(dataDir / c.fileName, c.bytes);
        prompts.openFiles = {QString::fromStdString(src.string())};
        prompts.openFilterIndexes = {*importer::FilterIndexOf(c.code)};
        QString caption, formCaption, infoTitle, previewError, infoLine;
        std::size_t channels = 0;
        Rows particulars, info;
        double gainMax = 0;
        int previewPoints = 0;
        double previewLow = 0, previewHigh = 0;
        prompts.dialogs = {[&](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            previewError = f.PreviewError();
            caption = f.windowTitle();
            if (auto* l = f.findChild<QLabel*>(QStringLiteral("FormCaption"))) formCaption = l->text();
            if (auto* spin = f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"))) spin->setValue(c.channel);
            for (const auto& r : f.Particulars()) particulars.emplace_back(r.label, r.value);
            previewPoints = f.Chart()->graph(0)->dataCount();
            infoLine = f.findChild<QLabel*>(QStringLiteral("InfoLabel"))->text();
            channels = f.Reader() ? f.Reader()->Channels().size() : 0;
            auto* gain = f.findChild<common_ui::NumericEdit*>(QStringLiteral("FnpNumericEdit1"));
            gainMax = gain->maximum();
            gain->setValue(c.gain);
            bool found = false;
            const QCPRange shown = f.Chart()->graph(0)->getValueRange(found);
            previewLow = shown.lower;
            previewHigh = shown.upper;
            if (auto* button = f.findChild<QPushButton*>(QStringLiteral("FileInfoBtn"))) {
                prompts.dialogs.push_back([&](QDialog& d2) {
                    auto& w = dynamic_cast<prep_import_ui::FileInfoDialog&>(d2);
                    infoTitle = w.windowTitle();
                    for (int r = 0; r < w.Table()->rowCount(); ++r)
                        info.emplace_back(w.Table()->item(r, 0)->text(), w.Table()->item(r, 1)->text());
                    w.show();
                    SavePicture(&w, QString::fromStdString(c.name) + QStringLiteral("_file_info.png"));
                    return static_cast<int>(QDialog::Accepted);
                });
                button->click();
            }
            f.show();
            SavePicture(&f, QString::fromStdString(c.name) + QStringLiteral("_import_window.png"));
            f.Continue();
            return f.result();
        }};
        form->Open1Click();

        EXPECT_TRUE(previewError.isEmpty()) << previewError.toStdString();
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(formCaption, c.formCaption);
        EXPECT_EQ(particulars, c.particulars);
        EXPECT_EQ(previewPoints, 4000);
        // The counts in words, a single channel singular.
        EXPECT_EQ(infoLine,
                  (channels == 1 ? QStringLiteral("1 channel") : QStringLiteral("%1 channels").arg(channels)) +
                      QStringLiteral(", %1 samples at %2 Hz").arg(c.samples).arg(c.rate));
        // The band-passed preview shows the ECG's waves (R up to about 1000, the dip after it below -100), not
        // values rounded away before the rescale.
        EXPECT_GT(previewHigh, 500);
        EXPECT_LT(previewLow, -100);
        EXPECT_DOUBLE_EQ(gainMax, c.gainMax);
        EXPECT_EQ(infoTitle, c.fileInfoTitle);
        if (!c.fileInfoTitle.isEmpty()) {
            EXPECT_NE(std::find(info.begin(), info.end(), c.fileInfoRow), info.end())
                << c.fileInfoRow.first.toStdString();
        }

        const auto work = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
        EXPECT_EQ(work.trailer_rate, c.rate);
        EXPECT_EQ(work.SampleCount(), c.samples);
        EXPECT_EQ(S().rec.FormatCode, c.code);
        EXPECT_DOUBLE_EQ(S().rec.SampleRatio, c.rate / 500.0);
        EXPECT_TRUE(S().rec.start.StartTimeKnown);
        EXPECT_EQ(S().rec.start.RecordingDateText, c.dateText);
        EXPECT_EQ(S().rec.start.RecordingTimeText, c.timeText);
        EXPECT_DOUBLE_EQ(Ini().ReadFloat(c.section, "ECG gain", 0), c.gain);
        // The detection ran at the file's rate: the beats are 800 ms apart.
        const auto rr = form->rrSeries(1)->data();
        ASSERT_GE(rr->size(), 30);
        EXPECT_DOUBLE_EQ(rr->at(rr->size() / 2)->value, 800.0);
    }
}

// The med-NATIC import runs the detector with the med-NATIC set, whatever set was in use before.
TEST_F(LoggerWindowsTest, MedNaticDetectionUsesItsOwnDetectorSet) {
    prep::DetectorParamSets& d = S().settings.detector;
    d.MedNaticDetectorParams.ConstEv = 40;
    d.ActiveDetectorParams = d.StdDetectorParams;
    const Case c = Cases().back();
    const fs::path src = import_fixtures::Write(dataDir / c.fileName, c.bytes);
    prompts.openFiles = {QString::fromStdString(src.string())};
    prompts.openFilterIndexes = {*importer::FilterIndexOf(c.code)};
    prompts.dialogs = {[&](QDialog& dlg) {
        auto& f = dynamic_cast<ImportFrameDialog&>(dlg);
        f.findChild<common_ui::NumericEdit*>(QStringLiteral("FnpNumericEdit1"))->setValue(c.gain);
        f.Continue();
        return f.result();
    }};
    form->Open1Click();
    EXPECT_EQ(S().rec.FormatCode, 18);
    EXPECT_EQ(d.ActiveDetectorParams.ConstEv, 40);
    EXPECT_EQ(d.ActiveDetectorParams.ConstEvNN, d.MedNaticDetectorParams.ConstEvNN);
}

}  // namespace
