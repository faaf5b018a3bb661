/*
 * Checks SaverView, which sizes a SaverScene from a fake saver window, steps it on each frame and
 * hands the changed areas to a fake presenter. The fixture supplies one theme, a, already chosen,
 * plus seeded randomness. view keeps a raw pointer to the presenter whose ownership it hands to
 * the view.
 */
#include "saver/SaverView.h"

#include "SaverFixture.h"
#include "foundation/Random.h"
#include "platform/fake/FakeSaverWindow.h"
#include "platform/fake/FakeWindowPresenter.h"
#include "saver/SaverArt.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class SaverViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureWidgetApplication(); }

    SaverViewTest() {
        bundle.builtInCatalog({QStringLiteral("a")});
        bundle.builtIn(QStringLiteral("a"));
        services.art = &art;
        services.chosenPicture = 0;
        services.random = &random;
    }

    std::unique_ptr<SaverView> view(FakeSaverWindow& window, SaverView::Options options = {}) {
        auto presenter = std::make_unique<FakeWindowPresenter>();
        // shown stays valid only while the returned view lives, since the view owns the presenter.
        shown = presenter.get();
        return std::make_unique<SaverView>(window, std::move(presenter), services, options);
    }

    ManualClock clock{1000, 1'750'500'000};
    SaverBundle bundle;
    SaverArt art{ResourceBundle(bundle.resources())};
    SeededRandomSource random{5};
    SaverScene::Services services;
    FakeWindowPresenter* shown = nullptr;
};

TEST_F(SaverViewTest, ASmallWindowShowsThePreview) {
    FakeSaverWindow small({296, 184});
    EXPECT_TRUE(view(small)->scene().preview);
    FakeSaverWindow full({1440, 900});
    EXPECT_FALSE(view(full)->scene().preview);
    // A 2880 x 1800 window at 2 pixels per point becomes a 1440 x 900 scene, not a preview.
    FakeSaverWindow sharp({2880, 1800}, 2);
    const auto retina = view(sharp);
    EXPECT_FALSE(retina->scene().preview);
    EXPECT_EQ(retina->scene().size(), QSizeF(1440, 900)) << "in points";
    EXPECT_EQ(retina->scene().pixelsPerPoint, 2);
}

TEST_F(SaverViewTest, FramesFollowTheDisplaysRefreshRate) {
    FakeSaverWindow fast({640, 400}, 1, 120);
    const auto v = view(fast);
    v->start(nullptr);
    EXPECT_DOUBLE_EQ(v->period(), 1.0 / 120);
    // A refresh rate of 0 means unknown and falls back to 60 Hz.
    FakeSaverWindow unknown({640, 400}, 1, 0);
    const auto w = view(unknown);
    w->start(nullptr);
    EXPECT_DOUBLE_EQ(w->period(), 1.0 / 60);
}

TEST_F(SaverViewTest, EachFrameStepsTheSceneAndShowsWhatChanged) {
    FakeSaverWindow window({640, 400});
    // startAge 30 plus santaDelay 100 puts the first flight at 130.
    const auto v = view(window, {.startAge = 30, .santaDelay = 100});
    v->start(nullptr);
    EXPECT_EQ(v->scene().santaAt(), 130) << "the switches reach the scene";
    // The first frame counts as a 1/30 s step, whatever the clock says.
    v->frame();
    EXPECT_DOUBLE_EQ(v->scene().age(), 30 + 1.0 / 30);
    ASSERT_EQ(shown->presented.size(), 1u);
    EXPECT_EQ(shown->presented[0], std::vector<QRect>{QRect(0, 0, 640, 400)}) << "the first frame whole";

    clock.advance(1.0 / 60);
    v->frame();
    ASSERT_EQ(shown->presented.size(), 2u);
    EXPECT_DOUBLE_EQ(v->scene().age(), 30 + 1.0 / 30 + 1.0 / 60) << "stamped at the media clock";

    // Resizing updates the scene's size at once, and the next frame paints and presents the whole
    // new 800 x 500 area.
    window.resize({800, 500});
    EXPECT_EQ(v->scene().size(), QSizeF(800, 500));
    clock.advance(1.0 / 60);
    v->frame();
    EXPECT_EQ(shown->picture.size(), QSize(800, 500));
    EXPECT_EQ(shown->presented.back(), std::vector<QRect>{QRect(0, 0, 800, 500)}) << "a resize repaints all";
}

TEST_F(SaverViewTest, AWindowThatGoesEndsTheSaver) {
    FakeSaverWindow window({640, 400});
    bool ended = false;
    const auto v = view(window);
    // The window's gone handler must call the callback passed to start.
    v->start([&] { ended = true; });
    window.handlers.gone();
    EXPECT_TRUE(ended);
}

} // namespace
