#pragma once

#include <QRectF>
#include <cstdint>
#include <optional>
#include <vector>

namespace flurrin {

// What a scene asks of the workspaces ("Spaces") of its display, named by the display's frame in
// global coordinates; a display that went away is asked about as no display. The workspace watch and
// Santa's routes use it; SceneDesktop serves it.
class SceneWorkspaces {
public:
    // The workspace window `windowNumber` lies on; none when it cannot be told.
    virtual std::optional<int> spaceOf(std::uint32_t windowNumber, const QRectF& screenFrame) = 0;
    // Whether window `windowNumber`'s workspace shows a full-screen application on that display.
    virtual std::optional<bool> fullScreenSpace(std::uint32_t windowNumber, const QRectF& screenFrame) = 0;
    // The display's workspaces in their left-to-right order; none when they cannot be read.
    virtual std::optional<std::vector<int>> orderedSpaces(const QRectF& screenFrame) = 0;

protected:
    ~SceneWorkspaces() = default;
};

} // namespace flurrin
