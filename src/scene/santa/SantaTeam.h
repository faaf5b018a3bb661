#pragma once

#include "sprite/EmitterNode.h"
#include "sprite/Node.h"
#include "sprite/ShapeNode.h"
#include "sprite/SpriteNode.h"

#include <QPointF>
#include <QSizeF>
#include <memory>
#include <vector>

namespace flurrin {

class RandomSource;
class SantaTeam;
using SantaTeamPtr = std::shared_ptr<SantaTeam>;

// The node that crosses the sky: Santa in his sleigh, three pairs of galloping reindeer before it,
// golden reins from Santa's hand to each near reindeer, a sparkle trail and an arm that can wave.
// The node's origin is the lower-left corner of the sleigh picture; the art faces -x, so the
// reindeer lie at negative x. A team flying right is mirrored by a negative x scale. Whoever flies
// it positions and tilts it and calls the two updates every frame. Main thread only.
class SantaTeam : public Node {
public:
    // The team's length in points, whatever its scale: (sleigh width + 162 + 20) * 1.45.
    static constexpr double length = (96 + 162 + 20) * 1.45;
    // Horizontal speed at creation for a scene `width` points wide.
    static double initialSpeed(double width);
    // The node's scale for a scene `width` points wide (before mirroring).
    static double scaleFor(double width);
    // The leg fraction at which a team drops its present, drawn from `random` (0.3 ... 0.7).
    static double drawGiftAt(RandomSource& random);

    // A complete team for a scene of `sceneSize` (only the width counts); `fromLeft` flies it to the
    // right. `y` is kept as baseY; the caller positions the node. `giftAt` is drawn from `random`.
    static SantaTeamPtr make(QSizeF sceneSize, bool fromLeft, double y, RandomSource& random);
    SantaTeam(QSizeF sceneSize, bool fromLeft, double y, RandomSource& random);

    const double direction; // +1 flying right (entered from the left), -1 flying left
    double flySpeed;        // points per second
    // The shape of the crossing, as in a flight's leg.
    double y0 = 0, y1 = 0, arc = 0, wave = 0, waveN = 1, wavePhase = 0;
    const double baseY;
    double age = 0; // seconds since the crossing began, kept by whoever flies the team
    bool giftDropped = false;
    double giftAt;
    double lean = 0;     // the node's tilt in radians, kept by whoever flies the team
    double armRaise = 0; // 0 ... 1, kept by whoever flies the team
    const EmitterNodePtr trail;

    // Bobs the reindeer and redraws the reins for time `t` in seconds.
    void updateHarness(double t);
    // Shows and turns the waving arm for a raise of 0 ... 1 at time `t`; hidden at 0.01 and below.
    void updateArm(double raise, double t);
    // Hides everything but the trail, so its last sparkles can fade after Santa has gone.
    void hideBody();
    // The bottom of the sack, where presents fall from, in the parent's coordinates (in the node's
    // own without a parent).
    QPointF sleighPoint() const;

    // Read-only views for tests.
    const Node& arm() const { return *arm_; }
    const ShapeNode& harness() const { return *harness_; }
    const std::vector<SpriteNodePtr>& deer() const { return deer_; }
    const SpriteNode& sleighNode() const { return *sleigh_; }

private:
    const ShapeNodePtr harness_;
    std::vector<SpriteNodePtr> deer_; // far and near of pair 0, 1, 2
    const SpriteNodePtr sleigh_;
    const NodePtr arm_;
};

} // namespace flurrin
