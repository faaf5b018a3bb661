#include "desktop/SpaceInfo.h"

#include "desktop/Desktop.h"
#include "desktop/Screens.h"

#include <algorithm>
#include <numeric>

namespace flurrin {
namespace {

// The desktops in the pager's reading order: its grid row by row, left to right.
std::vector<int> readingOrder(const Desktops& d) {
    std::vector<int> order(static_cast<std::size_t>(std::max(d.count, 0)));
    std::iota(order.begin(), order.end(), 0);
    if (!d.grid || d.count <= 0) return order;
    const DesktopGrid& g = *d.grid;
    int cols = g.columns, rows = g.rows;
    if (cols <= 0 && rows <= 0) return order;
    if (cols <= 0) cols = (d.count + rows - 1) / rows;
    if (rows <= 0) rows = (d.count + cols - 1) / cols;
    const bool vertical = g.orientation == DesktopGrid::Orientation::vertical;
    // A grid too small for the desktops is a malformed layout: keep the plain order.
    if (static_cast<long long>(cols) * rows < d.count) return order;
    auto cell = [&](int i) {
        int r = vertical ? i % rows : i / cols;
        int c = vertical ? i / rows : i % cols;
        if (g.start == DesktopGrid::Corner::topRight || g.start == DesktopGrid::Corner::bottomRight)
            c = cols - 1 - c;
        if (g.start == DesktopGrid::Corner::bottomLeft || g.start == DesktopGrid::Corner::bottomRight)
            r = rows - 1 - r;
        return r * cols + c;
    };
    std::ranges::stable_sort(order, {}, cell);
    return order;
}

// Whether a client in the full-screen state on `desktop` covers `screen` (2 px of slack, as the
// window filter allows).
bool fullScreenOn(std::uint32_t desktop, const QRectF& screenFrame, const std::vector<ClientWindow>& clients,
                  const GlobalCoords& coords) {
    return std::ranges::any_of(clients, [&](const ClientWindow& w) {
        if (!w.fullScreen || w.hidden || !w.desktop) return false;
        if (*w.desktop != desktop && *w.desktop != ClientWindow::allDesktops) return false;
        const QRectF r = coords.toGlobal(QRectF(w.frame));
        return r.x() <= screenFrame.x() + 2 && r.y() <= screenFrame.y() + 2 &&
               maxX(r) >= maxX(screenFrame) - 2 && maxY(r) >= maxY(screenFrame) - 2;
    });
}

const Screen* chosenScreen(const Screen* screen, const std::vector<Screen>& screens) {
    if (screen) return screen;
    return screens.empty() ? nullptr : &screens.front();
}

} // namespace

std::optional<SpaceInfo::Layout> SpaceInfo::layout() {
    const DesktopSources& sources = Desktop::sources();
    const auto desktops = sources.workspaces->desktops();
    if (!desktops) return std::nullopt;
    const std::vector<Screen> screens = Screens::list();
    const auto clients = sources.windows->windows({});
    const GlobalCoords coords = Screens::coords();

    Layout out;
    const std::vector<int> order = readingOrder(*desktops);
    for (int id : order) {
        const bool full = clients && std::ranges::any_of(screens, [&](const Screen& s) {
                              return fullScreenOn(static_cast<std::uint32_t>(id), s.frame, *clients, coords);
                          });
        out.types[id] = full ? fullScreenType : 0;
    }
    // Desktops span every monitor: each display sees the same list.
    if (screens.empty()) {
        out.order[QStringLiteral("Main")] = order;
        out.current[QStringLiteral("Main")] = desktops->current;
    }
    for (const Screen& s : screens) {
        out.order[s.name] = order;
        out.current[s.name] = desktops->current;
    }
    return out;
}

std::optional<QString> SpaceInfo::key(const Layout& layout, const Screen* screen) {
    if (screen && layout.order.contains(screen->name)) return screen->name;
    if (layout.order.contains(QStringLiteral("Main"))) return QStringLiteral("Main");
    if (layout.order.empty()) return std::nullopt;
    return layout.order.begin()->first;
}

std::optional<int> SpaceInfo::spaceID(std::uint32_t windowNumber, const Screen* screen) {
    const auto l = layout();
    if (!l) return std::nullopt;
    const auto desktop = Desktop::sources().workspaces->windowDesktop(windowNumber);
    if (desktop && *desktop != WorkspaceSource::allDesktops) return static_cast<int>(*desktop);
    // On every desktop (or on none): the one the screen shows.
    const auto k = key(*l, screen);
    if (!k) return std::nullopt;
    const auto it = l->current.find(*k);
    if (it == l->current.end()) return std::nullopt;
    return it->second;
}

std::optional<std::vector<int>> SpaceInfo::orderedSpaces(const Screen* screen) {
    const auto l = layout();
    if (!l) return std::nullopt;
    const auto k = key(*l, screen);
    if (!k) return std::nullopt;
    return l->order.at(*k);
}

std::optional<bool> SpaceInfo::isFullScreenSpace(std::uint32_t windowNumber, const Screen* screen) {
    const auto space = spaceID(windowNumber, screen);
    if (!space) return std::nullopt;
    const auto clients = Desktop::sources().windows->windows({});
    if (!clients) return std::nullopt;
    const std::vector<Screen> screens = Screens::list();
    const Screen* s = chosenScreen(screen, screens);
    if (!s) return std::nullopt;
    return fullScreenOn(static_cast<std::uint32_t>(*space), s->frame, *clients, Screens::coords());
}

} // namespace flurrin
