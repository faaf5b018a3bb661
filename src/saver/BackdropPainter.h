#pragma once

#include "foundation/SerialQueue.h"
#include "sprite/Texture.h"

#include <QObject>
#include <QSizeF>
#include <atomic>
#include <functional>

namespace flurrin {

// Paints the screen saver's backdrop at the display's pixels on a worker thread: a theme picture that
// covers the scene, a second one blended over it, the two zoomed about the scene's bottom-left corner.
// Drawn one to one, the result costs the renderer a copy; a zoom step costs the frames nothing.
class BackdropPainter final : public QObject {
public:
    struct Request {
        TexturePtr first;
        TexturePtr second; // may be null
        double blend = 0;  // the second picture's opacity
        QSizeF scene;      // points
        double pixelsPerPoint = 1;
        double zoom = 1;
    };

    BackdropPainter();
    ~BackdropPainter() override;

    // Paints `request` and hands the picture to `done` on the main thread. A `passing` request (a zoom
    // step) is skipped when a later passing one came before its painting began: it is out of date.
    void paint(Request request, std::function<void(TexturePtr)> done, bool passing = false);
    // Waits until what was asked is painted (its result still arrives through the event loop).
    void waitForPainting() { queue_.waitForDone(); }

    // The backdrop of `request`, the scene's size in device pixels: each picture scaled to cover the
    // scene and centred in it, then the whole scaled by the zoom about the bottom-left corner. Any
    // thread.
    static QImage painted(const Request& request);

private:
    std::atomic<std::uint64_t> latestPassing_{0};
    // Last, so it is destroyed first: it waits for a painting under way.
    SerialQueue queue_{QStringLiteral("flurrin.saver.backdrop")};
};

} // namespace flurrin
