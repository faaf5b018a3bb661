/*
 * Drives SaverScene frame by frame against a manual clock, a seeded random source and a scratch
 * bundle of two themes, a and b. The tests cover snowfall, the growing drift, Santa's flights and
 * presents, and the backdrop's choice, phase changes, cross-fades and zoom. Each test builds
 * scenes through make, which gives every scene its own SaverArt, then calls setup before stepping
 * with run. Pictures arrive asynchronously, so settle waits for decoding and painting before a
 * test looks at the backdrop.
 */
#include "saver/SaverScene.h"

#include "SaverFixture.h"
#include "foundation/Random.h"
#include "saver/SaverArt.h"
#include "scene/santa/SantaTeam.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// Kyiv; 2025-06-21 10:00 UTC is its full day, 22:00 UTC its night.
constexpr double lat = 50.45, lon = 30.52;
// midnight is twelve hours after noon and is used to move the wall clock into the night phase.
constexpr double noon = 1'750'500'000, midnight = noon + 12 * 3600;

class SaverSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureWidgetApplication(); }

    SaverSceneTest() {
        bundle.builtInCatalog({QStringLiteral("a"), QStringLiteral("b")});
        bundle.builtIn(QStringLiteral("a"));
        bundle.builtIn(QStringLiteral("b"));
    }

    // chosen fixes a theme index; without it the scene picks and rotates themes itself. preview
    // and startAge are set here, before the caller runs setup.
    std::shared_ptr<SaverScene> make(QSizeF size, std::optional<int> chosen = std::nullopt,
                                     bool preview = false, double startAge = 0) {
        // Every scene keeps its own; a test's scenes live until its end.
        arts.push_back(std::make_unique<SaverArt>(ResourceBundle(bundle.resources())));
        // art always points at the newest scene's SaverArt, which is the one settle waits on.
        art = arts.back().get();
        SaverScene::Services services;
        services.art = art;
        services.chosenPicture = chosen;
        services.cityLat = lat;
        services.cityLon = lon;
        services.random = &random;
        services.trace = [this](const QString& line) { traced.push_back(line); };
        auto scene = std::make_shared<SaverScene>(size, services);
        scene->preview = preview;
        scene->startAge = startAge;
        return scene;
    }

    // Lets the pictures asked for arrive: decoded, then painted.
    void settle(SaverScene& scene) {
        for (int i = 0; i < 3; ++i) {
            art->waitForDecoding();
            scene.waitForBackdrop();
            spinFor(1);
        }
    }

    // `seconds` of frames `step` apart, with both clocks following; `each` after every frame.
    void run(SaverScene& scene, double seconds, double step = 1.0 / 30,
             const std::function<void()>& each = nullptr) {
        // The 1e-9 slack stops rounding in t from adding an extra step, so run(scene, 0.1, 0.1)
        // takes exactly one.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            // The clock moves first, and the scene is then stepped to the clock's new media time.
            clock.advance(step);
            scene.update(clock.media());
            if (each) each();
        }
    }

    static bool showsSlot(const SaverScene& scene, const QString& slot) {
        if (!scene.backdrop()) return false;
        // The backdrop's first child is its picture, and pixel (5,5) of its texture carries the
        // slot's colour.
        const auto* sprite = dynamic_cast<const SpriteNode*>(scene.backdrop()->children().front().get());
        return looksLike(sprite->texture()->image().pixelColor(5, 5), slotColour(slot));
    }

    SaverBundle bundle;
    std::vector<std::unique_ptr<SaverArt>> arts;
    SaverArt* art = nullptr;
    SeededRandomSource random{20261224};
    ManualClock clock{1000, noon};
    QStringList traced;
};

TEST_F(SaverSceneTest, FlakesStartAtFortyFivePercentOfTheSizesGoal) {
    const struct {
        QSizeF size;
        bool preview;
        int goal;
    } cases[] = {
        {{1440, 900}, false, 498},
        {{296, 184}, true, 129},
        {{200, 100}, false, 60},
    };
    // A 1440 x 900 scene aims at 498 flakes and starts at int(0.45 x 498) = 224; the preview's
    // goal of 129 starts at 58.
    for (const auto& c : cases) {
        auto scene = make(c.size, std::nullopt, c.preview);
        scene->setup();
        EXPECT_EQ(scene->flakeGoal(), c.goal);
        EXPECT_EQ(scene->flakeCount(), static_cast<int>(c.goal * 0.45));
        // At most four more a frame, up to the goal after 8.25 s.
        run(*scene, 1.0 / 30);
        EXPECT_LE(scene->flakeCount(), static_cast<int>(c.goal * 0.45) + 4);
        run(*scene, 9);
        EXPECT_EQ(scene->flakeCount(), c.goal);
        run(*scene, 1);
        EXPECT_EQ(scene->flakeCount(), c.goal) << "flakes come back, never more";
    }
}

