// The analysis commands of the main window through the launch: refused periods keep the tachogram, accepted ones
// reach the page (or say it is not available), and the data editor's return keeps the zoom.

#include "main_form_fixture.h"

#include "analysis/shell/ui/data_editor_form.h"
#include "analysis/shell/ui/main_form_launch.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>

namespace qumo_test {
namespace {

class MainFormLaunchTest : public LaunchedMainFormTest {};

TEST_F(MainFormLaunchTest, EveryAnalysisCommandRefusesBadPeriodsAndKeepsTheTachogram) {
    const double b = S().beats.BeatTime[2000];  // three beats: (b, BeatTime[2003]) holds beats 2001..2003
    struct Case {
        double a0, a1, s0, s1;
        QString message;
    } cases[] = {
        {1000, 5000, 4000, 9000, QStringLiteral("The AWAKE and SLEEP periods may not overlap!")},
        {b + 0.01, S().beats.BeatTime[2003] + 0.01, 9000, 12000,
         QStringLiteral("Awake Period must be more than 3 hear beats!")},
    };
    for (const Case& c : cases) {
        for (const char* name : {"Statistics1", "EBars1", "Histogram1", "Scat1", "AR1", "FFT1"}) {
            SetPeriods(c.a0, c.a1, c.s0, c.s1);
            prompts.messages.clear();
            form->action(QString::fromLatin1(name))->trigger();
            QApplication::processEvents();
            ASSERT_FALSE(prompts.messages.empty()) << name;
            const bool spectral = QString::fromLatin1(name).startsWith(QLatin1Char('A')) ||
                                  QString::fromLatin1(name).startsWith(QLatin1Char('F'));
            if (spectral && c.a1 - c.a0 < 32) {
                // The spectral commands test the length first: a three-beat period is too short for them.
                EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Selected AWAKE Period is too short")));
            } else {
                EXPECT_EQ(prompts.messages.back().text, c.message) << name;
            }
            EXPECT_TRUE(Chart()->isVisible()) << name;
            EXPECT_TRUE(form->action(QStringLiteral("DataEditor1"))->isEnabled());
        }
    }
    // Accepted periods: the command reaches its page, which does not exist yet.
    SetPeriods(1000, 5000, 9000, 12000);
    prompts.messages.clear();
    form->action(QStringLiteral("Histogram1"))->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Histogram is not available in this version."));
    EXPECT_GT(S().results.PeriodResults[shell::ResBeats](1, 1), 3000.0);
}

TEST_F(MainFormLaunchTest, UsedChangesKeepTheTachogramZoom) {
    SetPeriods(1000, 5000, 9000, 12000);
    S().periods.PeriodsPlaced = true;
    form->sbEdZoomClick();
    const shell::View zoomed = S().view;
    ASSERT_TRUE(zoomed.Zoomed);
    form->action(QStringLiteral("DataEditor1"))->trigger();
    auto* ed = form->findChild<shell_ui::TDataEditorForm*>();
    ASSERT_NE(ed, nullptr);
    // The editor starts on the tachogram's visible window.
    EXPECT_NEAR(ed->Chart1->xAxis->range().lower, form->Axis().ToAxis(zoomed.ZoomStart), 1e-6);
    ed->DragPoint(100, 1100.0);
    ed->btBack->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(S().view.Zoomed);
    EXPECT_DOUBLE_EQ(S().view.ZoomStart, zoomed.ZoomStart);
    EXPECT_DOUBLE_EQ(S().view.ZoomEnd, zoomed.ZoomEnd);
    EXPECT_NEAR(Chart()->xAxis->range().lower, form->Axis().ToAxis(zoomed.ZoomStart), 1e-6);
    EXPECT_TRUE(Chart()->isVisible());
    EXPECT_TRUE(S().facts.DataEdited);
}

// A page kind that exists only in this test: one catalogue row and its factory, and the main window offers its
// menu command, its tool-bar button, its caption and its launch with no other change.
class StandInPageTest : public MainFormTest {
protected:
    static constexpr auto kStandIn = static_cast<shell_ui::AnalysisKind>(100);
    void SetUp() override {
        MainFormTest::SetUp();
        shell_ui::InstallAnalysisLaunch(parts);
        shell_ui::AnalysisPageRow row;
        row.kind = kStandIn;
        row.actionName = QStringLiteral("StandIn1");
        row.caption = QStringLiteral("Stand-in Analysis");
        row.menuText = QStringLiteral("Stand-&in Analysis");
        row.shortcut = QKeySequence(Qt::CTRL | Qt::Key_F4);
        row.buttonName = QStringLiteral("sbStandIn");
        row.buttonText = QStringLiteral("Stand");
        row.buttonHint = QStringLiteral("Stand-in");
        parts.pages.Add(row);
    }
    void SetPeriods() {
        shell::Periods& p = S().periods;
        for (int i = 1; i <= 2; ++i) {
            p.PeriodStart[i] = p.PeriodBorderStart[i] = i == 1 ? 1000 : 9000;
            p.PeriodEnd[i] = p.PeriodBorderEnd[i] = i == 1 ? 5000 : 12000;
        }
    }
};

TEST_F(StandInPageTest, OneRowGivesMenuCommandButtonCaptionAndLaunch) {
    // Before the factory is set the command checks the periods and says that the page is not available.
    StartWithRecording();
    SetPeriods();
    prompts.messages.clear();
    QAction* command = form->action(QStringLiteral("StandIn1"));
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(form->findChild<QMenu*>(QStringLiteral("Analyse1"))->actions().contains(command));
    EXPECT_EQ(command->text(), QStringLiteral("Stand-&in Analysis"));
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    EXPECT_TRUE(command->isEnabled());
    auto* button = form->findChild<QToolButton*>(QStringLiteral("sbStandIn"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Stand"));
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    command->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Stand-in Analysis is not available in this version."));
    EXPECT_GT(S().results.PeriodResults[shell::ResBeats](1, 1), 3000.0);  // the period check ran

    // With a factory the button opens the page in place of the tachogram, under the row's caption.
    QPointer<QWidget> page;
    parts.pages.SetFactory(kStandIn, [&page](shell_ui::AnalysisHost& host) -> QWidget* {
        page = new QWidget(host.HostWidget());
        return page;
    });
    prompts.messages.clear();
    button->click();
    ASSERT_TRUE(page);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(Chart()->isVisible());
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Stand-in Analysis"));
    EXPECT_FALSE(form->menuBar()->isEnabled());  // no second page over this one

    shell_ui::ReturnToTachogram(shell_ui::MainFormLaunch::Of(*form), page);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page);
    EXPECT_TRUE(Chart()->isVisible());
    EXPECT_TRUE(command->isEnabled());
}

}  // namespace
}  // namespace qumo_test
