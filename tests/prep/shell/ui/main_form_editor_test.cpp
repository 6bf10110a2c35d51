// The RR graph (zoom, Y scale, cursor, right click) and the ECG window with the beat editor.

#include "tests/prep/shell/ui/prep_form_fixture.h"

#include "common/ui/numeric_edit.h"
#include "prep/shell/ui/prep_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

#include <functional>
#include <map>
#include <utility>

namespace prep_test {
namespace {

TEST_F(PrepFormTest, UnzoomShowsTheWholeRecordingAndResetsTheMarkerReadouts) {
    StartAndDetect();
    form->SbZoomClick();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("You can zoom by drawing a rectangle")));
    Chart(1)->xAxis->setRange(10, 12);
    form->Unzoom1Click();
    EXPECT_DOUBLE_EQ(Chart(1)->xAxis->range().lower, 0.0);
    EXPECT_DOUBLE_EQ(Chart(1)->xAxis->range().upper, S().rec.RecordingDuration);
    EXPECT_EQ(Label("Marker1Time"), QStringLiteral("X1=0"));
    EXPECT_EQ(Label("Marker2Time"), QStringLiteral("X2=0"));
}

TEST_F(PrepFormTest, YScaleRefusesMinimumNotBelowMaximumWithRetry) {
    StartAndDetect();
    auto answer = [](double mx, double mn, bool automatic) {
        return [=](QDialog& d) {
            auto& y = dynamic_cast<prep_ui::YScaleDialog&>(d);
            // The labels' mnemonics lead to their fields (the "&" is not shown as a character).
            std::map<QString, QWidget*> buddies;
            for (const QLabel* l : y.findChildren<QLabel*>()) buddies[l->text()] = l->buddy();
            EXPECT_EQ(buddies[QStringLiteral("&Maximum")], y.MaxEdit());
            EXPECT_EQ(buddies[QStringLiteral("Mi&nimum")], y.MinEdit());
            y.AutoCheck()->setChecked(automatic);
            y.MaxEdit()->setValue(mx);
            y.MinEdit()->setValue(mn);
            return int(QDialog::Accepted);
        };
    };
    prompts.dialogs.push_back(answer(500, 900, false));  // min > max: refused
    prompts.dialogs.push_back([](QDialog& d) {           // shown again with the values just entered
        auto& y = dynamic_cast<prep_ui::YScaleDialog&>(d);
        EXPECT_EQ(y.Maximum(), 500);
        EXPECT_EQ(y.Minimum(), 900);
        y.MaxEdit()->setValue(1200);
        y.MinEdit()->setValue(400);
        return int(QDialog::Accepted);
    });
    form->Yscale1Click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Invalid Y SCALE entry!   (max<min)"));
    EXPECT_EQ(prompts.messages[0].buttons, common_ui::Retry);
    EXPECT_EQ(Chart(1)->yAxis->range(), QCPRange(400, 1200));
    EXPECT_FALSE(S().settings.AutoScale);
    EXPECT_EQ(Ini().Get("Y scale", "minimum"), "400");
    EXPECT_EQ(Ini().Get("Y scale", "maximum"), "1200");
    EXPECT_EQ(Ini().Get("Y scale", "autoscale"), "0");
    // The ECG window's position line spans the fixed range.
    EXPECT_DOUBLE_EQ(form->rrSeries(7)->data()->at(1)->value, 10000);
}

TEST_F(PrepFormTest, CursorReadoutAndRightClickMoveTheEcgWindow) {
    StartAndDetect();
    const QPoint p = PixelAt(1, 20.0);
    form->Chart1MouseMove(p);
    const double x = Chart(1)->xAxis->pixelToCoord(p.x());
    EXPECT_EQ(Label("tempT"), QStringLiteral("X=") + QString::number(x, 'f', 1));
    form->Chart1MouseDown(p, Qt::RightButton);
    // The centre is the clicked time rounded to a multiple of HalfSampleRatio seconds (0.5 s at 500 Hz).
    EXPECT_NEAR(S().EcgWindowCentre, 20.0, 0.5);
    EXPECT_EQ(form->EcgWindowFirstSample(), std::llround(S().EcgWindowCentre * 500) - 2500);
    EXPECT_DOUBLE_EQ(form->rrSeries(7)->data()->at(0)->key, S().EcgWindowCentre);
    EXPECT_TRUE(form->button(QStringLiteral("BitBtn3"))->isEnabled());
    EXPECT_TRUE(Label("Marker1Time").startsWith(QStringLiteral("X1=")));
    // Near the end the window shows the last samples; the rate trailer (500, 500, 11, 111) is no sample.
    form->Chart1MouseDown(PixelAt(1, 29.5), Qt::RightButton);
    EXPECT_EQ(form->EcgWindowFirstSample(), 15000 - 5000 - 1);
    EXPECT_EQ(form->ecgTrace()->data()->size(), 5001);
    EXPECT_EQ((form->ecgTrace()->data()->constEnd() - 1)->value, prep_test::SyntheticEcg(500, 30.0).back());
}

