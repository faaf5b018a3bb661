#pragma once

#include "saver/BackdropPainter.h"
#include "sprite/Scene.h"
#include "sprite/ShapeNode.h"
#include "sprite/SpriteNode.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace flurrin {

class RandomSource;
class SaverArt;
class SantaTeam;

// What the screen saver shows: the chosen theme's picture for the phase of the day, slowly zooming and
// cross-fading when the phase or the theme changes; flakes with depth and wind that sink into a wavy
// drift along the bottom, which grows over the first four minutes; and every few minutes Santa's team
// crossing the upper sky and dropping one present that comes to rest on the drift. The preview (a
// small window) has smaller, denser flakes, a higher drift, and a small, fast, frequent Santa who
// drops nothing. Driven by update() with the frame's time; everything else comes in through Services.
class SaverScene final : public Scene {
public:
    struct Services {
        SaverArt* art = nullptr;
        // The theme chosen in the application, as an index into art->files(); none: a random one,
        // changed every ten minutes.
        std::optional<int> chosenPicture;
        // The application's picture code, for the trace.
        qint64 wallpaperCode = 0;
        // The chosen city (both 0: none), for the phase of the day.
        double cityLat = 0;
        double cityLon = 0;
        RandomSource* random = nullptr;
        std::function<void(const QString&)> trace;
    };

    // The picture zooms from 1 to this and back, each way in zoomSeconds.
    static constexpr double deepestZoom = 1.06;
    static constexpr double zoomSeconds = 90;

    SaverScene(QSizeF size, Services services);
    ~SaverScene() override;

    // Set before setup().
    bool preview = false;
    // The scene's age at start, in seconds (>= 0): a drift that far grown.
    double startAge = 0;
    // Seconds from start to the first Santa, replacing the usual wait.
    std::optional<double> santaDelay;
    // Device pixels per point: the zoom moves the picture's far edge a whole pixel at a time.
    double pixelsPerPoint = 1;

    // Runs once: the picture, the drift, the first flakes, Santa's first time.
    void setup();

    // The drift's height at `x`; flakes, presents and the drawn drift follow it.
    double surface(double x) const;
    // The number of flakes the scene grows to at its size.
    int flakeGoal() const;

    // Read-only views for tests.
    double age() const { return age_; }
    int flakeCount() const { return static_cast<int>(flakes_.size()); }
    double driftHeight() const { return driftH_; }
    const ShapeNode& drift() const { return *drift_; }
    const SantaTeam* santa() const { return santa_.get(); }
    double santaAt() const { return santaAt_; }
    int picture() const { return picture_; }
    const NodePtr& backdrop() const { return backdrop_; }
    // The zoom of the backdrop on screen.
    double zoom() const { return shownZoom_; }
    // Waits until the backdrop asked for is painted (it still arrives through the event loop).
    void waitForBackdrop() { painter_.waitForPainting(); }
    std::vector<const SpriteNode*> gifts() const;

protected:
    void frameUpdate(double currentTime) override;
    void didChangeSize(QSizeF oldSize) override;

private:
    struct Flake {
        SpriteNodePtr node;
        double speed;
        double sway;
        double phase;
        double depth;
    };
    struct Gift {
        SpriteNodePtr node;
        QPointF v; // points per second
    };

    void showPicture(bool animated);
    void pictureArrived();
    void placeBackdrop(const TexturePtr& picture, bool animated);
    void zoomTo(const Node& node, double zoom);
    void addFlake(bool top);
    void growDrift();
    void moveFlakes(double dt, double wind);
    void startSanta();
    void flySanta(double dt);
    void settleGifts(double dt);

    Services services_;
    int picture_ = 0;
    bool rotate_ = true;
    QString shownKey_;
    // The animation wanted by a showPicture() still waiting for its pictures.
    std::optional<bool> waiting_;
    BackdropPainter painter_;
    // What the backdrop is painted from, and the request whose picture it shows.
    BackdropPainter::Request backdropSource_;
    std::uint64_t backdropRequest_ = 0;
    NodePtr backdrop_;
    SpriteNodePtr backdropPicture_;
    // Device pixels from the scene's origin to the picture's far corner: one zoom step moves it one.
    double farEdge_ = 1;
    long zoomStep_ = 0;
    double shownZoom_ = 1;
    std::vector<Flake> flakes_;
    ShapeNodePtr drift_;
    double driftH_ = 0;
    double drawnDriftH_ = -1;
    std::optional<double> last_;
    double age_ = 0;
    double nextPictureAt_ = 600;
    double nextPhaseCheck_ = 0;
    std::shared_ptr<SantaTeam> santa_;
    double santaAt_ = 0;
    bool santaFromLeft_ = true;
    double santaBaseY_ = 0;
    bool santaGiftDone_ = false;
    std::vector<Gift> gifts_;
    bool didSetup_ = false;
};

} // namespace flurrin
