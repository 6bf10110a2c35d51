// The SON, VAGUS CVA and Dyna-Vision imports as a user meets them: File/Open, the format's dialog with its own
// labels and preview, "File Info", and "Continue", which converts the chosen channel and runs the detection at the
// file's rate.
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <map>

#include "prep/import/ui/file_info_dialog.h"
#include "prep/import/ui/import_dispatcher.h"
#include "prep/import/ui/import_frame_dialog.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/prep/import/son_cva_dyna_fixtures.h"
#include "tests/prep/import/ui/open_filters.h"
#include "tests/prep/shell/synthetic_ecg.h"
#include "tests/prep/import/ui/import_window_fixture.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;

using import_window_test::Rows;
using import_window_test::Shown;
using prep_import_ui::ImportFrameDialog;

// What the dialog showed and what its File Info window held.
struct SonCvaDynaSeen {
    QString caption, infoTitle;
    Rows particulars;
    // Filled with emplace, which leaves an existing entry alone, so a label repeated for several
    // channels keeps the value of its first row.
    std::map<QString, QString> info;  // first value of every label
    // Holds the labels in row order with their repeats, for tests that count how often one occurs.
    std::vector<QString> infoLabels;
    // The channel count is the maximum of the dialog's channel field, not a number read from the
    // file.
    int channels = 0, previewPoints = 0;
    QString previewError;
};

// Each test writes a file, lets the scripted dialogs run and then compares what was seen, the work
// file and the record with the values it put into the file.
class SonCvaDynaWindowsTest : public import_window_test::ImportWindowTest {
protected:
    // Opens `file` with filter `filter`; in the dialog picks `channel`, sets the zero line, looks at File Info, and
    // presses "Continue" (or "Back").
    SonCvaDynaSeen Open(const fs::path& file, int filter, int channel, int zeroAdj, bool pressContinue = true,
                        const QString& picture = {}) {
        SonCvaDynaSeen seen;
        prompts.openFiles = {QString::fromStdString(file.string())};
        prompts.openFilterIndexes = {filter};
        // This handler runs while Open1Click below is still executing, so the locals and
        // parameters it captures by reference are alive. The dynamic_cast to a reference throws if
        // some other dialog comes up.
        prompts.dialogs = {[&, this](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            seen.caption = f.windowTitle();
            auto* spin = f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"));
            // The channel is set before anything is read, since the particulars and the preview
            // depend on it. A spin box limits the value to its range, so a channel beyond the
            // maximum would silently become the last one.
            spin->setValue(channel);
            f.findChild<QSpinBox*>(QStringLiteral("SpinButton2"))->setValue(zeroAdj);
            f.findChild<QCheckBox*>(QStringLiteral("filtbox"))->setChecked(false);  // the work file as converted
            seen.channels = spin->maximum();
            seen.particulars = Shown(f.Particulars());
            seen.previewPoints = f.Chart()->graph(0)->dataCount();
            seen.previewError = f.PreviewError();
            // Queued before the File Info button is clicked, because it answers the dialog which
            // that click opens. It captures only seen, which outlives both handlers.
            prompts.dialogs.push_back([&seen](QDialog& d) {
                auto& info = dynamic_cast<prep_import_ui::FileInfoDialog&>(d);
                seen.infoTitle = info.windowTitle();
                for (int r = 0; r < info.Table()->rowCount(); ++r) {
                    const QString label = info.Table()->item(r, 0)->text();
                    seen.infoLabels.push_back(label);
                    seen.info.emplace(label, info.Table()->item(r, 1)->text());
                }
                return static_cast<int>(QDialog::Accepted);
            });
            f.findChild<QPushButton*>(QStringLiteral("FileInfoBtn"))->click();
            if (!picture.isEmpty()) {
                f.show();
                SavePicture(&f, picture);
            }
            if (pressContinue)
                f.Continue();
            else
                f.Back();
            return f.result();
        }};
        form->Open1Click();
        return seen;
    }

    // Returns the samples without the four trailer words that end a work file. The file must hold
    // at least those four words, since the subtraction would otherwise wrap round.
    std::vector<std::int16_t> WorkSamples() {
        auto words = prep::ReadAllWords(S().paths.EcgWorkFilePath);
        words.resize(words.size() - 4);
        return words;
    }

