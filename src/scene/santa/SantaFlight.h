#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace flurrin {

// The plan of one Santa flight: one leg per workspace it crosses, as if the workspaces lay side by
// side. The distance flown is (media now - start) * flySpeed; every scene on the route finds its own
// leg from that distance, so a flight carries on across workspace switches and sleeping scenes.
class SantaFlight {
public:
    // The path over one leg.
    struct Leg {
        double y0 = 0;               // height at the start of the leg (scene coordinates)
        double y1 = 0;               // height at its end
        double arc = 0;              // a bow peaking mid-leg; negative bows down
        double wave = 0;             // amplitude of a wave, strongest mid-leg
        double waveN = 1;            // waves over the leg
        double wavePhase = 0;        // radians
        double giftAt = 0.5;         // leg fraction at which its present falls, when giftAts is empty
        std::vector<double> giftAts; // leg fractions of several presents, ascending
    };
    // Where a distance lies: the leg and the fraction of it flown (0 ... 1).
    struct Position {
        int leg = 0;
        double fraction = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };

    SantaFlight(int id, double start, bool fromLeft, std::vector<int> route, std::uint64_t launcher,
                std::vector<Leg> legs, double flySpeed, double width, double length);

    const int id;       // serial number, 1 for the first flight of a plan
    const double start; // media-clock seconds
    const bool fromLeft;
    const std::vector<int> route; // workspace ids in flight order; empty: the launcher's scene only
    const std::uint64_t launcher; // serial number of the scene that planned the flight
    const std::vector<Leg> legs;
    const double flySpeed;        // points per second
    const double width;           // of one leg (the display's width)
    const double length;          // of Santa's team
    std::map<int, int> giftsDone; // leg -> presents released over it

    double dir() const { return fromLeft ? 1 : -1; }
    int legCount() const { return legs.empty() ? 1 : static_cast<int>(legs.size()); }
    // The whole distance: every leg, plus the team's length and margins at both ends.
    double total() const { return legCount() * width + 1.6 * length + 120; }
    double legLength() const { return total() / legCount(); }
    // The team node's x after distance `d`, in leg 0's scene; leg i's scene shifts it by
    // -dir * i * width.
    double anchorX(double d) const;
    // The team node's x after distance `d` in the scene that shows leg `leg`.
    double xInLeg(double d, int leg) const { return anchorX(d) - dir() * leg * width; }
    // Beyond the end: the last leg at fraction 1; before the start or not a number: leg 0 at 0.
    Position leg(double d) const;
    // The height of the path after distance `d`: a smooth blend from y0 to y1 with the bow and the
    // wave, both vanishing at the leg's ends. 0 for a flight without legs.
    double y(double d) const;
    // The leg's own data, none when the flight has no such leg.
    const Leg* legAt(int index) const;
    // The present fractions of leg `index`: giftAts, or giftAt alone when that is empty.
    std::vector<double> giftFractions(int index) const;
};

} // namespace flurrin
