/*
 * Drives the window that splits a multichannel ADC file into one file per channel, going through
 * File/Open as a user would. A test first queues the answers in `prompts` (file names, filter
 * entry, dialog handlers, replies to questions), then calls `Open1Click()`, which uses them up
 * while it runs. The handlers act on the live dialogs and copy what they see into locals, so the
 * checks can follow once the call has returned. Results are read from the channel files, the work
 * files, the ini file and the settings in memory.
 */
#include "prep/import/ui/adc_separator_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <fstream>

#include "prep/import/ui/import_dispatcher.h"
#include "prep/import/ui/import_frame_dialog.h"
#include "prep/shell/rr_work_file.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/import/ui/open_filters.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;
using prep_import_ui::TSepForm;
using prep_import_ui::TSepSetForm;

// Reads a file as little-endian 16-bit words. A missing file gives an empty vector, and an odd
// last byte is dropped because the two-byte read fails.
std::vector<std::int16_t> Words(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::int16_t> w;
    char b[2];
    while (in.read(b, 2)) w.push_back(static_cast<std::int16_t>((b[0] & 0xFF) | ((b[1] & 0xFF) << 8)));
    return w;
}

class AdcSeparatorTest : public prep_test::PrepFormTest {
protected:
    void SetUp() override {
        PrepFormTest::SetUp();
        // The dispatcher goes into `parts` before `Start()`, the order the other import window
        // fixtures keep too.
        prep_import_ui::InstallImportDispatcher(parts);
        Start();
        for (const char* d : {"ch1", "ch2"}) fs::create_directories(dataDir / d);
        S().settings.AdcChannelDirs[0] = (dataDir / "ch1").string();
        S().settings.AdcChannelDirs[1] = (dataDir / "ch2").string();
    }
    // 30 s at 500 Hz of two channels: channel 1 the values -1, -17, 32767 over and over, channel 2 the synthetic
    // ECG x 16, negated (the separator divides by 16 and inverts it back).
    fs::path TwoChannelFile() {
        import_fixtures::Bytes b;
        const auto ecg = prep_test::SyntheticEcg(500, 30);
        // Chosen to show how the division by 16 rounds: toward zero, -1 gives 0, -17 gives -1 and
        // 32767 gives 2047. An arithmetic shift would give -1 and -2 for the first two.
        const int ch1[] = {-1, -17, 32767};
        // Samples are interleaved, one word per channel in turn, so 500 Hz x 30 s makes 15000
        // words for each channel.
        for (std::size_t i = 0; i < ecg.size(); ++i) b.I16(ch1[i % 3]).I16(-16 * ecg[i]);
        return import_fixtures::Write(dataDir / "REC01.CH2", b.str());
    }
    void Choose(const fs::path& file) {
        // The empty second name cancels the Open dialog if it comes up again, which ends
        // `Open1Click()`.
        prompts.openFiles = {QString::fromStdString(file.string()), QString()};
        prompts.openFilterIndexes = {kAdcFilter};
    }
};

