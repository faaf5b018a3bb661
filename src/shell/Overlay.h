#pragma once

#include "shell/OverlayCommand.h"

#include <QRectF>
#include <cstdint>

namespace flurrin {

// Timing curves of the overlay fades.
enum class FadeCurve { linear, easeOut, easeInEaseOut };

// One transparent, click-through snow window over one display: its panel (the window), its view (the
// frame loop) and its scene. The shell makes them through an OverlayFactory and owns them.
class Overlay {
public:
    virtual ~Overlay() = default;

    // The panel.
    virtual std::uint32_t windowNumber() const = 0;
    virtual double alpha() const = 0;
    // Sets the alpha at once; a fade still running on this panel stops.
    virtual void setAlpha(double alpha) = 0;
    // Fades the alpha from its current value to `alpha` over `seconds`, replacing a running fade.
    virtual void animateAlpha(double alpha, double seconds, FadeCurve curve) = 0;
    // Shows the panel above the windows its layer mode puts it over, without taking focus.
    virtual void orderFront() = 0;
    // Whether the panel shows on the current workspace (always, for panels on every workspace).
    virtual bool isOnActiveSpace() const = 0;
    // Whether the panel can be seen at all (mapped and viewable).
    virtual bool isVisible() const = 0;
    // Pauses the view, drops the scene and takes the panel off the screen for good.
    virtual void close() = 0;

    // The view: paused = no frames.
    virtual bool isPaused() const = 0;
    virtual void setPaused(bool paused) = 0;

    // The scene.
    virtual QRectF screenFrame() const = 0;
    // Passes a command to the scene.
    virtual void send(const OverlayCommand& command) = 0;
    // How much the scene holds (settled snow, balls); the fuller of two duplicates is kept.
    virtual double contentScore() const = 0;

    // A gentle sleep has begun and is neither finished nor cancelled.
    bool sleepPending = false;
};

} // namespace flurrin
