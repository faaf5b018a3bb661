#include "scene/santa/Presents.h"

#include "foundation/Random.h"
#include "scene/drifts/DriftLanding.h"
#include "scene/flakes/LooseSnow.h"
#include "sprite/Action.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace flurrin {

namespace {
const QString fadeKey = QStringLiteral("fade");
constexpr double sink = 3; // a present sinks this far into the snow
constexpr double gone = 1e9;
} // namespace

Presents::Presents(NodePtr layer, RandomSource& random, DriftLanding& landing, LooseSnow& snow)
    : layer_(std::move(layer))
    , random_(random)
    , landing_(landing)
    , snow_(snow) {}

void Presents::drop(QPointF at, Vec2 v, double scale) {
    auto gift = std::make_unique<Gift>(at, v, scale, random_);
    layer_->addChild(gift->node);
    gifts_.push_back(std::move(gift));
    if (gifts_.size() > kept) {
        gifts_.front()->node->removeFromParent();
        gifts_.erase(gifts_.begin());
    }
}

void Presents::step(double dt, QSizeF size) {
    for (std::size_t i = 0; i < gifts_.size();) {
        Gift& g = *gifts_[i];
        if (!lie(g, dt)) fall(g, dt, size);
        g.node->setPosition(g.p);
        if (g.rest > restTime && !g.node->actionForKey(fadeKey))
            g.node->run(Action::sequence({Action::fadeOut(fadeTime), Action::removeFromParent()}), fadeKey);
        // Gone off the display, or faded out and removed.
        if (g.rest > 1e8 || !g.node->parent())
            gifts_.erase(gifts_.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

bool Presents::lie(Gift& g, double dt) {
    const SurfacePtr s = g.surface.lock();
    // A drift that went away, or one without columns to stand on, lets its present fall again.
    if (!s || s->n <= 0 || !landing_.holds(*s)) {
        g.surface.reset();
        return false;
    }
    const int col = std::clamp(static_cast<int>(std::trunc(g.localX / CW)), 0, s->n - 1);
    const double top = s->y + s->visible(col);
    // It follows its drift when the window moves or the snow beneath grows or shrinks.
    g.p = {s->x0 + g.localX, top - sink};
    g.rest += dt;
    // Hidden while the spot lies under another window.
    g.node->setHidden(s->cap(col) < Surface::hiddenCap);
    return true;
}

void Presents::fall(Gift& g, double dt, QSizeF size) {
    g.node->setHidden(false);
    g.v.dx *= std::max(1 - 0.6 * dt, 0.0);
    g.v.dy -= gravity * dt;
    const double fromY = g.p.y();
    g.p += QPointF(g.v.dx, g.v.dy) * dt;
    // It tips against its motion.
    g.node->setZRotation(g.node->zRotation() - 0.004 * g.v.dx * dt);
    if (g.v.dy < 0) {
        const std::optional<DriftLanding::Landing> hit = landing_.findLanding(g.p.x(), fromY, g.p.y(), true);
        if (hit && hit->surface && hit->surface->n > 0) {
            g.surface = hit->surface;
            g.localX = g.p.x() - hit->surface->x0;
            g.p.setY(hit->top - sink);
            g.v = {};
            g.node->run(Action::rotateTo(random_.uniform(-0.12, 0.12), 0.25));
            for (int k = 0; k < 6; ++k) {
                if (snow_.chunkCount() >= LooseSnow::chunkLimit) break;
                snow_.spawnChunk({g.p.x() + rnd(-8, 8), hit->top + 2}, {rnd(-60, 60), rnd(40, 120)}, 0.2f,
                                 true, 0.05);
            }
            return;
        }
    }
    if (g.p.y() < -40 || g.p.x() < -60 || g.p.x() > size.width() + 60) g.rest = gone;
}

} // namespace flurrin
