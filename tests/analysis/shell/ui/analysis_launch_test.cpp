// The launch of the analysis pages: the spectral length test, the period check with its messages, the catalogue
// of pages and the return to the tachogram, on a stand-in main window.

#include "stand_in_host.h"

#include "common/ui/scripted_prompter.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using qumo_test::MakeRecording;
using qumo_test::SetPeriods;
using qumo_test::StandInHost;
using shell_ui::AnalysisKind;

const ::testing::Environment* const kLaunchEnv = test_support::AddQtEnvironment("qumo_launch_test");

const AnalysisKind kAnalyses[] = {AnalysisKind::Statistics, AnalysisKind::Segmented,      AnalysisKind::Histogram,
                                  AnalysisKind::Poincare,   AnalysisKind::Autoregressive, AnalysisKind::FFT};

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override { MakeRecording(host.session); }
    void RegisterAll() {
        for (AnalysisKind k : kAnalyses) {
            host.pages.SetFactory(k, [this, k](shell_ui::AnalysisHost& h) -> QWidget* {
                auto* page = new QWidget(h.HostWidget());
                page->setObjectName(shell_ui::AnalysisTitle(k));
                ++created;
                return page;
            });
        }
    }
    StandInHost host;
    common_ui::ScriptedPrompter prompts;
    common_ui::ScopedPrompter scoped{prompts};
    int created = 0;
};

TEST_F(LaunchTest, RefusedPeriodsShowTheirMessageAndKeepTheTachogram) {
    RegisterAll();
    struct Case {
        const char* what;
        double a0, a1, s0, s1;
        QString message;
    } cases[] = {
        {"overlap", 100, 600, 500, 1200, QStringLiteral("The AWAKE and SLEEP periods may not overlap!")},
        {"three beats", 809, 846.5, 1000, 1500, QStringLiteral("Awake Period must be more than 3 hear beats!")},
        {"three beats, sleep", 100, 600, 809, 846.5, QStringLiteral("Sleep Period must be more than 3 heart beats!")},
    };
    for (const Case& c : cases) {
        for (AnalysisKind k : kAnalyses) {
            SetPeriods(host.session, c.a0, c.a1, c.s0, c.s1);
            prompts.messages.clear();
            prompts.beeps = 0;
            const std::string where = std::string(c.what) + " / " + shell_ui::AnalysisTitle(k).toStdString();
            EXPECT_EQ(shell_ui::LaunchAnalysis(host, k), nullptr) << where;
            ASSERT_EQ(prompts.messages.size(), 1u) << where;
            EXPECT_EQ(prompts.messages[0].text, c.message) << where;
            EXPECT_EQ(prompts.messages[0].icon, common_ui::Icon::Error) << where;
            EXPECT_EQ(prompts.messages[0].buttons, common_ui::Ok) << where;
            EXPECT_EQ(prompts.beeps, 1) << where;
            EXPECT_TRUE(host.tachogram->isVisible()) << where;
        }
    }
    EXPECT_EQ(created, 0);
}

TEST_F(LaunchTest, SpectralCommandsTestBothPeriodsFirst) {
    RegisterAll();
    // Both periods short: one warning per period, AWAKE first, and no period check runs.
    SetPeriods(host.session, 100, 131.9, 200, 220);
    for (AnalysisKind k : {AnalysisKind::Autoregressive, AnalysisKind::FFT}) {
        prompts.messages.clear();
        EXPECT_EQ(shell_ui::LaunchAnalysis(host, k), nullptr);
        ASSERT_EQ(prompts.messages.size(), 2u);
        EXPECT_EQ(prompts.messages[0].icon, common_ui::Icon::Warning);
        EXPECT_EQ(prompts.messages[0].text,
                  QStringLiteral("Selected AWAKE Period is too short for Spectrum Analysis!\r\n\r\n"
                                 "AWAKE Period must be more than 32 seconds!"));
        EXPECT_TRUE(prompts.messages[1].text.startsWith(QStringLiteral("Selected SLEEP Period")));
        EXPECT_FALSE(host.cache.key.has_value());
    }
    // The other commands accept the same periods.
    prompts.messages.clear();
    EXPECT_NE(shell_ui::LaunchAnalysis(host, AnalysisKind::Histogram), nullptr);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(LaunchTest, AcceptedPeriodsOpenThePageOrSayItIsNotAvailable) {
    SetPeriods(host.session, 100.2, 600.2, 1000, 1500);  // beats 126 .. 750
    for (AnalysisKind k : kAnalyses) {
        prompts.messages.clear();
        EXPECT_EQ(shell_ui::LaunchAnalysis(host, k), nullptr);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].icon, common_ui::Icon::Information);
        EXPECT_EQ(prompts.messages[0].text,
                  shell_ui::AnalysisTitle(k) + QStringLiteral(" is not available in this version."));
        EXPECT_TRUE(host.tachogram->isVisible());
    }
    // The check ran and its results stand: both periods' statistics are in the session, and the data range of
    // the displayed quantity is kept for the histogram.
    EXPECT_EQ(host.session.results.PeriodResults[shell::ResBeats](1, 1), 625.0);
    EXPECT_LT(host.state.QuantityMin[1], 801.0);  // the spline undershoots at the long intervals
    EXPECT_GT(host.state.QuantityMax[1], 10000.0);
    // As heart rate the range ends near the rate of the fastest beat (800 ms, 75 bpm), though the spline dips far
    // below that interval beside the pause.
    host.session.display.Quantity = 2;
    EXPECT_EQ(shell_ui::LaunchAnalysis(host, AnalysisKind::Statistics), nullptr);
    EXPECT_LE(host.state.QuantityMax[2], 1.5 * 75.0);
    EXPECT_GE(host.state.QuantityMax[2], 75.0);
    EXPECT_LT(host.state.QuantityMin[2], 6.0);
    host.session.display.Quantity = 1;

    RegisterAll();
    prompts.messages.clear();
    QPointer<QWidget> hist = shell_ui::LaunchAnalysis(host, AnalysisKind::Histogram);
    ASSERT_TRUE(hist);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(host.tachogram->isVisible());
    EXPECT_TRUE(host.markerBarHidden);
    EXPECT_TRUE(hist->isVisible());

    // Navigation to a refused command keeps the page; to an accepted one frees it.
    SetPeriods(host.session, 100, 131.9, 1000, 1500);
    EXPECT_EQ(shell_ui::NavigateToAnalysis(host, AnalysisKind::FFT, hist), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hist);
    QPointer<QWidget> stats = shell_ui::NavigateToAnalysis(host, AnalysisKind::Statistics, hist);
    ASSERT_TRUE(stats);
    EXPECT_FALSE(host.markerBarHidden);  // the statistics page leaves the marker bar
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(hist);

    shell_ui::ReturnToTachogram(host, stats);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(stats);
    EXPECT_TRUE(host.tachogram->isVisible());
    EXPECT_EQ(host.returns, 1);
}

TEST_F(LaunchTest, DataEditorOpensWithoutPeriodCheck) {
    SetPeriods(host.session, 100, 600, 500, 1200);  // overlapping: the editor does not care
    host.pages.SetFactory(AnalysisKind::DataEditor,
                          [](shell_ui::AnalysisHost& h) -> QWidget* { return new QWidget(h.HostWidget()); });
    QPointer<QWidget> page = shell_ui::LaunchAnalysis(host, AnalysisKind::DataEditor);
    ASSERT_TRUE(page);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(host.markerBarHidden);
    EXPECT_FALSE(host.cache.key.has_value());
}

}  // namespace
