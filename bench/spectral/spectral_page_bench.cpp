// The FFT and autoregressive pages (offscreen) on a generated 24-hour recording at 0.5 s with both periods of
// 20,000 s (N = 32,768 each): recompute and redraw both periods after a change of the window function, of the
// model order, and a redraw alone. Target: under 0.3 s each.

#include "bench/qt_bench.h"
#include "analysis/shell/default_settings.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/main_form_hooks.h"
#include "analysis/shell/ui/main_form_launch.h"
#include "analysis/spectral/ui/ar_form.h"
#include "analysis/spectral/ui/fft_form.h"
#include "common/numbers.h"
#include "common/registry.h"
#include "common/ui/scripted_prompter.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>

namespace {

namespace fs = std::filesystem;

// The start options hold pointers to the registry and the parts, so these and the prompts are
// declared before the form and outlive it.
struct Fixture {
    fs::path root;
    common::MemoryRegistry registry;
    common_ui::ScriptedPrompter prompts;
    shell_ui::ProgramParts parts;
    std::unique_ptr<shell_ui::TMainForm> form;

    Fixture() {
        root = fs::temp_directory_path() / "spectral_page_bench";
        bench_support::PrepareProgramFolder(root, registry);
        const fs::path file = root / "day.rri";
        // A file left by an earlier run is used again; delete it after changing the generator.
        if (!fs::exists(file)) {
            // About 24 hours of beats with a day rhythm, a 0.1 Hz and a breathing component.
            std::string text;
            double t = 0;
            constexpr double kTwoPi = 2 * std::numbers::pi;
            // t is in milliseconds and s in seconds. The interval is computed from the time before
            // the beat, and the time written is the one after it: the first line has 900 for both.
            // With a mean near 900 ms the file gets about 96,000 beats, and the last one ends at
            // or just past 24 hours.
            while (t < 86400000.0) {
                const double s = t / 1000;
                const double rr = 900 + 80 * std::sin(kTwoPi * s / 86400) + 25 * std::sin(kTwoPi * 0.1 * s) +
                                  15 * std::sin(kTwoPi * 0.27 * s);
                t += rr;
                common::AppendFixed(text, t, 2);
                text += '\t';
                common::AppendFixed(text, rr, 2);
                text += "\r\n";
            }
            std::ofstream(file, std::ios::binary) << text;
        }
        common_ui::SetPrompter(&prompts);
        // The launcher and both pages are put into parts before the form is constructed with a
        // pointer to it.
        shell_ui::InstallAnalysisLaunch(parts);
        spectral_ui::InstallFftPage(parts.pages);
        spectral_ui::InstallARPage(parts.pages);
        shell_ui::StartOptions options;
        options.registry = &registry;
        options.parts = &parts;
        // The recording is handed over as a start argument, the way a file named on the command
        // line would be. The period borders below are converted with the form's axis, so they come
        // after this.
        options.arguments = {QString::fromStdString(file.string())};
        options.currentDir = QString::fromStdString(root.string());
        form = std::make_unique<shell_ui::TMainForm>(options);
        form->show();
        shell::Periods& p = form->Session().periods;
        const double v[2][2] = {{1000, 21000}, {40000, 60000}};
        // The session's arrays count from 1 and v from 0: period 2 takes v[1], 40,000 to 60,000 s.
        // The borders hold the same limits in axis units and must be changed together with them.
        for (int i = 1; i <= 2; ++i) {
            p.PeriodStart[i] = v[i - 1][0];
            p.PeriodEnd[i] = v[i - 1][1];
            p.PeriodBorderStart[i] = form->Axis().ToAxis(v[i - 1][0]);
            p.PeriodBorderEnd[i] = form->Axis().ToAxis(v[i - 1][1]);
        }
        p.PeriodsPlaced = true;
        QApplication::processEvents();
    }
    ~Fixture() {
        // The form goes first, while the prompter is still installed; the global pointer is then
        // cleared before prompts is destroyed.
        form.reset();
        common_ui::SetPrompter(nullptr);
    }
    // Returns the page of the wanted type, opening it if needed. A page that is already open is
    // reused with the state the previous benchmark left. The result is null if the action brought
    // up no such page, so callers must check it.
    template <class Page>
    Page* Open(const char* action) {
        if (auto* page = form->findChild<Page*>()) return page;
        if (auto* other = form->findChild<shell_ui::AnalysisPageBase*>()) {
            other->TachogramClick();
            // A plain processEvents outside a running event loop leaves deferred deletions
            // pending. Sending them here makes sure a page closed with deleteLater is gone before
            // the next one opens.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        form->action(QString::fromLatin1(action))->trigger();
        QApplication::processEvents();
        return form->findChild<Page*>();
    }
    void Paint(spectral_ui::SpectrumPage* page) {
        // Both periods' charts are redrawn at once within the call, so one iteration holds two
        // full replots.
        for (int p = 1; p <= 2; ++p) page->Chart(p)->replot(QCustomPlot::rpImmediateRefresh);
        QApplication::processEvents();
    }
};

Fixture& F() {
    // Built on first use, when main has already made the QApplication; the benchmarks call F()
    // before their loops, so the setup is not timed.
    static Fixture f;
    return f;
}

void BM_FftWindowChange(benchmark::State& state) {
    auto* page = F().Open<spectral_ui::TFFTAnForm>("FFT1");
    // Leaves before the loop, which would use the null page.
    if (!page) return state.SkipWithError("no FFT page");
    int w = 0;
    for (auto _ : state) {
        // w runs 0, 1, 2, 1 and so on, so consecutive iterations ask for different windows.
        w = w == 1 ? 2 : 1;  // Hanning and Hamming in turn
        page->WindowClick(w);
        F().Paint(page);
    }
    state.counters["N"] = page->Spectra().Result(1).slice.SpectrumLength;
}
BENCHMARK(BM_FftWindowChange)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FftBarsRedraw(benchmark::State& state) {
    auto* page = F().Open<spectral_ui::TFFTAnForm>("FFT1");
    if (!page) return state.SkipWithError("no FFT page");
    bool on = false;
    for (auto _ : state) {
        // Bars go on in the first pass and off in the second; the result is the mean of five
        // redraws with them and five without.
        on = !on;
        page->BarsClick(on);
        F().Paint(page);
    }
}
BENCHMARK(BM_FftBarsRedraw)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_AROrderChange(benchmark::State& state) {
    auto* page = F().Open<spectral_ui::TARAnForm>("AR1");
    if (!page) return state.SkipWithError("no AR page");
    int m = 16;
    for (auto _ : state) {
        // Starts with 17, then goes back to 16. The two orders are close enough that the mean
        // stands for either, while the page gets a different value on each pass.
        m = m == 16 ? 17 : 16;
        page->SpinEdit1Change(m);
        F().Paint(page);
    }
    state.counters["N"] = page->Result(1).slice.SpectrumLength;
}
BENCHMARK(BM_AROrderChange)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return bench_support::RunQtBenchmarks(argc, argv); }