    // The detection ran at the right rate: the synthetic beats are 800 ms apart.
    void ExpectBeatsEvery800Ms() {
        // The tolerance of 4 ms allows for the sample grid: at 256 Hz a step is about 3.9 ms and
        // 800 ms are 204.8 samples, so an interval of 204 samples reads 796.9 ms and one of 205
        // reads 800.8 ms. A detection run at 500 Hz on such a file would give about 410 ms. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        const auto rr = form->rrSeries(1)->data();
        ASSERT_GE(rr->size(), 30);
        EXPECT_NEAR(rr->at(rr->size() / 2)->value, 800.0, 4.0);
    }
};

TEST_F(SonCvaDynaWindowsTest, VagusFileConvertsWithItsTestMarkers) {
    const auto ecg = prep_test::SyntheticEcg(256, 40);
    import_fixtures::CvaFile f;
    f.channels = 3;
    f.frames = 0;
    // The lengths count the values of all three channels: 3 * 256 * 30 = 23040 values are 30 s and
    // 3 * 256 * 10 = 7680 are 10 s, together the 40 s of the recording.
    f.tests = {{110, 3 * 256 * 30}, {120, 3 * 256 * 10}};
    import_fixtures::Bytes b;
    b.Text(f.Build());
    // The frames are appended here by hand, with constants around the ECG, so converting a
    // neighbouring channel would give a flat line instead of beats.
    for (std::int16_t v : ecg) b.I16(7).I16(v).I16(-7);
    const fs::path src = import_fixtures::Write(dataDir / "night.cva", b.str());
    import_fixtures::Write(dataDir / "night.evn", import_fixtures::CvaEvents({1, 1, 2}));

    const SonCvaDynaSeen seen = Open(src, kCvaFilter, 2, 10, true, QStringLiteral("import_cva_dialog.png"));
    EXPECT_EQ(seen.caption, QStringLiteral("VAGUS Format - night.cva"));
    EXPECT_EQ(seen.channels, 3);
    EXPECT_EQ(seen.previewPoints, 4000);
    EXPECT_EQ(seen.particulars, (Rows{{"Num. of channels:", "3"},
                                      {"Sampling rate:", "256 Hz"},
                                      {"Channel ID:", "EKG"},
                                      {"Patient:", "Doe JohnX"}}));
    EXPECT_EQ(seen.infoTitle, QStringLiteral("CVA File Information - night.cva"));
    EXPECT_EQ(seen.info.at("Duration (h:m:s)"), QStringLiteral("00:00:40.000"));
    EXPECT_EQ(seen.info.at("Number of Tests"), QStringLiteral("2"));
    EXPECT_EQ(seen.info.at("Event Markers File"), QStringLiteral("night.evn"));
    // Only the first 18 characters are compared: the test's code, its start at 0.00 and its length
    // of 30.0 s.
    EXPECT_EQ(seen.info.at("1").left(18), QStringLiteral("AFT110  0.00  30.0"));
    EXPECT_TRUE(seen.info.at("1").endsWith(QStringLiteral("2  Active Orthostatic Test")));

    // Channel 2 with a zero line of 10 % of 2048 steps: every sample is 204.8 higher.
    const auto work = WorkSamples();
    ASSERT_EQ(work.size(), ecg.size());
    EXPECT_EQ(work[0], 205);
    EXPECT_EQ(work[51], std::lround(ecg[51] + 204.8));
    EXPECT_EQ(prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath).trailer_rate, 256);
    EXPECT_EQ(Ini().ReadInt("VAGUS Format", "ECG channel", 0), 2);
    ExpectBeatsEvery800Ms();
    // One marker per test at its start.
    ASSERT_EQ(S().rec.markers.MarkerCount(), 2);
    // The second test starts where the first ends: 23040 values / (3 channels * 256 Hz) = 30 s.
    EXPECT_DOUBLE_EQ(S().rec.markers.MarkerTimes[1], 30.0);
    EXPECT_EQ(S().rec.markers.MarkerLabels[1].substr(0, 26), "AFT120  Valsalva Manoeuvre");
}

