#include "desktop/WindowTracker.h"

#include "desktop/Desktop.h"
#include "desktop/Screens.h"
#include "foundation/Log.h"

#include <QStringList>
#include <algorithm>
#include <unistd.h>

namespace flurrin {
namespace {

std::unique_ptr<WindowTracker>& sharedSlot() {
    static std::unique_ptr<WindowTracker> slot;
    return slot;
}

bool listedType(WindowType t) {
    return t == WindowType::none || t == WindowType::normal || t == WindowType::dialog ||
           t == WindowType::utility;
}

// Exact comparison: QRectF's own == is fuzzy, and a window that moved by a fraction has moved.
bool sameFrames(const std::map<std::uint32_t, QRectF>& a, const std::map<std::uint32_t, QRectF>& b) {
    return std::ranges::equal(a, b, [](const auto& x, const auto& y) {
        return x.first == y.first && Win{0, x.second} == Win{0, y.second};
    });
}

QString describe(const std::vector<Win>& windows) {
    QStringList items;
    for (const Win& w : windows)
        items << QStringLiteral("%1@%2,%3 %4x%5")
                     .arg(w.id)
                     .arg(static_cast<long long>(w.rect.x()))
                     .arg(static_cast<long long>(w.rect.y()))
                     .arg(static_cast<long long>(w.rect.width()))
                     .arg(static_cast<long long>(w.rect.height()));
    return QStringLiteral("windows ") + items.join(QStringLiteral("; "));
}

} // namespace

WindowTracker& WindowTracker::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        const DesktopSources& s = Desktop::sources();
        slot = std::make_unique<WindowTracker>(s.windows, s.screens, s.workspaces);
    }
    return *slot;
}

void WindowTracker::resetShared() {
    sharedSlot().reset();
}

WindowTracker::WindowTracker(std::shared_ptr<WindowListSource> windows, std::shared_ptr<ScreenSource> screens,
                             std::shared_ptr<WorkspaceSource> workspaces)
    : source_(std::move(windows))
    , screens_(std::move(screens))
    , workspaces_(std::move(workspaces))
    , pid_(static_cast<std::int32_t>(::getpid())) {}

void WindowTracker::refresh(double now) {
    const double interval = isMoving(now) ? movingInterval : stillInterval;
    if (now - lastPoll_ < interval) return;
    lastPoll_ = now;
    poll(now);
}

void WindowTracker::addOwnWindow(std::uint32_t id) {
    ownIds_.insert(id);
}

void WindowTracker::removeOwnWindow(std::uint32_t id) {
    ownIds_.erase(id);
}

ClientList WindowTracker::clients() {
    return ClientList(source_->clientIds());
}

bool WindowTracker::passes(const ClientWindow& w, const std::vector<QRect>& monitors,
                           std::optional<std::uint32_t> desktop) {
    if (!w.mapped || w.hidden || !listedType(w.type)) return false;
    // A window without a desktop is taken to be on the current one.
    if (desktop && w.desktop && *w.desktop != *desktop && *w.desktop != ClientWindow::allDesktops)
        return false;
    if (w.alpha && *w.alpha < minAlpha) return false;
    if (w.frame.width() < minWidth || w.frame.height() < minHeight) return false;
    // A window covering a whole screen (or larger) carries no drift.
    return std::ranges::none_of(monitors, [&](const QRect& m) {
        return m.width() - w.frame.width() < 2 && m.height() - w.frame.height() < 2;
    });
}

void WindowTracker::poll(double now) {
    const std::vector<std::uint32_t> own(ownIds_.begin(), ownIds_.end());
    const auto list = source_->windows(own);
    if (!list) return;

    const ScreenLayout layout = screens_->layout();
    const GlobalCoords coords(Screens::primaryGeometry(layout));
    std::vector<QRect> monitors;
    for (const Monitor& m : layout.monitors)
        monitors.push_back(m.geometry);
    std::optional<std::uint32_t> desktop;
    if (const auto d = workspaces_->desktops()) desktop = static_cast<std::uint32_t>(d->current);

    std::vector<Win> found;
    found.reserve(list->size());
    std::map<std::uint32_t, QRectF> frames;
    std::int32_t dock = 0;
    for (const ClientWindow& w : *list) {
        if (ownIds_.contains(w.id)) {
            if (w.mapped) frames[w.id] = coords.toGlobal(QRectF(w.frame));
            continue;
        }
        if (w.type == WindowType::dock && w.mapped && dock == 0) dock = w.pid;
        if (passes(w, monitors, desktop)) found.push_back(Win{w.id, coords.toGlobal(QRectF(w.frame))});
    }
    dockPID_ = dock;

    const bool listChanged = found != windows_;
    if (!listChanged && sameFrames(frames, ownFrames_)) return;
    if (listChanged) dlog([&] { return describe(found); });
    windows_ = std::move(found);
    ownFrames_ = std::move(frames);
    ++generation_;
    lastChange_ = now;
}

} // namespace flurrin