// The side panel's read-outs belong to the recording they were read on: another one, imported or restored from the
// repository, starts with them blank.
TEST_F(PrepFormTest, TheReadoutsGoWithTheirRecording) {
    const std::pair<const char*, std::function<void()>> loads[] = {
        {"an import", [this] { ASSERT_TRUE(form->RunDetection(Synthetic(1000, 40.0))); }},
        {"a repository entry",
         [this] {
             SaveAndRestoreFromRepository();
             ASSERT_TRUE(S().rec.start.FromRepository);
         }},
    };
    for (const auto& [name, load] : loads) {
        SCOPED_TRACE(name);
        StartAndDetect();
        form->Chart1MouseMove(PixelAt(1, 20.0));
        form->Chart1MouseDown(PixelAt(1, 20.0), Qt::RightButton);
        form->Chart2MouseMove(PixelAt(2, 21.0));
        ASSERT_NE(Label("tempT"), QStringLiteral("X="));
        ASSERT_NE(Label("Marker1Time"), QStringLiteral("X1=0"));
        ASSERT_NE(Label("Marker2Time"), QStringLiteral("X2=0"));
        load();
        EXPECT_EQ(Label("tempT"), QStringLiteral("X="));
        EXPECT_EQ(Label("Marker1Time"), QStringLiteral("X1=0"));
        EXPECT_EQ(Label("Marker2Time"), QStringLiteral("X2=0"));
        form.reset();
    }
}

TEST_F(PrepFormTest, TheCursorLinesGoWhenThePointerLeavesTheChart) {
    StartAndDetect();
    auto shown = [](QCustomPlot* c) {
        for (QCPLayerable* item : c->layer(QStringLiteral("cursor"))->children())
            if (item->visible()) return true;
        return false;
    };
    // The pointer leaves straight from inside the plot: no move event outside the plot comes first.
    form->Chart1MouseMove(PixelAt(1, 20.0));
    form->Chart2MouseMove(PixelAt(2, 5.0));
    ASSERT_TRUE(shown(Chart(1)));
    ASSERT_TRUE(shown(Chart(2)));
    for (int n : {1, 2}) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(Chart(n), &leave);
        EXPECT_FALSE(shown(Chart(n))) << n;
    }
}

TEST_F(PrepFormTest, RightClickDeletesAndLeftClickInsertsABeat) {
    StartAndDetect();
    const int n = S().rec.beats.BeatCount();
    const double t = S().rec.beats.BeatTime[3];  // a beat inside the first ECG window
    form->Chart2MouseDown(PixelAt(2, t + 0.05), Qt::RightButton);
    EXPECT_EQ(S().rec.beats.BeatCount(), n - 1);
    EXPECT_EQ(form->rrSeries(3)->data()->size(), n - 1);
    EXPECT_NEAR(S().rec.beats.BeatRR[3], 1600.0, 1e-6);
    // A click far from any beat deletes nothing.
    form->Chart2MouseDown(PixelAt(2, t + 0.4), Qt::RightButton);
    EXPECT_EQ(S().rec.beats.BeatCount(), n - 1);
    // The left button puts a beat back between its neighbours.
    form->Chart2MouseDown(PixelAt(2, t), Qt::LeftButton);
    EXPECT_EQ(S().rec.beats.BeatCount(), n);
    EXPECT_NEAR(S().rec.beats.BeatTime[3], t, 0.01);
    EXPECT_EQ(form->rrSeries(3)->data()->size(), n);
    // The viewer does not edit.
    form->DediClick();
    form->Chart2MouseDown(PixelAt(2, t + 0.05), Qt::RightButton);
    EXPECT_EQ(S().rec.beats.BeatCount(), n);
}

TEST_F(PrepFormTest, TheAutomaticValueAxisCoversTheEditedIntervals) {
    StartAndDetect();
    S().settings.AutoScale = true;
    form->Unzoom1Click();
    // Three beats in a row deleted: one interval of 3200 ms among intervals of 800 ms.
    for (int i = 0; i < 3; ++i) form->Chart2MouseDown(PixelAt(2, S().rec.beats.BeatTime[3] + 0.05), Qt::RightButton);
    ASSERT_NEAR(S().rec.beats.BeatRR[3], 3200.0, 1e-6);
    const QCPRange shown = Chart(1)->yAxis->range();
    EXPECT_GT(shown.upper, 3200.0);
    EXPECT_LT(shown.lower, 800.0);
    // A zoom rectangle keeps its value range through the next edit; Unzoom shows every interval again.
    emit Chart(1)->selectionRect()->accepted(QRect(), nullptr);
    Chart(1)->yAxis->setRange(700, 900);
    form->Chart2MouseDown(PixelAt(2, S().rec.beats.BeatTime[3] + 0.05), Qt::RightButton);
    ASSERT_NEAR(S().rec.beats.BeatRR[3], 4000.0, 1e-6);
    EXPECT_DOUBLE_EQ(Chart(1)->yAxis->range().upper, 900.0);
    form->Unzoom1Click();
    EXPECT_GT(Chart(1)->yAxis->range().upper, 4000.0);
    EXPECT_LT(Chart(1)->yAxis->range().lower, 800.0);
}

