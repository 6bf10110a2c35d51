// Event markers on the RR graph (bar, stepping, list, switch) and the PVC and HRT views.

#include "tests/prep/shell/ui/prep_form_fixture.h"

#include "prep/shell/ui/prep_dialogs.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace prep_test {
namespace {

using test_support::WriteText;

// Adds a recording with three markers to the form fixture, at 10, 20 and 24 s.
class MarkerFormTest : public PrepFormTest {
protected:
    void StartWithMarkers() {
        Start();
        prep_ui::ConvertedEcg c = Synthetic();
        c.markerFile = dir.path() / "markers.ema";
        // The work file holds milliseconds, so 10000 is the marker at 10 s.
        WriteText(c.markerFile, "10000\tLights off\r\n20000\tApnoea\r\n24000\tLights on\r\n");
        // A failed ASSERT leaves this helper but not the test that called it, so the test's later
        // checks would still run.
        ASSERT_TRUE(form->RunDetection(c));
        // Messages from the start and the import are dropped, so a test counts just those its own
        // actions cause.
        prompts.messages.clear();
    }
};

TEST_F(MarkerFormTest, TheMarkerBarNamesTheMarkerNearestTheMouse) {
    StartWithMarkers();
    EXPECT_TRUE(form->MarkerBar()->isVisible());
    EXPECT_EQ(form->MarkerBar()->height(), 24);
    // The chart begins right below the bar, so its top equals the bar's height.
    EXPECT_EQ(Chart(1)->y(), 24);
    struct Step {
        double t;
        const char* no;
        // The change-over points lie halfway between markers, at 15 s and 22 s. So 14 belongs to
        // the marker at 10 s and 16 to the one at 20 s. The last step goes back from 26 to 21,
        // which shows that the choice follows the mouse in both directions.
        const char* text;
    } steps[] = {{14, "1/3", "Lights off"}, {16, "2/3", "Apnoea"}, {26, "3/3", "Lights on"}, {21, "2/3", "Apnoea"}};
    for (const Step& s : steps) {
        form->Chart1MouseMove(PixelAt(1, s.t));
        EXPECT_EQ(Label("LabelMarNo"), QString::fromLatin1(s.no)) << s.t;
        EXPECT_EQ(Label("LabelMarText"), QString::fromLatin1(s.text)) << s.t;
    }
    // The bar gives the marker's own time, 20.0, and not the mouse position of the last step, 21.
    EXPECT_EQ(Label("LabelMarTime"), QStringLiteral("20.0"));
}

TEST_F(MarkerFormTest, TheListShowsEveryMarkerInTheTimeFormatInForce) {
    StartWithMarkers();
    QStringList lines;
    QString heading;
    // Heading and lines are copied out while the dialog exists, so they can be compared after it
    // has closed.
    auto capture = [&](QDialog& d) {
        auto& m = dynamic_cast<prep_ui::MarkerListDialog&>(d);
        heading = m.Heading();
        lines = m.Lines();
        return int(QDialog::Accepted);
    };
    // One queued answer serves one dialog, so the capture is queued again before the second click.
    prompts.dialogs.push_back(capture);
    form->SpeedButton3Click();
    EXPECT_EQ(heading, QStringLiteral("Time (s)  -  Text"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("  10.0\t-  Lights off"), QStringLiteral("  20.0\t-  Apnoea"),
                                  QStringLiteral("  24.0\t-  Lights on")}));
    form->HMS1Click();
    prompts.dialogs.push_back(capture);
    form->SpeedButton3Click();
    EXPECT_EQ(heading, QStringLiteral("Time (h:m:s:ms)  -  Text"));
    // 20 s is written as hours, minutes, seconds and milliseconds without leading zeros.
    EXPECT_EQ(lines.at(1), QStringLiteral("  0:0:20:0\t-  Apnoea"));
}

