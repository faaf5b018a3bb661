#include "wallpaper/village/VillageArt.h"
#include "wallpaper/village/VillageScene.h"
#include "wallpaper/village/VillageSnapshot.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

using namespace flurrin;

namespace {

// A 2560 x 1440 picture: the village at its textures' 1.5 pixels per point.
const QSizeF points = QSizeF(2560, 1440) / VillageArt::scale;

VillageScene::Environment winter() {
    const auto noon =
        static_cast<double>(QDateTime(QDate(2026, 1, 27), QTime(10, 0), Qt::UTC).toSecsSinceEpoch());
    return {[] {
                return SkyClock::Place{48.5, 24};
            },
            [] { return VillageWeather{}; }, [noon] { return noon; }};
}

// Building the scene draws every texture of the village.
void BM_VillageBuild(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(VillageScene(points, winter()));
}
BENCHMARK(BM_VillageBuild)->Unit(benchmark::kMillisecond);

// One frame once the sky is computed: easing, the sky gradient, stars, clouds, glows.
void BM_VillageFrame(benchmark::State& state) {
    VillageScene scene(points, winter());
    scene.update(0);
    double t = 1;
    for (auto _ : state) {
        scene.update(t);
        t += 1.0 / 60;
    }
}
BENCHMARK(BM_VillageFrame)->Unit(benchmark::kMicrosecond);

// One built-in theme picture: build, 30 updates and the render (the painter adds the JPEG).
void BM_VillagePicture(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(renderVillage(points, 1769508000, winter(), 0, VillageArt::scale));
}
BENCHMARK(BM_VillagePicture)->Unit(benchmark::kMillisecond);

} // namespace
