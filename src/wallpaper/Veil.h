#pragma once

#include "platform/DesktopPictures.h"

#include <QImage>
#include <functional>
#include <memory>

namespace flurrin {

// A window just above the desktop that shows the old picture while the new one is set under it, then
// fades out: the change looks like a cross-fade.
class Veil {
public:
    virtual ~Veil() = default;
    // Fades to nothing over `ms`, then calls `done` (on the main thread); the window goes with the veil.
    virtual void fadeOut(int ms, std::function<void()> done) = 0;
};

class Veils {
public:
    virtual ~Veils() = default;
    // Whether a veil can be shown now: a veil needs a compositor to fade.
    virtual bool available() const = 0;
    // Shows `image` over the whole display, filling it.
    virtual std::unique_ptr<Veil> show(const PictureDisplay& display, const QImage& image) = 0;
};

} // namespace flurrin
