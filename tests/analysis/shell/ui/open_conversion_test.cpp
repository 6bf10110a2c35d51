// File/Open of the holter and monitor formats in the main window: recognition, the options dialog (answered by
// the test), the conversion of all output files together and the load; a refused or cancelled file brings the
// Open dialog back with the current recording as it was.

#include "analysis/shell/beat_edits.h"
#include "analysis/shell/convert/ui/converter_dialog.h"
#include "common/ini_file.h"
#include "tests/analysis/shell/ui/main_form_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QPlainTextEdit>

#include <functional>
#include <map>

namespace qumo_test {
namespace {

using shell_ui::ConverterDialog;

fs::path Fixture(const std::string& name) {
    return fs::path(QUMO_SOURCE_DIR) / "tests/analysis/shell/convert/fixtures" / name;
}

// A dialog answer: checks what the dialog shows, sets what the user sets, presses the default button.
using Answer = std::function<void(ConverterDialog&)>;

struct OpenCase {
    const char* file;
    int code;
    shell::convert::DialogKind kind;
    Answer answer;  // empty: the format has no dialog
    const char* rriName;
    int beats;
    int markers;
    bool notice;  // an information box says that lines were not read
};

void Continue(ConverterDialog&) {}

const OpenCase kOpenCases[] = {
    {"ectopic.txb", 2, shell::convert::DialogKind::kEctopic,
     [](ConverterDialog& d) {
         EXPECT_EQ(d.Label1->text(), QStringLiteral("ectopic.txb"));
         EXPECT_FALSE(d.EditEct->isEnabled());  // follows the check box
         d.CheckEct->setChecked(true);
         EXPECT_TRUE(d.EditEct->isEnabled());
     },
     "ectopic.RRI", 5, 0, true},
    {"reynolds.txt", 3, shell::convert::DialogKind::kPreview, Continue, "reynolds.RRI", 3, 0, false},
    {"beats.out", 4, shell::convert::DialogKind::kNone, {}, "beats.RRI", 3, 0, false},
    {"trend.dat", 5, shell::convert::DialogKind::kNone, {}, "trend.RRI", 4, 0, false},
    {"events.asc", 6, shell::convert::DialogKind::kNone, {}, "events.RRI", 3, 0, true},
    {"timeouts.hr_", 7, shell::convert::DialogKind::kLogger,
     [](ConverterDialog& d) {
         EXPECT_EQ(d.HeaderEdit->text(), QStringLiteral("3"));  // found in the file
         EXPECT_EQ(d.DropDownECGtxt->currentText(), QStringLiteral("Column 2"));
     },
     "timeouts.RRI", 3, 2, false},
    {"holter.txt", 8, shell::convert::DialogKind::kEctopic,
     [](ConverterDialog& d) {
         EXPECT_TRUE(d.Memo2->toPlainText().contains(QStringLiteral("Smith/John")));
         ASSERT_NE(d.SamplingRateLabel, nullptr);
         EXPECT_EQ(d.SamplingRateLabel->text(), QStringLiteral("Sampling rate: 200 Hz"));
     },
     "Smith-John ; 12-03-2004.RRI", 4, 0, true},
    {"decimal_comma.csv", 9, shell::convert::DialogKind::kColumns,
     [](ConverterDialog& d) {
         d.HeaderEdit->setValue(1);
         d.GainEdit->setValue(1000);
         d.SelectDataFormat(shell::convert::kHeartRate);
         EXPECT_FALSE(d.GainEdit->isVisible());
         EXPECT_EQ(d.Label12->text(), QStringLiteral("HR's are recorded in :"));
         d.SelectDataFormat(shell::convert::kRRIntervals);
     },
     "decimal_comma.RRI", 3, 0, true},
    {"levels.hrv", 10, shell::convert::DialogKind::kNone, {}, "levels.RRI", 3, 4, false},
    {"laps.hrm", 11, shell::convert::DialogKind::kDataFormat,
     [](ConverterDialog& d) {
         EXPECT_TRUE(d.Memo1->toPlainText().startsWith(QStringLiteral("[HRData]\n800\n")));
         EXPECT_TRUE(d.Memo1->toPlainText().endsWith(QStringLiteral("... etc. ...")));
     },
     "laps.RRI", 3, 2, true},
    {"blanks.txt", 12, shell::convert::DialogKind::kColumns,
     [](ConverterDialog& d) {
         d.HeaderEdit->setValue(1);
         d.DropDownECGtxt->setCurrentIndex(1);
     },
     "blanks.RRI", 3, 0, false},
    {"running.dat", 13, shell::convert::DialogKind::kColumns,
     [](ConverterDialog& d) { d.SelectDataFormat(shell::convert::kRunningTime); }, "running.RRI", 3, 0, true},
    {"beats.zym", 14, shell::convert::DialogKind::kPreview,
     [](ConverterDialog& d) { EXPECT_FALSE(d.RadioGroup1->isVisibleTo(&d)); }, "beats.RRI", 4, 0, false},
};

class OpenConversion : public MainFormTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenConversion, ConvertsAndLoads) {
    const OpenCase& c = GetParam();
    StartWithRecording();
    prompts.messages.clear();
    // Every other setting as installed: the Burdick and Finometer columns and offsets, the Zymed scale and the
    // Mortara sampling rate are edited in no dialog.
    S().system.TextFileExtension = "dat";
    const fs::path source = dataDir / c.file;
    fs::copy_file(Fixture(c.file), source);
    prompts.openFiles.push_back(QString::fromStdString(source.string()));
    prompts.openFilterIndexes.push_back(c.code);
    if (c.answer) {
        prompts.dialogs.push_back([&c](QDialog& dialog) {
            auto* d = dynamic_cast<ConverterDialog*>(&dialog);
            EXPECT_NE(d, nullptr);
            if (!d) return int(QDialog::Rejected);
            EXPECT_EQ(d->Kind(), c.kind);
            dialog.show();
            // A fixed border: the dialog can be neither resized nor maximised, and its contents fit.
            EXPECT_EQ(d->minimumSize(), d->maximumSize());
            EXPECT_FALSE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
            EXPECT_TRUE(d->size().expandedTo(d->layout()->minimumSize()) == d->size());
            c.answer(*d);
            d->OkButton->click();
            return dialog.result();
        });
    }
    form->FileOpen();

