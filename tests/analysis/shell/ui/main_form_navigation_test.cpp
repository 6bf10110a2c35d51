// Zoom and unzoom, the cross-hair readout, the Y-axis scale dialog, and the pictures of the window.

#include "analysis/shell/ui/yscale_dialog.h"
#include "main_form_fixture.h"
#include "tests/analysis/shell/stored_entry.h"

#include <QAction>
#include <QCheckBox>

namespace qumo_test {
namespace {

TEST_F(MainFormTest, ZoomShowsBothPeriodsAndUnzoomRestoresTheWholeRecording) {
    StartWithRecording();
    shell::Periods& p = S().periods;
    // SLEEP before AWAKE: the window still runs from the earlier start to the later end.
    p.PeriodBorderStart[1] = 5000, p.PeriodBorderEnd[1] = 9000;
    p.PeriodBorderStart[2] = 1000, p.PeriodBorderEnd[2] = 4000;
    form->OsveziDN();
    form->sbEdZoomClick();
    const shell::View& v = S().view;
    EXPECT_TRUE(v.Zoomed);
    EXPECT_DOUBLE_EQ(v.ZoomStart, 1000);
    EXPECT_DOUBLE_EQ(v.ZoomEnd, 9000);
    EXPECT_EQ(v.ViewFirstSample, 1999);
    EXPECT_EQ(v.ViewLastSample, 17999);
    EXPECT_DOUBLE_EQ(Chart()->xAxis->range().lower, 1000);
    EXPECT_DOUBLE_EQ(Chart()->xAxis->range().upper, 9000);

    form->Unzoom1Click();
    const shell::ResampledSeries& r = S().resampled;
    EXPECT_FALSE(S().view.Zoomed);
    EXPECT_DOUBLE_EQ(S().view.ZoomEnd, r.RecordingDuration);
    EXPECT_EQ(S().view.ViewSampleCount, r.ResampledCount);
    EXPECT_TRUE(S().view.ViewEndClamped);
    EXPECT_DOUBLE_EQ(p.PeriodStart[1], 5000);  // borders survive zooming
}

// The borders placed on the example recording come through Zoom and Unzoom unchanged, readouts included.
TEST_F(MainFormTest, ZoomAndUnzoomLeaveThePeriodBordersAsTheyWere) {
    StartWithRecording();
    const shell::Periods before = S().periods;
    const QStringList names = {"md1Label", "md2Label", "dmdLabel", "mn1Label", "mn2Label", "dmnLabel"};
    QStringList readouts;
    for (const QString& n : names) readouts << Label(n.toLatin1().constData());
    form->sbEdZoomClick();
    form->Unzoom1Click();
    for (int p = 1; p <= 2; ++p) {
        EXPECT_EQ(S().periods.PeriodBorderStart[p], before.PeriodBorderStart[p]) << p;
        EXPECT_EQ(S().periods.PeriodBorderEnd[p], before.PeriodBorderEnd[p]) << p;
        EXPECT_EQ(S().periods.PeriodStart[p], before.PeriodStart[p]) << p;
        EXPECT_EQ(S().periods.PeriodEnd[p], before.PeriodEnd[p]) << p;
    }
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(Label(names[i].toLatin1().constData()), readouts[i]) << names[i].toStdString();
}

TEST_F(MainFormTest, ZoomOnAClockAxisKeepsTheWindowInElapsedSeconds) {
    StartWithRecording();
    form->Actual1Click();
    form->HMS1Click();
    const auto start = S().periods.PeriodStart, end = S().periods.PeriodEnd;
    form->sbEdZoomClick();
    EXPECT_NEAR(S().view.ZoomStart, std::min(start[1], start[2]), 1e-3);
    EXPECT_NEAR(S().view.ZoomEnd, std::max(end[1], end[2]), 1e-3);
    EXPECT_EQ(form->State().ScratchText2, shell::ClockText(S().facts.RecordingStart + S().view.ZoomStart / 86400));
}

TEST_F(MainFormTest, CrossHairReadsTheSampleUnderTheMouseAndNothingPastTheEnd) {
    StartWithRecording();
    shell_ui::TachogramChart* chart = Chart();
    const int y = chart->axisRect()->rect().center().y();
    const double x = 1000.25;
    form->Chart1MouseMove(QPoint(static_cast<int>(chart->PixelOf(x)), y));
    const double v = chart->xAxis->pixelToCoord(static_cast<int>(chart->PixelOf(x)));
    const auto i = static_cast<std::size_t>(v / S().resampled.ResampleInterval);
    EXPECT_EQ(Label("TempY").toStdString(), common::FormatFixed(S().resampled.ResampledRR[i], 2));
    EXPECT_EQ(Label("tempT").toStdString(), common::FormatFixed(v, 1));
    EXPECT_TRUE(chart->crossHair().isShown());
    // The nearest marker of the six: the first one lies at 300 s, the second at 4500 s.
    EXPECT_EQ(Label("Label22"), QStringLiteral("1/6"));
    EXPECT_EQ(Label("Label26"), QStringLiteral("Recording checked"));

    // Past the last sample: an empty value, not a made-up number.
    chart->xAxis->setRange(0, S().resampled.RecordingDuration + 2000);
    chart->replot();
    form->Chart1MouseMove(QPoint(static_cast<int>(chart->PixelOf(S().resampled.RecordingDuration + 1000)), y));
    EXPECT_EQ(Label("TempY"), QString());
    // Outside the plot the readout resets and the cursor goes.
    form->Chart1MouseMove(QPoint(1, 1));
    EXPECT_EQ(Label("TempY"), QStringLiteral("0"));
    EXPECT_FALSE(chart->crossHair().isShown());
}

// A minimum at or above the maximum is stored and refused with a Retry box: Retry shows the dialog again with the
// values just stored; closing the box otherwise keeps them, and the axis spans the two values as entered.
TEST_F(MainFormTest, YScaleRetryBoxRetriesOrKeepsTheEntry) {
    StartWithRecording();
    auto enter = [&](bool autoScale, int mn, int mx) {
        prompts.dialogs.push_back([=](QDialog& d) {
            auto& dlg = static_cast<shell_ui::YScaleDialog&>(d);
            dlg.CheckYAuto->setChecked(autoScale);
            dlg.minEdit->setValue(mn);
            dlg.maxEdit->setValue(mx);
            return QDialog::Accepted;
        });
    };
    enter(false, 900, 900);  // refused
    prompts.answers.push_back(common_ui::Retry);
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<shell_ui::YScaleDialog&>(d);
        EXPECT_EQ(dlg.minEdit->value(), 900);
        EXPECT_EQ(dlg.maxEdit->value(), 900);
        EXPECT_FALSE(dlg.CheckYAuto->isChecked());
        dlg.minEdit->setValue(300);
        dlg.maxEdit->setValue(1500);
        return QDialog::Accepted;
    });
    form->Yscale1Click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Invalid Y SCALE entry!   (max<min)"));
    EXPECT_EQ(prompts.messages[0].buttons, common_ui::Retry);
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_EQ(form->State().ScaleRRMin, 300);
    EXPECT_EQ(form->State().ScaleRRMax, 1500);
    EXPECT_FALSE(form->State().AutoScale);
    EXPECT_DOUBLE_EQ(Chart()->yAxis->range().lower, 300);
    EXPECT_DOUBLE_EQ(Chart()->yAxis->range().upper, 1500);
    EXPECT_FALSE(form->YAutoCheck()->isChecked());

