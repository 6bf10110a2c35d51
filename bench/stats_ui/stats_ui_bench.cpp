// The Poincaré page's drawing: both charts (half a million pairs each, as two half-recording periods of a
// 1,000,001-beat recording give) filled and painted at the page's size, offscreen, and painted again unchanged.

#include "bench/qt_bench.h"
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

struct Period {
    stats::Polyline pairs;
    stats::PoincareGeometry geometry;
};

const Period& HalfRecording() {
    static const Period period = [] {
        const std::vector<float> rr = Beats(500'001);
        const stats::PoincareResult r = stats::ComputePoincare(rr);
        return Period{stats::ScatterPoints(rr), stats::ComputePoincareGeometry(r.Centroid, r.SD1, r.SD2)};
    }();
    return period;
}

void Prepare(stats_ui::PoincareChart& chart) {
    chart.resize(632, 632);
    chart.SetRange(570, 1230);
}

// What the page does when it opens: both charts are made, get their pairs and lines, and are painted. The figures
// themselves are computed once, outside (they have their own benchmark).
void BM_PoincareChartsOpen(benchmark::State& state) {
    const Period& p = HalfRecording();
    for (auto _ : state) {
        stats_ui::PoincareChart awake(1), sleep(2);
        for (stats_ui::PoincareChart* c : {&awake, &sleep}) {
            Prepare(*c);
            c->Fill(p.pairs, p.geometry);
            benchmark::DoNotOptimize(c->toPixmap(632, 632));
        }
    }
}
BENCHMARK(BM_PoincareChartsOpen)->Unit(benchmark::kMillisecond)->MinTime(3);

// Filling the open charts again (another period) and painting them.
void BM_PoincareChartsRefill(benchmark::State& state) {
    const Period& p = HalfRecording();
    stats_ui::PoincareChart awake(1), sleep(2);
    for (stats_ui::PoincareChart* c : {&awake, &sleep}) Prepare(*c);
    for (auto _ : state) {
        for (stats_ui::PoincareChart* c : {&awake, &sleep}) {
            c->Fill(p.pairs, p.geometry);
            benchmark::DoNotOptimize(c->toPixmap(632, 632));
        }
    }
}
BENCHMARK(BM_PoincareChartsRefill)->Unit(benchmark::kMillisecond)->MinTime(3);

// A repaint with nothing changed (a display option of another series, the window uncovered).
void BM_PoincareChartsRedraw(benchmark::State& state) {
    const Period& p = HalfRecording();
    stats_ui::PoincareChart awake(1), sleep(2);
    for (stats_ui::PoincareChart* c : {&awake, &sleep}) {
        Prepare(*c);
        c->Fill(p.pairs, p.geometry);
        c->toPixmap(632, 632);
    }
    for (auto _ : state)
        for (stats_ui::PoincareChart* c : {&awake, &sleep}) benchmark::DoNotOptimize(c->toPixmap(632, 632));
}
BENCHMARK(BM_PoincareChartsRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_support::RunQtBenchmarks(argc, argv); }
