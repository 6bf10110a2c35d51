// Markers, patient record, opening (and refusing) files, Save As, the chart picture, preference sets and exit
// under the three save policies.

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/ui/record_dialogs.h"
#include "analysis/shell/ui/segment_dialog.h"
#include "analysis/shell/ui/tachogram_report.h"
#include "main_form_fixture.h"
#include "tests/analysis/shell/stored_entry.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace qumo_test {
namespace {

// The choice has to survive a restart, so two forms run one after the other: the first writes it
// to the settings file on closing, the second is started without a recording and has to find it
// there.
TEST_F(MainFormTest, MarkerToggleHidesTheBarAndTheChoicePersists) {
    StartWithRecording();
    ASSERT_TRUE(S().markers.EventMarkersShown);
    EXPECT_TRUE(form->MarkerBar()->isVisible());
    EXPECT_TRUE(Chart()->markerGraph()->visible());
    // The fixture's recording comes with six event markers, and the graph holds one point for
    // each. The dialog test below counts six lines for the same recording.
    EXPECT_EQ(Chart()->markerGraph()->dataCount(), 6);
    form->sbShowMarClick();
    EXPECT_FALSE(S().markers.EventMarkersShown);
    EXPECT_FALSE(form->MarkerBar()->isVisible());
    EXPECT_FALSE(Chart()->markerGraph()->visible());
    form->close();  // policy 0: everything is saved
    // The first form is destroyed before the next Start, so the value checked afterwards can only
    // come from what close() wrote to disk.
    form.reset();

    Start({});  // the next run reads the choice back
    EXPECT_FALSE(S().markers.EventMarkersShown);
    EXPECT_NE(ReadText(programDir / "QumoSystem.cfg").find("show=0"), std::string::npos);
}

// With clock times (wider than seconds) every marker text of the list still starts in one column, after the
// widest time.
TEST_F(MainFormTest, MarkerListColumnsAlignWithClockTimes) {
    // A marker line is the time in milliseconds, a tab and the text. 300000 becomes 0:5:0:0 and
    // 27347123 becomes 7:35:47:123 (25200 + 2100 + 47 s and 123 ms). The widest time stands in the
    // middle, so a column measured from the first or last line alone would fail. The file must
    // exist before the recording is opened, because markers are read then.
    WriteText(dataDir / "over night.ema", "300000\tshort\r\n27347123\tlong\r\n1000000\tmiddle\r\n");
    StartWithRecording();
    form->action(QStringLiteral("HMS1"))->trigger();
    ASSERT_TRUE(form->Axis().hms);
    // The marker dialog already exists as a child of the form before it is first opened, so its
    // font can be changed here and is still in force when the button shows it.
    auto* list = form->findChild<shell_ui::MarkerDialog*>();
    ASSERT_NE(list, nullptr);
    QFont font = list->Memo1->font();
    font.setPixelSize(16);  // a larger screen font: "0:5:0:0" and "7:35:47:123" fall on both sides of a tab stop
    list->Memo1->setFont(font);
    // The queued function plays the user: it is run when the form opens its next dialog, and its
    // return value becomes the dialog's result. It must therefore be queued before the click.
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<shell_ui::MarkerDialog&>(d);
        // Cursor rectangles depend on the finished layout, so the dialog is really shown and its
        // pending events are handled before anything is measured.
        dlg.show();
        QApplication::processEvents();
        QTextDocument* doc = dlg.Memo1->document();
        EXPECT_EQ(doc->blockCount(), 3);
        std::vector<int> textX, timeEnd;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const int tab = static_cast<int>(b.text().indexOf(QLatin1Char('\t')));
            EXPECT_GT(tab, 0) << b.text().toStdString();
            // The cursor is placed twice on each line: just before the tab its x is the right end
            // of the time, just after the tab it is the left edge of the text.
            QTextCursor c(b);
            c.setPosition(b.position() + tab);
            timeEnd.push_back(dlg.Memo1->cursorRect(c).x());
            c.setPosition(b.position() + tab + 1);
            textX.push_back(dlg.Memo1->cursorRect(c).x());
        }
        for (int x : textX) EXPECT_EQ(x, textX.front());
        // Equal text positions alone would not be enough. Each time must also end to the left of
        // the common column, or a wide time would run into the text.
        for (int x : timeEnd) EXPECT_LT(x, textX.front());
        return QDialog::Accepted;
    });
    form->SpeedButton1Click();
    // The checks inside a queued function count only if it ran, so the number of dialogs is
    // checked as well. Without this the test would pass even if the button opened nothing.
    EXPECT_EQ(prompts.dialogsRun, 1);
}

