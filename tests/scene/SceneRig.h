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
#include "scene/santa/FlightPlan.h"
#include "support/FakeLiveWeather.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

namespace flurrin::test {

// The desktop of the rig's scene: the shared tracker and dock over the rig's fake desktop, with an
// overview state the test scripts (X11 has none).
class RigDesktop final : public SharedSceneDesktop {
public:
    Overview overview() const override { return overviewSource ? overviewSource() : Overview{}; }
    std::function<Overview()> overviewSource;
};

// A headless scene on a fake desktop, scripted time, fixed seeds and private settings, for tests and
// benchmarks. The scene gets the rig's clock, random source, desktop, lesson sink and developer switches
// through its constructor. It is made on first use of scene(), so the settings, the switches and the
// screen can be changed before.
class SceneRig {
public:
    SceneRig() {
        seedSharedRandom(12345);
        SnowQuiet::reset();
        settings.connectLiveWeather(&live);
    }
    SceneRig(const SceneRig&) = delete;
    SceneRig& operator=(const SceneRig&) = delete;

    SnowScene& scene() {
        if (!scene_) {
            scene_ = makeScene();
            scene_->setView({[] { return std::uint32_t(7); }, [] { return false; }, {}});
        }
        return *scene_;
    }
    // A scene (without a view) on the same display, clock, random source, desktop and lesson sink.
    std::shared_ptr<SnowScene> makeScene() {
        SnowScene::Services services{.settings = settings,
                                     .desktop = sceneDesktop,
                                     .clock = clock,
                                     .random = systemSource,
                                     .lesson = [this](const QString& id) { lessons.push_back(id); },
                                     .quietSeconds = &SnowQuiet::measure,
                                     .santaFlights = santaFlights,
                                     .switches = switches};
        return std::make_shared<SnowScene>(screen, visible, std::move(services));
    }
    SnowSceneAccess access() { return {scene()}; }
    // The frame record the scene would gather now, with step `dt`.
    SceneFrame record(double dt = 1.0 / 60) { return access().frameAt(clock.media(), dt); }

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
    // Noon on an ordinary day, local time: no evening or New Year fireworks start on their own.
    ManualClock clock{1000,
                      static_cast<double>(QDateTime(QDate(2025, 12, 6), QTime(12, 0)).toSecsSinceEpoch())};
    Defaults defaults{home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json")};
    Settings settings{defaults};
    FakeLiveWeather live;
    SeededRandomSource systemSource{99};
    FlightPlan santaFlights{systemSource};
    FakeDesktop desktop;
    DesktopScope desktopScope{desktop.sources()};
    QRectF screen{0, 0, 1440, 900};
    QRectF visible{0, 0, 1440, 875};
    std::shared_ptr<RigDesktop> sceneDesktop = std::make_shared<RigDesktop>();
    SceneSwitches switches;       // all off
    std::vector<QString> lessons; // posted by the scene

private:
    std::shared_ptr<SnowScene> scene_;
};

} // namespace flurrin::test
