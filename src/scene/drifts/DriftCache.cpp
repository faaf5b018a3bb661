#include "scene/drifts/DriftCache.h"

#include <algorithm>

namespace flurrin {

std::vector<BallPtr> DriftCache::store(const QString& key, double width, std::vector<float> h) {
    heights_[key] = Heights{width, std::move(h)};
    std::erase(order_, key);
    order_.push_back(key);
    std::vector<BallPtr> discarded;
    if (order_.size() <= limit) return discarded;
    const QString oldest = order_.front();
    order_.erase(order_.begin());
    heights_.erase(oldest);
    for (ParkedBall& p : takeParked(oldest))
        discarded.push_back(std::move(p.ball));
    return discarded;
}

std::optional<DriftCache::Heights> DriftCache::takeHeights(const QString& key) {
    const auto it = heights_.find(key);
    if (it == heights_.end()) return std::nullopt;
    Heights out = std::move(it->second);
    heights_.erase(it);
    std::erase(order_, key);
    return out;
}

void DriftCache::dropHeights(const QString& key) {
    heights_.erase(key);
    std::erase(order_, key);
}

void DriftCache::park(const QString& key, std::vector<ParkedBall> balls) {
    if (balls.empty()) return;
    std::vector<ParkedBall>& entries = parked_[key];
    for (ParkedBall& b : balls)
        entries.push_back(std::move(b));
}

std::vector<DriftCache::ParkedBall> DriftCache::takeParked(const QString& key) {
    const auto it = parked_.find(key);
    if (it == parked_.end()) return {};
    std::vector<ParkedBall> out = std::move(it->second);
    parked_.erase(it);
    return out;
}

std::vector<QString> DriftCache::keys() const {
    std::vector<QString> out;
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
