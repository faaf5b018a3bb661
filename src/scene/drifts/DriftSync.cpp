#include "scene/drifts/DriftSync.h"

#include "desktop/GlobalCoords.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "scene/Lesson.h"
#include "scene/SceneSwitches.h"
#include "scene/drifts/Drifts.h"
#include "sprite/Action.h"

#include <algorithm>
#include <cmath>

namespace flurrin {
namespace {

bool holdsSnow(const Surface& s, float above) {
    return std::ranges::any_of(s.heights(), [&](float v) { return v > above; });
}

QString describe(const std::optional<QRectF>& r) {
    if (!r) return QStringLiteral("nil");
    return QStringLiteral("(%1, %2, %3, %4)").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height());
}

} // namespace

struct DriftSync::Pass {
    const SceneFrame& frame;
    QPointF origin; // the overlay window's origin: global coordinates less this are the scene's
    QRectF bounds;  // the scene
    struct Window {
        std::uint32_t id;
        QRectF rect; // scene coordinates
    };
    std::vector<Window> windows; // those on the scene, front to back
    // What covers the line of the drifts placed next: the dock, then each window placed.
    std::vector<QRectF> occluders;
    std::vector<DriftKey> keep; // the drifts this sync placed or keeps
    // The client list, read at most once per sync and only when a window drift goes away.
    std::optional<ClientList> clients;

    bool keeps(DriftKey key) const { return std::ranges::find(keep, key) != keep.end(); }
};

bool DriftSync::sync(const SceneFrame& frame) {
    if (!frame.ownFrame) return false;
    const QSizeF size = frame.size;
    Pass pass{frame, frame.ownFrame->topLeft(), QRectF(QPointF(0, 0), size), {}, {}, {}, {}};
    std::vector<DriftKey> oldWindows;
    for (const SurfacePtr& s : drifts_.list())
        if (s->kind == Surface::Kind::window) oldWindows.push_back(s->key);

    takeWindows(pass);
    // A panel sliding with its workspace keeps the dock where it last settled.
    const bool offCorner = std::abs(pass.origin.x() - frame.screenFrame.x()) > 0.5 ||
                           std::abs(pass.origin.y() - frame.screenFrame.y()) > 0.5;
    const bool fullGuess = guessFullScreen(pass);
    const std::optional<QRectF> dock = settleDock(pass, offCorner, fullGuess);
    if (dock) {
        const double bottom = std::min(0.0, minY(*dock));
        pass.occluders.emplace_back(dock->x(), bottom, dock->width(), maxY(*dock) - bottom);
    }
    placeWindows(pass);
    if (parts_.context.switches.debug) {
        printDiagnostic(
            QStringLiteral("dock raw %1 local %2 ax %3 fullscreen %4 screen %5 menuBottom %6")
                .arg(describe(frame.dock), describe(dock),
                     frame.accessibilityTrusted ? QStringLiteral("true") : QStringLiteral("false"),
                     fullGuess ? QStringLiteral("true") : QStringLiteral("false"),
                     describe(frame.screenFrame))
                .arg(frame.menuBottom));
    }
    dockRect_ = dock;
    placeDock(pass, dock, offCorner);
    if (!frame.desktopHidden) {
        // The ground is covered wherever the dock or a window reaches down to the bottom.
        place(pass, DriftKey::ground(), 0, size.width(), 0, pass.occluders);
        pass.keep.push_back(DriftKey::ground());
    }
    const bool allWindowsWent = std::ranges::none_of(oldWindows, [&](DriftKey k) { return pass.keeps(k); });
    keepDockInGrace(pass);
    removeGone(pass, allWindowsWent);
    return true;
}

void DriftSync::takeWindows(Pass& pass) {
    winRects_.clear();
    if (pass.frame.desktopHidden) return;
    for (const Win& w : pass.frame.windows) {
        const QRectF r = w.rect.translated(-pass.origin);
        if (!r.intersects(pass.bounds)) continue;
        pass.windows.push_back({w.id, r});
        winRects_.push_back(r);
    }
}

