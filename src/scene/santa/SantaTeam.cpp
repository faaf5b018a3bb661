#include "scene/santa/SantaTeam.h"

#include "foundation/Random.h"
#include "scene/santa/SantaArt.h"
#include "sprite/Action.h"
#include "sprite/ArtPaint.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace flurrin {
namespace {

constexpr int pairs = 3;
constexpr double pairSpacing = 54;
constexpr QPointF reinHand{26, 40};
constexpr QPointF sackBottom{60, 20};

ShapeNodePtr disc(double radius, QPointF centre, const QColor& fill) {
    ShapeNodePtr d = ShapeNode::circle(radius);
    d->setPosition(centre);
    d->setFillColor(fill);
    d->setStrokeColor(Qt::transparent);
    d->setLineWidth(0);
    return d;
}

NodePtr makeArm() {
    NodePtr arm = Node::make();
    arm->setPosition(55, 54);
    arm->setHidden(true);
    QPainterPath sleevePath;
    sleevePath.moveTo(0, 0);
    sleevePath.lineTo(0, 15);
    ShapeNodePtr sleeve = ShapeNode::make(sleevePath);
    sleeve->setStrokeColor(art::rgba(0.8, 0.11, 0.13));
    sleeve->setLineWidth(5.2);
    sleeve->setLineCap(Qt::RoundCap);
    arm->addChild(sleeve);
    arm->addChild(disc(2.9, {0, 15.5}, art::rgba(0.99, 0.99, 1)));
    arm->addChild(disc(2.6, {0, 18.2}, art::rgba(0.15, 0.4, 0.25)));
    return arm;
}

EmitterNodePtr makeTrail() {
    EmitterNodePtr e = EmitterNode::make(SantaArt::sparkle());
    e->particleBirthRate = 55;
    e->particleLifetime = 1.6;
    e->particleLifetimeRange = 0.6;
    e->particleSize = {7, 7};
    e->particleScaleRange = 0.6;
    e->particleScaleSpeed = -0.35;
    e->particleAlpha = 0.95;
    e->particleAlphaSpeed = -0.6;
    e->particlePositionRange = {6, 10};
    e->particleSpeed = 18;
    e->particleSpeedRange = 14;
    e->emissionAngleRange = 2 * std::numbers::pi;
    e->yAcceleration = -28;
    e->particleBlendMode = BlendMode::Add;
    e->setPosition(SantaArt::sleighSize.width() - 6, 10);
    e->setZPosition(-3);
    return e;
}

} // namespace

double SantaTeam::initialSpeed(double width) {
    return std::max(width / 8.5, 150.0);
}

double SantaTeam::scaleFor(double width) {
    return width > 1700 ? 1.45 : 1.25;
}

double SantaTeam::drawGiftAt(RandomSource& random) {
    return random.uniform(0.3, 0.7);
}

SantaTeamPtr SantaTeam::make(QSizeF sceneSize, bool fromLeft, double y, RandomSource& random) {
    return std::make_shared<SantaTeam>(sceneSize, fromLeft, y, random);
}

SantaTeam::SantaTeam(QSizeF sceneSize, bool fromLeft, double y, RandomSource& random)
    : direction(fromLeft ? 1 : -1)
    , flySpeed(initialSpeed(sceneSize.width()))
    , baseY(y)
    , giftAt(drawGiftAt(random))
    , trail(makeTrail())
    , harness_(ShapeNode::make())
    , sleigh_(SpriteNode::make(SantaArt::sleigh(), SantaArt::sleighSize))
    , arm_(makeArm()) {
    const double s = scaleFor(sceneSize.width());
    setYScale(s);
    setXScale(-direction * s);
    setZPosition(20);

    sleigh_->setAnchorPoint({0, 0});
    addChild(sleigh_);
    addChild(arm_);

    harness_->setStrokeColor(art::rgba(0.98, 0.8, 0.35, 0.95));
    harness_->setLineWidth(1.2);
    harness_->setZPosition(-1);
    addChild(harness_);

    const auto& frames = SantaArt::reindeer();
    for (int i = 0; i < pairs; ++i) {
        for (const bool far : {true, false}) {
            SpriteNodePtr deer = SpriteNode::make(frames[0], SantaArt::reindeerSize);
            deer->setAnchorPoint({0, 0});
            if (far) {
                deer->setZPosition(-2);
                deer->setColor(Qt::black);
                deer->setColorBlendFactor(0.22);
                deer->setPosition(-55 - pairSpacing * i, 18);
            } else {
                deer->setZPosition(1);
                deer->setPosition(-62 - pairSpacing * i, 14);
            }
            // The pairs and the two of a pair gallop out of step.
            const double delay = 0.07 * i + (far ? 0.05 : 0);
            deer->run(Action::sequence(
                {Action::wait(delay), Action::repeatForever(Action::animate({frames[0], frames[1]}, 0.13))}));
            addChild(deer);
            deer_.push_back(deer);
        }
    }
    addChild(trail);
    updateHarness(0);
}

void SantaTeam::updateHarness(double t) {
    QPainterPath reins;
    reins.moveTo(reinHand);
    QPointF prev = reinHand;
    for (int i = 0; i < pairs; ++i) {
        SpriteNode& near = *deer_[static_cast<std::size_t>(2 * i + 1)];
        SpriteNode& far = *deer_[static_cast<std::size_t>(2 * i)];
        const double phi = 1.3 * i + 7 * t;
        near.setPosition(near.position().x(), 14 + 2.2 * std::sin(phi));
        far.setPosition(far.position().x(), 18 + 2.2 * std::sin(phi + 0.6));
        // At the near reindeer's neck, by its bell; each span sags 4 points below its lower end.
        const QPointF neck(near.position().x() + 20, near.position().y() + 31);
        reins.quadTo(QPointF((prev.x() + neck.x()) / 2, std::min(neck.y(), prev.y()) - 4), neck);
        prev = neck;
    }
    harness_->setPath(reins);
}

void SantaTeam::updateArm(double raise, double t) {
    if (raise <= 0.01) {
        arm_->setHidden(true);
        return;
    }
    arm_->setHidden(false);
    const double ease = (3 - 2 * raise) * raise * raise;
    const double rotation = -2.75 + ease * (2.75 - 0.35 + 0.42 * std::sin(11 * t));
    arm_->setZRotation(rotation);
    // In front of the sleigh while the hand is high, behind Santa while it hangs.
    arm_->setZPosition(54 + 18 * std::cos(rotation) > 64 ? 0.5 : -0.5);
}

void SantaTeam::hideBody() {
    for (const NodePtr& child : children())
        if (child != trail) child->setHidden(true);
}

QPointF SantaTeam::sleighPoint() const {
    return parent() ? convertToParent(sackBottom) : sackBottom;
}

} // namespace flurrin