TEST_F(SonCvaDynaWindowsTest, SonFileOffersItsWaveformChannels) {
    const auto ecg = prep_test::SyntheticEcg(500, 40);
    import_fixtures::SonFile f;
    import_fixtures::SonChannelSpec events;
    events.kindWord = 3;
    events.title = "Keys";
    // The event channel comes first in the file, so the first "Data Type:" row, the one the info
    // map keeps, is the one for this channel.
    events.blocks = {{1, 2, 3}};
    import_fixtures::SonChannelSpec resp;
    resp.title = "Resp";
    // Divisor times rate is 10000 for both waveform channels: 40 * 250 here and 20 * 500 for the
    // ECG.
    resp.divisor = 40;  // 250 Hz
    resp.blocks = {std::vector<int>(5000, 0)};
    import_fixtures::SonChannelSpec heart;
    heart.title = "ECG II";
    heart.comment = "lead II";
    heart.divisor = 20;  // 500 Hz
    // The expected sample further down has no factor of 2, so this scale must not change the
    // converted steps.
    heart.scale = 2;
    // Drops whatever blocks the spec starts with, so that the channel holds only the ones pushed
    // below.
    heart.blocks.clear();
    // The full range of a channel becomes 4096 steps: stored values 16 times the work file's.
    for (std::size_t i = 0; i < ecg.size(); i += 1500) {
        std::vector<int> block;
        // The inner limit cuts the last block short: 20000 samples make 13 blocks of 1500 and one
        // of 500.
        for (std::size_t j = i; j < std::min(ecg.size(), i + 1500); ++j) block.push_back(ecg[j] * 16);
        heart.blocks.push_back(block);
    }
    f.channels = {events, resp, heart};
    const fs::path src = import_fixtures::Write(dataDir / "night.smr", f.Build());

    // Channel 2 counts waveform channels only, so it is the ECG, although that is the third
    // channel in the file.
    const SonCvaDynaSeen seen = Open(src, kSonFilter, 2, 0, true, QStringLiteral("import_son_dialog.png"));
    EXPECT_EQ(seen.caption, QStringLiteral("SON Format File - night.smr"));
    EXPECT_EQ(seen.channels, 2);  // the event channel is not offered
    EXPECT_EQ(seen.particulars, (Rows{{"Num. of channels:", "2"},
                                      {"Samp. rate:", "500.00 Hz"},
                                      {"Channel ID:", "ECG II"},
                                      {"Comment:", "lead II"}}));
    EXPECT_EQ(seen.infoTitle, QStringLiteral("SMR File Information - night.smr"));
    EXPECT_EQ(seen.info.at("Number of Channels"), QStringLiteral("3"));
    EXPECT_EQ(seen.info.at("Data Type:"), QStringLiteral("EventRise"));
    EXPECT_EQ(std::count(seen.infoLabels.begin(), seen.infoLabels.end(), QStringLiteral("Range:")), 3);
    EXPECT_EQ(seen.info.at("Comment"), QStringLiteral("demo recording"));

    const auto work = WorkSamples();
    ASSERT_EQ(work.size(), ecg.size());
    // A stored value of 1600, for instance, gives 1600 * 4096 / 65535 = 100.0015 and is rounded to
    // 100.
    EXPECT_EQ(work[51], std::lround(ecg[51] * 16 * 4096.0 / 65535));
    EXPECT_EQ(prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath).trailer_rate, 500);
    ExpectBeatsEvery800Ms();
    EXPECT_EQ(S().rec.start.RecordingDateText, "2-10-2004");
    EXPECT_EQ(S().rec.start.RecordingTimeText, "8:15:30");
}

