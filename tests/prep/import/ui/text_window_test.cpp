// The text import as the user meets it: File/Open with the text filter, the first window with the file's first
// lines, the header lines and the column, the checks of the file, the second window on the chosen column, and the
// detection run; and the ways back.

#include "prep/import/ui/text_window.h"

#include <QLabel>
#include <QToolButton>

#include "common/ui/numeric_edit.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/import/ui/import_window_fixture.h"
#include "tests/prep/import/ui/open_filters.h"

namespace {

namespace fs = std::filesystem;

using import_window_test::ImportWindowTest;
using prep_import_ui::ImportFrameDialog;
using prep_import_ui::TExForm;
using prep_import_ui::TTXTFileDlgForm;

// The section the tests preset and read back. The reads pass -1 as the default, so a value that
// was never stored cannot pass for a stored one.
constexpr const char* kTextSection = "Text Format";

// A recorder's export: `header` lines of text, then one line per sample: time TAB ECG TAB a flat third column.
std::string TextEcg(const std::vector<std::string>& header, int rate = 500, double seconds = 30) {
    // std::to_string writes a double with six decimals, so the first sample line begins with
    // "0.000000" and a TAB, as the first test expects. The ECG is column 2 of 3. With one line per
    // sample, 30 s at 500 Hz give 15000 lines after the header, above the 10000 that the first
    // window asks for.
    std::string s;
    for (const std::string& h : header) s += h + "\r\n";
    const auto ecg = prep_test::SyntheticEcg(rate, seconds);
    for (std::size_t i = 0; i < ecg.size(); ++i)
        s += std::to_string(static_cast<double>(i) / rate) + "\t" + std::to_string(ecg[i]) + "\t0\r\n";
    return s;
}

std::vector<std::string> FourteenHeaderLines() {
    // Eight fixed lines, the notes 9 to 13 and the line of column titles make 14. None starts with
    // '%', so the window has nothing to propose the number from and the tests enter it.
    std::vector<std::string> h = {"Recorder export", "Patient: J. Doe", "Born: 1960-01-01", "Leads: 3",
                                  "Units: uV",       "Gain: 1",         "Filter: off",      "Start: 22:15:00"};
    for (int i = 9; i <= 13; ++i) h.push_back("Note " + std::to_string(i) + ": none");
    h.push_back("Time\tECG\tResp");
    return h;
}

class TextWindowTest : public ImportWindowTest {
protected:
    // Each queued name has its filter index at the same place in the second list; the closing
    // empty name has none. A first window that is left leads back to the Open dialog, which then
    // needs this last answer.
    void Choose(const fs::path& file, int times = 1) {
        for (int i = 0; i < times; ++i) {
            prompts.openFiles.push_back(QString::fromStdString(file.string()));
            prompts.openFilterIndexes.push_back(kTextFilter);
        }
        prompts.openFiles.push_back(QString());  // and cancels the Open dialog when it comes again
    }
    // First-window answer: sets the header lines (when >= 0) and steps the column, then presses a button.
    static std::function<int(QDialog&)> First(std::int64_t headerLines, int upClicks, bool pressContinue,
                                              std::function<void(TTXTFileDlgForm&)> look = {}) {
        // Captures by value: the answer runs later, inside Open1Click, when the arguments of First
        // are gone. `look` comes first and so sees the window as it opened, with the proposed
        // header lines still in place.
        return [=](QDialog& d) {
            // The cast to a reference throws std::bad_cast if another window comes up here, which
            // makes a wrong order of windows fail the test.
            auto& f = dynamic_cast<TTXTFileDlgForm&>(d);
            if (look) look(f);
            // -1 leaves the window's own proposal standing, whereas 0 would be entered as a value.
            if (headerLines >= 0)
                f.findChild<common_ui::NumericEdit*>(QStringLiteral("HeaderEdit"))->setValue(headerLines);
            for (int i = 0; i < upClicks; ++i) f.findChild<QToolButton*>(QStringLiteral("SpinButton1Up"))->click();
            if (pressContinue)
                f.Continue();
            else
                f.reject();
            return f.result();
        };
    }
};

TEST_F(TextWindowTest, HeaderLinesSkippedInTheFirstWindowAndTheColumnConverted) {
    const fs::path src = import_fixtures::Write(dataDir / "ecg.txt", TextEcg(FourteenHeaderLines()));
    Choose(src);
    QString firstCaption, secondCaption, shown, proposed;
    std::vector<prep_import_ui::InfoRow> particulars;
    // The answers are used up in order, one per window. The single step up has to end at column 2:
    // column 1 is the time and column 3 is flat, and neither would give beats 800 ms apart.
    prompts.dialogs = {First(14, 1, true,
                             [&](TTXTFileDlgForm& f) {
                                 firstCaption = f.windowTitle();
                                 shown = f.PreviewText();
                                 proposed = f.findChild<common_ui::NumericEdit*>(QStringLiteral("HeaderEdit"))->text();
                                 f.show();
                                 SavePicture(&f, QStringLiteral("import_text_first_window.png"));
                             }),
                       [&](QDialog& d) {
                           auto& f = dynamic_cast<ImportFrameDialog&>(d);
                           secondCaption = f.windowTitle();
                           particulars = f.Particulars();
                           f.findChild<common_ui::NumericEdit*>(QStringLiteral("PBNumEdit2"))->setValue(500);
                           f.Reload();
                           f.Continue();
                           return f.result();
                       }};
    form->Open1Click();
    // Fatal, because the checks below read what the two answers noted; the messages shown are
    // printed as a hint to the cause.
    ASSERT_EQ(prompts.dialogsRun, 2) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(firstCaption, QStringLiteral("Text Data File - ecg.txt"));
    const QStringList lines = shown.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 102);  // 101 lines of the file and the closing note
    EXPECT_EQ(lines[0], QStringLiteral("Recorder export"));
    EXPECT_EQ(lines[13], QStringLiteral("Time\tECG\tResp"));
    EXPECT_TRUE(lines[14].startsWith(QStringLiteral("0.000000\t"))) << lines[14].toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("... etc. ..."));
    EXPECT_EQ(proposed, QStringLiteral("0"));  // no '%' line: the stored header
    EXPECT_EQ(secondCaption, QStringLiteral("Text Data File - ecg.txt"));
    ASSERT_EQ(particulars.size(), 1u);
    EXPECT_EQ(particulars[0].label + particulars[0].value, QStringLiteral("CH:2"));
    const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
    EXPECT_EQ(info.trailer_rate, 500);
    // None of the 14 header lines became a sample: 15014 lines give 15000 samples.
    EXPECT_EQ(info.SampleCount(), 500 * 30);
    EXPECT_EQ(Ini().ReadInt(kTextSection, "offset", -1), 14);
    EXPECT_EQ(Ini().ReadInt(kTextSection, "ECG channel", -1), 2);
    EXPECT_EQ(Ini().ReadInt(kTextSection, "sampling rate", -1), 500);
    EXPECT_EQ(S().rec.FormatCode, 5);
    const auto rr = form->rrSeries(1)->data();
    ASSERT_GE(rr->size(), 30);
    // At 500 Hz a sample lasts 2 ms, so a beat of 800 ms is 400 whole samples and needs no
    // tolerance. The middle beat lies clear of both ends of the recording; 30 s hold about 37
    // beats, which leaves room above the limit of 30.
    EXPECT_DOUBLE_EQ(rr->at(rr->size() / 2)->value, 800.0);
}

