// The AcqKnowledge and CODAS windows as a user meets them: File/Open on a public recording, the preview of the
// chosen channel with the header's labels, File Info, and "Continue", which converts the channel with its markers
// and starts the detection at the file's rate.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

#include "prep/import/ui/acq_window.h"
#include "prep/import/ui/windaq_window.h"
#include "prep/import/ui/file_info_dialog.h"
#include "prep/import/ui/import_dispatcher.h"
#include "prep/import/ui/import_frame_dialog.h"
#include "prep/shell/markers.h"
#include "prep/shell/rr_work_file.h"
#include "tests/prep/import/acq_wdq_fixtures.h"
#include "tests/prep/import/ui/import_window_fixture.h"
#include "tests/prep/import/ui/open_filters.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;

using import_window_test::Rows;
using import_window_test::Shown;
using prep_import_ui::ImportFrameDialog;

fs::path SharedData() { return fs::path(QUMO_SHARED_DATA); }

QString Cell(const Rows& rows, const QString& label) {
    for (const auto& [l, v] : rows)
        if (l == label) return v;
    return QStringLiteral("<none>");
}

class AcqWdqWindowTest : public import_window_test::ImportWindowTest {
protected:
    // The public file copied beside the user's recordings; empty when the public folder is absent.
    fs::path Source(const char* folder, const char* name) {
        const fs::path from = SharedData() / folder / name;
        if (!fs::exists(from)) return {};
        fs::copy_file(from, dataDir / name);
        return dataDir / name;
    }
    // Picks `channel`, reads the labels and the File Info window, saves a picture and presses "Continue".
    std::function<int(QDialog&)> Dialog(int channel, const QString& picture, bool filter = true) {
        return [=, this](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            caption = f.windowTitle();
            infoLine = f.findChild<QLabel*>(QStringLiteral("InfoLabel"))->text();
            f.findChild<QCheckBox*>(QStringLiteral("filtbox"))->setChecked(filter);
            f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"))->setValue(channel);
            EXPECT_TRUE(f.PreviewError().isEmpty()) << f.PreviewError().toStdString();
            previewPoints = f.Chart()->graph(0)->dataCount();
            particulars = Shown(f.Particulars());
            ReadFileInfo(f, infoTitle, fileInfo);
            f.show();
            SavePicture(&f, picture);
            f.Continue();
            return f.result();
        };
    }
    QString caption, infoTitle, infoLine;
    int previewPoints = 0;
    Rows particulars, fileInfo;
};

TEST_F(AcqWdqWindowTest, AcqKnowledgeRecordingPreviewsConvertsWithMarkersAndDetects) {
    const fs::path src = Source("acq", "physio-3.9.1.acq");
    if (src.empty()) GTEST_SKIP() << "public recordings not present at " << SharedData();
    prompts.openFiles = {QString::fromStdString(src.string())};
    prompts.openFilterIndexes = {kAcqFilter};
    prompts.dialogs = {Dialog(2, QStringLiteral("import_acq_dialog.png"))};
    form->Open1Click();

    EXPECT_EQ(caption, QStringLiteral("AcqKnowledge Format - physio-3.9.1.acq"));
    EXPECT_EQ(previewPoints, 4000);
    EXPECT_EQ(particulars, (Rows{{"Num. of channels:", "4"},
                                 {"Sampling rate:", "1000 Hz"},
                                 {"Channel ID:", "4"},
                                 {"Comment text:", "EKG - ERS100C"},
                                 {"Units text:", "mV"}}));
    EXPECT_EQ(infoTitle, QStringLiteral("ACQ File Information"));
    EXPECT_EQ(Cell(fileInfo, "Selected channel"), QStringLiteral("2"));
    EXPECT_EQ(Cell(fileInfo, "Number of channels"), QStringLiteral("4"));
    EXPECT_EQ(Cell(fileInfo, "Sampling frequency"), QStringLiteral("2000 Hz"));
    EXPECT_EQ(Cell(fileInfo, "Number of samples"), QStringLiteral("61893"));
    EXPECT_EQ(Cell(fileInfo, "Data type"), QStringLiteral("binary"));
    EXPECT_EQ(Cell(fileInfo, "Duration (h:m:s)"), QStringLiteral("00 : 01 : 01.893"));
    EXPECT_EQ(Cell(fileInfo, "File version"), QStringLiteral(""));

    // The EKG channel runs at half the base rate: converted and detected at 1000 Hz.
    const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
    EXPECT_EQ(info.trailer_rate, 1000);
    EXPECT_EQ(info.SampleCount(), 61893);
    EXPECT_EQ(S().rec.FormatCode, 8);
    const auto rr = form->rrSeries(1)->data();
    ASSERT_GE(rr->size(), 20);
    std::vector<double> intervals;
    for (int i = 0; i < rr->size(); ++i) intervals.push_back(rr->at(i)->value);
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    EXPECT_GT(intervals[intervals.size() / 2], 500.0);  // a resting heart at its own rate, not at twice or half it
    EXPECT_LT(intervals[intervals.size() / 2], 1300.0);
    // The recording's ten markers, at the base rate: "Breathe In" at sample 8618 of 2000 Hz.
    ASSERT_EQ(S().rec.markers.MarkerCount(), 10);
    EXPECT_DOUBLE_EQ(S().rec.markers.MarkerTimes[1], 4.309);
    EXPECT_EQ(S().rec.markers.MarkerLabels[1], "Breathe In");
    EXPECT_EQ(Ini().ReadInt("AcqKnowledge Format", "ECG channel", 0), 2);
}

