#pragma once

// The steady-snow frame both sprite benchmarks draw: on a transparent overlay (1440 x 900 unless
// told), 320 flakes of 7 to 21 points, 60 crystals and bokeh discs, three drift shapes; every frame
// moves the flakes by one step of a 60-per-second snowfall (40 to 100 points a second, with sway)
// and turns the crystals. A larger screen gets the same flakes spread over it, as the snow scene caps
// its falling flakes; a lighter snowfall keeps the same mix with fewer flakes.
#include "foundation/Random.h"
#include "scene/art/Tex.h"
#include "sprite/Scene.h"
#include "sprite/ShapeNode.h"
#include "sprite/SpriteNode.h"

#include <cmath>
#include <vector>

namespace flurrin::bench {

class SteadySnow : public Scene {
public:
    static constexpr int width = 1440;
    static constexpr int height = 900;
    static constexpr int sprites = 380;

    explicit SteadySnow(int flakes = 320, QSize screen = QSize(width, height))
        : Scene(QSizeF(screen))
        , width_(screen.width())
        , height_(screen.height()) {
        seedSharedRandom(2024);
        for (int i = 0; i < flakes; ++i) {
            const double size = rnd(7, 21);
            auto s = SpriteNode::make(Tex::flake(), QSizeF(size * 1.5, size * 1.5));
            s->setPosition(rnd(0, width_), rnd(0, height_));
            s->setAlpha(rnd(0.8, 1));
            s->setZPosition(10);
            addChild(s);
            flakes_.push_back(s);
        }
        for (int i = 0; i < flakes * 3 / 16; ++i) {
            const bool crystal = i % 2 == 0;
            auto s = crystal
                         ? SpriteNode::make(Tex::crystals()[static_cast<std::size_t>(i % 3)], QSizeF(17, 17))
                         : SpriteNode::make(Tex::bokeh(), QSizeF(18, 18));
            s->setPosition(rnd(0, width_), rnd(0, height_));
            s->setZRotation(rnd(0, 6.28));
            s->setZPosition(crystal ? 10 : 12);
            s->setAlpha(crystal ? 0.95 : 0.5);
            addChild(s);
            crystals_.push_back(s);
        }
        // Ground, a dock and a window top.
        const double tops[3][3] = {{0, double(width_), 0}, {400, 640, 40}, {200, 900, 600}};
        for (const auto& top : tops) {
            QPainterPath path;
            path.moveTo(top[0], top[2]);
            for (double x = top[0]; x <= top[1]; x += 2)
                path.lineTo(x, top[2] + 8 + 5 * std::sin(x * 0.03));
            path.lineTo(top[1], top[2]);
            path.closeSubpath();
            auto drift = ShapeNode::make(path);
            drift->setFillColor(QColor(245, 248, 255));
            drift->setStrokeColor(QColor(190, 205, 235, 140));
            drift->setZPosition(5);
            addChild(drift);
        }
    }

protected:
    void frameUpdate(double) override {
        t_ += 1.0 / 60;
        for (std::size_t i = 0; i < flakes_.size(); ++i) {
            auto& f = flakes_[i];
            const double vy = 40 + 60 * static_cast<double>(i % 7) / 6;
            QPointF p = f->position() + QPointF(std::sin(t_ + static_cast<double>(i)) * 0.5, -vy / 60);
            if (p.y() < -12) p.setY(height_ + 10);
            f->setPosition(p);
        }
        for (auto& c : crystals_) {
            c->setPosition(c->position() + QPointF(0.2, -0.9));
            if (c->position().y() < -12) c->setPosition(c->position().x(), height_ + 10);
            c->setZRotation(c->zRotation() + 0.005);
        }
    }

private:
    std::vector<SpriteNodePtr> flakes_;
    std::vector<SpriteNodePtr> crystals_;
    int width_;
    int height_;
    double t_ = 0;
};

} // namespace flurrin::bench