TEST_F(SaverSceneTest, TheFirstFrameAndALongPauseAreShortSteps) {
    auto scene = make({400, 300}, std::nullopt, false, 12);
    scene->setup();
    EXPECT_EQ(scene->age(), 12);
    // Starting at age 12, the first update counts as 1/30 s whatever the media time, and the later
    // jump from 5000 to 5060 counts as only 0.1 s.
    scene->update(5000);
    EXPECT_DOUBLE_EQ(scene->age(), 12 + 1.0 / 30);
    scene->update(5060);
    EXPECT_DOUBLE_EQ(scene->age(), 12 + 1.0 / 30 + 0.1);
}

TEST_F(SaverSceneTest, TheDriftGrowsForFourMinutes) {
    auto scene = make({800, 600});
    scene->setup();
    // After 120 s the drift is half of 4.5% of the height, 600 x 0.045 / 2 = 13.5; by 241 s it has
    // stopped at 27.
    run(*scene, 120, 0.1);
    EXPECT_NEAR(scene->driftHeight(), 600 * 0.045 / 2, 0.1);
    run(*scene, 121, 0.1);
    EXPECT_DOUBLE_EQ(scene->driftHeight(), 600 * 0.045);
    // u is x over the width, 200 / 800 = 0.25, and the surface is a sum of two sines scaled by the
    // full height of 27.
    const double u = 0.25;
    EXPECT_DOUBLE_EQ(scene->surface(200),
                     (0.72 + 0.1 * std::sin(23 * u + 0.4) + 0.18 * std::sin(9.5 * u + 1.3)) * 600 * 0.045);
    EXPECT_EQ(scene->drift().path().elementCount(), 1 + 49 + 1 + 1)
        << "start, 49 points, the far corner, closed";

    // A preview's drift tops out at 6% of its height instead: 184 x 0.06 = 11.04.
    auto preview = make({296, 184}, std::nullopt, true);
    preview->setup();
    run(*preview, 241, 0.1);
    EXPECT_DOUBLE_EQ(preview->driftHeight(), 184 * 0.06);
}

TEST_F(SaverSceneTest, AnOldStartShowsTheWholeDriftButStillFewFlakes) {
    // Started at 240 s, the drift is full at once, yet the flakes still begin near 45% of 498,
    // below 0.46 x 498 = 229.
    auto scene = make({1440, 900}, std::nullopt, false, 240);
    scene->setup();
    run(*scene, 1.0 / 30);
    EXPECT_DOUBLE_EQ(scene->driftHeight(), 900 * 0.045);
    EXPECT_LT(scene->flakeCount(), 0.46 * 498);
}

TEST_F(SaverSceneTest, FlakesSinkIntoTheDriftAndComeBackAboveTheTop) {
    auto scene = make({600, 400}, std::nullopt, false, 240);
    scene->setup();
    int reborn = 0;
    run(*scene, 20, 1.0 / 30, [&] {
        for (const NodePtr& child : scene->children()) {
            const auto* flake = dynamic_cast<const SpriteNode*>(child.get());
            if (!flake || flake->size().width() > 15) continue; // the backdrop's pictures are larger
            const QPointF p = flake->position();
            ASSERT_GE(p.y(), scene->surface(p.x()) - 2) << "a flake below the drift is sent back up";
            // y counts upward, so a y above 400 means a flake was put back over the top edge.
            if (p.y() > 400) ++reborn;
        }
    });
    EXPECT_GT(reborn, 0);
}

TEST_F(SaverSceneTest, SantaComesAfterThirtyFiveToFiftyFiveSecondsAndDropsOnePresent) {
    auto scene = make({600, 400});
    scene->setup();
    EXPECT_GE(scene->santaAt(), 35);
    EXPECT_LE(scene->santaAt(), 55);
    const double due = scene->santaAt();
    run(*scene, due - 1.0 / 30 - 0.01);
    EXPECT_EQ(scene->santa(), nullptr);
    run(*scene, 1.0 / 15);
    ASSERT_NE(scene->santa(), nullptr);
    EXPECT_NEAR(scene->age(), due, 1.0 / 15);
    // 600 / 9 is about 66.7, which is under 150, so the floor of 150 applies.
    EXPECT_EQ(scene->santa()->flySpeed, 150) << "max(w / 9, 150)";
    EXPECT_EQ(std::abs(scene->santa()->xScale()), 1.25);

    run(*scene, 30);
    EXPECT_EQ(scene->santa(), nullptr) << "gone within a width and two lengths at 150 points a second";
    EXPECT_LE(scene->gifts().size(), 1u);
    // The next flight is due 150 to 300 s from now, which is at least 180 s counting the 30 s just
    // run.
    EXPECT_GE(scene->santaAt() - scene->age(), 180 - 30);
    EXPECT_LE(scene->santaAt() - scene->age(), 300);
}

