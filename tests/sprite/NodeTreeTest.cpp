/*
 * Exercises the node tree from the outside: how children move between parents, how parent and
 * scene links behave, how points convert through transforms, and how z, alpha, hiding, scale and
 * anchor show up in rendered pixels. Pixel checks build a scene with makeScene, render it with
 * renderToImage and read it back with scenePixel. The expected values show that scenePixel takes
 * scene points with y growing upwards, so the top rows of an image appear at high y.
 */
#include "SpriteTestUtil.h"
#include "sprite/Scene.h"
#include "sprite/SpriteNode.h"

#include <gtest/gtest.h>
#include <numbers>

namespace flurrin {
namespace {

using test::makeScene;
using test::scenePixel;
using test::solidTexture;

constexpr double pi = std::numbers::pi;

TEST(NodeTree, AddingMovesAChildAndRefusesCycles) {
    auto a = Node::make();
    auto b = Node::make();
    auto c = Node::make();
    a->addChild(c);
    // Adding c to b takes it out of a, so a node has at most one parent at a time.
    b->addChild(c);
    EXPECT_TRUE(a->children().empty());
    ASSERT_EQ(b->children().size(), 1u);
    EXPECT_EQ(c->parent(), b.get());

    c->addChild(b); // b is c's ancestor
    // Adding an ancestor as a child is refused: c gains no child and b is left without a parent,
    // as before.
    EXPECT_TRUE(c->children().empty());
    EXPECT_EQ(b->parent(), nullptr);

    auto d = Node::make();
    // insertChild at index 0 puts d ahead of c, and removing d leaves c as b's only child.
    b->insertChild(d, 0);
    EXPECT_EQ(b->children().front(), d);
    d->removeFromParent();
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(b->children().size(), 1u);
}

TEST(NodeTree, ChildrenForgetADeadParentAndFindTheirScene) {
    auto child = Node::make();
    {
        auto parent = Node::make();
        parent->addChild(child);
        // With no scene anywhere above it, scene() is null.
        EXPECT_EQ(child->scene(), nullptr);
    }
    // Once the parent is destroyed, the child reports a null parent rather than one that no longer
    // exists.
    EXPECT_EQ(child->parent(), nullptr);

    auto scene = makeScene();
    auto mid = Node::make();
    scene->addChild(mid);
    mid->addChild(child);
    // scene() is found through more than one level of parents.
    EXPECT_EQ(child->scene(), scene.get());
}

TEST(NodeTree, ConvertToParentUnderAMirroredAndRotatedParent) {
    auto scene = makeScene();
    auto parent = Node::make();
    parent->setPosition(100, 50);
    parent->setZRotation(pi / 2);
    parent->setXScale(-1);
    scene->addChild(parent);
    auto child = Node::make();
    child->setPosition(10, 0);
    parent->addChild(child);

    // Mirror first (x -> -x), then turn a quarter counter-clockwise, then move.
    const QPointF inParent = parent->convertToParent(QPointF(10, 0));
    // Worked case: the child's origin (10, 0) is mirrored to (-10, 0), turned to (0, -10) and
    // moved to (100, 40).
    EXPECT_NEAR(inParent.x(), 100, 1e-9);
    EXPECT_NEAR(inParent.y(), 40, 1e-9);
    const QPointF p2 = parent->convertToParent(QPointF(0, 10));
    // Worked case: mirroring leaves (0, 10) as it is, turning gives (-10, 0) and moving gives (90,
    // 50).
    EXPECT_NEAR(p2.x(), 90, 1e-9);
    EXPECT_NEAR(p2.y(), 50, 1e-9);

    // The child sits at (10, 0) in its parent, so its own origin lands at the same (100, 40) in
    // the scene, and convertFrom maps that point back to the origin.
    const QPointF inScene = child->convertTo(QPointF(0, 0), *scene);
    EXPECT_NEAR(inScene.x(), 100, 1e-9);
    EXPECT_NEAR(inScene.y(), 40, 1e-9);
    const QPointF back = child->convertFrom(QPointF(100, 40), *scene);
    EXPECT_NEAR(back.x(), 0, 1e-9);
    EXPECT_NEAR(back.y(), 0, 1e-9);
}

TEST(NodeTree, AccumulatedFrameSkipsHiddenChildren) {
    auto parent = Node::make();
    parent->setPosition(10, 10);
    auto s = SpriteNode::make(solidTexture(Qt::red), QSizeF(4, 6));
    s->setAnchorPoint({0, 0});
    parent->addChild(s);
    auto far = SpriteNode::make(solidTexture(Qt::red), QSizeF(4, 4));
    far->setPosition(100, 100);
    far->setHidden(true);
    parent->addChild(far);
    // The frame is in the parent's parent space, offset by the parent's (10, 10). Anchor (0, 0)
    // puts the 4 by 6 sprite at the origin, and the hidden sprite at (100, 100) would otherwise
    // widen the frame.
    EXPECT_EQ(parent->calculateAccumulatedFrame(), QRectF(10, 10, 4, 6));
}

// Draw order: summed z, ties by tree order. Each case puts two overlapping sprites, red then blue in
// tree order, under parents of the given z; the pixel shows which is drawn last.
struct OrderCase {
    // Case name, also turned into the test's name.
    const char* name;
    // Z of each sprite and of its parent. A sprite draws at the sum of the two.
    double redParentZ, redZ, blueParentZ, blueZ;
    // When set, blue goes under red's parent and blueParentZ is not used.
    bool sameParent;
    // Colour expected at the centre, where both sprites overlap.
    QRgb expected;
};

class DrawOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DrawOrder, FollowsSummedZThenTreeOrder) {
    const auto& c = GetParam();
    auto scene = makeScene(16, 16);
    auto redParent = Node::make();
    redParent->setZPosition(c.redParentZ);
    auto blueParent = c.sameParent ? redParent : Node::make();
    if (!c.sameParent) blueParent->setZPosition(c.blueParentZ);
    scene->addChild(redParent);
    // Blue's parent is added after red's, so blue comes later in tree order in every case.
    if (!c.sameParent) scene->addChild(blueParent);
    auto red = SpriteNode::make(solidTexture(Qt::red), QSizeF(16, 16));
    red->setAnchorPoint({0, 0});
    red->setZPosition(c.redZ);
    auto blue = SpriteNode::make(solidTexture(Qt::blue), QSizeF(16, 16));
    blue->setAnchorPoint({0, 0});
    blue->setZPosition(c.blueZ);
    redParent->addChild(red);
    blueParent->addChild(blue);
    // Both sprites fill the 16 by 16 scene from its origin, so the centre pixel shows whichever is
    // drawn last.
    EXPECT_EQ(scenePixel(scene->renderToImage(), 8, 8), c.expected) << c.name;
}

// Worked sums: "parent z is summed" sets red 5 + 0 against blue 0 + 4. "negative parent z" sets
// red -2 + 1 against blue 0. "equal sums" sets 3 + 0 against 1 + 2, a tie that blue wins by coming
// later in tree order.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOrder,
    ::testing::Values(OrderCase{"tie keeps tree order", 0, 0, 0, 0, true, qRgb(0, 0, 255)},
                      OrderCase{"higher z wins over tree order", 0, 1, 0, 0, true, qRgb(255, 0, 0)},
                      OrderCase{"parent z is summed", 5, 0, 0, 4, false, qRgb(255, 0, 0)},
                      OrderCase{"negative parent z", -2, 1, 0, 0, false, qRgb(0, 0, 255)},
                      OrderCase{"equal sums keep tree order", 3, 0, 1, 2, false, qRgb(0, 0, 255)}),
    [](const auto& param) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character becomes '_'.
        std::string n = param.param.name;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(NodeTree, AlphaMultipliesAndHiddenHidesTheSubtree) {
    auto scene = makeScene(16, 16);
    auto parent = Node::make();
    parent->setAlpha(0.5);
    scene->addChild(parent);
    auto s = SpriteNode::make(solidTexture(Qt::white), QSizeF(16, 16));
    s->setAnchorPoint({0, 0});
    s->setAlpha(0.5);
    parent->addChild(s);
    // Alphas multiply down the tree: 0.5 × 0.5 of 255 is about 64.
    EXPECT_NEAR(qAlpha(scenePixel(scene->renderToImage(), 8, 8)), 64, 1);

    parent->setHidden(true);
    // Hiding the parent hides its child too. The zero alpha also shows that nothing else covers
    // this pixel.
    EXPECT_EQ(qAlpha(scenePixel(scene->renderToImage(), 8, 8)), 0);
    parent->setHidden(false);
    s->setHidden(true);
    EXPECT_EQ(qAlpha(scenePixel(scene->renderToImage(), 8, 8)), 0);
}

TEST(NodeTree, NegativeScaleMirrorsAndTheTopRowStaysOnTop) {
    // Left half red, right half blue; top half opaque, bottom half transparent.
    QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, x < 4 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    auto scene = makeScene(32, 32);
    // The 8 by 8 picture is stretched to 32 by 32 and centred on (16, 16), so it covers the whole
    // scene.
    auto s = SpriteNode::make(Texture::fromImage(img), QSizeF(32, 32));
    s->setPosition(16, 16);
    scene->addChild(s);

    QImage out = scene->renderToImage();
    // Unflipped, the picture's opaque top half lands at high y, with red on the left and blue on
    // the right, and nothing shows at y 4.
    EXPECT_EQ(scenePixel(out, 4, 28), qRgb(255, 0, 0));
    EXPECT_EQ(scenePixel(out, 28, 28), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(scenePixel(out, 4, 4)), 0);

    s->setXScale(-1);
    out = scene->renderToImage();
    // A negative x scale swaps the two halves left to right.
    EXPECT_EQ(scenePixel(out, 4, 28), qRgb(0, 0, 255));
    EXPECT_EQ(scenePixel(out, 28, 28), qRgb(255, 0, 0));

    s->setYScale(-1);
    out = scene->renderToImage();
    EXPECT_EQ(qAlpha(scenePixel(out, 4, 28)), 0);
    // Adding a negative y scale moves the opaque rows to the bottom. The x mirror still holds, so
    // blue shows at the lower left.
    EXPECT_EQ(scenePixel(out, 4, 4), qRgb(0, 0, 255));
}

TEST(NodeTree, AnchorPointPlacesTheSprite) {
    auto scene = makeScene(32, 32);
    auto s = SpriteNode::make(solidTexture(Qt::green), QSizeF(8, 8));
    // With anchor (1, 1) the position is the sprite's upper right corner, so the sprite covers x
    // and y from 8 to 16.
    s->setAnchorPoint({1, 1});
    s->setPosition(16, 16);
    scene->addChild(s);
    const QImage out = scene->renderToImage();
    EXPECT_EQ(qAlpha(scenePixel(out, 12, 12)), 255);
    EXPECT_EQ(qAlpha(scenePixel(out, 20, 20)), 0);
}

} // namespace
} // namespace flurrin
