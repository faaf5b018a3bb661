#pragma once

#include "desktop/ClientList.h"
#include "desktop/Win.h"
#include "platform/PointerSource.h"
#include "scene/SceneWorkspaces.h"

#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <optional>
#include <vector>

namespace flurrin {

// What a snow scene asks of the desktop: the window tracker, the dock, the pointer buttons, the
// accessibility state and the workspaces. The host reads it once per frame into the SceneFrame;
// features never see it, except the one-read client list a feature gets for deciding whether windows
// still exist and the workspaces Santa's routes cross (through the SceneContext). SharedSceneDesktop
// serves the application (and tests on the installed fake desktop).
class SceneDesktop : public SceneWorkspaces {
public:
    virtual ~SceneDesktop() = default;

    // Polls the window list when the tracker's interval has run out.
    virtual void refresh(double now) = 0;
    // Windows snow can settle on, front to back, in global coordinates.
    virtual const std::vector<Win>& windows() const = 0;
    // Raised on every change of the windows or of our own windows' frames.
    virtual std::uint64_t generation() const = 0;
    // A window changed less than 0.8 s before `now`.
    virtual bool windowsMoving(double now) const = 0;
    // Our overlay window's frame as the tracker last saw it; none while it is unknown.
    virtual std::optional<QRectF> ownFrame(std::uint32_t windowNumber) const = 0;
    struct Overview {
        bool showing = false;
        double ended = 0; // media time the overview ended; 0 never
    };
    virtual Overview overview() const = 0;
    // The bottom dock's rectangle (cached; recomputed every 1.5 s), none without one.
    virtual std::optional<QRectF> dock(double now) = 0;
    virtual bool dockAutohide() const = 0;
    virtual bool accessibilityTrusted() const = 0;
    // Bit 0 is the primary button.
    virtual int pressedMouseButtons() const = 0;
    // The pointer in global coordinates, and the modifier keys held.
    virtual QPointF mouseLocation() const = 0;
    virtual ModifierFlags modifierFlags() const = 0;
    // One read of the client list: which windows still exist.
    virtual ClientList clients() = 0;
};

// The application's desktop: the shared window tracker and dock over the installed desktop sources.
class SharedSceneDesktop : public SceneDesktop {
public:
    void refresh(double now) override;
    const std::vector<Win>& windows() const override;
    std::uint64_t generation() const override;
    bool windowsMoving(double now) const override;
    std::optional<QRectF> ownFrame(std::uint32_t windowNumber) const override;
    Overview overview() const override;
    std::optional<QRectF> dock(double now) override;
    bool dockAutohide() const override;
    bool accessibilityTrusted() const override;
    int pressedMouseButtons() const override;
    QPointF mouseLocation() const override;
    ModifierFlags modifierFlags() const override;
    ClientList clients() override;
    std::optional<int> spaceOf(std::uint32_t windowNumber, const QRectF& screenFrame) override;
    std::optional<bool> fullScreenSpace(std::uint32_t windowNumber, const QRectF& screenFrame) override;
    std::optional<std::vector<int>> orderedSpaces(const QRectF& screenFrame) override;
};

} // namespace flurrin
