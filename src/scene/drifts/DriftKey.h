#pragma once

#include <QString>
#include <compare>
#include <cstdint>

namespace flurrin {

// What a drift lies on: a window's top edge, the dock or the bottom of the screen.
enum class DriftKind { window, dock, ground };

// Which drift: the kind, and for a window drift the window's number. The scene keeps one drift per key,
// and remembers the snow of drifts that went away under their keys.
struct DriftKey {
    DriftKind kind = DriftKind::ground;
    std::uint32_t window = 0; // 0 for the dock and the ground

    static constexpr DriftKey ofWindow(std::uint32_t number) { return {DriftKind::window, number}; }
    static constexpr DriftKey dock() { return {DriftKind::dock, 0}; }
    static constexpr DriftKey ground() { return {DriftKind::ground, 0}; }

    // "w<number>", "dock" or "ground", as the diagnostic lines name drifts.
    QString text() const {
        switch (kind) {
        case DriftKind::window:
            return QStringLiteral("w%1").arg(window);
        case DriftKind::dock:
            return QStringLiteral("dock");
        case DriftKind::ground:
            break;
        }
        return QStringLiteral("ground");
    }

    friend bool operator==(const DriftKey&, const DriftKey&) = default;
    // The dock, the ground, then the windows by number.
    friend std::strong_ordering operator<=>(const DriftKey& a, const DriftKey& b) {
        const auto rank = [](DriftKind k) {
            return k == DriftKind::dock ? 0 : k == DriftKind::ground ? 1 : 2;
        };
        if (const auto byKind = rank(a.kind) <=> rank(b.kind); byKind != 0) return byKind;
        return a.window <=> b.window;
    }
};

} // namespace flurrin
