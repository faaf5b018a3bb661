#pragma once

#include "scene/santa/SantaFlight.h"

#include <QSizeF>
#include <optional>
#include <vector>

namespace flurrin {

class RandomSource;

// Planning a Santa flight for a scene of a given size: the route over the workspaces and the path
// over each leg. Path shapes and direction preferences draw from the shared fast generator (frand);
// the coin toss, the presents and the drop fractions from the system's random source.
namespace FlightPlanner {

struct Route {
    bool fromLeft = true;
    std::vector<int> spaces; // in flight order; empty when the workspaces are not known
};

// From the scene's workspace `mySpace` among its display's `ordered` workspaces (left to right): the
// first workspace is left rightwards with chance 0.75, the last entered from the left with chance
// 0.25, any other keeps `coin`. `fixedFromLeft` (the developer's VELTA_TEST_SANTA_DIR) overrides that.
// Up to four workspaces in the flight's direction. Without a known workspace in the list the route is
// empty and `coin` stands.
Route chooseRoute(bool coin, std::optional<int> mySpace, const std::optional<std::vector<int>>& ordered,
                  std::optional<bool> fixedFromLeft);

// The scratch pad of one leg's path: the shape fields and the speed a new team would fly at.
struct LegShape {
    SantaFlight::Leg leg;
    double flySpeed = 0;
};
// A scratch pad as a new team in a scene `width` wide has it: level at 0, its creation speed and a
// present fraction drawn from `random` (as the team draws it).
LegShape newShape(double width, RandomSource& random);
// Draws a random path shape (level, dive or climb, hump, sag, wave) into `shape` for a scene of
// `size`, starting at `startY` when given so legs join without a step, and scales its speed.
void planRoute(LegShape& shape, std::optional<double> startY, QSizeF size);

// One leg per workspace of the route (at least one), each joining the last, with one to three presents.
std::vector<SantaFlight::Leg> planLegs(int count, QSizeF size, RandomSource& random);
// The flight's speed: that of a further scratch pad after planning.
double planSpeed(QSizeF size, RandomSource& random);

} // namespace FlightPlanner
} // namespace flurrin
