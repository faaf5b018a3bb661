#pragma once

#include <cmath>

namespace flurrin {

// A two-dimensional vector (velocities, offsets) in points.
struct Vec2 {
    double dx = 0;
    double dy = 0;

    double length() const { return std::hypot(dx, dy); }
    friend constexpr Vec2 operator*(Vec2 v, double k) { return {v.dx * k, v.dy * k}; }
    friend constexpr Vec2 operator+(Vec2 u, Vec2 v) { return {u.dx + v.dx, u.dy + v.dy}; }
    friend constexpr bool operator==(Vec2, Vec2) = default;
};

} // namespace flurrin
