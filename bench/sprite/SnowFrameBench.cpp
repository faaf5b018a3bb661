// Cost of one steady-snow frame on a 1440 x 900 transparent overlay: 320 flakes of 7 to 21 points,
// 60 crystals and bokeh discs, three drift shapes, the flakes moving by one frame's step. Compares
// the incremental repaint with a full repaint of the same frame, and times painting the textures.
#include "foundation/Random.h"
#include "scene/art/Tex.h"
#include "sprite/Renderer.h"
#include "sprite/Scene.h"
#include "sprite/ShapeNode.h"
#include "sprite/SpriteNode.h"

#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace flurrin {
namespace {

constexpr int width = 1440;
constexpr int height = 900;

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
    std::shared_ptr<Scene> scene = std::make_shared<Scene>(QSizeF(width, height));
    std::vector<SpriteNodePtr> flakes;
    std::vector<SpriteNodePtr> crystals;
    Renderer renderer;
    QImage target{width, height, QImage::Format_ARGB32_Premultiplied};
    double t = 0;

    explicit SnowFrame(int tile) {
        seedSharedRandom(2024);
        renderer.setTileSize(tile);
        target.fill(Qt::transparent);
        for (int i = 0; i < 320; ++i) {
            const double size = rnd(7, 21);
            auto s = SpriteNode::make(Tex::flake(), QSizeF(size * 1.5, size * 1.5));
            s->setPosition(rnd(0, width), rnd(0, height));
            s->setAlpha(rnd(0.8, 1));
            s->setZPosition(10);
            scene->addChild(s);
            flakes.push_back(s);
        }
        for (int i = 0; i < 60; ++i) {
            const bool crystal = i % 2 == 0;
            auto s = crystal
                         ? SpriteNode::make(Tex::crystals()[static_cast<std::size_t>(i % 3)], QSizeF(17, 17))
                         : SpriteNode::make(Tex::bokeh(), QSizeF(18, 18));
            s->setPosition(rnd(0, width), rnd(0, height));
            s->setZRotation(rnd(0, 6.28));
            s->setZPosition(crystal ? 10 : 12);
            s->setAlpha(crystal ? 0.95 : 0.5);
            scene->addChild(s);
            crystals.push_back(s);
        }
        // Ground, a Dock and a window top.
        const double tops[3][3] = {{0, width, 0}, {400, 640, 40}, {200, 900, 600}};
        for (const auto& top : tops) {
            QPainterPath path;
            path.moveTo(top[0], top[2]);
            for (double x = top[0]; x <= top[1]; x += 2)
                path.lineTo(x, top[2] + 8 + 5 * std::sin(x * 0.03));
            path.lineTo(top[1], top[2]);
            path.closeSubpath();
            auto drift = ShapeNode::make(path);
            drift->setFillColor(QColor(245, 248, 255));
            drift->setStrokeColor(QColor(190, 205, 235, 140));
            drift->setZPosition(5);
            scene->addChild(drift);
        }
        step();
        repaint(); // the first frame paints everything
    }

    // One frame of motion at 60 frames per second: flakes fall 40 to 100 points per second and sway.
    void step() {
        t += 1.0 / 60;
        for (std::size_t i = 0; i < flakes.size(); ++i) {
            auto& f = flakes[i];
            const double vy = 40 + 60 * static_cast<double>(i % 7) / 6;
            QPointF p = f->position() + QPointF(std::sin(t + static_cast<double>(i)) * 0.5, -vy / 60);
            if (p.y() < -12) p.setY(height + 10);
            f->setPosition(p);
        }
        for (auto& c : crystals) {
            c->setPosition(c->position() + QPointF(0.2, -0.9));
            if (c->position().y() < -12) c->setPosition(c->position().x(), height + 10);
            c->setZRotation(c->zRotation() + 0.005);
        }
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
    state.counters["per_sprite_us"] = 1e6 * (prepare + paint) / n / 380;
    state.counters["resampled"] = static_cast<double>(resampled) / n;
    state.counters["dirty_area_pct"] =
        100.0 * static_cast<double>(frame.renderer.stats().dirtyArea) / (width * height);
    state.counters["dirty_rects"] = frame.renderer.stats().dirtyRects;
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
