#include "ui/HeaderSnowScene.h"

#include "foundation/Random.h"
#include "scene/art/Tex.h"

#include <algorithm>
#include <cmath>

namespace flurrin {

namespace {

// Flakes leave this far beyond an edge before they wrap.
constexpr double margin = 12;
// Sizes below this still wrap and respawn as if the scene were this large.
constexpr double smallest = 10;
constexpr double firstStep = 1.0 / 30;
constexpr double longestStep = 0.1;
constexpr double twoPi = 6.28;

double random(double lo, double hi) {
    return systemRandom().uniform(lo, hi);
}

} // namespace

HeaderSnowScene::HeaderSnowScene(QSizeF size)
    : Scene(size) {
    setAnchorPoint({0, 0});
    setPreferredFramesPerSecond(30);
}

void HeaderSnowScene::present() {
    if (!flakes_.empty()) return;
    const auto& crystals = Tex::crystals();
    for (int i = 0; i < flakeCount; ++i) {
        const double r = random(0, 1);
        const double side = (4.6 * r + 4.8) * 1.5;
        Flake f;
        f.n = SpriteNode::make(Tex::flake(), {side, side});
        f.n->setAlpha(0.42 * r + 0.58);
        const double x = random(0, 1200);
        f.n->setPosition(x, random(0, 260));
        f.speed = (0.55 * r + 0.62) * 30 * random(0.85, 1.15);
        f.amp = 9 * r + 4;
        f.freq = random(0.9, 1.9);
        f.phase = random(0, twoPi);
        f.phase2 = random(0, twoPi);
        if (i % crystalEvery == 0) {
            const double s = random(15, 21);
            f.n->setTexture(crystals.at(static_cast<std::size_t>(i / crystalEvery) % crystals.size()));
            f.n->setZRotation(random(0, twoPi));
            f.n->setSize({s, s});
            f.n->setAlpha(random(0.88, 1));
            f.speed = random(1, 1.25) * 30;
            const double spin = random(0.15, 0.45);
            f.spin = random(0, 1) < 0.5 ? -spin : spin;
            f.tumble = random(0.2, 0.4);
        }
        addChild(f.n);
        flakes_.push_back(std::move(f));
    }
}

void HeaderSnowScene::frameUpdate(double currentTime) {
    const double dt = last_ == 0 ? firstStep : std::min(currentTime - last_, longestStep);
    last_ = currentTime;
    t_ += dt;
    const double w = std::max(size().width(), smallest);
    const double h = size().height();
    for (Flake& f : flakes_) {
        QPointF p = f.n->position();
        const double a = t_ * f.freq + f.phase;
        p.ry() -= (0.14 * std::sin(2 * a) + 1) * f.speed * dt;
        if (p.y() < -margin) {
            // Back in at the top, anywhere across; no sway this frame.
            p.ry() = std::max(h, smallest) + margin;
            p.rx() = random(0, w);
        } else {
            // Two superposed sways and a steady drift to the right.
            p.rx() += ((0.6 * std::cos(2.3 * a + f.phase2) + std::cos(a)) * f.freq * f.amp + 2) * dt;
        }
        if (p.x() > w + margin)
            p.rx() = -margin;
        else if (p.x() < -margin)
            p.rx() = w + margin;
        f.n->setPosition(p);
        f.n->setZRotation(f.n->zRotation() + f.spin * dt);
        if (f.tumble > 0) f.n->setXScale(1 - f.tumble * std::abs(std::sin(0.6 * t_ * f.freq + f.phase2)));
    }
}

} // namespace flurrin
