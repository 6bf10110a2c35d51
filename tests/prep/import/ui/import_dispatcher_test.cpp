#include "prep/import/ui/import_dispatcher.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QSpinBox>
#include <QTimer>

#include <fstream>

#include "common/ui/numeric_edit.h"
#include "prep/import/interleaved_reader.h"
#include "prep/import/ui/file_info_dialog.h"
#include "prep/import/ui/import_frame_dialog.h"
#include "prep/shell/rr_work_file.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/import/ui/open_filters.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;

using prep_import_ui::ImportFrameDialog;
using prep_import_ui::TExForm;

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ImportDispatcherTest : public prep_test::PrepFormTest {
protected:
    void SetUp() override {
        PrepFormTest::SetUp();
        prep_import_ui::InstallImportDispatcher(parts);
        Start(edition);
    }
    // The synthetic ECG (30 s of 800 ms beats) at `rate` as a one-channel binary file, inverted and halved.
    fs::path BinarySource(int rate) {
        import_fixtures::Bytes b;
        for (std::int16_t v : prep_test::SyntheticEcg(rate, 30)) b.I16(-v / 2);
        return import_fixtures::Write(dataDir / "night.bfd", b.str());
    }
    // 30 s of a flat channel at 250 Hz, in which the detection finds no R wave.
    fs::path FlatSource() {
        import_fixtures::Bytes flat;
        for (int i = 0; i < 250 * 30; ++i) flat.I16(0);
        return import_fixtures::Write(dataDir / "flat.bfd", flat.str());
    }
    // Dialog handler: sets the rate, gain and polarity, then presses a button.
    static std::function<int(QDialog&)> Frame(int rate, bool pressContinue,
                                              std::function<void(ImportFrameDialog&)> more = {}) {
        return [=](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            f.findChild<common_ui::NumericEdit*>(QStringLiteral("PBNumEdit2"))->setValue(rate);
            f.findChild<common_ui::NumericEdit*>(QStringLiteral("FnpNumericEdit1"))->setValue(2.0);
            f.findChild<QCheckBox*>(QStringLiteral("invbox"))->setChecked(true);
            f.Reload();
            if (more) more(f);
            if (pressContinue)
                f.Continue();
            else
                f.Back();
            return f.result();
        };
    }
};

TEST_F(ImportDispatcherTest, BinaryFileThroughTheDialogWritesTheWorkFileAndSettingsAndRunsTheDetection) {
    const fs::path src = BinarySource(250);
    prompts.openFiles = {QString::fromStdString(src.string())};
    prompts.openFilterIndexes = {kBinaryFilter};
    QString caption;
    std::size_t previewPoints = 0;
    prompts.dialogs = {Frame(250, true, [&](ImportFrameDialog& f) {
        caption = f.windowTitle();
        previewPoints = static_cast<std::size_t>(f.Chart()->graph(0)->dataCount());
        f.show();
        SavePicture(&f, QStringLiteral("import_binary_dialog.png"));
    })};
    form->Open1Click();
    EXPECT_EQ(caption, QStringLiteral("One Channel Binary Format - night.bfd"));
    EXPECT_EQ(previewPoints, 4000u);
    const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
    EXPECT_EQ(info.trailer_rate, 250);
    EXPECT_EQ(info.SampleCount(), 250 * 30);
    EXPECT_EQ(Ini().ReadInt("BIN Format", "sampling rate", 0), 250);
    EXPECT_DOUBLE_EQ(Ini().ReadFloat("BIN Format", "ECG gain", 0), 2.0);
    EXPECT_TRUE(Ini().ReadBool("BIN Format", "invert", false));
    EXPECT_EQ(Ini().ReadInt("General", "default format", 0), 2);
    EXPECT_EQ(S().rec.FormatCode, 2);
    // The detection ran at 250 Hz: the beats are 800 ms apart (at any other rate they would not be).
    const auto rr = form->rrSeries(1)->data();
    ASSERT_GE(rr->size(), 30);
    EXPECT_DOUBLE_EQ(rr->at(0)->value, 800.0);
    EXPECT_DOUBLE_EQ(rr->at(rr->size() / 2)->value, 800.0);
    EXPECT_TRUE(fs::exists(src));  // "No" is the delete choice of a fresh installation
}

