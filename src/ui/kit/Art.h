#pragma once

#include <QImage>

// The snow scene's drawn pictures for the windows' cards and the guide: each made once from its
// texture, at the texture's size in points.
namespace flurrin::Art {

// Santa in the sleigh.
const QImage& sleigh();
// A sitting bullfinch.
const QImage& bird();
const QImage& star();
// A scooped heap of snow.
const QImage& lump();
const QImage& ball();

} // namespace flurrin::Art
