#include "scene/SceneRig.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

using namespace flurrin;

namespace {

// A blizzard on a 2560 x 1440 display with `windows` window drifts, the falling flakes at their cap
// and 600 lumps in flight, drifts settling under the snow, and `snowmen` dressed snowmen standing on
// the ground (two balls each); simulation only, nothing is drawn.
void blizzard(benchmark::State& state, int windows, int snowmen) {
    test::SceneRig rig;
    rig.useScreen(QSize(2560, 1440));
    rig.settings.setWeather(Weather::blizzard);
    rig.settings.setSnowfall(true);
    rig.settings.setFpsMode(2);
    SnowScene& scene = rig.scene();
    SnowSceneAccess a = rig.access();
    a.addSurface(DriftKey::ground(), 0, 0, 2560);
    for (int i = 0; i < windows; ++i) {
        const double width = 300 + (i * 37) % 300;
        SurfacePtr s =
            a.addSurface(DriftKey::ofWindow(100 + i), (i * 173) % 2100, 200 + (i * 97) % 1000, width);
        s->rank = i;
        for (int c = 0; c < s->n; ++c)
            s->setHeight(static_cast<std::size_t>(c), static_cast<float>(6 + 5 * std::sin(c * 0.3)));
    }
    for (int i = 0; i < snowmen; ++i) {
        const double x = 64 + 124 * i;
        a.balls().add({x, 26}, std::numbers::pi * 26 * 26, false);
        a.balls().add({x, 52 + 17}, std::numbers::pi * 17 * 17, false)->hat = i % 2;
    }
    const auto topUpLumps = [&] {
        while (a.flakes().chunkCount() < 600)
            a.flakes().spawnChunk({rnd(0, 2560), rnd(900, 1400)}, {rnd(-60, 60), rnd(0, 200)}, 2, false, 0);
    };
    // Warm up until the air is full, the drifts are busy and the snowmen are dressed.
    for (int i = 0; i < 120; ++i)
        rig.frame();
    for (auto _ : state) {
        state.PauseTiming();
        topUpLumps();
        rig.clock.advance(1.0 / 60);
        state.ResumeTiming();
        scene.update(rig.clock.media());
    }
    state.counters["flakes"] = static_cast<double>(a.flakes().all().size());
    state.counters["falling"] = a.flakes().fallingFlakes();
    state.counters["lumps"] = a.flakes().chunkCount();
    state.counters["balls"] = static_cast<double>(a.balls().all().size());
    state.counters["dressed"] = static_cast<double>(
        std::ranges::count_if(a.balls().all(), [](const BallPtr& b) { return b->decor != 0; }));
}

void blizzardFrame(benchmark::State& state) {
    blizzard(state, static_cast<int>(state.range(0)), 0);
}

// The same with 40 balls standing as 20 dressed snowmen.
void blizzardWithSnowmen(benchmark::State& state) {
    blizzard(state, static_cast<int>(state.range(0)), 20);
}
BENCHMARK(blizzardWithSnowmen)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(blizzardFrame)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
