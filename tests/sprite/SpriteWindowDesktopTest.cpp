#include "SpriteTestUtil.h"
#include "sprite/SpriteNode.h"
#include "sprite/SpriteWindow.h"
#include "support/EventLoop.h"
#include "support/RootPixel.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

// Each way a sprite window reaches the screen: the picture shared with the X server, and Qt's backing
// store where sharing is switched off (as on a display whose shared memory misbehaves).
class SpriteWindowDesktopTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        test::ensureWidgetApplication();
        if (!GetParam()) qputenv("QT_XCB_NO_MITSHM", "1");
    }
    void TearDown() override { qunsetenv("QT_XCB_NO_MITSHM"); }

    // A translucent, undecorated window at `place` showing one `colour` sprite at (30, 50) of its scene;
    // not yet shown.
    static SpriteNodePtr prepare(SpriteWindow& window, const QRect& place, Qt::GlobalColor colour) {
        QSurfaceFormat format = window.format();
        format.setAlphaBufferSize(8);
        window.setFormat(format);
        window.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        window.setGeometry(place);
        auto scene = test::makeScene(place.width(), place.height());
        auto sprite = SpriteNode::make(test::solidTexture(colour), QSizeF(20, 20));
        sprite->setPosition(30, 50);
        scene->addChild(sprite);
        window.presentScene(scene);
        return sprite;
    }
};

// A sprite that moves across a translucent sprite window is shown at its new place, and where it was the
// desktop shows through again: each frame puts on the screen exactly what changed.
TEST_P(SpriteWindowDesktopTest, AMovingSpriteLeavesNothingBehind) {
    const QRect place(200, 200, 200, 100);
    SpriteWindow window;
    const auto sprite = prepare(window, place, Qt::red);
    // Scene y goes up: the sprite's centre is at window row 100 - 50.
    auto shows = [&](int x) { return test::rootPixel(place.x() + x, place.y() + 50); };
    const QColor desktop = test::rootPixel(place.x() + 150, place.y() + 50);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return shows(30) == QColor(Qt::red); }));

    sprite->setPosition(150, 50);
    EXPECT_TRUE(test::waitUntil([&] { return shows(150) == QColor(Qt::red) && shows(30) == desktop; }));
    sprite->setPosition(90, 50);
    EXPECT_TRUE(test::waitUntil([&] { return shows(90) == QColor(Qt::red) && shows(150) == desktop; }));
    EXPECT_EQ(shows(30), desktop);
}

// A window that stops showing lets go of its picture (an overlay of another workspace); shown again,
// it paints its scene as it now is at once, with nothing left of the picture it had.
TEST_P(SpriteWindowDesktopTest, AWindowShownAgainPaintsItsSceneAsItIsNow) {
    const QRect place(200, 320, 200, 100);
    SpriteWindow window;
    const auto sprite = prepare(window, place, Qt::blue);
    auto shows = [&](int x) { return test::rootPixel(place.x() + x, place.y() + 50); };
    const QColor desktop = test::rootPixel(place.x() + 150, place.y() + 50);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return shows(30) == QColor(Qt::blue); }));

    window.setPaused(true); // as a hidden overlay: no frames of its own
    window.hide();
    ASSERT_TRUE(test::waitUntil([&] { return shows(30) == desktop; }));
    EXPECT_TRUE(test::waitUntil([&] { return !window.renderer().isValid(); }));
    sprite->setPosition(150, 50);
    window.show();
    EXPECT_TRUE(test::waitUntil([&] { return shows(150) == QColor(Qt::blue); }));
    EXPECT_EQ(shows(30), desktop);
}

INSTANTIATE_TEST_SUITE_P(Presentation, SpriteWindowDesktopTest, ::testing::Values(true, false),
                         [](const auto& c) {
                             return std::string(c.param ? "sharedPicture" : "backingStore");
                         });

} // namespace
} // namespace flurrin
