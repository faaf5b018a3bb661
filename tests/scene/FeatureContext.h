#pragma once

#include "scene/SceneContext.h"
#include "scene/SceneSwitches.h"
#include "scene/SceneWorkspaces.h"

namespace flurrin::test {

// Workspaces that cannot be read: no workspace is known.
class NoWorkspaces final : public SceneWorkspaces {
public:
    std::optional<int> spaceOf(std::uint32_t, const QRectF&) override { return std::nullopt; }
    std::optional<bool> fullScreenSpace(std::uint32_t, const QRectF&) override { return std::nullopt; }
    std::optional<std::vector<int>> orderedSpaces(const QRectF&) override { return std::nullopt; }
};

// What a feature tested on its own needs of a context beyond settings, random source and clock.
struct FeatureContextParts {
    NoWorkspaces workspaces;
    SceneSwitches switches; // all off
};

} // namespace flurrin::test
