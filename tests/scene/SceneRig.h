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

#include <memory>

namespace flurrin::test {

// A headless scene on a fake desktop, scripted time, fixed seeds and private settings, for tests and
// benchmarks. The scene is made on first use of scene(), so the settings, the switches and the screen
// can be changed before.
class SceneRig {
public:
    SceneRig() {
        seedSharedRandom(12345);
        setSystemRandom(&systemSource);
        SnowQuiet::reset();
        SceneSwitches::reload();
        settings.connectLiveWeather(&live);
    }
    ~SceneRig() { setSystemRandom(nullptr); }
    SceneRig(const SceneRig&) = delete;
    SceneRig& operator=(const SceneRig&) = delete;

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

    // The display (fake desktop and scene alike) becomes `size` points, with a 25-point menu bar.
    void useScreen(QSize size) {
        desktop.screens->setSingle(size);
        screen = QRectF(QPointF(0, 0), QSizeF(size));
        visible = QRectF(0, 0, size.width(), size.height() - 25);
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
