#include "scene/balls/BallTestHooks.h"

#include "foundation/Log.h"
#include "scene/balls/Balls.h"

#include <algorithm>
#include <charconv>
#include <numbers>
#include <numeric>

namespace flurrin {
namespace {

// A float in its shortest decimal form with at least one digit after the point ("12.5", "3.0").
QString shortest(float v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    QString text = QString::fromLatin1(buf, static_cast<int>(end - buf));
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && std::isfinite(v))
        text += QStringLiteral(".0");
    return text;
}

double area(double r) {
    return std::numbers::pi * r * r;
}

} // namespace

void BallTestHooks::run(const SceneFrame& frame) {
    std::erase_if(reports_, [&](const Report& r) {
        if (frame.now < r.due) return false;
        printDiagnostic(throwReport(*r.surface, r.before, balls_.all().size()));
        return true;
    });
    if (switches_.testThrow && frame.now - lastThrow_ > 4) {
        lastThrow_ = frame.now;
        throwBall(frame);
    }
    if (switches_.testSnowmanX && frame.t > 2.5 && !snowmenBuilt_ && !frame.desktopHidden && frame.ownFrame) {
        snowmenBuilt_ = true;
        buildSnowmen(frame);
    }
}

QString BallTestHooks::throwReport(const Surface& s, float before, std::size_t balls) {
    const float peak = s.heights().empty() ? 0.0f : *std::ranges::max_element(s.heights());
    return QStringLiteral("throw %1 roof snow %2 -> %3 peak %4 balls %5")
        .arg(s.key.text())
        .arg(static_cast<long long>(before))
        .arg(static_cast<long long>(s.mass()))
        .arg(shortest(peak))
        .arg(balls);
}

SurfacePtr BallTestHooks::widestRoof(const SceneFrame& frame, double minWidth) const {
    SurfacePtr best;
    for (const SurfacePtr& s : drifts_.list()) {
        if (s->kind != Surface::Kind::window || s->width() <= minWidth || s->y >= frame.size.height() - 60)
            continue;
        if (!best || s->width() > best->width()) best = s;
    }
    return best;
}

void BallTestHooks::throwBall(const SceneFrame& frame) {
    const SurfacePtr s = widestRoof(frame, 200);
    if (!s) return;
    const float before = s->mass();
    const BallPtr ball = balls_.add({s->x0 + 20, s->y + 160}, area(22), false);
    ball->v = {420, 380};
    ball->thrown = true;
    reports_.push_back({s, before, frame.now + 1.5});
}

void BallTestHooks::buildSnowmen(const SceneFrame& frame) {
    man(switches_.testSnowmanX.value_or(300), 0);
    if (const SurfacePtr d = drifts_.find(DriftKey::dock())) {
        // Each touches the one below, the largest on top.
        const double x = d->x0 + 0.45 * d->width();
        balls_.add({x, d->y + 2 + 17}, area(17), false);
        balls_.add({x, d->y + 2 + 34 + 12}, area(12), false);
        balls_.add({x, d->y + 2 + 58 + 28}, area(28), false);
        dlog([&] {
            return QStringLiteral("snowman on dock at %1,%2")
                .arg(static_cast<long long>(x))
                .arg(static_cast<long long>(d->y));
        });
    }
    const SurfacePtr s = widestRoof(frame, -1);
    if (!s) return;
    man(s->x0 + s->width() / 2, s->y + 2);
    dlog([&] {
        return QStringLiteral("snowman %1 at %2,%3")
            .arg(s->key.text())
            .arg(static_cast<long long>(s->x0 + s->width() * 0.5))
            .arg(static_cast<long long>(s->y));
    });
}

void BallTestHooks::man(double x, double y) {
    balls_.add({x, y + 26}, area(26), false);
    balls_.add({x, y + 52 + 17}, area(17), false);
}

} // namespace flurrin
