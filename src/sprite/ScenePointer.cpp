/*
 * Maps a view's Qt mouse events to the scene's pointer callbacks, converting positions to scene
 * coordinates.
 */
#include "sprite/ScenePointer.h"

#include "sprite/Scene.h"

#include <QMouseEvent>

namespace flurrin {

void deliverMouseEvent(Scene* scene, const QMouseEvent& e) {
    if (!scene) return;
    auto at = [&](int clicks) {
        // The event position is in view coordinates, and convertFromView() inverts the scene's
        // view transform.
        return PointerEvent{scene->convertFromView(e.position()), clicks, e.modifiers()};
    };
    switch (e.type()) {
    case QEvent::MouseButtonPress:
        if (e.button() == Qt::RightButton)
            scene->rightMouseDown(at(1));
        else if (e.button() == Qt::LeftButton)
            scene->mouseDown(at(1));
        break;
    case QEvent::MouseButtonDblClick:
        if (e.button() == Qt::LeftButton) scene->mouseDown(at(2));
        break;
    case QEvent::MouseMove:
        // Moves test the buttons currently held rather than the button that caused the event, so a
        // move with the left button down is a drag.
        if (e.buttons() & Qt::LeftButton) scene->mouseDragged(at(1));
        break;
    case QEvent::MouseButtonRelease:
        if (e.button() == Qt::LeftButton) scene->mouseUp(at(1));
        break;
    default:
        break;
    }
}

} // namespace flurrin
