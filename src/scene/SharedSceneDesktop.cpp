/*
 * Answers the scene's desktop questions by forwarding each one to a process-wide source. The
 * shared window tracker serves the windows, change generation, movement, overlay frames, overview
 * state and clients. The dock info serves the dock, the accessibility check serves trust, and the
 * pointer sampler serves buttons, location and modifiers. Workspace questions first find the
 * display in the current screen list by its exact frame, then pass that screen, or null when none
 * matches, to the space info.
 */
#include "desktop/Accessibility.h"
#include "desktop/DockInfo.h"
#include "desktop/Screens.h"
#include "desktop/SpaceInfo.h"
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
    // Window number 0 means no overlay window yet, so the tracker is not consulted.
    if (windowNumber == 0) return std::nullopt;
    const auto& frames = WindowTracker::shared().ownFrames();
    const auto it = frames.find(windowNumber);
    // A window the tracker holds no frame for gives none rather than an empty rectangle.
    if (it == frames.end()) return std::nullopt;
    return it->second;
}

SceneDesktop::Overview SharedSceneDesktop::overview() const {
    const WindowTracker& tracker = WindowTracker::shared();
    // The showing state and the ended reading both come from the same tracker, in the order the
    // Overview pair expects.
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

QPointF SharedSceneDesktop::mouseLocation() const {
    return SnowInput::mouseLocation();
}

ModifierFlags SharedSceneDesktop::modifierFlags() const {
    return SnowInput::flags();
}

ClientList SharedSceneDesktop::clients() {
    return WindowTracker::shared().clients();
}

namespace {

// The questions about one display are asked of the screen list as it is now.
template <class Ask> auto askAboutScreen(const QRectF& screenFrame, Ask ask) {
    // The screen list is read anew on every question, so a display removed since the scene was
    // made matches nothing.
    const std::vector<Screen> screens = Screens::list();
    // All four components must be exactly equal, with no tolerance. A display that moved or
    // resized by any amount counts as gone, and the question receives null.
    const auto it = std::ranges::find_if(screens, [&](const Screen& s) {
        return s.frame.x() == screenFrame.x() && s.frame.y() == screenFrame.y() &&
               s.frame.width() == screenFrame.width() && s.frame.height() == screenFrame.height();
    });
    return ask(it == screens.end() ? nullptr : &*it);
}

} // namespace

std::optional<int> SharedSceneDesktop::spaceOf(std::uint32_t windowNumber, const QRectF& screenFrame) {
    return askAboutScreen(screenFrame,
                          [&](const Screen* screen) { return SpaceInfo::spaceID(windowNumber, screen); });
}

std::optional<bool> SharedSceneDesktop::fullScreenSpace(std::uint32_t windowNumber,
                                                        const QRectF& screenFrame) {
    return askAboutScreen(screenFrame, [&](const Screen* screen) {
        return SpaceInfo::isFullScreenSpace(windowNumber, screen);
    });
}

std::optional<std::vector<int>> SharedSceneDesktop::orderedSpaces(const QRectF& screenFrame) {
    return askAboutScreen(screenFrame, [](const Screen* screen) { return SpaceInfo::orderedSpaces(screen); });
}

} // namespace flurrin
