#include "ShellFixture.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class OverlaySetTest : public ShellTest {};

TEST_F(OverlaySetTest, OneOverlayPerDisplayAndLayerReadWhenMade) {
    Shell s(2);
    s.settings.setLayer(7);
    s.launch();
    ASSERT_EQ(s.delegate->overlays().list().size(), 2u);
    EXPECT_EQ(s.overlay(0).screenFrame(), QRectF(0, 0, 1440, 900));
    EXPECT_EQ(s.overlay(1).screenFrame().width(), 1280);
    EXPECT_TRUE(s.overlay(0).frontOrdered);
    EXPECT_EQ(s.factory->layers, (std::vector<qint64>{7, 7}));
}

TEST_F(OverlaySetTest, ScreenChangesRebuildOnceAfterTheLastOrOnlyUpdateVisibleFrames) {
    Shell s;
    s.launch();
    // Same displays, new visible frame: no rebuild.
    s.desktop.screens->current.struts.push_back(Strut{});
    s.events->handlers.screensChanged();
    s.scheduler->advance(1);
    EXPECT_EQ(s.factory->made.size(), 1u);
    EXPECT_TRUE(s.overlay(0).visibleFrame.has_value());

    // A display comes: one rebuild 0.6 s after the last notification.
    s.desktop.screens->addMonitor(QStringLiteral("HDMI-1"), QRect(1440, 0, 800, 600), false);
    s.events->handlers.screensChanged();
    s.scheduler->advance(0.4);
    s.events->handlers.screensChanged();
    s.scheduler->advance(0.4);
    EXPECT_EQ(s.factory->made.size(), 1u);
    s.scheduler->advance(0.2);
    EXPECT_EQ(s.factory->made.size(), 3u);
    EXPECT_TRUE(s.factory->made[0]->closed);
    EXPECT_EQ(s.delegate->overlays().list().size(), 2u);
}

TEST_F(OverlaySetTest, SpaceChangeFadesInAllSpaceOverlays) {
    Shell s;
    s.launch();
    s.scheduler->advance(2);
    s.events->handlers.spaceChanged();
    FakeOverlay& o = s.overlay(0);
    EXPECT_TRUE(o.spaceCheckDue);
    EXPECT_EQ(s.smart->checks, 1);
    EXPECT_EQ(o.alpha(), 0);
    ASSERT_TRUE(o.fade.has_value());
    EXPECT_EQ(o.fade->seconds, 0.45);
    s.scheduler->advance(0.45);
    EXPECT_EQ(o.alpha(), 1);

    // While paused nothing fades.
    s.delegate->togglePause();
    o.finishFade();
    s.scheduler->advance(2);
    s.events->handlers.spaceChanged();
    EXPECT_EQ(o.alpha(), 0);
    EXPECT_FALSE(o.fade.has_value());
}

TEST_F(OverlaySetTest, PerWorkspaceOverlaysKeepTheFullerDuplicateAndAtMostTenPerDisplay) {
    Shell s;
    s.settings.setLayer(4);
    s.launch();
    // A duplicate on the same display and workspace: the fuller one stays, the earlier wins ties.
    auto& first = s.overlay(0);
    s.factory->made.clear();
    first.score = 1;
    // Visit 12 more workspaces.
    for (int ws = 1; ws <= 12; ++ws) {
        for (const auto& o : s.delegate->overlays().list()) {
            auto& f = static_cast<FakeOverlay&>(*o);
            f.onActiveSpace = false;
            f.visible = false;
        }
        s.events->handlers.spaceChanged();
        EXPECT_LE(s.delegate->overlays().list().size(), 10u);
        EXPECT_TRUE(s.delegate->overlays().list().back()->isOnActiveSpace());
    }
    EXPECT_TRUE(first.closed) << "the oldest overlay off the active workspace went first";

    // Two overlays on the active workspace: the one with more snow stays.
    auto& a = static_cast<FakeOverlay&>(*s.delegate->overlays().list().back());
    s.factory->newOnActiveSpace = true;
    a.onActiveSpace = true;
    auto& b =
        static_cast<FakeOverlay&>(*s.delegate->overlays().list()[s.delegate->overlays().list().size() - 2]);
    b.onActiveSpace = true;
    b.score = 5;
    a.score = 2;
    s.delegate->overlays().ensureSpaceOverlays(false);
    EXPECT_TRUE(a.closed);
    EXPECT_FALSE(b.closed);
}

} // namespace