TEST_F(MarkerFormTest, TheSwitchHidesTheBarAndIsStoredAndWithoutMarkersItSaysSo) {
    StartWithMarkers();
    form->sbShowMarClick();
    EXPECT_FALSE(S().settings.ShowMarkers);
    EXPECT_FALSE(form->MarkerBar()->isVisible());
    // With the bar hidden the chart moves up and takes over its space.
    EXPECT_EQ(Chart(1)->y(), 0);
    EXPECT_EQ(Ini().Get("Markers", "show"), "0");
    form->sbShowMarClick();
    EXPECT_TRUE(form->MarkerBar()->isVisible());

    ASSERT_TRUE(form->RunDetection(Synthetic()));  // a recording without markers
    prompts.messages.clear();
    form->sbShowMarClick();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("No Event Markers in this file!"));
    // The click on a recording without markers leaves the stored wish alone; just the button comes
    // back up.
    EXPECT_TRUE(S().settings.ShowMarkers);
    EXPECT_FALSE(Action("sbShowMarAction")->isChecked());
}

TEST_F(MarkerFormTest, TheMenuItemIsCheckedExactlyWhileTheMarkersAreShown) {
    StartWithMarkers();
    QAction* item = Action("ShowEventMarkers1");
    // Bar, button and menu item must agree after each step, whichever of them caused the change;
    // the text names the step when a check fails.
    const auto expectShown = [&](bool shown, const char* when) {
        EXPECT_EQ(form->MarkerBar()->isVisible(), shown) << when;
        EXPECT_EQ(Action("sbShowMarAction")->isChecked(), shown) << when;
        EXPECT_EQ(item->isChecked(), shown) << when;
    };
    expectShown(true, "after the import");
    // trigger() flips a checkable action before its handler runs, which a direct call of the click
    // method does not do. The handler therefore has to leave the check mark right from that state
    // too.
    item->trigger();  // the menu as the user clicks it
    expectShown(false, "after the first click");
    item->trigger();
    expectShown(true, "after the second click");
    Action("sbShowMarAction")->trigger();
    expectShown(false, "after the button");
    // The button has just hidden the markers; this shows them again so that the two mode changes
    // are tried with markers on.
    item->trigger();
    form->DediClick();
    expectShown(true, "in the viewer");
    form->EDIClick();
    expectShown(true, "in the editor");

    // This recording brings no markers and its ECG file does not exist. If the failed run had
    // already replaced the markers, the bar would be gone.
    prep_ui::ConvertedEcg missing = Synthetic();
    missing.ecgWorkFile = dir.path() / "no such file.tmp";
    EXPECT_FALSE(form->RunDetection(missing));  // the recording in hand keeps its markers
    expectShown(true, "after a failed run");
    ASSERT_TRUE(form->RunDetection(Synthetic()));  // a recording without markers
    expectShown(false, "without markers");
    EXPECT_TRUE(S().settings.ShowMarkers);
}

TEST_F(MarkerFormTest, TheOptionsLeaveTheSwitchUpForARecordingWithoutMarkers) {
    StartWithMarkers();
    ASSERT_TRUE(S().settings.ShowMarkers);
    ASSERT_TRUE(form->RunDetection(Synthetic()));  // a recording without markers
    // With the setting on and no markers loaded, a command that copied the setting straight to the
    // button would press it down. The button has to follow the recording as well.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Standard", [this] { form->Standard1Click(); }},
        {"Custom", [this] { form->Custom2Click(); }},
        {"Preferences",
         [this] {
             // The dialog is accepted unchanged, so the settings are applied again with their
             // present values.
             prompts.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
             form->Preferences1Click();
         }},
    };
    for (const auto& [name, command] : commands) {
        command();
        EXPECT_FALSE(Action("sbShowMarAction")->isChecked()) << name;
        EXPECT_FALSE(Action("ShowEventMarkers1")->isChecked()) << name;
    }
    EXPECT_TRUE(S().settings.ShowMarkers);  // the setting stays for the next recording with markers
}