    // The box closed without Retry: the dialog does not come back and the entry stays.
    enter(false, 1400, 400);
    enter(false, 1, 2);  // must not be used
    prompts.answers.push_back(common_ui::Cancel);
    form->Yscale1Click();
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.dialogs.size(), 1u);
    prompts.dialogs.clear();
    EXPECT_EQ(form->State().ScaleRRMin, 1400);
    EXPECT_EQ(form->State().ScaleRRMax, 400);
    EXPECT_DOUBLE_EQ(Chart()->yAxis->range().lower, 400);
    EXPECT_DOUBLE_EQ(Chart()->yAxis->range().upper, 1400);
    // The next showing starts from what is stored.
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<shell_ui::YScaleDialog&>(d);
        EXPECT_EQ(dlg.minEdit->value(), 1400);
        EXPECT_EQ(dlg.maxEdit->value(), 400);
        dlg.minEdit->setValue(100);
        return QDialog::Rejected;
    });
    form->Yscale1Click();
    EXPECT_EQ(form->State().ScaleRRMin, 1400);  // Cancel leaves every limit unchanged

    // Heart rate is checked the same way; the RR pair stays as stored.
    form->ShowHRClick();
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<shell_ui::YScaleDialog&>(d);
        dlg.minEdit1->setValue(150);
        dlg.maxEdit1->setValue(50);
        return QDialog::Accepted;
    });
    prompts.answers.push_back(common_ui::Cancel);
    form->Yscale1Click();
    EXPECT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(form->State().ScaleHRMin, 150);
    EXPECT_EQ(form->State().ScaleHRMax, 50);
    EXPECT_EQ(form->State().ScaleRRMin, 1400);
    EXPECT_DOUBLE_EQ(Chart()->yAxis->range().lower, 50);
    EXPECT_DOUBLE_EQ(Chart()->yAxis->range().upper, 150);
}