TEST_F(SaverSceneTest, TheSantaSwitchSetsTheFirstFlight) {
    auto scene = make({600, 400}, std::nullopt, false, 100);
    // The delay counts from the start age, so 100 + 2 gives 102.
    scene->santaDelay = 2;
    scene->setup();
    EXPECT_EQ(scene->santaAt(), 102);
}

TEST_F(SaverSceneTest, ThePreviewSantaIsSmallFastFrequentAndEmptyHanded) {
    auto scene = make({296, 184}, std::nullopt, true);
    scene->setup();
    EXPECT_EQ(scene->santaAt(), 6);
    run(*scene, 6.1);
    ASSERT_NE(scene->santa(), nullptr);
    // The preview flies a fifth of the width each second, 296 / 5 = 59.2, at a scale of 0.35.
    EXPECT_DOUBLE_EQ(scene->santa()->flySpeed, 296.0 / 5);
    EXPECT_DOUBLE_EQ(std::abs(scene->santa()->xScale()), 0.35);
    EXPECT_DOUBLE_EQ(scene->santa()->yScale(), 0.35);
    run(*scene, 12, 1.0 / 30, [&] {
        if (!scene->santa()) return;
        EXPECT_TRUE(scene->gifts().empty());
    });
    ASSERT_EQ(scene->santa(), nullptr);
    // The next preview flight is due 8 to 30 s from now, which is at least 20 s counting the 12 s
    // just run.
    EXPECT_GE(scene->santaAt() - scene->age(), 20 - 12);
    EXPECT_LE(scene->santaAt() - scene->age(), 30);
}

TEST_F(SaverSceneTest, PresentsRestOnTheDriftAndAFifthTakesTheOldestsPlace) {
    auto scene = make({600, 400}, std::nullopt, false, 240);
    scene->setup();
    std::vector<std::uint64_t> dropped; // node ids, in the order the presents fell
    const auto shown = [&] {
        std::vector<std::uint64_t> ids;
        for (const SpriteNode* gift : scene->gifts())
            ids.push_back(gift->id());
        return ids;
    };
    // Each pass waits for the next flight plus 0.1 s, then 15 s for the present to land, and
    // records any new node ids in order; there are at most 20 passes.
    for (int flight = 0; flight < 20 && dropped.size() < 5; ++flight) {
        run(*scene, std::max(scene->santaAt() - scene->age(), 0.0) + 0.1, 0.1);
        run(*scene, 15);
        for (const std::uint64_t id : shown())
            if (std::find(dropped.begin(), dropped.end(), id) == dropped.end()) dropped.push_back(id);
    }
    ASSERT_EQ(dropped.size(), 5u);
    // Only four presents stay: the fifth one's arrival removes the first, leaving dropped[1..4] in
    // order.
    EXPECT_EQ(shown(), std::vector<std::uint64_t>(dropped.begin() + 1, dropped.end()))
        << "the oldest is gone";
    for (const SpriteNode* gift : scene->gifts())
        EXPECT_DOUBLE_EQ(gift->position().y(), scene->surface(gift->position().x()) + 2)
            << "at rest on the drift";
}

TEST_F(SaverSceneTest, AChosenThemeStaysAndFollowsThePhaseOfTheDay) {
    // Theme 1 is b, and at noon in Kyiv the scene shows its day picture.
    auto scene = make({400, 300}, 1);
    scene->setup();
    settle(*scene);
    ASSERT_TRUE(scene->backdrop());
    EXPECT_EQ(scene->picture(), 1);
    EXPECT_TRUE(showsSlot(*scene, QStringLiteral("day")));

    clock.setWall(midnight);
    const NodePtr before = scene->backdrop();
    // Within 31 s of the wall clock reaching midnight the scene asks for the night picture; settle
    // lets it arrive, and one more frame puts it up.
    run(*scene, 31, 0.1);
    settle(*scene);
    run(*scene, 0.1, 0.1);
    EXPECT_TRUE(showsSlot(*scene, QStringLiteral("night")));
    const NodePtr night = scene->backdrop();
    EXPECT_NE(night, before);
    EXPECT_LT(night->alpha(), 1) << "faded in";
    // The fade takes under 5 s; after it the old backdrop is detached and the new one sits at z
    // -10.
    run(*scene, 5, 0.1);
    EXPECT_EQ(night->alpha(), 1);
    EXPECT_EQ(night->zPosition(), -10);
    EXPECT_EQ(before->parent(), nullptr) << "the old picture is gone after the fade";

    run(*scene, 700, 0.1);
    EXPECT_EQ(scene->picture(), 1) << "a chosen theme never changes";
    EXPECT_EQ(scene->backdrop(), night) << "nor does the picture within one phase";
}

