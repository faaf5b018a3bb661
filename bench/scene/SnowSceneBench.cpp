#include "scene/SceneRig.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace flurrin;

namespace {

// A blizzard on a 2560 x 1440 display with `windows` window drifts, the falling flakes at their cap
// and 600 lumps in flight, drifts settling under the snow; simulation only, nothing is drawn.
void blizzardFrame(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    test::SceneRig rig;
    rig.useScreen(QSize(2560, 1440));
    rig.settings.setWeather(Weather::blizzard);
    rig.settings.setSnowfall(true);
    rig.settings.setFpsMode(2);
    SnowScene& scene = rig.scene();
    SnowSceneAccess a = rig.access();
    a.addSurface(QStringLiteral("ground"), Surface::Kind::ground, 0, 0, 2560);
    for (int i = 0; i < windows; ++i) {
        const double width = 300 + (i * 37) % 300;
        SurfacePtr s = a.addSurface(QStringLiteral("w%1").arg(100 + i), Surface::Kind::window,
                                    (i * 173) % 2100, 200 + (i * 97) % 1000, width);
        s->rank = i;
        for (int c = 0; c < s->n; ++c)
            s->h[static_cast<std::size_t>(c)] = static_cast<float>(6 + 5 * std::sin(c * 0.3));
    }
    const auto topUpLumps = [&] {
        while (a.flakes().chunkCount() < 600)
            a.flakes().spawnChunk({rnd(0, 2560), rnd(900, 1400)}, {rnd(-60, 60), rnd(0, 200)}, 2, false, 0);
    };
    // Warm up until the air is full and the drifts are busy.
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
}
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
