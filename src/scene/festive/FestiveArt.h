#pragma once

#include "sprite/Texture.h"

#include <QImage>
#include <array>

namespace flurrin::FestiveArt {

// The garland's glass bulbs and halo and the fireworks' spark, painted once in code on first read
// and kept for the life of the process.

struct RGB {
    double r, g, b;
};
// The five bulb colours: red, amber, green, blue, pink.
const std::array<RGB, 5>& bulbRGB();
// One unlit and one lit bulb per colour, in the order of bulbRGB(): 27 x 45 pixels each. The lit
// bulb has no cap: it is laid over the unlit one, whose cap shows through.
const std::array<TexturePtr, 5>& bulbs();
const std::array<TexturePtr, 5>& bulbsLit();
// A soft white glow, 64 x 64 pixels, tinted per bulb.
const TexturePtr& halo();
// A soft white dot, 16 x 16 pixels: rockets, trails and bursts.
const TexturePtr& spark();

// Paints one bulb of colour `rgb`, 27 x 45 pixels, each pixel averaged over 16 samples.
QImage bulb(RGB rgb, bool lit);

} // namespace flurrin::FestiveArt
