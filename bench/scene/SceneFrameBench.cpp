// What one second of each scene costs the application and hands to the X server: the whole snow scene
// on a display with three windows, at the frame rate it asks for, each frame repainted incrementally
// into the overlay's transparent picture and flushed the sprite window's default way. Scenes: steady
// snow, the garland, a blizzard, a fireworks show and Santa's flight, at 1440 x 900 and 2560 x 1440.
// Counters are per second of animation: the application's own work (ms), device pixels repainted and
// flushed (millions) and flushed rectangles; the X server's and the compositor's cost follow the last
// two. Each run is a fixed number of frames from fixed seeds, so an instruction count of it (valgrind
// --tool=callgrind --toggle-collect='flurrin::bench::sceneFrame*') is repeatable.
#include "desktop/WindowTracker.h"
#include "scene/SceneRig.h"
#include "sprite/Renderer.h"
#include "sprite/SpriteWindow.h"

#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>

namespace flurrin::bench {

enum class Show { steady, garland, blizzard, fireworks, santa };

struct SceneFrames {
    test::SceneRig rig;
    Renderer renderer;
    QImage picture;
    QSize size;
    long long painted = 0, flushed = 0, rects = 0;

    SceneFrames(QSize screen, Show show)
        : size(screen) {
        rig.useScreen(screen);
        // The overlay (window 7 of the rig's scene) over the whole display, known as the tracker's own.
        ClientWindow overlay;
        overlay.id = 7;
        overlay.frame = QRect(QPoint(0, 0), screen);
        overlay.mapped = true;
        rig.desktop.windows->unmanaged.push_back(overlay);
        WindowTracker::shared().addOwnWindow(7);
        // Three windows, as on the test desktop.
        rig.desktop.addWindow(101, QRect(40, 40, 500, 340));
        rig.desktop.addWindow(102, QRect(500, 200, 500, 340));
        rig.desktop.addWindow(103, QRect(200, 450, 500, 340));
        if (show == Show::garland) rig.settings.setGarland(true);
        if (show == Show::blizzard) rig.settings.setWeather(Weather::blizzard);
        picture = QImage(screen, QImage::Format_ARGB32_Premultiplied);
        // The air fills and the drifts settle.
        for (int i = 0; i < 8 * 60; ++i)
            frame();
        if (show == Show::fireworks) rig.scene().send(command::FireworksNow{});
        if (show == Show::santa) rig.scene().send(command::CallSanta{});
        for (int i = 0; i < 60; ++i)
            frame();
        if (show == Show::santa && !rig.access().santa().flights().santa()) std::abort();
        painted = flushed = rects = 0;
    }

    int fps() { return rig.scene().preferredFramesPerSecond(); }

    void frame() {
        rig.frame(1.0 / fps());
        const QRegion dirty = renderer.prepare(rig.scene(), size);
        QPainter p(&picture);
        renderer.paint(p, dirty);
        p.end();
        painted += renderer.stats().dirtyArea;
        for (const QRect& r : SpriteWindow::flushRegion(dirty, SpriteWindow::Flush::Adaptive, size)) {
            flushed += static_cast<long long>(r.width()) * r.height();
            ++rects;
        }
    }
};

// Kept out of line under this name for callgrind's --toggle-collect.
[[gnu::noinline]] void sceneFrame(SceneFrames& frames) {
    frames.frame();
}

void run(benchmark::State& state, QSize screen, Show show) {
    SceneFrames frames(screen, show);
    double seconds = 0, work = 0;
    for (auto _ : state) {
        seconds += 1.0 / frames.fps();
        const auto start = std::chrono::steady_clock::now();
        sceneFrame(frames);
        work += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const auto perSecond = [&](double v) { return v / seconds; };
    state.counters["fps"] = static_cast<double>(state.iterations()) / seconds;
    state.counters["app_ms"] = perSecond(1e3 * work);
    state.counters["painted_mpx"] = perSecond(1e-6 * static_cast<double>(frames.painted));
    state.counters["flushed_mpx"] = perSecond(1e-6 * static_cast<double>(frames.flushed));
    state.counters["rects"] = perSecond(static_cast<double>(frames.rects));
}

// Five seconds of animation at 60 frames per second: Santa crosses a display in about ten.
constexpr int frames = 300;

#define FLURRIN_SCENE_BENCH(show)                                                                            \
    BENCHMARK_CAPTURE(run, show##_1440, QSize(1440, 900), Show::show)->Iterations(frames);                   \
    BENCHMARK_CAPTURE(run, show##_2560, QSize(2560, 1440), Show::show)->Iterations(frames)

FLURRIN_SCENE_BENCH(steady);
FLURRIN_SCENE_BENCH(garland);
FLURRIN_SCENE_BENCH(blizzard);
FLURRIN_SCENE_BENCH(fireworks);
FLURRIN_SCENE_BENCH(santa);

} // namespace flurrin::bench
