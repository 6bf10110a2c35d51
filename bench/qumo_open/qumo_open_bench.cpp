// Opens a generated RRI file of 1,000,001 beats in the main window (offscreen) and measures: open to first paint
// (read, resample, fill the chart, draw), the RR/HR switch with its redraw, and the redraw of a zoom.
// Targets: 1.5 s, 0.2 s and 0.1 s.

#include "bench/qt_bench.h"
#include "analysis/shell/default_settings.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/tachogram_chart.h"
#include "common/numbers.h"
#include "common/registry.h"
#include "common/ui/scripted_prompter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

// The form gets a pointer to the registry, and the prompter is installed by address, so both are
// declared before the form and outlive it. The fixture must stay where it was built.
struct Fixture {
    fs::path root;
    fs::path file;
    common::MemoryRegistry registry;
    common_ui::ScriptedPrompter prompts;
    std::unique_ptr<shell_ui::TMainForm> form;

    Fixture() {
        root = fs::temp_directory_path() / "qumo_open_bench";
        bench_support::PrepareProgramFolder(root, registry);
        file = root / "million.rri";
        // An existing file is used as it stands, so a change to the generator below takes effect
        // only after the old file is deleted.
        if (!fs::exists(file)) {
            // 1,000,001 beats (about nine days) of a slowly varying rhythm with breathing.
            std::string text;
            text.reserve(20'000'000);
            double t = 0;
            for (int k = 0; k <= 1'000'000; ++k) {
                // The two waves keep rr between 650 and 950 ms; at k = 0 both are zero, so the
                // first beat has time 800 and interval 800.
                const double rr = 800 + 120 * std::sin(k / 3000.0) + 30 * std::sin(k / 4.0);
                t += rr;
                common::AppendFixed(text, t, 2);
                text += ' ';
                common::AppendFixed(text, rr, 2);
                text += "\r\n";
            }
            // Binary mode keeps the "\r\n" endings as built. The temporary stream closes at the
            // end of this statement, so the file is complete before the form opens it.
            std::ofstream(file, std::ios::binary) << text;
        }
        common_ui::SetPrompter(&prompts);
        shell_ui::StartOptions options;
        options.registry = &registry;
        options.currentDir = QString::fromStdString(root.string());
        form = std::make_unique<shell_ui::TMainForm>(options);
        form->show();
        // Handles the events of the first show here, so that they don't count in the first
        // measured open.
        QApplication::processEvents();
    }
    ~Fixture() {
        // The form goes while the prompter is still installed; the pointer is cleared before the
        // prompts member it refers to is destroyed.
        form.reset();
        common_ui::SetPrompter(nullptr);
    }
    void Paint() {
        // An immediate refresh repaints within the call. A queued one would only schedule the
        // painting, and the time would not be bound to this iteration.
        form->Chart()->replot(QCustomPlot::rpImmediateRefresh);
        QApplication::processEvents();
    }
};

Fixture& F() {
    // Built on the first call, from inside a benchmark: the QApplication that widgets need exists
    // by then, and the setup stays outside the timed loops.
    static Fixture f;
    return f;
}

void BM_OpenToFirstPaint(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        if (!f.form->FileNalozi(QString::fromStdString(f.file.string()))) state.SkipWithError("load failed");
        f.Paint();
    }
    // BeatCount is the index of the last beat, so 1,000,000 + 1 gives the 1,000,001 beats in the
    // file.
    state.counters["beats"] = f.form->Session().beats.BeatCount + 1;
    state.counters["samples"] = f.form->Session().resampled.ResampledCount;
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SwitchRRHR(benchmark::State& state) {
    Fixture& f = F();
    // Loads the recording when a filter runs this benchmark without the open one; this happens
    // before timing starts.
    if (f.form->Session().beats.Empty()) f.form->FileNalozi(QString::fromStdString(f.file.string()));
    bool hr = false;
    for (auto _ : state) {
        // Flipped before use, so the first pass shows HR and the second RR. Ten passes give five
        // of each and end on RR, the view the zoom benchmark then starts from.
        hr = !hr;
        if (hr)
            f.form->ShowHRClick();
        else
            f.form->ShowRRClick();
        f.Paint();
    }
}
BENCHMARK(BM_SwitchRRHR)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ZoomReplot(benchmark::State& state) {
    Fixture& f = F();
    if (f.form->Session().beats.Empty()) f.form->FileNalozi(QString::fromStdString(f.file.string()));
    bool zoomed = false;
    for (auto _ : state) {
        // Zooming and unzooming alternate, so the reported time is the mean of both redraws, not
        // that of the zoomed view alone.
        zoomed = !zoomed;
        if (zoomed)
            f.form->sbEdZoomClick();
        else
            f.form->Unzoom1Click();
        f.Paint();
    }
}
BENCHMARK(BM_ZoomReplot)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return bench_support::RunQtBenchmarks(argc, argv); }
