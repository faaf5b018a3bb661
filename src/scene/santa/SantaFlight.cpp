#include "scene/santa/SantaFlight.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace flurrin {

SantaFlight::SantaFlight(int id_, double start_, bool fromLeft_, std::vector<int> route_,
                         std::uint64_t launcher_, std::vector<Leg> legs_, double flySpeed_, double width_,
                         double length_)
    : id(id_)
    , start(start_)
    , fromLeft(fromLeft_)
    , route(std::move(route_))
    , launcher(launcher_)
    , legs(std::move(legs_))
    , flySpeed(flySpeed_)
    , width(width_)
    , length(length_) {}

double SantaFlight::anchorX(double d) const {
    return fromLeft ? d - 40 : width + length + 40 - d;
}

SantaFlight::Position SantaFlight::leg(double d) const {
    const double legLen = legLength();
    const int last = std::max(static_cast<int>(legs.size()) - 1, 0);
    // Limited while still a floating-point number: a huge or undefined quotient never reaches the
    // integer conversion.
    double q = std::trunc(d / legLen);
    if (!(q >= 0)) q = 0;
    q = std::min(q, static_cast<double>(last));
    const int index = static_cast<int>(q);
    double fraction = (d - index * legLen) / legLen;
    if (!(fraction >= 0)) fraction = 0;
    return {index, std::min(fraction, 1.0)};
}

const SantaFlight::Leg* SantaFlight::legAt(int index) const {
    if (index < 0 || index >= static_cast<int>(legs.size())) return nullptr;
    return &legs[static_cast<std::size_t>(index)];
}

double SantaFlight::y(double d) const {
    const Position at = leg(d);
    const Leg* l = legAt(at.leg);
    if (!l) return 0;
    const double t = at.fraction;
    const double s = std::sin(std::numbers::pi * t);
    const double e = (3 - 2 * t) * t * t;
    return l->y0 + (l->y1 - l->y0) * e + l->arc * s * s +
           l->wave * s * s * std::sin(2 * std::numbers::pi * l->waveN * t + l->wavePhase);
}

std::vector<double> SantaFlight::giftFractions(int index) const {
    const Leg* l = legAt(index);
    if (!l) return {};
    if (l->giftAts.empty()) return {l->giftAt};
    return l->giftAts;
}

} // namespace flurrin
