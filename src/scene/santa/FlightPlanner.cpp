#include "scene/santa/FlightPlanner.h"

#include "foundation/Random.h"
#include "scene/santa/SantaTeam.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace flurrin::FlightPlanner {

namespace {
constexpr std::size_t maxLegs = 4;
}

Route chooseRoute(bool coin, std::optional<int> mySpace, const std::optional<std::vector<int>>& ordered,
                  std::optional<bool> fixedFromLeft) {
    Route route{coin, {}};
    if (!mySpace || !ordered || ordered->empty()) return route;
    const auto found = std::find(ordered->begin(), ordered->end(), *mySpace);
    if (found == ordered->end()) return route;
    const auto i = static_cast<std::size_t>(found - ordered->begin());
    const std::size_t n = ordered->size();
    if (i == 0 && n - i - 1 > 0)
        route.fromLeft = frand() < 0.75;
    else if (i > 0 && i == n - 1)
        route.fromLeft = frand() < 0.25;
    if (fixedFromLeft) route.fromLeft = *fixedFromLeft;

    // Flying rightwards it goes on into the workspaces on the right, else into those on the left.
    for (std::size_t k = 0; k < maxLegs; ++k) {
        if (route.fromLeft) {
            if (i + k >= n) break;
            route.spaces.push_back((*ordered)[i + k]);
        } else {
            if (k > i) break;
            route.spaces.push_back((*ordered)[i - k]);
        }
    }
    return route;
}

LegShape newShape(double width, RandomSource& random) {
    LegShape shape;
    shape.leg.giftAt = SantaTeam::drawGiftAt(random);
    shape.flySpeed = SantaTeam::initialSpeed(width);
    return shape;
}

void planRoute(LegShape& shape, std::optional<double> startY, QSizeF size) {
    const double w = size.width(), h = size.height();
    SantaFlight::Leg& leg = shape.leg;
    const double g = frand();
    const double yd = rnd(0.55 * h, 0.82 * h);
    double ys = yd, ye = yd, arc = 0, wave = 0;
    if (g < 0.18) {
        ye = yd + rnd(-20, 20); // level
    } else if (g < 0.40) {
        const double hi = rnd(0.78 * h, 0.88 * h), lo = rnd(0.4 * h, 0.55 * h);
        if (frand() < 0.65) {
            ys = hi; // dive
            ye = lo;
        } else {
            ys = lo; // climb
            ye = hi;
        }
        arc = rnd(-30, 30);
    } else if (g < 0.58) {
        ys = rnd(0.45 * h, 0.6 * h); // hump
        ye = rnd(0.45 * h, 0.6 * h);
        arc = rnd(0.15 * h, 0.24 * h);
    } else if (g < 0.76) {
        ys = rnd(0.75 * h, 0.88 * h); // sag
        ye = rnd(0.72 * h, 0.88 * h);
        arc = -rnd(0.16 * h, 0.26 * h);
    } else {
        ye = yd + rnd(-0.12 * h, 0.12 * h); // wave
        leg.waveN = w > 1600 && frand() < 0.4 ? 2 : 1;
        const double L = (SantaTeam::length * 1.6 + w + 120) / (leg.waveN * 2 * std::numbers::pi);
        wave = std::min(L * L / 700, rnd(30, 70));
        leg.wavePhase = frand() < 0.5 ? 0 : std::numbers::pi;
    }
    const double lo = 0.36 * h, hi = 0.9 * h;
    leg.y0 = std::clamp(startY.value_or(ys), lo, hi);
    leg.y1 = std::clamp(ye, lo, hi);
    // The bow may not leave the band.
    const double mid = (leg.y0 + leg.y1) / 2;
    arc = arc > 0 ? std::min(arc, hi - mid - wave) : std::max(arc, lo - mid + wave);
    leg.arc = arc;
    leg.wave = wave;
    shape.flySpeed *= rnd(0.85, 1.2);
}

std::vector<SantaFlight::Leg> planLegs(int count, QSizeF size, RandomSource& random) {
    std::vector<SantaFlight::Leg> legs;
    for (int j = 0; j < std::max(count, 1); ++j) {
        LegShape shape = newShape(size.width(), random);
        planRoute(shape, legs.empty() ? std::nullopt : std::optional<double>(legs.back().y1), size);
        const double u = random.uniform(0, 1);
        const int presents = u < 0.5 ? 1 : u < 0.85 ? 2 : 3;
        for (int k = 0; k < presents; ++k)
            shape.leg.giftAts.push_back(random.uniform(0.25, 0.8));
        std::sort(shape.leg.giftAts.begin(), shape.leg.giftAts.end());
        legs.push_back(std::move(shape.leg));
    }
    return legs;
}

double planSpeed(QSizeF size, RandomSource& random) {
    LegShape shape = newShape(size.width(), random);
    planRoute(shape, std::nullopt, size);
    return shape.flySpeed;
}

} // namespace flurrin::FlightPlanner