TEST_F(SaverSceneTest, WithoutAChoiceTheThemeChangesEveryTenMinutes) {
    auto scene = make({400, 300});
    scene->setup();
    settle(*scene);
    const int first = scene->picture();
    // Themes rotate at 600 s: the first is still shown at 599 s, and by 601 s the next of the two
    // is, wrapping with % 2.
    run(*scene, 599, 0.1);
    EXPECT_EQ(scene->picture(), first);
    run(*scene, 2, 0.1);
    settle(*scene);
    EXPECT_EQ(scene->picture(), (first + 1) % 2);

    // One showable theme: the change cross-fades the same picture over itself.
    bundle.builtInCatalog({QStringLiteral("a")});
    auto single = make({400, 300});
    single->setup();
    settle(*single);
    run(*single, 599, 0.1);
    const NodePtr before = single->backdrop();
    ASSERT_TRUE(before);
    run(*single, 2, 0.1);
    settle(*single);
    run(*single, 0.1, 0.1);
    // Even with one theme, the 600 s change puts up a new backdrop node that still shows theme 0.
    EXPECT_NE(single->backdrop(), before);
    EXPECT_EQ(single->picture(), 0);
}

TEST_F(SaverSceneTest, NoPictureLeavesTheBackgroundAndTheSnow) {
    // With an empty catalogue no backdrop ever appears, but snow still falls over the fixed dark
    // background colour.
    bundle.builtInCatalog({});
    auto scene = make({400, 300});
    scene->setup();
    settle(*scene);
    run(*scene, 40, 0.1);
    settle(*scene);
    EXPECT_EQ(scene->backdrop(), nullptr);
    EXPECT_GT(scene->flakeCount(), 0);
    EXPECT_EQ(scene->backgroundColor(), QColor::fromRgbF(0.03f, 0.05f, 0.1f));
}

TEST_F(SaverSceneTest, TheZoomMovesThePictureAWholeDevicePixelAtATime) {
    auto scene = make({200, 150}, 0);
    // At two device pixels per point, the 200 x 150 scene paints a 400 x 300 texture.
    scene->pixelsPerPoint = 2;
    scene->setup();
    settle(*scene);
    ASSERT_TRUE(scene->backdrop());
    const auto* picture = dynamic_cast<const SpriteNode*>(scene->backdrop()->children().front().get());
    EXPECT_EQ(picture->texture()->pixelSize(), QSize(400, 300)) << "painted at the device's pixels";
    EXPECT_EQ(scene->backdrop()->xScale(), 1) << "and drawn one to one";
    // The 64 x 36 pictures cover 200 x 150 as 266.7 x 150: the far corner lies 233.3 points out.
    const double farEdge = (200 + 150 * 64.0 / 36) / 2 * 2;
    double deepest = 1;
    std::set<double> zooms;
    run(*scene, 180, 0.5, [&] {
        scene->waitForBackdrop();
        QCoreApplication::processEvents();
        // (zoom - 1) x farEdge is how far the far corner moves, and on every frame it must be a
        // whole number of device pixels.
        const double steps = (scene->zoom() - 1) * farEdge;
        ASSERT_NEAR(steps, std::round(steps), 1e-6);
        deepest = std::max(deepest, scene->zoom());
        zooms.insert(scene->zoom());
    });
    // The deepest zoom is reached to within one pixel step, and after 180 s the zoom is back to 1
    // within two.
    EXPECT_NEAR(deepest, SaverScene::deepestZoom, 1 / farEdge);
    EXPECT_GT(zooms.size(), 25u) << "many small steps";
    EXPECT_NEAR(scene->zoom(), 1, 2 / farEdge) << "back after twice 90 s";
}

TEST_F(SaverSceneTest, TracesItsStartAndItsFifthSecond) {
    auto scene = make({1440, 900}, 1);
    scene->setup();
    ASSERT_FALSE(traced.isEmpty());
    // The first trace line records the size, the preview flag and the chosen picture at setup.
    EXPECT_EQ(traced.front(),
              QStringLiteral("didMove size=(1440.0, 900.0) preview=false picture=1 wallpaper=0"));
    run(*scene, 5.2);
    // Exactly one update trace is written for the fifth second during 5.2 s of frames.
    EXPECT_EQ(traced.filter(QStringLiteral("update age=5 flakes=")).size(), 1)
        << traced.join(u'\n').toStdString();
}

} // namespace