TEST_F(AcqWdqWindowTest, WinDaqRecordingPreviewsConvertsWithMarkersAndDetects) {
    const fs::path src = Source("windaq", "AUTO.WDQ");
    if (src.empty()) GTEST_SKIP() << "public recordings not present at " << SharedData();
    prompts.openFiles = {QString::fromStdString(src.string())};
    prompts.openFilterIndexes = {kWdqFilter};
    // 9 Hz: the preview cannot band-pass and says so; the detection runs unfiltered and finds no R wave, so the
    // converted channel and its markers are seen in the import folder when the window has converted them.
    const fs::path stage = S().paths.WorkDir / prep::kImportFolderName;
    prep::EcgFileInfo info;
    prep::MarkerList markers;
    prompts.dialogs = {[&, dialog = Dialog(2, QStringLiteral("import_wdq_dialog.png"), false)](QDialog& d) {
        const int result = dialog(d);
        info = prep::InspectEcgWorkFile(stage / prep::kEcgWorkFileName);
        markers = prep::LoadMarkerWorkFile(stage / prep::kMarkerWorkFileName).markers;
        return result;
    }};
    form->Open1Click();
    EXPECT_TRUE(infoLine.contains(QStringLiteral("half the sampling rate"))) << infoLine.toStdString();

    EXPECT_EQ(caption, QStringLiteral("CODAS Format - AUTO.WDQ"));
    EXPECT_EQ(previewPoints, 4000);
    EXPECT_EQ(particulars, (Rows{{"Num. of channels:", "6"},
                                 {"Sampling rate:", "9 Hz"},
                                 {"User Annotation:", "GEAR POSITION"},
                                 {"Units text:", "VOLT"}}));
    EXPECT_EQ(infoTitle, QStringLiteral("CODAS File Information"));
    EXPECT_EQ(Cell(fileInfo, "ECG channel"), QStringLiteral("2"));
    EXPECT_EQ(Cell(fileInfo, "Num. of Channels"), QStringLiteral("6"));
    EXPECT_EQ(Cell(fileInfo, "Sampling Frequency"), QStringLiteral("9.375 Hz"));
    EXPECT_EQ(Cell(fileInfo, "Num. of Event Markers"), QStringLiteral("6"));
    EXPECT_EQ(Cell(fileInfo, "Number of samples"), QStringLiteral("4067"));
    EXPECT_EQ(Cell(fileInfo, "Duration (h:m:s)"), QStringLiteral("00 : 07 : 13.813"));

    EXPECT_EQ(info.trailer_rate, 9);
    EXPECT_EQ(info.SampleCount(), 4067);
    ASSERT_EQ(markers.MarkerCount(), 6);
    EXPECT_EQ(markers.MarkerLabels[0], "begin test");
    EXPECT_NEAR(markers.MarkerTimes[0], 198 * 0.10666666666666667, 1e-6);
    EXPECT_EQ(Ini().ReadInt("General", "default format", 0), 11);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("No R waves were found in this recording.")));
    EXPECT_FALSE(S().rec.Loaded());
    EXPECT_FALSE(fs::exists(stage));
    // The start the window hands on with the work file: opened at 650303135 s, 56735 s into its day.
    prep_import_ui::FrameConfig c;
    prep_import_ui::ConfigureWdqFrame(c, src);
    EXPECT_EQ(c.startTexts(*c.open(importer::TImportSettings{})).second, "15:45:35");
}

// No channel holds a preview's worth of samples: the window says "Data file is too short." and offers only
// "Back" (File Info too is disabled); a file whose first channel is short but whose second is long enough opens on the
// second.
TEST_F(AcqWdqWindowTest, ShortAcqKnowledgeFileOffersOnlyBack) {
    import_fixtures::AcqFile acq;
    acq.channels[0].samples = 3999;
    const fs::path shortFile = import_fixtures::Write(dataDir / "short.acq", acq.Bytes());
    prep_import_ui::FrameConfig c;
    prep_import_ui::ConfigureAcqFrame(c, shortFile);
    const importer::ImportTargets targets{S().paths.EcgWorkFilePath, S().paths.WorkDir / "Temp.ema"};
    importer::TImportSettings s;
    {
        ImportFrameDialog f(c, s, targets);
        EXPECT_EQ(f.PreviewError(), QStringLiteral("Data file is too short."));
        EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("OKBtn"))->isEnabled());
        EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("FileInfoBtn"))->isEnabled());
    }
    acq.channels.push_back(import_fixtures::AcqChannelSpec{});
    acq.channels[1].samples = 8000;
    acq.channels[1].comment = "EKG";
    const fs::path mixed = import_fixtures::Write(dataDir / "mixed.acq", acq.Bytes());
    prep_import_ui::FrameConfig m;
    prep_import_ui::ConfigureAcqFrame(m, mixed);
    s.EcgChannel = 2;
    ImportFrameDialog f(m, s, targets);
    EXPECT_TRUE(f.PreviewError().isEmpty()) << f.PreviewError().toStdString();
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("FileInfoBtn"))->isEnabled());
    EXPECT_EQ(Cell(Shown(f.Particulars()), "Comment text:"), QStringLiteral("EKG"));
    // The zero line counts in per cent of the half range: 10 % is 204.8 work-file units.
    f.findChild<QSpinBox*>(QStringLiteral("SpinButton2"))->setValue(10);
    f.Continue();
    EXPECT_EQ(prep::InspectEcgWorkFile(targets.ecgWorkFile).SampleCount(), 8000);
    const double first = acq.stored(1, 0) * acq.channels[1].amplitudeScale * 2048 + 204.8;
    EXPECT_EQ(prep::ReadAllWords(targets.ecgWorkFile).at(0), importer::MapSample(first, {}));
}

}  // namespace
