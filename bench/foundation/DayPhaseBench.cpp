#include "foundation/SkyClock.h"
#include "foundation/WallTime.h"

#include <benchmark/benchmark.h>

using namespace flurrin;

namespace {

void skyClock(benchmark::State& state) {
    double t = 1'765'000'000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SkyClock(t, 50.45, 30.52));
        t += 60;
    }
}
BENCHMARK(skyClock);

// One phase of the day evaluates the sky clock 50 times.
void dayPhase(benchmark::State& state) {
    const double dayStart = 1'765'000'000 - 36000;
    double t = 1'765'000'000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WallTime::phase(t, {50.45, 30.52}, dayStart));
        t += 60;
    }
}
BENCHMARK(dayPhase);

} // namespace
