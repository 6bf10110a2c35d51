#pragma once
// A main window reduced to what the analysis launch and the pages use, and a small recording with periods, for
// the tests of the launch and of the page base.

#include "analysis/shell/beat_edits.h"
#include "analysis/shell/resample.h"
#include "analysis/shell/ui/analysis_launch.h"
#include "analysis/shell/ui/main_window_state.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace qumo_test {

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
    void FileOpen() override { ++opens; }
    bool Preferences(int page) override {
        preferencesPage = page;
        return preferencesAnswer;
    }
    void ApplyPreferenceSet(int set) override { session.settings.ActivePreferenceSet = set; }
    void About() override {}
    void HelpContents(const QString&) override {}
    void ExitProgram() override { ++exits; }
    int ReportFormat() const override { return 0; }

    QWidget window;
    QWidget* tachogram = nullptr;
    QPointer<QWidget> current;
    bool markerBarHidden = false;
    int returns = 0;
    int exits = 0;
    int opens = 0;
    int preferencesPage = 0;
    bool preferencesAnswer = false;
    shell::AnalysisSession session;
    shell::PeriodCheckCache cache;
    shell_ui::MainWindowState state;
    shell_ui::AnalysisCatalogue pages = shell_ui::StandardAnalysisPages();
};

// 1000 beats of 800 ms, four of 12 s (so that a period of three beats can last longer than 32 s), 1000 of 800 ms.
inline void MakeRecording(shell::AnalysisSession& s) {
    std::vector<float> rr(1000, 800.0f);
    rr.insert(rr.end(), 4, 12000.0f);
    rr.insert(rr.end(), 1000, 800.0f);
    s.beats.BeatRR = rr;
    s.beats.BeatCount = static_cast<std::int32_t>(rr.size()) - 1;
    shell::RecomputeBeatTimes(s.beats);
    s.resampled.ResampleInterval = 0.5;
    shell::ResampleResult r = shell::ResampleTachogram(s.beats.BeatRR, 0.5);
    s.resampled.ResampledRR = r.ResampledRR;
    s.resampled.SwingSamples = r.SwingSamples;
    s.resampled.ResampledCount = static_cast<std::int32_t>(r.ResampledRR.size());
    s.resampled.RecordingDuration = s.resampled.ResampledCount * 0.5;
    s.facts.CurrentFileName = "/data/rec.rri";
}

inline void SetPeriods(shell::AnalysisSession& s, double a0, double a1, double s0, double s1) {
    s.periods.PeriodStart[1] = s.periods.PeriodBorderStart[1] = a0;
    s.periods.PeriodEnd[1] = s.periods.PeriodBorderEnd[1] = a1;
    s.periods.PeriodStart[2] = s.periods.PeriodBorderStart[2] = s0;
    s.periods.PeriodEnd[2] = s.periods.PeriodBorderEnd[2] = s1;
    s.periods.PeriodsPlaced = true;
}

}  // namespace qumo_test
