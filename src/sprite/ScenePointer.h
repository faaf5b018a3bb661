#pragma once

class QMouseEvent;

namespace flurrin {

class Scene;

// Hands a view's mouse event to its scene, in scene coordinates: left presses (a double click as a
// press with two clicks), right presses, moves with the left button held as drags, left releases.
// Other buttons, and a null scene, are ignored.
void deliverMouseEvent(Scene* scene, const QMouseEvent& e);

} // namespace flurrin
