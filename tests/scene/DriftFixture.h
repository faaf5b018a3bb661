#pragma once

#include "SceneFixture.h"
#include "desktop/DockInfo.h"
#include "desktop/WindowTracker.h"

#include <numeric>

namespace flurrin::test {

// A scene whose overlay window (number 7) the window tracker knows, covering the whole 1440 x 900
// display; menu bar bottom at 875. Windows are given in the scene's coordinates (y up).
class DriftFixture : public SceneFixture {
protected:
    DriftFixture() {
        settings.setSnowfall(false);
        ClientWindow overlay;
        overlay.id = 7;
        overlay.frame = QRect(0, 0, 1440, 900);
        overlay.mapped = true;
        desktop.windows->unmanaged.push_back(overlay);
        WindowTracker::shared().addOwnWindow(7);
        WindowTracker::shared().refresh(clock.media());
        DockInfo::reset();
    }
    ~DriftFixture() override { DockInfo::reset(); }

    // A window with its left edge at x, its top at `top`, in scene coordinates.
    static Win win(std::uint32_t id, double x, double top, double w, double h = 300) {
        return Win{id, QRectF(x, top - h, w, h)};
    }
    // Adds a client window to the fake desktop (front to back in the order added).
    ClientWindow& client(std::uint32_t id, int x, int top, int w, int h = 300) {
        return desktop.addWindow(id, QRect(x, 900 - top, w, h));
    }

    // Syncs `dt` seconds after the last sync.
    bool sync(const std::vector<Win>& windows, double dt = 1.0 / 60) {
        clock.advance(dt);
        return access().syncSurfaces(clock.media(), windows);
    }
    SurfacePtr drift(DriftKey key) { return access().drifts().find(key); }
    SurfacePtr drift(std::uint32_t id) { return access().drifts().find(DriftKey::ofWindow(id)); }

    static float total(const Surface& s) {
        return std::accumulate(s.heights().begin(), s.heights().end(), 0.0f);
    }
    static void fill(Surface& s, float height) {
        s.setHeights(std::vector<float>(s.heights().size(), height));
    }
    void holdButton(bool down) { desktop.pointer->current->buttons = down ? MouseButton::primary : 0; }
};

} // namespace flurrin::test