// With Auto Scale ticked the greyed limits are not in use: OK is taken without a check, also for a pair kept the
// wrong way round or equal, and the pair stays stored for the next fixed scale.
TEST_F(MainFormTest, YScaleOkWithAutoScaleChecksNoGreyedLimits) {
    StartWithRecording();
    for (const int q : {1, 2}) {
        for (const auto& [mn, mx] : {std::pair{1400, 400}, std::pair{90, 90}}) {
            SCOPED_TRACE(testing::Message() << "q=" << q << " " << mn << "/" << mx);
            q == 1 ? form->ShowRRClick() : form->ShowHRClick();
            prompts.messages.clear();
            // The pair entered with a fixed scale and kept when the error box is closed.
            prompts.dialogs.push_back([q, mn, mx](QDialog& d) {
                auto& dlg = static_cast<shell_ui::YScaleDialog&>(d);
                dlg.CheckYAuto->setChecked(false);
                (q == 1 ? dlg.minEdit : dlg.minEdit1)->setValue(mn);
                (q == 1 ? dlg.maxEdit : dlg.maxEdit1)->setValue(mx);
                return QDialog::Accepted;
            });
            prompts.answers.push_back(common_ui::Cancel);
            form->Yscale1Click();
            ASSERT_EQ(prompts.messages.size(), 1u);
            // Auto Scale ticked and OK: no box, and the dialog is not shown again.
            prompts.dialogs.push_back([q](QDialog& d) {
                auto& dlg = static_cast<shell_ui::YScaleDialog&>(d);
                dlg.CheckYAuto->setChecked(true);
                EXPECT_FALSE((q == 1 ? dlg.minEdit : dlg.minEdit1)->isEnabled());
                return QDialog::Accepted;
            });
            prompts.dialogs.push_back([](QDialog&) { return QDialog::Rejected; });  // must not be used
            form->Yscale1Click();
            EXPECT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.dialogs.size(), 1u);
            prompts.dialogs.clear();
            EXPECT_TRUE(form->State().AutoScale);
            EXPECT_TRUE(form->YAutoCheck()->isChecked());
            EXPECT_EQ(q == 1 ? form->State().ScaleRRMin : form->State().ScaleHRMin, mn);
            EXPECT_EQ(q == 1 ? form->State().ScaleRRMax : form->State().ScaleHRMax, mx);
        }
    }
}

