// Periods on the tachogram: default placement, dragging the borders, typing them; the display switches keep the
// borders and the data-editor flag.

#include "analysis/shell/ui/period_dialog.h"
#include "main_form_fixture.h"

#include <QAction>
#include <QMouseEvent>

namespace qumo_test {
namespace {

TEST_F(MainFormTest, DefaultPeriodsCoverTenToFortyFiveAndFiftyFiveToNinetyPercent) {
    StartWithRecording();
    const shell::ResampledSeries& r = S().resampled;
    const double a = r.ResampleInterval, b = r.ResampledCount * r.ResampleInterval, d = b - a;
    const shell::Periods& p = S().periods;
    ASSERT_TRUE(p.PeriodsPlaced);
    EXPECT_NEAR(p.PeriodStart[1], a + d / 10, 1e-6);
    EXPECT_NEAR(p.PeriodEnd[1], a + 4.5 * d / 10, 1e-6);
    EXPECT_NEAR(p.PeriodStart[2], a + 5.5 * d / 10, 1e-6);
    EXPECT_NEAR(p.PeriodEnd[2], a + 9 * d / 10, 1e-6);
    EXPECT_EQ(Label("md1Label").toStdString(), common::FormatFixed(p.PeriodBorderStart[1], 2));
    EXPECT_EQ(Label("dmnLabel").toStdString(), common::FormatFixed(p.PeriodBorderEnd[2] - p.PeriodBorderStart[2], 2));
}

// Drags a line of the chart from one axis value to another with real mouse events.
void Drag(shell_ui::TachogramChart* chart, double fromX, double toX) {
    const int y = chart->axisRect()->rect().center().y();
    const QPoint from(static_cast<int>(std::lround(chart->PixelOf(fromX))), y);
    const QPoint to(static_cast<int>(std::lround(chart->PixelOf(toX))), y);
    QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(chart, (from + to) / 2);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, to);
}

TEST_F(MainFormTest, DraggingABorderMovesThePeriodAndAReversedDragSwapsTheBorders) {
    StartWithRecording();
    shell::Periods& p = S().periods;
    shell_ui::TachogramChart* chart = Chart();
    const double oldEnd = p.PeriodBorderEnd[1];
    const double target = p.PeriodBorderStart[1] + 1800;
    Drag(chart, p.PeriodBorderStart[1], target);
    const double pixel = (chart->xAxis->range().size()) / chart->axisRect()->width();
    EXPECT_NEAR(p.PeriodStart[1], target, 2 * pixel);
    EXPECT_DOUBLE_EQ(p.PeriodBorderEnd[1], oldEnd);
    EXPECT_EQ(Label("md1Label").toStdString(), common::FormatFixed(p.PeriodBorderStart[1], 2));

    // The AWAKE start dragged past the AWAKE end: the stored borders are exchanged, none is lost.
    const double beyond = oldEnd + 3000;
    Drag(chart, p.PeriodBorderStart[1], beyond);
    EXPECT_NEAR(p.PeriodStart[1], oldEnd, 1e-9);
    EXPECT_NEAR(p.PeriodEnd[1], beyond, 2 * pixel);
    EXPECT_LT(p.PeriodStart[1], p.PeriodEnd[1]);
    EXPECT_EQ(Label("md2Label").toStdString(), common::FormatFixed(oldEnd, 2));
}

TEST_F(MainFormTest, TypedPeriodInSecondsIsCheckedAndStored) {
    StartWithRecording();
    const double duration = S().resampled.RecordingDuration;
    auto type = [&](double from, double to) {
        prompts.dialogs.push_back([from, to](QDialog& d) {
            auto& dlg = static_cast<shell_ui::PeriodDialog&>(d);
            dlg.MinEditS->setValue(from);
            dlg.MaxEditS->setValue(to);
            return QDialog::Accepted;
        });
    };
    type(600, 600);                       // refused: start = end
    type(600, std::floor(duration) + 1);  // refused: beyond the recording
    type(600, 3600);                      // accepted
    form->sbDanClick();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Invalid AWAKE Period Settings entry!   (Tmax < Tmin)"));
    EXPECT_TRUE(prompts.messages[1].text.startsWith(
        QStringLiteral("Invalid AWAKE Period Settings entry!   (entry<Tmin or entry>Tmax)\nEnter a time from ")));
    EXPECT_EQ(prompts.beeps, 2);
    EXPECT_DOUBLE_EQ(S().periods.PeriodStart[1], 600);
    EXPECT_DOUBLE_EQ(S().periods.PeriodEnd[1], 3600);
    EXPECT_EQ(Label("dmdLabel"), QStringLiteral("3000.00"));

    // Cancel changes nothing.
    prompts.dialogs.push_back([](QDialog&) { return QDialog::Rejected; });
    form->sbNocClick();
    EXPECT_DOUBLE_EQ(S().periods.PeriodStart[1], 600);
}

// The fields show the borders in whole seconds: OK without editing keeps both borders to the last digit, in
// seconds and in h:m:s; a changed field still applies while the other keeps its border.
TEST_F(MainFormTest, PeriodDialogKeepsTheBorderOfAFieldLeftUnchanged) {
    StartWithRecording();
    shell::Periods& p = S().periods;
    for (const bool hms : {false, true}) {
        SCOPED_TRACE(hms ? "h:m:s" : "seconds");
        if (hms) form->HMS1Click();
        SetPeriods(1234.56, 5678.91, 9000.25, 12000.75);
        form->OsveziDN();
        const double start = p.PeriodBorderStart[1], end = p.PeriodBorderEnd[1];
        const QString duration = Label("dmdLabel");
        prompts.dialogs.push_back([](QDialog&) { return QDialog::Accepted; });
        form->sbDanClick();
        EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(p.PeriodBorderStart[1], start);
        EXPECT_EQ(p.PeriodBorderEnd[1], end);
        EXPECT_NEAR(p.PeriodStart[1], 1234.56, 1e-6);
        EXPECT_NEAR(p.PeriodEnd[1], 5678.91, 1e-6);
        EXPECT_EQ(Label("dmdLabel"), duration);

        // Only To is typed: it takes the whole second entered, From stays where it was.
        const double newEnd = form->Axis().ToAxis(3600);
        prompts.dialogs.push_back([hms, newEnd](QDialog& d) {
            auto& dlg = static_cast<shell_ui::PeriodDialog&>(d);
            if (hms) {
                const shell::ClockParts c = shell::ClockOf(newEnd);
                dlg.MaxEditHH->setValue(c.h), dlg.MaxEditMM->setValue(c.m), dlg.MaxEditSS->setValue(c.s);
            } else {
                dlg.MaxEditS->setValue(newEnd);
            }
            return QDialog::Accepted;
        });
        form->sbDanClick();
        EXPECT_EQ(p.PeriodBorderStart[1], start);
        EXPECT_NEAR(p.PeriodEnd[1], 3600, 1e-6);
        prompts.messages.clear();
    }
}

TEST_F(MainFormTest, TypedSleepPeriodInClockTimeCrossesMidnight) {
    StartWithRecording();  // starts at 22:15:00
    form->Actual1Click();
    form->HMS1Click();
    ASSERT_TRUE(S().facts.FileStartTime.has_value());
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<shell_ui::PeriodDialog&>(d);
        EXPECT_FALSE(dlg.MinEditS->isVisibleTo(&dlg));
        dlg.MinEditHH->setValue(23), dlg.MinEditMM->setValue(55), dlg.MinEditSS->setValue(0);
        dlg.MaxEditHH->setValue(4), dlg.MaxEditMM->setValue(30), dlg.MaxEditSS->setValue(0);
        return QDialog::Accepted;
    });
    form->sbNocClick();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_NEAR(S().periods.PeriodStart[2], (23 * 3600 + 55 * 60) - (22 * 3600 + 15 * 60), 1e-3);
    EXPECT_NEAR(S().periods.PeriodEnd[2], (24 * 3600 + 4 * 3600 + 30 * 60) - (22 * 3600 + 15 * 60), 1e-3);
    EXPECT_EQ(Label("mn1Label"), QStringLiteral("23:55:0"));
    EXPECT_EQ(Label("mn2Label"), QStringLiteral("4:30:0"));
}

