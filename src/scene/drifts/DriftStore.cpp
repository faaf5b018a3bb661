#include "scene/drifts/DriftStore.h"

#include "foundation/Log.h"
#include "scene/balls/DriftBalls.h"
#include "scene/drifts/DriftThrower.h"

#include <QStringList>
#include <algorithm>
#include <numeric>

namespace flurrin {
namespace {

constexpr double vanishedCheckPeriod = 0.12;
constexpr double vanishedWatch = 1.5;
constexpr double storedCheckPeriod = 1.0;

std::vector<BallPtr> ballsOf(std::vector<DriftCache::ParkedBall> parked) {
    std::vector<BallPtr> balls;
    for (DriftCache::ParkedBall& p : parked)
        balls.push_back(std::move(p.ball));
    return balls;
}

} // namespace

DriftStore::DriftStore(DriftBalls& balls, DriftThrower& thrower, std::function<ClientList()> clients)
    : balls_(balls)
    , thrower_(thrower)
    , clients_(std::move(clients)) {}

void DriftStore::keep(const Surface& s) {
    if (std::ranges::any_of(s.heights(), [](float v) { return v > 0.3f; }))
        balls_.discard(cache_.store(s.key, s.width(), s.heights()));
    park(s);
}

void DriftStore::keepAndWatch(SurfacePtr s, double now) {
    keep(*s);
    vanished_.push_back({std::move(s), now});
}

void DriftStore::park(const Surface& s) {
    const std::vector<BallPtr> list = balls_.takeOut(s);
    if (list.empty()) return;
    std::vector<DriftCache::ParkedBall> entries;
    for (const BallPtr& b : list)
        entries.push_back({b, {b->p.x() - s.x0, b->p.y() - s.y}});
    cache_.park(s.key, std::move(entries));
    dlog([&] { return QStringLiteral("parked %1 balls of %2").arg(list.size()).arg(s.key.text()); });
}

void DriftStore::unpark(DriftKey key, const Surface& s) {
    std::vector<DriftCache::ParkedBall> entries = cache_.takeParked(key);
    if (entries.empty()) return;
    const std::size_t n = entries.size();
    for (DriftCache::ParkedBall& e : entries)
        balls_.putBack(std::move(e.ball), {s.x0 + e.offset.dx, s.y + e.offset.dy});
    dlog([&] { return QStringLiteral("unparked %1 balls of %2").arg(n).arg(key.text()); });
}

void DriftStore::checkVanished(double now, const Current& current) {
    if (vanished_.empty() || now - vanishedCheck_ <= vanishedCheckPeriod) return;
    vanishedCheck_ = now;
    // One read of the client list answers for every watched window.
    std::optional<ClientList> clients;
    std::vector<Vanished> left;
    for (Vanished& v : vanished_) {
        const DriftKey key = v.drift->key;
        // Back: the new drift took over the stored heights and balls.
        if (current(key)) continue;
        if (!clients) clients = clients_();
        if (clients->contains(key.window)) {
            // Still away after 1.5 s: no longer watched; what is stored waits for its return.
            if (now - v.since <= vanishedWatch) left.push_back(std::move(v));
            continue;
        }
        // Closed: its snow falls from where the window was, its balls reappear there and fall.
        cache_.dropHeights(key);
        thrower_.drop(*v.drift);
        unpark(key, *v.drift);
    }
    vanished_ = std::move(left);
}

void DriftStore::pruneStored(double now, const Current& current) {
    // Windows stored away are not watched for long; one that closes elsewhere must not keep its snow
    // and balls for ever, nor hand them to a new window that gets its number.
    if (now - storedCheck_ < storedCheckPeriod) return;
    storedCheck_ = now;
    std::vector<DriftKey> stored;
    for (const DriftKey key : cache_.keys()) {
        if (key.kind != DriftKind::window || current(key)) continue;
        if (std::ranges::any_of(vanished_, [&](const Vanished& v) { return v.drift->key == key; })) continue;
        stored.push_back(key);
    }
    if (stored.empty()) return;
    const ClientList clients = clients_();
    if (!clients.readable()) return; // a list that cannot be read closes nothing
    for (const DriftKey key : stored) {
        if (clients.contains(key.window)) continue;
        forget(key);
        dlog([&] { return QStringLiteral("forgot %1: the window is gone").arg(key.text()); });
    }
}

void DriftStore::forget(DriftKey key) {
    cache_.dropHeights(key);
    balls_.discard(ballsOf(cache_.takeParked(key)));
}

void DriftStore::clear() {
    for (const DriftKey key : cache_.keys())
        balls_.discard(ballsOf(cache_.takeParked(key)));
    cache_.clearHeights();
}

float DriftStore::contentScore() const {
    float score = 0;
    for (const auto& [key, stored] : cache_.heights())
        score = std::accumulate(stored.h.begin(), stored.h.end(), score);
    std::size_t parked = 0;
    for (const auto& [key, balls] : cache_.parked())
        parked += balls.size();
    return score + 200.0f * static_cast<float>(parked);
}

QString DriftStore::parkedText() const {
    QStringList parked;
    for (const auto& [key, balls] : cache_.parked())
        parked << QStringLiteral("\"%1\": %2").arg(key.text()).arg(balls.size());
    return parked.isEmpty() ? QStringLiteral(":") : parked.join(QStringLiteral(", "));
}

} // namespace flurrin