    EXPECT_EQ(prompts.dialogsRun, c.answer ? 1 : 0);
    const fs::path rri = dataDir / c.rriName;
    EXPECT_EQ(S().facts.CurrentFileName, rri.string());
    EXPECT_EQ(S().facts.InputFormat, c.code);
    EXPECT_EQ(S().beats.BeatCount + 1, c.beats);
    EXPECT_EQ(S().markers.EventMarkerCount(), c.markers);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Qumo - ") + QString::fromStdString(c.rriName));
    const QStringList texts = prompts.Texts();
    if (c.notice) {
        ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(prompts.messages[0].icon, common_ui::Icon::Information);
        EXPECT_TRUE(texts[0].contains(QStringLiteral("not read"))) << texts[0].toStdString();
    } else {
        EXPECT_TRUE(texts.isEmpty()) << texts.join(QLatin1Char('|')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFileType, OpenConversion, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return "Type" + std::to_string(info.param.code); });

// A conversion the loader would refuse is not written: the refusal names the selected file and comes with the
// lines the conversion passed over; a Freeze-Framer trend with negative values converts and opens.
TEST_F(MainFormTest, NothingIsWrittenThatCannotBeOpened) {
    StartWithRecording();
    prompts.messages.clear();
    const std::size_t filesBefore = test_support::FileCount(dataDir);
    WriteText(dataDir / "one.csv", "800;1\r\nx;1\r\n");
    WriteText(dataDir / "long.hrv", [] {  // 40 intervals of 80,000 s
        std::string t = "<HRV>\r\n<RECORDS>\r\n<date>1.2.2004</date>\r\n<DATA>\r\n";
        for (int i = 0; i < 40; ++i) t += "<d>80000</d>\r\n";
        return t + "</DATA>\r\n";
    }());
    prompts.openFiles = {QString::fromStdString((dataDir / "one.csv").string()), QString()};
    prompts.openFilterIndexes = {9};
    prompts.dialogs.push_back([](QDialog& dialog) {
        dialog.accept();
        return dialog.result();
    });
    form->FileOpen();
    prompts.openFiles = {QString::fromStdString((dataDir / "long.hrv").string()), QString()};
    prompts.openFilterIndexes = {10};
    form->FileOpen();
    const QStringList texts = prompts.Texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("'one.csv' holds too few beats"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("1 line of the selected file was not read")))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("'long.hrv' gives no tachogram"))) << texts[1].toStdString();
    EXPECT_EQ(test_support::FileCount(dataDir), filesBefore + 2);  // the two sources only
    EXPECT_EQ(S().facts.CurrentFileName, recording.string());

    WriteText(dataDir / "trend.dat", "FF\r\nfaTrendIBI\r\n800\r\n-5\r\n810\r\n790\r\nfaTrendTRG\r\n");
    prompts.messages.clear();
    prompts.openFiles = {QString::fromStdString((dataDir / "trend.dat").string())};
    prompts.openFilterIndexes = {5};
    form->FileOpen();
    EXPECT_EQ(S().facts.CurrentFileName, (dataDir / "trend.RRI").string());
    EXPECT_EQ(S().beats.BeatRR, (std::vector<float>{800, 810, 790}));
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].contains(QStringLiteral("negative value, first at line 4")));
}

