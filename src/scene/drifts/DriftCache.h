#pragma once

#include "foundation/Vec2.h"
#include "scene/balls/Ball.h"
#include "scene/drifts/DriftKey.h"

#include <map>
#include <optional>
#include <vector>

namespace flurrin {

// What the scene keeps of drifts that went away (a window on another workspace, a dock that left):
// their column heights by drift key, at most `limit` of them, oldest pushed out first, and the balls
// that rested on them, each with its offset from the drift's origin. Main thread only.
class DriftCache {
public:
    static constexpr std::size_t limit = 80;

    struct Heights {
        double width = 0;
        std::vector<float> h;
    };
    struct ParkedBall {
        BallPtr ball;
        Vec2 offset; // from the drift's origin (x0, y)
    };

    // Stores the heights under `key` as the newest entry. When that makes more than `limit`, the oldest
    // key is forgotten with its parked balls, which are returned for the caller to take out of the scene.
    std::vector<BallPtr> store(DriftKey key, double width, std::vector<float> h);
    // Removes and returns the heights stored under `key`.
    std::optional<Heights> takeHeights(DriftKey key);
    // Forgets the heights under `key` (the parked balls stay).
    void dropHeights(DriftKey key);

    void park(DriftKey key, std::vector<ParkedBall> balls);
    bool hasParked(DriftKey key) const { return parked_.contains(key); }
    // Removes and returns the balls parked under `key`, in the order they were parked.
    std::vector<ParkedBall> takeParked(DriftKey key);

    // Every key that holds heights or balls.
    std::vector<DriftKey> keys() const;
    void clearHeights();

    const std::map<DriftKey, Heights>& heights() const { return heights_; }
    const std::vector<DriftKey>& order() const { return order_; }
    const std::map<DriftKey, std::vector<ParkedBall>>& parked() const { return parked_; }

private:
    std::map<DriftKey, Heights> heights_;
    std::vector<DriftKey> order_; // keys of heights_, oldest first
    std::map<DriftKey, std::vector<ParkedBall>> parked_;
};

} // namespace flurrin
