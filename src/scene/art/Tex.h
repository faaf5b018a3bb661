#pragma once

#include "sprite/Texture.h"

#include <QImage>
#include <array>

class QPainter;

namespace flurrin::Tex {

// The small textures the snow is made of, each painted once in code on first read and kept for the
// life of the process; every read returns the same texture. Pixels: flake, bokeh and star 64 x 64,
// crystals 128 x 128, streak 300 x 10, lump and ball 256 x 256.
const TexturePtr& flake();
// Kinds 0, 1 and 2, in that order.
const std::array<TexturePtr, 3>& crystals();
const TexturePtr& bokeh();
const TexturePtr& star();
const TexturePtr& streak();
// The lump and the ball draw their speckles from the shared generator when they are first read.
const TexturePtr& lump();
const TexturePtr& ball();

// A fresh lump or ball picture, speckled from the shared generator (lump() and ball() keep the first).
QImage paintLump();
QImage paintBall();

// Paints the flake into the square (0, 0, s, s) of a painter whose origin is the lower-left corner.
void drawFlake(QPainter& p, double s);
// Paints a crystal of `kind` (0, 1; any other value: 2) into the square (0, 0, s, s), same origin.
void drawCrystal(QPainter& p, double s, int kind);

} // namespace flurrin::Tex