// A regular rhythm of 800 ms with a PVC (560 ms coupling, 1000 ms pause, two faster beats after it) at each index.
prep::BeatList PvcRhythm(std::initializer_list<std::int64_t> pvcs, int count = 80) {
    prep::BeatList b;
    std::vector<double> rr(static_cast<std::size_t>(count), 800.0);
    for (std::int64_t i : pvcs) {
        const auto u = static_cast<std::size_t>(i);
        // The index needs three more intervals after it, because the vector access is not checked,
        // and PVCs closer than four apart would overwrite each other. Coupling and pause add up to
        // 1560 ms, 40 ms less than two regular intervals.
        rr[u] = 560, rr[u + 1] = 1000, rr[u + 2] = 760, rr[u + 3] = 760;
    }
    double t = 1.0;
    for (double r : rr) {
        // The interval is added before the beat is stored, so BeatRR[i] is the interval that ends
        // at BeatTime[i]. The first beat is at 1.8 s; with a PVC at index 20, beat 19 is at 17.0 s
        // and the PVC at 17.56 s.
        t += r / 1000.0;
        b.BeatTime.push_back(t);
        b.BeatRR.push_back(r);
    }
    return b;
}

// Puts a beat list with PVCs at known indexes into the form, so the expected numbers can be worked
// out by hand.
class PvcFormTest : public PrepFormTest {
protected:
    void StartHrt(std::initializer_list<std::int64_t> pvcs) {
        edition = 'l';
        Start('l');
        ASSERT_TRUE(form->RunDetection(Synthetic()));
        // Detection runs first so that the form has a complete recording; its beats are then
        // replaced. The form does not learn of this assignment by itself, hence the EDIClick that
        // follows.
        S().rec.beats = PvcRhythm(pvcs);
        form->EDIClick();  // shows the list
        prompts.messages.clear();
    }
    bool Enabled(const char* b) const { return form->button(QString::fromLatin1(b))->isEnabled(); }
};

TEST_F(PvcFormTest, OnePvcDisablesAllFourButtons) {
    StartHrt({20});
    form->sbPVCClick();
    EXPECT_EQ(form->Layout(), prep_ui::LayoutMode::Pvc);
    // The list holds indexes into the beats, counted from 0, while the label counts the PVCs from
    // 1.
    EXPECT_EQ(form->PvcBeats(), std::vector<std::int64_t>{20});
    EXPECT_EQ(Label("Label5"), QStringLiteral("1 / 1"));
    // A single PVC is the first and the last at once, so there is nowhere to step.
    for (const char* b : {"Firstbt", "Prevbt", "Nextbt", "Lastbt"}) EXPECT_FALSE(Enabled(b)) << b;
    // The two intervals after the pause are 760 ms and the two before the PVC 800 ms: (1520 -
    // 1600) / 1600 = -5 %.
    EXPECT_EQ(Label("LabelTO"), QStringLiteral("TO [1] = -5.0000 %"));
    EXPECT_TRUE(Label("LabelTS").startsWith(QStringLiteral("TS [1] = ")));
    EXPECT_TRUE(Label("LabelTS").endsWith(QStringLiteral(" ms/s")));
    EXPECT_TRUE(Label("LabelTS1").endsWith(QStringLiteral(" ms/beat")));
    EXPECT_EQ(form->rrSeries(8)->data()->at(0)->key, S().rec.beats.BeatTime[20]);
    EXPECT_TRUE(Chart(4)->isVisible());
    EXPECT_TRUE(form->PvcPanel()->isVisible());
    EXPECT_EQ(Chart(4)->graph(1)->data()->size(), 20);  // the 20 intervals around the PVC
    SavePicture(form.get(), QStringLiteral("rrqumo_pvc.png"));
}

TEST_F(PvcFormTest, StepsThroughThreePvcs) {
    StartHrt({15, 35, 55});
    form->sbPVCClick();
    struct Step {
        void (prep_ui::TMainForm::*click)();
        std::int64_t current;
        bool first, prev, next, last;
    } steps[] = {
        {&prep_ui::TMainForm::PrevbtClick, 1, false, false, true, true},  // nothing before the first
        {&prep_ui::TMainForm::NextbtClick, 2, true, true, true, true},
        {&prep_ui::TMainForm::LastbtClick, 3, true, true, false, false},
        {&prep_ui::TMainForm::NextbtClick, 3, true, true, false, false},  // nothing after the last
        {&prep_ui::TMainForm::FirstbtClick, 1, false, false, true, true},
    };
    for (const Step& s : steps) {
        (form.get()->*s.click)();
        EXPECT_EQ(form->CurrentPvc(), s.current);
        EXPECT_EQ(Label("Label5"), QStringLiteral("%1 / 3").arg(s.current));
        EXPECT_EQ(Enabled("Firstbt"), s.first) << s.current;
        EXPECT_EQ(Enabled("Prevbt"), s.prev) << s.current;
        EXPECT_EQ(Enabled("Nextbt"), s.next) << s.current;
        EXPECT_EQ(Enabled("Lastbt"), s.last) << s.current;
    }
}

