#pragma once

#include "RecordedSnow.h"
#include "foundation/Defaults.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "scene/SceneFrame.h"
#include "scene/SceneWorkspaces.h"
#include "scene/drifts/DriftLanding.h"
#include "scene/santa/FlightPlan.h"
#include "scene/santa/Presents.h"
#include "scene/santa/SantaFlights.h"
#include "sprite/Scene.h"
#include "support/ScratchHome.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace flurrin::test {

// Drifts that are nothing but the surfaces a test lays out; a body lands where it crosses the snow top.
class FakeDrifts final : public DriftLanding {
public:
    SurfacePtr add(DriftKey key, double x0, double y, double width) {
        auto s = std::make_shared<Surface>(key);
        s->setGeometry(x0, y, width);
        surfaces.push_back(s);
        return s;
    }
    std::optional<Landing> findLanding(double x, double y0, double y1, bool, bool) const override {
        for (const SurfacePtr& s : surfaces) {
            const int col = static_cast<int>(std::floor((x - s->x0) / CW));
            if (col < 0 || col >= s->n) continue;
            const double top = s->y + s->visible(col);
            if (y0 >= top && y1 <= top) return Landing{s, col, top};
        }
        return std::nullopt;
    }
    void deposit(const Landing&, float) override {}
    bool holds(const Surface& s) const override {
        return std::any_of(surfaces.begin(), surfaces.end(),
                           [&](const SurfacePtr& p) { return p.get() == &s; });
    }

    std::vector<SurfacePtr> surfaces;
};

// Workspaces that answer what the test sets: every window on `windowSpaces`' workspace, none full screen.
class FixedWorkspaces final : public SceneWorkspaces {
public:
    std::optional<int> spaceOf(std::uint32_t windowNumber, const QRectF&) override {
        const auto it = windowSpaces.find(windowNumber);
        return it == windowSpaces.end() ? std::nullopt : std::optional<int>(it->second);
    }
    std::optional<bool> fullScreenSpace(std::uint32_t, const QRectF&) override { return false; }
    std::optional<std::vector<int>> orderedSpaces(const QRectF& screenFrame) override {
        asked = screenFrame;
        return order;
    }
    QRectF asked;
    std::optional<std::vector<int>> order;
    std::map<std::uint32_t, int> windowSpaces;
};

// Santa and the presents of one 1440 x 900 scene, on private settings, a seeded random source and
// their own flight plan; `sprites` runs the nodes' actions.
struct SantaRig {
    // `fromLeft`: the developer's direction switch.
    explicit SantaRig(std::optional<bool> fixedFromLeft = std::nullopt)
        : fromLeft(fixedFromLeft) {
        seedSharedRandom(4242);
    }

    SceneFrame frame(double now, double dt = 1.0 / 60) const {
        SceneFrame f;
        f.now = now;
        f.dt = dt;
        f.t = now;
        f.size = QSizeF(1440, 900);
        f.screenFrame = QRectF(0, 0, 1440, 900);
        f.windowNumber = 7;
        f.ownFrame = f.screenFrame;
        f.space = space;
        f.mainDisplay = true;
        return f;
    }
    // Steps Santa and the presents, then the nodes' actions.
    void step(const SceneFrame& f) {
        santa.step(f);
        presents.step(f.dt, f.size);
        sprites->update(f.now);
    }

    ScratchHome home;
    Defaults defaults{home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json")};
    Settings settings{defaults};
    SeededRandomSource random{5};
    FlightPlan plan{random};
    std::shared_ptr<Scene> sprites = std::make_shared<Scene>(QSizeF(1440, 900));
    NodePtr layer = [this] {
        NodePtr n = Node::make();
        sprites->addChild(n);
        return n;
    }();
    FakeDrifts drifts;
    RecordedSnow snow;
    FixedWorkspaces workspaces;
    std::optional<bool> fromLeft; // the direction switch, set before the flights are made
    Presents presents{layer, random, drifts, snow};
    SantaFlights santa{layer, plan, settings, random, presents, workspaces, fromLeft};
    std::optional<int> space;
};

} // namespace flurrin::test
