#pragma once

#include "sprite/Scene.h"
#include "sprite/SpriteNode.h"

#include <vector>

namespace flurrin {

// The light, endless snowfall of the window headers: forty sprites, five of them six-armed crystals
// that spin and tumble, sinking, swaying and wrapping around the edges. Independent of the desktop's
// snow. Its flakes are made the first time it is presented; its own clock advances only while some
// view draws it, and never by more than 0.1 s a frame, so a scene that was off screen does not jump.
class HeaderSnowScene final : public Scene {
public:
    struct Flake {
        SpriteNodePtr n;
        double speed = 0;  // points per second downward
        double amp = 0;    // sway amplitude, points
        double freq = 1;   // sway rate, radians per second
        double phase = 0;  // of the fall's breathing and the sway
        double phase2 = 0; // of the second sway and the tumble
        double spin = 0;   // radians per second; 0 for plain flakes
        double tumble = 0; // depth of the horizontal squash of a turning crystal, 0 ... 1
    };

    static constexpr int flakeCount = 40;
    // Every eighth sprite is a crystal.
    static constexpr int crystalEvery = 8;

    explicit HeaderSnowScene(QSizeF size);

    // A view shows the scene: makes the flakes, once however often it is presented. Draws from the
    // system random source.
    void present();

    const std::vector<Flake>& flakes() const { return flakes_; }
    // The scene's own clock: the sum of the clamped steps.
    double t() const { return t_; }

protected:
    void frameUpdate(double currentTime) override;

private:
    double last_ = 0; // the previous frame's time; 0 before the first frame
    double t_ = 0;
    std::vector<Flake> flakes_;
};

} // namespace flurrin