// Converting again leaves no marker file of the earlier conversion: the new recording shows no old markers.
TEST_F(MainFormTest, AReconversionWithoutTimeoutsDropsTheOldMarkers) {
    StartWithRecording();
    const fs::path source = dataDir / "log.hr_";
    for (const char* text :
         {"# Logger\r\n#---\r\n800\r\n3100\r\n790\r\n805\r\n", "# Logger\r\n#---\r\n800\r\n810\r\n790\r\n805\r\n"}) {
        WriteText(source, text);
        prompts.openFiles = {QString::fromStdString(source.string())};
        prompts.openFilterIndexes = {7};
        prompts.dialogs.push_back([](QDialog& dialog) {
            dialog.accept();
            return dialog.result();
        });
        form->FileOpen();
        ASSERT_EQ(S().facts.CurrentFileName, (dataDir / "log.RRI").string());
    }
    EXPECT_EQ(S().beats.BeatRR, (std::vector<float>{800, 810, 790, 805}));
    EXPECT_FALSE(fs::exists(dataDir / "log.ema"));
    EXPECT_EQ(S().markers.EventMarkerCount(), 0);
    EXPECT_FALSE(S().markers.EventMarkersPresent);
}

// What the user confirmed is kept as the format's settings and presets the dialog next time.
TEST_F(MainFormTest, ConfirmedOptionsAreKept) {
    StartWithRecording();
    const fs::path source = dataDir / "decimal_comma.csv";
    fs::copy_file(Fixture("decimal_comma.csv"), source);
    for (int round = 0; round < 2; ++round) {
        prompts.openFiles.push_back(QString::fromStdString(source.string()));
        prompts.openFilterIndexes.push_back(9);
        prompts.dialogs.push_back([round](QDialog& dialog) {
            auto& d = dynamic_cast<ConverterDialog&>(dialog);
            if (round == 0) {
                d.HeaderEdit->setValue(1);
                d.GainEdit->setValue(1000);
            } else {
                EXPECT_EQ(d.HeaderEdit->text(), QStringLiteral("1"));
                EXPECT_EQ(d.GainEdit->text(), QStringLiteral("1000.00"));
            }
            d.accept();
            return d.result();
        });
        form->FileOpen();
    }
    EXPECT_EQ(S().system.Csv.Offset, 1);
    EXPECT_DOUBLE_EQ(S().system.Csv.Gain, 1000);
}

