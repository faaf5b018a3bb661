#include "desktop/DockInfo.h"

#include "desktop/Desktop.h"
#include "desktop/Screens.h"

namespace flurrin {
namespace {

struct State {
    bool autohide = false;
    double lastCheck = 0;
    std::optional<QRectF> cached;
};

State& state() {
    static State s;
    return s;
}

// Whether dock window `w` is a panel along the bottom of monitor `m`: it lies across the monitor, and
// it either reserves space at the bottom of the root, or it is wider than tall with its bottom edge
// within 2 px of the monitor's (a full-height side panel touches the bottom too, but is no dock).
bool atBottom(const ClientWindow& w, const QRect& m) {
    const int midX = w.frame.x() + w.frame.width() / 2;
    if (midX < m.left() || midX > m.right() || !w.frame.intersects(m)) return false;
    if (w.strut.bottom > 0) return true;
    const int gap = (m.y() + m.height()) - (w.frame.y() + w.frame.height());
    return w.frame.width() > w.frame.height() && gap >= -2 && gap <= 2;
}

// The previous answer when the window list cannot be read.
std::optional<QRectF> compute(const std::optional<QRectF>& previous) {
    const DesktopSources& sources = Desktop::sources();
    const auto list = sources.windows->windows({});
    if (!list) return previous;
    const ScreenLayout layout = sources.screens->layout();
    const GlobalCoords coords(Screens::primaryGeometry(layout));
    for (const ClientWindow& w : *list) {
        if (w.type != WindowType::dock || !w.mapped || w.hidden || w.frame.isEmpty()) continue;
        for (const Monitor& m : layout.monitors)
            if (atBottom(w, m.geometry)) return coords.toGlobal(QRectF(w.frame));
    }
    return std::nullopt;
}

} // namespace

std::optional<QRectF> DockInfo::current(double now) {
    State& s = state();
    const double period = s.autohide ? autohideRefreshPeriod : refreshPeriod;
    if (s.lastCheck > 0 && now - s.lastCheck < period) return s.cached;
    s.lastCheck = now;
    // X11 docks do not announce hiding themselves.
    s.autohide = false;
    s.cached = compute(s.cached);
    return s.cached;
}

bool DockInfo::autohide() {
    return state().autohide;
}

void DockInfo::setAutohide(bool on) {
    state().autohide = on;
}

void DockInfo::reset() {
    state() = State{};
}

} // namespace flurrin