TEST_F(MainFormTest, MarkerListAndRecordingWithoutMarkers) {
    StartWithRecording();
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<shell_ui::MarkerDialog&>(d);
        EXPECT_EQ(dlg.Label1->text(), QStringLiteral("Time (s)  -  Text"));
        const QStringList lines = dlg.Memo1->toPlainText().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), 6);
        // Index 1 is the second marker. Its time is shown in seconds with one decimal, so 4500.0
        // stands for 4500000 ms in the marker file.
        EXPECT_EQ(lines.value(1), QStringLiteral("  4500.0\t-  Lights off"));
        return QDialog::Accepted;
    });
    form->SpeedButton1Click();
    EXPECT_EQ(prompts.dialogsRun, 1);

    // An 8-bit label (as converters copy lap notes from their source) is listed readably.
    WriteText(dataDir / "over night.ema",
              "1000\tM\xFC"
              "de\r\n");
    // Changing the marker file has no effect on the open recording; it is loaded again to read the
    // new label. The literal above is split after \xFC because a hex escape would otherwise take
    // the following "de" as further digits.
    ASSERT_TRUE(form->FileNalozi(QString::fromStdString(recording.string())));
    prompts.dialogs.push_back([](QDialog& d) {
        // Byte FC is not valid UTF-8 on its own and has to be read as the single 8-bit character
        // U+00FC. The time 1000 ms appears as 1.0.
        EXPECT_EQ(static_cast<shell_ui::MarkerDialog&>(d).Memo1->toPlainText(), QStringLiteral("  1.0\t-  M\u00FCde"));
        return QDialog::Accepted;
    });
    form->SpeedButton1Click();
    EXPECT_EQ(prompts.dialogsRun, 2);

    // Without its marker file the same recording must still open. Only the marker flag and the
    // marker bar change.
    fs::remove(dataDir / "over night.ema");
    ASSERT_TRUE(form->FileNalozi(QString::fromStdString(recording.string())));
    EXPECT_FALSE(S().markers.EventMarkersPresent);
    EXPECT_FALSE(form->MarkerBar()->isVisible());
    form->sbShowMarClick();
    // Index 0 means this is the first message of the whole test, so neither the earlier dialogs
    // nor the missing marker file raised one. value() gives an empty string if there is no
    // message, so the check fails without crashing.
    EXPECT_EQ(prompts.Texts().value(0), QStringLiteral("No Event Markers in this file!"));
}

TEST_F(MainFormTest, PatientDialogWritesExactlyTwelveLines) {
    StartWithRecording();
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<shell_ui::PatientDialog&>(d);
        EXPECT_EQ(dlg.edits[1]->text(), QStringLiteral("EX-0001"));
        // All fields are emptied and only the first and last filled, so the ten lines between them
        // must be written as empty lines. Dropping empty fields would move the last note up to
        // another line.
        for (auto* e : dlg.edits) e->clear();
        dlg.edits[0]->setText(QStringLiteral("New Name"));
        dlg.edits[11]->setText(QStringLiteral("last note"));
        return QDialog::Accepted;
    });
    form->sbPatientClick();
    EXPECT_EQ(ReadText(dataDir / "over night.rec"),
              "New Name\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nlast note\r\n");
    // The edits count from 0 but PatientRecord counts from 1, so edits[0] is kept in
    // PatientRecord[1].
    EXPECT_EQ(S().patient.PatientRecord[1], "New Name");

    // The second round changes a field and rejects the dialog. The file must keep the text it got
    // from the accepted round.
    const std::string before = ReadText(dataDir / "over night.rec");
    prompts.dialogs.push_back([](QDialog& d) {
        static_cast<shell_ui::PatientDialog&>(d).edits[0]->setText(QStringLiteral("changed"));
        return QDialog::Rejected;
    });
    form->sbPatientClick();
    EXPECT_EQ(ReadText(dataDir / "over night.rec"), before);
}