bool DriftSync::guessFullScreen(const Pass& pass) const {
    // Without access to the dock's geometry a window reaching under the menu bar across much of the
    // screen is taken for a full-screen one.
    if (pass.frame.accessibilityTrusted) return false;
    return std::ranges::any_of(pass.windows, [&](const Pass::Window& w) {
        return maxY(w.rect) > pass.frame.menuBottom + 2 && w.rect.width() > 0.4 * pass.bounds.width();
    });
}

std::optional<QRectF> DriftSync::settleDock(const Pass& pass, bool offCorner, bool fullScreen) {
    if (offCorner) return settledDock_;
    const SceneFrame& frame = pass.frame;
    if (!frame.dock || fullScreen || frame.desktopHidden) {
        settledDock_.reset();
        return std::nullopt;
    }
    const QRectF d = frame.dock->translated(-pass.origin);
    settledDock_ = d.intersects(pass.bounds) ? std::optional<QRectF>(d) : std::nullopt;
    return settledDock_;
}

void DriftSync::placeWindows(Pass& pass) {
    const double W = pass.bounds.width(), H = pass.bounds.height();
    int rank = 0;
    for (std::size_t i = 0; i < pass.windows.size(); ++i) {
        const Pass::Window& w = pass.windows[i];
        const double top = maxY(w.rect);
        const double x0 = w.rect.x() + 8, x1 = maxX(w.rect) - 8;
        // No drift for a top at the bottom or the top edge of the scene, a line shorter than 30 pt,
        // or a line off the scene.
        const bool gets = pass.frame.onWindows && top > 2 && top < H - 2 && x1 - x0 >= 30 &&
                          std::min(W, x1) - std::max(x0, 0.0) >= 1;
        if (gets) {
            const DriftKey key = DriftKey::ofWindow(w.id);
            place(pass, key, x0, x1, top, pass.occluders);
            Surface& s = *drifts_.find(key);
            s.rank = rank++;
            s.order = static_cast<int>(i);
            pass.keep.push_back(key);
        }
        // Every window covers the windows behind it.
        pass.occluders.push_back(w.rect);
    }
}

void DriftSync::placeDock(Pass& pass, const std::optional<QRectF>& dock, bool offCorner) {
    const DriftKey key = DriftKey::dock();
    if (offCorner) {
        if (drifts_.find(key)) pass.keep.push_back(key);
        return;
    }
    if (!dock || maxY(*dock) <= 0 || pass.frame.dockAutohide) return;
    std::vector<QRectF> occluders;
    if (!pass.windows.empty()) {
        // A window filling the screen between the dock and the menu bar hides the dock's drift.
        const QRectF& f = pass.windows.front().rect;
        const double W = pass.bounds.width(), H = pass.bounds.height();
        if (f.x() <= 4 && maxX(f) >= W - 4 && minY(f) <= maxY(*dock) + 14 &&
            maxY(f) >= pass.frame.menuBottom - 14)
            occluders.emplace_back(dock->x() - 1, maxY(*dock) - 1, dock->width() + 2, H);
    }
    place(pass, key, dock->x() + 12, maxX(*dock) - 12, maxY(*dock), occluders);
    pass.keep.push_back(key);
}

void DriftSync::keepDockInGrace(Pass& pass) {
    const DriftKey key = DriftKey::dock();
    if (pass.keeps(key)) {
        dockMissingSince_ = 0;
        return;
    }
    if (!drifts_.find(key)) return;
    const double now = pass.frame.now;
    if (dockMissingSince_ == 0) dockMissingSince_ = now;
    const double end = dockMissingSince_ + dockGrace;
    if (now < end) {
        pass.keep.push_back(key);
        // The grace ends even when nothing else changes by then.
        syncDueAt_ = end;
    }
}

void DriftSync::removeGone(Pass& pass, bool allWindowsWent) {
    std::vector<SurfacePtr> gone;
    for (const SurfacePtr& s : drifts_.list())
        if (!pass.keeps(s->key)) gone.push_back(s);
    for (const SurfacePtr& s : gone)
        remove(pass, *s, allWindowsWent);
}

