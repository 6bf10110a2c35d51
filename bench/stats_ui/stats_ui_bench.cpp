// The Poincaré page's drawing: both charts (half a million pairs each, as two half-recording periods of a
// 1,000,001-beat recording give) filled and painted at the page's size, offscreen.

#include "analysis/stats/poincare.h"
#include "analysis/stats/ui/stats_charts.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

std::vector<float> Beats(std::size_t n) {
    std::vector<float> rr(n);
    std::uint32_t seed = 1;
    for (float& x : rr) {
        seed = seed * 1664525u + 1013904223u;
        x = std::round((600.0f + static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 600.0f) * 100) / 100;
    }
    return rr;
}

void BM_PoincareChartsFillAndDraw(benchmark::State& state) {
    static const std::vector<float> rr = Beats(500'001);
    stats_ui::PoincareChart awake(1), sleep(2);
    for (stats_ui::PoincareChart* c : {&awake, &sleep}) {
        c->resize(632, 632);
        c->SetRange(570, 1230);
    }
    for (auto _ : state) {
        for (stats_ui::PoincareChart* c : {&awake, &sleep}) {
            const stats::PoincareResult r = stats::ComputePoincare(rr);
            c->Fill(stats::ScatterPoints(rr), stats::ComputePoincareGeometry(r.Centroid, r.SD1, r.SD2));
            benchmark::DoNotOptimize(c->toPixmap(632, 632));
        }
    }
}
BENCHMARK(BM_PoincareChartsFillAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