// A record written in 8-bit text (as older programs and holter exports write it) shows its names readably, and
// OK after changing another field leaves those names on disk byte for byte.
TEST_F(MainFormTest, PatientDialogKeepsEightBitNamesItDidNotChange) {
    StartWithRecording();
    const fs::path rec = dataDir / "over night.rec";
    const std::string name =
        "M\xFC"
        "ller, \xC8"
        "rt";
    WriteText(rec, name + "\r\nEX-7\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    // The record was replaced on disk after the recording was opened, so it is loaded again before
    // the dialog can show the new names.
    ASSERT_TRUE(form->FileNalozi(QString::fromStdString(recording.string())));
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<shell_ui::PatientDialog&>(d);
        EXPECT_EQ(dlg.edits[0]->text(), QStringLiteral("M\u00FCller, \u00C8rt"));
        dlg.edits[3]->setText(QStringLiteral("79.5"));
        return QDialog::Accepted;
    });
    form->sbPatientClick();
    // Only the fourth line, edits[3], differs from what was written above. The name must come back
    // as the single bytes FC and C8; writing the displayed text as UTF-8 would make two bytes of
    // each.
    EXPECT_EQ(ReadText(rec), name + "\r\nEX-7\r\n\r\n79.5\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    // The report has to decode the stored bytes as the dialog does, or the printed name would
    // differ from the one on screen.
    EXPECT_EQ(shell_ui::TachogramReportFieldsOf(S(), QDateTime()).patient[0], QStringLiteral("M\u00FCller, \u00C8rt"));
}

TEST_F(MainFormTest, ABadFileLeavesTheCurrentRecordingAsItWas) {
    StartWithRecording();
    // This is a reference into the live session, so the check after the failed opening sees the
    // session's current periods and not an earlier copy.
    shell::Periods& p = S().periods;
    p.PeriodBorderStart[1] = 700;
    // Only the border is set by hand; OsveziDN brings the periods into line with it. The 700
    // expected in PeriodStart[1] below therefore tells whether the user's period survived the
    // failed opening.
    form->OsveziDN();
    S().facts.DataEdited = true;
    const auto beats = S().beats.BeatCount;
    const QStringList recentBefore = form->RecentFiles();
    const fs::path bad = dataDir / "bad file.rri";
    WriteText(bad, "22:15:00 0\r\n");  // no usable interval
    prompts.openFiles.push_back(QString::fromStdString(bad.string()));
    prompts.openFilterIndexes.push_back(1);
    prompts.answers.push_back(common_ui::No);  // the edits may go
    form->FileOpen();
    // The first message is the question about unsaved edits, the second the error about the file.
    // The order matters because the queued answer belongs to the question.
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].icon, common_ui::Icon::Error);
    EXPECT_EQ(S().facts.CurrentFileName, recording.string());
    EXPECT_EQ(S().beats.BeatCount, beats);
    // Answering No only allows the edits to be dropped. As no other recording took their place
    // they are still there, and the flag must stay set so that the next opening asks again, as it
    // does below.
    EXPECT_TRUE(S().facts.DataEdited);
    EXPECT_DOUBLE_EQ(p.PeriodStart[1], 700);
    EXPECT_EQ(form->RecentFiles(), recentBefore);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Qumo - over night.rri"));

    // A file its converter refuses says so and shows the Open dialog again, with that type chosen.
    WriteText(dataDir / "x.hrm", "no sections\r\n");
    prompts.openFiles.push_back(QString::fromStdString((dataDir / "x.hrm").string()));
    prompts.openFilterIndexes.push_back(11);
    prompts.answers.push_back(common_ui::No);  // the edits are still there: asked before the conversion
    form->FileOpen();
    EXPECT_TRUE(prompts.Texts().last().contains(QStringLiteral("Polar")));
    // The dialog has now been shown three times: once for bad file.rri, once for x.hrm and once
    // more after the refusal. No third file name is queued, so that last dialog counts as
    // cancelled.
    ASSERT_EQ(prompts.openFilterShown.size(), 3u);
    EXPECT_EQ(prompts.openFilterShown[2], 11);
    // The refused type is only preselected in the dialog. The session keeps the format of the
    // recording that is still open.
    EXPECT_EQ(S().facts.InputFormat, 1);
}

