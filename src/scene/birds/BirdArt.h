#pragma once

#include "sprite/Texture.h"

#include <QSizeF>
#include <array>

namespace flurrin::BirdArt {

// The bullfinch, painted once in code on first read at 3 pixels per point and kept for the life of
// the process. The bird faces left: head at low x, tail at high x.

// 26 x 22 points (bitmaps of 78 x 66 pixels).
QSizeF size();
// Sitting, head up.
const TexturePtr& sit();
// Sitting, head down.
const TexturePtr& peck();
// Flying: wings up, wings down.
const std::array<TexturePtr, 2>& fly();

} // namespace flurrin::BirdArt
