// Frame cost of the garland on a 3440 x 1440 display: it runs in every display's scene, also in the
// garland-only mode while the snow is paused (30 frames per second). The animation step alone, and
// the step with the incremental repaint of a transparent overlay, at 1 and 2 pixels per point.
#include "scene/festive/Garland.h"
#include "sprite/Renderer.h"
#include "sprite/Scene.h"

#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>

namespace flurrin {
namespace {

constexpr int width = 3440;
constexpr int height = 1440;
constexpr double frameStep = 1.0 / 30;

void BM_GarlandStep(benchmark::State& state) {
    const GarlandPtr garland = Garland::make(width, height - 25 - 1);
    for (auto _ : state)
        garland->update(frameStep);
    state.counters["bulbs"] = static_cast<double>(garland->bulbs().size());
}
BENCHMARK(BM_GarlandStep)->Unit(benchmark::kMicrosecond);

void BM_GarlandFrame(benchmark::State& state) {
    const double dpr = static_cast<double>(state.range(0));
    Scene scene(QSizeF(width, height));
    const GarlandPtr garland = Garland::make(width, height - 25 - 1);
    scene.addChild(garland);
    Renderer renderer;
    QImage target(QSize(width, height) * dpr, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(dpr);
    target.fill(Qt::transparent);
    double t = 0;
    double prepareTime = 0, paintTime = 0;
    const auto frame = [&] {
        using clock = std::chrono::steady_clock;
        t += frameStep;
        garland->update(frameStep);
        scene.update(t);
        const auto start = clock::now();
        const QRegion dirty = renderer.prepare(scene, QSize(width, height), dpr);
        const auto prepared = clock::now();
        QPainter p(&target);
        renderer.paint(p, dirty, Renderer::Under::Transparent);
        p.end();
        prepareTime += std::chrono::duration<double>(prepared - start).count();
        paintTime += std::chrono::duration<double>(clock::now() - prepared).count();
    };
    // Warm up past the first full repaint and the sprite cache's first pictures.
    for (int i = 0; i < 90; ++i)
        frame();
    long long resampled = 0, dirtyArea = 0;
    prepareTime = paintTime = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        resampled += renderer.stats().resampled;
        dirtyArea += renderer.stats().dirtyArea;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["prepare_ms"] = 1e3 * prepareTime / n;
    state.counters["paint_ms"] = 1e3 * paintTime / n;
    state.counters["resampled"] = static_cast<double>(resampled) / n;
    state.counters["dirty_area_pct"] = 100.0 * static_cast<double>(dirtyArea) / n / (width * height);
    state.counters["cache_mb"] = static_cast<double>(renderer.stats().cacheBytes) / (1 << 20);
}
BENCHMARK(BM_GarlandFrame)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace flurrin
