#include "desktop/WindowTracker.h"
#include "scene/SceneRig.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace flurrin;

namespace {

// The drift resync of a 2560 x 1440 scene over 20 overlapping windows, each 800 pt wide and holding
// snow, while the front one moves every frame (the mouse up: snow rides along).
void resyncWithAMovingWindow(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    test::SceneRig rig;
    rig.useScreen(QSize(2560, 1440));
    rig.settings.setSnowfall(false);
    ClientWindow overlay;
    overlay.id = 7;
    overlay.frame = QRect(0, 0, 2560, 1440);
    overlay.mapped = true;
    rig.desktop.windows->unmanaged.push_back(overlay);
    WindowTracker::shared().addOwnWindow(7);
    WindowTracker::shared().refresh(rig.clock.media());
    SnowSceneAccess a = rig.access();
    test::ManualClock& clock = rig.clock;
    std::vector<Win> list;
    for (int i = 0; i < windows; ++i)
        list.push_back(Win{static_cast<std::uint32_t>(100 + i),
                           QRectF((i * 89) % 1760, 100 + (i * 53) % 800, 800, 400)});
    a.syncSurfaces(clock.media(), list);
    for (const SurfacePtr& s : a.drifts().list())
        for (int c = 0; c < s->n; ++c)
            s->setHeight(static_cast<std::size_t>(c), static_cast<float>(6 + 5 * std::sin(c * 0.3)));

    double dx = 3;
    SceneFrame frame = a.frameAt(clock.media());
    frame.windows = list;
    for (auto _ : state) {
        clock.advance(1.0 / 60);
        frame.now = clock.media();
        // Back and forth, so it stays on the screen.
        if (list.front().rect.x() > 1700 || list.front().rect.x() < 10) dx = -dx;
        list.front().rect.translate(dx, 0);
        benchmark::DoNotOptimize(a.syncSurfaces(frame));
    }
    state.counters["drifts"] = static_cast<double>(a.drifts().list().size());
}
BENCHMARK(resyncWithAMovingWindow)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
