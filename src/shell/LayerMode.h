#pragma once

#include <QStringList>
#include <cstdint>

namespace flurrin {

// Where an overlay sits among the other windows and on which workspaces, by the `layer` setting.
struct LayerMode {
    // Collection behaviour bits as the settings describe them.
    static constexpr std::uint32_t allSpaces = 1u << 0;
    static constexpr std::uint32_t transient = 1u << 3;
    static constexpr std::uint32_t stationary = 1u << 4;
    static constexpr std::uint32_t ignoresCycle = 1u << 6;
    static constexpr std::uint32_t fullScreenAuxiliary = 1u << 8;

    int level = 25;              // 25 status, 1000 screen saver, 1500 assistive-high
    std::uint32_t behaviour = 0; // the bits above

    // On X11: every desktop (_NET_WM_DESKTOP 0xFFFFFFFF) or only the one current when it was made.
    bool onAllDesktops() const { return behaviour & allSpaces; }
    // Above every managed window (override-redirect, outside the window manager's stacking) for the
    // screen-saver level and up; else the window manager's "above" layer.
    bool overrideRedirect() const { return level >= 1000; }

    friend bool operator==(const LayerMode&, const LayerMode&) = default;
};

// The mode for a `layer` setting: 1 to 4 as listed, every other value as 0.
LayerMode layerMode(qint64 layer);

// The five modes' names in the interface language current when first read, modes 0 to 4.
const QStringList& layerNames();

} // namespace flurrin
