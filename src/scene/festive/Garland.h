#pragma once

#include "sprite/Node.h"
#include "sprite/ShapeNode.h"
#include "sprite/SpriteNode.h"

#include <cstdint>
#include <vector>

namespace flurrin {

// A string of fairy lights hung in shallow loops across the top of a scene: two twisted wires sag
// between small hooks and glass bulbs hang from them, glowing in one of four light programmes that
// change every 40 seconds (twinkle, wave, chase, steady). The layout is fixed at creation from a
// deterministic hash: a garland of a given width always has the same loops and bulbs. Each frame
// moves the bulbs and the wires; the bulbs' look is ten precomputed textures, so nothing is painted
// or allocated per bulb. Every loop has its own two wire shapes, re-stroked only once the loop has
// swayed further than the eye sees (stroking a screen-wide path every frame costs more than a whole
// snow frame). Main thread only.
class Garland : public Node {
public:
    struct Loop {
        double x0;  // left end
        double len; // span
        double sag; // depth parameter
        int i;      // loop number from 0
        int bulbs;  // bulbs on it
    };
    // The two strands of one loop.
    struct Wire {
        ShapeNodePtr a, b;
        QPointF control; // the loop's control point when they were last stroked
    };
    struct Bulb {
        SpriteNodePtr base; // the unlit glass with its cap
        SpriteNodePtr lit;  // the glow laid over it
        SpriteNodePtr halo;
        int idx; // position along the whole garland
    };

    // Loops across `width` points (none for a width of 0 or less), hooks at height `top`.
    static std::shared_ptr<Garland> make(double width, double top);
    Garland(double width, double top);

    // Advances the animation by `dt` seconds and redraws wires and bulbs.
    void update(double dt);

    // Brightness, 0.3 to 1, of bulb `idx` at the current animation time.
    double glow(int idx) const;

    // The integer hash of the layout and the twinkle: a fraction in [0, 1).
    static double hash(std::uint32_t k, std::uint32_t c);

    const std::vector<Loop>& loops() const { return loops_; }
    const std::vector<Bulb>& bulbs() const { return bulbs_; }
    const std::vector<ShapeNodePtr>& hooks() const { return hooks_; }
    const std::vector<Wire>& wires() const { return wires_; }
    double top() const { return top_; }
    double time() const { return t_; }

private:
    std::vector<Loop> loops_;
    std::vector<Wire> wires_; // one per loop
    std::vector<ShapeNodePtr> hooks_;
    std::vector<Bulb> bulbs_;
    const double top_;
    double t_ = 0;
};

using GarlandPtr = std::shared_ptr<Garland>;

} // namespace flurrin