TEST_F(ImportDispatcherTest, ARawRecordingCopiedUnchangedLosesItsHeadersBeforeTheDetection) {
    // A raw recording: a 269-byte header whose bytes 56..60 sum to 536, then blocks of 15 header bytes and 2000
    // values, here the synthetic ECG times 16.
    const std::vector<std::int16_t> ecg = prep_test::SyntheticEcg(500, 30);
    import_fixtures::Bytes b;
    for (int i = 0; i < 269; ++i) b.U8(i >= 55 && i < 60 ? (i == 59 ? 108 : 107) : 0);
    const std::size_t blocks = ecg.size() / 2000;
    for (std::size_t k = 0; k < blocks; ++k) {
        for (int i = 0; i < 15; ++i) b.U8(0);
        for (std::size_t i = 0; i < 2000; ++i) b.I16(static_cast<std::int16_t>(ecg[k * 2000 + i] * 16));
    }
    const fs::path src = import_fixtures::Write(dataDir / "night.raw", b.str());
    const auto sourceBytes = static_cast<std::int64_t>(fs::file_size(src));
    for (const double gain : {1.0, 2.0}) {
        prompts.openFiles = {QString::fromStdString(src.string())};
        prompts.openFilterIndexes = {kBinaryFilter};
        prompts.dialogs = {[gain](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            f.findChild<common_ui::NumericEdit*>(QStringLiteral("PBNumEdit2"))->setValue(500);
            f.findChild<common_ui::NumericEdit*>(QStringLiteral("FnpNumericEdit1"))->setValue(gain);
            f.findChild<QCheckBox*>(QStringLiteral("invbox"))->setChecked(false);
            f.Reload();
            f.Continue();
            return f.result();
        }};
        form->Open1Click();
        const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
        EXPECT_EQ(info.trailer_rate, 500) << gain;
        if (gain == 1.0) {
            EXPECT_EQ(info.SampleCount(), static_cast<std::int64_t>(blocks * 2000));
            const auto rr = form->rrSeries(1)->data();
            ASSERT_GE(rr->size(), 20);
            EXPECT_NEAR(rr->at(rr->size() / 2)->value, 800.0, 4.0);
        } else {
            // Rescaled samples are no copy of the source: nothing in them is taken for a header.
            EXPECT_EQ(info.SampleCount(), sourceBytes / 2);
        }
    }
}

TEST_F(ImportDispatcherTest, BackRestoresTheSectionAndReturnsToTheOpenDialog) {
    const fs::path src = BinarySource(500);
    const auto rateBefore = Ini().ReadInt("BIN Format", "sampling rate", -1);
    prompts.openFiles = {QString::fromStdString(src.string()), QString()};
    prompts.openFilterIndexes = {kBinaryFilter};
    prompts.dialogs = {Frame(321, false)};
    form->Open1Click();
    EXPECT_EQ(prompts.openFilterShown.size(), 2u);  // the Open dialog again, with the format preselected
    EXPECT_EQ(prompts.openFilterShown.back(), kBinaryFilter);
    EXPECT_EQ(Ini().ReadInt("BIN Format", "sampling rate", -1), rateBefore);
    EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
}

