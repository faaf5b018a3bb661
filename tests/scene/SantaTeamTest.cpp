#include "scene/santa/SantaTeam.h"

#include "foundation/Random.h"
#include "scene/santa/SantaArt.h"

#include <QPainterPath>
#include <cmath>
#include <gtest/gtest.h>

namespace flurrin {
namespace {

class SantaTeamTest : public ::testing::Test {
protected:
    SantaTeamPtr team(double width, bool fromLeft = false) {
        return SantaTeam::make(QSizeF(width, 900), fromLeft, 600, random);
    }
    SeededRandomSource random{7};
};

TEST_F(SantaTeamTest, ScaleAndSpeedFollowTheSceneWidth) {
    struct Case {
        double width, scale, speed;
    };
    for (const Case& c : {Case{1000, 1.25, 150}, Case{1700, 1.25, 200}, Case{1701, 1.45, 1701 / 8.5},
                          Case{2550, 1.45, 300}}) {
        const SantaTeamPtr t = team(c.width);
        EXPECT_DOUBLE_EQ(t->yScale(), c.scale) << c.width;
        EXPECT_DOUBLE_EQ(t->xScale(), c.scale) << c.width;
        EXPECT_DOUBLE_EQ(t->flySpeed, c.speed) << c.width;
        EXPECT_NEAR(t->length, 403.1, 1e-9) << c.width;
        EXPECT_EQ(t->direction, -1);
        EXPECT_EQ(t->zPosition(), 20);
        EXPECT_GE(t->giftAt, 0.3);
        EXPECT_LE(t->giftAt, 0.7);
    }
}

TEST_F(SantaTeamTest, AMirroredTeamLeadsWithItsReindeerToTheRight) {
    const SantaTeamPtr right = team(1440, true);
    EXPECT_EQ(right->direction, 1);
    EXPECT_DOUBLE_EQ(right->xScale(), -1.25);
    NodePtr parent = Node::make();
    parent->addChild(right);
    const QPointF leadDeer = right->convertToParent(right->deer()[1]->position());
    EXPECT_GT(leadDeer.x(), 0);
    const SantaTeamPtr left = team(1440, false);
    EXPECT_LT(left->convertToParent(left->deer()[1]->position()).x(), 0);
}

TEST_F(SantaTeamTest, BuildsSleighArmReinsSixReindeerAndTheTrailInDrawOrder) {
    const SantaTeamPtr t = team(1440);
    ASSERT_EQ(t->children().size(), 10u);
    EXPECT_EQ(t->children().front().get(), &t->sleighNode());
    EXPECT_EQ(t->children().back(), t->trail);
    EXPECT_EQ(t->sleighNode().size(), SantaArt::sleighSize);
    ASSERT_EQ(t->deer().size(), 6u);
    for (int i = 0; i < 3; ++i) {
        const SpriteNode& far = *t->deer()[static_cast<std::size_t>(2 * i)];
        const SpriteNode& near = *t->deer()[static_cast<std::size_t>(2 * i + 1)];
        EXPECT_DOUBLE_EQ(far.position().x(), -55 - 54 * i);
        EXPECT_DOUBLE_EQ(near.position().x(), -62 - 54 * i);
        EXPECT_EQ(far.zPosition(), -2);
        EXPECT_EQ(near.zPosition(), 1);
        EXPECT_DOUBLE_EQ(far.colorBlendFactor(), 0.22);
        EXPECT_DOUBLE_EQ(near.colorBlendFactor(), 0);
        EXPECT_TRUE(near.hasActions());
    }
    EXPECT_EQ(t->trail->position(), QPointF(90, 10));
    EXPECT_EQ(t->trail->particleBlendMode, BlendMode::Add);
    EXPECT_TRUE(t->arm().isHidden());
}

TEST_F(SantaTeamTest, ReinsAtTimeZeroRunFromTheHandToEachNearReindeer) {
    const SantaTeamPtr t = team(1440);
    const QPainterPath& reins = t->harness().path();
    // A quadratic span is kept as a cubic: its control points lie 2/3 of the way to the quad's.
    QPointF prev(26, 40);
    ASSERT_EQ(reins.elementCount(), 1 + 3 * 3);
    EXPECT_EQ(QPointF(reins.elementAt(0)), prev);
    for (int i = 0; i < 3; ++i) {
        const double y = 14 + 2.2 * std::sin(1.3 * i);
        EXPECT_NEAR(t->deer()[static_cast<std::size_t>(2 * i + 1)]->position().y(), y, 1e-9);
        EXPECT_NEAR(t->deer()[static_cast<std::size_t>(2 * i)]->position().y(),
                    18 + 2.2 * std::sin(1.3 * i + 0.6), 1e-9);
        const QPointF neck(-62 - 54 * i + 20, y + 31);
        const QPointF control((prev.x() + neck.x()) / 2, std::min(neck.y(), prev.y()) - 4);
        const int e = 1 + 3 * i;
        const QPointF c1 = reins.elementAt(e), end = reins.elementAt(e + 2);
        EXPECT_NEAR(end.x(), neck.x(), 1e-9);
        EXPECT_NEAR(end.y(), neck.y(), 1e-9);
        EXPECT_NEAR(c1.x(), prev.x() + 2.0 / 3 * (control.x() - prev.x()), 1e-9);
        EXPECT_NEAR(c1.y(), prev.y() + 2.0 / 3 * (control.y() - prev.y()), 1e-9);
        prev = neck;
    }
    EXPECT_EQ(t->harness().zPosition(), -1);
}

TEST_F(SantaTeamTest, ArmHangsHiddenThenWavesInFront) {
    const SantaTeamPtr t = team(1440);
    struct Case {
        double raise, t;
        bool hidden;
        double rotation, z;
    };
    const double half = -2.75 + 0.5 * 2.4; // ease of 0.5 is 0.5
    for (const Case& c :
         {Case{0, 0, true, 0, 0}, Case{0.01, 0, true, 0, 0}, Case{0.5, 0, false, half, -0.5},
          Case{1, 0, false, -0.35, 0.5}, Case{1, 0.1, false, -0.35 + 0.42 * std::sin(1.1), 0.5}}) {
        t->updateArm(c.raise, c.t);
        EXPECT_EQ(t->arm().isHidden(), c.hidden) << c.raise;
        if (c.hidden) continue;
        EXPECT_NEAR(t->arm().zRotation(), c.rotation, 1e-9) << c.raise;
        EXPECT_EQ(t->arm().zPosition(), c.z) << c.raise;
    }
}

TEST_F(SantaTeamTest, SleighPointIsTheSackBottomInTheParentsCoordinates) {
    const SantaTeamPtr t = team(1440, true);
    EXPECT_EQ(t->sleighPoint(), QPointF(60, 20));
    NodePtr parent = Node::make();
    parent->setPosition(1000, 1000); // the parent's own placement does not count
    parent->addChild(t);
    t->setPosition(500, 300);
    t->setZRotation(0.2);
    // Mirrored (x scale -1.25), then turned, then moved.
    const double x = -1.25 * 60, y = 1.25 * 20;
    const QPointF expected(500 + x * std::cos(0.2) - y * std::sin(0.2),
                           300 + x * std::sin(0.2) + y * std::cos(0.2));
    EXPECT_NEAR(t->sleighPoint().x(), expected.x(), 1e-9);
    EXPECT_NEAR(t->sleighPoint().y(), expected.y(), 1e-9);
}

TEST_F(SantaTeamTest, HideBodyLeavesOnlyTheTrail) {
    const SantaTeamPtr t = team(1440);
    t->updateArm(1, 0);
    t->hideBody();
    for (const NodePtr& child : t->children())
        EXPECT_EQ(child->isHidden(), child != t->trail);
}

} // namespace
} // namespace flurrin