// A refused file and a cancelled dialog bring the Open dialog back with the same type, write nothing and leave
// the current recording as it was.
TEST_F(MainFormTest, RefusedOrCancelledFilesReturnToTheOpenDialog) {
    StartWithRecording();
    prompts.messages.clear();
    const auto beats = S().beats.BeatCount;
    WriteText(dataDir / "notpolar.hrm", "[Params]\r\nDate=1\r\n");
    fs::copy_file(Fixture("laps.hrm"), dataDir / "laps.hrm");
    fs::copy_file(Fixture("ectopic.txb"), dataDir / "ectopic.txb");
    const std::size_t filesBefore = test_support::FileCount(dataDir);

    prompts.openFiles = {QString::fromStdString((dataDir / "notpolar.hrm").string()),
                         QString::fromStdString((dataDir / "laps.hrm").string()),
                         QString::fromStdString((dataDir / "ectopic.txb").string()), QString()};
    prompts.openFilterIndexes = {11, 11, 2};
    prompts.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });  // Polar: Cancel
    prompts.dialogs.push_back([](QDialog& dialog) {                              // Burdick: bad entry, then Back
        auto& d = dynamic_cast<ConverterDialog&>(dialog);
        d.CheckEct->setChecked(true);
        d.EditEct->setText(QStringLiteral("101"));
        d.accept();
        EXPECT_FALSE(d.result() == QDialog::Accepted);
        return int(QDialog::Rejected);
    });
    form->FileOpen();

    const QStringList texts = prompts.Texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts[0], QStringLiteral("Selected file is not a Polar compatible file!"));
    EXPECT_EQ(prompts.messages[0].icon, common_ui::Icon::Error);
    EXPECT_EQ(texts[1], QStringLiteral("Invalid MAX dRRI entry!\r\n(MAX dRRI must be in the range of 1 to 100"));
    EXPECT_GE(prompts.beeps, 2);
    EXPECT_EQ(prompts.openFilterShown, (std::vector<int>{1, 11, 11, 2}));
    EXPECT_EQ(test_support::FileCount(dataDir), filesBefore);  // nothing written
    EXPECT_EQ(S().facts.CurrentFileName, recording.string());
    EXPECT_EQ(S().beats.BeatCount, beats);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Qumo - over night.rri"));
}

// A conversion that finds no interval says so, writes nothing and returns to the Open dialog.
TEST_F(MainFormTest, NoIntervalsWritesNothing) {
    StartWithRecording();
    prompts.messages.clear();
    WriteText(dataDir / "empty.hrm", "[Params]\r\n[HRData]\r\n");
    prompts.openFiles = {QString::fromStdString((dataDir / "empty.hrm").string())};
    prompts.openFilterIndexes = {11};
    prompts.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
    form->FileOpen();
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(prompts.Texts()[0], QStringLiteral("No RR intervals were found in the selected file."));
    EXPECT_FALSE(fs::exists(dataDir / "empty.RRI"));
    EXPECT_EQ(prompts.openFilterShown.size(), 2u);
    EXPECT_EQ(S().facts.CurrentFileName, recording.string());
}

// A column past the data's last is read as the last one, and that column is the one kept in the settings.
TEST_F(MainFormTest, TheColumnReadIsTheColumnKept) {
    StartWithRecording();
    const fs::path source = dataDir / "two columns.csv";
    WriteText(source, "1;812\r\n2;790\r\n3;805\r\n");
    prompts.openFiles.push_back(QString::fromStdString(source.string()));
    prompts.openFilterIndexes.push_back(9);
    prompts.dialogs.push_back([](QDialog& dialog) {
        auto& d = dynamic_cast<ConverterDialog&>(dialog);
        d.DropDownECGtxt->setCurrentIndex(4);  // "Column 5"
        d.accept();
        return d.result();
    });
    form->FileOpen();
    ASSERT_EQ(S().beats.BeatRR, (std::vector<float>{812, 790, 805}));
    EXPECT_EQ(S().system.Csv.RriColumn, 1);
    ASSERT_TRUE(form->close());  // the settings file is written at exit
    const auto ini = common::IniFile::Load(programDir / "QumoSystem.cfg");
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->Get("CSV Format", "RRI column"), "1");
}