// An edition whose wrong-file window names the example file, and with it the reason of the refusal.
class TextWindowEditionA : public TextWindowTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that whatever it starts already has this edition; the test
        // passes the same member to Start again for each case.
        edition = 'a';
        TextWindowTest::SetUp();
    }
};

// Where each check of the first window sends the user.
TEST_F(TextWindowEditionA, ChecksOfTheFirstWindowAndTheWaysBack) {
    const std::string good = TextEcg(FourteenHeaderLines());
    // With 3 of the 14 header lines skipped, the data would begin at "Leads: 3", which is no
    // number. At 19.9 s there are about 9950 samples, and the header does not bring the file to
    // 10000 lines. The third file has 6 bytes and is refused before the first window opens. The
    // last case passes the checks, so its offset is stored although nothing is converted.
    const struct Case {
        const char* name;
        std::string text;
        std::vector<std::function<int(QDialog&)>> answers;
        QStringList shown;          // messages and wrong-file windows, in order
        int openDialogs;            // times the Open dialog was shown
        std::int64_t storedOffset;  // [Text Format] "offset" afterwards (7 as before: not written)
    } cases[] = {
        {"header lines too few: the header is no number",
         good,
         {First(3, 0, true), [](QDialog& d) { return dynamic_cast<TExForm&>(d).result(); }, First(-1, 0, false)},
         {"Selected file is not a TEXT format compatible file\nor the parameters were set incorrectly."},
         2,
         7},
        {"fewer than 10000 lines",
         TextEcg(FourteenHeaderLines(), 500, 19.9),
         {First(14, 0, true), First(-1, 0, false)},
         {"Selected file is too short!"},
         2,
         7},
        {"under 8000 bytes",
         "1\n2\n3\n",
         {[](QDialog& d) { return dynamic_cast<TExForm&>(d).result(); }},
         {"Selected file is not a TEXT format compatible file."},
         2,
         7},
        {"back from the second window shows the first again",
         good,
         {First(14, 0, true),
          [](QDialog& d) {
              // Leaving the second window leads to the first one, not to the Open dialog; the next
              // answer rejects the first window, and that brings the second Open dialog.
              d.reject();
              return d.result();
          },
          First(-1, 0, false)},
         {},
         2,
         14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        Start(edition);
        // No case enters 7, so reading it back shows that a refused window stored nothing.
        Ini().WriteInt(kTextSection, "offset", 7);
        // The prompts outlive a case. The counts and texts below are compared as totals, and a
        // file name left over would answer the next case's Open dialog.
        prompts.openFiles.clear();
        prompts.openFilterIndexes.clear();
        prompts.openFilterShown.clear();
        prompts.messages.clear();
        prompts.dialogsRun = 0;
        const fs::path src = import_fixtures::Write(dataDir / "ecg.txt", c.text);
        Choose(src);
        QStringList shown;
        for (const auto& answer : c.answers)
            prompts.dialogs.push_back([&shown, answer](QDialog& d) {
                // The pointer cast gives null for other windows, whose answers run without a text
                // being noted.
                if (auto* ex = dynamic_cast<TExForm*>(&d)) {
                    QString text = ex->findChild<QLabel*>(QStringLiteral("Label1"))->text();
                    const QString more = ex->findChild<QLabel*>(QStringLiteral("Label2"))->text();
                    // The second label holds the reason of the refusal when there is one: the
                    // first case expects two lines, the third only one.
                    if (!more.isEmpty()) text += QLatin1Char('\n') + more;
                    shown << text;
                }
                return answer(d);
            });
        form->Open1Click();
        // Messages are appended after the wrong-file windows, whatever came first; no case has
        // both.
        shown << prompts.Texts();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(static_cast<int>(prompts.openFilterShown.size()), c.openDialogs);
        EXPECT_EQ(prompts.dialogsRun, static_cast<int>(c.answers.size()));
        EXPECT_EQ(Ini().ReadInt(kTextSection, "offset", -1), c.storedOffset);
        // Holds for the last case too: opening the second window does not yet write the work file.
        EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
    }
}

TEST_F(TextWindowTest, PercentLinesProposeTheHeaderAndTheColumnWrapsAndIsLowered) {
    // Three '%' lines among the first 101 are proposed as the header.
    std::vector<std::string> header = {"% recorder", "% 500 Hz", "% uV"};
    const std::string text = TextEcg(header);
    const importer::TextPreview preview = importer::ReadTextPreview(import_fixtures::Write(dataDir / "p.txt", text));
    EXPECT_EQ(preview.percentLines, 3);

    TTXTFileDlgForm f(preview, 0, 1);
    const auto column = [&f] { return f.findChild<QLabel*>(QStringLiteral("FnpEditCh"))->text(); };
    EXPECT_EQ(column(), QStringLiteral("1"));
    // The column runs in a circle from 1 to 64, whatever the file holds: this one has 3 columns,
    // and 64 can still be reached.
    f.SpinButton1DownClick();
    EXPECT_EQ(column(), QStringLiteral("64"));
    f.SpinButton1UpClick();
    EXPECT_EQ(column(), QStringLiteral("1"));

    // A stored column 5 of a 3-column file becomes 3, and is stored so; the proposal of 3 header lines is taken.
    const fs::path src = import_fixtures::Write(dataDir / "p.txt", text);
    // The column is lowered and stored on the way to the second window. That window is then left
    // without converting, and the setting still reads 3.
    Ini().WriteInt(kTextSection, "ECG channel", 5);
    Choose(src);
    QString proposed;
    std::vector<prep_import_ui::InfoRow> particulars;
    prompts.dialogs = {First(-1, 0, true,
                             [&](TTXTFileDlgForm& w) {
                                 proposed = w.findChild<common_ui::NumericEdit*>(QStringLiteral("HeaderEdit"))->text();
                             }),
                       [&](QDialog& d) {
                           auto& s = dynamic_cast<ImportFrameDialog&>(d);
                           particulars = s.Particulars();
                           s.reject();
                           return s.result();
                       },
                       First(-1, 0, false)};
    form->Open1Click();
    EXPECT_EQ(proposed, QStringLiteral("3"));
    ASSERT_EQ(particulars.size(), 1u);
    EXPECT_EQ(particulars[0].value, QStringLiteral("3"));
    EXPECT_EQ(Ini().ReadInt(kTextSection, "ECG channel", -1), 3);
    EXPECT_EQ(Ini().ReadInt(kTextSection, "offset", -1), 3);
}

}  // namespace
