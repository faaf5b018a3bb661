#pragma once

#include "SnowSceneAccess.h"
#include "desktop/Desktop.h"
#include "foundation/Defaults.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "platform/fake/FakeDesktop.h"
#include "scene/SceneSwitches.h"
#include "scene/SnowQuiet.h"
#include "scene/SnowScene.h"
#include "support/FakeLiveWeather.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>
#include <memory>

namespace flurrin::test {

// A headless scene on a fake desktop, scripted time, fixed seeds and private settings. The scene is
// made on first use of scene(), so a test can change the settings or the switches before.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() {
        seedSharedRandom(12345);
        setSystemRandom(&systemSource);
        SnowQuiet::reset();
        SceneSwitches::reload();
        settings.connectLiveWeather(&live);
    }
    ~SceneFixture() override { setSystemRandom(nullptr); }

    SnowScene& scene() {
        if (!scene_) {
            scene_ = std::make_shared<SnowScene>(screen, visible, settings);
            scene_->setView({[] { return std::uint32_t(7); }, [] { return false; }});
        }
        return *scene_;
    }
    SnowSceneAccess access() { return {scene()}; }

    // One frame `dt` seconds of both clocks after the previous one.
    void frame(double dt = 1.0 / 60) {
        clock.advance(dt);
        scene().update(clock.media());
    }

    ScratchHome home;
    ManualClock clock;
    Defaults defaults{home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json")};
    Settings settings{defaults};
    FakeLiveWeather live;
    SeededRandomSource systemSource{99};
    FakeDesktop desktop;
    DesktopScope desktopScope{desktop.sources()};
    QRectF screen{0, 0, 1440, 900};
    QRectF visible{0, 0, 1440, 875};

private:
    std::shared_ptr<SnowScene> scene_;
};

} // namespace flurrin::test
