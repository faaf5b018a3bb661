/*
 * Keeps the settled snow of the scene as drift surfaces, held in a map by key and in a list in the
 * same order that every per-frame pass walks. Each frame, follow() decides whether to re-sync the
 * drift set with the desktop, lets the store check and prune drifts that went away, and throws off
 * the snow of windows yanked upward; step() then settles, spills and redraws each drift. Falling
 * snow asks findLanding() for the first drift top under its path and hands its mass to deposit().
 * layAway() uses the same search to lay a whole absence at once. The sync object changes the set
 * only through add() and remove().
 */
#include "scene/drifts/Drifts.h"

#include "foundation/Log.h"
#include "foundation/Random.h"
#include "scene/SceneSwitches.h"
#include "sprite/Action.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace flurrin {
namespace {

// Action key shared by every drift's overview fade, so that a new fade can replace one that is
// still running.
const QString overviewKey = QStringLiteral("ov");

// QRectF's own == is fuzzy; the drift resync wants any change.
bool sameRect(const std::optional<QRectF>& a, const std::optional<QRectF>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    // Exact comparison, so a dock that moved by a fraction of a point still counts as changed.
    return a->x() == b->x() && a->y() == b->y() && a->width() == b->width() && a->height() == b->height();
}

QString yesNo(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// thrower_, store_ and sync_ are built in this order because each one takes the ones before it;
// their declaration order in the class must stay the same.
Drifts::Drifts(const SceneContext& context, LooseSnow& snow, DriftBalls& balls,
               std::function<ClientList()> clients)
    : context_(context)
    , snow_(snow)
    , balls_(balls)
    , thrower_(snow, context_.random, context_.switches)
    , store_(balls, thrower_, std::move(clients))
    , sync_(*this, {store_, thrower_, balls, snow, context_}) {}

// ---- the frame ----

void Drifts::follow(const SceneFrame& frame) {
    // Compared before lastHidden_ is overwritten, so a change of the hidden-desktop state forces a
    // sync even when nothing else moved.
    const bool hiddenChanged = frame.desktopHidden != lastHidden_;
    lastHidden_ = frame.desktopHidden;
    // No sync runs while the overview shows; setOverview() sets needSync_ when it ends, so a sync
    // follows.
    if (!frame.overview && (resyncDue(frame) || hiddenChanged)) {
        // Records what this sync follows, so that resyncDue() can compare later frames against it.
        trackerGen_ = static_cast<long long>(frame.desktopGeneration);
        lastDock_ = frame.dock;
        lastOnWindows_ = frame.onWindows;
        sync_.clearDue();
        // A sync that cannot complete yet is retried every frame.
        needSync_ = !sync_.sync(frame);
    }
    // Tells the store whether a key still has a live drift in this set.
    const auto current = [this](DriftKey key) { return this->current(key); };
    store_.checkVanished(frame.now, current);
    store_.pruneStored(frame.now, current);
    shakeYanked(frame);
}

// True for any one of these: an owed sync, the sync's own due time has passed (0 means none is
// set), a new desktop generation (resyncSoon() sets -1 for this), a changed or vanished dock, or a
// changed on-windows switch.
bool Drifts::resyncDue(const SceneFrame& frame) const {
    return needSync_ || (sync_.dueAt() > 0 && frame.now >= sync_.dueAt()) ||
           static_cast<long long>(frame.desktopGeneration) != trackerGen_ ||
           !sameRect(frame.dock, lastDock_) || frame.onWindows != lastOnWindows_;
}

void Drifts::shakeYanked(const SceneFrame& frame) {
    for (const SurfacePtr& s : surfaceList_) {
        if (s->upVy <= 0) continue;
        // A yank counts only above upVy 700 and once the window has been still for 0.06 s. For
        // example, upVy 1200 gives a fraction of 500/2500 + 0.08 = 0.28 and an upward push of 540;
        // from 1625 upward the fraction stays at 0.45.
        if (s->upVy > 700 && frame.now - s->lastMove > 0.06) {
            // The window stopped right after a fast upward yank: the snow flies on.
            const auto fraction = static_cast<float>(std::min((s->upVy - 700) / 2500 + 0.08, 0.45));
            thrower_.shake(frame, *s, fraction, 0, s->upVy * 0.45);
            // Above 900 the balls go as well, with a random sideways push.
            if (s->upVy > 900) balls_.throwOff(*s, {rnd(-60, 60), s->upVy * 0.45});
            s->upVy = 0;
        } else if (frame.now - s->lastMove > 0.3) {
            s->upVy = 0; // a slower move is forgotten
        }
    }
}

void Drifts::step(const SceneFrame& frame) {
    // In the overview the drifts neither settle nor redraw.
    if (frame.overview) return;
    for (const SurfacePtr& s : surfaceList_) {
        s->settle();
        // Snow that settle() gathered at an end leaves as one chunk once it exceeds 0.7. The chunk
        // starts 1.5 pt beyond that end and is thrown outward, leftward from the left end; the
        // accumulator then restarts at zero.
        if (s->spillL > 0.7f) {
            const double r1 = rnd(8, 35), r2 = rnd(-5, 25);
            snow_.spawnChunk({s->x0 - 1.5, s->y + 1}, {-r1, r2}, s->spillL, true, 0);
            s->spillL = 0;
        }
        if (s->spillR > 0.7f) {
            const double r1 = rnd(8, 35), r2 = rnd(-5, 25);
            snow_.spawnChunk({s->x0 + s->width() + 1.5, s->y + 1}, {r1, r2}, s->spillR, true, 0);
            s->spillR = 0;
        }
        // Drift shapes are redrawn at most ten times a second each.
        if (s->dirty && frame.now - s->lastBuild > 0.1) {
            s->rebuild();
            s->lastBuild = frame.now;
        }
    }
}

void Drifts::setOverview(bool showing) {
    overview_ = showing;
    const double alpha = showing ? 0 : 1;
    const double duration = showing ? 0.12 : 0.25;
    for (const SurfacePtr& s : surfaceList_) {
        // Removing first keeps an overview switch in mid-fade from leaving two fades fighting over
        // alpha.
        s->node->removeAction(overviewKey);
        s->node->run(Action::fadeAlphaTo(alpha, duration), overviewKey);
    }
    // The windows may have ended up anywhere.
    if (!showing) needSync_ = true;
}

// ---- commands ----

bool Drifts::handle(const SceneCommand& command) {
    // Any other command is not handled here and returns false.
    if (const auto* p = std::get_if<command::Prefill>(&command)) return prefill(p->windowNumber);
    if (const auto* f = std::get_if<command::Flurry>(&command))
        return flurry(f->windowNumber, f->count, context_.size.height() + 20);
    return false;
}

void Drifts::clearAll() {
    // The budget is shared by all drifts. Along each drift, heights over 0.3 under a cap above 0.5
    // add up, and each time the sum passes 6 one massless lump is spawned in that column. A run of
    // columns 2 pt high therefore gives a lump on every fourth column.
    int budget = 500; // the lumps are only a show; clearing a full screen stays cheap
    for (const SurfacePtr& s : surfaceList_) {
        float acc = 0;
        for (int i = 0; i < s->n; ++i) {
            const float h = s->height(i);
            if (h > 0.3f && s->cap(i) > 0.5f) {
                acc += h;
                if (acc > 6 && budget > 0) {
                    --budget;
                    snow_.spawnChunk({(i + 0.5) * CW + s->x0, s->y + s->visible(i) * rnd(0.3, 1)},
                                     {rnd(-70, 70), rnd(30, 200)}, 0, false, 0);
                    acc = 0;
                }
            }
        }
        // Zeroed with a vector of the same size, which setHeights() requires.
        s->setHeights(std::vector<float>(s->heights().size(), 0.0f));
    }
    store_.clear();
}

bool Drifts::prefill(int windowNumber) {
    const SurfacePtr found = find(DriftKey::ofWindow(static_cast<std::uint32_t>(windowNumber)));
    // Only drifts of more than ten columns take it; columns with room of 2 pt or less are skipped,
    // and snow already higher than the target is kept.
    if (!found || found->n <= 10) return false;
    Surface& s = *found;
    for (int i = 0; i < s.n; ++i) {
        const float limit = std::min(s.maxH, s.cap(i));
        if (limit <= 2) continue;
        // Gentle waves of 4 to 14 pt that slope to nothing over the last 12 columns at each end.
        const int edge = std::min(i, s.n - 1 - i);
        // Column 6 in from an end has taper 0.5, which halves its wave; from column 12 onward the
        // full wave applies.
        const double taper = std::min(edge / 12.0, 1.0);
        const auto target = std::min(
            static_cast<float>((9 + 3 * std::sin(0.11 * i) + 2 * std::sin(0.031 * i)) * taper), limit);
        if (target > s.height(i)) s.setHeight(i, target);
    }
    // Marks the drift changed even if no column was raised.
    s.touched();
    return true;
}

bool Drifts::flurry(int windowNumber, int count, double top) {
    const SurfacePtr s = find(DriftKey::ofWindow(static_cast<std::uint32_t>(windowNumber)));
    if (!s || s->n <= 10) return false;
    snow_.burst(s->x0, s->width(), s->y, top, count);
    return true;
}

// ---- reporting ----

float Drifts::contentScore() const {
    float score = 0;
    for (const SurfacePtr& s : surfaceList_)
        score = std::accumulate(s->heights().begin(), s->heights().end(), score);
    // The sum of every height of every drift, plus the store's own score.
    return score + store_.contentScore();
}

SceneFeature::DebugSegment Drifts::debugSegment() const {
    QStringList drifts;
    for (const SurfacePtr& s : surfaceList_)
        drifts << QStringLiteral("%1:%2").arg(s->key.text()).arg(static_cast<long long>(s->mass()));
    // Sorted by text, so the line is stable for equal content.
    drifts.sort();

    QString dockText = QStringLiteral("-");
    if (const SurfacePtr d = find(DriftKey::dock())) {
        dockText = QStringLiteral("%1,w%2,y%3,m%4")
                       .arg(static_cast<long long>(d->x0))
                       .arg(static_cast<long long>(d->width()))
                       .arg(static_cast<long long>(d->y))
                       .arg(static_cast<long long>(d->mass()));
    }
    // Counts only window drifts, which are the roofs.
    const auto roofs = std::ranges::count_if(
        surfaceList_, [](const SurfacePtr& s) { return s->kind == Surface::Kind::window; });
    DebugSegment segment;
    segment.state =
        QStringLiteral("parked [%1] mass [%2]").arg(store_.parkedText(), drifts.join(QLatin1Char(' ')));
    segment.place = QStringLiteral("dock %1 roofs %2").arg(dockText).arg(roofs);
    return segment;
}

// ---- landing ----

std::optional<DriftLanding::Landing> Drifts::findLanding(double x, double y0, double y1, bool roofs,
                                                         bool passBack) const {
    // Heights grow upward from a drift's y, so a body moving from y0 down to y1 meets first the
    // highest drift top within that span. Columns with a cap under 1 are covered and skipped.
    if (overview_) return std::nullopt;
    const SurfacePtr* best = nullptr;
    double bestTop = -1e9;
    int bestCol = 0;
    for (const SurfacePtr& sp : surfaceList_) {
        const Surface& s = *sp;
        if (!roofs && s.kind == Surface::Kind::window) continue;
        const double lx = x - s.x0;
        if (!(lx >= 0 && lx < s.width())) continue;
        if (s.y > y0 + 0.5) continue; // the body is already below the line
        const auto c = static_cast<int>(lx / CW);
        const float cap = s.cap(c);
        if (cap < 1) continue;
        const double top = s.y + s.visible(c);
        if (y0 >= top && top >= y1 && top > bestTop) {
            best = &sp;
            bestTop = top;
            bestCol = c;
        }
    }
    if (!best) return std::nullopt;

    // Most of what would land on a back window falls on to a front window's drift lying below it.
    const Surface& b = **best;
    // For a back window (rank above 0), the candidates are front windows with a lower,
    // non-negative rank and a lower base at x. When frand() is below 0.7 the back drift is passed:
    // with passBack the highest front top is returned, otherwise nothing lands. In the other cases
    // the snow lands on the back drift.
    if (b.kind == Surface::Kind::window && b.rank > 0) {
        // The front drift below with the highest snow top there: the next one a body passing the back
        // drift reaches.
        std::optional<Landing> front;
        for (const SurfacePtr& op : surfaceList_) {
            const Surface& o = *op;
            if (o.kind != Surface::Kind::window || o.rank < 0 || o.rank >= b.rank || o.y >= b.y) continue;
            if (!(o.x0 <= x && x < o.x0 + o.width())) continue;
            // Clamped so that an x at the drift's edge still maps to a valid column.
            const int j = std::clamp(static_cast<int>((x - o.x0) / CW), 0, o.n - 1);
            if (o.cap(j) < 1) continue;
            const double top = o.y + o.visible(j);
            if (!front || top > front->top) front = Landing{op, j, top};
        }
        if (front && frand() < 0.7) {
            if (passBack) return front;
            return std::nullopt;
        }
    }
    return Landing{*best, bestCol, bestTop};
}

void Drifts::deposit(const Landing& at, float mass) {
    // add() spreads the mass over the column and its two neighbours.
    at.surface->add(at.col, mass);
}

bool Drifts::holds(const Surface& s) const {
    const auto it = surfaces_.find(s.key);
    // True only while the map still holds this very object under its key and its node is in the
    // tree, so a replaced or removed drift no longer counts.
    return it != surfaces_.end() && it->second.get() == &s && s.node->parent() != nullptr;
}

void Drifts::layAway(const SceneFrame& frame, double seconds) {
    if (!frame.snowfall || frame.garlandOnly || frame.desktopHidden) {
        dlog([&] {
            return QStringLiteral("away %1 s: nothing laid (snowfall %2 garland %3 fullscreen %4)")
                .arg(static_cast<long long>(seconds))
                .arg(yesNo(frame.snowfall), yesNo(frame.garlandOnly), yesNo(frame.desktopHidden));
        });
        return;
    }
    const WeatherParams& p = frame.weather;
    // per is the snow per column for the whole absence, scaled by rate, flake size, softMass,
    // column width and seconds; 0.05 or less lays nothing and logs nothing.
    const auto per = static_cast<float>(p.rate / 1000 * 0.68 * ((p.sizeDepth * 0.66 + p.size) * 0.22 + 0.55) *
                                        p.softMass * CW * seconds);
    if (per <= 0.05f) return;
    const double phi1 = rnd(0, 6.283);
    const double phi2 = rnd(0, 6.283);
    const double w = frame.size.width(), h = frame.size.height();
    std::vector<const Surface*> fed;
    // One landing search per column across the screen width, from 50 above the top to 10 below the
    // bottom, with roofs and passBack as falling snow would do.
    for (double x = CW / 2; x < w; x += CW) {
        // Snow that passes a back window's drift lands on the front one below rather than nowhere.
        const std::optional<Landing> r = findLanding(x, h + 50, -10, true, true);
        if (!r) continue;
        // Two slow waves make the laid snow undulate along the screen.
        const double wave = 1 + 0.25 * std::sin(0.011 * x + phi1) + 0.12 * std::sin(0.047 * x + phi2);
        // The wave factor stays between 0.63 and 1.37, so each column receives that multiple of
        // per, which add() spreads to its neighbours.
        r->surface->add(r->col, static_cast<float>(wave) * per);
        // fed collects distinct drifts only for the count in the log.
        if (std::ranges::find(fed, r->surface.get()) == fed.end()) fed.push_back(r->surface.get());
    }
    dlog([&] {
        return QStringLiteral("away %1 s: +%2 pt per column on %3 drifts")
            .arg(static_cast<long long>(seconds))
            .arg(static_cast<double>(per), 0, 'f', 1)
            .arg(fed.size());
    });
}

// ---- the drifts ----

SurfacePtr Drifts::find(DriftKey key) const {
    const auto it = surfaces_.find(key);
    return it == surfaces_.end() ? nullptr : it->second;
}

void Drifts::add(const SurfacePtr& s) {
    // Assigning by key replaces a drift with the same key; the list is then rebuilt from the map
    // so that it keeps the map's key order.
    surfaces_[s->key] = s;
    root()->addChild(s->node);
    surfaceList_.clear();
    for (const auto& [key, drift] : surfaces_)
        surfaceList_.push_back(drift);
}

// An unknown key is ignored; with keepNode the node stays where it is in the tree.
void Drifts::remove(DriftKey key, bool keepNode) {
    const auto it = surfaces_.find(key);
    if (it == surfaces_.end()) return;
    if (!keepNode) it->second->node->removeFromParent();
    surfaces_.erase(it);
    std::erase_if(surfaceList_, [&](const SurfacePtr& s) { return s->key == key; });
}

} // namespace flurrin
