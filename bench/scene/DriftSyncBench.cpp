#include "desktop/Desktop.h"
#include "desktop/WindowTracker.h"
#include "foundation/Defaults.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "platform/fake/FakeDesktop.h"
#include "scene/SnowScene.h"
#include "scene/SnowSceneAccess.h"
#include "support/ManualClock.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace flurrin;

namespace {

// The drift resync of a 2560 x 1440 scene over 20 overlapping windows, each 800 pt wide and holding
// snow, while the front one moves every frame (the mouse up: snow rides along).
void resyncWithAMovingWindow(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    Defaults defaults(dir.path() + QStringLiteral("/defaults.json"));
    Settings settings(defaults);
    settings.setSnowfall(false);
    test::ManualClock clock;
    seedSharedRandom(7);
    SeededRandomSource system(8);
    setSystemRandom(&system);
    FakeDesktop desktop;
    desktop.screens->setSingle(QSize(2560, 1440));
    ClientWindow overlay;
    overlay.id = 7;
    overlay.frame = QRect(0, 0, 2560, 1440);
    overlay.mapped = true;
    desktop.windows->unmanaged.push_back(overlay);
    DesktopScope scope(desktop.sources());
    WindowTracker::shared().addOwnWindow(7);
    WindowTracker::shared().refresh(clock.media());

    auto scene = std::make_shared<SnowScene>(QRectF(0, 0, 2560, 1440), QRectF(0, 0, 2560, 1415), settings);
    scene->setView({[] { return std::uint32_t(7); }, [] { return false; }});
    SnowSceneAccess a{*scene};
    std::vector<Win> list;
    for (int i = 0; i < windows; ++i)
        list.push_back(Win{static_cast<std::uint32_t>(100 + i),
                           QRectF((i * 89) % 1760, 100 + (i * 53) % 800, 800, 400)});
    a.syncSurfaces(clock.media(), list);
    for (const SurfacePtr& s : a.surfaceList())
        for (int c = 0; c < s->n; ++c)
            s->h[static_cast<std::size_t>(c)] = static_cast<float>(6 + 5 * std::sin(c * 0.3));

    double dx = 3;
    for (auto _ : state) {
        clock.advance(1.0 / 60);
        // Back and forth, so it stays on the screen.
        if (list.front().rect.x() > 1700 || list.front().rect.x() < 10) dx = -dx;
        list.front().rect.translate(dx, 0);
        benchmark::DoNotOptimize(a.syncSurfaces(clock.media(), list));
    }
    state.counters["drifts"] = static_cast<double>(a.surfaceList().size());
    setSystemRandom(nullptr);
}
BENCHMARK(resyncWithAMovingWindow)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
