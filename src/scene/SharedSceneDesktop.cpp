#include "desktop/Accessibility.h"
#include "desktop/DockInfo.h"
#include "desktop/WindowTracker.h"
#include "scene/SceneDesktop.h"
#include "scene/SnowInput.h"

namespace flurrin {

void SharedSceneDesktop::refresh(double now) {
    WindowTracker::shared().refresh(now);
}

const std::vector<Win>& SharedSceneDesktop::windows() const {
    return WindowTracker::shared().windows();
}

std::uint64_t SharedSceneDesktop::generation() const {
    return WindowTracker::shared().generation();
}

bool SharedSceneDesktop::windowsMoving(double now) const {
    return WindowTracker::shared().isMoving(now);
}

std::optional<QRectF> SharedSceneDesktop::ownFrame(std::uint32_t windowNumber) const {
    if (windowNumber == 0) return std::nullopt;
    const auto& frames = WindowTracker::shared().ownFrames();
    const auto it = frames.find(windowNumber);
    if (it == frames.end()) return std::nullopt;
    return it->second;
}

SceneDesktop::Overview SharedSceneDesktop::overview() const {
    const WindowTracker& tracker = WindowTracker::shared();
    return {tracker.overview(), tracker.overviewEnded()};
}

std::optional<QRectF> SharedSceneDesktop::dock(double now) {
    return DockInfo::current(now);
}

bool SharedSceneDesktop::dockAutohide() const {
    return DockInfo::autohide();
}

bool SharedSceneDesktop::accessibilityTrusted() const {
    return Accessibility::trusted();
}

int SharedSceneDesktop::pressedMouseButtons() const {
    return SnowInput::pressedMouseButtons();
}

ClientList SharedSceneDesktop::clients() {
    return WindowTracker::shared().clients();
}

} // namespace flurrin
