// Cost of one steady-snow frame on a 1440 x 900 transparent overlay: 320 flakes of 7 to 21 points,
// 60 crystals and bokeh discs, three drift shapes, the flakes moving by one frame's step. Compares
// the incremental repaint with a full repaint of the same frame, and times painting the textures.
#include "SteadySnow.h"
#include "foundation/Random.h"
#include "scene/art/Tex.h"
#include "sprite/Renderer.h"

#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>

namespace flurrin {
namespace {

constexpr int width = bench::SteadySnow::width;
constexpr int height = bench::SteadySnow::height;

// Painting every drawn texture once, as the first reads of a process do. Registered first, so it
// times the real first reads.
void BM_PaintAllTextures(benchmark::State& state) {
    seedSharedRandom(5);
    for (auto _ : state) {
        const auto first = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Tex::flake());
        benchmark::DoNotOptimize(Tex::crystals());
        benchmark::DoNotOptimize(Tex::bokeh());
        benchmark::DoNotOptimize(Tex::star());
        benchmark::DoNotOptimize(Tex::streak());
        benchmark::DoNotOptimize(Tex::lump());
        benchmark::DoNotOptimize(Tex::ball());
        const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
        state.SetIterationTime(elapsed);
    }
}
BENCHMARK(BM_PaintAllTextures)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

struct SnowFrame {
    std::shared_ptr<bench::SteadySnow> scene = std::make_shared<bench::SteadySnow>();
    Renderer renderer;
    QImage target{width, height, QImage::Format_ARGB32_Premultiplied};
    double t = 0;

    explicit SnowFrame(int tile) {
        renderer.setTileSize(tile);
        target.fill(Qt::transparent);
        step();
        repaint(); // the first frame paints everything
    }

    void step() {
        t += 1.0 / 60;
        scene->update(t);
    }

    // Times of the last repaint, in seconds.
    double prepareTime = 0;
    double paintTime = 0;

    void repaint() {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        const QRegion dirty = renderer.prepare(*scene, target.size());
        const auto prepared = clock::now();
        QPainter p(&target);
        renderer.paint(p, dirty);
        p.end();
        prepareTime = std::chrono::duration<double>(prepared - start).count();
        paintTime = std::chrono::duration<double>(clock::now() - prepared).count();
    }
};

// Runs frames, timing only the rendering (prepare and paint, not the motion), and reports the
// walk and the painting apart, the per-sprite cost and the dirty area of the last frame.
void runFrames(benchmark::State& state, SnowFrame& frame, bool full) {
    double prepare = 0, paint = 0;
    long long resampled = 0;
    for (auto _ : state) {
        frame.step();
        if (full) frame.renderer.invalidate();
        frame.repaint();
        prepare += frame.prepareTime;
        paint += frame.paintTime;
        resampled += frame.renderer.stats().resampled;
        state.SetIterationTime(frame.prepareTime + frame.paintTime);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["prepare_ms"] = 1e3 * prepare / n;
    state.counters["paint_ms"] = 1e3 * paint / n;
    state.counters["per_sprite_us"] = 1e6 * (prepare + paint) / n / bench::SteadySnow::sprites;
    state.counters["resampled"] = static_cast<double>(resampled) / n;
    state.counters["dirty_area_pct"] =
        100.0 * static_cast<double>(frame.renderer.stats().dirtyArea) / (width * height);
    state.counters["dirty_rects"] = frame.renderer.stats().dirtyRects;
    state.counters["cache_mb"] = static_cast<double>(frame.renderer.stats().cacheBytes) / (1 << 20);
}

void BM_SnowFrameIncremental(benchmark::State& state) {
    SnowFrame frame(static_cast<int>(state.range(0)));
    runFrames(state, frame, false);
}
BENCHMARK(BM_SnowFrameIncremental)->Arg(8)->Arg(16)->Arg(32)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same frames repainted whole: the whole target cleared and every item drawn.
void BM_SnowFrameFull(benchmark::State& state) {
    SnowFrame frame(16);
    runFrames(state, frame, true);
}
BENCHMARK(BM_SnowFrameFull)->UseManualTime()->Unit(benchmark::kMillisecond);

// Only the motion and the draw-list walk, without pixels: the part every frame pays.
void BM_SnowFramePrepareOnly(benchmark::State& state) {
    SnowFrame frame(16);
    for (auto _ : state) {
        frame.step();
        benchmark::DoNotOptimize(frame.renderer.prepare(*frame.scene, frame.target.size()));
    }
}
BENCHMARK(BM_SnowFramePrepareOnly)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace flurrin