// A Finometer file whose set column holds no heart periods (here the diastolic pressure of a Beatscope export
// under the installed settings) is refused by naming that column and its setting; nothing is written and an RRI
// file already beside it stays as it was.
TEST_F(MainFormTest, AFinometerColumnWithoutHeartPeriodsIsRefused) {
    StartWithRecording();
    prompts.messages.clear();
    const fs::path source = dataDir / "beatscope.out";
    WriteText(source,
              "Time\tSys\tDia\tMean\tHR\tIBI\r\n0.000\t121\t78\t95\t72\t0.833\r\n0.833\t119\t81\t94\t70\t0.857\r\n"
              "1.690\t120\t80\t95\t71\t0.845\r\n");
    const std::string earlier = "800.00\t800.00\r\n1610.00\t810.00\r\n2400.00\t790.00\r\n";
    WriteText(dataDir / "beatscope.RRI", earlier);
    const std::size_t filesBefore = test_support::FileCount(dataDir);
    prompts.openFiles = {QString::fromStdString(source.string()), QString()};
    prompts.openFilterIndexes = {4};
    form->FileOpen();

    ASSERT_EQ(prompts.messages.size(), 1u) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompts.messages[0].icon, common_ui::Icon::Error);
    const QString text = prompts.messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The column \"Dia\" of the selected file holds no RR intervals")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"RRI column\" (now 2,"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[Finometer Format]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("QumoSystem.cfg"))) << text.toStdString();
    EXPECT_EQ(prompts.openFilterShown, (std::vector<int>{1, 4}));
    EXPECT_EQ(test_support::FileCount(dataDir), filesBefore);
    EXPECT_EQ(ReadText(dataDir / "beatscope.RRI"), earlier);
    EXPECT_EQ(S().facts.CurrentFileName, recording.string());
}

// ---- a new conversion over unsaved data-editor changes

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = ReadText(e.path());
    return out;
}

// The names of the files that differ between two folder contents (new, gone or changed).
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after)
        if (auto it = before.find(name); it == before.end() || it->second != bytes) names.push_back(name);
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) names.push_back(name);
    return names;
}

// laps.hrm converted and loaded, then its intervals changed as "< Use changes" changes them. The question about
// the changes comes before any conversion, so its answer decides what is written.
class ConvertOverEdits : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        StartWithRecording();
        laps = dataDir / "laps.hrm";
        lapsRri = dataDir / "laps.RRI";
        fs::copy_file(Fixture("laps.hrm"), laps);
        OpenPolar(laps);
        ASSERT_EQ(S().facts.CurrentFileName, lapsRri.string());
        converted = ReadText(lapsRri);
        shell::ApplyBeatEdits(S(), {900, 910, 890});
        ASSERT_TRUE(S().facts.DataEdited);
        prompts.messages.clear();
        prompts.dialogsRun = 0;
        prompts.openFilterShown.clear();
    }

    // File/Open of a Polar file whose options dialog is accepted; notes how many messages came before it.
    void OpenPolar(const fs::path& file) {
        prompts.dialogs.clear();
        prompts.openFiles.push_back(QString::fromStdString(file.string()));
        prompts.openFilterIndexes.push_back(11);
        prompts.dialogs.push_back([this](QDialog& dialog) {
            messagesBeforeDialog = prompts.messages.size();
            dialog.accept();
            return dialog.result();
        });
        form->FileOpen();
    }

    const QString kQuestion = QStringLiteral("Save changes made by Data Editor to RRI file?");
    fs::path laps, lapsRri;
    std::string converted;  // the RRI file of laps.hrm
    std::size_t messagesBeforeDialog = 0;
};