// Two doubles equal to the last bit, shown with all their digits when they are not.
void ExpectSameBits(double got, double want, const std::string& what) {
    EXPECT_EQ(got, want) << what << ": " << common::FormatFixed(got, 17) << " instead of "
                         << common::FormatFixed(want, 17);
}

// The period borders and their elapsed times, equal to the last bit (the borders only on the axis they were on).
void ExpectSamePeriods(const shell::Periods& got, const shell::Periods& want, bool sameAxis) {
    for (int i = 1; i <= 2; ++i) {
        const std::string n = std::to_string(i);
        ExpectSameBits(got.PeriodStart[i], want.PeriodStart[i], "PeriodStart " + n);
        ExpectSameBits(got.PeriodEnd[i], want.PeriodEnd[i], "PeriodEnd " + n);
        if (!sameAxis) continue;
        ExpectSameBits(got.PeriodBorderStart[i], want.PeriodBorderStart[i], "PeriodBorderStart " + n);
        ExpectSameBits(got.PeriodBorderEnd[i], want.PeriodBorderEnd[i], "PeriodBorderEnd " + n);
    }
}

// Borders with fractional seconds, converted to h:m:s and back again and again, in elapsed and in actual time:
// the borders, PeriodStart/PeriodEnd and the readouts stay exactly as they were; the h:m:s readouts show the clock
// times. The time origin switched back and forth keeps them too, and a border typed on the h:m:s axis is converted
// from where it was typed.
TEST_F(MainFormTest, SwitchingTheTimeAxisBackAndForthKeepsTheBordersToTheLastBit) {
    StartWithRecording();  // starts at 22:15:00
    shell::Periods& p = S().periods;
    const char* readouts[] = {"md1Label", "md2Label", "dmdLabel", "mn1Label", "mn2Label", "dmnLabel"};
    struct Case {
        bool actual;
        std::vector<QString> hms;  // the readouts on the h:m:s axis
    };
    const Case cases[] = {
        {false, {"0:48:0", "3:35:59", "2:47:59", "4:23:59", "7:11:59", "2:47:59"}},
        {true, {"23:3:0", "1:50:59", "2:47:59", "2:38:59", "5:26:59", "2:47:59"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actual ? "actual time" : "elapsed time");
        if (c.actual) form->Actual1Click();
        SetPeriods(2880.35, 12959.825, 15839.675, 25919.15);
        form->OsveziDN();
        const shell::Periods before = p;
        std::vector<QString> shown;
        for (const char* name : readouts) shown.push_back(Label(name));
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            for (const bool hms : {true, false}) {
                hms ? form->HMS1Click() : form->Seconds1Click();
                ExpectSamePeriods(p, before, !hms);
                const std::vector<QString>& expected = hms ? c.hms : shown;
                for (std::size_t k = 0; k < expected.size(); ++k) {
                    EXPECT_EQ(Label(readouts[k]), expected[k]) << readouts[k];
                }
            }
        }
    }
    form->Elapsed1Click();
    const shell::Periods elapsed = p;
    form->Actual1Click();
    form->HMS1Click();
    form->Elapsed1Click();
    form->Seconds1Click();
    ExpectSamePeriods(p, elapsed, true);

    // On the h:m:s axis the SLEEP end is typed: it moves there, the start it kept is still exact back in seconds.
    form->HMS1Click();
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<shell_ui::PeriodDialog&>(d);
        dlg.MaxEditHH->setValue(6), dlg.MaxEditMM->setValue(0), dlg.MaxEditSS->setValue(0);
        return QDialog::Accepted;
    });
    form->sbNocClick();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    form->Seconds1Click();
    ExpectSameBits(p.PeriodStart[2], elapsed.PeriodStart[2], "kept SLEEP start");
    ExpectSameBits(p.PeriodBorderStart[2], elapsed.PeriodBorderStart[2], "kept SLEEP border");
    EXPECT_NEAR(p.PeriodEnd[2], 6 * 3600.0, 1e-6);
    EXPECT_EQ(Label("mn2Label"), QStringLiteral("21600.00"));
}