// The import folder is made when a conversion starts, and an Open that stops in its window leaves none behind, with
// or without a conversion begun, even where something was left in it before.
TEST_F(ImportDispatcherTest, AnOpenStoppedInItsWindowLeavesNoImportFolder) {
    const fs::path stage = S().paths.WorkDir / prep::kImportFolderName;
    import_fixtures::Bytes b;
    for (int i = 0; i < 400000; ++i) b.I16(i % 1000);
    const fs::path src = import_fixtures::Write(dataDir / "long.bfd", b.str());
    const struct {
        const char* name;
        bool leftover;    // a partial file of an earlier import lies in the folder when the Open starts
        bool convert;     // "Continue" is pressed, and "Back" during the conversion cancels it
        bool folderSeen;  // the window sees the import folder
    } cases[] = {
        {"Back", false, false, false},
        {"a cancelled conversion", false, true, true},
        {"Back, with a leftover", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.leftover) {
            fs::create_directories(stage);
            test_support::WriteText(stage / "Temp1.tmp.k3Xq9z.tmp", "partial");
        }
        prompts.openFiles = {QString::fromStdString(src.string()), QString()};
        prompts.openFilterIndexes = {kBinaryFilter};
        bool seen = false;
        prompts.dialogs = {[&](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            if (c.convert) {
                QTimer::singleShot(0, &f, [&f] { f.Back(); });
                f.Continue();
            }
            seen = fs::exists(stage);
            f.Back();
            return f.result();
        }};
        form->Open1Click();
        EXPECT_EQ(seen, c.folderSeen);
        EXPECT_EQ(prompts.openFilterShown.size(), 2u);  // the window was left with "Back", the Open dialog cancelled
        EXPECT_FALSE(fs::exists(stage));
        EXPECT_FALSE(S().rec.Loaded());
        prompts.openFilterShown.clear();
    }
}

TEST_F(ImportDispatcherTest, RejectedFileShowsTheWrongFileWindowThenTheOpenDialog) {
    const fs::path bad = import_fixtures::Write(dataDir / "bad.csv", "a,b\n");
    prompts.openFiles = {QString::fromStdString(bad.string()), QString()};
    prompts.openFilterIndexes = {kCsvFilter};
    QString shown;
    prompts.dialogs = {[&](QDialog& d) {
        shown = dynamic_cast<TExForm&>(d).Texts();
        return QDialog::Accepted;
    }};
    form->Open1Click();
    EXPECT_EQ(shown, QStringLiteral("Selected file is not a Cardiax\u2122 CSV format compatible file.\n"
                                    "The example file is not included in the downloaded package."));
    EXPECT_EQ(prompts.openFilterShown.size(), 2u);
    EXPECT_EQ(prompts.beeps, 1);
}

// Another edition names its example file.
class ImportDispatcherEditionA : public ImportDispatcherTest {
protected:
    void SetUp() override {
        edition = 'a';
        ImportDispatcherTest::SetUp();
    }
};

TEST_F(ImportDispatcherEditionA, WrongFileWindowPointsToTheExample) {
    const fs::path bad = import_fixtures::Write(dataDir / "bad.csv", "a,b\n");
    prompts.openFiles = {QString::fromStdString(bad.string()), QString()};
    prompts.openFilterIndexes = {kCsvFilter};
    QString shown;
    prompts.dialogs = {[&](QDialog& d) {
        shown = dynamic_cast<TExForm&>(d).Texts();
        d.show();
        SavePicture(&d, QStringLiteral("import_wrong_file.png"));
        return QDialog::Accepted;
    }};
    form->Open1Click();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Selected file is not a Cardiax\u2122 CSV format compatible file.\n")))
        << shown.toStdString();
    EXPECT_TRUE(
        shown.contains(QStringLiteral("The file format should be identical to the format of the example file")));
}

TEST_F(ImportDispatcherTest, CancelledConversionLeavesThePreviousWorkFile) {
    ASSERT_TRUE(form->RunDetection(Synthetic()));
    const std::string before = ReadBytes(S().paths.EcgWorkFilePath);
    // A long source so that the conversion reports progress more than once.
    import_fixtures::Bytes b;
    for (int i = 0; i < 400000; ++i) b.I16(i % 1000);
    const fs::path src = import_fixtures::Write(dataDir / "long.bfd", b.str());
    prompts.openFiles = {QString::fromStdString(src.string()), QString()};
    prompts.openFilterIndexes = {kBinaryFilter};
    prompts.dialogs = {[](QDialog& d) {
        auto& f = dynamic_cast<ImportFrameDialog&>(d);
        // "Back" pressed while the conversion runs: the first progress event cancels it.
        QTimer::singleShot(0, &f, [&f] { f.Back(); });
        f.Continue();
        const bool stillOpen = f.result() != QDialog::Accepted;
        f.Back();  // and once more to leave the dialog
        return stillOpen ? f.result() : QDialog::Accepted;
    }};
    form->Open1Click();
    EXPECT_EQ(ReadBytes(S().paths.EcgWorkFilePath), before);
    EXPECT_EQ(S().rec.FormatCode, 4);  // the recording of before is still loaded
}