// The ECG in channel 2, inverted; one output exists already: the first "Continue" is not confirmed and the dialog
// comes again, the second is.
TEST_F(AdcSeparatorTest, SplitsTheFileAndDetectsInTheEcgChannel) {
    const fs::path src = TwoChannelFile();
    const fs::path out1 = dataDir / "ch1" / "REC01.ch1";
    const fs::path out2 = dataDir / "ch2" / "REC01.ch2";
    import_fixtures::Write(out1, "old");
    Choose(src);
    QStringList seen;
    // Builds the handler for one showing of the dialog. `record` is captured by value because the
    // handler runs long after `press` has returned; `seen` is shared by reference.
    const auto press = [&](bool record) {
        return [&, record](QDialog& d) {
            auto& f = dynamic_cast<TSepForm&>(d);
            if (record) {
                f.show();
                for (const char* n : {"Lname", "Lsize", "Lnch"})
                    seen << f.findChild<QLabel*>(QString::fromLatin1(n))->text();
                // The index counts from 0, so 1 is channel 2. Only the first showing sets the
                // channel and the inversion; the second just accepts, so the results below also
                // prove that the declined overwrite kept both choices.
                f.findChild<QComboBox*>(QStringLiteral("DropDown"))->setCurrentIndex(1);
                f.findChild<QCheckBox*>(QStringLiteral("invbox"))->setChecked(true);
                seen << f.Marker(0) << f.Marker(1) << f.Line(0) << f.Line(1) << f.Line(2);
                SavePicture(&f, QStringLiteral("import_adc_separator.png"));
            }
            f.accept();
            return f.result();
        };
    };
    prompts.dialogs = {press(true), press(false)};
    // One reply for each "Continue": No brings the dialog back, Yes lets the split replace the old
    // file.
    prompts.answers = {common_ui::No, common_ui::Yes};
    form->Open1Click();
    const QString native = QDir::toNativeSeparators(QString::fromStdString(dataDir.string()));
    EXPECT_EQ(seen,
              (QStringList{QDir::toNativeSeparators(QString::fromStdString(src.string())), QStringLiteral("30"),
                           QStringLiteral("2"), QString(), QStringLiteral("ECG>"),
                           QStringLiteral("Channel 1  ->  ") + native + QStringLiteral("/ch1/REC01.ch1"),
                           QStringLiteral("Channel 2  ->  ") + native + QStringLiteral("/ch2/REC01.ch2"), QString()}));
    ASSERT_EQ(prompts.messages.size(), 2u);  // the overwrite question, twice
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("REC01.ch1")));
    const auto c1 = Words(out1);
    ASSERT_EQ(c1.size(), 15000u);
    EXPECT_EQ(std::vector<std::int16_t>(c1.begin(), c1.begin() + 3), (std::vector<std::int16_t>{0, -1, 2047}));
    const auto c2 = Words(out2);
    const auto ecg = prep_test::SyntheticEcg(500, 30);
    // Exact equality holds because each sample v was stored as -16v, which divides without
    // remainder. Channel 1 keeps its signs above, so the inversion touches the ECG channel alone.
    EXPECT_EQ(c2, ecg);
    // The ECG work file: the ECG channel's file with the rate trailer of the ADC rate.
    auto work = c2;
    for (std::int16_t t : {500, 500, 11, 111}) work.push_back(t);
    EXPECT_EQ(prep::ReadAllWords(S().paths.EcgWorkFilePath), work);
    // Stored counting from 0, like the combo box: 1 means channel 2.
    EXPECT_EQ(Ini().ReadInt("System", "ECG index", -1), 1);
    EXPECT_TRUE(Ini().ReadBool("System", "invert", false));
    EXPECT_EQ(Ini().ReadString("System", "ECG directory", ""), (dataDir / "ch2").string());
    EXPECT_EQ(S().rec.FormatCode, 1);
    const auto rr = form->rrSeries(1)->data();
    ASSERT_GE(rr->size(), 30);
    // Beats lie 800 ms apart, 400 samples at 500 Hz; a run that took the rate for 250 Hz would
    // report 1600.
    EXPECT_DOUBLE_EQ(rr->at(rr->size() / 2)->value, 800.0);
    EXPECT_TRUE(fs::exists(src));
}

// A close of the main window while the file is split (the split keeps the window responsive) waits until the
// detection run is over: the work files are not deleted under the split.
TEST_F(AdcSeparatorTest, ClosingTheMainWindowDuringTheSplitClosesItAfterTheRun) {
    Choose(TwoChannelFile());
    prompts.dialogs = {[&](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("DropDown"))->setCurrentIndex(1);
        d.findChild<QCheckBox*>(QStringLiteral("invbox"))->setChecked(true);
        // Queued before `accept()`, the close fires as soon as events are next processed, which
        // happens during the split. With `form` as its context, the timer is dropped if the window
        // is destroyed first.
        QTimer::singleShot(0, form.get(), [this] { form->close(); });
        d.accept();
        return d.result();
    }};
    form->Open1Click();
    // The close has been asked for by now, yet the window must still be there with its beats and
    // its RR work file.
    EXPECT_TRUE(form->isVisible());
    EXPECT_GE(form->rrSeries(1)->data()->size(), 30);
    EXPECT_TRUE(fs::exists(S().paths.WorkDir / prep::kRrWorkFileName));
    QApplication::processEvents();  // the close that waited
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(fs::exists(S().paths.WorkDir / prep::kEcgWorkFileName));
}