TEST_F(MainFormTest, DisplaySwitchesKeepBordersAndUnsavedEdits) {
    StartWithRecording();
    S().facts.DataEdited = true;  // as after the data editor
    S().beats.BeatRR[5] = 1234.5f;
    const auto start = S().periods.PeriodStart, end = S().periods.PeriodEnd;
    auto same = [&](const char* step) {
        for (int p = 1; p <= 2; ++p) {
            EXPECT_NEAR(S().periods.PeriodStart[p], start[p], 1e-3) << step;
            EXPECT_NEAR(S().periods.PeriodEnd[p], end[p], 1e-3) << step;
        }
        EXPECT_TRUE(S().facts.DataEdited) << step;
        EXPECT_FLOAT_EQ(S().beats.BeatRR[5], 1234.5f) << step;
    };
    form->ShowHRClick();
    EXPECT_EQ(S().display.Quantity, 2);
    EXPECT_TRUE(Chart()->hrGraph()->visible());
    EXPECT_EQ(Chart()->yAxis->label(), QStringLiteral("Heart Rate (bpm)"));
    same("HR");
    form->HMS1Click();
    EXPECT_EQ(Chart()->xAxis->label(), QStringLiteral("Time (h:m:s)"));
    same("h:m:s");
    form->Actual1Click();
    EXPECT_TRUE(form->action(QStringLiteral("Actual1"))->isChecked());
    same("actual");
    form->Seconds1Click();
    same("seconds");
    form->Elapsed1Click();
    same("elapsed");
    form->ShowRRClick();
    same("RR");
    EXPECT_EQ(Chart()->yAxis->label(), QStringLiteral("RR Interval (ms)"));
    // Choosing what is already shown changes nothing.
    form->Seconds1Click();
    form->Elapsed1Click();
    same("again");
}

}  // namespace
}  // namespace qumo_test
