// Burg fit of the largest block the AR window can meet (2^20 samples) at the highest model order it offers (100).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/spectral/engine/burg.h"
#include "analysis/spectral/engine/random.h"

namespace {

std::vector<double> Samples(std::size_t n) {
    engine::RandomGenerator random(12345);
    std::vector<double> x(n);
    double a = 0.0;
    double b = 0.0;
    for (double& v : x) {  // a resonant second-order process, like a tachogram's breathing peak
        v = 1.2 * a - 0.8 * b + random.Gaussian();
        b = a;
        a = v;
    }
    return x;
}

void BM_Memcof(benchmark::State& state) {
    const std::vector<double> x = Samples(static_cast<std::size_t>(state.range(0)));
    const int m = static_cast<int>(state.range(1));
    for (auto _ : state) {
        engine::ARModel model = engine::memcof(x, m);
        benchmark::DoNotOptimize(model.ARMeanSquare);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Memcof)->Args({1 << 20, 100})->Unit(benchmark::kMillisecond);

// The window's grid: up to 25001 evaluations of an order-100 model.
void BM_EvlmemGrid(benchmark::State& state) {
    const engine::ARModel model = engine::memcof(Samples(4096), 100);
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 1; i <= 25001; ++i)
            sum += engine::evlmem(model.ARCoefficients, i * 0.5 / 25001, model.ARMeanSquare);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EvlmemGrid)->Unit(benchmark::kMillisecond);

}  // namespace
