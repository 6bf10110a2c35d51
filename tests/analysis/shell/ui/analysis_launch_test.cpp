// The launch of the analysis pages: the spectral length test, the period check with its messages, the catalogue
// of pages and the return to the tachogram, on a stand-in main window.

#include "analysis/shell/beat_edits.h"
#include "analysis/shell/resample.h"
#include "analysis/shell/ui/analysis_launch.h"
#include "analysis/shell/ui/main_window_state.h"
#include "common/ui/scripted_prompter.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using shell_ui::AnalysisKind;

const ::testing::Environment* const kEnv = test_support::AddQtEnvironment("qumo_launch_test");

// A main window reduced to what the launch uses: a tachogram face and the place for one page.
class StandInHost : public shell_ui::AnalysisHost {
public:
    StandInHost() {
        window.resize(800, 600);
        tachogram = new QWidget(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tachogram);
        window.show();
    }
    QWidget* HostWidget() override { return &window; }
    shell::AnalysisSession& Session() override { return session; }
    shell::PeriodCheckCache& CheckCache() override { return cache; }
    shell_ui::MainWindowState& DisplayState() override { return state; }
    const shell_ui::AnalysisCatalogue& Pages() const override { return pages; }
    void ShowAnalysisPage(QWidget* page, bool hideMarkerBar) override {
        tachogram->hide();
        page->show();
        markerBarHidden = hideMarkerBar;
        current = page;
    }
    void ReturnToTachogram() override {
        tachogram->show();
        ++returns;
    }
    void TimedomainNewplot() override { ReturnToTachogram(); }
    void TimedomainOldplot() override { ReturnToTachogram(); }
    bool Preferences(int) override { return false; }
    void ApplyPreferenceSet(int set) override { session.settings.ActivePreferenceSet = set; }
    void About() override {}
    void HelpContents() override {}
    void ExitProgram() override {}
    int ReportFormat() const override { return 0; }

    QWidget window;
    QWidget* tachogram = nullptr;
    QPointer<QWidget> current;
    bool markerBarHidden = false;
    int returns = 0;
    shell::AnalysisSession session;
    shell::PeriodCheckCache cache;
    shell_ui::MainWindowState state;
    shell_ui::AnalysisCatalogue pages = shell_ui::StandardAnalysisPages();
};

// 1000 beats of 800 ms, four of 12 s (so that a period of three beats can last longer than 32 s), 1000 of 800 ms.
void MakeRecording(shell::AnalysisSession& s) {
    std::vector<float> rr(1000, 800.0f);
    rr.insert(rr.end(), 4, 12000.0f);
    rr.insert(rr.end(), 1000, 800.0f);
    s.beats.BeatRR = rr;
    s.beats.BeatCount = static_cast<std::int32_t>(rr.size()) - 1;
    shell::RecomputeBeatTimes(s.beats);
    s.resampled.ResampleInterval = 0.5;
    shell::ResampleResult r = shell::ResampleTachogram(s.beats.BeatRR, 0.5);
    s.resampled.ResampledRR = r.ResampledRR;
    s.resampled.ResampledCount = static_cast<std::int32_t>(r.ResampledRR.size());
    s.resampled.RecordingDuration = s.resampled.ResampledCount * 0.5;
    s.facts.CurrentFileName = "/data/rec.rri";
}

void SetPeriods(shell::AnalysisSession& s, double a0, double a1, double s0, double s1) {
    s.periods.PeriodStart[1] = s.periods.PeriodBorderStart[1] = a0;
    s.periods.PeriodEnd[1] = s.periods.PeriodBorderEnd[1] = a1;
    s.periods.PeriodStart[2] = s.periods.PeriodBorderStart[2] = s0;
    s.periods.PeriodEnd[2] = s.periods.PeriodBorderEnd[2] = s1;
    s.periods.PeriodsPlaced = true;
}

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