// Opening another recording with unsaved data-editor changes asks as Exit does: Cancel keeps them, Yes saves
// them through Save As before the other recording replaces them.
TEST_F(MainFormTest, OpeningAnotherRecordingAsksAboutUnsavedEdits) {
    StartWithRecording();
    const fs::path other = dataDir / "other.rri";
    fs::copy_file(recording, other);
    const QString otherPath = QString::fromStdString(other.string());
    S().facts.DataEdited = true;

    prompts.openFiles.push_back(otherPath);
    prompts.openFilterIndexes.push_back(1);
    prompts.answers.push_back(common_ui::Cancel);
    form->FileOpen();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Save changes made by Data Editor to RRI file?"));
    EXPECT_EQ(prompts.messages[0].buttons, common_ui::Yes | common_ui::No | common_ui::Cancel);
    EXPECT_EQ(S().facts.CurrentFileName, recording.string());
    EXPECT_TRUE(S().facts.DataEdited);

    const fs::path saved = dataDir / "edited.rri";
    // A recent file is opened without the Open dialog, so only the answer and the name for Save As
    // are queued.
    prompts.answers.push_back(common_ui::Yes);
    prompts.saveFiles.push_back(QString::fromStdString(saved.string()));
    form->HistoryListClick(otherPath);  // Recent Files
    // One question for each attempt and nothing else: neither saving nor loading the other
    // recording raised a message.
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(fs::exists(saved));
    // The edits went to edited.rri, but the session must end on the recording that was asked for,
    // not on the file just saved.
    EXPECT_EQ(S().facts.CurrentFileName, other.string());
    EXPECT_FALSE(S().facts.DataEdited);
}

