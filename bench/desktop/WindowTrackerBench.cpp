#include "desktop/Desktop.h"
#include "desktop/WindowTracker.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11WindowList.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

namespace flurrin {
namespace {

constexpr int windowCount = 30;

// A fake desktop with `windowCount` overlapping windows.
void addWindows(FakeDesktop& fake) {
    for (int i = 0; i < windowCount; ++i)
        fake.addWindow(100 + i, QRect(20 * i, 10 * i, 400, 300));
}

// The tracker's own work over 30 windows on the fake: every iteration is a due poll.
void BM_PollFakeUnchanged(benchmark::State& state) {
    FakeDesktop fake;
    addWindows(fake);
    WindowTracker tracker(fake.windows, fake.screens, fake.workspaces);
    double now = 1;
    for (auto _ : state) {
        now += 1;
        tracker.refresh(now);
    }
    benchmark::DoNotOptimize(tracker.generation());
}
BENCHMARK(BM_PollFakeUnchanged);

void BM_PollFakeOneMoving(benchmark::State& state) {
    FakeDesktop fake;
    addWindows(fake);
    WindowTracker tracker(fake.windows, fake.screens, fake.workspaces);
    double now = 1;
    for (auto _ : state) {
        now += 1;
        fake.windows->clients[5].frame.translate(1, 0);
        tracker.refresh(now);
    }
    benchmark::DoNotOptimize(tracker.generation());
}
BENCHMARK(BM_PollFakeOneMoving);

// 30 real windows in the running X session (skipped without one).
class X11Windows {
public:
    X11Windows() {
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
        for (int i = 0; i < windowCount; ++i) {
            const xcb_window_t w = xcb_generate_id(conn_);
            const QRect r(20 * i, 10 * i + 40, 400, 300);
            xcb_create_window(conn_, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<std::int16_t>(r.x()),
                              static_cast<std::int16_t>(r.y()), 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              screen->root_visual, 0, nullptr);
            xcb_size_hints_t hints{};
            xcb_icccm_size_hints_set_position(&hints, 1, r.x(), r.y());
            xcb_icccm_set_wm_normal_hints(conn_, w, &hints);
            xcb_icccm_set_wm_class(conn_, w, 10, "bench\0Bench");
            xcb_map_window(conn_, w);
            ids_.push_back(w);
        }
        xcb_flush(conn_);
    }
    ~X11Windows() {
        for (xcb_window_t w : ids_)
            xcb_destroy_window(conn_, w);
        xcb_flush(conn_);
        xcb_disconnect(conn_);
    }
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    bool ok() const { return !xcb_connection_has_error(conn_); }
    void move(int index, int x, int y) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
        xcb_configure_window(conn_, ids_[static_cast<std::size_t>(index)],
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(conn_);
    }

private:
    xcb_connection_t* conn_ = nullptr;
    std::vector<xcb_window_t> ids_;
};

// Variant 0: nothing changes between polls. Variant 1: one window is moved before every poll (the window
// manager moves its frame, so every position is read again).
void BM_PollX11(benchmark::State& state) {
    const bool moving = state.range(0) == 1;
    X11Windows windows;
    auto sources = X11Desktop::open();
    if (!windows.ok() || !sources) {
        state.SkipWithError("no X server (run inside scripts/xsession)");
        return;
    }
    WindowTracker tracker(sources->windows, sources->screens, sources->workspaces);
    // Let the window manager map all of them.
    for (int i = 0; i < 200 && tracker.windows().size() < windowCount; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        tracker.refresh(1000.0 + i);
    }
    if (tracker.windows().size() < windowCount) {
        state.SkipWithError("the windows did not appear");
        return;
    }
    double now = 2000;
    int step = 0;
    const auto tripsBefore = sources->windows->roundTrips();
    for (auto _ : state) {
        if (moving) {
            state.PauseTiming();
            windows.move(3, 100 + (++step % 50), 200);
            // Give the window manager time to move the frame so that its events are waiting.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            state.ResumeTiming();
        }
        now += 1;
        tracker.refresh(now);
    }
    state.counters["roundTripsPerPoll"] = static_cast<double>(sources->windows->roundTrips() - tripsBefore) /
                                          static_cast<double>(state.iterations());
    state.counters["windows"] = static_cast<double>(tracker.windows().size());
}
BENCHMARK(BM_PollX11)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A first poll: every property of every window read at once.
void BM_PollX11Cold(benchmark::State& state) {
    X11Windows windows;
    auto probe = X11Desktop::open();
    if (!windows.ok() || !probe) {
        state.SkipWithError("no X server (run inside scripts/xsession)");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::uint64_t trips = 0;
    std::size_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sources = X11Desktop::open();
        const auto before = sources->windows->roundTrips();
        state.ResumeTiming();
        const auto list = sources->windows->windows({});
        state.PauseTiming();
        trips += sources->windows->roundTrips() - before;
        listed = list ? list->size() : 0;
        sources.reset();
        state.ResumeTiming();
    }
    state.counters["roundTripsPerPoll"] =
        static_cast<double>(trips) / static_cast<double>(state.iterations());
    state.counters["windows"] = static_cast<double>(listed);
}
BENCHMARK(BM_PollX11Cold)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace flurrin
