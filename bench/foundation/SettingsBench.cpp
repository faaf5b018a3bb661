#include "foundation/Defaults.h"
#include "foundation/Settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace flurrin;

namespace {

// Delayed writes need an event loop on the thread; the loop never runs here, so no write goes out
// until flush().
void ensureCoreApplication() {
    static int argc = 1;
    static char name[] = "settings-bench";
    static char* argv[] = {name, nullptr};
    static const auto app = std::make_unique<QCoreApplication>(argc, argv);
}

struct Store {
    QTemporaryDir dir;
    Defaults defaults;
    Settings settings{defaults};
    explicit Store(double writeDelaySeconds)
        : defaults(dir.path() + QStringLiteral("/defaults.json"), 0.25, writeDelaySeconds) {
        // A file of the usual size: every key set once.
        settings.setPaused(false);
        settings.setCityName(QStringLiteral("Kyiv"));
        settings.setCityLat(50.45);
        settings.setCityLon(30.52);
        settings.setLayer(4);
        defaults.flush();
    }
};

// One assignment as a slider makes it: the value in memory, the write left to the burst's timer.
void settingSetter(benchmark::State& state) {
    ensureCoreApplication();
    Store store(0.2);
    double v = 0;
    for (auto _ : state) {
        store.settings.setAmount(v);
        v = v < 1 ? v + 0.001 : 0;
    }
    store.defaults.flush();
}
BENCHMARK(settingSetter);

// What the scene pays per key and frame.
void settingRead(benchmark::State& state) {
    Store store(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.settings.amount());
}
BENCHMARK(settingRead);

// A burst of `range(0)` assignments written out: the in-memory sets, then one locked, fsync'd replace.
void settingsWriteBurst(benchmark::State& state) {
    ensureCoreApplication();
    Store store(0.2);
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i)
            store.settings.setAmount(i / 100.0);
        store.defaults.flush();
    }
}
BENCHMARK(settingsWriteBurst)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