// The folders dialog refuses equal extensions and keeps what was typed; "Back" writes nothing.
TEST_F(AdcSeparatorTest, FoldersDialogAndBack) {
    Choose(TwoChannelFile());
    QString lecg, line2, error;
    bool stillOpen = false;
    prompts.dialogs = {[&](QDialog& d) {
                           auto& f = dynamic_cast<TSepForm&>(d);
                           f.findChild<QComboBox*>(QStringLiteral("DropDown"))->setCurrentIndex(2);
                           // Opens the folders dialog from inside this handler, so the second
                           // handler in the queue runs to its end before `Line(1)` is read.
                           f.Button1Click();
                           line2 = f.Line(1);
                           f.reject();
                           return f.result();
                       },
                       [&](QDialog& d) {
                           auto& s = dynamic_cast<TSepSetForm&>(d);
                           lecg = s.findChild<QLabel*>(QStringLiteral("Lecg"))->text();
                           // Clashes with the extension of channel 1, so the first `OkClick()`
                           // must leave the dialog open. Result and message are taken before the
                           // second try, which would overwrite them.
                           s.findChild<QLineEdit*>(QStringLiteral("ech2ext"))->setText(QStringLiteral("ch1"));
                           s.OkClick();
                           stillOpen = s.result() != QDialog::Accepted;
                           error = prompts.messages.empty() ? QString() : prompts.messages.back().text;
                           s.findChild<QLineEdit*>(QStringLiteral("ech2ext"))->setText(QStringLiteral("ecg"));
                           s.OkClick();
                           return s.result();
                       }};
    form->Open1Click();
    EXPECT_EQ(lecg, QStringLiteral("ECG is recorded in Channel 3 !"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(error, QStringLiteral("File extensions must be different!"));
    EXPECT_TRUE(line2.endsWith(QStringLiteral("REC01.ecg"))) << line2.toStdString();
    EXPECT_EQ(S().settings.AdcChannelExts[1], "ecg");  // kept in memory
    // The ini file still has the old extension: OK in the folders dialog changes the settings in
    // memory only.
    EXPECT_EQ(Ini().ReadString("System", "Channel 2 ext.", ""), "ch2");
    EXPECT_FALSE(fs::exists(dataDir / "ch1" / "REC01.ch1"));
    // Shown once for the file and once more after "Back", where the empty name ends the run.
    EXPECT_EQ(prompts.openFilterShown.size(), 2u);
}

TEST_F(AdcSeparatorTest, RefusesShortFilesAndAnEcgChannelTheFileLacks) {
    // Too short: the wrong-file window, then the Open dialog.
    import_fixtures::Bytes b;
    b.Fill(7998);
    const fs::path shortFile = import_fixtures::Write(dataDir / "SHORT.CH2", b.str());
    Choose(shortFile);
    QString shown;
    prompts.dialogs = {[&](QDialog& d) {
        shown = dynamic_cast<prep_import_ui::TExForm&>(d).Texts();
        return QDialog::Accepted;
    }};
    form->Open1Click();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Selected file is not a multichannel binary format")))
        << shown.toStdString();
    // Channel 3 of a two-channel file: refused before anything is written, the dialog comes again.
    Choose(TwoChannelFile());
    // Drops what the first half of the test left behind, so that the count below covers the second
    // file alone.
    prompts.messages.clear();
    prompts.dialogs = {[](QDialog& d) {
                           d.findChild<QComboBox*>(QStringLiteral("DropDown"))->setCurrentIndex(2);
                           d.accept();
                           return d.result();
                       },
                       [](QDialog& d) {
                           d.reject();
                           return d.result();
                       }};
    form->Open1Click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("channel 3")))
        << prompts.messages[0].text.toStdString();
    EXPECT_FALSE(fs::exists(dataDir / "ch1" / "REC01.ch1"));
    EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
}

}  // namespace