TEST_F(ConvertOverEdits, CancelWritesNothing) {
    const fs::path run = dataDir / "run.hrm";
    fs::copy_file(laps, run);
    const auto before = Contents(dataDir);
    for (const fs::path& source : {laps, run}) {
        SCOPED_TRACE(source.filename().string());
        prompts.answers.push_back(common_ui::Cancel);
        OpenPolar(source);
    }
    EXPECT_EQ(Changed(before, Contents(dataDir)), std::vector<std::string>{});
    EXPECT_EQ(prompts.dialogsRun, 0);
    ASSERT_EQ(prompts.Texts(), (QStringList{kQuestion, kQuestion}));
    EXPECT_EQ(S().facts.CurrentFileName, lapsRri.string());
    EXPECT_EQ(S().beats.BeatRR, (std::vector<float>{900, 910, 890}));
    EXPECT_TRUE(S().facts.DataEdited);
}

// Yes saves the changes to the file they were made on, then the other file is converted and loaded.
TEST_F(ConvertOverEdits, YesSavesTheChangesThenConvertsTheOtherFile) {
    const fs::path run = dataDir / "run.hrm";
    std::string text = ReadText(laps);
    text.replace(text.find("[HRData]\r\n800"), 13, "[HRData]\r\n820");
    WriteText(run, text);
    prompts.answers.push_back(common_ui::Yes);
    prompts.saveFiles.push_back(QString::fromStdString(lapsRri.string()));
    OpenPolar(run);

    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages[0].text, kQuestion);
    EXPECT_EQ(messagesBeforeDialog, 1u);  // asked before the converter's dialog
    EXPECT_EQ(prompts.saveProposals, (std::vector<QString>{QStringLiteral("laps.RRI")}));
    const std::string saved = ReadText(lapsRri);
    EXPECT_NE(saved.find(" 900.00\r\n"), std::string::npos) << saved;
    EXPECT_EQ(S().facts.CurrentFileName, (dataDir / "run.RRI").string());
    EXPECT_EQ(S().beats.BeatRR, (std::vector<float>{820, 810, 790}));
    EXPECT_FALSE(S().facts.DataEdited);
    EXPECT_TRUE(prompts.Texts().last().contains(QStringLiteral("not read")));  // the new conversion's notice
}

// Converting the same file again after saving the changes over its RRI file would overwrite them: that is
// asked. Yes loads the new conversion; No writes nothing more and keeps the changes on disk and on screen.
TEST_F(ConvertOverEdits, ASecondConversionOverTheSavedChangesIsAsked) {
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace" : "keep");
        if (!replace) {
            shell::ApplyBeatEdits(S(), {900, 910, 890});
            prompts.messages.clear();
            prompts.openFilterShown.clear();
        }
        prompts.answers = {common_ui::Yes, replace ? common_ui::Yes : common_ui::No};
        prompts.saveFiles.push_back(QString::fromStdString(lapsRri.string()));
        OpenPolar(laps);

        const QStringList texts = prompts.Texts();
        ASSERT_GE(texts.size(), 2) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(texts[0], kQuestion);
        EXPECT_EQ(texts[1], QString::fromStdString(lapsRri.string()) +
                                QStringLiteral("\r\nholds the changes just saved from Data Editor.\r\nReplace it "
                                               "with the new conversion of laps.hrm?"));
        EXPECT_EQ(prompts.messages[1].buttons, common_ui::Yes | common_ui::No);
        if (replace) {
            EXPECT_EQ(ReadText(lapsRri), converted);
            EXPECT_EQ(S().beats.BeatRR, (std::vector<float>{800, 810, 790}));
            EXPECT_FALSE(S().facts.DataEdited);
            EXPECT_EQ(prompts.openFilterShown.size(), 1u);
        } else {
            const std::string saved = ReadText(lapsRri);
            EXPECT_NE(saved.find(" 900.00\r\n"), std::string::npos) << saved;
            EXPECT_EQ(S().beats.BeatRR, (std::vector<float>{900, 910, 890}));
            EXPECT_EQ(S().facts.CurrentFileName, lapsRri.string());
            EXPECT_EQ(prompts.openFilterShown.size(), 2u);  // back to the Open dialog, which is then cancelled
        }
    }
}

}  // namespace
}  // namespace qumo_test