void DriftSync::remove(Pass& pass, Surface& s, bool storeWindows) {
    const DriftKey key = s.key;
    if (s.kind != Surface::Kind::window) {
        parts_.store.keep(s);
        s.node->run(Action::sequence({Action::fadeOut(0.4), Action::removeFromParent()}));
        drifts_.remove(Badge<DriftSync>{}, key, true);
        return;
    }
    // Every window drift went at once (a workspace switch, all windows hidden, a full-screen
    // workspace): a window that still exists is stored away and watched. One read of the client list
    // answers for all of them. A window drift that went alone drops its snow.
    if (storeWindows && !pass.clients) pass.clients = parts_.store.clients();
    if (storeWindows && pass.clients->contains(key.window)) {
        parts_.store.keepAndWatch(drifts_.find(key), pass.frame.now);
    } else if (holdsSnow(s, 0.3f)) {
        parts_.thrower.drop(s);
    }
    drifts_.remove(Badge<DriftSync>{}, key, false);
}

void DriftSync::place(const Pass& pass, DriftKey key, double x0, double x1, double y,
                      const std::vector<QRectF>& occluders) {
    const SceneFrame& frame = pass.frame;
    const Surface::Kind kind = key.kind;
    SurfacePtr sp = drifts_.find(key);
    const bool created = !sp;
    if (created) {
        sp = std::make_shared<Surface>(key);
        drifts_.add(Badge<DriftSync>{}, sp);
    }
    Surface& s = *sp;
    const double oldWidth = s.width(), oldX0 = s.x0, oldY = s.y;
    const Surface::GeometryChange change = s.setGeometry(x0, y, x1 - x0);

    const bool hadParked = created && parts_.store.hasParked(key);
    if (created) restore(s);

    // Resized and moved at once with the button up: the system or the application rearranged the
    // window, so its snow falls rather than being squeezed.
    if (!created && kind == Surface::Kind::window && oldWidth > 0 && std::abs(s.width() - oldWidth) > CW &&
        (std::abs(s.x0 - oldX0) > 0.5 || std::abs(s.y - oldY) > 0.5) && !frame.primaryButtonDown() &&
        holdsSnow(s, 0.3f)) {
        parts_.thrower.drop(s);
        s.setHeights(std::vector<float>(s.heights().size(), 0.0f));
    }

    const double dt = frame.now - s.lastGeom;
    s.lastGeom = frame.now;
    if (!created && (change.shift.dx != 0 || change.shift.dy != 0)) moved(pass, s, change.shift, dt);

    throwLost(s, change.lost);

    const double roof = kind == Surface::Kind::window ? frame.menuBottom + 6 - y : frame.size.height() - y;
    const Surface::CapChange caps = s.computeCap(occluders, roof, !created && kind == Surface::Kind::window);
    throwScraped(pass, s, caps.scraped);
    knockSwept(s, caps.swept);

    if (kind == Surface::Kind::window) clearOffScreen(pass, s);
    if (hadParked) parts_.store.unpark(key, s);
}

void DriftSync::restore(Surface& s) {
    const std::optional<DriftCache::Heights> stored = parts_.store.takeHeights(s.key);
    if (!stored) return;
    const auto count = static_cast<int>(stored->h.size());
    if (std::abs(stored->width - s.width()) < 1 && count == s.n) {
        s.setHeights(stored->h);
    } else if (s.kind == Surface::Kind::dock && count >= 2 && s.n >= 2) {
        // A dock of another size: its snow is stretched over the new shelf.
        std::vector<float> stretched(s.heights().size());
        for (int i = 0; i < s.n; ++i) {
            const auto j = std::lround(static_cast<double>(i) / (s.n - 1) * (count - 1));
            stretched[static_cast<std::size_t>(i)] = std::min(s.maxH, stored->h[static_cast<std::size_t>(j)]);
        }
        s.setHeights(std::move(stretched));
    }
}

