#include "scene/drifts/DriftCache.h"

#include <algorithm>

namespace flurrin {

std::vector<BallPtr> DriftCache::store(DriftKey key, double width, std::vector<float> h) {
    heights_[key] = Heights{width, std::move(h)};
    std::erase(order_, key);
    order_.push_back(key);
    std::vector<BallPtr> discarded;
    if (order_.size() <= limit) return discarded;
    const DriftKey oldest = order_.front();
    order_.erase(order_.begin());
    heights_.erase(oldest);
    for (ParkedBall& p : takeParked(oldest))
        discarded.push_back(std::move(p.ball));
    return discarded;
}

std::optional<DriftCache::Heights> DriftCache::takeHeights(DriftKey key) {
    const auto it = heights_.find(key);
    if (it == heights_.end()) return std::nullopt;
    Heights out = std::move(it->second);
    heights_.erase(it);
    std::erase(order_, key);
    return out;
}

void DriftCache::dropHeights(DriftKey key) {
    heights_.erase(key);
    std::erase(order_, key);
}

void DriftCache::park(DriftKey key, std::vector<ParkedBall> balls) {
    if (balls.empty()) return;
    std::vector<ParkedBall>& entries = parked_[key];
    for (ParkedBall& b : balls)
        entries.push_back(std::move(b));
}

std::vector<DriftCache::ParkedBall> DriftCache::takeParked(DriftKey key) {
    const auto it = parked_.find(key);
    if (it == parked_.end()) return {};
    std::vector<ParkedBall> out = std::move(it->second);
    parked_.erase(it);
    return out;
}

std::vector<DriftKey> DriftCache::keys() const {
    std::vector<DriftKey> out;
    for (const auto& [key, h] : heights_)
        out.push_back(key);
    for (const auto& [key, balls] : parked_)
        if (!heights_.contains(key)) out.push_back(key);
    return out;
}

void DriftCache::clearHeights() {
    heights_.clear();
    order_.clear();
}

} // namespace flurrin
