#pragma once

#include <QRectF>
#include <QString>

namespace flurrin {

// A display in global coordinates (bottom-left origin of the primary monitor, y up).
struct Screen {
    QString name;        // the output's name; stable while the monitor stays connected
    QRectF frame;        // the whole monitor
    QRectF visibleFrame; // the monitor without the space reserved by docks and panels
    double scale = 1;    // device pixels per point
    bool primary = false;

    friend bool operator==(const Screen& a, const Screen& b) {
        return a.name == b.name && a.frame.toRect() == b.frame.toRect() &&
               a.visibleFrame.toRect() == b.visibleFrame.toRect() && a.scale == b.scale &&
               a.primary == b.primary;
    }
};

} // namespace flurrin