void DriftSync::moved(const Pass& pass, Surface& s, Vec2 shift, double dt) {
    const SceneFrame& frame = pass.frame;
    DriftBalls& balls = parts_.balls;
    for (const BallPtr& b : balls.resting(s))
        if (b->onSurface.lock().get() == &s) balls.carry(*b, shift);

    dt = std::max(dt, 1.0 / 60);
    const double vx = shift.dx / dt, vy = shift.dy / dt;
    const double down = std::max(0.0, -vy);
    const bool held = frame.primaryButtonDown();

    if ((down > 600 || std::abs(vx) > 700) && held) {
        // A fast drag throws snow off: more for a fall than for a sideways jerk.
        if (s.kind == Surface::Kind::window && holdsSnow(s, 1.0f)) parts_.context.lesson(Lesson::shake);
        const auto fraction = static_cast<float>(std::max(
            std::clamp((down - 600) / 2500, 0.0, 0.45), std::clamp((std::abs(vx) - 700) / 7000, 0.0, 0.22)));
        parts_.thrower.shake(frame, s, fraction, vx, down > 600 ? 0.3 * vy : 0);
        if (std::abs(vx) > 1100 || down > 900) {
            const double vyb = down > 900 ? 0.3 * vy : parts_.context.random.uniform(120, 260);
            parts_.balls.throwOff(s, {0.45 * vx, vyb});
        }
    }

    if (s.kind != Surface::Kind::window) return;
    // Yanks upward: the snow flies once a fast pull slows down.
    if (held && vy > 0) {
        if (s.upVy > 700 && 0.3 * s.upVy > vy) {
            parts_.thrower.shake(frame, s, static_cast<float>(std::min((s.upVy - 700) / 2500 + 0.08, 0.45)),
                                 0, 0.45 * s.upVy);
            if (s.upVy > 900) parts_.balls.throwOff(s, {rnd(-60, 60), 0.45 * s.upVy});
            s.upVy = std::max(vy, 0.0);
        } else {
            s.upVy = std::max(vy, 0.5 * s.upVy);
        }
    } else {
        s.upVy = 0;
    }
    s.lastMove = frame.now;
}

void DriftSync::throwLost(const Surface& s, const std::vector<Surface::Lost>& lost) {
    // Snow that fell off the ends of a shrinking drift.
    float a = 0;
    for (const Surface::Lost& l : lost) {
        a += l.height;
        if (a <= 2) continue;
        const double px = l.x + rnd(-4, 4);
        const double py = s.y + rnd(0.1, 1) * std::max(l.height, 1.0f);
        parts_.thrower.fallLump({px, py}, a);
        a = 0;
    }
}

void DriftSync::throwScraped(const Pass& pass, const Surface& s,
                             const std::vector<Surface::Scraped>& scraped) {
    LooseSnow& snow = parts_.snow;
    float a = 0;
    for (std::size_t k = 0; k < scraped.size(); ++k) {
        const Surface::Scraped& e = scraped[k];
        a += e.amount;
        const bool last = k + 1 == scraped.size();
        if (!(a > 1.2f || (last && a > 0.2f))) continue;
        const QPointF p(s.x0 + (e.col + 0.5) * CW, s.y + 1 + rnd(0, std::min(6.0f, e.amount)));
        const double vx = rnd(60, 190) * e.dir, vy = rnd(30, 150);
        snow.spawnChunk(p, {vx, vy}, a, true, 0.08);
        if (snow.powderRoom()) {
            const double ux = rnd(40, 150) * e.dir, uy = rnd(30, 120);
            snow.spawnPowder(pass.frame, p, {ux, uy});
        }
        a = 0;
    }
}

void DriftSync::knockSwept(const Surface& s, const std::vector<Surface::Swept>& swept) {
    if (swept.empty()) return;
    DriftBalls& balls = parts_.balls;
    for (const BallPtr& b : balls.resting(s)) {
        if (b->onSurface.lock().get() != &s) continue;
        const auto c = static_cast<long>(std::trunc((b->p.x() - s.x0) / CW));
        const long reach = std::max(1L, static_cast<long>(std::trunc(b->r * 0.6 / CW)));
        const auto hit = std::ranges::find_if(
            swept, [&](const Surface::Swept& e) { return std::abs(e.col - c) <= reach; });
        if (hit == swept.end()) continue;
        const double vx = hit->dir * rnd(90, 170), vy = rnd(80, 160);
        balls.knock(*b, {vx, vy});
    }
}

void DriftSync::clearOffScreen(const Pass& pass, Surface& s) {
    // Snow is never kept for the part of a window that is off the screen.
    const double W = pass.frame.size.width();
    if (s.x0 >= 0 && s.x0 + s.width() <= W) return;
    const double left = std::ceil(-s.x0 / CW);
    const double right = std::floor((W - s.x0) / CW);
    for (int i = 0; i < s.n; ++i)
        if (i < left || i >= right) s.lowerTo(i, 0);
}

} // namespace flurrin