TEST_F(SonCvaDynaWindowsTest, SonDemoFileShowsItsWaveformChannel) {
    const fs::path src = fs::path(QUMO_SHARED_DATA) / "son" / "Blood_Pressure_Waveform.smr";
    if (!fs::exists(src)) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    // Leaves with "Back", so this test checks only the dialog and the File Info window and
    // converts nothing.
    const SonCvaDynaSeen seen = Open(src, kSonFilter, 1, 0, false);
    EXPECT_TRUE(seen.previewError.isEmpty()) << seen.previewError.toStdString();
    EXPECT_EQ(seen.previewPoints, 4000);
    // Rows are picked by position, in the order the previous test spells out: channel count, rate,
    // channel ID, comment.
    EXPECT_EQ(seen.particulars[1], (std::pair<QString, QString>{"Samp. rate:", "500.00 Hz"}));
    EXPECT_EQ(seen.particulars[2], (std::pair<QString, QString>{"Channel ID:", "AP WAVE"}));
    EXPECT_EQ(seen.info.at("Units:"), QStringLiteral("mmHG"));
}

TEST_F(SonCvaDynaWindowsTest, DynaVisionFileConvertsTheChosenSignal) {
    const auto ecg = prep_test::SyntheticEcg(500, 40);
    import_fixtures::DynaFile f;
    f.samples = static_cast<std::int64_t>(ecg.size());
    // Signals are numbered from 0 here and from 1 in the dialog, so k == 1 is the channel 2 chosen
    // below. The other signals are constant.
    f.value = [&ecg](int k, std::int64_t t) { return k == 1 ? ecg[static_cast<std::size_t>(t)] + 100 : k; };
    const fs::path src = import_fixtures::Write(dataDir / "night.xml", f.Build());
    // Has to be stored before the file is opened. It cancels the 100 added to the signal above, so
    // the work file holds the plain ECG values again.
    Ini().WriteInt("DynaVision Format", "baseline", 100);

    const SonCvaDynaSeen seen = Open(src, kDynaFilter, 2, 0, true, QStringLiteral("import_dyna_dialog.png"));
    EXPECT_EQ(seen.caption, QStringLiteral("Dyna-Vision Format - night.xml"));
    EXPECT_EQ(seen.channels, 12);
    EXPECT_EQ(seen.previewPoints, 1000);
    EXPECT_EQ(seen.particulars, (Rows{{"Num. of channels:", "12"},
                                      {"Sampling rate:", "500 Hz"},
                                      {"Signal Name:", "II"},
                                      {"Unit:", "uV"},
                                      {"Description:", "Lead II"}}));
    EXPECT_EQ(seen.infoTitle, QStringLiteral("Dyna-Vision File Information"));
    EXPECT_EQ(seen.info.at("Record Created (date)"), QStringLiteral("2004/02/10"));
    EXPECT_EQ(seen.info.at("Record Created (time)"), QStringLiteral("08:30:15"));
    EXPECT_EQ(seen.info.at("XML version"), QStringLiteral("1.01"));
    // The creation date of a freshly written file changes with each run, so the test asks only
    // that there is one.
    EXPECT_FALSE(seen.info.at("File Created (date)").isEmpty());

    // The baseline of the settings is taken from every value.
    const auto work = WorkSamples();
    ASSERT_EQ(work.size(), ecg.size());
    EXPECT_EQ(work[51], ecg[51]);
    EXPECT_EQ(prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath).trailer_rate, 500);
    ExpectBeatsEvery800Ms();
}

// A file of fewer than 3200 lines: the dialog says so and offers only "Back".
TEST_F(SonCvaDynaWindowsTest, ShortDynaVisionFileOffersOnlyBack) {
    import_fixtures::DynaFile f;
    f.samples = 1000;
    const fs::path src = import_fixtures::Write(dataDir / "short.xml", f.Build());
    prompts.openFiles = {QString::fromStdString(src.string())};
    prompts.openFilterIndexes = {kDynaFilter};
    QString error;
    // Starts as true, the opposite of the expected value, so the test fails if the dialog handler
    // never runs.
    bool continueEnabled = true;
    prompts.dialogs = {NoteRefusalAndGoBack(error, continueEnabled)};
    form->Open1Click();
    EXPECT_EQ(error, QStringLiteral("Data file is too short."));
    EXPECT_FALSE(continueEnabled);
    // Going back from the refused file must leave the form without a loaded record.
    EXPECT_FALSE(S().rec.Loaded());
}

}  // namespace