TEST_F(MainFormTest, SaveAsWritesTheVisibleBeatsAndBmpAndClipboardHoldThePicture) {
    StartWithRecording();
    // Zooming first makes the visible part smaller than the recording, which is what Save As is
    // expected to write. On exit the whole recording is saved instead; see
    // UnsavedEditsOfferYesNoCancel.
    form->sbEdZoomClick();
    const fs::path out = dataDir / "part.rri";
    prompts.saveFiles.push_back(QString::fromStdString(out.string()));
    form->FileSaveAs();
    ASSERT_TRUE(fs::exists(out));
    ASSERT_FALSE(prompts.saveProposals.empty());
    EXPECT_EQ(prompts.saveProposals[0], QStringLiteral("over night.rri"));
    const std::string text = ReadText(out);
    // rfind with position 0 can match only at the very start, so this tests that the text begins
    // with the date.
    EXPECT_EQ(text.rfind("12.11.2026 ", 0), 0u);  // the header form of the source is kept
    // The header takes lines too, so a full save would have more lines than there are beats. Fewer
    // lines than beats show that some were left out.
    EXPECT_LT(std::count(text.begin(), text.end(), '\n'), S().beats.BeatCount);

    // Save as BMP proposes the recording's name in the results folder, created when the user agrees.
    const fs::path results = S().folders.ResultsDir;
    std::error_code ec;
    // The error_code form does not throw, so it makes no difference whether the folder existed.
    fs::remove_all(results, ec);
    const fs::path bmp = root / "chart.bmp";
    prompts.saveFiles.push_back(QString::fromStdString(bmp.string()));
    prompts.answers.push_back(common_ui::Yes);
    form->SaveAsBMP1Click();
    EXPECT_TRUE(fs::is_directory(results)) << results;
    EXPECT_EQ(prompts.saveProposals.back(), QStringLiteral("over night.bmp"));
    EXPECT_TRUE(prompts.messages.back().text.contains(QStringLiteral("does not exist. Create it?")));
    QImage image(QString::fromStdString(bmp.string()));
    EXPECT_FALSE(image.isNull());
    // A BMP file begins with the letters BM. QImage can read other formats as well, so loading
    // alone would not prove which one was written.
    EXPECT_EQ(ReadText(bmp).substr(0, 2), "BM");
    // A file that cannot be written is reported.
    prompts.saveFiles.push_back(QString::fromStdString((root / "no such folder" / "chart.bmp").string()));
    form->SaveAsBMP1Click();
    EXPECT_TRUE(prompts.messages.back().text.startsWith(QStringLiteral("The picture could not be written to")));

    form->CopytoClipboard1Click();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasImage());
    // The clipboard offers the chart in two forms at once, as a bitmap and as SVG, so the
    // receiving program can take the one it supports.
    EXPECT_TRUE(mime->data(QStringLiteral("image/svg+xml")).contains("<svg"));
}

TEST_F(MainFormTest, SwitchingPreferenceSetsRecoloursTheChart) {
    StartWithRecording();
    const QColor standard = Chart()->rrGraph()->pen().color();
    // The expected colour is read from the set's stored value, not written here as a constant, so
    // the test follows the default sets if their colours change.
    const auto expected = [&](int set) {
        const auto c = shell::pref::Get(S().settings.PreferenceSets[set], shell::pref::tacho::Plot);
        return QColor(c.Red(), c.Green(), c.Blue());
    };
    EXPECT_EQ(standard, expected(1));
    // Pure green has its only non-zero byte in the middle, so the value is the same whether red or
    // blue is stored in the lowest byte.
    qumo_test::Stored(S().settings.PreferenceSets[3], 0) = 0x00FF00;  // custom plot colour: green
    form->SetPreferenceSet(3);
    EXPECT_EQ(Chart()->rrGraph()->pen().color(), QColor(0, 255, 0));
    EXPECT_TRUE(form->action(QStringLiteral("Custom2"))->isChecked());
    // The preferences command is available while custom set 3 is active and disabled for
    // presentation set 2, as checked below.
    EXPECT_TRUE(form->action(QStringLiteral("Preferences1"))->isEnabled());
    form->SetPreferenceSet(2);
    EXPECT_EQ(Chart()->rrGraph()->pen().color(), expected(2));
    EXPECT_EQ(Chart()->rrGraph()->pen().width(), 2);  // the presentation set widens the RR line
    EXPECT_FALSE(form->action(QStringLiteral("Preferences1"))->isEnabled());
}

TEST_F(MainFormTest, SegmentLengthDialogAndMarks) {
    StartWithRecording();
    form->ShowTimeSegments1Click();
    prompts.dialogs.push_back([](QDialog& d) {
        // The whole caption fits into the title bar beside its icon and three buttons (about 120 pixels).
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Set Time Segment"));
        EXPECT_GE(d.width(), d.fontMetrics().horizontalAdvance(d.windowTitle()) + 120);
        static_cast<shell_ui::SegmentDialog&>(d).tsegEdit->setValue(3600);
        return QDialog::Accepted;
    });
    form->TimeSegments1Click();
    EXPECT_EQ(S().periods.SegmentLength, 3600);
    // The new length must reach both the running session and the common settings. With only the
    // first it would be lost at the next start.
    EXPECT_EQ(shell::pref::Get(S().settings.CommonSettings, shell::pref::common::SegmentLength), 3600);
    // There is one mark for each whole segment and one more: a recording of 9000 s would give
    // floor(2.5) + 1 = 3.
    const auto n = static_cast<int>(std::floor(S().resampled.RecordingDuration / 3600)) + 1;
    EXPECT_EQ(Chart()->segmentGraph()->dataCount(), n);
}

