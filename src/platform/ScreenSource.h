#pragma once

#include "platform/WindowListSource.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace flurrin {

// One monitor in X server coordinates (origin top-left of the root window, y down, pixels).
struct Monitor {
    QString name;   // output name ("DP-1"), or "screen" when the server has no RandR monitors
    QRect geometry; // the monitor's rectangle on the root window
    bool primary = false;
    double scale = 1; // device pixels per logical pixel
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// What the desktop model needs to place screens and their visible frames.
struct ScreenLayout {
    QSize root;                    // the root window's size
    std::vector<Monitor> monitors; // in the server's order
    std::vector<Strut> struts;     // every reservation made by a mapped client (docks, panels)
    std::optional<QRect> workArea; // _NET_WORKAREA of the current desktop, when set
    friend bool operator==(const ScreenLayout&, const ScreenLayout&) = default;
};

class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    // The current layout; cheap to call every frame (implementations cache and follow change events).
    virtual ScreenLayout layout() = 0;
};

} // namespace flurrin
