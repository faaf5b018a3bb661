/*
 * Drives Action objects on a SpriteNode through a Scene updated at scripted times: timing and
 * easing, sequences and groups, keyed replacement and removal, fades handing alpha to one another,
 * removal from the parent, repeats, texture animation, rotation and scale targets, and pausing.
 * Each test runs actions on the fixture's node, then calls advance to step the scene in fixed
 * increments before reading the node's properties.
 */
#include "sprite/Action.h"

#include "SpriteTestUtil.h"
#include "sprite/Scene.h"
#include "sprite/SpriteNode.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

// A scene stepped on scripted time; the first update only starts the clock.
struct ActionFixture : ::testing::Test {
    std::shared_ptr<Scene> scene = test::makeScene();
    std::shared_ptr<SpriteNode> node = SpriteNode::make(test::solidTexture(Qt::white), QSizeF(4, 4));
    double now = 100;

    void SetUp() override {
        scene->addChild(node);
        scene->update(now);
    }
    void advance(double seconds, double step = 0.05) {
        // The 1e-9 margin keeps rounding in the summed steps from adding an extra update, so
        // advance(0.5) makes exactly ten steps of 0.05.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            now += step;
            scene->update(now);
        }
    }
};

TEST_F(ActionFixture, ActionsStartAtTheNextFrameAndFinish) {
    node->run(Action::moveBy({10, 0}, 1.0));
    // Running an action changes nothing until the scene's next update.
    EXPECT_DOUBLE_EQ(node->position().x(), 0);
    advance(0.5);
    EXPECT_NEAR(node->position().x(), 5, 1e-6);
    advance(1.0);
    EXPECT_NEAR(node->position().x(), 10, 1e-6);
    EXPECT_FALSE(node->hasActions());
}

TEST_F(ActionFixture, EaseInMovesSlowlyFirst) {
    node->run(Action::moveBy({10, 0}, 1.0, ActionTiming::EaseIn));
    advance(0.5);
    // With EaseIn, half the time covers a quarter of the distance here: 10 × 0.5² = 2.5.
    EXPECT_NEAR(node->position().x(), 2.5, 1e-6);
}

TEST_F(ActionFixture, SequencePassesLeftoverTimeOnAndGroupRunsTogether) {
    std::vector<std::string> log;
    node->run(Action::sequence({Action::wait(0.3), Action::run([&] { log.push_back("a"); }),
                                Action::group({Action::moveBy({0, 10}, 0.2), Action::fadeOut(0.4)}),
                                Action::run([&] { log.push_back("b"); })}));
    advance(0.2);
    EXPECT_TRUE(log.empty());
    advance(0.2); // t = 0.4: the wait ended at 0.3, the group has run 0.1
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    // The move covers 10 in 0.2, so 0.1 gives 5; the fade takes 0.4, so alpha is 1 − 0.1 / 0.4 =
    // 0.75.
    EXPECT_NEAR(node->position().y(), 5, 1e-6);
    EXPECT_NEAR(node->alpha(), 0.75, 1e-6);
    advance(0.35); // group done at 0.7
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_NEAR(node->alpha(), 0, 1e-9);
}

TEST_F(ActionFixture, KeysReplaceAndRemove) {
    auto slow = Action::moveBy({100, 0}, 10);
    node->run(slow, QStringLiteral("move"));
    EXPECT_EQ(node->actionForKey(QStringLiteral("move")), slow);
    auto fast = Action::moveBy({0, 10}, 1);
    node->run(fast, QStringLiteral("move"));
    EXPECT_EQ(node->actionForKey(QStringLiteral("move")), fast);
    advance(0.5);
    // The slow move was replaced under the same key, so x stays 0 while the fast one reaches 10 ×
    // 0.5 = 5 on y.
    EXPECT_NEAR(node->position().x(), 0, 1e-9);
    EXPECT_NEAR(node->position().y(), 5, 1e-6);
    node->removeAction(QStringLiteral("move"));
    EXPECT_EQ(node->actionForKey(QStringLiteral("move")), nullptr);
    advance(1);
    EXPECT_NEAR(node->position().y(), 5, 1e-6);
}