TEST_F(MainFormTest, DefaultInputFormatChecksOneItemAndPreselectsTheOpenDialog) {
    StartWithRecording();
    form->SetInputFormat(9);  // "MS Excel(TM) files (*.CSV)"; the Open dialog is then cancelled
    ASSERT_EQ(prompts.openFilterShown.size(), 1u);
    EXPECT_EQ(prompts.openFilterShown[0], 9);
    for (int n = 0; n < 14; ++n) {
        // Formats count from 1 but the menu items from w0, so format 9 is item w8. Every other
        // item must be unchecked, as only one format can be the default.
        EXPECT_EQ(form->action(QStringLiteral("w%1").arg(n))->isChecked(), n == 8) << n;
    }
    EXPECT_EQ(form->action(QStringLiteral("w7"))->text(), QStringLiteral("Mortara\u2122 holter files (*.TXT)"));
    EXPECT_EQ(S().facts.CurrentFileName, recording.string());  // cancelling changed nothing else
}

TEST_F(MainFormTest, PrintCopySharesTheDataOfTheScreenChart) {
    StartWithRecording();
    QCustomPlot* copy = form->NarisiTimeDiagram();
    ASSERT_NE(copy, nullptr);
    bool rr = false, hr = false;
    for (int i = 0; i < copy->graphCount(); ++i) {
        // data() returns a shared pointer, so this compares identity, not values: the print copy
        // must use the very container of the screen chart. Changing the data through the copy
        // would change the screen as well.
        rr = rr || copy->graph(i)->data() == Chart()->rrGraph()->data();
        hr = hr || copy->graph(i)->data() == Chart()->hrGraph()->data();
    }
    EXPECT_TRUE(rr);
    EXPECT_TRUE(hr);
    EXPECT_TRUE(copy->legend->visible());
    EXPECT_EQ(copy->legend->itemCount(), 2);  // the AWAKE and SLEEP bands only
    EXPECT_EQ(copy->xAxis->label(), QStringLiteral("Time (s)"));
}

TEST_F(MainFormTest, GridToggleFollowsBothAxesAndTheCommonSettings) {
    StartWithRecording();
    ASSERT_TRUE(Chart()->xAxis->grid()->visible());
    form->Grid1Click();
    EXPECT_FALSE(Chart()->xAxis->grid()->visible());
    EXPECT_FALSE(Chart()->yAxis->grid()->visible());
    // The toggle is also stored, as 0 or 1, in the common settings. Both clicks are checked so
    // that the stored value and the axes cannot drift apart.
    EXPECT_EQ(qumo_test::Stored(S().settings.CommonSettings, 84), 0);
    form->Grid1Click();
    EXPECT_TRUE(Chart()->yAxis->grid()->visible());
    EXPECT_EQ(qumo_test::Stored(S().settings.CommonSettings, 84), 1);
}

// At the smallest main window and at full screen the time labels of the tachogram stand apart, on a seconds axis
// ("10000125001500017500" once ran together) and on a clock-time axis.
TEST_F(MainFormTest, TachogramTimeLabelsStandApartAtEverySize) {
    StartWithRecording();
    for (int axis = 0; axis < 2; ++axis) {
        // The command toggles the axis, so two passes cover both kinds whichever one the form
        // starts with. The trace names the one in use if a check fails.
        form->HMS1Click();
        SCOPED_TRACE(form->Axis().hms ? "h:m:s" : "seconds");
        ShrinkToSmallest();
        // Tick labels are chosen while the chart is drawn, so it is redrawn after each change of
        // size before they are measured.
        Chart()->replot();
        // A minimum number is required too; otherwise labels could stand apart simply because
        // nearly all had been left out. The maximized window has to show at least six.
        EXPECT_GE(ExpectAxisLabelsApart(Chart()->xAxis), 3) << form->width();
        form->showMaximized();
        QApplication::processEvents();
        Chart()->replot();
        EXPECT_GE(ExpectAxisLabelsApart(Chart()->xAxis), 6);
    }
}