TEST_F(PvcFormTest, HrtViewAveragesAllPvcsAndMarksThem) {
    // The PVCs are 20 beats apart, so the 20 intervals taken around each (11 to 30, 31 to 50, 51
    // to 70) do not overlap and contain no other PVC.
    StartHrt({15, 35, 55});
    form->sbHRTClick();
    EXPECT_EQ(form->Layout(), prep_ui::LayoutMode::Hrt);
    EXPECT_TRUE(Chart(5)->isVisible());
    EXPECT_FALSE(Chart(2)->isVisible());
    // All three PVCs have the same intervals around them, so their average equals the single value
    // of -5 %.
    EXPECT_EQ(Label("LabelTOA"), QStringLiteral("TO = -5.0000 %"));
    EXPECT_TRUE(Label("LabelTSa").startsWith(QStringLiteral("TS = ")));
    EXPECT_EQ(Chart(5)->graph(0)->data()->size(), 20);
    // Index 4 is the PVC itself, so the curve runs from four intervals before it to fifteen after
    // it.
    EXPECT_DOUBLE_EQ(Chart(5)->graph(0)->data()->at(4)->value, 560);  // offset 0: the coupling interval
    for (const char* b : {"Firstbt", "Prevbt", "Nextbt", "Lastbt"}) EXPECT_FALSE(Enabled(b)) << b;
    SavePicture(form.get(), QStringLiteral("rrqumo_hrt.png"));
    // PVC again starts at the first PVC.
    form->sbPVCClick();
    EXPECT_EQ(form->CurrentPvc(), 1);
}

TEST_F(PvcFormTest, ThePanelsShowTheirTextsWholeInThePvcAndHrtViews) {
    StartHrt({20, 40});
    // The larger font needs wider labels, so widths fixed for the smaller one would fail here.
    for (const int points : {9, 12}) {
        QFont font = form->font();
        font.setPointSize(points);
        form->setFont(font);
        for (const bool pvc : {true, false}) {
            if (pvc)
                form->sbPVCClick();
            else
                form->sbHRTClick();
            // Lets pending layout work finish; without it the sizes read below could still belong
            // to the previous font or view.
            QApplication::processEvents();
            const QString what = QStringLiteral("%1 pt, %2 view").arg(points).arg(pvc ? "PVC" : "HRT");
            for (const char* name : {"LabelTO", "LabelTS", "LabelTS1", "LabelTOA", "LabelTSa"}) {
                QLabel* l = form->label(QString::fromLatin1(name));
                // A label narrower than its size hint would cut off its text.
                EXPECT_GE(l->width(), l->sizeHint().width()) << name << " " << what.toStdString();
            }
            auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
            // A visible scroll bar means that the text does not fit into the memo.
            EXPECT_FALSE(memo->verticalScrollBar()->isVisible()) << what.toStdString();
            EXPECT_FALSE(memo->horizontalScrollBar()->isVisible()) << what.toStdString();
        }
    }
}

TEST_F(PvcFormTest, NoPvcSaysSoAndRaisesBothButtons) {
    // An empty list leaves a steady rhythm of 800 ms.
    StartHrt({});
    form->sbPVCClick();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("No Postamature Ventricular Contractions in this file!"));
    // Both buttons end up raised and the layout stays that of the editor, so the refused view
    // leaves no trace.
    EXPECT_FALSE(Action("sbPVCAction")->isChecked());
    EXPECT_FALSE(Action("sbHRTAction")->isChecked());
    EXPECT_EQ(form->Layout(), prep_ui::LayoutMode::Editor);
}

}  // namespace
}  // namespace prep_test