// Limit pairs the program keeps the wrong way round (an axis-scale or band-limits error box closed without Retry)
// are written at exit and read back as stored at the next start, without a damaged-file message; the tachogram
// shows its scale as before the restart.
TEST_F(MainFormTest, LimitPairsKeptTheWrongWayRoundSurviveARestart) {
    StartWithRecording();
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<shell_ui::YScaleDialog&>(d);
        dlg.CheckYAuto->setChecked(false);
        dlg.minEdit->setValue(1400);
        dlg.maxEdit->setValue(400);
        return QDialog::Accepted;
    });
    prompts.answers.push_back(common_ui::Cancel);
    form->Yscale1Click();
    form->State().ScaleHRMin = 120, form->State().ScaleHRMax = 120;
    S().system.BandMin[2] = 0.3, S().system.BandMax[2] = 0.1;  // LF band
    struct Pair {
        int min, max;
        std::int32_t lo, hi;
    };
    const Pair pairs[] = {
        {9, 10, 80, 20},             // FFT frequency axis
        {78, 79, 50, 50},            // AR frequency axis
        {11, 12, 900000, 100},       // FFT amplitude axis
        {75, 76, 2000000, 1000000},  // AR value axis, normalised units
    };
    for (const Pair& p : pairs) {
        qumo_test::Stored(S().settings.CommonSettings, p.min) = p.lo;
        qumo_test::Stored(S().settings.CommonSettings, p.max) = p.hi;
    }
    const QCPRange before = Chart()->yAxis->range();
    ASSERT_TRUE(form->close());

    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        form.reset();
        prompts.messages.clear();
        StartWithRecording();
        EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(form->State().AutoScale);
        EXPECT_EQ(form->State().ScaleRRMin, 1400);
        EXPECT_EQ(form->State().ScaleRRMax, 400);
        EXPECT_EQ(form->State().ScaleHRMin, 120);
        EXPECT_EQ(form->State().ScaleHRMax, 120);
        EXPECT_DOUBLE_EQ(S().system.BandMin[2], 0.3);
        EXPECT_DOUBLE_EQ(S().system.BandMax[2], 0.1);
        for (const Pair& p : pairs) {
            EXPECT_EQ(qumo_test::Stored(S().settings.CommonSettings, p.min), p.lo) << p.min;
            EXPECT_EQ(qumo_test::Stored(S().settings.CommonSettings, p.max), p.hi) << p.max;
        }
        EXPECT_EQ(Chart()->yAxis->range(), before);
        ASSERT_TRUE(form->close());
    }
}

TEST_F(MainFormTest, NumericEditReportsAnInvalidEntryWhenItIsLeft) {
    StartWithRecording();
    shell_ui::YScaleDialog* dlg = form->YScaleDlg();
    dlg->Prepare(shell::YScale{false, 300, 1500, 40, 200}, 1);
    dlg->minEdit->setText(QStringLiteral("20000"));
    EXPECT_FALSE(dlg->minEdit->Validate());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Invalid MINIMUM entry!\nEnter a value from ")));
    EXPECT_EQ(prompts.beeps, 1);
    dlg->minEdit->setText(QStringLiteral("abc"));
    EXPECT_FALSE(dlg->minEdit->isValid());
    dlg->minEdit->setText(QStringLiteral("250"));
    EXPECT_TRUE(dlg->minEdit->Validate());
}

TEST_F(MainFormTest, PicturesOfTheWindow) {
    StartWithRecording();
    qumo_test::Stored(S().settings.CommonSettings, 4) = 1800;  // half-hour segments
    form->Opcija();
    form->ShowTimeSegments1Click();
    ASSERT_TRUE(form->State().ShowTimeSegments);
    ASSERT_TRUE(S().markers.EventMarkersShown);
    SavePicture(form.get(), QStringLiteral("tachogram_rr_periods_segments_markers.png"));

    form->ShowHRClick();
    form->Actual1Click();
    form->HMS1Click();
    SavePicture(form.get(), QStringLiteral("tachogram_hr_clock_time.png"));

    form->ShowRRClick();
    form->sbEdZoomClick();
    QApplication::processEvents();
    shell_ui::TachogramChart* chart = Chart();
    const double x = (chart->xAxis->range().lower * 2 + chart->xAxis->range().upper) / 3;
    form->Chart1MouseMove(QPoint(static_cast<int>(chart->PixelOf(x)), chart->axisRect()->rect().center().y()));
    SavePicture(form.get(), QStringLiteral("tachogram_zoomed_crosshair.png"));
    EXPECT_TRUE(chart->crossHair().isShown());
}

}  // namespace
}  // namespace qumo_test