TEST_F(ActionFixture, ANewFadeTakesTheAlphaOverFromAnOldOne) {
    std::vector<int> done;
    node->run(Action::sequence({Action::fadeOut(1.0), Action::run([&] { done.push_back(1); })}));
    advance(0.5);
    EXPECT_NEAR(node->alpha(), 0.5, 1e-6);
    node->run(Action::fadeIn(0.5));
    // The new fade starts at the next frame, from the alpha the old one left there (0.45).
    advance(0.25);
    // 0.45 + (1 − 0.45) × 0.25 / 0.5 = 0.725.
    EXPECT_NEAR(node->alpha(), 0.725, 1e-6);
    advance(0.25);
    EXPECT_NEAR(node->alpha(), 1, 1e-6);
    advance(0.25);
    // The old fade's sequence still keeps its time, but no longer sets the alpha.
    EXPECT_EQ(done, std::vector<int>{1});
    EXPECT_NEAR(node->alpha(), 1, 1e-6);
}

TEST_F(ActionFixture, RemoveFromParentEndsTheNodesActions) {
    int after = 0;
    node->run(Action::sequence({Action::wait(0.1), Action::removeFromParent()}));
    node->run(Action::repeatForever(Action::sequence({Action::wait(0.1), Action::run([&] { ++after; })})));
    std::weak_ptr<Node> weak = node;
    // Dropping the test's pointer means removal from the parent must be what frees the node.
    node.reset();
    advance(0.15);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(scene->children().empty());
    const int seen = after;
    advance(1);
    // The repeating action ended with the node, so its callback counts no more.
    EXPECT_EQ(after, seen);
}

TEST_F(ActionFixture, RepeatAndTextureAnimation) {
    auto a = test::solidTexture(Qt::red);
    auto b = test::solidTexture(Qt::blue);
    const auto start = node->texture();
    node->run(Action::repeat(Action::animate({a, b}, 0.1), 2), QStringLiteral("anim"));
    advance(0.05);
    // Each texture shows for 0.1: a at 0.05, b at 0.15, a again at 0.25 in the second repeat, and
    // two repeats of 0.2 end by 0.45.
    EXPECT_EQ(node->texture(), a);
    advance(0.1);
    EXPECT_EQ(node->texture(), b);
    advance(0.1);
    EXPECT_EQ(node->texture(), a);
    advance(0.2);
    EXPECT_FALSE(node->actionForKey(QStringLiteral("anim")));

    node->run(Action::animate({a, b}, 0.1, true));
    advance(0.3);
    // This 0.2-long animation has ended by 0.3 and leaves its last frame, b, on the node.
    EXPECT_EQ(node->texture(), b);
    EXPECT_NE(node->texture(), start); // the last frame stays without restore
}

TEST_F(ActionFixture, RepeatForeverOfAnInstantActionRunsOncePerFrame) {
    int calls = 0;
    node->run(Action::repeatForever(Action::run([&] { ++calls; })));
    advance(0.5, 0.1);
    // Five updates of 0.1 make five calls: an instant action repeated forever runs once per
    // update, not endlessly within one.
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionFixture, RotateToShortestArcAndScaleTo) {
    node->setZRotation(0.1);
    node->run(Action::rotateTo(2 * 3.141592653589793 - 0.1, 1, true));
    node->run(Action::scaleTo(2, 1));
    advance(1);
    // From 0.1 to 2π − 0.1 the short way turns by −0.2, so the rotation ends at −0.1 rather than
    // near 2π.
    EXPECT_NEAR(node->zRotation(), -0.1, 1e-6);
    EXPECT_NEAR(node->xScale(), 2, 1e-9);
}

TEST_F(ActionFixture, PausedNodesWait) {
    node->run(Action::moveBy({10, 0}, 1));
    node->setPaused(true);
    advance(0.5);
    // While paused the action makes no progress; after resuming it covers half its distance in
    // 0.5.
    EXPECT_DOUBLE_EQ(node->position().x(), 0);
    node->setPaused(false);
    advance(0.5);
    EXPECT_NEAR(node->position().x(), 5, 1e-6);
}

} // namespace
} // namespace flurrin
