#pragma once

#include "sprite/Texture.h"

#include <QColor>
#include <QSizeF>
#include <array>

namespace flurrin::SantaArt {

// Everything drawn for Santa's flights, painted in code on first read and kept for the life of the
// process: every read returns the same texture. Pictures are drawn 3 pixels per point, facing left
// (a team flying right is mirrored by its node), with linear filtering and no mipmaps.

struct Palette {
    QColor fur;       // reindeer body, neck, head, ear, near legs
    QColor furDark;   // far legs, muzzle
    QColor furLight;  // reindeer belly
    QColor antler;    // antlers
    QColor hoof;      // hooves, eyes
    QColor red;       // coat, arm, hat, sleigh body, collar, a parcel
    QColor redDark;   // seam of the hat
    QColor gold;      // bells, trim, ribbons, buckle
    QColor goldDark;  // runners, bell slit
    QColor white;     // fur trim, beard, pompom, tail, glints, snow
    QColor snowShade; // shade on the pompom
    QColor skin;      // Santa's face
    QColor outline;   // soft shadows that outline the pieces
};
const Palette& palette();

// Sizes in points.
inline constexpr QSizeF reindeerSize{62, 54};
inline constexpr QSizeF sleighSize{96, 76};
inline constexpr QSizeF giftSize{22, 24};
inline constexpr QSizeF sparkleSize{10, 10};

// The two gallop frames: index 0 stretched, index 1 gathered (186 x 162 pixels).
const std::array<TexturePtr, 2>& reindeer();
// Santa in his sleigh with the sack (288 x 228 pixels).
const TexturePtr& sleigh();
// Three presents, red, green and blue, in that order (66 x 72 pixels).
const std::array<TexturePtr, 3>& gifts();
// The warm glow of the sparkle trail (30 x 30 pixels).
const TexturePtr& sparkle();

} // namespace flurrin::SantaArt
