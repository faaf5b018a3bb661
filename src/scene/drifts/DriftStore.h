#pragma once

#include "desktop/ClientList.h"
#include "scene/drifts/DriftCache.h"
#include "scene/drifts/Surface.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace flurrin {

class DriftBalls;
class DriftThrower;

// What the scene keeps of drifts that went away (a window on another workspace, a dock that left):
// their snow and the balls that rested on them (DriftCache), and for a moment the windows whose drifts
// all went at once, to tell a workspace switch from a closed window. A window that closed lets its kept
// snow fall and its balls reappear where it was; one found gone later is forgotten. Part of Drifts;
// main thread only.
class DriftStore {
public:
    // Whether the scene has a drift under a key now.
    using Current = std::function<bool(DriftKey)>;

    // `clients` reads the client list once (whether windows still exist).
    DriftStore(DriftBalls& balls, DriftThrower& thrower, std::function<ClientList()> clients);

    // Keeps the snow of `s` (when it holds any) and takes its balls out of the scene, under its key.
    void keep(const Surface& s);
    // Keeps `s` and watches its window from `now`: back, staying away, or closed.
    void keepAndWatch(SurfacePtr s, double now);

    // The snow kept under `key`, taken out of the store; none when nothing is kept.
    std::optional<DriftCache::Heights> takeHeights(DriftKey key) { return cache_.takeHeights(key); }
    bool hasParked(DriftKey key) const { return cache_.hasParked(key); }
    // Brings the balls kept under `key` back at their offsets from the origin of `s`.
    void unpark(DriftKey key, const Surface& s);

    // About every 0.12 s: the watched windows that are back (a drift under their key again) or still
    // away after 1.5 s are no longer watched; those that closed drop their snow and balls.
    void checkVanished(double now, const Current& current);
    // About every second: what is kept for windows that no longer exist is forgotten.
    void pruneStored(double now, const Current& current);

    // The shovel: everything kept is forgotten; the parked balls leave without a show.
    void clear();

    // One read of the client list.
    ClientList clients() const { return clients_(); }
    std::size_t vanishedCount() const { return vanished_.size(); }
    const DriftCache& cache() const { return cache_; }
    // The heights kept, plus 200 for every parked ball.
    float contentScore() const;
    // "\"w9\": 1, ..." for the diagnostic line; ":" when no ball is parked.
    QString parkedText() const;

private:
    void park(const Surface& s);
    void forget(DriftKey key);

    DriftBalls& balls_;
    DriftThrower& thrower_;
    std::function<ClientList()> clients_;
    DriftCache cache_;
    struct Vanished {
        SurfacePtr drift; // the window's key is the drift's
        double since;
    };
    std::vector<Vanished> vanished_;
    double vanishedCheck_ = 0;
    double storedCheck_ = 0; // when the stored windows were last checked for existence
};

} // namespace flurrin