// An import that converts but whose detection finds no R wave (a flat channel) leaves the recording in hand as it
// was, with its edits, work files and view, and says so; the next import then replaces it.
TEST_F(ImportDispatcherTest, AnImportWithoutRWavesKeepsTheRecordingInHand) {
    prompts.openFiles = {QString::fromStdString(BinarySource(250).string())};
    prompts.openFilterIndexes = {kBinaryFilter};
    prompts.dialogs = {Frame(250, true)};
    form->Open1Click();
    ASSERT_TRUE(S().rec.Loaded());
    ASSERT_TRUE(S().DeleteBeat(S().rec.beats.BeatTime[3]));
    const std::int64_t beats = S().rec.beats.BeatCount();
    const fs::path work = S().paths.WorkDir;
    const std::string ecg = ReadBytes(work / prep::kEcgWorkFileName), rr = ReadBytes(work / prep::kRrWorkFileName);
    const QString caption = form->windowTitle();
    prompts.messages.clear();

    prompts.openFiles = {QString::fromStdString(FlatSource().string())};
    prompts.openFilterIndexes = {kBinaryFilter};
    prompts.dialogs = {Frame(250, true)};
    form->Open1Click();
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(prompts.Texts()[0],
              QStringLiteral("No R waves were found in this recording.\n\nCheck the polarity, the gain and the filter "
                             "settings of the import and convert it again.\n\nThe recording loaded before stays as it "
                             "was."));
    EXPECT_EQ(S().rec.beats.BeatCount(), beats);
    EXPECT_TRUE(S().rec.edited);
    EXPECT_EQ(S().paths.SourceFilePath, dataDir / "night.bfd");
    EXPECT_EQ(ReadBytes(work / prep::kEcgWorkFileName), ecg);
    EXPECT_EQ(ReadBytes(work / prep::kRrWorkFileName), rr);
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_TRUE(Chart(1)->isVisible());
    EXPECT_EQ(form->rrSeries(1)->data()->size(), beats + 1);  // the detected list

    prompts.openFiles = {QString::fromStdString(BinarySource(250).string())};
    prompts.openFilterIndexes = {kBinaryFilter};
    prompts.dialogs = {Frame(250, true)};
    form->Open1Click();
    EXPECT_EQ(S().rec.beats.BeatCount(), beats + 1);
    EXPECT_FALSE(S().rec.edited);
    EXPECT_FALSE(fs::exists(work / prep::kImportFolderName));
}