TEST_F(MainFormTest, HelpStartsTheHelpProgramOrSaysItIsMissing) {
    StartWithRecording();
    form->HelpContents1Click();
    EXPECT_EQ(prompts.Texts().value(0), QStringLiteral("Tarvolin Qumo help file is NOT installed on this computer!"));

    const fs::path help = programDir / "Darerazo_Zeve.exe";
    const fs::path mark = root / "help started";
    // A small shell script takes the place of the help program and leaves a file as proof that it
    // ran. The path is quoted because the file name contains a space, and the script needs execute
    // permission to be started.
    WriteText(help, "#!/bin/sh\ntouch \"" + mark.string() + "\"\n");
    fs::permissions(help, fs::perms::owner_all);
    form->HelpContents1Click();
    EXPECT_EQ(prompts.messages.size(), 1u);
    // The help program runs as a separate process, so the test waits for its mark, at most 100
    // times 20 ms or about two seconds. qWait keeps handling events meanwhile.
    for (int i = 0; i < 100 && !fs::exists(mark); ++i) QTest::qWait(20);
    EXPECT_TRUE(fs::exists(mark));
}

// The edition is fixed when the form is constructed, so this test builds its own form and options
// without using the fixture.
TEST(MainFormEdition, FineSamplingWithoutNavigationHidesItsCommands) {
    fs::path dir = fs::temp_directory_path() / "qumo_edition_test";
    shell::WriteDefaultSettingsFiles(dir);
    common::MemoryRegistry registry;
    common_ui::ScriptedPrompter prompts;
    // The prompter and the registry are declared before the form, so they are destroyed after it
    // and stay valid while the form shuts down.
    common_ui::ScopedPrompter scoped(prompts);
    shell_ui::StartOptions options;
    options.registry = &registry;
    options.edition = 'g';
    options.currentDir = QString::fromStdString(dir.string());
    shell_ui::TMainForm form(options);
    EXPECT_TRUE(form.Session().identity.EditionNoNavigation);
    EXPECT_TRUE(form.Session().identity.EditionFineSampling);
    EXPECT_DOUBLE_EQ(form.Session().resampled.ResampleInterval, 0.1);
    EXPECT_FALSE(form.action(QStringLiteral("PatientRecord1"))->isVisible());
    EXPECT_FALSE(form.findChild<QMenu*>(QStringLiteral("Analyse1"))->menuAction()->isVisible());
    EXPECT_EQ(form.Session().folders.ProgramDir, dir.string());  // no maker key: the program's folder
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Base for the exit tests. Each test calls Prepare with its save policy first, then runs the
// program and compares the settings files with the texts kept from the start.
class ExitTest : public MainFormTest {
protected:
    // Changes the run's settings, closes the window and returns whether it closed.
    bool RunAndClose() {
        StartWithRecording();
        form->SetPreferenceSet(2);
        // The run changes two things kept in different files: the active set goes to
        // QumoSystem.cfg as screen=2, the custom colour to Qumocust.cfg.
        qumo_test::Stored(S().settings.PreferenceSets[3], 0) = 0x123456;
        return form->close();
    }
    std::string startSystem, startCustom;
    void Prepare(int policy) {
        // The policy must be set before the base SetUp runs, since the environment is prepared
        // there. The two files are read right afterwards, before any form can change them.
        savePolicy = policy;
        MainFormTest::SetUp();
        startSystem = ReadText(programDir / "QumoSystem.cfg");
        startCustom = ReadText(programDir / "Qumocust.cfg");
    }
    // Left empty on purpose: the framework calls SetUp before the test body, when the policy is
    // not yet chosen. Prepare calls the base version itself.
    void SetUp() override {}
};

TEST_F(ExitTest, PolicyZeroSavesEverything) {
    Prepare(0);
    StartWithRecording();
    EXPECT_TRUE(fs::exists(programDir / "temp.$$$"));  // the resampled dump of the run
    form.reset();
    EXPECT_TRUE(RunAndClose());
    EXPECT_NE(ReadText(programDir / "QumoSystem.cfg").find("screen=2"), std::string::npos);
    // 0x123456 is 1193046 in decimal; its seven digits and the line end make the nine characters
    // compared.
    EXPECT_EQ(ReadText(programDir / "Qumocust.cfg").substr(0, 9), std::to_string(0x123456) + "\r\n");
    EXPECT_FALSE(fs::exists(programDir / "temp.$$$"));
}

TEST_F(ExitTest, PolicyOneLeavesTheFilesAsTheyWere) {
    Prepare(1);
    EXPECT_TRUE(RunAndClose());
    // The run changed both the active set and a custom colour, so either one reaching the disk
    // would show up in one of these comparisons.
    EXPECT_EQ(ReadText(programDir / "QumoSystem.cfg"), startSystem);
    EXPECT_EQ(ReadText(programDir / "Qumocust.cfg"), startCustom);
}

TEST_F(ExitTest, PolicyTwoAsksAndFollowsTheAnswer) {
    Prepare(2);
    prompts.answers.push_back(common_ui::No);
    EXPECT_TRUE(RunAndClose());
    EXPECT_EQ(prompts.Texts().value(0), QStringLiteral("Save Setting Changes?"));
    EXPECT_EQ(ReadText(programDir / "Qumocust.cfg"), startCustom);
    // The second run starts in the same folder, whose files the answer No left unchanged. The old
    // messages are cleared so that only those of this run are kept.
    form.reset();
    prompts.messages.clear();
    prompts.answers.push_back(common_ui::Yes);
    EXPECT_TRUE(RunAndClose());
    EXPECT_NE(ReadText(programDir / "QumoSystem.cfg").find("screen=2"), std::string::npos);
}

TEST_F(ExitTest, UnsavedEditsOfferYesNoCancel) {
    // Policy 1 does not ask about settings, so the answers queued here go only to the question
    // about the edited beats.
    Prepare(1);
    StartWithRecording();
    S().facts.DataEdited = true;
    const std::string original = ReadText(recording);
    // Cancel keeps the program open; Yes with a cancelled save dialog too.
    prompts.answers.push_back(common_ui::Cancel);
    EXPECT_FALSE(form->close());
    // No file name is queued, so the Save As dialog that follows Yes is cancelled. Closing now
    // would lose the edits, hence close() must refuse.
    prompts.answers.push_back(common_ui::Yes);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(prompts.messages[0].buttons, common_ui::Yes | common_ui::No | common_ui::Cancel);
    // Yes and a file name: the whole recording is written, even from a zoomed view.
    form->sbEdZoomClick();
    const fs::path saved = dataDir / "edited.rri";
    prompts.answers.push_back(common_ui::Yes);
    prompts.saveFiles.push_back(QString::fromStdString(saved.string()));
    EXPECT_TRUE(form->close());
    const std::string text = ReadText(saved);
    // close() does not destroy the form, which the fixture still holds, so the session can be read
    // here.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), S().beats.BeatCount + 2);  // header + every beat
    EXPECT_EQ(ReadText(recording), original);
}

TEST_F(ExitTest, UnsavedEditsAnsweredNoLeaveTheFileUntouched) {
    Prepare(1);
    StartWithRecording();
    S().facts.DataEdited = true;
    const std::string original = ReadText(recording);
    prompts.answers.push_back(common_ui::No);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ReadText(recording), original);
    // No name was ever proposed, so after the answer No the Save As dialog did not open at all.
    EXPECT_TRUE(prompts.saveProposals.empty());
}

}  // namespace
}  // namespace qumo_test