TEST_F(PrepFormTest, TimeAxisAndTimeFormatSwitchesKeepTheEdits) {
    StartAndDetect();
    const int n = S().rec.beats.BeatCount();
    ASSERT_TRUE(S().DeleteBeat(S().rec.beats.BeatTime[5]));
    for (void (prep_ui::TMainForm::*sw)() : {&prep_ui::TMainForm::HMS1Click, &prep_ui::TMainForm::Actual1Click,
                                             &prep_ui::TMainForm::Seconds1Click, &prep_ui::TMainForm::Elapsed1Click}) {
        (form.get()->*sw)();
        EXPECT_EQ(S().rec.beats.BeatCount(), n - 1);
        EXPECT_EQ(form->rrSeries(3)->data()->size(), n - 1);
    }
    form->HMS1Click();
    EXPECT_NEAR(form->rrSeries(3)->data()->at(0)->key, S().rec.beats.BeatTime[0] / 86400.0, 1e-12);
    EXPECT_EQ(Chart(1)->xAxis->label(), QStringLiteral("Time (h:m:s)"));
    EXPECT_EQ(Ini().Get("General", "time axis format"), "1");
}

TEST_F(PrepFormTest, EcgZoomAndTheHalfWindowMoves) {
    StartAndDetect();
    const QCPRange whole = Chart(2)->xAxis->range();
    form->BitBtn1Click();
    EXPECT_NEAR(Chart(2)->xAxis->range().lower, whole.lower + whole.size() / 3, 1e-9);
    EXPECT_NEAR(Chart(2)->xAxis->range().upper, whole.upper - whole.size() / 3, 1e-9);
    EXPECT_FALSE(form->button(QStringLiteral("BitBtn3"))->isEnabled());
    form->BitBtn2Click();
    EXPECT_EQ(Chart(2)->xAxis->range(), whole);
    form->BitBtn3Click();  // ">>": half a window on
    EXPECT_EQ(form->EcgWindowFirstSample(), 2500);
    form->BitBtn4Click();  // "<<": back to the start
    EXPECT_EQ(form->EcgWindowFirstSample(), 0);
}

TEST_F(PrepFormTest, ReloadingTheEcgWindowEndsItsZoom) {
    StartAndDetect();
    auto enabled = [this](const char* n) { return form->button(QString::fromLatin1(n))->isEnabled(); };
    EXPECT_TRUE(enabled("BitBtn1"));
    EXPECT_FALSE(enabled("BitBtn2"));  // nothing to undo yet
    const QCPRange whole = Chart(2)->xAxis->range();
    // Zoomed, then the window is loaded again: by the other mode and by a new recording.
    for (const std::function<void()>& reload :
         std::vector<std::function<void()>>{[this] { form->DediClick(), form->EDIClick(); },
                                            [this] { ASSERT_TRUE(form->RunDetection(Synthetic())); }}) {
        form->BitBtn1Click();
        ASSERT_FALSE(enabled("BitBtn1"));
        reload();
        EXPECT_EQ(Chart(2)->xAxis->range(), whole);
        EXPECT_FALSE(form->EcgZoomed());
        EXPECT_TRUE(enabled("BitBtn1"));
        EXPECT_FALSE(enabled("BitBtn2"));
        EXPECT_TRUE(enabled("BitBtn3"));
        EXPECT_TRUE(enabled("BitBtn4"));
    }
}

TEST_F(PrepFormTest, WindowLengthDialogsSetBothDesktops) {
    StartAndDetect();
    prompts.dialogs.push_back([](QDialog& d) {
        auto& w = dynamic_cast<prep_ui::WindowLengthDialog&>(d);
        EXPECT_EQ(w.Value(), 10);
        EXPECT_EQ(w.Edit()->maximum(), 20);
        w.Edit()->setValue(4);
        return int(QDialog::Accepted);
    });
    form->ECGWindow1Click();
    EXPECT_EQ(S().desktops[1][prep::kEditorWindowLength], 4);
    EXPECT_EQ(S().desktops[3][prep::kEditorWindowLength], 4);
    EXPECT_EQ(form->ecgTrace()->data()->size(), 2001);
}

}  // namespace
}  // namespace prep_test