// "Delete Source File" is asked in the window after the conversion, but the source goes only once the import has
// committed: a flat channel, in which the detection finds no R wave, leaves its file where it was, so that the
// recording is not lost from disk with the import folder; a channel with beats takes its file with the commit.
TEST_F(ImportDispatcherTest, TheSourceChosenForDeletionGoesOnlyWithTheCommittedImport) {
    struct Case {
        const char* name;
        const char* choice;  // the delete answer chosen in the window; "Ask me!" is answered Yes
        bool beats;          // the channel holds R waves
    };
    const Case cases[] = {
        {"Yes, no R wave", "Yes", false},
        {"Ask me!, no R wave", "Ask me!", false},
        {"Yes, beats", "Yes", true},
        {"Ask me!, beats", "Ask me!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path src = c.beats ? BinarySource(250) : FlatSource();
        const bool ask = std::string(c.choice) == "Ask me!";
        if (ask) prompts.answers = {common_ui::Yes};
        prompts.messages.clear();
        prompts.openFiles = {QString::fromStdString(src.string())};
        prompts.openFilterIndexes = {kBinaryFilter};
        prompts.dialogs = {Frame(250, true, [&](ImportFrameDialog& f) {
            for (QRadioButton* b : f.findChildren<QRadioButton*>())
                if (b->text() == QString::fromLatin1(c.choice)) b->setChecked(true);
        })};
        form->Open1Click();
        // The source is named as it is written ("night.bfd"), not in capitals.
        EXPECT_EQ(prompts.Texts().contains(QStringLiteral("Do you really want to delete %1?")
                                               .arg(QString::fromStdString(src.filename().string()))),
                  ask);
        EXPECT_EQ(S().rec.Loaded(), c.beats);
        EXPECT_EQ(fs::exists(src), !c.beats);
        EXPECT_FALSE(fs::exists(S().paths.WorkDir / prep::kImportFolderName));
        fs::remove(src);
    }
}

// A format's own labels follow the chosen channel, "File Info" shows the header facts, and the markers go into
// the marker work file together with the ECG work file.
TEST_F(ImportDispatcherTest, FrameShowsParticularsFileInfoAndWritesMarkers) {
    const auto ecg = prep_test::SyntheticEcg(250, 30);
    import_fixtures::Bytes b;
    for (std::int16_t v : ecg) b.I16(0).I16(v);
    const fs::path src = import_fixtures::Write(dataDir / "two.raw", b.str());
    prep_import_ui::FrameConfig c;
    c.caption = QStringLiteral("Test Format - two.raw");
    c.formCaption = QStringLiteral("Test Format");
    c.source = src;
    c.channelSpin = true;
    c.open = [src](const importer::TImportSettings&) { return importer::OpenInterleavedInt16(src, 0, 2, 250); };
    c.particulars = [](const importer::AcquisitionReader& r, int channel) {
        return std::vector<prep_import_ui::InfoRow>{
            {QStringLiteral("Num. of channels:"), QString::number(r.Channels().size())},
            {QStringLiteral("Channel ID:"), QStringLiteral("CH%1").arg(channel + 1)}};
    };
    c.fileInfoTitle = QStringLiteral("Test File Information");
    c.fileInfo = [](const importer::AcquisitionReader& r) {
        return std::vector<prep_import_ui::InfoRow>{
            {QStringLiteral("Samples:"), QString::number(r.Channels()[0].sampleCount)}};
    };
    c.markers = [](const importer::AcquisitionReader&) {
        return std::vector<importer::ImportMarker>{{12500.5, "Apnea\tstart"}};
    };
    importer::TImportSettings s;
    s.EcgChannel = 1;
    const importer::ImportTargets targets{S().paths.EcgWorkFilePath, S().paths.WorkDir / "import.ema"};
    ImportFrameDialog f(c, s, targets);
    ASSERT_TRUE(f.PreviewError().isEmpty()) << f.PreviewError().toStdString();
    using Rows = std::vector<std::pair<QString, QString>>;
    const auto shown = [&f] {
        Rows rows;
        for (const auto& r : f.Particulars()) rows.emplace_back(r.label, r.value);
        return rows;
    };
    EXPECT_EQ(shown(), (Rows{{"Num. of channels:", "2"}, {"Channel ID:", "CH1"}}));
    f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"))->setValue(2);
    EXPECT_EQ(shown(), (Rows{{"Num. of channels:", "2"}, {"Channel ID:", "CH2"}}));

    QString title, cell;
    prompts.dialogs = {[&](QDialog& d) {
        auto& info = dynamic_cast<prep_import_ui::FileInfoDialog&>(d);
        title = info.windowTitle();
        cell = info.Table()->item(0, 1)->text();
        return static_cast<int>(QDialog::Accepted);
    }};
    f.findChild<QPushButton*>(QStringLiteral("FileInfoBtn"))->click();
    EXPECT_EQ(title, QStringLiteral("Test File Information"));
    EXPECT_EQ(cell, QString::number(ecg.size()));

    f.Continue();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(prep::InspectEcgWorkFile(targets.ecgWorkFile).SampleCount(), static_cast<std::int64_t>(ecg.size()));
    EXPECT_EQ(ReadBytes(targets.markerWorkFile), "12500.5\tApnea start\r\n");
}

}  // namespace
